/*
 * Edits the settings of a running copy and passes them to a UReplicationManager. InitMenu loads
 * the manager's values into the fields; after that each edit goes through OnValuesChanged, which
 * updates the schematic and the manager's preview together. Distance and angles therefore reach
 * the manager while they are edited, and applying hands over just the count and the kind of array.
 * The manager works in centimetres and with a ring's diameter, while the field holds display units
 * and a radius, so distances pass through DistanceShownFor and DistanceFromField.
 */
#include "GUI/Panels/GUIReplicationMenu.h"

#include "Core/HVPlayerController.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIReplicationPreview.h"
#include "Managers/ReplicationManager.h"
#include "Utils/HVUtils.h"

namespace
{
// The text stays linked to its string table entry, so it follows a change of language.
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}
} // namespace

void UGUIReplicationMenu::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (ApplyLinearButton)
	{
		ApplyLinearButton->OnClicked.AddUniqueDynamic(this, &UGUIReplicationMenu::OnClickLinear);
	}
	if (ApplyFillButton)
	{
		ApplyFillButton->OnClicked.AddUniqueDynamic(this, &UGUIReplicationMenu::OnClickFill);
	}
	if (ApplyCircularButton)
	{
		ApplyCircularButton->OnClicked.AddUniqueDynamic(this, &UGUIReplicationMenu::OnClickCircular);
	}
	if (CancelButton)
	{
		CancelButton->OnClicked.AddUniqueDynamic(this, &UGUIReplicationMenu::OnClickCancel);
	}
	if (ApplyButton)
	{
		ApplyButton->OnClicked.AddUniqueDynamic(this, &UGUIReplicationMenu::OnApplyClicked);
	}
}

// Halves the distance for a ring alone: a manager value of 300 cm is shown as 150 in circular mode
// and as 300 in the other two. DistanceFromField is the inverse.
float UGUIReplicationMenu::DistanceShownFor(float Centimetres) const
{
	return CurrentReplicationType == EReplicationType::Circular ? Centimetres * 0.5f : Centimetres;
}

float UGUIReplicationMenu::DistanceFromField() const
{
	if (!DistanceInput)
	{
		return 0.0f;
	}
	// The unit is converted first and the radius doubled afterwards, so 150 cm in circular mode
	// gives 300. The result depends on CurrentReplicationType, which must match the mode the field
	// was written in.
	const float Centimetres = HVUtils::ConvertDisplayUnitToCm(DistanceInput->GetValue());
	return CurrentReplicationType == EReplicationType::Circular ? Centimetres * 2.0f : Centimetres;
}

void UGUIReplicationMenu::InitMenu(UReplicationManager* Manager)
{
	// Stored even when null, which turns OnValuesChanged and OnApplyClicked into no-ops and makes
	// OnClickCancel restore the input mode itself.
	TargetManager = Manager;
	if (!Manager)
	{
		return;
	}
	if (DistanceInput)
	{
		DistanceInput->SetValue(HVUtils::ConvertCmToDisplayUnit(DistanceShownFor(Manager->Distance)));
		DistanceInput->OnValueChanged.AddUniqueDynamic(this, &UGUIReplicationMenu::OnValuesChanged);
		DistanceInput->SetUnitText(HVUtils::GetLengthUnitSuffix());
	}
	if (AngleInput)
	{
		AngleInput->SetValue(Manager->Yaw);
		AngleInput->OnValueChanged.AddUniqueDynamic(this, &UGUIReplicationMenu::OnValuesChanged);
		AngleInput->SetUnitText(HVUtils::GetAngleUnitSuffix());
	}
	if (PitchInput)
	{
		PitchInput->SetValue(Manager->Pitch);
		PitchInput->OnValueChanged.AddUniqueDynamic(this, &UGUIReplicationMenu::OnValuesChanged);
		PitchInput->SetUnitText(HVUtils::GetAngleUnitSuffix());
	}
	if (CountInput)
	{
		// The lower limit is set before the value; 2 is also the count OnApplyClicked assumes when
		// this field is missing.
		CountInput->SetMinValue(2.0f);
		CountInput->SetValue(2.0f);
		CountInput->OnValueChanged.AddUniqueDynamic(this, &UGUIReplicationMenu::OnValuesChanged);
	}
	if (VisualPreview)
	{
		VisualPreview->SetObjectRealSize(Manager->GetMovingActorWidth());
		VisualPreview->SetDistance(DistanceShownFor(Manager->Distance));
	}
	// Passing the current type is no change of mode, but it selects the button and sets the labels
	// and visibility for the first time.
	SetReplicationType(CurrentReplicationType);
}

