/*
 * Holds one child's placement on a canvas and copies it to the matching Slate slot. That Slate
 * slot is a raw pointer into memory the canvas owns, so it is used only after the weak canvas
 * reference proves valid. Setters store first, so values given before BuildSlot are applied by it.
 */
#include "Components/CanvasPanelSlot.h"

#include "Components/Widget.h"
#include "Widgets/SNullWidget.h"

void UCanvasPanelSlot::BuildSlot(TSharedRef<SConstraintCanvas> Canvas)
{
	SlateCanvas = Canvas;
	Slot = &Canvas->AddSlot();
	(*Slot)[Content ? Content->TakeWidget() : SNullWidget::NullWidget];
	SynchronizeProperties();
}

void UCanvasPanelSlot::RemoveSlot()
{
	if (TSharedPtr<SConstraintCanvas> Canvas = SlateCanvas.Pin(); Canvas && Slot)
	{
		// The canvas finds the entry by its widget, so Slot must still be set at this point.
		Canvas->RemoveSlot(Slot->GetWidget());
	}
	Slot = nullptr;
	SlateCanvas.Reset();
}

void UCanvasPanelSlot::SetLayout(const FAnchorData& InLayoutData)
{
	LayoutData = InLayoutData;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SetPosition(FVector2D InPosition)
{
	// Position and size share one margin: position (10, 20) and size (100, 30) give Left 10, Top
	// 20, Right 100, Bottom 30. Each setter leaves the other's half alone.
	LayoutData.Offsets.Left = InPosition.X;
	LayoutData.Offsets.Top = InPosition.Y;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SetSize(FVector2D InSize)
{
	LayoutData.Offsets.Right = InSize.X;
	LayoutData.Offsets.Bottom = InSize.Y;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SetOffsets(FMargin InOffset)
{
	LayoutData.Offsets = InOffset;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SetAnchors(FAnchors InAnchors)
{
	LayoutData.Anchors = InAnchors;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SetAlignment(FVector2D InAlignment)
{
	LayoutData.Alignment = InAlignment;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SetAutoSize(bool InbAutoSize)
{
	bAutoSize = InbAutoSize;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SetZOrder(int32 InZOrder)
{
	ZOrder = InZOrder;
	SynchronizeProperties();
}

void UCanvasPanelSlot::SynchronizeProperties()
{
	if (!Slot || !SlateCanvas.IsValid())
	{
		return;
	}
	Slot->SetOffset(LayoutData.Offsets);
	Slot->SetAnchors(LayoutData.Anchors);
	Slot->SetAlignment(LayoutData.Alignment);
	Slot->SetAutoSize(bAutoSize);
	Slot->SetZOrder((float)ZOrder);
}

void UCanvasPanelSlot::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Cleared together with the canvas reference, as the pointer would dangle once the canvas is
	// gone.
	Slot = nullptr;
	SlateCanvas.Reset();
}
