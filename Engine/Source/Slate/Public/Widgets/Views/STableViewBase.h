#pragma once

#include "CoreMinimal.h"
#include "Framework/Views/ITypedTableView.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

class ITableRow;

DECLARE_DELEGATE_OneParam(FOnTableViewScrolled, double);

// The part of the list, tile and tree views that does not depend on the item type: the rows generated for
// the visible items, their arrangement in lines, and scrolling. The scroll offset is measured in items; its
// fraction is how much of the first visible line is scrolled away. Only items in view have rows: the typed
// view generates them on Tick, keeping the row of an item that stays in view and releasing the others.
class STableViewBase : public SPanel
{
public:
	class FSlot : public TSlotBase<FSlot>
	{
	public:
		FVector2D Offset = FVector2D::ZeroVector;
		FVector2D Size = FVector2D::ZeroVector;
	};

	STableViewBase();

	virtual FChildren* GetChildren() override { return &Rows; }
	virtual bool SupportsKeyboardFocus() const override { return true; }
	virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual void Tick(const FGeometry& AllottedGeometry, const double InCurrentTime, const float InDeltaTime) override;

	double GetScrollOffset() const { return ScrollOffset; }
	// Clamped to the items; the rows follow at the next Tick.
	void SetScrollOffset(double InScrollOffset);
	void AddScrollOffset(double InScrollOffsetDelta) { SetScrollOffset(ScrollOffset + InScrollOffsetDelta); }
	void ScrollToTop() { SetScrollOffset(0.0); }
	void ScrollToBottom() { SetScrollOffset(GetMaxScrollOffset()); }
	// The offset at which the last line touches the bottom, estimated from the lines last generated.
	double GetMaxScrollOffset() const;
	// The items scrolled past the end of the view (in items), as the scroll event reports it.
	double GetDistanceRemaining() const { return FMath::Max(0.0, GetMaxScrollOffset() - ScrollOffset); }
	void SetWheelScrollMultiplier(float InMultiplier) { WheelScrollMultiplier = InMultiplier; }
	void SetOnTableViewScrolled(FOnTableViewScrolled InDelegate) { OnTableViewScrolled = MoveTemp(InDelegate); }
	void SetConsumeMouseWheel(EConsumeMouseWheel InConsume) { ConsumeMouseWheel = InConsume; }

	// The items changed: the rows are generated again at the next Tick.
	void RequestListRefresh();
	bool IsPendingRefresh() const { return bItemsNeedRefresh; }
	// Generates the rows now, with the geometry of the last frame.
	void RebuildList();
	// Hands every row back and generates new ones at the next Tick.
	virtual void RebuildAllRows() { RequestListRefresh(); }
	int32 GetNumGeneratedChildren() const { return Rows.Num(); }
	TSharedRef<SWidget> GetGeneratedChildAt(int32 Index) const { return Rows[Index].GetWidget(); }

	virtual int32 GetNumItemsBeingObserved() const = 0;
	// Items in one line: 1 for lists and trees.
	virtual int32 GetNumItemsPerLine() const { return 1; }
	virtual ETableViewMode::Type GetTableViewMode() const = 0;

protected:
	virtual void ReGenerateItems(const FGeometry& MyGeometry) = 0;
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

	// Used by ReGenerateItems to lay the new set of rows out.
	void ClearRowSlots() { Rows.Empty(); }
	void AddRowSlot(const TSharedRef<SWidget>& RowWidget, const FVector2D& Offset, const FVector2D& Size);
	// Records what the generation found, for clamping and for the wheel.
	void NoteGeneratedLines(int32 NumLines, double TotalLineHeight, double ViewHeight);
	void NotifyScrolled();

	TPanelChildren<FSlot> Rows;
	FOnTableViewScrolled OnTableViewScrolled;
	double ScrollOffset = 0.0;
	double AverageLineHeight = 0.0;
	double LastViewHeight = 0.0;
	FVector2D LastGeneratedSize = FVector2D::ZeroVector;
	double LastGeneratedOffset = -1.0;
	float WheelScrollMultiplier = 32.0f;
	EConsumeMouseWheel ConsumeMouseWheel = EConsumeMouseWheel::WhenScrollingPossible;
	bool bItemsNeedRefresh = true;
};
