/*
 * Exercises browsing through the collection trees of brands and of the user. A whole tree arrives
 * in one reply; choosing a collection pushes a level taken from that reply, and choosing assets
 * opens a paged result list that does send a request. Back leaves the result list first and then
 * climbs one level at a time. Fetched trees are kept for the whole process and shared between
 * browsers. Tests script a reply before the call that asks for it, and call Settle before reading
 * what it brought.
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
/** Root: "Living" (collection 1, holding "Sofas" assets 11 and collection 12 holding assets 121), "Offers" (assets 2). */
const TCHAR* TreeReply = TEXT(R"({"data":[
	{"name":"Living","type":"Collection","id":1,"thumbnail":"t1","updatedAt":"u1","children":[
		{"name":"Sofas","type":"assets","id":11},
		{"name":"Corner","type":"collection","id":12,"children":[{"name":"Deep","type":"assets","id":121}]}]},
	{"name":"Offers","type":"ASSETS","id":2},
	{"name":"Loose","type":"collection"},
	{"name":"Hidden","type":"folder","id":3},
	5]})");

// A null widget, and any state other than Visible, counts as not shown.
bool IsShown(const UWidget* Widget)
{
	return Widget && Widget->GetVisibility() == ESlateVisibility::Visible;
}
} // namespace

TEST_F(FBrowserTest, ABrandTreeIsFetchedOncePerRunAndKind)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Browser->BrandsButton->OnButtonClicked();
	Settle();
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::BrandsList);
	ASSERT_TRUE(OptionIds(Browser).Contains(TEXT("BRAND_nordvik")));
	EXPECT_EQ(Browser->SearchContextText->GetText().ToString(), TEXT("Brands"));

	// Scripted before the brand is chosen, because the choice sends the request.
	Script(TEXT("GET"), TEXT("/api/v1/brands/nordvik/collections"), 200, TreeReply);
	// The prefix is written in lower case here and in upper case elsewhere; both must select the
	// brand.
	Browser->OnOptionSelected_Dispatch(TEXT("brand_nordvik"));
	Settle();
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::BrandTree);
	EXPECT_EQ(Browser->SearchContextText->GetText().ToString(), TEXT("Nordvik Living"));
	// Node types are matched in any letter case, so "Collection" and "ASSETS" are accepted.
	// "Loose" has no id and gets -1, while the "folder" node and the bare number 5 are dropped.
	EXPECT_EQ(OptionIds(Browser), TArray<FString>({TEXT("COLLECTION_1"), TEXT("ASSET_2"), TEXT("COLLECTION_-1")}));
	const TArray<UGUIBrowserOptionData*> Shown = Options(Browser);
	EXPECT_EQ(Shown[0]->OptionType, EBrowserOptionType::Collection);
	EXPECT_EQ(Shown[0]->ImageUrl, TEXT("t1"));
	// The option carries the brand's slug, which the node in the reply does not contain.
	EXPECT_EQ(Shown[0]->Slug, TEXT("nordvik"));
	EXPECT_EQ(Shown[0]->UpdatedAt, TEXT("u1"));
	// A node without id is listed without picture.
	EXPECT_EQ(Shown[2]->OptionName, TEXT("Loose"));
	EXPECT_EQ(Shown[2]->OptionType, EBrowserOptionType::Category);
	EXPECT_TRUE(Shown[2]->ImageUrl.IsEmpty());
	const TArray<FString> First = Targets(TEXT("/api/v1/brands/nordvik/collections"));
	ASSERT_EQ(First.Num(), 1);
	EXPECT_TRUE(First[0].EndsWith(TEXT("?asset_type=model")));

	// Chosen again, the tree comes from the cache at once; a second browser shares it.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Browser->OnBrandGridOptionSelected(TEXT("BRAND_nordvik"));
	// Read without Settle, so the three options can only come from the cache.
	EXPECT_EQ(OptionIds(Browser).Num(), 3);
	UGUIModelBrowser_Item* Other = MakeBrowser();
	// The upper-case slug must find the same cached tree, otherwise one brand would be fetched
	// once for each spelling.
	Other->OnBrandGridOptionSelected(TEXT("BRAND_NORDVIK"));
	EXPECT_EQ(OptionIds(Other).Num(), 3);
	// The count is zero for both spellings, so neither browser asked the service.
	EXPECT_EQ(Count(TEXT("/api/v1/brands/nordvik/collections")), 0);
	EXPECT_EQ(Count(TEXT("/api/v1/brands/NORDVIK/collections")), 0);

	// The materials of the same brand are another tree.
	UGUIModelBrowser_Item* Materials = MakeBrowser(false);
	// The log was not cleared since the cached choices, so the one request found below belongs to
	// this material browser.
	Materials->OnBrandGridOptionSelected(TEXT("BRAND_nordvik"));
	Settle();
	const TArray<FString> Material = Targets(TEXT("/api/v1/brands/nordvik/collections"));
	ASSERT_EQ(Material.Num(), 1);
	EXPECT_TRUE(Material[0].EndsWith(TEXT("?asset_type=material")));
}

