/*
 * Lays out children freely on a Slate constraint canvas, with each child's placement kept in its
 * own slot. Slots added before the canvas exists wait for RebuildWidget, which builds them in list
 * order, while later ones are built as they arrive.
 */
#include "Components/CanvasPanel.h"

UCanvasPanel::UCanvasPanel()
{
	// Layout panels let the pointer through to what lies behind, except where a child is hit.
	Visibility = ESlateVisibility::SelfHitTestInvisible;
}

UClass* UCanvasPanel::GetSlotClass() const
{
	return UCanvasPanelSlot::StaticClass();
}

UCanvasPanelSlot* UCanvasPanel::AddChildToCanvas(UWidget* Content)
{
	// Gives null when AddChild yields no slot, so callers should test the result before placing
	// the child.
	return Cast<UCanvasPanelSlot>(AddChild(Content));
}

TSharedRef<SWidget> UCanvasPanel::RebuildWidget()
{
	MyCanvas = SNew(SConstraintCanvas);
	for (const TObjectPtr<UPanelSlot>& PanelSlot : Slots)
	{
		if (UCanvasPanelSlot* TypedSlot = Cast<UCanvasPanelSlot>(PanelSlot))
		{
			// Each slot gets a fresh place on the new canvas, replacing whatever pointer it held
			// to an earlier one.
			TypedSlot->BuildSlot(MyCanvas.ToSharedRef());
		}
	}
	return MyCanvas.ToSharedRef();
}

void UCanvasPanel::OnSlotAdded(UPanelSlot* InSlot)
{
	if (MyCanvas)
	{
		if (UCanvasPanelSlot* TypedSlot = Cast<UCanvasPanelSlot>(InSlot))
		{
			TypedSlot->BuildSlot(MyCanvas.ToSharedRef());
		}
	}
}

void UCanvasPanel::OnSlotRemoved(UPanelSlot* InSlot)
{
	if (UCanvasPanelSlot* TypedSlot = Cast<UCanvasPanelSlot>(InSlot))
	{
		TypedSlot->RemoveSlot();
	}
}

void UCanvasPanel::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	MyCanvas.Reset();
}
