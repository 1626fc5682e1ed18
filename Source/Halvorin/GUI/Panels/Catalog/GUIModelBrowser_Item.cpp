/*
 * Runs a catalog browser with two faces: a grid of options (face 1) and a paged list of models or
 * materials (face 0). BrowserMode is the central state: it selects the page address in
 * MakePageUrl, the header text and what Back does. Source buttons set the mode and clear the old
 * list; LoadPage sends one page request, whose reply HandlePageResponse places in the tile view.
 * Brand and collection trees are walked through TreeLevels, whose last element is the level on
 * screen, with child lists waiting in CollectionChildren. Brands, categories and tree replies are
 * shared by all browsers of the run.
 */
#include "GUI/Panels/Catalog/GUIModelBrowser_Item.h"

#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/PanelWidget.h"
#include "Components/TextBlock.h"
#include "Components/TileView.h"
#include "Components/WidgetSwitcher.h"
#include "Dom/JsonObject.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GUI/Base/GUIBrowserOptionData.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Catalog/CatalogPaging.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "JsonObjectConverter.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Serialization/JsonSerializer.h"
#include "TimerManager.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVCatalogSubsystem.h"
#include "Web/HVWebRequest.h"

namespace
{
/** What every browser of the run shares. */
struct FBrowserCaches
{
	TArray<FBrandData> Brands;
	// The flags tell a loaded but empty list from one that was never fetched.
	bool bBrandsLoaded = false;
	TArray<FCategoryData> ModelCategories;
	bool bModelCategoriesLoaded = false;
	TArray<FCategoryData> MaterialCategories;
	bool bMaterialCategoriesLoaded = false;
	/** Tree reply texts by lower-cased request URL. */
	TMap<FString, FString> Trees;
};

FBrowserCaches& Caches()
{
	static FBrowserCaches Shared;
	return Shared;
}

FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}

// Returns true only for an object with a "data" array; OutNodes is untouched otherwise.
// bOutIsObject keeps the two failures apart: HandleTreeResponse empties the grid for an object
// without the array and leaves it alone for text that is no object at all.
bool ReadDataArray(const FString& Text, TArray<TSharedPtr<FJsonValue>>& OutNodes, bool& bOutIsObject)
{
	TSharedPtr<FJsonObject> Object;
	bOutIsObject = HVWeb::ParseJsonObject(Text, Object);
	const TArray<TSharedPtr<FJsonValue>>* Data = nullptr;
	if (!bOutIsObject || !Object->TryGetArrayField(TEXT("data"), Data))
	{
		return false;
	}
	OutNodes = *Data;
	return true;
}

/** "BRAND_", "COLLECTION_" or "ASSET_" in any case. */
bool IsTreeOptionId(const FString& Value)
{
	return Value.StartsWith(TEXT("BRAND_"), ESearchCase::IgnoreCase) || Value.StartsWith(TEXT("COLLECTION_"), ESearchCase::IgnoreCase) || Value.StartsWith(TEXT("ASSET_"), ESearchCase::IgnoreCase);
}

/** The whole text as a decimal integer; false for anything else. */
bool ParseNodeId(const FString& Text, int32& OutId)
{
	// 11 characters are enough for "-2147483648" and keep the sum far inside int64, so the loop
	// cannot overflow; "99999999999" passes here and fails the int32 range check below.
	if (Text.IsEmpty() || Text.Len() > 11)
	{
		return false;
	}
	int32 Start = Text[0] == TEXT('-') ? 1 : 0;
	if (Start == Text.Len())
	{
		return false;
	}
	int64 Value = 0;
	for (int32 Index = Start; Index < Text.Len(); ++Index)
	{
		if (Text[Index] < TEXT('0') || Text[Index] > TEXT('9'))
		{
			return false;
		}
		Value = Value * 10 + (Text[Index] - TEXT('0'));
	}
	Value = Start ? -Value : Value;
	if (Value < MIN_int32 || Value > MAX_int32)
	{
		return false;
	}
	OutId = int32(Value);
	return true;
}

int32 NodeId(const TSharedPtr<FJsonObject>& Node)
{
	double Number = -1.0;
	return Node->TryGetNumberField(TEXT("id"), Number) ? int32(Number) : -1;
}

FString NodeString(const TSharedPtr<FJsonObject>& Node, const TCHAR* Field)
{
	FString Value;
	Node->TryGetStringField(Field, Value);
	return Value;
}
} // namespace

// Resets the shared lists and tree replies together. Browsers that already copied brands or
// categories keep their copies. The reply for the user's own collections is filed under its URL
// without the account, so this has to run when the account changes.
void UGUIModelBrowser_Item::ClearProcessCaches()
{
	Caches() = FBrowserCaches();
}

