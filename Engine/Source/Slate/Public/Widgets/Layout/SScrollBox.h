#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

DECLARE_DELEGATE_OneParam(FOnUserScrolled, float);

// A list of slots that scrolls along its orientation; content outside the box is clipped.
class SScrollBox : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	};

	SLATE_BEGIN_ARGS(SScrollBox)
		: _Orientation(Orient_Vertical), _ConsumeMouseWheel(EConsumeMouseWheel::WhenScrollingPossible), _WheelScrollMultiplier(32.0f)
	{
	}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_ARGUMENT(EOrientation, Orientation)
	SLATE_ARGUMENT(EConsumeMouseWheel, ConsumeMouseWheel)
	SLATE_ARGUMENT(float, WheelScrollMultiplier)
	SLATE_EVENT(FOnUserScrolled, OnUserScrolled)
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

protected:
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
};
