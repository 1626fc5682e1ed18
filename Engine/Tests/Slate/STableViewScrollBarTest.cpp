#include "SlateTestHelpers.h"

#include "Rendering/DrawElements.h"
#include "Widgets/Layout/SScrollBar.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SCanvas.h"
#include "Widgets/Views/SListView.h"
#include "Widgets/Views/STableRow.h"
#include "Widgets/Views/STileView.h"
#include "Widgets/Views/STreeView.h"

using FBarItemPtr = TSharedPtr<FString>;

namespace
{
enum class EViewKind
{
	List,
	Tile,
	Tree
};

const TCHAR* KindName(EViewKind Kind)
{
	return Kind == EViewKind::List ? TEXT("list") : (Kind == EViewKind::Tile ? TEXT("tile") : TEXT("tree"));
}
} // namespace

// Views at (0, 0) of the window at (100, 50), 100 x 50 unless told: rows are 10 high, tiles 30 x 10, so five
// lines fill the view. The default bar is 8 wide with no padding.
class FSlateTableScrollBarTest : public FSlateTestBase
{
protected:
	TSharedRef<ITableRow> MakeRow(FBarItemPtr Item, const TSharedRef<STableViewBase>& Owner)
	{
		return SNew(STableRow<FBarItemPtr>, Owner)[SNew(STestLeaf).Size(FVector2D(30, 10)).Name(*Item)];
	}

	void SetItemCount(int32 Count)
	{
		Items.Reset();
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Items.Add(MakeShared<FString>(FString::Printf(TEXT("Item%d"), Index)));
		}
	}

	TSharedRef<STableViewBase> MakeView(EViewKind Kind, int32 Count, TFunction<void(STableViewBase&)> Configure = nullptr, FVector2D Size = FVector2D(100, 50))
	{
		SetItemCount(Count);
		auto Generate = [this](FBarItemPtr Item, const TSharedRef<STableViewBase>& Owner)
		{ return MakeRow(Item, Owner); };
		auto Scrolled = [this](double Offset)
		{ ScrollEvents.Add(Offset); };
		TSharedPtr<STableViewBase> View;
		if (Kind == EViewKind::List)
		{
			View = SNew(SListView<FBarItemPtr>).ListItemsSource(&Items).OnGenerateRow_Lambda(Generate).OnListViewScrolled_Lambda(Scrolled).ExternalScrollbar(External);
		}
		else if (Kind == EViewKind::Tile)
		{
			View = SNew(STileView<FBarItemPtr>).ListItemsSource(&Items).ItemWidth(30.0f).ItemHeight(10.0f).OnGenerateTile_Lambda(Generate).OnTileViewScrolled_Lambda(Scrolled).ExternalScrollbar(External);
		}
		else
		{
			View = SNew(STreeView<FBarItemPtr>).TreeItemsSource(&Items).OnGenerateRow_Lambda(Generate).OnTreeViewScrolled_Lambda(Scrolled).ExternalScrollbar(External);
		}
		if (Configure)
		{
			Configure(*View);
		}
		TSharedRef<SCanvas> Canvas = SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(Size)[View.ToSharedRef()];
		if (External)
		{
			Canvas->AddSlot().Position(FVector2D(300, 0)).Size(FVector2D(8, 50))[External.ToSharedRef()];
		}
		MakeWindow(Canvas);
		App().Tick();
		return View.ToSharedRef();
	}

	// The width the first row was laid out with.
	static double RowWidth(const TSharedRef<STableViewBase>& View)
	{
		return View->GetNumGeneratedChildren() > 0 ? View->GetGeneratedChildAt(0)->GetCachedGeometry().GetLocalSize().X : -1.0;
	}
	static bool BarTakesSpace(const TSharedRef<STableViewBase>& View) { return View->GetScrollBar()->GetVisibility() != EVisibility::Collapsed; }
	static FSlateRect ThumbOnScreen(const TSharedRef<SScrollBar>& Bar)
	{
		const FGeometry& Geometry = Bar->GetCachedGeometry();
		const FSlateRect Local = Bar->GetThumbRect(Geometry.GetLocalSize());
		const FVector2D TopLeft = Geometry.LocalToAbsolute(FVector2D(Local.Left, Local.Top));
		const FVector2D BottomRight = Geometry.LocalToAbsolute(FVector2D(Local.Right, Local.Bottom));
		return FSlateRect(float(TopLeft.X), float(TopLeft.Y), float(BottomRight.X), float(BottomRight.Y));
	}

	TArray<FBarItemPtr> Items;
	TArray<double> ScrollEvents;
	TSharedPtr<SScrollBar> External;
};

