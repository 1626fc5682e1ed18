/*
 * Places one child in an SBox and forwards padding and alignment to it. The box is held weakly, so
 * each use pins it first and does nothing if it has gone. The setters can therefore run before
 * BuildSlot, whose final sync applies the stored values.
 */
#include "Components/SizeBoxSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void USizeBoxSlot::BuildSlot(TSharedRef<SBox> InSlateWidget)
{
	SlateWidget = InSlateWidget;
	InSlateWidget->SetContent(Content ? Content->TakeWidget() : SNullWidget::NullWidget);
	SynchronizeProperties();
}

void USizeBoxSlot::RemoveSlot()
{
	if (TSharedPtr<SBox> Owner = SlateWidget.Pin())
	{
		// An SBox has one content place, so removal puts the null widget there.
		Owner->SetContent(SNullWidget::NullWidget);
	}
	SlateWidget.Reset();
}

void USizeBoxSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void USizeBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void USizeBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void USizeBoxSlot::SynchronizeProperties()
{
	if (TSharedPtr<SBox> Owner = SlateWidget.Pin())
	{
		Owner->SetPadding(Padding);
		Owner->SetHAlign(HorizontalAlignment);
		Owner->SetVAlign(VerticalAlignment);
	}
}

void USizeBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	SlateWidget.Reset();
}
