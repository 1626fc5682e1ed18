/*
 * Drives a real catalog browser against the local web service and checks both what it shows and
 * the exact requests it sends. Most steps call the browser's handlers directly, settle the
 * replies, then compare lists, flags and request bodies. Tests clear the service's request log
 * midway where they need to count only what follows. Paging tests feed page replies by hand to
 * place the loaded run where they want it.
 */
#include "BrowserTestFixture.h"

#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/PanelWidget.h"
#include "Components/TextBlock.h"
#include "Components/TileView.h"
#include "Components/WidgetSwitcher.h"
#include "GUI/Base/GUIBrowserOptionData.h"
#include "GUI/Base/OptionButton.h"

namespace
{
const FString SearchPath = TEXT("/api/v1/catalog/search");

// Bodies are compared as whole strings, so field order and spacing must match what the browser
// writes. The 14 is the browser's page size: two default page replies make 28 entries below.
FString BodyOf(const TCHAR* Category, const TCHAR* Search, int32 Page, const TCHAR* Type = TEXT("model"))
{
	return FString::Printf(TEXT("{\"category\":\"%s\",\"asset_type\":\"%s\",\"search\":\"%s\",\"per_page\":14,\"page\":%d}"), Category, Type, Search, Page);
}
} // namespace

TEST_F(FBrowserTest, StartsOnTheCategoriesAndShortensTheOrganisationName)
{
	// A single-spaced name is cut after ten characters: "Exactly 10" has ten and stays whole,
	// while "Blue Horizon Interiors" ends inside its second word.
	const TTuple<const TCHAR*, const TCHAR*> Labels[] = {
		{TEXT("Blue Horizon Interiors"), TEXT("Blue Horiz")},
		{TEXT("Interiors&Co"), TEXT("Interiors&")},
		{TEXT("Tarvonel"), TEXT("Tarvonel")},
		{TEXT("Exactly 10"), TEXT("Exactly 10")},
		{TEXT("  Spaced   Out  Words"), TEXT("Spac Out")},
	};
	for (const auto& Label : Labels)
	{
		EXPECT_EQ(UGUIModelBrowser_Item::ShortenLabel(Label.Get<0>()), FString(Label.Get<1>())) << FStringToUTF8(Label.Get<0>());
	}

	// Set before the browser is made, since nothing later in this test refreshes the button's
	// text.
	Auth->OrganizationName = TEXT("Blue Horizon Interiors");
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	EXPECT_EQ(Browser->CollectionsButton->GetButtonText().ToString(), TEXT("Blue Horiz"));
	EXPECT_EQ(Browser->ContextPanel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Browser->SearchContextText->GetText().ToString(), TEXT("All Categories"));
	EXPECT_TRUE(Browser->bCategoriesLoaded);
	EXPECT_FALSE(Options(Browser).IsEmpty());
	EXPECT_EQ(Count(TEXT("/api/v1/models/categories")), 1);

	// Categories come once per run and kind: a second model browser asks nothing, a material browser asks its own.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	UGUIModelBrowser_Item* Second = MakeBrowser();
	// Equal options with no request counted show that the second browser was filled from the cache
	// rather than left empty.
	EXPECT_EQ(OptionIds(Second), OptionIds(Browser));
	EXPECT_EQ(Count(TEXT("/api/v1/models/categories")), 0);
	MakeBrowser(false);
	EXPECT_EQ(Count(TEXT("/api/v1/materials/categories")), 1);
}

TEST_F(FBrowserTest, SearchWaitsForTwoLettersAndHalfASecondOfQuiet)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Browser->SearchBox->SetText(FText::FromString(TEXT("s")));
	// The handler is called by hand with the text the box now holds, in place of a key stroke. One
	// letter is below the minimum, so even a full second brings no request.
	Browser->OnSearchTextChanged(FText::FromString(TEXT("s")));
	Harness->AdvanceSeconds(1.0);
	EXPECT_EQ(Count(SearchPath), 0);

	Browser->SearchBox->SetText(FText::FromString(TEXT("so")));
	Browser->OnSearchTextChanged(FText::FromString(TEXT("so")));
	// 0.3 s is short of the half second, and "sof" then starts a new wait. After 0.4 s more, 0.7 s
	// have passed since "so" but nothing may go out; another 0.2 s makes 0.6 s of quiet and sends
	// one request.
	Harness->AdvanceSeconds(0.3);
	Browser->SearchBox->SetText(FText::FromString(TEXT("sof")));
	Browser->OnSearchTextChanged(FText::FromString(TEXT("sof")));
	Harness->AdvanceSeconds(0.4);
	EXPECT_EQ(Count(SearchPath), 0) << "a key stroke restarts the wait";
	Harness->AdvanceSeconds(0.2);
	Settle();
	EXPECT_EQ(Bodies(SearchPath), TArray<FString>({BodyOf(TEXT(""), TEXT("sof"), 1)}));
	// Face 0 of the switcher holds the items and face 1 the categories, so a search also leaves
	// the categories.
	EXPECT_EQ(Browser->WidgetSwitcher->GetActiveWidgetIndex(), 0);
	EXPECT_FALSE(EntryIds(Browser).IsEmpty());

	// Emptying the box searches again without a query.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Browser->SearchBox->SetText(FText());
	Browser->OnSearchTextChanged(FText());
	Harness->AdvanceSeconds(0.6);
	Settle();
	EXPECT_EQ(Bodies(SearchPath), TArray<FString>({BodyOf(TEXT(""), TEXT(""), 1)}));
}

