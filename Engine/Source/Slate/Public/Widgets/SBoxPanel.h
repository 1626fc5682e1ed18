/*
 * Arranges children in a line whose direction is given at construction; the row and the column are
 * the same panel with a different orientation. Each slot carries a size rule, a coefficient and a
 * maximum, and none of them records an axis. The two subclasses add the declarative arguments and
 * the public ways to add slots, which go through AddSlotInternal.
 */
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateStructs.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// A row or column: auto slots take their desired size, fill slots share what is left by their coefficients.
class SBoxPanel : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	public:
		FSlot()
			: TBasicLayoutWidgetSlot<FSlot>(HAlign_Fill, VAlign_Fill)
		{
		}
		// The width and height variants do the same thing, since the slot does not know its box's
		// orientation. AutoHeight on a slot in a row therefore has the same effect as AutoWidth.
		FSlot& AutoWidth() { return SetAuto(); }
		FSlot& AutoHeight() { return SetAuto(); }
		FSlot& FillWidth(const TAttribute<float>& Coefficient) { return SetFill(Coefficient); }
		FSlot& FillHeight(const TAttribute<float>& Coefficient) { return SetFill(Coefficient); }
		FSlot& MaxWidth(const TAttribute<float>& InMax)
		{
			MaxSize = InMax;
			return *this;
		}
		FSlot& MaxHeight(const TAttribute<float>& InMax) { return MaxWidth(InMax); }
		void SetAutoWidth() { SetAuto(); }
		void SetAutoHeight() { SetAuto(); }
		void SetFillWidth(const TAttribute<float>& Coefficient) { SetFill(Coefficient); }
		void SetFillHeight(const TAttribute<float>& Coefficient) { SetFill(Coefficient); }
		void SetMaxWidth(const TAttribute<float>& InMax) { MaxSize = InMax; }
		void SetMaxHeight(const TAttribute<float>& InMax) { MaxSize = InMax; }
		FSizeParam::ESizeRule GetSizeRule() const { return SizeRule; }
		float GetSizeValue() const { return SizeValue.Get(); }
		float GetMaxSize() const { return MaxSize.Get(); }

	private:
		// Leaves SizeValue as it was: the coefficient matters only to fill slots, and SetFill
		// writes it again.
		FSlot& SetAuto()
		{
			SizeRule = FSizeParam::SizeRule_Auto;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}
		// Coefficients are relative, not sizes: with 300 units left over, slots of 1 and 2 get 100
		// and 200, if no maximum intervenes.
		FSlot& SetFill(const TAttribute<float>& Coefficient)
		{
			SizeRule = FSizeParam::SizeRule_Stretch;
			SizeValue = Coefficient;
			InvalidateOwner(EInvalidateWidgetReason::Layout);
			return *this;
		}

		// A slot given no rule stretches with coefficient 1, so slots left at their defaults share
		// the space equally.
		FSizeParam::ESizeRule SizeRule = FSizeParam::SizeRule_Stretch;
		TAttribute<float> SizeValue = 1.0f;
		TAttribute<float> MaxSize = 0.0f;
	};

	int32 NumSlots() const { return Children.Num(); }
	// The index must be from 0 to NumSlots() - 1.
	FSlot& GetSlot(int32 SlotIndex) { return Children[SlotIndex]; }
	int32 RemoveSlot(const TSharedRef<SWidget>& SlotWidget) { return Children.Remove(SlotWidget); }
	void ClearChildren() { Children.Empty(); }
	virtual FChildren* GetChildren() override { return &Children; }
	EOrientation GetOrientation() const { return Orientation; }

protected:
	// Protected, so a box is created through a subclass that settles the orientation.
	explicit SBoxPanel(EOrientation InOrientation);
	FSlot& AddSlotInternal(int32 AtIndex);
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

	TPanelChildren<FSlot> Children;
	EOrientation Orientation;
};

class SHorizontalBox : public SBoxPanel
{
public:
	using FSlot = SBoxPanel::FSlot;

	SLATE_BEGIN_ARGS(SHorizontalBox) {}
	SLATE_SLOT_ARGUMENT(SBoxPanel::FSlot, Slots)
	SLATE_END_ARGS()

	SHorizontalBox()
		: SBoxPanel(Orient_Horizontal)
	{
	}
	void Construct(const FArguments& InArgs);
	static FSlot& Slot() { return *(new FSlot()); }
	// INDEX_NONE asks for no particular position, whereas InsertSlot passes one on.
	FSlot& AddSlot() { return AddSlotInternal(INDEX_NONE); }
	FSlot& InsertSlot(int32 Index) { return AddSlotInternal(Index); }
};

class SVerticalBox : public SBoxPanel
{
public:
	using FSlot = SBoxPanel::FSlot;

	SLATE_BEGIN_ARGS(SVerticalBox) {}
	SLATE_SLOT_ARGUMENT(SBoxPanel::FSlot, Slots)
	SLATE_END_ARGS()

	SVerticalBox()
		: SBoxPanel(Orient_Vertical)
	{
	}
	void Construct(const FArguments& InArgs);
	// The new slot has no owner yet; the code that takes the reference must adopt it.
	static FSlot& Slot() { return *(new FSlot()); }
	FSlot& AddSlot() { return AddSlotInternal(INDEX_NONE); }
	FSlot& InsertSlot(int32 Index) { return AddSlotInternal(Index); }
};
