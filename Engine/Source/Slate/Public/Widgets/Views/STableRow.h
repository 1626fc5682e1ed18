/*
 * Provides the style, the expander arrow and the row widget that a table view generates for its
 * items. A row stores no item: it asks its owner view each time, with its own address as the key,
 * and treats a missing view or item as nothing to act on. A left press goes to the owner's
 * selection functions and captures the mouse, and the release may then be reported as a click.
 * Painting asks the owner for the selection state again and picks a brush from the style.
 */
#pragma once

#include "CoreMinimal.h"
#include "Framework/Views/ITypedTableView.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"
#include "Widgets/Views/ITableRow.h"
#include "Widgets/Views/STableViewBase.h"

// STableRow draws a selected row from the Active pair and other rows from the Even or Odd pair,
// each with its own brush for hover.
struct FTableRowStyle : public FSlateWidgetStyle
{
	SLATE_STYLE_TYPE(FTableRowStyle)

	FTableRowStyle();

	FSlateBrush SelectorFocusedBrush;
	FSlateBrush ActiveHoveredBrush;
	FSlateBrush ActiveBrush;
	FSlateBrush InactiveHoveredBrush;
	FSlateBrush InactiveBrush;
	FSlateBrush EvenRowBackgroundHoveredBrush;
	FSlateBrush EvenRowBackgroundBrush;
	FSlateBrush OddRowBackgroundHoveredBrush;
	FSlateBrush OddRowBackgroundBrush;
	FSlateColor TextColor = FSlateColor::UseForeground();
	FSlateColor SelectedTextColor = FLinearColor::White;

	SLATE_STYLE_MEMBER(FTableRowStyle, FSlateBrush, ActiveBrush)
	SLATE_STYLE_MEMBER(FTableRowStyle, FSlateBrush, ActiveHoveredBrush)
	SLATE_STYLE_MEMBER(FTableRowStyle, FSlateBrush, EvenRowBackgroundBrush)
	SLATE_STYLE_MEMBER(FTableRowStyle, FSlateBrush, EvenRowBackgroundHoveredBrush)
	SLATE_STYLE_MEMBER(FTableRowStyle, FSlateBrush, OddRowBackgroundBrush)
	SLATE_STYLE_MEMBER(FTableRowStyle, FSlateBrush, OddRowBackgroundHoveredBrush)
};

DECLARE_DELEGATE(FOnExpanderClicked);

// The arrow in front of a tree row: indented by the row's depth, shown only when the item has children;
// a click toggles the row's expansion.
class SExpanderArrow : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SExpanderArrow)
		: _IndentAmount(10.0f)
	{
	}
	SLATE_ATTRIBUTE(float, IndentAmount)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, const TSharedPtr<ITableRow>& InTableRow);

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override;
	// A quick second click arrives as a double click. Passing it on as a press lets the arrow
	// react to it before it can bubble up to the row's own double-click handling.
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override { return OnMouseButtonDown(MyGeometry, MouseEvent); }

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	double GetIndent() const;
	bool ShowArrow() const;

	// The row owns the arrow; a strong reference back would keep both alive.
	TWeakPtr<SWidget> OwnerRowWidget;
	// Does not own the row and cannot tell when it is gone, so use it only while OwnerRowWidget is
	// valid.
	ITableRow* OwnerRow = nullptr;
	TAttribute<float> IndentAmount;
};