TEST_F(FBrowserTest, ACategoryIsSentEmptyWhileASearchIsOn)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Browser->OnOptionSelected_Dispatch(TEXT("Sofas"));
	Settle();
	EXPECT_EQ(Browser->SearchContextText->GetText().ToString(), TEXT("Sofas"));
	EXPECT_EQ(Browser->ContextPanel->GetVisibility(), ESlateVisibility::Visible);
	Browser->OnSearchTextCommitted(FText::FromString(TEXT("loveseat")), ETextCommit::OnEnter);
	// Only Enter searches.
	Browser->OnSearchTextCommitted(FText::FromString(TEXT("other")), ETextCommit::OnUserMovedFocus);
	Settle();
	// The order matters: first the category with an empty search, then the search with an empty
	// category. A third body would mean that the commit by moved focus had searched as well.
	EXPECT_EQ(Bodies(SearchPath), TArray<FString>({BodyOf(TEXT("Sofas"), TEXT(""), 1), BodyOf(TEXT(""), TEXT("loveseat"), 1)}));
	EXPECT_EQ(EntryIds(Browser).Num(), 1);
}

TEST_F(FBrowserTest, FavouritesAreAskedWithTheQueryEncoded)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Browser->FavoritesButton->OnButtonClicked();
	Settle();
	EXPECT_TRUE(Browser->FavoritesButton->IsWidgetSelected());
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::Favorites);
	EXPECT_EQ(Browser->SearchContextText->GetText().ToString(), TEXT("Favourites"));
	Browser->OnSearchTextCommitted(FText::FromString(TEXT("a b")), ETextCommit::OnEnter);
	Settle();
	const TArray<FString> Sent = Targets(TEXT("/api/v1/me/favorites/models"));
	ASSERT_EQ(Sent.Num(), 2);
	// Without a query the search parameter is left out altogether, not sent empty; the second
	// request carries it with the space written as %20.
	EXPECT_TRUE(Sent[0].EndsWith(TEXT("/api/v1/me/favorites/models?per_page=14&page=1"))) << FStringToUTF8(Sent[0]);
	EXPECT_TRUE(Sent[1].EndsWith(TEXT("?per_page=14&page=1&search=a%20b"))) << FStringToUTF8(Sent[1]);

	// A click on the source already selected does nothing.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Browser->FavoritesButton->OnButtonClicked();
	Settle();
	EXPECT_TRUE(Browser->FavoritesButton->IsWidgetSelected());
	EXPECT_EQ(Browser->SearchQuery, TEXT("a b"));
	// The whole log is checked, not just the favourites path, so a reload from another source
	// would show up too.
	EXPECT_EQ(Received().Num(), 0);
}

