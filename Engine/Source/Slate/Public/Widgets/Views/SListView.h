/*
 * Implements the item, selection and row bookkeeping of a scrolling list, with virtual hooks for
 * variants such as trees. ReGenerateItems is the centre: it turns the scroll offset into a first
 * line, reuses or creates rows until the view is filled, and releases the rest. Selection changes
 * use ItemToWidgetMap to notify rows, while rows use WidgetToItemMap to find their item. The
 * selection is edited quietly and signalled separately, so several edits can end in one event.
 * Scroll offsets count items, not pixels.
 */
#pragma once

#include "CoreMinimal.h"
#include "Framework/Views/ITypedTableView.h"
#include "Widgets/Views/ITableRow.h"
#include "Widgets/Views/STableViewBase.h"

// A virtualised list: rows exist only for the items in view. The row of an item that stays in view is kept
// from one generation to the next; rows of items that leave are handed back through OnRowReleased, so an
// owner may pool and reuse what they hold.
template <typename ItemType>
class SListView : public STableViewBase, public ITypedTableView<ItemType>
{
public:
	using NullableItemType = ItemType;
	// A shared ref cannot be null, so a bound handler must return a row for whatever item it is
	// asked for.
	DECLARE_DELEGATE_RetVal_TwoParams(TSharedRef<ITableRow>, FOnGenerateRow, ItemType, const TSharedRef<STableViewBase>&);
	DECLARE_DELEGATE_OneParam(FOnTableRowReleased, const TSharedRef<ITableRow>&);
	DECLARE_DELEGATE_TwoParams(FOnSelectionChanged, ItemType, ESelectInfo::Type);
	DECLARE_DELEGATE_OneParam(FOnMouseButtonClick, ItemType);
	DECLARE_DELEGATE_OneParam(FOnMouseButtonDoubleClick, ItemType);
	DECLARE_DELEGATE_TwoParams(FOnEntryInitialized, ItemType, const TSharedRef<ITableRow>&);

	SLATE_BEGIN_ARGS(SListView<ItemType>)
		: _ListItemsSource(nullptr), _SelectionMode(ESelectionMode::Multi), _WheelScrollMultiplier(32.0f), _ConsumeMouseWheel(EConsumeMouseWheel::WhenScrollingPossible), _ClearSelectionOnClick(true), _ScrollBarStyle(&FScrollBarStyle::GetDefault()), _ScrollbarVisibility(EVisibility::Visible), _ScrollbarDisabledVisibility(EVisibility::Collapsed), _ScrollbarPadding(FMargin(0))
	{
	}
	SLATE_ARGUMENT(const TArray<ItemType>*, ListItemsSource)
	SLATE_EVENT(FOnGenerateRow, OnGenerateRow)
	SLATE_EVENT(FOnTableRowReleased, OnRowReleased)
	SLATE_EVENT(FOnEntryInitialized, OnEntryInitialized)
	SLATE_EVENT(FOnSelectionChanged, OnSelectionChanged)
	SLATE_EVENT(FOnMouseButtonClick, OnMouseButtonClick)
	SLATE_EVENT(FOnMouseButtonDoubleClick, OnMouseButtonDoubleClick)
	SLATE_EVENT(FOnTableViewScrolled, OnListViewScrolled)
	SLATE_ARGUMENT(ESelectionMode::Type, SelectionMode)
	SLATE_ARGUMENT(float, WheelScrollMultiplier)
	SLATE_ARGUMENT(EConsumeMouseWheel, ConsumeMouseWheel)
	SLATE_ARGUMENT(bool, ClearSelectionOnClick)
	SLATE_STYLE_ARGUMENT(FScrollBarStyle, ScrollBarStyle)
	// A bar placed by the owner instead of the view's own; the view drives its thumb and hears its drags.
	SLATE_ARGUMENT(TSharedPtr<SScrollBar>, ExternalScrollbar)
	SLATE_ARGUMENT(EVisibility, ScrollbarVisibility)
	SLATE_ARGUMENT(EVisibility, ScrollbarDisabledVisibility)
	SLATE_ARGUMENT(FMargin, ScrollbarPadding)
	SLATE_END_ARGS()

	SListView() = default;

