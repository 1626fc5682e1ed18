/*
 * Lays children out in equal cells, with each slot naming its own column and row. The panel stores
 * no grid dimensions: GetGridSize derives them from the visible children, so moving a slot is
 * enough to grow or shrink the grid. Slot changes reach the panel through InvalidateOwner, which
 * asks for a new layout.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// A grid whose cells all have the size of the largest child (at least the minimum slot size).
class SUniformGridPanel : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		// Negative coordinates become 0, so a slot made with column -2 and row 3 lands in column
		// 0, row 3. The setters clamp in the same way, which keeps both indices valid for whoever
		// reads them.
		FSlot(int32 InColumn = 0, int32 InRow = 0)
			: TBasicLayoutWidgetSlot<FSlot>(HAlign_Fill, VAlign_Fill), Column(FMath::Max(0, InColumn)), Row(FMath::Max(0, InRow))
		{
		}
		int32 GetColumn() const { return Column; }
		int32 GetRow() const { return Row; }
		void SetColumn(int32 InColumn)
		{
			Column = FMath::Max(0, InColumn);
			InvalidateOwner(EInvalidateWidgetReason::Layout);
		}
		void SetRow(int32 InRow)
		{
			Row = FMath::Max(0, InRow);
			InvalidateOwner(EInvalidateWidgetReason::Layout);
		}

	private:
		int32 Column;
		int32 Row;
	};

	SLATE_BEGIN_ARGS(SUniformGridPanel)
		: _SlotPadding(FMargin(0)), _MinDesiredSlotWidth(0.0f), _MinDesiredSlotHeight(0.0f)
	{
	}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_ATTRIBUTE(FMargin, SlotPadding)
	SLATE_ATTRIBUTE(float, MinDesiredSlotWidth)
	SLATE_ATTRIBUTE(float, MinDesiredSlotHeight)
	SLATE_END_ARGS()

	SUniformGridPanel();
	void Construct(const FArguments& InArgs);
	// Allocated with new and held by nothing here, so whatever receives the reference must take
	// over ownership.
	static FSlot& Slot(int32 Column, int32 Row) { return *(new FSlot(Column, Row)); }
	FSlot& AddSlot(int32 Column, int32 Row);
	// Remove yields an index, or INDEX_NONE when the widget is not a child; callers get that as
	// found or not found.
	bool RemoveSlot(const TSharedRef<SWidget>& SlotWidget) { return Children.Remove(SlotWidget) != INDEX_NONE; }
	void ClearChildren() { Children.Empty(); }
	int32 NumSlots() const { return Children.Num(); }
	virtual FChildren* GetChildren() override { return &Children; }

	void SetSlotPadding(TAttribute<FMargin> InSlotPadding);
	void SetMinDesiredSlotWidth(TAttribute<float> InMinDesiredSlotWidth);
	void SetMinDesiredSlotHeight(TAttribute<float> InMinDesiredSlotHeight);

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	// The number of columns and rows the visible children use.
	FIntPoint GetGridSize() const;

	TPanelChildren<FSlot> Children;
	TAttribute<FMargin> SlotPadding;
	TAttribute<float> MinDesiredSlotWidth;
	TAttribute<float> MinDesiredSlotHeight;
};