TEST_F(FBrowserTest, PagesLoadBothWaysAndAPrependedPageKeepsTheView)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Browser->OnOptionSelected_Dispatch(TEXT("Sofas"));
	Settle();
	// Choosing a category has already loaded items. They are cleared and two pages fed by hand, so
	// that the loaded run starts at page 3 and has a page before it to ask for.
	Browser->ClearModelsList();
	Browser->ProcessPageResponse(PageReply(3, 6, 300));
	Browser->ProcessPageResponse(PageReply(4, 6, 400));
	ASSERT_EQ(EntryIds(Browser).Num(), 28);
	EXPECT_EQ(Browser->FirstLoadedPage, 3);
	EXPECT_EQ(Browser->LastLoadedPage, 4);
	EXPECT_EQ(Browser->LastPage, 6);

	// Back at the top: page 2 is asked for and put in front, the view staying on the same items.
	Script(TEXT("POST"), SearchPath, 200, PageReply(2, 6, 200));
	// The offset is set on the view as well as passed to the handler, because the view's own
	// offset is read back below: 1 plus the 14 items put in front gives 15.
	Browser->ModelsTileView->SetScrollOffset(1.0f);
	Browser->HandleListScrolled(1.0f);
	// Read before settling, while the request is still open; the reply clears the flag.
	EXPECT_TRUE(Browser->bLoadingPreviousPage);
	Settle();
	EXPECT_EQ(Bodies(SearchPath).Last(), BodyOf(TEXT("Sofas"), TEXT(""), 2));
	const TArray<FString> Ids = EntryIds(Browser);
	ASSERT_EQ(Ids.Num(), 42);
	EXPECT_EQ(Ids[0], TEXT("200"));
	// The former first item moves from index 0 to 14, one page further down.
	EXPECT_EQ(Ids[14], TEXT("300"));
	EXPECT_FLOAT_EQ(Browser->ModelsTileView->GetScrollOffset(), 15.0f);
	EXPECT_EQ(Browser->FirstLoadedPage, 2);
	EXPECT_FALSE(Browser->bLoadingPreviousPage);
	// Item 15 lies in the second block of 14, which is page 3 in a run that now starts at page 2.
	EXPECT_EQ(Browser->CurrentPage, 3);

	// A later page that arrives without the previous-page flag goes to the end.
	Browser->ClearModelsList();
	Browser->ProcessPageResponse(PageReply(3, 6, 300));
	Browser->ProcessPageResponse(PageReply(4, 6, 400));
	Browser->ProcessPageResponse(PageReply(5, 6, 500));
	EXPECT_EQ(Browser->FirstLoadedPage, 3);
	EXPECT_EQ(Browser->LastLoadedPage, 5);
	// Two pages of 14 fill indexes 0 to 27, so 28 is the first item of the page added last.
	EXPECT_EQ(EntryIds(Browser)[28], TEXT("500"));

	// Near the end the next page is asked for; replies without a page number add nothing.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Script(TEXT("POST"), SearchPath, 200, TEXT("{\"meta\":{\"last_page\":6},\"data\":[{\"id\":\"9\"}]}"));
	// With 42 items an offset of 30 leaves 12, less than a page. The run ends at page 5 of 6, so
	// page 6 is the one to ask for.
	Browser->ModelsTileView->SetScrollOffset(30.0f);
	Browser->HandleListScrolled(30.0f);
	Settle();
	EXPECT_EQ(Bodies(SearchPath), TArray<FString>({BodyOf(TEXT("Sofas"), TEXT(""), 6)}));
	// The reply's item "9" is dropped for want of a current page, so the count stays at 42. The
	// loading flag must fall all the same, or no later scroll could ask for the next page.
	EXPECT_EQ(EntryIds(Browser).Num(), 42);
	EXPECT_FALSE(Browser->bLoadingNextPage);
}

TEST_F(FBrowserTest, ALoadWithoutTokenSendsNothingAndLeavesPagingFree)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Browser->OnOptionSelected_Dispatch(TEXT("Sofas"));
	Settle();
	Browser->ClearModelsList();
	// One page of three is loaded, so at offset 5 only 9 items remain and page 2 is due; the
	// missing token is then the only thing that holds the request back.
	Browser->ProcessPageResponse(PageReply(1, 3, 100));
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));

	const FString Token = Auth->AccessToken;
	Auth->AccessToken.Empty();
	Browser->HandleListScrolled(5.0f);
	// No request means no reply to clear the flag. Were it left set, the second scroll below would
	// be taken for a repeat and send nothing.
	EXPECT_FALSE(Browser->bLoadingNextPage);
	Settle();
	EXPECT_EQ(Received(SearchPath).Num(), 0);

	// With a token again the same scroll pages on.
	Auth->AccessToken = Token;
	Browser->HandleListScrolled(5.0f);
	Settle();
	EXPECT_EQ(Bodies(SearchPath), TArray<FString>({BodyOf(TEXT("Sofas"), TEXT(""), 2)}));
}

TEST_F(FBrowserTest, BackFromTheFavouritesRestoresModeFaceAndContext)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	// The public source is chosen first, so that going back has a mode other than the favourites
	// to restore.
	Browser->PublicButton->OnButtonClicked();
	Browser->OnOptionSelected_Dispatch(TEXT("Sofas"));
	Settle();
	ASSERT_EQ(Browser->WidgetSwitcher->GetActiveWidgetIndex(), 0);
	Browser->FavoritesButton->OnButtonClicked();
	Settle();
	EXPECT_FALSE(Browser->PublicButton->IsWidgetSelected());
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));

	Browser->OnBackButtonClicked();
	Settle();
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::Public);
	EXPECT_TRUE(Browser->PublicButton->IsWidgetSelected());
	EXPECT_FALSE(Browser->FavoritesButton->IsWidgetSelected());
	EXPECT_EQ(Browser->WidgetSwitcher->GetActiveWidgetIndex(), 0);
	// The label returns to "Sofas" although the category itself was cleared, so the text shown and
	// the category sent differ here.
	EXPECT_EQ(Browser->SearchContextText->GetText().ToString(), TEXT("Sofas"));
	EXPECT_EQ(Browser->BackButton->GetVisibility(), ESlateVisibility::Visible);
	// The favourites cleared the category, so the reload asks for the whole catalog's first page.
	EXPECT_EQ(Bodies(SearchPath), TArray<FString>({BodyOf(TEXT(""), TEXT(""), 1)}));

	// Back in the public catalog returns to the categories.
	Browser->OnBackButtonClicked();
	// No settling is needed: the switch to the categories and the emptying of the list happen
	// within the call.
	EXPECT_EQ(Browser->WidgetSwitcher->GetActiveWidgetIndex(), 1);
	EXPECT_EQ(Browser->ContextPanel->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_TRUE(EntryIds(Browser).IsEmpty());
}