TEST_F(FBrowserTest, ASlugThatCouldLeaveItsPathSegmentSendsNothing)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	// The slug becomes a segment of the request path, so slashes, dots, a query mark, percent
	// escapes and an empty slug all have to be refused before a request is built.
	for (const TCHAR* Hostile : {TEXT("BRAND_../me"), TEXT("BRAND_a/b"), TEXT("BRAND_"), TEXT("BRAND_a?b=1"), TEXT("BRAND_%2e%2e")})
	{
		Browser->OnBrandGridOptionSelected(Hostile);
		// Loading a page is tried as well, since it would use whatever brand the refused choice
		// had left behind.
		Browser->LoadPage(1);
	}
	// Gives a request that was sent by mistake the time to arrive; without it a count of zero
	// would prove little.
	Settle();
	EXPECT_EQ(Received().Num(), 0);
}

TEST_F(FBrowserTest, CollectionsDescendAndTheBackButtonClimbs)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Script(TEXT("GET"), TEXT("/api/v1/brands/casa-terra/collections"), 200, TreeReply);
	Browser->BrandsButton->OnButtonClicked();
	Settle();
	Browser->OnBrandGridOptionSelected(TEXT("BRAND_casa-terra"));
	Settle();
	// One level is the brand's root; every collection entered adds another.
	ASSERT_EQ(Browser->TreeLevels.Num(), 1);

	Browser->OnBrandGridOptionSelected(TEXT("COLLECTION_1"));
	// No Settle is needed, because the children came with the tree and no request is sent.
	EXPECT_EQ(OptionIds(Browser), TArray<FString>({TEXT("ASSET_11"), TEXT("COLLECTION_12")}));
	EXPECT_EQ(Browser->SearchContextText->GetText().ToString(), TEXT("Living"));
	Browser->OnBrandGridOptionSelected(TEXT("COLLECTION_12"));
	EXPECT_EQ(OptionIds(Browser), TArray<FString>({TEXT("ASSET_121")}));
	// The three levels are the root, "Living" and "Corner".
	ASSERT_EQ(Browser->TreeLevels.Num(), 3);
	// A collection whose children were never met does nothing.
	Browser->OnBrandGridOptionSelected(TEXT("COLLECTION_77"));
	EXPECT_EQ(Browser->TreeLevels.Num(), 3);

	// Assets of a collection are paged in the result list; back returns to the level that was on screen.
	Browser->OnBrandGridOptionSelected(TEXT("ASSET_121"));
	Settle();
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::BrandCollection);
	// Page 0 of the switcher holds the result list and page 1 the grid of options.
	EXPECT_EQ(Browser->WidgetSwitcher->GetActiveWidgetIndex(), 0);
	EXPECT_EQ(Browser->SearchContextText->GetText().ToString(), TEXT("Deep"));
	// The node's own id, 121, goes into the path, not the id of collection 12 that contains it.
	EXPECT_EQ(Count(TEXT("/api/v1/brands/casa-terra/collections/121/search")), 1);
	Browser->OnBackButtonClicked();
	EXPECT_EQ(Browser->WidgetSwitcher->GetActiveWidgetIndex(), 1);
	// Leaving the result list does not climb: the level of "Corner" is still there, and the next
	// back removes it.
	EXPECT_EQ(OptionIds(Browser), TArray<FString>({TEXT("ASSET_121")}));
	// -1 stands for no collection, so later requests are not tied to 121.
	EXPECT_EQ(Browser->CurrentCollectionId, -1);
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::BrandTree);

	Browser->OnBackButtonClicked();
	EXPECT_EQ(OptionIds(Browser), TArray<FString>({TEXT("ASSET_11"), TEXT("COLLECTION_12")}));
	Browser->OnBackButtonClicked();
	EXPECT_EQ(OptionIds(Browser).Num(), 3);
	// The button stays at a brand's root, because the brand list still lies above it.
	EXPECT_TRUE(IsShown(Browser->BackButton));

	// At a brand's root, back returns to the brand list and asks for the brands again.
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Browser->OnBackButtonClicked();
	Settle();
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::BrandsList);
	// The slug is cleared along with the tree, so the brand list does not act for the brand that
	// was left.
	EXPECT_TRUE(Browser->CurrentBrandSlug.IsEmpty());
	EXPECT_EQ(Count(TEXT("/api/v1/brands")), 1);
	EXPECT_TRUE(OptionIds(Browser).Contains(TEXT("BRAND_casa-terra")));
	EXPECT_FALSE(IsShown(Browser->BackButton));
	EXPECT_EQ(Browser->ContextPanel->GetVisibility(), ESlateVisibility::Collapsed);
}

