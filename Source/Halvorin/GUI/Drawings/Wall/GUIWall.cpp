/*
 * Keeps a straight wall's length, angle and labels in step with its two end points, and takes
 * typed lengths back from the labels. Moved points go through UpdateWallMeasurements, which
 * refreshes these values before the footprint is calculated; a typed length goes through
 * SetWallLength and, while the wall is being drawn, finishes it. Alignment, selection and
 * neighbouring rooms decide which of the two side labels is shown.
 */
#include "GUI/Drawings/Wall/GUIWall.h"

#include "Actors/WallDynamic.h"
#include "Components/EditableTextBox.h"
#include "Components/SizeBox.h"
#include "GUI/Drawings/GUIMeasurement.h"

namespace
{
void SetWidgetVisibility(UWidget* Widget, ESlateVisibility Visibility)
{
	if (Widget)
	{
		Widget->SetVisibility(Visibility);
	}
}

void FocusLabelText(UGUIMeasurement* Label)
{
	if (Label && Label->MeasurementText)
	{
		Label->MeasurementText->SetKeyboardFocus();
	}
}
} // namespace

// Both labels report to the same handler, since either one sets the length of the whole wall.
void UGUIWall::Init(UGUIDrawingField* Canvas)
{
	Super::Init(Canvas);
	for (UGUIMeasurement* Label : {UpperWallMeasurement.Get(), LowerWallMeasurement.Get()})
	{
		if (Label && Label->MeasurementText)
		{
			Label->MeasurementText->OnTextCommitted.AddUniqueDynamic(this, &UGUIWall::OnMeasurementCommitted);
		}
	}
	UpdateWallMeasurements();
}

void UGUIWall::SetAlignmentMode(EWallAlignmentMode NewMode)
{
	// Setting the current mode again must not bring back a label hidden since or take the focus.
	if (NewMode == AlignmentMode)
	{
		return;
	}
	Super::SetAlignmentMode(NewMode);
	// The label on the drawn line's side is the one typed into while drawing.
	UGUIMeasurement* Shown = NewMode == EWallAlignmentMode::Outer ? LowerWallMeasurement.Get() : UpperWallMeasurement.Get();
	UGUIMeasurement* Hidden = NewMode == EWallAlignmentMode::Outer ? UpperWallMeasurement.Get() : LowerWallMeasurement.Get();
	SetWidgetVisibility(Shown, ESlateVisibility::SelfHitTestInvisible);
	SetWidgetVisibility(Hidden, ESlateVisibility::Hidden);
	// Comes after the visibility change, because a hidden widget cannot take the keyboard focus.
	if (bIsBeingDrawn)
	{
		FocusLabelText(Shown);
	}
}

void UGUIWall::SetMeasurementsVisibility(ESlateVisibility NewVisibility)
{
	if (NewVisibility != ESlateVisibility::Visible)
	{
		SetWidgetVisibility(UpperWallMeasurement, NewVisibility);
		SetWidgetVisibility(LowerWallMeasurement, NewVisibility);
		Super::SetMeasurementsVisibility(NewVisibility);
		return;
	}
	if (bIsSelected)
	{
		SetWidgetVisibility(UpperWallMeasurement, ESlateVisibility::SelfHitTestInvisible);
		SetWidgetVisibility(LowerWallMeasurement, ESlateVisibility::SelfHitTestInvisible);
		Super::SetMeasurementsVisibility(ESlateVisibility::SelfHitTestInvisible);
		return;
	}
	// Hides what the base class shows before the side labels are decided. A room on the left alone
	// leaves the upper label, one on the right alone leaves the lower, and with rooms on both
	// sides or neither both are shown.
	Super::SetMeasurementsVisibility(ESlateVisibility::Hidden);
	// With a room on one side only, the label outside the room is the one shown.
	const bool bShowUpper = !(bRightNeighborExists && !bLeftNeighborExists);
	const bool bShowLower = !(bLeftNeighborExists && !bRightNeighborExists);
	SetWidgetVisibility(UpperWallMeasurement, bShowUpper ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Hidden);
	SetWidgetVisibility(LowerWallMeasurement, bShowLower ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Hidden);
}

void UGUIWall::UpdateWallMeasurements()
{
	const FVector2D Delta = EndPosition - StartPosition;
	const double Span = Delta.Size();
	// Coinciding ends give no direction, so the previous one is kept.
	if (Span > 1e-8)
	{
		WallDirection = Delta / Span;
		Angle = float(FMath::RadiansToDegrees(FMath::Atan2(Delta.Y, Delta.X)));
	}
	SetRenderTransformAngle(Angle);
	// From here on the widget is needed: without the size box, or with none of the three labels,
	// Length and the footprint stay as they were.
	if (!MainWallSizeBox || (!UpperWallMeasurement && !LowerWallMeasurement && !ThicknessMeasurement))
	{
		return;
	}
	// Labels turn over so that their text never reads upside down.
	const bool bFlip = Angle < -90.0f || Angle >= 90.0f;
	if (LowerWallMeasurement)
	{
		LowerWallMeasurement->SetFlipText(!bFlip);
	}
	if (ThicknessMeasurement)
	{
		ThicknessMeasurement->SetFlipText(!bFlip);
	}
	if (UpperWallMeasurement)
	{
		UpperWallMeasurement->SetFlipText(bFlip);
	}
	// With a stored length of 300, a span of 301 is taken over and shown, while 300.05 pulls the
	// end point back to 300. A span of 300.0001 is within the 0.0003 tolerance and changes
	// nothing.
	if (FMath::Abs(Span - Length) > 0.1)
	{
		Length = float(Span);
		for (UGUIMeasurement* Label : {UpperWallMeasurement.Get(), LowerWallMeasurement.Get()})
		{
			if (Label)
			{
				Label->SetMeasurement(Length);
			}
		}
		// Typing should reach the visible label while the end still follows the pointer, so the
		// focus is renewed whenever the length changes.
		if (bIsBeingDrawn)
		{
			if (UpperWallMeasurement && UpperWallMeasurement->IsVisible())
			{
				FocusLabelText(UpperWallMeasurement);
			}
			else if (LowerWallMeasurement && LowerWallMeasurement->IsVisible())
			{
				FocusLabelText(LowerWallMeasurement);
			}
		}
		MainWallSizeBox->SetWidthOverride(Length);
	}
	else if (FMath::Abs(Span - Length) > 1e-6 * FMath::Max(1.0, Span))
	{
		// A change within 0.1 keeps the stored length exact. Points that already agree with it to the stored
		// length's precision stay as they are, so a restored record keeps its end point to the last digit.
		EndPosition = StartPosition + WallDirection * Length;
	}
	CalculateWallPolygon();
}

void UGUIWall::OnMeasurementCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	const float Value = ReadTypedLength(Text);
	// If the wall has no actor yet, neither transaction call is made, even if finishing the wall
	// gives it one.
	AWallDynamic* Actor = WallActor;
	if (Actor)
	{
		Actor->BeginUndoTransaction();
	}
	SaveUndoSnapshots();
	// The length is set before the wall is finished, so it is finished at the typed length.
	SetWallLength(Value);
	if (!bIsFinished)
	{
		FinishCreateWall();
	}
	if (Actor)
	{
		Actor->EndUndoTransaction();
	}
}
