/*
 * Stacks its children in an SOverlay, with each UOverlaySlot creating and removing its own Slate
 * slot. RebuildWidget adds them in Slots order, so later children are drawn over earlier ones.
 */
#include "Components/Overlay.h"

UOverlay::UOverlay()
{
	// Layout panels let the pointer through to what lies behind, except where a child is hit.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

UClass* UOverlay::GetSlotClass() const
{
	return UOverlaySlot::StaticClass();
}

UOverlaySlot* UOverlay::AddChildToOverlay(UWidget* Content)
{
	return Cast<UOverlaySlot>(AddChild(Content));
}

TSharedRef<SWidget> UOverlay::RebuildWidget()
{
	MyOverlay = SNew(SOverlay);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (UOverlaySlot* TypedSlot = Cast<UOverlaySlot>(PanelSlot))
		{
			TypedSlot->BuildSlot(MyOverlay.ToSharedRef());
		}
	}
	return MyOverlay.ToSharedRef();
}

void UOverlay::OnSlotAdded(UPanelSlot* InSlot)
{
	// Without an overlay there is nothing to add to yet; RebuildWidget picks the slot up from
	// Slots.
	if (MyOverlay)
	{
		if (UOverlaySlot* TypedSlot = Cast<UOverlaySlot>(InSlot))
		{
			TypedSlot->BuildSlot(MyOverlay.ToSharedRef(), INDEX_NONE);
		}
	}
}

void UOverlay::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UOverlaySlot* TypedSlot = Cast<UOverlaySlot>(InSlot))
	{
		// The slot keeps its own reference to the overlay, so none is passed.
		TypedSlot->RemoveSlot();
	}
}

void UOverlay::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyOverlay.Reset();
}
