/*
 * Wraps an SSpinBox<float> and keeps its value, limits and text settings as properties. Two pairs
 * of limits exist, one for the value and one for the drag range, and each limit has its own flag.
 * Changes made by the user return through the protected handlers, which carry the same arguments
 * as the Blueprint delegates.
 */
#pragma once

#include "CoreMinimal.h"
#include "Components/Widget.h"
#include "Fonts/SlateFontInfo.h"
#include "Types/SlateEnums.h"
#include "SpinBox.generated.h"

/* The forward declaration is enough to hold a shared pointer to the spin box; code that calls into
   it needs the Slate header. */
template <typename NumericType>
class SSpinBox;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnSpinBoxValueChangedEvent, float, InValue);
/* CommitMethod lets a listener tell, for instance, the Enter key from lost focus. */
DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnSpinBoxValueCommittedEvent, float, InValue, ETextCommit::Type, CommitMethod);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnSpinBoxBeginSliderMovement);

/**
 * A number that can be dragged or typed. The limits are optional: each applies only while its override flag
 * is set. OnValueChanged fires while dragging and typing; OnValueCommitted when a drag or an edit ends.
 */
UCLASS()
class USpinBox : public UWidget
{
	GENERATED_BODY()

public:
	USpinBox();

	UPROPERTY(EditAnywhere)
	float Value = 0.0f;

	UPROPERTY(EditAnywhere)
	float MinValue = 0.0f;

	UPROPERTY(EditAnywhere)
	float MaxValue = 0.0f;

	/* These bound dragging, not typing: with a slider maximum of 100 and a MaxValue of 1000, a
	   drag stops at 100 but 500 can still be typed. */
	UPROPERTY(EditAnywhere)
	float MinSliderValue = 0.0f;

	UPROPERTY(EditAnywhere)
	float MaxSliderValue = 0.0f;

	/* Without the flags, the default limits of 0 and 0 would pin the value to 0. */
	UPROPERTY(EditAnywhere)
	bool bOverride_MinValue = false;

	UPROPERTY(EditAnywhere)
	bool bOverride_MaxValue = false;

	UPROPERTY(EditAnywhere)
	bool bOverride_MinSliderValue = false;

	UPROPERTY(EditAnywhere)
	bool bOverride_MaxSliderValue = false;

	/* 0 means no fixed step; with 0.5 the value moves through 1.0, 1.5, 2.0. */
	UPROPERTY(EditAnywhere)
	float Delta = 0.0f;

	/* 1 maps drag distance to value linearly; other exponents bend that curve. */
	UPROPERTY(EditAnywhere)
	float SliderExponent = 1.0f;

	UPROPERTY(EditAnywhere)
	FSlateFontInfo Font;

	UPROPERTY(EditAnywhere)
	TEnumAsByte<ETextJustify::Type> Justification = ETextJustify::Left;

	UPROPERTY(EditAnywhere)
	float MinDesiredWidth = 0.0f;

	UPROPERTY(BlueprintAssignable)
	FOnSpinBoxValueChangedEvent OnValueChanged;

	UPROPERTY(BlueprintAssignable)
	FOnSpinBoxValueCommittedEvent OnValueCommitted;

	UPROPERTY(BlueprintAssignable)
	FOnSpinBoxBeginSliderMovement OnBeginSliderMovement;

	/* Shares the value-changed signature, so it carries the value the drag ended on, whereas the
	   begin event carries nothing. */
	UPROPERTY(BlueprintAssignable)
	FOnSpinBoxValueChangedEvent OnEndSliderMovement;

	float GetValue() const;
	void SetValue(float NewValue);
	/* With the flag off, the stored MinValue is ignored and the result is about -3.4e38. Lowest is
	   needed because Min of a float type is its smallest positive number. */
	float GetMinValue() const { return bOverride_MinValue ? MinValue : TNumericLimits<float>::Lowest(); }
	void SetMinValue(float NewValue);
	void ClearMinValue();
	/* With both limits off, subtracting the minimum from this maximum overflows to infinity, so
	   test the flags before computing a range. */
	float GetMaxValue() const { return bOverride_MaxValue ? MaxValue : TNumericLimits<float>::Max(); }
	void SetMaxValue(float NewValue);
	void ClearMaxValue();
	void SetMinSliderValue(float NewValue);
	void ClearMinSliderValue();
	void SetMaxSliderValue(float NewValue);
	void ClearMaxSliderValue();
	float GetDelta() const { return Delta; }
	void SetDelta(float NewValue);
	TSharedPtr<SSpinBox<float>> GetSlateSpinBox() const { return MySpinBox; }

	void SynchronizeProperties() override;
	void ReleaseSlateResources(bool bReleaseChildren) override;

protected:
	TSharedRef<SWidget> RebuildWidget() override;
	void HandleOnValueChanged(float InValue);
	void HandleOnValueCommitted(float InValue, ETextCommit::Type CommitMethod);
	void HandleOnBeginSliderMovement();
	void HandleOnEndSliderMovement(float InValue);

	TSharedPtr<SSpinBox<float>> MySpinBox;
};