void UGUIModelBrowser_Item::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (SearchBox)
	{
		SearchBox->OnTextCommitted.AddUniqueDynamic(this, &UGUIModelBrowser_Item::OnSearchTextCommitted);
		SearchBox->OnTextChanged.AddUniqueDynamic(this, &UGUIModelBrowser_Item::OnSearchTextChanged);
	}
	if (ModelsTileView)
	{
		ModelsTileView->OnListViewScrolled().AddUObject(this, &UGUIModelBrowser_Item::HandleListScrolledEvent);
		ModelsTileView->SetScrollbarPadding(FMargin(0.0f, 0.0f, 10.0f, 0.0f));
	}
	if (BackButton)
	{
		BackButton->OnClicked.AddUniqueDynamic(this, &UGUIModelBrowser_Item::OnBackButtonClicked);
	}
	if (FavoritesButton)
	{
		FavoritesButton->OnClicked.AddUniqueDynamic(this, &UGUIModelBrowser_Item::OnFavoritesClicked);
	}
	if (BrandsButton)
	{
		BrandsButton->OnClicked.AddUniqueDynamic(this, &UGUIModelBrowser_Item::OnBrandsButtonClicked);
	}
	if (PublicButton)
	{
		PublicButton->OnClicked.AddUniqueDynamic(this, &UGUIModelBrowser_Item::OnPublicButtonClicked);
	}
	if (CollectionsButton)
	{
		CollectionsButton->OnClicked.AddUniqueDynamic(this, &UGUIModelBrowser_Item::OnCollectionsButtonClicked);
		UGameInstance* GameInstance = GetGameInstance();
		if (const UHVAuthSubsystem* Auth = GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr)
		{
			// Read once at initialization, so sign-in has to have filled OrganizationName by now.
			CollectionsButton->SetButtonText(FText::FromString(ShortenLabel(Auth->OrganizationName)));
		}
	}
	SetContextVisible(false);
	BrowserMode = EBrowserMode::Public;
	UpdateSectionHeader();
	LoadCategories();
}

// Fits a label to at most 10 characters. "Modern Furniture" becomes "Mode Furni" (4, a space, 5);
// a single long word such as "Warehouse-12A" is cut to "Warehouse-"; words after the second are
// dropped.
FString UGUIModelBrowser_Item::ShortenLabel(const FString& Label)
{
	if (Label.Len() <= 10)
	{
		return Label;
	}
	TArray<FString> Words;
	Label.ParseIntoArray(Words, TEXT(" "), true);
	if (Words.Num() < 2)
	{
		return Label.Left(10);
	}
	return Words[0].Left(4) + TEXT(" ") + Words[1].Left(5);
}

FString UGUIModelBrowser_Item::GetAccessToken() const
{
	UGameInstance* GameInstance = GetGameInstance();
	const UHVAuthSubsystem* Auth = GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr;
	return Auth ? Auth->AccessToken : FString();
}

// --- Paging ---

FString UGUIModelBrowser_Item::MakePageUrl(int32 PageNumber) const
{
	// The brand slug comes from a reply; one that could leave its path segment sends nothing.
	const bool bBrandSlugUsable = UModelDownloadLibrary::IsValidSlug(CurrentBrandSlug);
	const FString Slug = HVWeb::EncodePathSegment(CurrentBrandSlug);
	// Only Favorites puts the page number, page size and search into the address; the other modes
	// send them in the body built by LoadPage. An empty result tells LoadPage to send nothing.
	switch (BrowserMode)
	{
	case EBrowserMode::Public:
		return ApiEndpoint.IsEmpty() ? FString() : HVWeb::MakeServiceUrl(ApiEndpoint);
	case EBrowserMode::BrandsList:
		return HVWeb::MakeServiceUrl(TEXT("api/v1/brands/search"));
	case EBrowserMode::BrandTree:
	case EBrowserMode::BrandRoot:
		return bBrandSlugUsable ? HVWeb::MakeServiceUrl(FString::Printf(TEXT("api/v1/brands/%s/search"), *Slug)) : FString();
	case EBrowserMode::BrandCollection:
		return bBrandSlugUsable ? HVWeb::MakeServiceUrl(FString::Printf(TEXT("api/v1/brands/%s/collections/%d/search"), *Slug, CurrentCollectionId)) : FString();
	case EBrowserMode::MyCollectionsList:
		return HVWeb::MakeServiceUrl(TEXT("api/v1/me/collections/search"));
	case EBrowserMode::MyCollection:
		return HVWeb::MakeServiceUrl(FString::Printf(TEXT("api/v1/me/collections/%d/search"), CurrentCollectionId));
	case EBrowserMode::Favorites:
	{
		FString Url = HVWeb::MakeServiceUrl(bIsModelBrowser ? TEXT("api/v1/me/favorites/models") : TEXT("api/v1/me/favorites/materials"));
		Url += FString::Printf(TEXT("?per_page=%d&page=%d"), PageSize, PageNumber);
		if (!SearchQuery.IsEmpty())
		{
			// With a PageSize of 24, page 2 and the search "oak", the address ends in
			// "?per_page=24&page=2&search=oak".
			Url += TEXT("&search=") + HVWeb::EncodeQueryValue(SearchQuery);
		}
		return Url;
	}
	default:
		return ApiEndpoint.IsEmpty() ? FString() : HVWeb::MakeServiceUrl(ApiEndpoint);
	}
}

void UGUIModelBrowser_Item::CancelPendingPage()
{
	CatalogPaging::CancelRequest(PendingPageRequest);
}

