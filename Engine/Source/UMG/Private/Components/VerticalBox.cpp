/*
 * Stacks children vertically through a SVerticalBox, building a Slate slot for each typed slot in
 * Slots. A full rebuild adds them in array order, while a later addition passes its own index to
 * keep the same order.
 */
#include "Components/VerticalBox.h"

UVerticalBox::UVerticalBox()
{
	// Layout panels let the pointer through to what lies behind, except where a child is hit.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

UClass* UVerticalBox::GetSlotClass() const
{
	return UVerticalBoxSlot::StaticClass();
}

UVerticalBoxSlot* UVerticalBox::AddChildToVerticalBox(UWidget* Content)
{
	// The cast gives null when AddChild returns nothing or a slot of another class.
	return Cast<UVerticalBoxSlot>(AddChild(Content));
}

TSharedRef<SWidget> UVerticalBox::RebuildWidget()
{
	MyVerticalBox = SNew(SVerticalBox);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (UVerticalBoxSlot* TypedSlot = Cast<UVerticalBoxSlot>(PanelSlot))
		{
			TypedSlot->BuildSlot(MyVerticalBox.ToSharedRef());
		}
	}
	return MyVerticalBox.ToSharedRef();
}

void UVerticalBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (MyVerticalBox)
	{
		if (UVerticalBoxSlot* TypedSlot = Cast<UVerticalBoxSlot>(InSlot))
		{
			// The index matters for inserts: a child placed second in Slots passes 1 and so is not
			// simply appended.
			TypedSlot->BuildSlot(MyVerticalBox.ToSharedRef(), Slots.IndexOfByKey(InSlot));
		}
	}
}

void UVerticalBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UVerticalBoxSlot* TypedSlot = Cast<UVerticalBoxSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void UVerticalBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// With the pointer cleared, OnSlotAdded leaves new slots alone until RebuildWidget runs again.
	MyVerticalBox.Reset();
}
