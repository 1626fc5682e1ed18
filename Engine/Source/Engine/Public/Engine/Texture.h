#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/TextureDefines.h"
#include "TextureResource.h"
#include "Texture.generated.h"

/**
 * The base of every texture. Texels live on the CPU in the platform data (2D and cube textures) or in the
 * render target's surface; UpdateResource makes the render-side view current after the texels or settings changed.
 */
UCLASS(Abstract)
class UTexture : public UObject
{
	GENERATED_BODY()

public:
	UTexture();

	/** Colour texels are gamma-encoded (sRGB) rather than linear. */
	UPROPERTY()
	uint8 SRGB : 1 = 1;

	UPROPERTY()
	TEnumAsByte<TextureCompressionSettings> CompressionSettings = TC_Default;

	UPROPERTY()
	TEnumAsByte<TextureFilter> Filter = TF_Default;

	UPROPERTY()
	TEnumAsByte<TextureMipGenSettings> MipGenSettings = TMGS_FromTextureGroup;

	UPROPERTY()
	TEnumAsByte<TextureGroup> LODGroup = TEXTUREGROUP_World;

	/** Texels stay whole in memory (there is no streaming, so every texture behaves so); kept for callers that set it. */
	UPROPERTY()
	uint8 NeverStream : 1 = 0;

	UPROPERTY()
	uint8 CompressionNone : 1 = 0;

	UPROPERTY()
	int32 LODBias = 0;

	virtual float GetSurfaceWidth() const { return 0.0f; }
	virtual float GetSurfaceHeight() const { return 0.0f; }
	virtual float GetSurfaceDepth() const { return 0.0f; }
	virtual uint32 GetSurfaceArraySize() const { return 0; }

	/** Remakes the render-side view from the current texels and settings. */
	virtual void UpdateResource();
	void ReleaseResource();

	/** Null until the first UpdateResource. */
	FTextureResource* GetResource() { return Resource.Get(); }
	const FTextureResource* GetResource() const { return Resource.Get(); }

	void BeginDestroy() override;

protected:
	/** The resource this texture kind uses; the base makes a plain FTextureResource. */
	virtual TUniquePtr<FTextureResource> CreateResource();
	/** Copies the common settings into a freshly made resource. */
	void FillResource(FTextureResource& Target, uint32 SizeX, uint32 SizeY, EPixelFormat Format, bool bSRGB) const;

	TUniquePtr<FTextureResource> Resource;
	uint32 ResourceRevision = 0;
};