// The row widget of a typed table view: a background that shows selection and hover, around the content.
// A press selects the item (as a mouse click), a release over the row after a press on it is a click, and a
// double click in a tree toggles the expansion of an item with children.
template <typename ItemType>
class STableRow : public SCompoundWidget, public ITableRow
{
public:
	SLATE_BEGIN_ARGS(STableRow<ItemType>)
		: _Style(&FTableRowStyle::GetDefault()), _Padding(FMargin(0)), _ShowSelection(true), _ShowExpander(true)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_STYLE_ARGUMENT(FTableRowStyle, Style)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ARGUMENT(bool, ShowSelection)
	// In a tree, put an expander arrow in front of the content.
	SLATE_ARGUMENT(bool, ShowExpander)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs, const TSharedRef<STableViewBase>& InOwnerTableView)
	{
		// Only the pointer is kept, so a style passed in must outlive the row.
		Style = InArgs._Style ? InArgs._Style : &FTableRowStyle::GetDefault();
		bShowSelection = InArgs._ShowSelection;
		OwnerTableWidget = InOwnerTableView;
		// Null if the view holds another item type; the row then finds no item, ignores presses
		// and draws as unselected.
		OwnerTable = dynamic_cast<ITypedTableView<ItemType>*>(&InOwnerTableView.Get());
		ChildSlot.SetPadding(InArgs._Padding);
		ConstructChildren(InOwnerTableView->GetTableViewMode(), InArgs._ShowExpander, InArgs._Content.Widget);
	}

	// ITableRow
	virtual TSharedRef<SWidget> AsWidget() override { return AsShared(); }
	virtual TSharedPtr<SWidget> GetContent() override { return Content.Pin(); }
	virtual void SetIndexInList(int32 InIndexInList) override { IndexInList = InIndexInList; }
	virtual int32 GetIndexInList() override { return IndexInList; }
	virtual int32 GetIndentLevel() const override
	{
		const ITypedTableView<ItemType>* Owner = GetOwner();
		// Looked up by index rather than by item, so the answer is right only after the view has
		// called SetIndexInList.
		return Owner ? Owner->Private_GetNestingDepth(IndexInList) : 0;
	}
	virtual bool DoesItemHaveChildren() const override
	{
		const ITypedTableView<ItemType>* Owner = GetOwner();
		return Owner && Owner->Private_DoesItemHaveChildren(IndexInList);
	}
	virtual bool IsItemExpanded() const override
	{
		const ITypedTableView<ItemType>* Owner = GetOwner();
		const ItemType* Item = Owner ? Owner->Private_ItemFromWidget(this) : nullptr;
		return Item && Owner->Private_IsItemExpanded(*Item);
	}
	virtual void ToggleExpansion() override
	{
		ITypedTableView<ItemType>* Owner = GetOwner();
		const ItemType* Item = Owner ? Owner->Private_ItemFromWidget(this) : nullptr;
		if (Item && DoesItemHaveChildren())
		{
			// Changing the expansion may change the map that Item points into, hence the copy.
			const ItemType Copy = *Item;
			Owner->Private_SetItemExpansion(Copy, !Owner->Private_IsItemExpanded(Copy));
		}
	}

	bool IsItemSelected() const
	{
		const ITypedTableView<ItemType>* Owner = GetOwner();
		const ItemType* Item = Owner ? Owner->Private_ItemFromWidget(this) : nullptr;
		return Item && Owner->Private_IsItemSelected(*Item);
	}
	const ItemType* GetItemForThis() const
	{
		const ITypedTableView<ItemType>* Owner = GetOwner();
		return Owner ? Owner->Private_ItemFromWidget(this) : nullptr;
	}

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
		{
			return FReply::Unhandled();
		}
		ITypedTableView<ItemType>* Owner = GetOwner();
		const ItemType* Item = Owner ? Owner->Private_ItemFromWidget(this) : nullptr;
		if (!Item)
		{
			return FReply::Unhandled();
		}
		// Copied because a selection handler may cause rows to be regenerated, leaving Item
		// pointing into a changed map.
		const ItemType Copy = *Item;
		bPressed = true;
		const ESelectionMode::Type Mode = Owner->Private_GetSelectionMode();
		if (Mode != ESelectionMode::None)
		{
			const bool bSelected = Owner->Private_IsItemSelected(Copy);
			if (Mode == ESelectionMode::Multi && MouseEvent.IsControlDown())
			{
				// Ctrl changes this item alone: pressing B with {A, B} selected leaves {A}.
				Owner->Private_SetItemSelection(Copy, !bSelected, true);
				Owner->Private_SignalSelectionChanged(ESelectInfo::OnMouseClick);
			}
			else if (Mode == ESelectionMode::SingleToggle && bSelected)
			{
				// A second press on the selected item deselects it. In Single mode that press
				// matches no branch and changes nothing.
				Owner->Private_ClearSelection();
				Owner->Private_SignalSelectionChanged(ESelectInfo::OnMouseClick);
			}
			else if (!bSelected || Mode == ESelectionMode::Multi)
			{
				// Neither call raises an event, so going from {A, B} to {C} is signalled once with
				// the final set and not for the empty set in between.
				Owner->Private_ClearSelection();
				Owner->Private_SetItemSelection(Copy, true, true);
				if (!bSelected)
				{
					Owner->Private_SignalSelectionChanged(ESelectInfo::OnMouseClick);
				}
			}
		}
		// Capture brings the release to this row even if the pointer has left it by then.
		return FReply::Handled().CaptureMouse(AsShared());
	}
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		// A release without a press on this row, such as a drag that began elsewhere, is left for
		// others to handle.
		if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !bPressed)
		{
			return FReply::Unhandled();
		}
		bPressed = false;
		FReply Reply = FReply::Handled();
		if (HasMouseCapture())
		{
			Reply.ReleaseMouseCapture();
		}
		ITypedTableView<ItemType>* Owner = GetOwner();
		const ItemType* Item = Owner ? Owner->Private_ItemFromWidget(this) : nullptr;
		// With capture the release can happen anywhere, so the position decides: pressing, moving
		// off the row and releasing is no click, though the selection made by the press stays.
		if (Item && MyGeometry.IsUnderLocation(MouseEvent.GetScreenSpacePosition()))
		{
			Owner->Private_OnItemClicked(*Item);
		}
		return Reply;
	}
	virtual FReply OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		ITypedTableView<ItemType>* Owner = GetOwner();
		const ItemType* Item = Owner ? Owner->Private_ItemFromWidget(this) : nullptr;
		if (!Item || MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
		{
			return FReply::Unhandled();
		}
		const ItemType Copy = *Item;
		const bool bHandled = Owner->Private_OnItemDoubleClicked(Copy);
		// A bound double-click handler takes precedence over toggling. In a tree the event counts
		// as handled even if the item has no children and ToggleExpansion does nothing.
		if (!bHandled && Owner->GetTableViewMode() == ETableViewMode::Tree)
		{
			ToggleExpansion();
			return FReply::Handled();
		}
		return bHandled ? FReply::Handled() : FReply::Unhandled();
	}
	// Otherwise a press whose capture was taken away would still count, and a later release over
	// the row would become a click.
	virtual void OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent) override { bPressed = false; }

