#pragma once

#include "CoreMinimal.h"
#include "Framework/Views/ITypedTableView.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SScrollBar.h"
#include "Widgets/SPanel.h"

class ITableRow;

DECLARE_DELEGATE_OneParam(FOnTableViewScrolled, double);

// The part of the list, tile and tree views that does not depend on the item type: the rows generated for
// the visible items, their arrangement in lines, and scrolling. The scroll offset is measured in items; its
// fraction is how much of the first visible line is scrolled away. Only items in view have rows: the typed
// view generates them on Tick, keeping the row of an item that stays in view and releasing the others.
// A vertical scroll bar at the right edge shows the visible part of the items while they overflow the view (or
// always, when its disabled visibility says so); the rows are laid out in the width beside it.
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
	virtual ~STableViewBase() override;

	virtual FChildren* GetChildren() override { return &AllChildren; }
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

	// The scroll bar. Its visibility applies while there is something to scroll (Collapsed or Hidden hide it
	// always, Hidden keeping its space); the disabled visibility applies while everything fits: Collapsed by
	// default, Visible to show the bar always.
	void SetScrollbarVisibility(EVisibility InVisibility);
	void SetScrollbarDisabledVisibility(EVisibility InVisibility);
	EVisibility GetScrollbarVisibility() const { return ScrollbarVisibility; }
	// Space around the bar, inside the view; the rows end where the bar's left padding begins.
	void SetScrollbarPadding(const FMargin& InPadding);
	const FMargin& GetScrollbarPadding() const { return ScrollbarPadding; }
	void SetScrollBarStyle(const FScrollBarStyle* InStyle);
	// The bar the view drives: its own, or the external one it was given.
	TSharedPtr<SScrollBar> GetScrollBar() const { return ScrollBar; }
	bool IsUsingExternalScrollbar() const { return bIsUsingExternalScrollbar; }
	// Whether the items overflow the view, as last measured.
	bool IsScrollbarNeeded() const;
	// The size the rows are laid out in, for a view of the given size: the width beside the bar when it takes space.
	FVector2D GetListPanelSize(const FVector2D& ViewSize) const;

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
	// Called by the typed views' Construct with their scroll bar arguments.
	void ConstructScrollBar(const FScrollBarStyle* InStyle, const TSharedPtr<SScrollBar>& InExternalScrollbar, EVisibility InVisibility, EVisibility InDisabledVisibility,
							const FMargin& InPadding);
	// Moves the bar's thumb to the offset and shows or hides the bar; true when the space the rows get changed.
	bool UpdateScrollBar();
	void ScrollBar_OnUserScrolled(float InScrollOffsetFraction);
	void GenerateForSize(const FGeometry& AllottedGeometry);
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	// The rows, then the view's own scroll bar.
	class FTableViewChildren : public FChildren
	{
	public:
		explicit FTableViewChildren(STableViewBase* InOwner)
			: FChildren(InOwner), View(InOwner)
		{
		}
		virtual int32 Num() const override;
		virtual TSharedRef<SWidget> GetChildAt(int32 Index) override;
		virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const override;

	private:
		STableViewBase* View;
	};

	TPanelChildren<FSlot> Rows;
	FTableViewChildren AllChildren;
	TSharedPtr<SScrollBar> ScrollBar;
	bool bIsUsingExternalScrollbar = false;
	bool bScrollBarParentAssigned = false;
	EVisibility ScrollbarVisibility = EVisibility::Visible;
	EVisibility ScrollbarDisabledVisibility = EVisibility::Collapsed;
	FMargin ScrollbarPadding = FMargin(0);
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