// Requests one page for the current mode, category and search. It does not clear the list, so a
// new listing needs ClearModelsList to have run before, while scrolling adds to what is there.
void UGUIModelBrowser_Item::LoadPage(int32 PageNumber)
{
	if (WidgetSwitcher && WidgetSwitcher->GetActiveWidgetIndex() != 0)
	{
		ShowFace(0);
		SetBackVisible(true);
		SetContextVisible(true);
	}
	const FString Token = GetAccessToken();
	const FString Url = MakePageUrl(PageNumber);
	if (Token.IsEmpty() || Url.IsEmpty() || !HVWeb::MayCarryToken(Url))
	{
		// Nothing is sent, so nothing will clear a loading flag: clear it here, or paging would stay blocked.
		bLoadingPreviousPage = false;
		bLoadingNextPage = false;
		return;
	}
	// The previous request is cancelled before the member is overwritten; afterwards nothing here
	// could reach it.
	CancelPendingPage();
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	PendingPageRequest = Request;
	Request->SetURL(Url);
	if (BrowserMode == EBrowserMode::Favorites)
	{
		Request->SetVerb(TEXT("GET"));
	}
	else
	{
		Request->SetVerb(TEXT("POST"));
		Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
		TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
		if (BrowserMode == EBrowserMode::Public)
		{
			// A search runs over all categories: with "Chairs" selected and "oak" typed, the body
			// has an empty category and "oak" as search.
			Body->SetStringField(TEXT("category"), SearchQuery.IsEmpty() ? SelectedCategory : FString());
		}
		Body->SetStringField(TEXT("asset_type"), AssetType());
		Body->SetStringField(TEXT("search"), SearchQuery);
		Body->SetNumberField(TEXT("per_page"), PageSize);
		Body->SetNumberField(TEXT("page"), PageNumber);
		Request->SetContentAsString(HVWeb::WriteJsonObject(Body));
	}
	Request->SetHeader(TEXT("Authorization"), FString::Printf(TEXT("Bearer %s"), *Token));
	Request->SetTimeout(PageTimeoutSeconds);
	Request->OnProcessRequestComplete().BindUObject(this, &UGUIModelBrowser_Item::HandlePageResponse);
	Request->ProcessRequest();
}

void UGUIModelBrowser_Item::HandlePageResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnected)
{
	PendingPageRequest.Reset();
	if (HVWeb::IsSuccess(Response, bConnected))
	{
		ProcessPageResponse(Response->GetContentAsString());
	}
	// Cleared after the reply is placed, because ProcessPageResponse reads bLoadingPreviousPage to
	// choose the end of the list; and cleared on failure too, or paging would stay blocked.
	bLoadingPreviousPage = false;
	bLoadingNextPage = false;
}

// Null for a value that is no object or does not convert to a record; ProcessPageResponse skips
// these, so one bad entry does not cost the page.
UModelListEntry* UGUIModelBrowser_Item::CreateListEntry(const TSharedPtr<FJsonValue>& Value)
{
	const TSharedPtr<FJsonObject>* Object = nullptr;
	FModelItemData Record;
	if (!Value.IsValid() || !Value->TryGetObject(Object) || !Object || !Object->IsValid() || !FJsonObjectConverter::JsonObjectToUStruct(Object->ToSharedRef(), &Record))
	{
		return nullptr;
	}
	UModelListEntry* Entry = NewObject<UModelListEntry>(this);
	Entry->InitFromModelData(Record);
	return Entry;
}

void UGUIModelBrowser_Item::ProcessPageResponse(const FString& ResponseText)
{
	if (!ModelsTileView)
	{
		return;
	}
	TSharedPtr<FJsonObject> Reply;
	if (!HVWeb::ParseJsonObject(ResponseText, Reply))
	{
		return;
	}
	const int32 ReplyPage = CatalogPaging::ReadReplyPage(*Reply, LastPage);
	// Page 0 marks a reply that cannot be placed; the list stays as it was.
	if (ReplyPage == 0)
	{
		return;
	}
	// Entries go in front only if a previous page was asked for and the reply lies below what is
	// loaded. With pages 3 to 5 loaded, page 2 is prepended and page 6 appended.
	const bool bPrepend = bLoadingPreviousPage && ReplyPage < FirstLoadedPage;
	TArray<UObject*> NewEntries;
	const TArray<TSharedPtr<FJsonValue>>* Data = nullptr;
	if (Reply->TryGetArrayField(TEXT("data"), Data))
	{
		for (const TSharedPtr<FJsonValue>& Value : *Data)
		{
			if (UModelListEntry* Entry = CreateListEntry(Value))
			{
				OwnedItems.Add(Entry);
				NewEntries.Add(Entry);
			}
		}
	}
	CatalogPaging::PlacePage(*ModelsTileView, NewEntries, bPrepend, ReplyPage, FirstLoadedPage, LastLoadedPage);
	UpdateCurrentPageFromScroll();
}

void UGUIModelBrowser_Item::HandleListScrolled(float Offset)
{
	UpdateCurrentPageFromScroll();
	const int32 Items = ModelsTileView ? ModelsTileView->GetNumItems() : 0;
	if (const int32 Page = CatalogPaging::PageForScroll(Offset, Items, 24.0f, FirstLoadedPage, LastLoadedPage, LastPage, bLoadingPreviousPage, bLoadingNextPage))
	{
		LoadPage(Page);
	}
}

void UGUIModelBrowser_Item::UpdateCurrentPageFromScroll()
{
	CatalogPaging::UpdateCurrentPage(ModelsTileView, PageSize, 15.0f, FirstLoadedPage, LastLoadedPage, CurrentPage);
}

void UGUIModelBrowser_Item::ClearModelsList()
{
	// A pending page belongs to the old listing and is cancelled before the view is reset, else
	// its reply could land in the emptied list.
	CancelPendingPage();
	CatalogPaging::ResetView(ModelsTileView, CurrentPage, FirstLoadedPage, LastLoadedPage, LastPage, bLoadingPreviousPage, bLoadingNextPage);
	// OwnedItems holds the objects of both faces, so only the list entries are taken out; the
	// grid's options stay.
	OwnedItems.RemoveAll([](const TObjectPtr<UObject>& Item)
						 { return Item && Item->IsA<UModelListEntry>(); });
}

// --- Search ---

void UGUIModelBrowser_Item::OnSearchTextChanged(const FText& Text)
{
	CatalogPaging::RestartSearchPause(GetWorld(), SearchDebounceTimer, FTimerDelegate::CreateUObject(this, &UGUIModelBrowser_Item::OnSearchDebounceElapsed), SearchDebounceSeconds, Text);
}

