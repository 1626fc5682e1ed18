/*
 * Stacks children in one shared area, each placed there by its own slot's alignment, which fills
 * by default. A slot also carries a ZOrder for its place in the stack. Arranging and painting are
 * both overridden, as the children overlap and the order in which they are painted decides what is
 * seen.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Children stacked on top of each other; each later slot paints above the earlier ones.
class SOverlay : public SPanel
{
public:
	class FOverlaySlot : public TBasicLayoutWidgetSlot<FOverlaySlot>
	{
	public:
		FOverlaySlot()
			: TBasicLayoutWidgetSlot<FOverlaySlot>(HAlign_Fill, VAlign_Fill)
		{
		}
		// A slot made by Slot() starts at 0, not at the -1 that AddSlot takes by default.
		int32 ZOrder = 0;
	};
	using FSlot = FOverlaySlot;

	SLATE_BEGIN_ARGS(SOverlay) {}
	SLATE_SLOT_ARGUMENT(FOverlaySlot, Slots)
	SLATE_END_ARGS()

	SOverlay();
	void Construct(const FArguments& InArgs);

	// Ownership of the new slot goes to whatever takes the reference.
	static FOverlaySlot& Slot() { return *(new FOverlaySlot()); }
	// Adds a slot; a ZOrder of -1 puts it on top.
	FOverlaySlot& AddSlot(int32 ZOrder = -1);
	void RemoveSlot(int32 ZOrder = -1);
	bool RemoveSlot(TSharedRef<SWidget> Widget);
	void ClearChildren() { Children.Empty(); }
	int32 GetNumWidgets() const { return Children.Num(); }
	virtual FChildren* GetChildren() override { return &Children; }

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	TPanelChildren<FOverlaySlot> Children;
};