	void Construct(const FArguments& InArgs)
	{
		// Only the pointer is kept, so the array must stay alive while the view uses it or be
		// replaced through SetItemsSource.
		ItemsSource = InArgs._ListItemsSource;
		OnGenerateRow = InArgs._OnGenerateRow;
		OnRowReleased = InArgs._OnRowReleased;
		OnEntryInitialized = InArgs._OnEntryInitialized;
		OnSelectionChanged = InArgs._OnSelectionChanged;
		OnClick = InArgs._OnMouseButtonClick;
		OnDoubleClick = InArgs._OnMouseButtonDoubleClick;
		OnTableViewScrolled = InArgs._OnListViewScrolled;
		SelectionMode = InArgs._SelectionMode;
		WheelScrollMultiplier = InArgs._WheelScrollMultiplier;
		ConsumeMouseWheel = InArgs._ConsumeMouseWheel;
		ConstructScrollBar(InArgs._ScrollBarStyle, InArgs._ExternalScrollbar, InArgs._ScrollbarVisibility, InArgs._ScrollbarDisabledVisibility, InArgs._ScrollbarPadding);
	}

	virtual ~SListView() override
	{
		// Rows are handed back so that their owner can release what it put in them.
		ReleaseAllRows();
	}

	// Null is allowed and reads as an empty list. Selected items missing from the new source are
	// dropped by the next ReGenerateItems.
	void SetItemsSource(const TArray<ItemType>* InItemsSource)
	{
		ItemsSource = InItemsSource;
		RequestListRefresh();
	}
	const TArray<ItemType>* GetItemsSource() const { return ItemsSource; }
	void SetSelectionMode(ESelectionMode::Type InMode)
	{
		SelectionMode = InMode;
		if (SelectionMode == ESelectionMode::None)
		{
			// The mode is already None here, so a handler reacting to the event cannot select
			// again through SetSelection.
			ClearSelection();
		}
	}
	void SetOnMouseButtonClick(FOnMouseButtonClick InDelegate) { OnClick = MoveTemp(InDelegate); }
	void SetOnSelectionChanged(FOnSelectionChanged InDelegate) { OnSelectionChanged = MoveTemp(InDelegate); }

	// Selection

	void SetSelection(ItemType SoleSelectedItem, ESelectInfo::Type SelectInfo = ESelectInfo::Direct)
	{
		if (SelectionMode == ESelectionMode::None)
		{
			return;
		}
		// Selecting the sole selected item again raises no event, so a handler that sets the same
		// item does not loop.
		if (SelectedItems.Num() == 1 && SelectedItems[0] == SoleSelectedItem)
		{
			return;
		}
		SetSelectedItemsQuiet({SoleSelectedItem});
		Private_SignalSelectionChanged(SelectInfo);
	}
	void SetItemSelection(ItemType TheItem, bool bSelected, ESelectInfo::Type SelectInfo = ESelectInfo::Direct)
	{
		if (SelectionMode == ESelectionMode::None || Private_IsItemSelected(TheItem) == bSelected)
		{
			return;
		}
		// Outside Multi the new set starts empty, so adding replaces the old item and removing
		// leaves nothing. In Multi, {A, B} plus C becomes {A, B, C}.
		TArray<ItemType> NewSelection = SelectionMode == ESelectionMode::Multi ? SelectedItems : TArray<ItemType>();
		if (bSelected)
		{
			NewSelection.Add(TheItem);
		}
		else
		{
			NewSelection.Remove(TheItem);
		}
		SetSelectedItemsQuiet(NewSelection);
		Private_SignalSelectionChanged(SelectInfo);
	}
	void ClearSelection()
	{
		if (SelectedItems.Num() > 0)
		{
			SetSelectedItemsQuiet(TArray<ItemType>());
			Private_SignalSelectionChanged(ESelectInfo::Direct);
		}
	}
	bool IsItemSelected(const ItemType& InItem) const { return SelectedItems.Contains(InItem); }
	int32 GetNumItemsSelected() const { return SelectedItems.Num(); }
	TArray<ItemType> GetSelectedItems() const { return SelectedItems; }

	// Rows

