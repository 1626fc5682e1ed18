/*
 * Puts a slot's content into a Slate border and keeps that border's padding and alignment in step
 * with the slot. The border is held weakly, so the slot never keeps it alive. Setters work at any
 * time: without a live border they only store, and BuildSlot applies the stored values later.
 */
#include "Components/BorderSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UBorderSlot::BuildSlot(TSharedRef<SBorder> InSlateWidget)
{
	SlateWidget = InSlateWidget;
	InSlateWidget->SetContent(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UBorderSlot::RemoveSlot()
{
	if (TSharedPtr<SBorder> Owner = SlateWidget.Pin())
	{
		// Empties the border before the link is dropped, since it cannot be reached through this
		// slot afterwards.
		Owner->SetContent(SNullWidget::NullWidget);
	}
	SlateWidget.Reset();
}

void UBorderSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UBorderSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UBorderSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UBorderSlot::SynchronizeProperties()
{
	if (TSharedPtr<SBorder> Owner = SlateWidget.Pin())
	{
		Owner->SetPadding(Padding);
		Owner->SetHAlign(HorizontalAlignment);
		Owner->SetVAlign(VerticalAlignment);
	}
}

void UBorderSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateWidget.Reset();
}