TEST_F(FSlateTableScrollBarTest, TheBarTakesItsPlaceBesideTheRowsOnlyWhileTheItemsOverflow)
{
	struct FCase
	{
		EViewKind Kind;
		int32 NumItems;
		EVisibility Visibility;
		EVisibility DisabledVisibility;
		bool bTakesSpace;
		bool bPainted;
	};
	const FCase Cases[] = {
		{EViewKind::List, 5, EVisibility::Visible, EVisibility::Collapsed, false, false},
		{EViewKind::List, 6, EVisibility::Visible, EVisibility::Collapsed, true, true},
		{EViewKind::List, 20, EVisibility::Visible, EVisibility::Collapsed, true, true},
		{EViewKind::Tree, 20, EVisibility::Visible, EVisibility::Collapsed, true, true},
		// Three tiles to a line beside the bar: fifteen fill five lines, sixteen need a sixth.
		{EViewKind::Tile, 15, EVisibility::Visible, EVisibility::Collapsed, false, false},
		{EViewKind::Tile, 16, EVisibility::Visible, EVisibility::Collapsed, true, true},
		// Asked to show even when everything fits.
		{EViewKind::List, 3, EVisibility::Visible, EVisibility::Visible, true, true},
		// Hidden keeps its space; Collapsed gives it to the rows.
		{EViewKind::List, 20, EVisibility::Hidden, EVisibility::Collapsed, true, false},
		{EViewKind::List, 20, EVisibility::Collapsed, EVisibility::Collapsed, false, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString::Printf(TEXT("%s of %d, visibility %s, disabled %s"), KindName(Case.Kind), Case.NumItems, *Case.Visibility.ToString(), *Case.DisabledVisibility.ToString())));
		TSharedRef<STableViewBase> View = MakeView(Case.Kind, Case.NumItems, [&Case](STableViewBase& V)
												   {
			V.SetScrollbarVisibility(Case.Visibility);
			V.SetScrollbarDisabledVisibility(Case.DisabledVisibility); });
		EXPECT_EQ(BarTakesSpace(View), Case.bTakesSpace);
		const double ExpectedWidth = Case.Kind == EViewKind::Tile ? 30.0 : (Case.bTakesSpace ? 92.0 : 100.0);
		EXPECT_DOUBLE_EQ(RowWidth(View), ExpectedWidth);
		if (Case.Kind == EViewKind::Tile)
		{
			EXPECT_EQ(View->GetNumItemsPerLine(), 3);
		}
		EXPECT_EQ(View->GetScrollBar()->GetVisibility().IsVisible(), Case.bPainted);
		if (Case.bTakesSpace)
		{
			EXPECT_EQ(RectOf(View->GetScrollBar().ToSharedRef()), FSlateRect(192, 50, 200, 100));
		}
		App().DestroyWindowImmediately(Window.ToSharedRef());
		Window.Reset();
	}
}

TEST_F(FSlateTableScrollBarTest, TheBarComesAndGoesAsItemsAreAddedAndRemoved)
{
	TSharedRef<STableViewBase> View = MakeView(EViewKind::List, 4);
	EXPECT_FALSE(BarTakesSpace(View));
	SetItemCount(12);
	View->RequestListRefresh();
	App().Tick();
	EXPECT_TRUE(BarTakesSpace(View));
	EXPECT_DOUBLE_EQ(RowWidth(View), 92.0);
	SetItemCount(2);
	View->RequestListRefresh();
	App().Tick();
	EXPECT_FALSE(BarTakesSpace(View));
	EXPECT_DOUBLE_EQ(RowWidth(View), 100.0);
}

