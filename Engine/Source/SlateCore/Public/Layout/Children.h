/*
 * Holds a widget's children behind one interface, so code can walk them by index without knowing
 * how they are stored. A slot ties one child to its owner and, in the layout variants, adds
 * alignment and padding whose setters invalidate the owner. TPanelChildren owns a list of
 * heap-allocated slots, while the single-child class is both the collection and its one slot.
 */
#pragma once

#include "CoreMinimal.h"
#include "Misc/Attribute.h"
#include "Types/SlateEnums.h"
#include "Widgets/InvalidateWidgetReason.h"

class SWidget;

// The children of a widget, as slots or plain widgets.
class FChildren
{
public:
	explicit FChildren(SWidget* InOwner)
		: Owner(InOwner)
	{
	}
	virtual ~FChildren() = default;

	virtual int32 Num() const = 0;
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) = 0;
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const = 0;
	SWidget* GetOwner() const { return Owner; }

protected:
	// A plain back pointer that keeps nothing alive; it is null for FNoChildren.
	SWidget* Owner;
};

// For widgets without children. The count is 0, so no index is valid for GetChildAt.
class FNoChildren : public FChildren
{
public:
	FNoChildren()
		: FChildren(nullptr)
	{
	}
	static FNoChildren NoChildrenInstance;

	virtual int32 Num() const override { return 0; }
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) override;
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const override;
};

// One child widget and the widget that owns the slot; attaching makes the owner the child's parent.
class FSlotBase
{
public:
	FSlotBase();
	virtual ~FSlotBase();
	// A copy would put one child in two slots.
	FSlotBase(const FSlotBase&) = delete;
	FSlotBase& operator=(const FSlotBase&) = delete;

	void AttachWidget(const TSharedRef<SWidget>& InWidget);
	// Gives the child back and leaves the null widget in its place.
	TSharedPtr<SWidget> DetachWidget();
	const TSharedRef<SWidget>& GetWidget() const { return Widget; }
	SWidget* GetOwnerWidget() const { return OwnerWidget; }
	void SetOwnerWidget(SWidget* InOwner);

protected:
	void InvalidateOwner(EInvalidateWidgetReason Reason) const;

	SWidget* OwnerWidget = nullptr;
	// A TSharedRef cannot be null, so an emptied slot needs a placeholder widget.
	TSharedRef<SWidget> Widget;
};

// SlotType must be the class deriving from this one. The casts to it are unchecked, and they let
// chained calls keep the derived type.
template <typename SlotType>
class TSlotBase : public FSlotBase
{
public:
	SlotType& operator[](const TSharedRef<SWidget>& InChildWidget)
	{
		AttachWidget(InChildWidget);
		return static_cast<SlotType&>(*this);
	}
	// Hands out a pointer to this slot in the middle of a chain. The pointer does not own the slot
	// and goes stale when the slot is deleted.
	SlotType& Expose(SlotType*& OutVarToInit)
	{
		OutVarToInit = static_cast<SlotType*>(this);
		return static_cast<SlotType&>(*this);
	}
};

// A slot with alignment and padding, the common case.
template <typename SlotType>
class TBasicLayoutWidgetSlot : public TSlotBase<SlotType>
{
public:
	TBasicLayoutWidgetSlot(EHorizontalAlignment InHAlign = HAlign_Fill, EVerticalAlignment InVAlign = VAlign_Fill)
		: HAlignment(InHAlign), VAlignment(InVAlign)
	{
	}

	SlotType& HAlign(EHorizontalAlignment InHAlign)
	{
		SetHorizontalAlignment(InHAlign);
		return static_cast<SlotType&>(*this);
	}
	SlotType& VAlign(EVerticalAlignment InVAlign)
	{
		SetVerticalAlignment(InVAlign);
		return static_cast<SlotType&>(*this);
	}
	SlotType& Padding(const TAttribute<FMargin>& InPadding)
	{
		SetPadding(InPadding);
		return static_cast<SlotType&>(*this);
	}
	SlotType& Padding(float Uniform) { return Padding(TAttribute<FMargin>(FMargin(Uniform))); }
	// Padding(4, 2) gives 4 on the left and right and 2 on the top and bottom.
	SlotType& Padding(float Horizontal, float Vertical) { return Padding(TAttribute<FMargin>(FMargin(Horizontal, Vertical))); }
	SlotType& Padding(float Left, float Top, float Right, float Bottom) { return Padding(TAttribute<FMargin>(FMargin(Left, Top, Right, Bottom))); }

