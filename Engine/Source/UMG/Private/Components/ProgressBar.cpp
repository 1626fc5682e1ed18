/*
 * Wraps SProgressBar and keeps a copy of each setting, so values set before the Slate widget
 * exists are applied by SynchronizeProperties. After that, each setter stores its value and pushes
 * just that one.
 */
#include "Components/ProgressBar.h"

TSharedRef<SWidget> UProgressBar::RebuildWidget()
{
	// Slate receives the address of the member, not a copy, so WidgetStyle must live as long as
	// the bar uses it.
	MyProgressBar = SNew(SProgressBar).Style(&WidgetStyle);
	return MyProgressBar.ToSharedRef();
}

void UProgressBar::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyProgressBar)
	{
		MyProgressBar->SetStyle(&WidgetStyle);
		MyProgressBar->SetBarFillType(BarFillType.GetValue());
		MyProgressBar->SetBarFillStyle(BarFillStyle.GetValue());
		MyProgressBar->SetFillColorAndOpacity(FSlateColor(FillColorAndOpacity));
		MyProgressBar->SetBorderPadding(BorderPadding);
		// An unset percent is how Slate is told to show the marquee animation.
		MyProgressBar->SetPercent(bIsMarquee ? TOptional<float>() : TOptional<float>(Percent));
	}
}

void UProgressBar::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyProgressBar.Reset();
}

void UProgressBar::SetPercent(float InPercent)
{
	Percent = InPercent;
	if (MyProgressBar)
	{
		MyProgressBar->SetPercent(bIsMarquee ? TOptional<float>() : TOptional<float>(Percent));
	}
}

void UProgressBar::SetFillColorAndOpacity(FLinearColor InColor)
{
	FillColorAndOpacity = InColor;
	if (MyProgressBar)
	{
		MyProgressBar->SetFillColorAndOpacity(FSlateColor(InColor));
	}
}

void UProgressBar::SetIsMarquee(bool InbIsMarquee)
{
	bIsMarquee = InbIsMarquee;
	// Sends the percent again under the new mode. With Percent at 0.4, turning the marquee on
	// sends an unset value, and turning it off sends 0.4 again.
	SetPercent(Percent);
}

void UProgressBar::SetBarFillType(EProgressBarFillType::Type InBarFillType)
{
	BarFillType = InBarFillType;
	if (MyProgressBar)
	{
		MyProgressBar->SetBarFillType(InBarFillType);
	}
}

void UProgressBar::SetBarFillStyle(EProgressBarFillStyle::Type InBarFillStyle)
{
	BarFillStyle = InBarFillStyle;
	if (MyProgressBar)
	{
		MyProgressBar->SetBarFillStyle(InBarFillStyle);
	}
}

void UProgressBar::SetBorderPadding(FVector2D InBorderPadding)
{
	BorderPadding = InBorderPadding;
	if (MyProgressBar)
	{
		MyProgressBar->SetBorderPadding(InBorderPadding);
	}
}

void UProgressBar::SetWidgetStyle(const FProgressBarStyle& InStyle)
{
	WidgetStyle = InStyle;
	if (MyProgressBar)
	{
		MyProgressBar->SetStyle(&WidgetStyle);
	}
}
