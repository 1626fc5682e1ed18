/*
 * Arranges a list's items as a grid of equally sized tiles. Construct hands the arguments to the
 * inherited list members, so the tiles pass through the list view's row machinery, and this class
 * supplies the layout figures: the fixed size of an item and how many fit on a line. Both come
 * from the width and height attributes, which are evaluated at each query. Setting either
 * attribute requests a refresh, since the line breaks or line heights may change.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/Views/SListView.h"

// A list laid out as tiles of one fixed size, as many to a line as the width holds (at least one).
template <typename ItemType>
class STileView : public SListView<ItemType>
{
public:
	using typename SListView<ItemType>::FOnGenerateRow;
	using typename SListView<ItemType>::FOnTableRowReleased;
	using typename SListView<ItemType>::FOnEntryInitialized;
	using typename SListView<ItemType>::FOnSelectionChanged;
	using typename SListView<ItemType>::FOnMouseButtonClick;
	using typename SListView<ItemType>::FOnMouseButtonDoubleClick;

	SLATE_BEGIN_ARGS(STileView<ItemType>)
		: _ListItemsSource(nullptr), _ItemWidth(128.0f), _ItemHeight(128.0f), _SelectionMode(ESelectionMode::Multi), _WheelScrollMultiplier(32.0f), _ConsumeMouseWheel(EConsumeMouseWheel::WhenScrollingPossible), _ScrollBarStyle(&FScrollBarStyle::GetDefault()), _ScrollbarVisibility(EVisibility::Visible), _ScrollbarDisabledVisibility(EVisibility::Collapsed), _ScrollbarPadding(FMargin(0))
	{
	}
	SLATE_ARGUMENT(const TArray<ItemType>*, ListItemsSource)
	SLATE_ATTRIBUTE(float, ItemWidth)
	SLATE_ATTRIBUTE(float, ItemHeight)
	SLATE_EVENT(FOnGenerateRow, OnGenerateTile)
	SLATE_EVENT(FOnTableRowReleased, OnTileReleased)
	SLATE_EVENT(FOnEntryInitialized, OnEntryInitialized)
	SLATE_EVENT(FOnSelectionChanged, OnSelectionChanged)
	SLATE_EVENT(FOnMouseButtonClick, OnMouseButtonClick)
	SLATE_EVENT(FOnMouseButtonDoubleClick, OnMouseButtonDoubleClick)
	SLATE_EVENT(FOnTableViewScrolled, OnTileViewScrolled)
	SLATE_ARGUMENT(ESelectionMode::Type, SelectionMode)
	SLATE_ARGUMENT(float, WheelScrollMultiplier)
	SLATE_ARGUMENT(EConsumeMouseWheel, ConsumeMouseWheel)
	SLATE_STYLE_ARGUMENT(FScrollBarStyle, ScrollBarStyle)
	// A bar placed by the owner instead of the view's own; the view drives its thumb and hears its drags.
	SLATE_ARGUMENT(TSharedPtr<SScrollBar>, ExternalScrollbar)
	SLATE_ARGUMENT(EVisibility, ScrollbarVisibility)
	SLATE_ARGUMENT(EVisibility, ScrollbarDisabledVisibility)
	SLATE_ARGUMENT(FMargin, ScrollbarPadding)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		// The pointer is passed on rather than a copy of the array, so the owner's array has to
		// outlive the view's use of it.
		this->ItemsSource = InArgs._ListItemsSource;
		// The tile events fill the list's row delegates, so code that works with rows serves tiles
		// without knowing about them.
		this->OnGenerateRow = InArgs._OnGenerateTile;
		this->OnRowReleased = InArgs._OnTileReleased;
		this->OnEntryInitialized = InArgs._OnEntryInitialized;
		this->OnSelectionChanged = InArgs._OnSelectionChanged;
		this->OnClick = InArgs._OnMouseButtonClick;
		this->OnDoubleClick = InArgs._OnMouseButtonDoubleClick;
		this->OnTableViewScrolled = InArgs._OnTileViewScrolled;
		this->SelectionMode = InArgs._SelectionMode;
		this->WheelScrollMultiplier = InArgs._WheelScrollMultiplier;
		this->ConsumeMouseWheel = InArgs._ConsumeMouseWheel;
		this->ConstructScrollBar(InArgs._ScrollBarStyle, InArgs._ExternalScrollbar, InArgs._ScrollbarVisibility, InArgs._ScrollbarDisabledVisibility, InArgs._ScrollbarPadding);
		ItemWidth = InArgs._ItemWidth;
		ItemHeight = InArgs._ItemHeight;
	}

	void SetItemWidth(TAttribute<float> InWidth)
	{
		// This stores the attribute, not its present value. A bound value that changes later does
		// not come through here and so requests no refresh itself.
		ItemWidth = InWidth;
		this->RequestListRefresh();
	}
	void SetItemHeight(TAttribute<float> InHeight)
	{
		ItemHeight = InHeight;
		this->RequestListRefresh();
	}
	float GetItemWidth() const { return ItemWidth.Get(); }
	float GetItemHeight() const { return ItemHeight.Get(); }
	virtual ETableViewMode::Type GetTableViewMode() const override { return ETableViewMode::Tile; }

protected:
	// Uses the same minimum width of 1 as ComputeItemsPerLine, so the tile size and the tiles per
	// line agree for a zero or negative attribute.
	virtual FVector2D GetFixedItemSize() const override { return FVector2D(FMath::Max(1.0f, ItemWidth.Get()), FMath::Max(1.0f, ItemHeight.Get())); }
	virtual int32 ComputeItemsPerLine(const FGeometry& MyGeometry) const override
	{
		// The cast drops the part of a tile that does not fit: a width of 500 with 128 wide tiles
		// gives 3.9, so 3. A width of 100 gives 0, which is raised to 1 so that a line still holds
		// an item.
		return FMath::Max(1, (int32)(MyGeometry.GetLocalSize().X / FMath::Max(1.0f, ItemWidth.Get())));
	}

	TAttribute<float> ItemWidth;
	TAttribute<float> ItemHeight;
};
