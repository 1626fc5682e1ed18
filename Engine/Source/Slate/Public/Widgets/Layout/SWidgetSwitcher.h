/*
 * Keeps every page as a child while an index attribute picks the one to show, so switching neither
 * rebuilds nor destroys a page. The active page is not stored separately but follows from the
 * index, which may be bound to a changing value. The choice is by position: an index names a
 * different page once an earlier slot is removed.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Shows one of its children; the others are neither laid out, painted nor hit.
class SWidgetSwitcher : public SPanel
{
public:
	class FSlot : public TBasicLayoutWidgetSlot<FSlot>
	{
	};

	SLATE_BEGIN_ARGS(SWidgetSwitcher)
		: _WidgetIndex(0)
	{
	}
	SLATE_SLOT_ARGUMENT(FSlot, Slots)
	SLATE_ATTRIBUTE(int32, WidgetIndex)
	SLATE_END_ARGS()

	SWidgetSwitcher();
	void Construct(const FArguments& InArgs);
	static FSlot& Slot() { return *(new FSlot()); }
	FSlot& AddSlot(int32 SlotIndex = INDEX_NONE);
	int32 RemoveSlot(TSharedRef<SWidget> WidgetToRemove) { return AllChildren.Remove(WidgetToRemove); }
	int32 GetNumWidgets() const { return AllChildren.Num(); }
	int32 GetActiveWidgetIndex() const;
	void SetActiveWidgetIndex(int32 Index);
	// A pointer rather than a reference, because an empty switcher has no active page; check it
	// before use.
	TSharedPtr<SWidget> GetActiveWidget() const;
	void SetActiveWidget(TSharedRef<SWidget> Widget);
	TSharedPtr<SWidget> GetWidget(int32 SlotIndex) const;
	int32 GetWidgetIndex(TSharedRef<SWidget> Widget) const;
	virtual FChildren* GetChildren() override { return &AllChildren; }

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;

	TPanelChildren<FSlot> AllChildren;
	TAttribute<int32> WidgetIndex;
};
