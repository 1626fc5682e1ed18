/*
 * Flows children into lines through a SWrapBox, wrapping at either the allotted size or a fixed
 * WrapSize. Slots are built in array order, and later additions pass their index.
 */
#include "Components/WrapBox.h"

UWrapBox::UWrapBox()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

TSharedRef<SWidget> UWrapBox::RebuildWidget()
{
	// Without an explicit wrap size, the box wraps at the space its parent gives it, and WrapSize
	// does not set the limit.
	MyWrapBox = SNew(SWrapBox).UseAllottedSize(!bExplicitWrapSize).PreferredSize(WrapSize).Orientation(Orientation);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (UWrapBoxSlot* TypedSlot = Cast<UWrapBoxSlot>(PanelSlot))
		{
			TypedSlot->BuildSlot(MyWrapBox.ToSharedRef());
		}
	}
	return MyWrapBox.ToSharedRef();
}

void UWrapBox::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyWrapBox)
	{
		// Inner padding is not part of construction above, so a rebuilt box gets it only here.
		MyWrapBox->SetInnerSlotPadding(InnerSlotPadding);
		MyWrapBox->SetWrapSize(WrapSize);
		MyWrapBox->SetUseAllottedSize(!bExplicitWrapSize);
		MyWrapBox->SetOrientation(Orientation);
	}
}

void UWrapBox::SetInnerSlotPadding(FVector2D InPadding)
{
	InnerSlotPadding = InPadding;
	if (MyWrapBox)
	{
		MyWrapBox->SetInnerSlotPadding(InPadding);
	}
}

void UWrapBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (UWrapBoxSlot* TypedSlot = Cast<UWrapBoxSlot>(InSlot); TypedSlot && MyWrapBox)
	{
		// The slot's BuildSlot decides from this index whether to insert or append.
		TypedSlot->BuildSlot(MyWrapBox.ToSharedRef(), Slots.IndexOfByKey(InSlot));
	}
}

void UWrapBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UWrapBoxSlot* TypedSlot = Cast<UWrapBoxSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void UWrapBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyWrapBox.Reset();
}
