/*
 * Shows a stair's parameters in a combo and spin boxes and sends edits to its view model.
 * SetObject fetches the view model, listens to it and then sets up the boxes; later changes come
 * back through the listeners. Edits of the totals ask the view model to re-fit the steps, while
 * step sizes, angle and radius are written as single fields. The stair type decides which boxes
 * are visible and how far the curve angle may go. Lengths are converted between the boxes' unit
 * and centimetres on the way in and out.
 */
#include "GUI/Panels/Properties/GUI_PP_Stair.h"

#include "Components/ComboBoxString.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Panels/Properties/PropertyPanelRows.h"
#include "Utils/HVUtils.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/StairViewModel.h"

namespace
{
// These ids are what the view model's GetFloatValue, SetFloatValue and GetFieldChangedDelegate
// receive, so they must agree with its own numbering.
constexpr uint8 TotalHeightField = 0;
constexpr uint8 TotalLengthField = 1;
constexpr uint8 StepWidthField = 2;
constexpr uint8 StepHeightField = 3;
constexpr uint8 StepDepthField = 4;
constexpr uint8 CurveAngleField = 5;
constexpr uint8 InnerRadiusField = 6;

bool IsTurning(EStairType Type)
{
	return Type == EStairType::Curved || Type == EStairType::Spiral;
}

// The combo index equals the type's numeric value. Anything outside 1 to 3 gives the first entry:
// 3 stays 3, while 4 becomes 0.
int32 GetTypeIndex(EStairType Type)
{
	const int32 Index = static_cast<int32>(Type);
	return Index >= 1 && Index <= 3 ? Index : 0;
}
} // namespace

void UGUI_PP_Stair::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (!StairTypeCombo)
	{
		return;
	}
	// Clearing first keeps the indices exact, since options already in the combo would shift the
	// four added below. Their order must follow the values of EStairType.
	StairTypeCombo->ClearOptions();
	for (const TCHAR* Key : {TEXT("ST_LINEAR"), TEXT("ST_FLOATING"), TEXT("ST_CURVED"), TEXT("ST_SPIRAL")})
	{
		StairTypeCombo->AddOption(FText::FromStringTable(FName(TEXT("UI_Strings")), Key).ToString());
	}
}

// A null object leaves the panel as it was, with its former view model. If no view model can be
// had, ViewModel becomes null and SetupSpinBoxes returns at once.
void UGUI_PP_Stair::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (!Object.GetObject())
	{
		return;
	}
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<UStairViewModel>(Object) : nullptr;
	if (ViewModel)
	{
		// The subsystem may return a view model this panel already listens to. Without this
		// removal, each further SetObject would add another set of lambdas.
		ViewModel->RemoveFieldListeners(this);
		// The totals are not part of the parameters handler below, so each has a listener of its
		// own. The lambdas test ViewModel when they run, as it may have been cleared since they
		// were bound.
		ViewModel->GetFieldChangedDelegate(TotalHeightField).AddWeakLambda(this, [this]()
																		   {
			if (ViewModel)
			{
				PropertyPanelRows::ShowLength(TotalHeightSpinBox, ViewModel->GetFloatValue(TotalHeightField));
			} });
		ViewModel->GetFieldChangedDelegate(TotalLengthField).AddWeakLambda(this, [this]()
																		   {
			if (ViewModel)
			{
				PropertyPanelRows::ShowLength(TotalLengthSpinBox, ViewModel->GetFloatValue(TotalLengthField));
			} });
		ViewModel->GetFieldChangedDelegate(UStairViewModel::ParametersEvent).AddWeakLambda(this, [this]()
																						   {
			if (!ViewModel)
			{
				return;
			}
			const FStairParameters Parameters = ViewModel->GetParameters();
			SelectStairType(Parameters.StairType);
			if (NumberOfStepsSpinBox)
			{
				NumberOfStepsSpinBox->SetValue(static_cast<float>(Parameters.NumberOfSteps));
			}
			PropertyPanelRows::ShowLength(StepWidthSpinBox, Parameters.StepWidth);
			PropertyPanelRows::ShowLength(StepHeightSpinBox, Parameters.StepHeight);
			PropertyPanelRows::ShowLength(StepDepthSpinBox, Parameters.StepDepth);
			PropertyPanelRows::ShowLength(InnerRadiusSpinBox, Parameters.InnerRadius);
			// The type's range first, so that the angle is shown within it.
			UpdateFieldVisibility();
			if (CurveAngleSpinBox)
			{
				CurveAngleSpinBox->SetValue(Parameters.CurveAngle);
			} });
	}
	SetupSpinBoxes();
}

// The type is selected and the fitting boxes are shown before limits and values go in, and the
// base setup comes last. The null check here also covers ApplyLimitsAndValues, which has none.
void UGUI_PP_Stair::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	SelectStairType(ViewModel->GetParameters().StairType);
	UpdateFieldVisibility();
	ApplyLimitsAndValues();
	Super::SetupSpinBoxes();
}

