#pragma once

#include "CoreMinimal.h"
#include "ViewModels/HVViewModelBase.h"
#include "ObjectViewModel.generated.h"

class AFloorGLTFActor;

/**
 * The view model of a placed model: its present size, height above the floor, rotation and shrink. Sizes change
 * only through the resize operations, which scale the model against its unscaled bounds.
 *
 * Fields: 0 length, 1 width, 2 height, 3 distance to the floor (cm); 4 pitch, 5 yaw, 6 roll (degrees); 7, 8, 9
 * shrink along X, Y, Z (cm); 11 all of 0 to 6 were re-read.
 */
UCLASS()
class UObjectViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	static constexpr uint8 NumFloatFields = 10;
	static constexpr uint8 RefreshEvent = 11;
	/** A bounds extent this small or smaller cannot be resized against. */
	static constexpr double MinResizableExtent = 1e-4;

	TWeakObjectPtr<AFloorGLTFActor> ModelActor;

	// UHVViewModelBase
	void Initialize(UObject* InModel) override;
	void OnFloatValueChanged(uint8 FieldId, float Value) override;

	/** Scales the model so that its length becomes Value (cm); with bKeepProportions the other axes follow. */
	void ResizeLength(float Value, bool bKeepProportions);
	void ResizeWidth(float Value, bool bKeepProportions);
	void ResizeHeight(float Value, bool bKeepProportions);
	/** Clears the rotation and stands the model's bottom on the floor. */
	void ResetLocation();
	void ResetShrink();
	/** Scale 1 on each axis, keeping a mirrored axis mirrored. */
	void ResetSize();
	bool CanResetRotation() const;
	bool CanResetShrink() const;
	bool CanResetSize() const;
	/** The model's unscaled bounds; a zero box marked valid without a model. */
	FBox GetModelBounds() const;
	/** The catalog record's name, else the actor's object name; empty without a model. */
	FText GetModelName() const;

	UFUNCTION()
	void OnActorRotationChanged(FRotator NewRotation);
	UFUNCTION()
	void OnActorScaleChanged(FVector NewScale);
	UFUNCTION()
	void OnActorLocationChanged(FVector NewLocation);
	UFUNCTION()
	void OnActorTransformChanged(FTransform NewTransform);

	// UObject
	void BeginDestroy() override;

protected:
	/** Fields 0 to 6; when notifying, each changed one and then the refresh event. */
	void UpdateSizeAndTransformFields(bool bNotify);
	/** Fields 7 to 9. */
	void UpdateShrinkFields(bool bNotify);
	/** The common step of the three resizes along Axis (0 X, 1 Y, 2 Z). */
	void ResizeAxis(int32 Axis, float Value, bool bKeepProportions);
	void UnbindModel();
};
