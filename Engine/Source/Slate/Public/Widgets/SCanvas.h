/*
 * Gives each child a rectangle of its own, independent of its siblings. The slot holds the
 * position, size and alignment that arranging works from, and the first two are attributes that
 * can be bound to changing values. The canvas itself asks its parent for no space.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Children at explicit positions and sizes; alignment places the child's anchor point at Position.
class SCanvas : public SPanel
{
public:
	class FSlot : public TSlotBase<FSlot>
	{
	public:
		FSlot& Position(const TAttribute<FVector2D>& InPosition)
		{
			PositionAttr = InPosition;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		FSlot& Size(const TAttribute<FVector2D>& InSize)
		{
			SizeAttr = InSize;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		FSlot& HAlign(EHorizontalAlignment InHAlign)
		{
			HAlignment = InHAlign;
			return *this;
		}
		FSlot& VAlign(EVerticalAlignment InVAlign)
		{
			VAlignment = InVAlign;
			return *this;
		}
		void SetPosition(const TAttribute<FVector2D>& InPosition) { Position(InPosition); }
		void SetSize(const TAttribute<FVector2D>& InSize) { Size(InSize); }
		FVector2D GetPosition() const { return PositionAttr.Get(); }
		FVector2D GetSize() const { return SizeAttr.Get(); }

		TAttribute<FVector2D> PositionAttr = FVector2D::ZeroVector;
		// A new slot is only 1 by 1 unit, so a child needs an explicit Size to be seen properly.
		TAttribute<FVector2D> SizeAttr = FVector2D(1, 1);
		// Left and top make Position the child's upper left corner. With centre alignment, a child
		// 100 wide at x = 50 spans 0 to 100.
		EHorizontalAlignment HAlignment = HAlign_Left;
		EVerticalAlignment VAlignment = VAlign_Top;
	};

	SLATE_BEGIN_ARGS(SCanvas) {}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_END_ARGS()

	SCanvas();
	void Construct(const FArguments& InArgs);
	static FSlot& Slot() { return *(new FSlot()); }
	FSlot& AddSlot();
	int32 RemoveSlot(const TSharedRef<SWidget>& SlotWidget) { return Children.Remove(SlotWidget); }
	void ClearChildren() { Children.Empty(); }
	virtual FChildren* GetChildren() override { return &Children; }

protected:
	// Children do not count towards the desired size, so a parent that sizes its slot to the
	// content gives the canvas no room; it needs a fill slot or a fixed size.
	virtual FVector2D ComputeDesiredSize(float) const override { return FVector2D::ZeroVector; }
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

	TPanelChildren<FSlot> Children;
};
