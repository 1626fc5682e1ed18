/*
 * Stores one wrap box child's layout values and copies them into the Slate slot while the wrap box
 * lives. The weak SlateWrapBox reference guards the bare Slot pointer, so setters called before
 * building or after release only store.
 */
#include "Components/WrapBoxSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UWrapBoxSlot::BuildSlot(TSharedRef<SWrapBox> WrapBox, int32 Index)
{
	SlateWrapBox = WrapBox;
	// With 3 Slate slots, index 1 inserts before the second, while 3 or INDEX_NONE appends. The
	// bound check keeps InsertSlot from getting an index past the end.
	Slot = Index == INDEX_NONE || Index >= WrapBox->NumSlots() ? &WrapBox->AddSlot() : &WrapBox->InsertSlot(Index);
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	SynchronizeProperties();
}

void UWrapBoxSlot::RemoveSlot()
{
	if (TSharedPtr<SWrapBox> WrapBox = SlateWrapBox.Pin(); WrapBox && Slot)
	{
		// Skipped when the box is already gone, since its slots went with it; the references below
		// are cleared either way.
		WrapBox->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlateWrapBox.Reset();
}

void UWrapBoxSlot::SetPadding(FMargin InPadding)
{
	Padding = InPadding;
	SynchronizeProperties();
}

void UWrapBoxSlot::SetFillEmptySpace(bool InbFillEmptySpace)
{
	bFillEmptySpace = InbFillEmptySpace;
	SynchronizeProperties();
}

void UWrapBoxSlot::SetNewLine(bool InForceNewLine)
{
	bForceNewLine = InForceNewLine;
	SynchronizeProperties();
}

void UWrapBoxSlot::SetHorizontalAlignment(EHorizontalAlignment InHorizontalAlignment)
{
	HorizontalAlignment = InHorizontalAlignment;
	SynchronizeProperties();
}

void UWrapBoxSlot::SetVerticalAlignment(EVerticalAlignment InVerticalAlignment)
{
	VerticalAlignment = InVerticalAlignment;
	SynchronizeProperties();
}

void UWrapBoxSlot::SynchronizeProperties()
{
	// Reached on every setter call, so a missing Slate slot is a normal case and not an error.
	if (!Slot || !SlateWrapBox.IsValid())
	{
		return;
	}
	Slot->SetPadding(Padding);
	Slot->SetFillEmptySpace(bFillEmptySpace);
	Slot->SetForceNewLine(bForceNewLine);
	Slot->SetHorizontalAlignment(HorizontalAlignment);
	Slot->SetVerticalAlignment(VerticalAlignment);
}

void UWrapBoxSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	Slot = nullptr;
	SlateWrapBox.Reset();
}
