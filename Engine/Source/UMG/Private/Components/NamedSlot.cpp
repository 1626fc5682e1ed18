/*
 * Shows its content child inside an SBox, filled by RebuildWidget or, once the box exists, by
 * OnSlotAdded. Removing the child leaves the box in place with the null widget inside.
 */
#include "Components/NamedSlot.h"

#include "Widgets/SNullWidget.h"

UNamedSlot::UNamedSlot()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

TSharedRef<SWidget> UNamedSlot::RebuildWidget()
{
	MyBox = SNew(SBox);
	if (UWidget* Content = GetContent())
	{
		MyBox->SetContent(Content->TakeWidget());
	}
	return MyBox.ToSharedRef();
}

void UNamedSlot::OnSlotAdded(UPanelSlot* InSlot)
{
	if (MyBox && InSlot->Content)
	{
		MyBox->SetContent(InSlot->Content->TakeWidget());
	}
}

void UNamedSlot::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (MyBox)
	{
		MyBox->SetContent(SNullWidget::NullWidget);
	}
}

void UNamedSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyBox.Reset();
}