TEST_F(FSlateTableScrollBarTest, TheThumbShowsTheVisibleLinesAndTheOffset)
{
	struct FCase
	{
		EViewKind Kind;
		int32 NumItems;
		double Offset;
		float ExpectedThumbFraction;
		float ExpectedOffsetFraction;
		FSlateRect ExpectedThumb;
	};
	const FCase Cases[] = {
		// Twenty lines, five in view, five scrolled away: a quarter of the 50-high track starts a quarter down.
		{EViewKind::List, 20, 5.0, 0.25f, 0.25f, FSlateRect(192, 62.5f, 200, 75)},
		// Tree rows are 12 high with their expander: 50 / 12 of the twenty lines are in view.
		{EViewKind::Tree, 20, 2.5, 50.0f / 12.0f / 20.0f, 0.125f, FSlateRect(192, 56.25f, 200, 56.25f + 50.0f * (50.0f / 12.0f / 20.0f))},
		// Thirty tiles, three to a line: ten lines, half of them in view; six items are two lines.
		{EViewKind::Tile, 30, 6.0, 0.5f, 0.2f, FSlateRect(192, 60, 200, 85)},
		// At the end the thumb touches the bottom of the track.
		{EViewKind::List, 20, 15.0, 0.25f, 0.75f, FSlateRect(192, 87.5f, 200, 100)},
		// Too many lines for a thumb that short: it keeps its least length and still reaches both ends.
		{EViewKind::List, 200, 195.0, 0.025f, 0.975f, FSlateRect(192, 92, 200, 100)},
		{EViewKind::List, 200, 0.0, 0.025f, 0.0f, FSlateRect(192, 50, 200, 58)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString::Printf(TEXT("%s of %d at %.2f"), KindName(Case.Kind), Case.NumItems, Case.Offset)));
		TSharedRef<STableViewBase> View = MakeView(Case.Kind, Case.NumItems);
		View->SetScrollOffset(Case.Offset);
		App().Tick();
		const TSharedRef<SScrollBar> Bar = View->GetScrollBar().ToSharedRef();
		EXPECT_NEAR(Bar->ThumbSizeFraction(), Case.ExpectedThumbFraction, 1e-4);
		EXPECT_NEAR(Bar->GetOffsetFraction(), Case.ExpectedOffsetFraction, 1e-4);
		const FSlateRect Thumb = ThumbOnScreen(Bar);
		EXPECT_NEAR(Thumb.Left, Case.ExpectedThumb.Left, 1e-3);
		EXPECT_NEAR(Thumb.Top, Case.ExpectedThumb.Top, 1e-3);
		EXPECT_NEAR(Thumb.Right, Case.ExpectedThumb.Right, 1e-3);
		EXPECT_NEAR(Thumb.Bottom, Case.ExpectedThumb.Bottom, 1e-3);
		App().DestroyWindowImmediately(Window.ToSharedRef());
		Window.Reset();
	}
}

TEST_F(FSlateTableScrollBarTest, DraggingTheThumbScrollsTheItemsAndStopsAtTheEnds)
{
	TSharedRef<STableViewBase> View = MakeView(EViewKind::List, 20);
	// The thumb covers 50..62.5 of the track; the free track is 37.5 for an offset range of 15 items.
	App().MoveMouse(FVector2D(196, 55));
	EXPECT_TRUE(App().PressMouseButton());
	EXPECT_TRUE(View->GetScrollBar()->IsScrolling());
	App().MoveMouse(FVector2D(196, 55 + 7.5));
	EXPECT_NEAR(View->GetScrollOffset(), 3.0, 1e-4);
	// The drag keeps the bar however far the pointer goes, and the offset stops at the end.
	App().MoveMouse(FVector2D(20, 400));
	EXPECT_NEAR(View->GetScrollOffset(), 15.0, 1e-4);
	App().Tick();
	EXPECT_TRUE(StaticCastSharedRef<SListView<FBarItemPtr>>(View)->IsItemVisible(Items[19]));
	App().MoveMouse(FVector2D(196, 0));
	EXPECT_NEAR(View->GetScrollOffset(), 0.0, 1e-4);
	App().MoveMouse(FVector2D(196, 55 + 15));
	App().ReleaseMouseButton();
	EXPECT_FALSE(View->GetScrollBar()->IsScrolling());
	EXPECT_NEAR(View->GetScrollOffset(), 6.0, 1e-4);
	// Once released, moving the pointer scrolls no more.
	App().MoveMouse(FVector2D(196, 95));
	EXPECT_NEAR(View->GetScrollOffset(), 6.0, 1e-4);
	ASSERT_GE(ScrollEvents.Num(), 3);
	EXPECT_NEAR(ScrollEvents.Last(), 6.0, 1e-4);
}