	// The row generated for an item in view, or null.
	TSharedPtr<ITableRow> WidgetFromItem(const ItemType& InItem) const
	{
		const TSharedRef<ITableRow>* Found = ItemToWidgetMap.Find(InItem);
		return Found ? TSharedPtr<ITableRow>(*Found) : TSharedPtr<ITableRow>();
	}
	// The items come in map order, which should not be relied on as the order in view.
	TArray<ItemType> GetDisplayedItems() const
	{
		TArray<ItemType> Items;
		for (const auto& Pair : ItemToWidgetMap)
		{
			Items.Add(Pair.Key);
		}
		return Items;
	}
	bool IsItemVisible(const ItemType& InItem) const { return ItemToWidgetMap.Contains(InItem); }
	// Scrolls so that the item is the first in view.
	void RequestScrollIntoView(const ItemType& InItem)
	{
		const TArray<ItemType>& Items = GetItemsToObserve();
		const int32 Index = Items.Find(InItem);
		if (Index != INDEX_NONE)
		{
			// Rounds down to the first item of the line: with 4 per line, item 10 gives (10 / 4) *
			// 4 = 8.
			const int32 PerLine = FMath::Max(1, GetNumItemsPerLine());
			SetScrollOffset((double)((Index / PerLine) * PerLine));
		}
	}
	void RequestNavigateToItem(const ItemType& InItem) { RequestScrollIntoView(InItem); }
	void RebuildListNow() { RebuildList(); }
	virtual void RebuildAllRows() override
	{
		// Slots go first, so that no row is still placed in the view when its owner gets it back.
		ClearRowSlots();
		ReleaseAllRows();
		RequestListRefresh();
	}

	virtual int32 GetNumItemsBeingObserved() const override { return GetItemsToObserve().Num(); }
	virtual ETableViewMode::Type GetTableViewMode() const override { return ETableViewMode::List; }
	virtual int32 GetNumItemsPerLine() const override { return ItemsPerLine; }

	virtual FReply OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent) override
	{
		const TArray<ItemType>& Items = GetItemsToObserve();
		if (SelectionMode == ESelectionMode::None || Items.Num() == 0)
		{
			return FReply::Unhandled();
		}
		const int32 PerLine = FMath::Max(1, GetNumItemsPerLine());
		int32 Step = 0;
		if (InKeyEvent.GetKey() == EKeys::Down)
		{
			Step = PerLine;
		}
		else if (InKeyEvent.GetKey() == EKeys::Up)
		{
			Step = -PerLine;
		}
		else if (PerLine > 1 && InKeyEvent.GetKey() == EKeys::Right)
		{
			Step = 1;
		}
		else if (PerLine > 1 && InKeyEvent.GetKey() == EKeys::Left)
		{
			Step = -1;
		}
		if (Step == 0)
		{
			return FReply::Unhandled();
		}
		const int32 Current = SelectedItems.Num() > 0 ? Items.Find(SelectedItems.Last()) : INDEX_NONE;
		// With no selection, or one no longer in the list, the first item is chosen whichever
		// arrow was pressed. Otherwise the clamp stops at both ends: with 4 per line, Up from item
		// 2 gives -2, so 0.
		const int32 Next = Current == INDEX_NONE ? 0 : FMath::Clamp(Current + Step, 0, Items.Num() - 1);
		SetSelection(Items[Next], ESelectInfo::OnNavigation);
		const int32 FirstInView = (int32)ScrollOffset;
		const int32 VisibleItems = AverageLineHeight > 0 ? FMath::Max(1, (int32)(LastViewHeight / AverageLineHeight)) * PerLine : Items.Num();
		// Scroll as little as brings the item into view.
		if (Next < FirstInView)
		{
			SetScrollOffset((double)((Next / PerLine) * PerLine));
		}
		else if (Next >= FirstInView + VisibleItems)
		{
			// Makes the item's line the last in view: with 4 per line and 12 visible, item 14
			// gives (3 + 1) * 4 - 12 = 4, so items 4 to 15 show.
			SetScrollOffset((double)((Next / PerLine + 1) * PerLine - VisibleItems));
		}
		return FReply::Handled();
	}

	// ITypedTableView

	virtual void Private_SetItemSelection(ItemType TheItem, bool bShouldBeSelected, bool bWasUserDirected = false) override
	{
		if (SelectionMode == ESelectionMode::None)
		{
			return;
		}
		TArray<ItemType> NewSelection = SelectionMode == ESelectionMode::Multi ? SelectedItems : TArray<ItemType>();
		// Removing first avoids a duplicate and moves an item selected again to the end, where the
		// signal and OnKeyDown look for the latest one. The caller signals once its edits are
		// done.
		NewSelection.Remove(TheItem);
		if (bShouldBeSelected)
		{
			NewSelection.Add(TheItem);
		}
		SetSelectedItemsQuiet(NewSelection);
	}
	virtual void Private_ClearSelection() override { SetSelectedItemsQuiet(TArray<ItemType>()); }
	virtual void Private_SignalSelectionChanged(ESelectInfo::Type SelectInfo) override
	{
		// The handler gets only the item added last, or a default-constructed one when nothing is
		// selected; GetSelectedItems gives the full set.
		OnSelectionChanged.ExecuteIfBound(SelectedItems.Num() > 0 ? SelectedItems.Last() : ItemType(), SelectInfo);
	}
	virtual bool Private_IsItemSelected(const ItemType& TheItem) const override { return SelectedItems.Contains(TheItem); }
	// The pointer leads into WidgetToItemMap and goes stale when the map changes, so copy the item
	// before calling anything that may regenerate rows. It is null for a row that is not mapped.
	virtual const ItemType* Private_ItemFromWidget(const ITableRow* TheWidget) const override { return WidgetToItemMap.Find(TheWidget); }
	virtual bool Private_OnItemClicked(ItemType TheItem) override { return OnClick.ExecuteIfBound(TheItem); }
	// True means that a handler was bound, which keeps STableRow from toggling the expansion on
	// the same double click.
	virtual bool Private_OnItemDoubleClicked(ItemType TheItem) override { return OnDoubleClick.ExecuteIfBound(TheItem); }
	virtual bool Private_DoesItemHaveChildren(int32 ItemIndexInList) const override { return false; }
	virtual bool Private_IsItemExpanded(const ItemType& TheItem) const override { return false; }
	virtual void Private_SetItemExpansion(ItemType TheItem, bool bShouldBeExpanded) override {}
	virtual int32 Private_GetNestingDepth(int32 ItemIndexInList) const override { return 0; }
	virtual ESelectionMode::Type Private_GetSelectionMode() const override { return SelectionMode; }