void UGUIModelBrowser_Item::OnSearchDebounceElapsed()
{
	if (!SearchBox)
	{
		return;
	}
	// Reads the box when the pause ends, so the search uses the latest text and not the one that
	// started the timer.
	StartSearch(SearchBox->GetText().ToString());
}

void UGUIModelBrowser_Item::OnSearchTextCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Only Enter searches at once; losing focus also commits the text but must not start a search.
	if (CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	StartSearch(Text.ToString());
}

// Works in the current mode, so the same text searches public items, one brand or a collection.
// SearchQuery must be set before LoadPage, which reads it from the member.
void UGUIModelBrowser_Item::StartSearch(const FString& Query)
{
	ClearModelsList();
	CurrentPage = 1;
	SearchQuery = Query;
	LoadPage(1);
}

// --- Source buttons ---

void UGUIModelBrowser_Item::SelectSourceButton(UOptionButton* Selected)
{
	for (UOptionButton* Button : {PublicButton.Get(), BrandsButton.Get(), CollectionsButton.Get(), FavoritesButton.Get()})
	{
		if (Button)
		{
			Button->SetSelected(Button == Selected);
		}
	}
}

void UGUIModelBrowser_Item::OnPublicButtonClicked()
{
	// The button has flipped itself already: a click on the selected one left it unselected.
	if (PublicButton && !PublicButton->IsWidgetSelected() && BrowserMode == EBrowserMode::Public)
	{
		PublicButton->SetSelected(true);
		return;
	}
	SelectSourceButton(PublicButton);
	BrowserMode = EBrowserMode::Public;
	ShowFace(1);
	ClearModelsList();
	CurrentBrandSlug.Empty();
	TreeLevels.Empty();
	CurrentCollectionId = -1;
	CurrentPage = 1;
	SearchQuery.Empty();
	SelectedCategory.Empty();
	SetContextVisible(false);
	UpdateSectionHeader();
	if (bCategoriesLoaded)
	{
		BuildCategoryOptions();
	}
	else
	{
		LoadCategories();
	}
}

// A click while the brand list is current only selects the button again. Inside a brand the mode
// is BrandTree or BrandCollection, so the same click goes on and returns to the list of brands.
void UGUIModelBrowser_Item::OnBrandsButtonClicked()
{
	if (BrandsButton && !BrandsButton->IsWidgetSelected() && BrowserMode == EBrowserMode::BrandsList)
	{
		BrandsButton->SetSelected(true);
		return;
	}
	SelectSourceButton(BrandsButton);
	BrowserMode = EBrowserMode::BrandsList;
	SelectedCategory.Empty();
	SearchQuery.Empty();
	CurrentBrandSlug.Empty();
	CurrentCollectionId = -1;
	TreeLevels.Empty();
	ClearModelsList();
	SetContextVisible(false);
	ShowFace(1);
	SetBackVisible(false);
	UpdateSectionHeader();
	// Takes over brands another browser has fetched. An empty list is requested again even when it
	// was loaded.
	if (!bBrandsLoaded && Caches().bBrandsLoaded)
	{
		Brands = Caches().Brands;
		bBrandsLoaded = true;
	}
	if (!bBrandsLoaded || Brands.IsEmpty())
	{
		LoadBrands();
		return;
	}
	ShowBrandOptions();
}

void UGUIModelBrowser_Item::OnCollectionsButtonClicked()
{
	if (CollectionsButton && !CollectionsButton->IsWidgetSelected() && BrowserMode == EBrowserMode::MyCollectionsList)
	{
		CollectionsButton->SetSelected(true);
		return;
	}
	SelectSourceButton(CollectionsButton);
	BrowserMode = EBrowserMode::MyCollectionsList;
	SelectedCategory.Empty();
	SearchQuery.Empty();
	CurrentBrandSlug.Empty();
	CurrentCollectionId = -1;
	TreeLevels.Empty();
	// Children are filed by id alone, and a brand's tree visited earlier may have left entries
	// there, so they go before the own collections load.
	CollectionChildren.Empty();
	ClearModelsList();
	SetContextVisible(false);
	ShowFace(1);
	SetBackVisible(false);
	UpdateSectionHeader();
	RequestMyCollections();
}

void UGUIModelBrowser_Item::OnFavoritesClicked()
{
	if (FavoritesButton && !FavoritesButton->IsWidgetSelected() && BrowserMode == EBrowserMode::Favorites)
	{
		FavoritesButton->SetSelected(true);
		return;
	}
	SelectSourceButton(FavoritesButton);
	// Remembered only when coming from another mode; saved inside Favorites, the mode would lead
	// Back to Favorites itself.
	if (BrowserMode != EBrowserMode::Favorites)
	{
		ModeBeforeFavorites = BrowserMode;
		SwitcherIndexBeforeFavorites = WidgetSwitcher ? WidgetSwitcher->GetActiveWidgetIndex() : 1;
		ContextTextBeforeFavorites = SearchContextText ? SearchContextText->GetText() : FText();
	}
	BrowserMode = EBrowserMode::Favorites;
	SelectedCategory.Empty();
	SearchQuery.Empty();
	ClearModelsList();
	CurrentPage = 1;
	UpdateSectionHeader();
	LoadPage(1);
}

// --- Categories and brands ---