TEST_F(FSlateTableScrollBarTest, ClickingTheTrackPagesTowardsTheClickAndTheWheelStillScrolls)
{
	TSharedRef<STableViewBase> View = MakeView(EViewKind::List, 20);
	// Below the thumb: one view (five items) down, twice, then the end stops it.
	App().ClickMouse(FVector2D(196, 95));
	EXPECT_NEAR(View->GetScrollOffset(), 5.0, 1e-4);
	App().Tick();
	App().ClickMouse(FVector2D(196, 95));
	App().Tick();
	App().ClickMouse(FVector2D(196, 95));
	App().Tick();
	App().ClickMouse(FVector2D(196, 99));
	EXPECT_NEAR(View->GetScrollOffset(), 15.0, 1e-4);
	// Above the thumb: one view up.
	App().Tick();
	App().ClickMouse(FVector2D(196, 52));
	EXPECT_NEAR(View->GetScrollOffset(), 10.0, 1e-4);
	App().Tick();
	EXPECT_EQ(ScrollEvents, TArray<double>({5.0, 10.0, 15.0, 10.0}));

	// A press on the bar selects no row; the wheel over the bar scrolls the list as over the rows.
	View->SetWheelScrollMultiplier(10.0f);
	App().MoveMouse(FVector2D(196, 75));
	EXPECT_TRUE(App().ScrollWheel(1.0f));
	EXPECT_NEAR(View->GetScrollOffset(), 9.0, 1e-4);
	App().MoveMouse(FVector2D(150, 75));
	EXPECT_TRUE(App().ScrollWheel(1.0f));
	EXPECT_NEAR(View->GetScrollOffset(), 8.0, 1e-4);
	EXPECT_EQ(StaticCastSharedRef<SListView<FBarItemPtr>>(View)->GetNumItemsSelected(), 0);
	App().DestroyWindowImmediately(Window.ToSharedRef());
	Window.Reset();

	// Tiles page by lines: thirty tiles three to a line are ten lines, five in view, so a page is fifteen items.
	ScrollEvents.Reset();
	TSharedRef<STableViewBase> Tiles = MakeView(EViewKind::Tile, 30);
	App().ClickMouse(FVector2D(196, 95));
	EXPECT_NEAR(Tiles->GetScrollOffset(), 15.0, 1e-4);
	App().Tick();
	EXPECT_TRUE(StaticCastSharedRef<STileView<FBarItemPtr>>(Tiles)->IsItemVisible(Items[29]));
	EXPECT_NEAR(Tiles->GetScrollBar()->GetOffsetFraction(), 0.5f, 1e-4);
}

TEST_F(FSlateTableScrollBarTest, PaddingMovesTheBarAndNarrowsTheRows)
{
	struct FCase
	{
		FMargin Padding;
		FSlateRect ExpectedBar;
		double ExpectedRowWidth;
	};
	const FCase Cases[] = {
		{FMargin(0, 0, 10, 0), FSlateRect(182, 50, 190, 100), 82.0},
		{FMargin(3, 4, 10, 6), FSlateRect(182, 54, 190, 94), 79.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(FStringToUTF8(FString::Printf(TEXT("padding %.0f %.0f %.0f %.0f"), Case.Padding.Left, Case.Padding.Top, Case.Padding.Right, Case.Padding.Bottom)));
		// Set after the view is shown: the next frame lays it out again.
		TSharedRef<STableViewBase> View = MakeView(EViewKind::List, 20);
		View->SetScrollbarPadding(Case.Padding);
		App().Tick();
		EXPECT_EQ(RectOf(View->GetScrollBar().ToSharedRef()), Case.ExpectedBar);
		EXPECT_DOUBLE_EQ(RowWidth(View), Case.ExpectedRowWidth);
		// The track is the padded bar: a click at its bottom pages down, a click in the padding below does not.
		App().ClickMouse(FVector2D(186, Case.ExpectedBar.Bottom - 1));
		EXPECT_NEAR(View->GetScrollOffset(), 5.0, 1e-4);
		App().Tick();
		App().ClickMouse(FVector2D(195, 99));
		EXPECT_NEAR(View->GetScrollOffset(), 5.0, 1e-4);
		App().DestroyWindowImmediately(Window.ToSharedRef());
		Window.Reset();
	}

	// Padding given at construction is used from the first frame.
	SetItemCount(20);
	TSharedRef<SListView<FBarItemPtr>> List = SNew(SListView<FBarItemPtr>)
												  .ListItemsSource(&Items)
												  .ScrollbarPadding(FMargin(0, 0, 10, 0))
												  .OnGenerateRow_Lambda([this](FBarItemPtr Item, const TSharedRef<STableViewBase>& Owner)
																		{ return MakeRow(Item, Owner); });
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 50))[List]);
	EXPECT_EQ(RectOf(List->GetScrollBar().ToSharedRef()), FSlateRect(182, 50, 190, 100));
}