// Switches the mode without losing the distance: the field is read under the old mode, then
// rewritten under the new one.
void UGUIReplicationMenu::SetReplicationType(EReplicationType Type)
{
	const auto ButtonOf = [this](EReplicationType Of) -> UOptionButton*
	{
		switch (Of)
		{
		case EReplicationType::Fill:
			return ApplyFillButton;
		case EReplicationType::Circular:
			return ApplyCircularButton;
		default:
			return ApplyLinearButton;
		}
	};
	// The field keeps the same ring when it switches between its diameter and radius.
	const float Centimetres = DistanceFromField();
	if (UOptionButton* Previous = ButtonOf(CurrentReplicationType))
	{
		Previous->SetSelected(false);
	}
	// Must sit between the read above and the write below, as both conversions look at it. Going
	// from Linear at 300 cm to Circular reads 300 and writes 150; going back reads 150, doubles it
	// and writes 300 again.
	CurrentReplicationType = Type;
	if (UOptionButton* Current = ButtonOf(Type))
	{
		Current->SetSelected(true);
	}
	if (DistanceInput)
	{
		DistanceInput->SetValue(HVUtils::ConvertCmToDisplayUnit(DistanceShownFor(Centimetres)));
	}

	if (VisualPreview)
	{
		VisualPreview->SetReplicationType(Type);
		if (CountInput)
		{
			VisualPreview->SetCount(int32(CountInput->GetValue()));
		}
		if (DistanceInput)
		{
			// Converts the unit only, without DistanceFromField, because the schematic expects the
			// radius for a ring and not the diameter.
			VisualPreview->SetDistance(HVUtils::ConvertDisplayUnitToCm(DistanceInput->GetValue()));
		}
		if (AngleInput)
		{
			VisualPreview->SetAngle(AngleInput->GetValue());
		}
	}
	// The labels and visibility are handled as one set. If one of the four fields is missing, the
	// mode and the schematic have changed by now, but the fields keep their present look.
	if (!CountInput || !DistanceInput || !AngleInput || !PitchInput)
	{
		return;
	}
	CountInput->SetLabelText(UIString(TEXT("ST_COUNT")));
	switch (Type)
	{
	case EReplicationType::Linear:
		DistanceInput->SetLabelText(UIString(TEXT("ST_DISTANCE")));
		AngleInput->SetLabelText(UIString(TEXT("ST_YAW")));
		PitchInput->SetLabelText(UIString(TEXT("ST_PITCH")));
		AngleInput->SetVisibility(ESlateVisibility::Visible);
		PitchInput->SetVisibility(ESlateVisibility::Visible);
		break;
	case EReplicationType::Fill:
		DistanceInput->SetLabelText(UIString(TEXT("ST_TOTAL_SPAN")));
		// Collapsing hides the angle fields but keeps their values, and OnValuesChanged goes on
		// reading them.
		AngleInput->SetVisibility(ESlateVisibility::Collapsed);
		PitchInput->SetVisibility(ESlateVisibility::Collapsed);
		break;
	case EReplicationType::Circular:
		DistanceInput->SetLabelText(UIString(TEXT("ST_RADIUS")));
		AngleInput->SetLabelText(UIString(TEXT("ST_TOTAL_ANGLE")));
		AngleInput->SetVisibility(ESlateVisibility::Visible);
		PitchInput->SetVisibility(ESlateVisibility::Collapsed);
		break;
	}
	CountInput->SetVisibility(ESlateVisibility::Visible);
	DistanceInput->SetVisibility(ESlateVisibility::Visible);
}

void UGUIReplicationMenu::OnClickLinear()
{
	// A click on the active mode is ignored, so the fields are not rewritten.
	if (CurrentReplicationType != EReplicationType::Linear)
	{
		SetReplicationType(EReplicationType::Linear);
	}
}

void UGUIReplicationMenu::OnClickFill()
{
	if (CurrentReplicationType != EReplicationType::Fill)
	{
		SetReplicationType(EReplicationType::Fill);
	}
}

void UGUIReplicationMenu::OnClickCircular()
{
	if (CurrentReplicationType != EReplicationType::Circular)
	{
		SetReplicationType(EReplicationType::Circular);
	}
}

// Shared by all four fields, so the argument does not tell which one changed; it is ignored and
// every field is read again.
void UGUIReplicationMenu::OnValuesChanged(float InValue)
{
	if (!TargetManager)
	{
		return;
	}
	const float Centimetres = DistanceFromField();
	const float Yaw = AngleInput ? AngleInput->GetValue() : 0.0f;
	const float Pitch = PitchInput ? PitchInput->GetValue() : 0.0f;
	if (VisualPreview)
	{
		if (CountInput)
		{
			VisualPreview->SetCount(int32(CountInput->GetValue()));
		}
		// The schematic gets the radius and the manager, below, the diameter: a ring field of 150
		// cm sends 150 here and 300 there.
		VisualPreview->SetDistance(DistanceShownFor(Centimetres));
		if (AngleInput)
		{
			VisualPreview->SetAngle(Yaw);
		}
	}
	TargetManager->UpdateReplicationPreview(Centimetres, Yaw, Pitch);
}

void UGUIReplicationMenu::OnApplyClicked()
{
	if (!TargetManager)
	{
		return;
	}
	// The cast drops the fraction, so 4.9 gives 4 copies, the same number the schematic was given.
	const int32 Count = CountInput ? int32(CountInput->GetValue()) : 2;
	switch (CurrentReplicationType)
	{
	case EReplicationType::Linear:
		TargetManager->ApplyLinear(Count, false);
		break;
	case EReplicationType::Fill:
		// Fill shares the linear call; the flag alone tells the manager that the distance is the
		// whole span and not the spacing.
		TargetManager->ApplyLinear(Count, true);
		break;
	case EReplicationType::Circular:
		TargetManager->ApplyCircular(Count);
		break;
	}
}

void UGUIReplicationMenu::OnClickCancel()
{
	// The local copy makes both tests below speak of the same manager, even if the member changes
	// during the cancel.
	UReplicationManager* Manager = TargetManager;
	if (Manager)
	{
		Manager->CancelReplication();
	}
	RemoveFromParent();
	// With no manager to end the copy, the menu sets the controller's input mode itself.
	if (!Manager)
	{
		if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()))
		{
			Controller->SetInputModeGameAndUI();
		}
	}
}