TEST_F(FBrowserTest, TheOwnCollectionsStayAtTheirRootOnBack)
{
	UGUIModelBrowser_Item* Browser = MakeBrowser();
	ASSERT_NE(Browser, nullptr);
	Script(TEXT("GET"), TEXT("/api/v1/me/collections"), 200, TreeReply);
	Browser->CollectionsButton->OnButtonClicked();
	Settle();
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::MyCollectionsList);
	ASSERT_EQ(OptionIds(Browser).Num(), 3);

	// The user's collections have no list above them, so back at their root must change neither
	// mode nor options.
	Browser->OnBackButtonClicked();
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::MyCollectionsList);
	EXPECT_EQ(OptionIds(Browser).Num(), 3);

	Browser->OnBrandGridOptionSelected(TEXT("COLLECTION_1"));
	EXPECT_TRUE(IsShown(Browser->BackButton));
	Browser->OnBrandGridOptionSelected(TEXT("ASSET_11"));
	Settle();
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::MyCollection);
	// The path goes through "me" and not a brand, although the tree and its ids are the same as in
	// the brand tests.
	EXPECT_EQ(Count(TEXT("/api/v1/me/collections/11/search")), 1);
	Browser->OnBackButtonClicked();
	// The mode is the same at every depth of this tree; only the options show that back returned
	// to the level below the root.
	EXPECT_EQ(Browser->BrowserMode, EBrowserMode::MyCollectionsList);
	EXPECT_EQ(OptionIds(Browser), TArray<FString>({TEXT("ASSET_11"), TEXT("COLLECTION_12")}));
	Browser->OnBackButtonClicked();
	EXPECT_EQ(OptionIds(Browser).Num(), 3);
	// Unlike at a brand's root, the button is hidden here, as there is nowhere left to climb.
	EXPECT_FALSE(IsShown(Browser->BackButton));
	EXPECT_EQ(Browser->ContextPanel->GetVisibility(), ESlateVisibility::Collapsed);

	// A reply that is not JSON is kept but ignored, so the next request asks the service again.
	UGUIModelBrowser_Item::ClearProcessCaches();
	Admin(TEXT("DELETE"), TEXT("/__admin/requests"));
	Script(TEXT("GET"), TEXT("/api/v1/me/collections"), 200, TEXT("<html>"), 0, TEXT("text/html"));
	Browser->RequestMyCollections();
	Settle();
	// The unusable reply leaves the three options from before on screen instead of emptying the
	// grid.
	EXPECT_EQ(OptionIds(Browser).Num(), 3);
	Browser->RequestMyCollections();
	Settle();
	// Two calls make two requests. A count of one would mean that the unusable reply had been
	// taken for a cached tree.
	EXPECT_EQ(Count(TEXT("/api/v1/me/collections")), 2);
}