void UGUI_PP_Stair::SelectStairType(EStairType Type)
{
	if (!StairTypeCombo)
	{
		return;
	}
	// SetSelectedIndex reports the selection before it returns, so the flag must enclose the call.
	// OnStairTypeSelectionChanged sees it and does not write the type back to the stair.
	bUpdatingStairType = true;
	StairTypeCombo->SetSelectedIndex(GetTypeIndex(Type));
	bUpdatingStairType = false;
}

// For a curved stair the record's DefaultValue serves as the upper limit, so tuning it in the
// asset moves that limit. With the present records a curved stair ends at 360 and a spiral at
// 1080.
float UGUI_PP_Stair::GetMaxCurveAngle(EStairType Type) const
{
	switch (Type)
	{
	case EStairType::Spiral:
		return MaxSpiralAngle;
	case EStairType::Curved:
		return CurveAngleLimits.DefaultValue;
	default:
		return CurveAngleLimits.MaxValue;
	}
}

void UGUI_PP_Stair::UpdateFieldVisibility()
{
	if (!ViewModel)
	{
		return;
	}
	const EStairType Type = ViewModel->GetParameters().StairType;
	const bool bTurning = IsTurning(Type);
	const ESlateVisibility Straight = bTurning ? ESlateVisibility::Collapsed : ESlateVisibility::Visible;
	const ESlateVisibility Turning = bTurning ? ESlateVisibility::Visible : ESlateVisibility::Collapsed;
	if (TotalLengthSpinBox)
	{
		TotalLengthSpinBox->SetVisibility(Straight);
	}
	if (StepDepthSpinBox)
	{
		StepDepthSpinBox->SetVisibility(Straight);
	}
	if (InnerRadiusSpinBox)
	{
		InnerRadiusSpinBox->SetVisibility(Turning);
	}
	if (CurveAngleSpinBox)
	{
		CurveAngleSpinBox->SetVisibility(Turning);
		// The range depends on the type: going from spiral to curved lowers the maximum from 1080
		// to 360. For straight stairs the box is collapsed and keeps its last range.
		// SynchronizeProperties carries the new limits to the underlying Slate widget.
		if (bTurning)
		{
			CurveAngleSpinBox->SetMinValue(CurveAngleLimits.MinValue);
			CurveAngleSpinBox->SetMaxValue(GetMaxCurveAngle(Type));
			CurveAngleSpinBox->SynchronizeProperties();
		}
	}
}

void UGUI_PP_Stair::ApplyLimitsAndValues()
{
	const FStairParameters Parameters = ViewModel->GetParameters();
	// The records' steps are centimetres like their ranges: a step of 1 cm applied as 1 m would round 2.8 m to 3 m.
	auto SetupLength = [](UGUIPropertySpinBox* SpinBox, const FSpinBoxLimitConfig& Limits, float ValueCm)
	{
		PropertyPanelRows::SetupLength(SpinBox, Limits.MinValue, Limits.MaxValue, ValueCm, Limits.Delta, Limits.MinFrac, Limits.MaxFrac);
	};
	// The totals come from the view model's fields, the step sizes from the parameters, as in the
	// listeners of SetObject.
	SetupLength(TotalHeightSpinBox, TotalHeightLimits, ViewModel->GetFloatValue(TotalHeightField));
	SetupLength(TotalLengthSpinBox, TotalLengthLimits, ViewModel->GetFloatValue(TotalLengthField));
	SetupLength(StepWidthSpinBox, StepWidthLimits, Parameters.StepWidth);
	SetupLength(StepHeightSpinBox, StepHeightLimits, Parameters.StepHeight);
	SetupLength(StepDepthSpinBox, StepDepthLimits, Parameters.StepDepth);
	if (InnerRadiusSpinBox)
	{
		SetupLength(InnerRadiusSpinBox, InnerRadiusLimits, Parameters.InnerRadius);
		// The default is read back from the box, so it is in the box's unit and not in
		// centimetres.
		InnerRadiusSpinBox->SetDefaultValue(InnerRadiusSpinBox->GetValue());
	}
	if (NumberOfStepsSpinBox)
	{
		// A count has no unit to convert, so the record is applied directly. The limits go in
		// before the value, so that the value meets the new range and not the old one.
		NumberOfStepsSpinBox->SetMinValue(NumberOfStepsLimits.MinValue);
		NumberOfStepsSpinBox->SetMaxValue(NumberOfStepsLimits.MaxValue);
		NumberOfStepsSpinBox->SetDelta(NumberOfStepsLimits.Delta);
		NumberOfStepsSpinBox->SetMinFractionalDigits(NumberOfStepsLimits.MinFrac);
		NumberOfStepsSpinBox->SetMaxFractionalDigits(NumberOfStepsLimits.MaxFrac);
		NumberOfStepsSpinBox->SetValue(static_cast<float>(Parameters.NumberOfSteps));
		NumberOfStepsSpinBox->SynchronizeProperties();
	}
	if (CurveAngleSpinBox)
	{
		PropertyPanelRows::SetupAngle(CurveAngleSpinBox, CurveAngleLimits.MinValue, GetMaxCurveAngle(Parameters.StairType), Parameters.CurveAngle, CurveAngleLimits.Delta);
		CurveAngleSpinBox->SetMinFractionalDigits(CurveAngleLimits.MinFrac);
		CurveAngleSpinBox->SetMaxFractionalDigits(CurveAngleLimits.MaxFrac);
	}
}