void UGUIModelBrowser_Item::LoadCategories()
{
	FBrowserCaches& Shared = Caches();
	const bool bCached = bIsModelBrowser ? Shared.bModelCategoriesLoaded : Shared.bMaterialCategoriesLoaded;
	if (bCached)
	{
		Categories = bIsModelBrowser ? Shared.ModelCategories : Shared.MaterialCategories;
		bCategoriesLoaded = true;
		BuildCategoryOptions();
		return;
	}
	UGameInstance* GameInstance = GetGameInstance();
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	if (Catalog)
	{
		Catalog->RequestCategories(FOnCategoriesRequestDone::CreateUObject(this, &UGUIModelBrowser_Item::HandleCategoriesReceived), bIsModelBrowser);
	}
}

void UGUIModelBrowser_Item::HandleCategoriesReceived(bool bSuccess, const TArray<FCategoryData>& Received)
{
	if (!bSuccess)
	{
		return;
	}
	// The shared lists are filled even without a panel, so the next browser needs no request.
	FBrowserCaches& Shared = Caches();
	(bIsModelBrowser ? Shared.ModelCategories : Shared.MaterialCategories) = Received;
	(bIsModelBrowser ? Shared.bModelCategoriesLoaded : Shared.bMaterialCategoriesLoaded) = true;
	if (CategoryButtonsPanel)
	{
		Categories = Received;
		bCategoriesLoaded = true;
		BuildCategoryOptions();
	}
}

void UGUIModelBrowser_Item::BuildCategoryOptions()
{
	if (!CategoryButtonsPanel)
	{
		return;
	}
	ClearOptionPanel();
	for (const FCategoryData& Category : Categories)
	{
		UGUIBrowserOptionData* Option = NewObject<UGUIBrowserOptionData>(this);
		Option->OptionType = EBrowserOptionType::Category;
		Option->OptionName = Category.Name;
		Option->ImageUrl = Category.ImageUrl;
		AddOption(Option);
	}
}

// Requires CategoryButtonsPanel; the callers have checked it. The view is emptied before the
// options leave OwnedItems, and the model entries in there stay.
void UGUIModelBrowser_Item::ClearOptionPanel()
{
	CategoryButtonsPanel->ClearListItems();
	OwnedItems.RemoveAll([](const TObjectPtr<UObject>& Item)
						 { return Item && Item->IsA<UGUIBrowserOptionData>(); });
}

void UGUIModelBrowser_Item::AddOption(UGUIBrowserOptionData* Option)
{
	// The option holds a callback into the browser, so it captures it weakly and does nothing once
	// the browser is gone.
	TWeakObjectPtr<UGUIModelBrowser_Item> WeakThis(this);
	Option->OnOptionClicked = [WeakThis](const FString& Id)
	{
		if (UGUIModelBrowser_Item* Self = WeakThis.Get())
		{
			Self->OnOptionSelected_Dispatch(Id);
		}
	};
	OwnedItems.Add(Option);
	CategoryButtonsPanel->AddItem(Option);
}

// The prefix decides: "ASSET_42" goes to the tree, while "Chairs" has none and is taken as a
// category.
void UGUIModelBrowser_Item::OnOptionSelected_Dispatch(const FString& SelectedOption)
{
	if (IsTreeOptionId(SelectedOption))
	{
		OnBrandGridOptionSelected(SelectedOption);
		return;
	}
	OnCategorySelected(SelectedOption);
}

void UGUIModelBrowser_Item::OnCategorySelected(const FString& SelectedOption)
{
	SelectedCategory = SelectedOption;
	SetContextVisible(true);
	SetContextText(FText::FromString(SelectedOption));
	LoadPage(CurrentPage);
}

void UGUIModelBrowser_Item::LoadBrands()
{
	UGameInstance* GameInstance = GetGameInstance();
	if (UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr)
	{
		Catalog->RequestBrands(FOnBrandsRequestDone::CreateUObject(this, &UGUIModelBrowser_Item::HandleBrandsReceived));
	}
}

void UGUIModelBrowser_Item::HandleBrandsReceived(bool bSuccess, const TArray<FBrandData>& Received)
{
	if (!bSuccess)
	{
		return;
	}
	Caches().Brands = Received;
	Caches().bBrandsLoaded = true;
	if (CategoryButtonsPanel)
	{
		Brands = Received;
		bBrandsLoaded = true;
		ShowBrandOptions();
	}
}

void UGUIModelBrowser_Item::ShowBrandOptions()
{
	if (!CategoryButtonsPanel)
	{
		return;
	}
	ClearOptionPanel();
	for (const FBrandData& Brand : Brands)
	{
		UGUIBrowserOptionData* Option = NewObject<UGUIBrowserOptionData>(this);
		Option->OptionType = EBrowserOptionType::Brand;
		// The prefix leads the click to OnBrandGridOptionSelected, which cuts it off again to get
		// the slug.
		Option->OptionId = TEXT("BRAND_") + Brand.Slug;
		Option->OptionName = Brand.Name;
		Option->ImageUrl = Brand.ImageUrl;
		Option->Slug = Brand.Slug;
		Option->UpdatedAt = Brand.UpdatedAt;
		AddOption(Option);
	}
}

// --- Back and the context line ---

void UGUIModelBrowser_Item::ResetToCategories()
{
	SelectedCategory.Empty();
	SearchQuery.Empty();
	SetContextVisible(false);
	ClearSearchBox();
	ClearModelsList();
	ShowFace(1);
	UpdateSectionHeader();
	if (bCategoriesLoaded)
	{
		BuildCategoryOptions();
	}
	else
	{
		LoadCategories();
	}
}