TEST_F(FSlateTableScrollBarTest, TheBarIsPaintedWithItsStyleAboveTheRows)
{
	FScrollBarStyle Style;
	Style.SetVerticalBackgroundImage(FSlateColorBrush(FLinearColor::Blue)).SetNormalThumbImage(FSlateColorBrush(FLinearColor::Red)).SetThickness(12.0f);
	TSharedRef<STableViewBase> View = MakeView(EViewKind::List, 20, [&Style](STableViewBase& V)
											   { V.SetScrollBarStyle(&Style); });
	View->SetScrollOffset(5.0);
	App().Tick();
	EXPECT_DOUBLE_EQ(RowWidth(View), 88.0);

	const TArray<const FSlateDrawElement*> Boxes = App().GetDrawElements(Window.ToSharedRef())->GetElementsOfType(EElementType::ET_Box);
	const FSlateDrawElement* Track = nullptr;
	const FSlateDrawElement* Thumb = nullptr;
	int32 HighestRowLayer = -1;
	for (const FSlateDrawElement* Box : Boxes)
	{
		if (Box->GetTint() == FLinearColor::Blue)
		{
			Track = Box;
		}
		else if (Box->GetTint() == FLinearColor::Red)
		{
			Thumb = Box;
		}
		else if (Box->GetPosition().X == 100.0 && Box->GetSize().Y <= 10.0)
		{
			HighestRowLayer = FMath::Max(HighestRowLayer, Box->GetLayer());
		}
	}
	ASSERT_NE(Track, nullptr);
	ASSERT_NE(Thumb, nullptr);
	EXPECT_EQ(Track->GetPosition(), FVector2D(188, 50));
	EXPECT_EQ(Track->GetSize(), FVector2D(12, 50));
	EXPECT_EQ(Thumb->GetPosition(), FVector2D(188, 62.5));
	EXPECT_EQ(Thumb->GetSize(), FVector2D(12, 12.5));
	ASSERT_GE(HighestRowLayer, 0);
	EXPECT_GT(Track->GetLayer(), HighestRowLayer);
	EXPECT_GT(Thumb->GetLayer(), Track->GetLayer());

	// A style set from a copy the caller frees afterwards stays with the bar.
	{
		FScrollBarStyle Temporary = Style;
		Temporary.SetNormalThumbImage(FSlateColorBrush(FLinearColor::Green));
		View->SetScrollBarStyle(&Temporary);
	}
	App().Tick();
	bool bGreenThumb = false;
	for (const FSlateDrawElement* Box : App().GetDrawElements(Window.ToSharedRef())->GetElementsOfType(EElementType::ET_Box))
	{
		bGreenThumb |= Box->GetTint() == FLinearColor::Green;
	}
	EXPECT_TRUE(bGreenThumb);
}

TEST_F(FSlateTableScrollBarTest, AnExternalBarIsDrivenByTheViewAndScrollsIt)
{
	External = SNew(SScrollBar);
	TSharedRef<STableViewBase> View = MakeView(EViewKind::List, 20);
	EXPECT_TRUE(View->IsUsingExternalScrollbar());
	EXPECT_EQ(View->GetScrollBar(), External);
	EXPECT_DOUBLE_EQ(RowWidth(View), 100.0) << "the rows keep the whole width";
	EXPECT_NEAR(External->ThumbSizeFraction(), 0.25f, 1e-4);

	View->SetScrollOffset(5.0);
	EXPECT_NEAR(External->GetOffsetFraction(), 0.25f, 1e-4);
	App().Tick();
	// The bar sits at (400, 50), 8 x 50; its thumb covers 62.5..75. A click below pages down.
	App().ClickMouse(FVector2D(404, 90));
	EXPECT_NEAR(View->GetScrollOffset(), 10.0, 1e-4);
	EXPECT_EQ(ScrollEvents, TArray<double>({5.0, 10.0}));
}