// Handlers are bound uniquely, so the panel can run this again without doubling an edit.
void UGUI_PP_Stair::BindDelegates()
{
	if (StairTypeCombo)
	{
		StairTypeCombo->OnSelectionChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnStairTypeSelectionChanged);
	}
	if (TotalHeightSpinBox)
	{
		TotalHeightSpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnTotalHeightChanged);
	}
	if (TotalLengthSpinBox)
	{
		TotalLengthSpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnTotalLengthChanged);
	}
	if (NumberOfStepsSpinBox)
	{
		NumberOfStepsSpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnNumberOfStepsChanged);
	}
	if (StepWidthSpinBox)
	{
		StepWidthSpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnStepWidthChanged);
	}
	if (StepHeightSpinBox)
	{
		StepHeightSpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnStepHeightChanged);
	}
	if (StepDepthSpinBox)
	{
		StepDepthSpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnStepDepthChanged);
	}
	if (CurveAngleSpinBox)
	{
		CurveAngleSpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnCurveAngleChanged);
	}
	if (InnerRadiusSpinBox)
	{
		InnerRadiusSpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Stair::OnInnerRadiusChanged);
	}
}

// The index is used instead of SelectedItem, because the text comes from the string table and
// varies with the language. With nothing selected the index is -1, which gives type 0.
void UGUI_PP_Stair::OnStairTypeSelectionChanged(FString SelectedItem, ESelectInfo::Type SelectionType)
{
	if (!ViewModel || bUpdatingStairType || !StairTypeCombo)
	{
		return;
	}
	const int32 Index = StairTypeCombo->GetSelectedIndex();
	ViewModel->SetStairType(static_cast<uint8>(Index >= 1 && Index <= 3 ? Index : 0));
}

void UGUI_PP_Stair::OnTotalHeightChanged(float Value)
{
	if (ViewModel)
	{
		// The total is not stored as a field: the view model fits the steps to it. The present
		// height is read before the fit and goes into the conversion with the edited value.
		ViewModel->FitStepsToTotalHeight(PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(TotalHeightField)));
	}
}

void UGUI_PP_Stair::OnTotalLengthChanged(float Value)
{
	if (ViewModel)
	{
		ViewModel->FitStepsToTotalLength(PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(TotalLengthField)));
	}
}

void UGUI_PP_Stair::OnNumberOfStepsChanged(float Value)
{
	if (ViewModel)
	{
		// Rounds to the nearest whole step: 7.4 gives 7 and 7.5 gives 8.
		ViewModel->SetNumberOfSteps(FMath::FloorToInt32(Value + 0.5f));
	}
}

void UGUI_PP_Stair::OnStepWidthChanged(float Value)
{
	EditLength(StepWidthField, Value);
}

void UGUI_PP_Stair::OnStepHeightChanged(float Value)
{
	EditLength(StepHeightField, Value);
}

void UGUI_PP_Stair::OnStepDepthChanged(float Value)
{
	EditLength(StepDepthField, Value);
}

// An angle is written as it stands, without the length conversion that EditLength makes.
void UGUI_PP_Stair::OnCurveAngleChanged(float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(CurveAngleField, Value);
	}
}

void UGUI_PP_Stair::OnInnerRadiusChanged(float Value)
{
	EditLength(InnerRadiusField, Value);
}

void UGUI_PP_Stair::EditLength(uint8 FieldId, float Value)
{
	if (!ViewModel)
	{
		return;
	}
	// The stair's parameters are what the boxes show; the view model's copies are read only at its creation.
	const FStairParameters Parameters = ViewModel->GetParameters();
	float Shown = 0.0f;
	// Picks the present centimetre value of the edited field. InnerRadiusField has no case and
	// falls to the default, so a new length field needs its own case or it would be converted
	// against the inner radius.
	switch (FieldId)
	{
	case StepWidthField:
		Shown = Parameters.StepWidth;
		break;
	case StepHeightField:
		Shown = Parameters.StepHeight;
		break;
	case StepDepthField:
		Shown = Parameters.StepDepth;
		break;
	default:
		Shown = Parameters.InnerRadius;
		break;
	}
	ViewModel->SetFloatValue(FieldId, PropertyPanelRows::EditedLengthToCm(Value, Shown));
}
