/*
 * Lays children out side by side through an SHorizontalBox. Slots present at RebuildWidget are
 * built in array order, and later ones are put in by OnSlotAdded while the Slate box lives.
 */
#include "Components/HorizontalBox.h"

UHorizontalBox::UHorizontalBox()
{
	// Layout panels let the pointer through to what lies behind, except where a child is hit.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

// The panel base makes new slots of this class, and the casts to UHorizontalBoxSlot below rely on
// it.
UClass* UHorizontalBox::GetSlotClass() const
{
	return UHorizontalBoxSlot::StaticClass();
}

UHorizontalBoxSlot* UHorizontalBox::AddChildToHorizontalBox(UWidget* Content)
{
	return Cast<UHorizontalBoxSlot>(AddChild(Content));
}

TSharedRef<SWidget> UHorizontalBox::RebuildWidget()
{
	MyHorizontalBox = SNew(SHorizontalBox);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (UHorizontalBoxSlot* TypedSlot = Cast<UHorizontalBoxSlot>(PanelSlot))
		{
			TypedSlot->BuildSlot(MyHorizontalBox.ToSharedRef());
		}
	}
	return MyHorizontalBox.ToSharedRef();
}

void UHorizontalBox::OnSlotAdded(UPanelSlot* InSlot)
{
	if (MyHorizontalBox)
	{
		if (UHorizontalBoxSlot* TypedSlot = Cast<UHorizontalBoxSlot>(InSlot))
		{
			// The index in Slots gives a child inserted in the middle the same place in the Slate
			// box.
			TypedSlot->BuildSlot(MyHorizontalBox.ToSharedRef(), Slots.IndexOfByKey(InSlot));
		}
	}
}

void UHorizontalBox::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UHorizontalBoxSlot* TypedSlot = Cast<UHorizontalBoxSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void UHorizontalBox::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyHorizontalBox.Reset();
}
