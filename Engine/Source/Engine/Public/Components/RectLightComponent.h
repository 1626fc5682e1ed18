#pragma once

#include "CoreMinimal.h"
#include "Components/LocalLightComponent.h"
#include "RectLightComponent.generated.h"

/** Light from a rectangle facing its forward axis, optionally framed by four barn doors. */
UCLASS()
class URectLightComponent : public ULocalLightComponent
{
	GENERATED_BODY()

public:
	/** The widest barn door angle: beyond it the doors would fold back behind the emitter. */
	static constexpr float MaxBarnDoorAngle = 88.0f;

	ELightComponentType GetLightType() const override { return LightType_Rect; }

	// Centimetres; a negative size is taken as zero.
	void SetSourceWidth(float NewValue) { SourceWidth = FMath::Max(NewValue, 0.0f); }
	void SetSourceHeight(float NewValue) { SourceHeight = FMath::Max(NewValue, 0.0f); }
	/** Degrees, limited to 0..MaxBarnDoorAngle. */
	void SetBarnDoorAngle(float NewValue) { BarnDoorAngle = FMath::Clamp(NewValue, 0.0f, MaxBarnDoorAngle); }
	/** Centimetres; 0 means no doors. */
	void SetBarnDoorLength(float NewValue) { BarnDoorLength = FMath::Max(NewValue, 0.0f); }

	UPROPERTY()
	float SourceWidth = 64.0f;
	UPROPERTY()
	float SourceHeight = 64.0f;
	UPROPERTY()
	float BarnDoorAngle = 88.0f;
	UPROPERTY()
	float BarnDoorLength = 20.0f;

protected:
	// A flat emitter lights the half space in front of it.
	float GetCosHalfConeAngleForUnits() const override { return 0.0f; }
};
