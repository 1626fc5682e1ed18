#pragma once

#include "CoreMinimal.h"
#include "Components/LocalLightComponent.h"
#include "PointLightComponent.generated.h"

/** Light in every direction from a sphere, or from a capsule when SourceLength is set. */
UCLASS()
class UPointLightComponent : public ULocalLightComponent
{
	GENERATED_BODY()

public:
	ELightComponentType GetLightType() const override { return LightType_Point; }

	// Centimetres; a negative size is taken as zero.
	void SetSourceRadius(float NewValue) { SourceRadius = FMath::Max(NewValue, 0.0f); }
	void SetSoftSourceRadius(float NewValue) { SoftSourceRadius = FMath::Max(NewValue, 0.0f); }
	void SetSourceLength(float NewValue) { SourceLength = FMath::Max(NewValue, 0.0f); }
	void SetLightFalloffExponent(float NewValue) { LightFalloffExponent = NewValue; }
	void SetUseInverseSquaredFalloff(bool bNewValue) { bUseInverseSquaredFalloff = bNewValue ? 1 : 0; }

	UPROPERTY()
	uint8 bUseInverseSquaredFalloff : 1 = 1;
	/** Used only without inverse-squared falloff. */
	UPROPERTY()
	float LightFalloffExponent = 8.0f;
	UPROPERTY()
	float SourceRadius = 0.0f;
	UPROPERTY()
	float SoftSourceRadius = 0.0f;
	UPROPERTY()
	float SourceLength = 0.0f;
};