protected:
	// OwnerTable is a raw pointer into the view, so it is handed out only while the weak reference
	// shows that the view is alive.
	ITypedTableView<ItemType>* GetOwner() const { return OwnerTableWidget.IsValid() ? OwnerTable : nullptr; }

	virtual void ConstructChildren(ETableViewMode::Type InOwnerMode, bool bShowExpander, const TSharedRef<SWidget>& InContent)
	{
		Content = InContent;
		if (InOwnerMode == ETableViewMode::Tree && bShowExpander)
		{
			ChildSlot[MakeExpanderRow(InContent)];
		}
		else
		{
			ChildSlot[InContent];
		}
	}
	TSharedRef<SWidget> MakeExpanderRow(const TSharedRef<SWidget>& InContent);

	const FSlateBrush* GetBorder() const
	{
		const bool bEven = IndexInList % 2 == 0;
		// Selection wins over hover and striping. With ShowSelection off, a selected row is drawn
		// like the others.
		if (bShowSelection && IsItemSelected())
		{
			return IsHovered() ? &Style->ActiveHoveredBrush : &Style->ActiveBrush;
		}
		if (IsHovered())
		{
			return bEven ? &Style->EvenRowBackgroundHoveredBrush : &Style->OddRowBackgroundHoveredBrush;
		}
		return bEven ? &Style->EvenRowBackgroundBrush : &Style->OddRowBackgroundBrush;
	}

	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override
	{
		const FSlateBrush* Brush = GetBorder();
		if (Brush && Brush->IsSet())
		{
			FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush,
									   ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect,
									   Brush->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint());
		}
		// The background is on LayerId, so the content starts one layer higher to be drawn over
		// it.
		return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId + 1, InWidgetStyle, bParentEnabled);
	}

	const FTableRowStyle* Style = nullptr;
	TWeakPtr<SWidget> OwnerTableWidget;
	ITypedTableView<ItemType>* OwnerTable = nullptr;
	// Weak because the child slot, directly or through the expander row, already holds the
	// content.
	TWeakPtr<SWidget> Content;
	int32 IndexInList = 0;
	bool bShowSelection = true;
	bool bPressed = false;
};

// The arrow goes in a horizontal box before the content; declared apart so this header needs no box panel.
TSharedRef<SWidget> MakeTableRowWithExpander(const TSharedRef<ITableRow>& Row, const TSharedRef<SWidget>& InContent);

// AsShared needs a row that is already held by a shared reference, so this is reached from
// Construct and not from a constructor. Passing the row as an ITableRow lets one non-template
// function serve different item types.
template <typename ItemType>
TSharedRef<SWidget> STableRow<ItemType>::MakeExpanderRow(const TSharedRef<SWidget>& InContent)
{
	return MakeTableRowWithExpander(StaticCastSharedRef<STableRow<ItemType>>(AsShared()), InContent);
}
