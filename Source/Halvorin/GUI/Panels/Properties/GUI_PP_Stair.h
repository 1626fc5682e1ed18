#pragma once

#include "CoreMinimal.h"
#include "Actors/StairType.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "Types/SlateEnums.h"
#include "GUI_PP_Stair.generated.h"

class UComboBoxString;
class UGUIPropertySpinBox;
class UStairViewModel;

/** The limits of one spin box as the widget asset may tune them (lengths in centimetres). */
USTRUCT(BlueprintType)
struct FSpinBoxLimitConfig
{
	GENERATED_BODY()

	FSpinBoxLimitConfig() = default;
	FSpinBoxLimitConfig(float InMin, float InMax, float InDefault, float InValue, float InDelta, int32 InMinFrac, int32 InMaxFrac)
		: MinValue(InMin), MaxValue(InMax), DefaultValue(InDefault), Value(InValue), Delta(InDelta), MinFrac(InMinFrac), MaxFrac(InMaxFrac)
	{
	}

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MinValue = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float MaxValue = 100.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float DefaultValue = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Value = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	float Delta = 0.0f;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MinFrac = 0;

	UPROPERTY(EditAnywhere, BlueprintReadWrite)
	int32 MaxFrac = 2;
};

/**
 * The property panel of a stair: its type, total height and length (which re-fit the steps), step count and step
 * sizes, and for turning stairs the curve angle and inner radius instead of the length and step depth.
 */
UCLASS()
class UGUI_PP_Stair : public UGUI_PP_Base
{
	GENERATED_BODY()

public:
	/** A spiral may turn several times; a curved stair at most once (CurveAngleLimits.DefaultValue). */
	static constexpr float MaxSpiralAngle = 1080.0f;

	UPROPERTY(EditAnywhere)
	FSpinBoxLimitConfig TotalHeightLimits = FSpinBoxLimitConfig(30.0f, 5000.0f, 280.0f, 1.0f, 1.0f, 1, 2);

	UPROPERTY(EditAnywhere)
	FSpinBoxLimitConfig TotalLengthLimits = FSpinBoxLimitConfig(30.0f, 5000.0f, 350.0f, 1.0f, 1.0f, 1, 2);

	UPROPERTY(EditAnywhere)
	FSpinBoxLimitConfig NumberOfStepsLimits = FSpinBoxLimitConfig(2.0f, 200.0f, 8.0f, 1.0f, 0.0f, 0, 2);

	UPROPERTY(EditAnywhere)
	FSpinBoxLimitConfig StepWidthLimits = FSpinBoxLimitConfig(10.0f, 500.0f, 80.0f, 1.0f, 1.0f, 1, 2);

	UPROPERTY(EditAnywhere)
	FSpinBoxLimitConfig StepHeightLimits = FSpinBoxLimitConfig(5.0f, 35.0f, 17.0f, 0.1f, 1.0f, 1, 2);

	UPROPERTY(EditAnywhere)
	FSpinBoxLimitConfig StepDepthLimits = FSpinBoxLimitConfig(15.0f, 80.0f, 28.0f, 0.1f, 1.0f, 1, 2);

	UPROPERTY(EditAnywhere)
	FSpinBoxLimitConfig CurveAngleLimits = FSpinBoxLimitConfig(10.0f, 1080.0f, 360.0f, 5.0f, 1.0f, 1, 2);

	UPROPERTY(EditAnywhere)
	FSpinBoxLimitConfig InnerRadiusLimits = FSpinBoxLimitConfig(10.0f, 1000.0f, 50.0f, 5.0f, 1.0f, 1, 2);

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UComboBoxString> StairTypeCombo;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> TotalHeightSpinBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> TotalLengthSpinBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> NumberOfStepsSpinBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> StepWidthSpinBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> StepHeightSpinBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> StepDepthSpinBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> CurveAngleSpinBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> InnerRadiusSpinBox;

	UPROPERTY(Transient)
	TObjectPtr<UStairViewModel> ViewModel;

	// UGUI_PP_Base
	void SetObject(const TScriptInterface<IInteractable>& Object) override;
	void SetupSpinBoxes() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnStairTypeSelectionChanged(FString SelectedItem, ESelectInfo::Type SelectionType);
	UFUNCTION()
	void OnTotalHeightChanged(float Value);
	UFUNCTION()
	void OnTotalLengthChanged(float Value);
	UFUNCTION()
	void OnNumberOfStepsChanged(float Value);
	UFUNCTION()
	void OnStepWidthChanged(float Value);
	UFUNCTION()
	void OnStepHeightChanged(float Value);
	UFUNCTION()
	void OnStepDepthChanged(float Value);
	UFUNCTION()
	void OnCurveAngleChanged(float Value);
	UFUNCTION()
	void OnInnerRadiusChanged(float Value);

protected:
	void NativeOnInitialized() override;

	/** Selects the stair's type in the combo without that selection reaching the stair. */
	void SelectStairType(EStairType Type);
	/** Length and step depth for straight stairs, curve angle and inner radius for turning ones. */
	void UpdateFieldVisibility();
	/** Every spin box from its limit record and the stair's present values. */
	void ApplyLimitsAndValues();
	/** The largest curve angle of the stair's type. */
	float GetMaxCurveAngle(EStairType Type) const;
	/** A plain field edited in the display unit, in centimetres. */
	void EditLength(uint8 FieldId, float Value);

	/** Set while the panel itself selects the type, whose combo reports that selection too. */
	bool bUpdatingStairType = false;
};
