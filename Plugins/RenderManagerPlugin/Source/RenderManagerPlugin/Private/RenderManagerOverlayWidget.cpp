/*
 * Shows a running render's progress and passes a cancel request on. Progress and
 * EstimatedSecondsLeft are read in OnProgressUpdated, which turns them into bar and text content
 * through the two static formatters. The button and the Escape key both end in CancelRender.
 */
#include "RenderManagerOverlayWidget.h"

#include "Components/Button.h"
#include "Components/ProgressBar.h"
#include "Components/TextBlock.h"
#include "InputCoreTypes.h"

URenderManagerOverlayWidget::URenderManagerOverlayWidget()
{
	bIsFocusable = true;
}

void URenderManagerOverlayWidget::NativeConstruct()
{
	Super::NativeConstruct();
	// Construction can run again when the widget is added again; the unique binding keeps one
	// click from cancelling twice.
	if (CancelButton)
	{
		CancelButton->OnClicked.AddUniqueDynamic(this, &URenderManagerOverlayWidget::OnCancelClicked);
	}
	// Fills the bar and texts from the current values, so the designer's placeholders do not show
	// until the next update.
	OnProgressUpdated();
	// Escape reaches the overlay only while it holds the keyboard focus.
	SetKeyboardFocus();
}

void URenderManagerOverlayWidget::OnProgressUpdated()
{
	if (RenderProgressBar)
	{
		RenderProgressBar->SetPercent(FMath::Clamp(Progress, 0.0f, 1.0f));
	}
	if (ProgressText)
	{
		ProgressText->SetText(FText::FromString(FormatProgress(Progress)));
	}
	if (TimeLeftText)
	{
		TimeLeftText->SetText(FText::FromString(FormatSecondsLeft(EstimatedSecondsLeft)));
	}
}

FReply URenderManagerOverlayWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	if (InKeyEvent.GetKey() == EKeys::Escape)
	{
		CancelRender();
		return FReply::Handled();
	}
	return Super::NativeOnKeyDown(InGeometry, InKeyEvent);
}

void URenderManagerOverlayWidget::OnCancelClicked()
{
	CancelRender();
}

FString URenderManagerOverlayWidget::FormatProgress(float InProgress)
{
	const float Clamped = FMath::IsNaN(InProgress) ? 0.0f : FMath::Clamp(InProgress, 0.0f, 1.0f);
	// Rounded down, so 100% shows only when the picture is done.
	return FString::Printf(TEXT("%d%%"), int32(FMath::FloorToFloat(Clamped * 100.0f)));
}

FString URenderManagerOverlayWidget::FormatSecondsLeft(float Seconds)
{
	// Written as a negation so that NaN, for which each comparison is false, gives the empty text
	// too, as do negative values and more than 100 hours.
	if (!(Seconds >= 0.0f) || Seconds > 360000.0f)
	{
		return FString();
	}
	// Rounded up, so 64.2 s reads "1:05" and "0:00" appears only at zero.
	const int32 Whole = int32(FMath::CeilToFloat(Seconds));
	const int32 Hours = Whole / 3600, Minutes = (Whole / 60) % 60, Rest = Whole % 60;
	return Hours > 0 ? FString::Printf(TEXT("%d:%02d:%02d"), Hours, Minutes, Rest) : FString::Printf(TEXT("%d:%02d"), Minutes, Rest);
}