// Back has four answers: from Favorites it restores the state saved on entry, from a top-level
// grid without a tree it goes to Public, from other brand or collection states it climbs one step,
// and in Public it returns to the categories.
void UGUIModelBrowser_Item::OnBackButtonClicked()
{
	if (BrowserMode == EBrowserMode::Favorites)
	{
		BrowserMode = ModeBeforeFavorites;
		const EBrowserMode Mode = BrowserMode;
		UOptionButton* Restored = nullptr;
		if (Mode == EBrowserMode::Public)
		{
			Restored = PublicButton;
		}
		else if (Mode >= EBrowserMode::BrandsList && Mode <= EBrowserMode::BrandRoot)
		{
			// The range test relies on the enum keeping the brand modes together from BrandsList
			// to BrandRoot.
			Restored = BrandsButton;
		}
		else if (Mode == EBrowserMode::MyCollectionsList || Mode == EBrowserMode::MyCollection)
		{
			Restored = CollectionsButton;
		}
		if (Restored)
		{
			Restored->SetSelected(true);
		}
		if (FavoritesButton)
		{
			FavoritesButton->SetSelected(false);
		}
		ShowFace(SwitcherIndexBeforeFavorites);
		// Back stays visible where there is something to return to: a public list, anything inside
		// a brand or an own collection, and own collections deeper than their first level.
		const bool bBack = (Mode == EBrowserMode::Public && SwitcherIndexBeforeFavorites == 0) ||
						   (Mode != EBrowserMode::Public && Mode != EBrowserMode::BrandsList && Mode != EBrowserMode::MyCollectionsList) ||
						   (Mode == EBrowserMode::MyCollectionsList && TreeLevels.Num() > 1);
		SetBackVisible(bBack);
		const bool bCollapsed = (Mode == EBrowserMode::Public && SelectedCategory.IsEmpty()) || Mode == EBrowserMode::BrandsList ||
								(Mode == EBrowserMode::MyCollectionsList && TreeLevels.Num() < 2);
		SetContextVisible(!bCollapsed);
		// The tile view holds favourites now, so a list that was open before is fetched anew.
		// ShowFace came first, so LoadPage finds face 0 and leaves the Back and context settings
		// above alone.
		if (SwitcherIndexBeforeFavorites == 0)
		{
			ClearModelsList();
			LoadPage(CurrentPage);
		}
		UpdateSectionHeader();
		// Last, because UpdateSectionHeader gives only the generic text: in a brand's collection
		// it would show the brand's name where the collection's name stood.
		SetContextText(ContextTextBeforeFavorites);
		return;
	}
	const bool bGridShown = ShownFace() == 1;
	if ((BrowserMode == EBrowserMode::BrandsList || BrowserMode == EBrowserMode::MyCollectionsList) && bGridShown && TreeLevels.IsEmpty())
	{
		OnPublicButtonClicked();
		return;
	}
	if (BrowserMode != EBrowserMode::Public)
	{
		ClimbTree();
		return;
	}
	ResetToCategories();
}

void UGUIModelBrowser_Item::UpdateSectionHeader()
{
	switch (BrowserMode)
	{
	case EBrowserMode::Public:
		SetContextText(SelectedCategory.IsEmpty() ? UIString(TEXT("ST_ALL_CATEGORIES")) : FText::FromString(SelectedCategory));
		break;
	case EBrowserMode::BrandsList:
		SetContextText(UIString(TEXT("ST_BRANDS")));
		break;
	case EBrowserMode::BrandTree:
	case EBrowserMode::BrandCollection:
	case EBrowserMode::BrandRoot:
	{
		FText Name;
		for (const FBrandData& Brand : Brands)
		{
			if (Brand.Slug.Equals(CurrentBrandSlug, ESearchCase::IgnoreCase))
			{
				Name = FText::FromString(Brand.Name);
				break;
			}
		}
		SetContextText(Name);
		break;
	}
	case EBrowserMode::MyCollectionsList:
		SetContextText(FText());
		break;
	case EBrowserMode::MyCollection:
		// Leaves the collection name that OnBrandGridOptionSelected put there.
		break;
	case EBrowserMode::Favorites:
		SetContextText(UIString(TEXT("ST_FAVORITES")));
		break;
	}
}

// --- Trees ---

void UGUIModelBrowser_Item::RequestBrandCollections(const FString& BrandSlug)
{
	// A slug from a reply names a path segment only when it is a plain slug.
	if (GetAccessToken().IsEmpty() || !UModelDownloadLibrary::IsValidSlug(BrandSlug))
	{
		return;
	}
	SendTreeRequest(HVWeb::MakeServiceUrl(FString::Printf(TEXT("api/v1/brands/%s/collections?asset_type=%s"), *HVWeb::EncodePathSegment(BrandSlug), *AssetType())));
}

void UGUIModelBrowser_Item::RequestMyCollections()
{
	if (GetAccessToken().IsEmpty())
	{
		return;
	}
	SendTreeRequest(HVWeb::MakeServiceUrl(FString::Printf(TEXT("api/v1/me/collections?asset_type=%s"), *AssetType())));
}