	void SetHorizontalAlignment(EHorizontalAlignment InHAlign)
	{
		HAlignment = InHAlign;
		// The this-> is required: the base depends on the template parameter, so a bare
		// InvalidateOwner would not be found.
		this->InvalidateOwner(EInvalidateWidgetReason::Layout);
	}
	void SetVerticalAlignment(EVerticalAlignment InVAlign)
	{
		VAlignment = InVAlign;
		this->InvalidateOwner(EInvalidateWidgetReason::Layout);
	}
	void SetPadding(const TAttribute<FMargin>& InPadding)
	{
		SlotPadding = InPadding;
		this->InvalidateOwner(EInvalidateWidgetReason::Layout);
	}
	EHorizontalAlignment GetHorizontalAlignment() const { return HAlignment; }
	EVerticalAlignment GetVerticalAlignment() const { return VAlignment; }
	// Evaluated on each call, so a bound padding can change between calls without SetPadding
	// running or the owner being invalidated.
	FMargin GetPadding() const { return SlotPadding.Get(); }

	// Writing these fields directly skips the invalidation done by the setters.
	EHorizontalAlignment HAlignment;
	EVerticalAlignment VAlignment;
	TAttribute<FMargin> SlotPadding;
};

// A list of owned slots for panels.
template <typename SlotType>
class TPanelChildren : public FChildren
{
public:
	explicit TPanelChildren(SWidget* InOwner)
		: FChildren(InOwner)
	{
	}
	virtual ~TPanelChildren() override { Empty(); }

	virtual int32 Num() const override { return Slots.Num(); }
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) override { return Slots[Index]->GetWidget(); }
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return Slots[Index]->GetWidget(); }

	// Takes ownership of the slot.
	int32 Add(SlotType* Slot)
	{
		// The slot must come from new and belong to no other list, because this one deletes it on
		// removal.
		Slot->SetOwnerWidget(Owner);
		return Slots.Add(Slot);
	}
	void Insert(SlotType* Slot, int32 Index)
	{
		Slot->SetOwnerWidget(Owner);
		// Out-of-range positions are clamped: with 3 slots, index 10 appends at 3 and -1 inserts
		// at 0.
		Slots.Insert(Slot, FMath::Clamp(Index, 0, Slots.Num()));
	}
	void RemoveAt(int32 Index)
	{
		SlotType* Slot = Slots[Index];
		// Taken off the list before it is deleted, so the list holds no dangling pointer while the
		// slot's destructor runs.
		Slots.RemoveAt(Index);
		delete Slot;
	}
	// Removes the slot holding Widget; returns its index or INDEX_NONE.
	int32 Remove(const TSharedRef<SWidget>& Widget)
	{
		for (int32 Index = 0; Index < Slots.Num(); ++Index)
		{
			// Matches by address and stops at the first hit; another slot with the same widget
			// would stay.
			if (&Slots[Index]->GetWidget().Get() == &Widget.Get())
			{
				// Widget may refer to the reference inside this very slot, so it must not be read
				// after this call.
				RemoveAt(Index);
				return Index;
			}
		}
		return INDEX_NONE;
	}
	void Empty()
	{
		// The list is moved aside first, so anything that looks at it while the slots are being
		// destroyed finds it empty.
		TArray<SlotType*> Old = MoveTemp(Slots);
		Slots.Reset();
		for (SlotType* Slot : Old)
		{
			delete Slot;
		}
	}
	void Move(int32 IndexToMove, int32 IndexToDestination)
	{
		SlotType* Slot = Slots[IndexToMove];
		Slots.RemoveAt(IndexToMove);
		// The destination counts positions after the removal. With A, B, C, D, Move(0, 2) first
		// leaves B, C, D and then gives B, C, A, D.
		Slots.Insert(Slot, FMath::Clamp(IndexToDestination, 0, Slots.Num()));
	}
	bool IsValidIndex(int32 Index) const { return Slots.IsValidIndex(Index); }
	SlotType& operator[](int32 Index) { return *Slots[Index]; }
	const SlotType& operator[](int32 Index) const { return *Slots[Index]; }

private:
	TArray<SlotType*> Slots;
};

// A single child with alignment and padding, as SCompoundWidget's ChildSlot.
class FSingleWidgetChildrenWithBasicLayoutSlot : public FChildren, public TBasicLayoutWidgetSlot<FSingleWidgetChildrenWithBasicLayoutSlot>
{
public:
	explicit FSingleWidgetChildrenWithBasicLayoutSlot(SWidget* InOwner, EHorizontalAlignment InHAlign = HAlign_Fill, EVerticalAlignment InVAlign = VAlign_Fill)
		: FChildren(InOwner), TBasicLayoutWidgetSlot<FSingleWidgetChildrenWithBasicLayoutSlot>(InHAlign, InVAlign)
	{
		// The two bases keep separate owner pointers. FChildren has its own already; without this
		// call the slot would have no owner to invalidate or to make the child's parent.
		SetOwnerWidget(InOwner);
	}

	// Stays 1 even when no child is attached; GetChildAt then returns the placeholder, and it
	// ignores the index.
	virtual int32 Num() const override { return 1; }
	virtual TSharedRef<SWidget> GetChildAt(int32 Index) override { return GetWidget(); }
	virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return GetWidget(); }

	using TSlotBase<FSingleWidgetChildrenWithBasicLayoutSlot>::operator[];
};

using FSimpleSlot = FSingleWidgetChildrenWithBasicLayoutSlot;
