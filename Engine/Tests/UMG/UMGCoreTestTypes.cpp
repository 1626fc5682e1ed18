/*
 * Implements a leaf and a panel that record how UMG drives them. Each builds its Slate widget in
 * RebuildWidget, keeps a shared pointer to it for later calls and drops that pointer in
 * ReleaseSlateResources.
 */
#include "UMGCoreTestTypes.h"

#include "Widgets/Layout/SSpacer.h"

TSharedRef<SWidget> UTestLeafWidget::RebuildWidget()
{
	++Rebuilds;
	// Size is copied into the spacer here, so a later change to it shows only after the next
	// rebuild.
	MySpacer = SNew(SSpacer).Size(Size);
	return MySpacer.ToSharedRef();
}

void UTestLeafWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MySpacer.Reset();
}

TSharedRef<SWidget> UTestStackPanel::RebuildWidget()
{
	MyOverlay = SNew(SOverlay);
	// Picks up the children added before the overlay existed, for which OnSlotAdded could only
	// record the call.
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		MyOverlay->AddSlot()[PanelSlot->Content->TakeWidget()];
	}
	return MyOverlay.ToSharedRef();
}

void UTestStackPanel::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyOverlay.Reset();
}

void UTestStackPanel::OnSlotAdded(UPanelSlot* InSlot)
{
	SlotEvents.Add(FString::Printf(TEXT("Added:%s"), *InSlot->Content->GetName()));
	// Before the build there is no overlay to fill; RebuildWidget adds this child later.
	if (MyOverlay)
	{
		MyOverlay->AddSlot()[InSlot->Content->TakeWidget()];
	}
}

void UTestStackPanel::OnSlotRemoved(UPanelSlot* InSlot)
{
	SlotEvents.Add(FString::Printf(TEXT("Removed:%s"), *InSlot->Content->GetName()));
	if (MyOverlay && InSlot->Content)
	{
		// A child whose Slate widget is gone has nothing that could be looked up in the overlay.
		if (TSharedPtr<SWidget> Child = InSlot->Content->GetCachedWidget())
		{
			MyOverlay->RemoveSlot(Child.ToSharedRef());
		}
	}
}