// Serves a tree from the shared replies when it can, and otherwise asks the service. The URL is
// the key and contains the asset type and, for a brand, its slug, so models and materials do not
// mix. A cached text without a "data" array falls through and is requested again.
void UGUIModelBrowser_Item::SendTreeRequest(const FString& Url)
{
	if (const FString* Cached = Caches().Trees.Find(Url.ToLower()))
	{
		TArray<TSharedPtr<FJsonValue>> Nodes;
		bool bObject = false;
		if (ReadDataArray(*Cached, Nodes, bObject))
		{
			// The new root replaces the whole path, so TreeLevels holds exactly one level
			// afterwards.
			TreeLevels.Empty();
			TreeLevels.Add(Nodes);
			RebuildTreeFromJson(Nodes);
			return;
		}
	}
	if (!HVWeb::MayCarryToken(Url))
	{
		return;
	}
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	Request->SetURL(Url);
	Request->SetVerb(TEXT("GET"));
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	Request->SetHeader(TEXT("Authorization"), FString::Printf(TEXT("Bearer %s"), *GetAccessToken()));
	Request->SetTimeout(TreeTimeoutSeconds);
	TWeakObjectPtr<UGUIModelBrowser_Item> WeakThis(this);
	Request->OnProcessRequestComplete().BindLambda([WeakThis, Url](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected)
												   {
		if (UGUIModelBrowser_Item* Self = WeakThis.Get())
		{
			Self->HandleTreeResponse(Url, Response, bConnected);
		} });
	Request->ProcessRequest();
}

void UGUIModelBrowser_Item::HandleTreeResponse(const FString& Url, FHttpResponsePtr Response, bool bConnected)
{
	if (!HVWeb::IsSuccess(Response, bConnected))
	{
		return;
	}
	const FString Text = Response->GetContentAsString();
	Caches().Trees.Add(Url.ToLower(), Text);
	TArray<TSharedPtr<FJsonValue>> Nodes;
	bool bObject = false;
	if (ReadDataArray(Text, Nodes, bObject))
	{
		TreeLevels.Empty();
		TreeLevels.Add(Nodes);
		RebuildTreeFromJson(Nodes);
	}
	else if (bObject && CategoryButtonsPanel)
	{
		CategoryButtonsPanel->ClearListItems();
	}
}

// Turns one level of nodes into options: "collection" nodes open a further level, "assets" nodes
// open a list, and other types are skipped. It leaves TreeLevels alone; callers add or remove the
// level first.
void UGUIModelBrowser_Item::RebuildTreeFromJson(const TArray<TSharedPtr<FJsonValue>>& Nodes)
{
	if (!CategoryButtonsPanel)
	{
		return;
	}
	ClearOptionPanel();
	for (const TSharedPtr<FJsonValue>& Value : Nodes)
	{
		const TSharedPtr<FJsonObject>* NodePtr = nullptr;
		if (!Value.IsValid() || !Value->TryGetObject(NodePtr) || !NodePtr || !NodePtr->IsValid())
		{
			continue;
		}
		const TSharedPtr<FJsonObject>& Node = *NodePtr;
		const FString Type = NodeString(Node, TEXT("type"));
		const bool bCollection = Type.Equals(TEXT("collection"), ESearchCase::IgnoreCase);
		const bool bAssets = Type.Equals(TEXT("assets"), ESearchCase::IgnoreCase);
		if (!bCollection && !bAssets)
		{
			continue;
		}
		const int32 Id = NodeId(Node);
		UGUIBrowserOptionData* Option = NewObject<UGUIBrowserOptionData>(this);
		Option->OptionName = NodeString(Node, TEXT("name"));
		// Without an id the option keeps its default type and gets no picture or slug, but it
		// still receives an OptionId such as "COLLECTION_-1", which ParseNodeId can read.
		if (Id >= 0)
		{
			Option->OptionType = EBrowserOptionType::Collection;
			Option->ImageUrl = NodeString(Node, TEXT("thumbnail"));
			Option->Slug = CurrentBrandSlug;
			Option->NodeId = Id;
			Option->UpdatedAt = NodeString(Node, TEXT("updatedAt"));
		}
		Option->OptionId = FString::Printf(bAssets ? TEXT("ASSET_%d") : TEXT("COLLECTION_%d"), Id);
		const TArray<TSharedPtr<FJsonValue>>* Children = nullptr;
		if (bCollection && Node->TryGetArrayField(TEXT("children"), Children))
		{
			// Children are kept by id until their option is clicked. Add replaces an older list of
			// the same id, so a level may be rebuilt any number of times.
			CollectionChildren.Add(Id, *Children);
		}
		AddOption(Option);
	}
}

// Looks only at the level on screen, so it has to be asked before a click adds the next one.
FString UGUIModelBrowser_Item::FindNodeName(int32 Id) const
{
	if (TreeLevels.IsEmpty())
	{
		return FString();
	}
	for (const TSharedPtr<FJsonValue>& Value : TreeLevels.Last())
	{
		const TSharedPtr<FJsonObject>* Node = nullptr;
		if (Value.IsValid() && Value->TryGetObject(Node) && Node && Node->IsValid() && NodeId(*Node) == Id)
		{
			return NodeString(*Node, TEXT("name"));
		}
	}
	return FString();
}

