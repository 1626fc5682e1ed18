#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Children in rows (or columns) that wrap at the preferred size: a child that does not fit on the current line
// starts the next one. A slot may fill what is left of its line, or force a new line before itself.
class SWrapBox : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		FSlot()
			: TBasicLayoutWidgetSlot<FSlot>(HAlign_Fill, VAlign_Fill)
		{
		}
		FSlot& FillEmptySpace(bool bInFill)
		{
			bSlotFillEmptySpace = bInFill;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		FSlot& ForceNewLine(bool bInForce)
		{
			bSlotForceNewLine = bInForce;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		void SetFillEmptySpace(bool bInFill) { FillEmptySpace(bInFill); }
		void SetForceNewLine(bool bInForce) { ForceNewLine(bInForce); }
		bool GetFillEmptySpace() const { return bSlotFillEmptySpace; }
		bool GetForceNewLine() const { return bSlotForceNewLine; }

	private:
		bool bSlotFillEmptySpace = false;
		bool bSlotForceNewLine = false;
	};

	SLATE_BEGIN_ARGS(SWrapBox)
		: _PreferredSize(100.0f), _InnerSlotPadding(FVector2D::ZeroVector), _UseAllottedSize(false), _Orientation(Orient_Horizontal)
	{
	}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_ATTRIBUTE(float, PreferredSize)
	SLATE_ARGUMENT(FVector2D, InnerSlotPadding)
	SLATE_ARGUMENT(bool, UseAllottedSize)
	SLATE_ARGUMENT(EOrientation, Orientation)
	SLATE_END_ARGS()

	SWrapBox();
	void Construct(const FArguments& InArgs);
	static FSlot& Slot() { return *(new FSlot()); }
	FSlot& AddSlot();
	FSlot& InsertSlot(int32 Index);
	int32 RemoveSlot(const TSharedRef<SWidget>& SlotWidget) { return Children.Remove(SlotWidget); }
	void ClearChildren() { Children.Empty(); }
	int32 NumSlots() const { return Children.Num(); }
	virtual FChildren* GetChildren() override { return &Children; }

	void SetInnerSlotPadding(FVector2D InInnerSlotPadding);
	void SetWrapSize(TAttribute<float> InWrapSize);
	void SetUseAllottedSize(bool bInUseAllottedSize);
	void SetOrientation(EOrientation InOrientation);

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

	// Visits each visible child with its place when lines wrap at WrapLength.
	void ForEachPlacement(float WrapLength, TFunctionRef<void(int32 ChildIndex, const FVector2D& Offset, const FVector2D& Size)> Visit) const;

	TPanelChildren<FSlot> Children;
	TAttribute<float> PreferredSize;
	FVector2D InnerSlotPadding = FVector2D::ZeroVector;
	EOrientation Orientation = Orient_Horizontal;
	bool bUseAllottedSize = false;
	// The width of the last arrange, for the desired size when wrapping at the allotted size.
	mutable float CachedAllottedLength = 0.0f;
};
