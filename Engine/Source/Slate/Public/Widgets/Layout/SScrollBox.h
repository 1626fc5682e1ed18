#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

DECLARE_DELEGATE_OneParam(FOnUserScrolled, float);

// A list of slots that scrolls along its orientation; content outside the box is clipped. While the content is
// longer than the box, a scroll bar at the far edge (right, or bottom) shows the visible part and can be dragged or
// clicked to page; the content is laid out beside it, not under it.
class SScrollBox : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	};

	SLATE_BEGIN_ARGS(SScrollBox)
		: _Orientation(Orient_Vertical), _ConsumeMouseWheel(EConsumeMouseWheel::WhenScrollingPossible), _WheelScrollMultiplier(32.0f), _ScrollBarVisibility(EVisibility::Visible),
		  _ScrollBarThickness(FVector2D(8, 8)), _ScrollBarPadding(FMargin(2)), _AlwaysShowScrollbar(false)
	{
	}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_ARGUMENT(EOrientation, Orientation)
	SLATE_ARGUMENT(EConsumeMouseWheel, ConsumeMouseWheel)
	SLATE_ARGUMENT(float, WheelScrollMultiplier)
	SLATE_EVENT(FOnUserScrolled, OnUserScrolled)
	SLATE_ARGUMENT(EVisibility, ScrollBarVisibility)
	SLATE_ARGUMENT(FVector2D, ScrollBarThickness)
	SLATE_ARGUMENT(FMargin, ScrollBarPadding)
	SLATE_ARGUMENT(bool, AlwaysShowScrollbar)
	SLATE_END_ARGS()

	SScrollBox();
	void Construct(const FArguments& InArgs);
	static FSlot& Slot() { return *(new FSlot()); }
	FSlot& AddSlot();
	int32 RemoveSlot(const TSharedRef<SWidget>& WidgetToRemove) { return Children.Remove(WidgetToRemove); }
	void ClearChildren();
	int32 NumSlots() const { return Children.Num(); }

	float GetScrollOffset() const { return ScrollOffset; }
	// The largest offset: content length minus the visible length (never negative).
	float GetScrollOffsetOfEnd() const;
	void SetScrollOffset(float NewScrollOffset);
	void ScrollToStart() { SetScrollOffset(0.0f); }
	void ScrollToEnd() { SetScrollOffset(GetScrollOffsetOfEnd()); }
	float GetViewFraction() const;
	EOrientation GetOrientation() const { return Orientation; }
	void SetOrientation(EOrientation InOrientation) { Orientation = InOrientation; }
	virtual FChildren* GetChildren() override { return &Children; }

	virtual FReply OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;

	void SetScrollBarVisibility(EVisibility InVisibility);
	void SetScrollBarThickness(const FVector2D& InThickness);
	void SetScrollBarPadding(const FMargin& InPadding);
	void SetScrollBarAlwaysVisible(bool bInAlwaysVisible);
	// Whether the bar takes part in the layout now (content longer than the box, or always shown).
	bool IsScrollBarShown(const FVector2D& LocalSize) const;
	// The bar's track and thumb in the box's local space; empty when the bar is not shown.
	FSlateRect GetScrollBarTrack(const FVector2D& LocalSize) const;
	FSlateRect GetScrollBarThumb(const FVector2D& LocalSize) const;

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	float GetContentLength() const;

	TPanelChildren<FSlot> Children;
	FOnUserScrolled OnUserScrolled;
	EOrientation Orientation = Orient_Vertical;
	EConsumeMouseWheel ConsumeMouseWheel = EConsumeMouseWheel::WhenScrollingPossible;
	float WheelScrollMultiplier = 32.0f;
	float ScrollOffset = 0.0f;
	// The visible length at the last arrange, for clamping offsets between frames.
	mutable float LastViewLength = 0.0f;
	EVisibility ScrollBarVisibility = EVisibility::Visible;
	FVector2D ScrollBarThickness = FVector2D(8, 8);
	FMargin ScrollBarPadding = FMargin(2);
	bool bAlwaysShowScrollbar = false;
	// While the thumb is dragged: the pointer's position along the track and the offset when the drag began.
	bool bDraggingThumb = false;
	float DragStartPosition = 0.0f;
	float DragStartOffset = 0.0f;
};
