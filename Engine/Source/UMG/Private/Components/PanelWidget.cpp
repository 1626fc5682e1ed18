/*
 * Keeps the ordered list of slots that link a panel to its children. InsertChildAt and
 * RemoveChildAt make the changes to that list, and the other add, replace, remove and clear calls
 * go through them. Derived panels choose their slot type with GetSlotClass and mirror changes into
 * Slate in OnSlotAdded and OnSlotRemoved.
 */
#include "Components/PanelWidget.h"

UPanelWidget::UPanelWidget() = default;

UClass* UPanelWidget::GetSlotClass() const
{
	return UPanelSlot::StaticClass();
}

UWidget* UPanelWidget::GetChildAt(int32 Index) const
{
	return Slots.IsValidIndex(Index) && Slots[Index] ? Slots[Index]->Content.Get() : nullptr;
}

TArray<UWidget*> UPanelWidget::GetAllChildren() const
{
	TArray<UWidget*> Children;
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (PanelSlot && PanelSlot->Content)
		{
			Children.Add(PanelSlot->Content);
		}
	}
	return Children;
}

int32 UPanelWidget::GetChildIndex(const UWidget* Content) const
{
	if (!Content)
	{
		return INDEX_NONE;
	}
	for (int32 Index = 0; Index < Slots.Num(); ++Index)
	{
		if (Slots[Index] && Slots[Index]->Content == Content)
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

UPanelSlot* UPanelWidget::AddChild(UWidget* Content)
{
	return InsertChildAt(Slots.Num(), Content);
}

UPanelSlot* UPanelWidget::InsertChildAt(int32 Index, UWidget* Content)
{
	if (!Content || !CanAddMoreChildren())
	{
		return nullptr;
	}
	// A panel inside its own child would make the tree a loop.
	for (const UWidget* Ancestor = this; Ancestor; Ancestor = Ancestor->GetParent())
	{
		if (Ancestor == Content)
		{
			return nullptr;
		}
	}
	// A widget has one parent: adding it here takes it out of wherever it was (including this panel).
	Content->RemoveFromParent();
	if (!CanAddMoreChildren())
	{
		return nullptr;
	}
	UPanelSlot* NewSlot = NewObject<UPanelSlot>(this, GetSlotClass());
	NewSlot->Content = Content;
	NewSlot->Parent = this;
	Content->Slot = NewSlot;
	// The clamp runs after the removal above. Moving the first of three children with AddChild
	// passes index 3, but two slots remain, so it goes in at 2, the new end.
	Slots.Insert(NewSlot, FMath::Clamp(Index, 0, Slots.Num()));
	// The links are complete by now, because the overrides read InSlot->Content.
	OnSlotAdded(NewSlot);
	Content->OnSlotChanged();
	return NewSlot;
}

bool UPanelWidget::ReplaceChildAt(int32 Index, UWidget* Content)
{
	if (!Slots.IsValidIndex(Index) || !Content)
	{
		return false;
	}
	if (GetChildAt(Index) == Content)
	{
		return true;
	}
	// The new child gets a fresh slot, so layout settings on the old one are not carried over.
	RemoveChildAt(Index);
	return InsertChildAt(Index, Content) != nullptr;
}

bool UPanelWidget::ReplaceChild(UWidget* CurrentChild, UWidget* NewChild)
{
	// An unknown CurrentChild gives INDEX_NONE, which ReplaceChildAt rejects with false.
	return ReplaceChildAt(GetChildIndex(CurrentChild), NewChild);
}

bool UPanelWidget::RemoveChildAt(int32 Index)
{
	if (!Slots.IsValidIndex(Index))
	{
		return false;
	}
	UPanelSlot* PanelSlot = Slots[Index];
	Slots.RemoveAt(Index);
	if (PanelSlot)
	{
		// The slot has left the list but still holds its Content while the hook runs; the links
		// are cut last.
		OnSlotRemoved(PanelSlot);
		if (UWidget* Content = PanelSlot->Content)
		{
			// Leaves the child's link alone if it already points to another slot.
			if (Content->Slot == PanelSlot)
			{
				Content->Slot = nullptr;
			}
			Content->OnSlotChanged();
		}
		// False keeps the child's own Slate resources, so only the slot lets go of its handles.
		PanelSlot->ReleaseSlateResources(false);
		PanelSlot->Parent = nullptr;
		PanelSlot->Content = nullptr;
	}
	return true;
}

bool UPanelWidget::RemoveChild(UWidget* Content)
{
	return RemoveChildAt(GetChildIndex(Content));
}

void UPanelWidget::ClearChildren()
{
	while (Slots.Num() > 0)
	{
		RemoveChildAt(Slots.Num() - 1);
	}
}

void UPanelWidget::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (PanelSlot)
		{
			PanelSlot->SynchronizeProperties();
		}
	}
}

void UPanelWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (PanelSlot)
		{
			PanelSlot->ReleaseSlateResources(bReleaseChildren);
		}
	}
}
