#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "Engine/Scene.h"
#include "PostProcessVolume.generated.h"

/**
 * A placed region with post-process settings; unbound, it covers the whole world. Higher Priority wins where
 * volumes overlap. The region is the actor's bounds (there is no brush geometry in this engine).
 */
UCLASS()
class APostProcessVolume : public AActor
{
	GENERATED_BODY()

public:
	APostProcessVolume();

	/** True when the volume applies at Point: everywhere when unbound, else within its bounds. */
	bool EncompassesPoint(FVector Point, float SphereRadius = 0.0f, float* OutDistanceToPoint = nullptr) const;

	UPROPERTY()
	FPostProcessSettings Settings;
	UPROPERTY()
	float Priority = 0.0f;
	UPROPERTY()
	float BlendRadius = 100.0f;
	UPROPERTY()
	float BlendWeight = 1.0f;
	UPROPERTY()
	uint8 bEnabled : 1 = 1;
	UPROPERTY()
	uint8 bUnbound : 1 = 0;
};