void UGUIModelBrowser_Item::OnBrandGridOptionSelected(const FString& SelectedId)
{
	if (SelectedId.StartsWith(TEXT("BRAND_"), ESearchCase::IgnoreCase))
	{
		CurrentBrandSlug = SelectedId.Mid(6);
		// The former brand's levels and children go at once, so Back and collection clicks cannot
		// reach them while the new tree is loading.
		TreeLevels.Empty();
		CollectionChildren.Empty();
		BrowserMode = EBrowserMode::BrandTree;
		SetBackVisible(true);
		ClearSearchBox();
		UpdateSectionHeader();
		SetContextVisible(true);
		RequestBrandCollections(CurrentBrandSlug);
		return;
	}
	int32 Id = -1;
	if (SelectedId.StartsWith(TEXT("COLLECTION_"), ESearchCase::IgnoreCase))
	{
		// 11 is the length of "COLLECTION_": "COLLECTION_17" gives 17, and its children must have
		// been filed by RebuildTreeFromJson, else the click does nothing.
		const TArray<TSharedPtr<FJsonValue>>* Children = ParseNodeId(SelectedId.Mid(11), Id) ? CollectionChildren.Find(Id) : nullptr;
		if (!Children)
		{
			return;
		}
		const FString Name = FindNodeName(Id);
		// A copy, not the pointer: RebuildTreeFromJson adds to CollectionChildren, which may move
		// the list that Children points to.
		const TArray<TSharedPtr<FJsonValue>> Level = *Children;
		TreeLevels.Add(Level);
		RebuildTreeFromJson(Level);
		SetBackVisible(true);
		ClearSearchBox();
		if (!Name.IsEmpty())
		{
			SetContextText(FText::FromString(Name));
		}
		SetContextVisible(true);
		return;
	}
	if (SelectedId.StartsWith(TEXT("ASSET_"), ESearchCase::IgnoreCase) && ParseNodeId(SelectedId.Mid(6), Id))
	{
		CurrentCollectionId = Id;
		SearchQuery.Empty();
		CurrentPage = 1;
		ClearModelsList();
		ClearSearchBox();
		// The mode has to change before LoadPage, which takes its address from it;
		// CurrentCollectionId, set above, goes into the same address.
		BrowserMode = IsOwnCollectionsMode() ? EBrowserMode::MyCollection : EBrowserMode::BrandCollection;
		const FString Name = FindNodeName(Id);
		if (!Name.IsEmpty())
		{
			SetContextText(FText::FromString(Name));
			SetContextVisible(true);
		}
		LoadPage(CurrentPage);
		SetBackVisible(true);
	}
}

// One step back in the tree. From the grid the last level is dropped and the one above rebuilt;
// from a list TreeLevels stays, and its last level is shown again. With a brand at [root, A], Back
// shows root, and Back again empties the levels and returns to the brand list.
void UGUIModelBrowser_Item::ClimbTree()
{
	const bool bOwn = IsOwnCollectionsMode();
	const bool bGridShown = !WidgetSwitcher || WidgetSwitcher->GetActiveWidgetIndex() == 1;
	if (bGridShown)
	{
		if (TreeLevels.IsEmpty())
		{
			ResetToCategories();
			return;
		}
		// Own collections have no list above their first level, so Back stops here.
		if (bOwn && TreeLevels.Num() == 1)
		{
			return;
		}
		TreeLevels.Pop();
		if (TreeLevels.IsEmpty())
		{
			if (bOwn)
			{
				BrowserMode = EBrowserMode::MyCollectionsList;
				UpdateSectionHeader();
				RequestMyCollections();
			}
			else
			{
				CurrentBrandSlug.Empty();
				BrowserMode = EBrowserMode::BrandsList;
				UpdateSectionHeader();
				LoadBrands();
			}
			SetBackVisible(false);
			SetContextVisible(false);
			return;
		}
		RebuildTreeFromJson(TreeLevels.Last());
		SetBackVisible(bOwn ? TreeLevels.Num() > 1 : true);
	}
	else
	{
		CurrentCollectionId = -1;
		SearchQuery.Empty();
		ClearModelsList();
		ClearSearchBox();
		if (TreeLevels.IsEmpty())
		{
			if (bOwn)
			{
				BrowserMode = EBrowserMode::MyCollectionsList;
				UpdateSectionHeader();
				RequestMyCollections();
				return;
			}
			CurrentBrandSlug.Empty();
			TreeLevels.Empty();
			BrowserMode = EBrowserMode::BrandsList;
			UpdateSectionHeader();
			LoadBrands();
			ShowFace(1);
			SetBackVisible(false);
			SetContextVisible(false);
			return;
		}
		RebuildTreeFromJson(TreeLevels.Last());
		ShowFace(1);
		// Own collections offer Back only below the first level; a brand offers it on its first
		// level too, as the brand list lies above.
		SetBackVisible(bOwn ? TreeLevels.Num() > 1 : (TreeLevels.Num() > 1 || !CurrentBrandSlug.IsEmpty()));
	}
	SetContextVisible(!(bOwn && TreeLevels.Num() == 1));
	// Set before UpdateSectionHeader, which reads it. A brand's line then shows the brand name
	// again, also on deeper levels.
	BrowserMode = bOwn ? EBrowserMode::MyCollectionsList : EBrowserMode::BrandTree;
	UpdateSectionHeader();
}

// --- Small helpers ---

void UGUIModelBrowser_Item::ShowFace(int32 Index)
{
	if (WidgetSwitcher)
	{
		WidgetSwitcher->SetActiveWidgetIndex(Index);
	}
}

int32 UGUIModelBrowser_Item::ShownFace() const
{
	// Without a switcher the option grid counts as shown.
	return WidgetSwitcher ? WidgetSwitcher->GetActiveWidgetIndex() : 1;
}

void UGUIModelBrowser_Item::SetContextText(const FText& Text)
{
	if (SearchContextText)
	{
		SearchContextText->SetText(Text);
	}
}

void UGUIModelBrowser_Item::SetBackVisible(bool bVisible)
{
	if (BackButton)
	{
		// Hidden and not Collapsed: the button keeps its space, so the widgets around it do not
		// shift.
		BackButton->SetVisibility(bVisible ? ESlateVisibility::Visible : ESlateVisibility::Hidden);
	}
}

void UGUIModelBrowser_Item::SetContextVisible(bool bVisible)
{
	if (ContextPanel)
	{
		ContextPanel->SetVisibility(bVisible ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
	}
}

void UGUIModelBrowser_Item::ClearSearchBox()
{
	if (SearchBox)
	{
		SearchBox->SetText(FText());
	}
}
