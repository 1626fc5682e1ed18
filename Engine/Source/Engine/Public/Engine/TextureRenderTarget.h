#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture.h"
#include "TextureRenderTarget.generated.h"

/** A texture that something draws into. */
UCLASS(Abstract)
class UTextureRenderTarget : public UTexture
{
	GENERATED_BODY()

public:
	/** Gamma the target's 8-bit texels are encoded with; 0 means the engine's default (2.2, or 1 for float formats). */
	UPROPERTY()
	float TargetGamma = 0.0f;

	/** The surface, or null before the target has a size and UpdateResource ran. */
	FTextureRenderTargetResource* GameThread_GetRenderTargetResource();
	FTextureRenderTargetResource* GetRenderTargetResource() { return GameThread_GetRenderTargetResource(); }

	virtual float GetDisplayGamma() const { return TargetGamma > 0.0f ? TargetGamma : 2.2f; }
};
