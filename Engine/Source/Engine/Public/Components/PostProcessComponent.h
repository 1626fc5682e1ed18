#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Engine/Scene.h"
#include "PostProcessComponent.generated.h"

/**
 * Post-process settings carried by an actor. Unbound, they apply to every view of the world; bound, to views
 * inside the owner's volume. Higher Priority wins where two overlap.
 */
UCLASS()
class UPostProcessComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	void SetUnbound(bool bNewValue) { bUnbound = bNewValue ? 1 : 0; }
	void SetPriority(float NewPriority) { Priority = NewPriority; }
	void SetBlendWeight(float NewBlendWeight) { BlendWeight = FMath::Clamp(NewBlendWeight, 0.0f, 1.0f); }
	void SetBlendRadius(float NewBlendRadius) { BlendRadius = FMath::Max(NewBlendRadius, 0.0f); }
	void SetEnabled(bool bNewValue) { bEnabled = bNewValue ? 1 : 0; }
	/** Enabled, active and with a weight: whether its settings take part at all. */
	bool IsContributing() const;

	UPROPERTY()
	FPostProcessSettings Settings;
	UPROPERTY()
	float Priority = 0.0f;
	/** Centimetres around a bound volume over which its weight fades in. */
	UPROPERTY()
	float BlendRadius = 100.0f;
	UPROPERTY()
	float BlendWeight = 1.0f;
	UPROPERTY()
	uint8 bEnabled : 1 = 1;
	UPROPERTY()
	uint8 bUnbound : 1 = 1;
};
