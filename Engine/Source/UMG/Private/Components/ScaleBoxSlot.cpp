/*
 * Places the child in an SScaleBox and sets its alignment. The box has a single content position,
 * so alignment goes to the box itself, not to a separate Slate slot. The weak SlateWidget
 * reference is set by BuildSlot, and alignment set before that is only stored.
 */
#include "Components/ScaleBoxSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UScaleBoxSlot::BuildSlot(TSharedRef<SScaleBox> InSlateWidget)
{
	SlateWidget = InSlateWidget;
	InSlateWidget->SetContent(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void UScaleBoxSlot::RemoveSlot()
{
	if (TSharedPtr<SScaleBox> Owner = SlateWidget.Pin())
	{
		// The null widget takes the child's place, which detaches it from the box.
		Owner->SetContent(SNullWidget::NullWidget);
	}
	SlateWidget.Reset();
}

void UScaleBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UScaleBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UScaleBoxSlot::SynchronizeProperties()
{
	if (TSharedPtr<SScaleBox> Owner = SlateWidget.Pin())
	{
		Owner->SetHAlign(HorizontalAlignment);
		Owner->SetVAlign(VerticalAlignment);
	}
}

void UScaleBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateWidget.Reset();
}
