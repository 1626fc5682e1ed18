/*
 * Declares a grid panel whose slots carry their own cell, span, layer and nudge, while fill
 * coefficients are kept per column and row in the panel. ComputeDesiredCells turns the children
 * into column and row sizes, and DistributeFill fits such sizes to an allotted length. Slot
 * setters keep indices and spans in range and invalidate the owner's layout, so a slot can be
 * changed after it was added.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// A grid of columns and rows sized by their largest child; columns and rows with a fill coefficient share the
// space left over in proportion. Children may span several cells; higher layers paint above lower ones.
class SGridPanel : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		// Negative cells are pulled to 0, so a slot made for column -1, row 2 lands in column 0,
		// row 2. The layer is kept as given and may be negative.
		FSlot(int32 InColumn = 0, int32 InRow = 0, int32 InLayer = 0)
			: TBasicLayoutWidgetSlot<FSlot>(HAlign_Fill, VAlign_Fill), Column(FMath::Max(0, InColumn)), Row(FMath::Max(0, InRow)), Layer(InLayer)
		{
		}
		// Goes through the setter so chained and later changes share one clamp.
		FSlot& ColumnSpan(int32 InSpan)
		{
			SetColumnSpan(InSpan);
			return *this;
		}
		FSlot& RowSpan(int32 InSpan)
		{
			SetRowSpan(InSpan);
			return *this;
		}
		FSlot& Nudge(const FVector2D& InNudge)
		{
			SetNudge(InNudge);
			return *this;
		}
		int32 GetColumn() const { return Column; }
		int32 GetRow() const { return Row; }
		int32 GetColumnSpan() const { return ColumnSpanValue; }
		int32 GetRowSpan() const { return RowSpanValue; }
		int32 GetLayer() const { return Layer; }
		FVector2D GetNudge() const { return NudgeValue; }
		void SetColumn(int32 InColumn) { Column = FMath::Max(0, InColumn); InvalidateOwner(EInvalidateWidgetReason::Layout); }
		void SetRow(int32 InRow) { Row = FMath::Max(0, InRow); InvalidateOwner(EInvalidateWidgetReason::Layout); }
		// A span is at least 1, so 0 or less still covers the slot's own cell.
		void SetColumnSpan(int32 InSpan) { ColumnSpanValue = FMath::Max(1, InSpan); InvalidateOwner(EInvalidateWidgetReason::Layout); }
		void SetRowSpan(int32 InSpan) { RowSpanValue = FMath::Max(1, InSpan); InvalidateOwner(EInvalidateWidgetReason::Layout); }
		void SetLayer(int32 InLayer) { Layer = InLayer; InvalidateOwner(EInvalidateWidgetReason::Layout); }
		void SetNudge(const FVector2D& InNudge) { NudgeValue = InNudge; InvalidateOwner(EInvalidateWidgetReason::Layout); }

	private:
		// Private so that the clamps hold: column and row are never negative, and both spans are
		// never below 1.
		int32 Column;
		int32 Row;
		int32 Layer;
		int32 ColumnSpanValue = 1;
		int32 RowSpanValue = 1;
		FVector2D NudgeValue = FVector2D::ZeroVector;
	};

	SLATE_BEGIN_ARGS(SGridPanel) {}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_END_ARGS()

	SGridPanel();
	void Construct(const FArguments& InArgs);
	// Allocates the slot with new and returns a bare reference, so pass it straight to a panel
	// declaration that takes it over.
	static FSlot& Slot(int32 Column, int32 Row, int32 Layer = 0) { return *(new FSlot(Column, Row, Layer)); }
	FSlot& AddSlot(int32 Column, int32 Row, int32 Layer = 0);
	// Remove gives the index of the slot it took out, or INDEX_NONE if the widget was not a child,
	// which becomes false here.
	bool RemoveSlot(const TSharedRef<SWidget>& SlotWidget) { return Children.Remove(SlotWidget) != INDEX_NONE; }
	// Drops the children only; the fill coefficients stay until ClearFill.
	void ClearChildren() { Children.Empty(); }
	int32 NumSlots() const { return Children.Num(); }
	virtual FChildren* GetChildren() override { return &Children; }

	void SetColumnFill(int32 ColumnId, const TAttribute<float>& Coefficient);
	void SetRowFill(int32 RowId, const TAttribute<float>& Coefficient);
	void ClearFill();

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	// The desired size of each column and row (spanning children grow the last cells they cover).
	void ComputeDesiredCells(TArray<float>& OutColumns, TArray<float>& OutRows) const;
	// Static and free of any axis, so columns and rows can share it. Sharing in proportion,
	// desired sizes 50, 0, 0 with coefficients 0, 1, 3 in 250 leave 200, giving 50, 50, 150.
	static TArray<float> DistributeFill(const TArray<float>& Desired, const TArray<TAttribute<float>>& Fill, float Allotted);

	TPanelChildren<FSlot> Children;
	TArray<TAttribute<float>> ColFillCoefficients;
	TArray<TAttribute<float>> RowFillCoefficients;
};
