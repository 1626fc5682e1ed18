#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Where a child hangs in its parent, as fractions of the parent's size.
struct FAnchors
{
	FVector2D Minimum = FVector2D::ZeroVector;
	FVector2D Maximum = FVector2D::ZeroVector;

	FAnchors() = default;
	FAnchors(float UnifiedAnchor)
		: Minimum(UnifiedAnchor, UnifiedAnchor), Maximum(UnifiedAnchor, UnifiedAnchor)
	{
	}
	FAnchors(float Horizontal, float Vertical)
		: Minimum(Horizontal, Vertical), Maximum(Horizontal, Vertical)
	{
	}
	FAnchors(float MinX, float MinY, float MaxX, float MaxY)
		: Minimum(MinX, MinY), Maximum(MaxX, MaxY)
	{
	}
	bool IsStretchedHorizontal() const { return Minimum.X != Maximum.X; }
	bool IsStretchedVertical() const { return Minimum.Y != Maximum.Y; }
	bool operator==(const FAnchors& Other) const { return Minimum == Other.Minimum && Maximum == Other.Maximum; }
};

// The canvas behind the UMG canvas panel. Per axis: a point anchor puts the child at anchor + offset with the
// offset's right/bottom as its size (or its desired size with AutoSize); a stretched anchor insets the child
// from both anchors by the offsets. Alignment then shifts the child by a fraction of its size.
// Higher ZOrder slots are arranged and painted later (on top).
class SConstraintCanvas : public SPanel
{
public:
	class FSlot : public TSlotBase<FSlot>
	{
	public:
		FSlot& Offset(const TAttribute<FMargin>& InOffset)
		{
			OffsetAttr = InOffset;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		FSlot& Anchors(const TAttribute<FAnchors>& InAnchors)
		{
			AnchorsAttr = InAnchors;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		FSlot& Alignment(const TAttribute<FVector2D>& InAlignment)
		{
			AlignmentAttr = InAlignment;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		FSlot& AutoSize(const TAttribute<bool>& InAutoSize)
		{
			AutoSizeAttr = InAutoSize;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		FSlot& ZOrder(const TAttribute<float>& InZOrder)
		{
			ZOrderAttr = InZOrder;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		void SetOffset(const TAttribute<FMargin>& InOffset) { Offset(InOffset); }
		void SetAnchors(const TAttribute<FAnchors>& InAnchors) { Anchors(InAnchors); }
		void SetAlignment(const TAttribute<FVector2D>& InAlignment) { Alignment(InAlignment); }
		void SetAutoSize(const TAttribute<bool>& InAutoSize) { AutoSize(InAutoSize); }
		void SetZOrder(const TAttribute<float>& InZOrder) { ZOrder(InZOrder); }
		FMargin GetOffset() const { return OffsetAttr.Get(); }
		FAnchors GetAnchors() const { return AnchorsAttr.Get(); }
		FVector2D GetAlignment() const { return AlignmentAttr.Get(); }
		bool GetAutoSize() const { return AutoSizeAttr.Get(); }
		float GetZOrder() const { return ZOrderAttr.Get(); }

		TAttribute<FMargin> OffsetAttr = FMargin(0, 0, 1, 1);
		TAttribute<FAnchors> AnchorsAttr = FAnchors(0.0f);
		TAttribute<FVector2D> AlignmentAttr = FVector2D::ZeroVector;
		TAttribute<bool> AutoSizeAttr = false;
		TAttribute<float> ZOrderAttr = 0.0f;
	};

	SLATE_BEGIN_ARGS(SConstraintCanvas) {}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_END_ARGS()

	SConstraintCanvas();
	void Construct(const FArguments& InArgs);
	static FSlot& Slot() { return *(new FSlot()); }
	FSlot& AddSlot();
	int32 RemoveSlot(const TSharedRef<SWidget>& SlotWidget) { return Children.Remove(SlotWidget); }
	void ClearChildren() { Children.Empty(); }
	virtual FChildren* GetChildren() override { return &Children; }

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

	TPanelChildren<FSlot> Children;
};