protected:
	// The flat list of items in view order; trees observe their linearised visible items.
	virtual const TArray<ItemType>& GetItemsToObserve() const
	{
		// Static because a reference is returned; a local array would be gone before the caller
		// read it.
		static const TArray<ItemType> NoItems;
		return ItemsSource ? *ItemsSource : NoItems;
	}
	// The fixed size of every item, or zero for rows sized by their content (lists and trees).
	virtual FVector2D GetFixedItemSize() const { return FVector2D::ZeroVector; }
	virtual int32 ComputeItemsPerLine(const FGeometry& MyGeometry) const { return 1; }

	void SetSelectedItemsQuiet(const TArray<ItemType>& NewSelection)
	{
		// The old set is kept for comparison, so only rows whose state flips are told: from {A, B}
		// to {B, C}, rows A and C are notified and B is not.
		const TArray<ItemType> Old = SelectedItems;
		SelectedItems = NewSelection;
		for (const auto& Pair : ItemToWidgetMap)
		{
			const bool bWas = Old.Contains(Pair.Key);
			const bool bIs = SelectedItems.Contains(Pair.Key);
			if (bWas != bIs)
			{
				Pair.Value->NotifyItemSelectionChanged(bIs);
			}
		}
		Invalidate(EInvalidateWidgetReason::Paint);
	}

	virtual void ReGenerateItems(const FGeometry& MyGeometry) override
	{
		// A copy, because the row delegates called below may change the source array while indices
		// and references into it are in use.
		const TArray<ItemType> Items = GetItemsToObserve();
		// Selected items that are gone are dropped without an event, as the engine's lists do.
		SelectedItems.RemoveAll([&Items](const ItemType& Item)
								{ return !Items.Contains(Item); });

		const FVector2D ViewSize = MyGeometry.GetLocalSize();
		const FVector2D FixedSize = GetFixedItemSize();
		const int32 PerLine = FixedSize.X > 0 ? FMath::Max(1, ComputeItemsPerLine(MyGeometry)) : 1;
		ItemsPerLine = PerLine;
		// Rounds up so that a partly filled last line counts: 10 items at 4 per line give 13 / 4 =
		// 3 lines.
		const int32 NumLines = (Items.Num() + PerLine - 1) / PerLine;

		double LineOffset = ScrollOffset / PerLine;
		if (AverageLineHeight > 0.0 && ViewSize.Y > 0.0)
		{
			// Stops where the last line should meet the bottom: 100 lines averaging 30 in a view
			// 300 high cap the offset at 90. The average is an estimate, so the end is checked
			// again after measuring.
			LineOffset = FMath::Min(LineOffset, FMath::Max(0.0, NumLines - ViewSize.Y / AverageLineHeight));
		}
		// The inner maximum keeps the range valid for an empty list, where NumLines - 1 is -1.
		LineOffset = FMath::Clamp(LineOffset, 0.0, (double)FMath::Max(0, NumLines - 1));
		const int32 StartLine = (int32)LineOffset;
		const double Fraction = LineOffset - StartLine;

		// The maps are rebuilt from empty. A row being released is no longer in them, so its item
		// lookup returns null while ResetRow and the release handler run.
		TMap<ItemType, TSharedRef<ITableRow>> OldRows = MoveTemp(ItemToWidgetMap);
		ItemToWidgetMap.Reset();
		WidgetToItemMap.Reset();
		ClearRowSlots();

		// Rows of items that will leave the view go back first, so that an owner pooling what they hold can
		// reuse it for the items coming in. Which items stay is estimated from the rows' last heights.
		if (OldRows.Num() > 0 && (FixedSize.Y > 0.0 || AverageLineHeight > 0.0))
		{
			TSet<ItemType> Planned;
			double PlanY = 0.0;
			// Follows the same stopping rule as the generation loop below, which takes the first
			// line even if the view has no height.
			for (int32 Line = StartLine; Line < NumLines && (Line == StartLine || PlanY < ViewSize.Y); ++Line)
			{
				double LineHeight = FixedSize.Y;
				for (int32 Column = 0; Column < PerLine && Line * PerLine + Column < Items.Num(); ++Column)
				{
					const ItemType& Item = Items[Line * PerLine + Column];
					Planned.Add(Item);
					if (FixedSize.Y <= 0.0)
					{
						const TSharedRef<ITableRow>* Existing = OldRows.Find(Item);
						LineHeight = FMath::Max(LineHeight, Existing ? (*Existing)->AsWidget()->GetDesiredSize().Y : AverageLineHeight);
					}
				}
				PlanY += Line == StartLine ? LineHeight * (1.0 - Fraction) : LineHeight;
			}
			// Collected first, because entries must not be removed from OldRows while it is being
			// iterated.
			TArray<ItemType> Leaving;
			for (const auto& Pair : OldRows)
			{
				if (!Planned.Contains(Pair.Key))
				{
					Leaving.Add(Pair.Key);
				}
			}
			for (const ItemType& Item : Leaving)
			{
				TSharedRef<ITableRow> Row = OldRows.FindChecked(Item);
				OldRows.Remove(Item);
				Row->ResetRow();
				OnRowReleased.ExecuteIfBound(Row);
			}
		}

		double Y = 0.0;
		int32 LinesGenerated = 0;
		double TotalLineHeight = 0.0;
		for (int32 Line = StartLine; Line < NumLines; ++Line)
		{
			// At least one line is built even in a view of zero height, which gives a line height
			// to work with.
			if (LinesGenerated > 0 && Y >= ViewSize.Y)
			{
				break;
			}
			double LineHeight = FixedSize.Y;
			TArray<TSharedRef<ITableRow>> LineRows;
			for (int32 Column = 0; Column < PerLine; ++Column)
			{
				const int32 ItemIndex = Line * PerLine + Column;
				if (ItemIndex >= Items.Num())
				{
					break;
				}
				const ItemType& Item = Items[ItemIndex];
				if (ItemToWidgetMap.Contains(Item))
				{
					// The same item twice cannot have two rows; the second place stays empty.
					continue;
				}
				TSharedPtr<ITableRow> Row;
				if (TSharedRef<ITableRow>* Existing = OldRows.Find(Item))
				{
					Row = *Existing;
					// Taken out so that what is left in OldRows at the end is exactly what has to
					// be released.
					OldRows.Remove(Item);
				}
				else if (OnGenerateRow.IsBound())
				{
					Row = OnGenerateRow.Execute(Item, StaticCastSharedRef<STableViewBase>(AsShared()));
					// The item must be findable before InitializeRow and the owner's callback run,
					// since a row reaches it through Private_ItemFromWidget.
					WidgetToItemMap.Add(Row.Get(), Item);
					Row->InitializeRow();
					OnEntryInitialized.ExecuteIfBound(Item, Row.ToSharedRef());
					// The new row is not in ItemToWidgetMap yet, so SetSelectedItemsQuiet cannot
					// reach it. Checking after the callback also catches a selection made there.
					if (SelectedItems.Contains(Item))
					{
						Row->NotifyItemSelectionChanged(true);
					}
				}
				if (!Row.IsValid())
				{
					continue;
				}
				ItemToWidgetMap.Add(Item, Row.ToSharedRef());
				WidgetToItemMap.Add(Row.Get(), Item);
				// Must come before the prepass, because a row looks up its depth and children by
				// this index and they can affect its size.
				Row->SetIndexInList(ItemIndex);
				Row->AsWidget()->AssignParentWidget(AsShared());
				Row->AsWidget()->SlatePrepass();
				if (FixedSize.Y <= 0.0)
				{
					LineHeight = FMath::Max(LineHeight, Row->AsWidget()->GetDesiredSize().Y);
				}
				LineRows.Add(Row.ToSharedRef());
			}
			if (LinesGenerated == 0)
			{
				Y = -Fraction * LineHeight;
			}
			for (int32 Column = 0; Column < LineRows.Num(); ++Column)
			{
				const TSharedRef<SWidget> RowWidget = LineRows[Column]->AsWidget();
				if (FixedSize.X > 0)
				{
					AddRowSlot(RowWidget, FVector2D(Column * FixedSize.X, Y), FixedSize);
				}
				else
				{
					AddRowSlot(RowWidget, FVector2D(0, Y), FVector2D(ViewSize.X, LineHeight));
				}
			}
			Y += LineHeight;
			TotalLineHeight += LineHeight;
			++LinesGenerated;
		}
		NoteGeneratedLines(LinesGenerated, TotalLineHeight, ViewSize.Y);

		// Scrolled so far that the last line ends above the bottom: now that lines are measured, start earlier.
		if (StartLine > 0 && Y < ViewSize.Y && !bRegeneratingForEnd)
		{
			const double Max = GetMaxScrollOffset();
			if (Max < ScrollOffset)
			{
				ScrollOffset = Max;
				// Keeps the nested call from starting yet another pass, so there is at most one
				// correction.
				bRegeneratingForEnd = true;
				// Rows placed in this pass join the unplaced ones and become the map that the
				// nested call takes as its old rows. They are reused instead of generated again,
				// and the nested call does the releasing, hence the return.
				for (auto& Pair : ItemToWidgetMap)
				{
					OldRows.Add(Pair.Key, Pair.Value);
				}
				ItemToWidgetMap = MoveTemp(OldRows);
				OldRows.Reset();
				ReGenerateItems(MyGeometry);
				bRegeneratingForEnd = false;
				NotifyScrolled();
				return;
			}
		}

		// What remains was expected to stay but was pushed out by the measured heights, or was
		// never sorted out because no height was known for the estimate.
		for (auto& Pair : OldRows)
		{
			Pair.Value->ResetRow();
			OnRowReleased.ExecuteIfBound(Pair.Value);
		}
	}

	void ReleaseAllRows()
	{
		// Moved to a local so that a release handler calling back into the view finds no rows and
		// cannot disturb this loop.
		TMap<ItemType, TSharedRef<ITableRow>> OldRows = MoveTemp(ItemToWidgetMap);
		ItemToWidgetMap.Reset();
		WidgetToItemMap.Reset();
		for (auto& Pair : OldRows)
		{
			Pair.Value->ResetRow();
			OnRowReleased.ExecuteIfBound(Pair.Value);
		}
	}

	const TArray<ItemType>* ItemsSource = nullptr;
	FOnGenerateRow OnGenerateRow;
	FOnTableRowReleased OnRowReleased;
	FOnEntryInitialized OnEntryInitialized;
	FOnSelectionChanged OnSelectionChanged;
	FOnMouseButtonClick OnClick;
	FOnMouseButtonDoubleClick OnDoubleClick;
	ESelectionMode::Type SelectionMode = ESelectionMode::Multi;
	TArray<ItemType> SelectedItems;
	TMap<ItemType, TSharedRef<ITableRow>> ItemToWidgetMap;
	// The raw keys own nothing; the shared refs in ItemToWidgetMap keep the rows alive, so the two
	// maps are emptied together.
	TMap<const ITableRow*, ItemType> WidgetToItemMap;
	int32 ItemsPerLine = 1;
	bool bRegeneratingForEnd = false;
};
