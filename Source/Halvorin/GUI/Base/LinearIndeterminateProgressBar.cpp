/*
 * Keeps the look and motion settings of an animated bar in properties and passes them to its Slate
 * widget. They go over together at build and at synchronization, and singly from the setters,
 * which only store while no Slate widget exists. Brushes cross as pointers to this object's
 * members, so a setter has to fill the member before it hands over the address.
 */
#include "GUI/Base/LinearIndeterminateProgressBar.h"

#include "GUI/Base/SLinearIndeterminateProgressBar.h"

namespace
{
// A plain white box: the tint colours decide what shows.
FSlateBrush MakeWhiteBox()
{
	FSlateBrush Brush;
	Brush.DrawAs = ESlateBrushDrawType::Box;
	Brush.TintColor = FSlateColor(FLinearColor::White);
	return Brush;
}
} // namespace

ULinearIndeterminateProgressBar::ULinearIndeterminateProgressBar()
	: BackgroundImage(MakeWhiteBox()), ProgressImage(MakeWhiteBox())
{
}

TSharedRef<SWidget> ULinearIndeterminateProgressBar::RebuildWidget()
{
	MyProgressBar = SNew(SLinearIndeterminateProgressBar)
						.BarColor(BarColor)
						.ProgressColor(ProgressColor)
						.AnimationSpeed(AnimationSpeed)
						.ProgressFractionWidth(ProgressFractionWidth)
						.BarThickness(BarThickness)
						.IsAnimating(bIsAnimating)
						.BackgroundImage(&BackgroundImage)
						.ProgressImage(&ProgressImage);
	return MyProgressBar.ToSharedRef();
}

void ULinearIndeterminateProgressBar::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// Without a Slate widget there is nothing to update, and nothing is lost: the next
	// RebuildWidget reads the same properties.
	if (!MyProgressBar)
	{
		return;
	}
	MyProgressBar->SetBarColor(BarColor);
	MyProgressBar->SetProgressColor(ProgressColor);
	MyProgressBar->SetAnimationSpeed(AnimationSpeed);
	MyProgressBar->SetProgressFractionWidth(ProgressFractionWidth);
	MyProgressBar->SetBarThickness(BarThickness);
	MyProgressBar->SetIsAnimating(bIsAnimating);
	MyProgressBar->SetBackgroundImage(&BackgroundImage);
	MyProgressBar->SetProgressImage(&ProgressImage);
}

void ULinearIndeterminateProgressBar::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Without this reset the object would keep its Slate widget alive after the release.
	MyProgressBar.Reset();
}

void ULinearIndeterminateProgressBar::SetAnimationSpeed(float InSpeed)
{
	AnimationSpeed = InSpeed;
	if (MyProgressBar)
	{
		MyProgressBar->SetAnimationSpeed(InSpeed);
	}
}

void ULinearIndeterminateProgressBar::SetBarColor(FLinearColor InColor)
{
	BarColor = InColor;
	if (MyProgressBar)
	{
		MyProgressBar->SetBarColor(InColor);
	}
}

void ULinearIndeterminateProgressBar::SetProgressColor(FLinearColor InColor)
{
	ProgressColor = InColor;
	if (MyProgressBar)
	{
		MyProgressBar->SetProgressColor(InColor);
	}
}

void ULinearIndeterminateProgressBar::SetBarThickness(float InThickness)
{
	BarThickness = InThickness;
	if (MyProgressBar)
	{
		MyProgressBar->SetBarThickness(InThickness);
	}
}

void ULinearIndeterminateProgressBar::SetIsAnimating(bool InIsAnimating)
{
	// Stored even when there is no Slate widget, so a bar switched off early is later built with
	// IsAnimating false.
	bIsAnimating = InIsAnimating;
	if (MyProgressBar)
	{
		MyProgressBar->SetIsAnimating(InIsAnimating);
	}
}

void ULinearIndeterminateProgressBar::SetBackgroundImage(FSlateBrush InBrush)
{
	BackgroundImage = InBrush;
	if (MyProgressBar)
	{
		// The member's address, not the parameter's: InBrush is gone once the call returns.
		MyProgressBar->SetBackgroundImage(&BackgroundImage);
	}
}

void ULinearIndeterminateProgressBar::SetProgressImage(FSlateBrush InBrush)
{
	ProgressImage = InBrush;
	if (MyProgressBar)
	{
		// This is the same address that RebuildWidget passed; only the brush behind it has
		// changed.
		MyProgressBar->SetProgressImage(&ProgressImage);
	}
}
