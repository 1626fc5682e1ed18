#pragma once

#include "CoreMinimal.h"
#include "ViewModels/HVViewModelBase.h"
#include "LightViewModel.generated.h"

class ABaseLightActor;

/** The float fields of a light's view model (cm, degrees, kelvin), and its pure events. */
UENUM(BlueprintType)
enum class ELightVMProp : uint8
{
	DistanceFloor = 0,
	XAngle = 1,
	YAngle = 2,
	ZAngle = 3,
	Intensity = 4,
	AttenuationRadius = 5,
	SourceRadius = 6,
	SoftSourceRadius = 7,
	SourceLength = 8,
	SourceWidth = 9,
	SourceHeight = 10,
	BarnDoorAngle = 11,
	BarnDoorLength = 12,
	InnerConeAngle = 13,
	OuterConeAngle = 14,
	Temperature = 15,
	MaxFloatProps = 16,
	/** The height or rotation was re-read from the light. */
	TransformEvent = 17,
	/** The modified mask went from zero to non-zero or back. */
	ResetStateEvent = 18,
};

/** The colour fields of a light's view model; the colour shares listener id 0 with DistanceFloor. */
UENUM(BlueprintType)
enum class ELightVMColorProp : uint8
{
	LightColor = 0,
	MaxColorProps = 1,
};

/**
 * The view model of a point, rectangular or spot light: its height, rotation, photometric and shape values and
 * colour, and a bit set of the values that differ from a new light's, which enables the panels' reset button.
 */
UCLASS()
class ULightViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	/** The colour's bit in ModifiedMask. */
	static constexpr int32 ColorModifiedBit = 28;

	/** 0 no light, 1 point, 2 rectangular, 3 spot. */
	uint8 LightKind = 0;
	TWeakObjectPtr<ABaseLightActor> LightActor;
	/** Bit n: float field n (4 to 15) is off its default; bit 28: the colour is not white. */
	int32 ModifiedMask = 0;

	// UHVViewModelBase
	void Initialize(UObject* InModel) override;
	void OnFloatValueChanged(uint8 FieldId, float Value) override;
	void OnColorValueChanged(uint8 ColorId, const FLinearColor& Color) override;

	/** Restores the defaults of the light's kind and white, as one undo step. */
	void ResetToDefaults();
	/** What a new light of any kind has; 0 above the float fields. */
	static float GetDefaultValue(uint8 FieldId);

	UFUNCTION()
	void OnActorLocationChanged(FVector NewLocation);
	UFUNCTION()
	void OnActorRotationChanged(FRotator NewRotation);

	// UObject
	void BeginDestroy() override;

protected:
	/** Height and the three angles from the light; TransformEvent once afterwards when notifying. */
	void UpdateTransformFields(bool bNotify);
	void RecomputeModifiedMask();
	/** Announces ResetStateEvent when the mask went between zero and non-zero. */
	void NotifyResetState(int32 PreviousMask);
	void UnbindLight();
	/** Whether float field Id belongs to the light's kind. */
	bool IsFieldOfKind(uint8 FieldId) const;
};
