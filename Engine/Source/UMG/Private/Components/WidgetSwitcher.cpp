/*
 * Shows one child page at a time through a SWidgetSwitcher. ActiveWidgetIndex is the lasting
 * choice and is pushed again after rebuilds and slot additions.
 */
#include "Components/WidgetSwitcher.h"

UWidgetSwitcher::UWidgetSwitcher()
{
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

TSharedRef<SWidget> UWidgetSwitcher::RebuildWidget()
{
	MyWidgetSwitcher = SNew(SWidgetSwitcher);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (UWidgetSwitcherSlot* TypedSlot = Cast<UWidgetSwitcherSlot>(PanelSlot))
		{
			TypedSlot->BuildSlot(MyWidgetSwitcher.ToSharedRef());
		}
	}
	return MyWidgetSwitcher.ToSharedRef();
}

void UWidgetSwitcher::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// Goes through the setter, so an index stored before the pages existed is now clamped and
	// applied.
	SetActiveWidgetIndex(ActiveWidgetIndex);
}

void UWidgetSwitcher::SetActiveWidgetIndex(int32 Index)
{
	// With 3 pages, 7 becomes 2 and -1 becomes 0. With no pages only negatives are corrected, so 7
	// is kept until there is something to clamp against.
	ActiveWidgetIndex = Slots.Num() > 0 ? FMath::Clamp(Index, 0, Slots.Num() - 1) : FMath::Max(0, Index);
	if (MyWidgetSwitcher && Slots.Num() > 0)
	{
		MyWidgetSwitcher->SetActiveWidgetIndex(ActiveWidgetIndex);
	}
}

void UWidgetSwitcher::SetActiveWidget(UWidget* Widget)
{
	const int32 Index = GetChildIndex(Widget);
	// A widget that is not a child leaves the current page alone.
	if (Index != INDEX_NONE)
	{
		SetActiveWidgetIndex(Index);
	}
}

void UWidgetSwitcher::OnSlotAdded(UPanelSlot* InSlot)
{
	if (UWidgetSwitcherSlot* TypedSlot = Cast<UWidgetSwitcherSlot>(InSlot); TypedSlot && MyWidgetSwitcher)
	{
		const int32 Index = Slots.IndexOfByKey(InSlot);
		// The last position is passed as INDEX_NONE to append: of 3 slots, index 2 appends and
		// index 1 inserts.
		TypedSlot->BuildSlot(MyWidgetSwitcher.ToSharedRef(), Index == Slots.Num() - 1 ? INDEX_NONE : Index);
		MyWidgetSwitcher->SetActiveWidgetIndex(ActiveWidgetIndex);
	}
}

void UWidgetSwitcher::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UWidgetSwitcherSlot* TypedSlot = Cast<UWidgetSwitcherSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
	// The page shown stays within the pages left.
	if (Slots.Num() > 0 && ActiveWidgetIndex >= Slots.Num())
	{
		// If page 2 was active and 2 pages remain, page 1 is shown.
		SetActiveWidgetIndex(Slots.Num() - 1);
	}
}

void UWidgetSwitcher::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyWidgetSwitcher.Reset();
}
