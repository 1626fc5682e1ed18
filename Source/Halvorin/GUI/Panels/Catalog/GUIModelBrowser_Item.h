#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Dom/JsonValue.h"
#include "Engine/TimerHandle.h"
#include "GUI/Panels/Catalog/BrowserMode.h"
#include "HttpFwd.h"
#include "Types/SlateEnums.h"
#include "Web/BrandData.h"
#include "Web/CategoryData.h"
#include "GUIModelBrowser_Item.generated.h"

class UButton;
class UEditableTextBox;
class UGUIBrowserOptionData;
class UModelListEntry;
class UOptionButton;
class UPanelWidget;
class UTextBlock;
class UTileView;
class UWidgetSwitcher;

/**
 * The left panel's catalog of models (or, with bIsModelBrowser false, of materials): the public catalog by
 * category, the brands with their collection trees, the user's own collections and the favourites. Results come
 * page by page as the list scrolls, in both directions; a search box filters the current source 0.5 s after the
 * last change. Face 0 of the switcher is the result list, face 1 the option grid (categories, brands, tree nodes).
 *
 * Brands, categories and collection trees are kept for the whole run in caches shared by every browser.
 */
UCLASS()
class UGUIModelBrowser_Item : public UUserWidget
{
	GENERATED_BODY()

public:
	static constexpr int32 PageSize = 14;
	static constexpr float SearchDebounceSeconds = 0.5f;
	static constexpr float PageTimeoutSeconds = 5.0f;
	static constexpr float TreeTimeoutSeconds = 10.0f;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTileView> ModelsTileView;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UEditableTextBox> SearchBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> BackButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> FavoritesButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> BrandsButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> PublicButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> CollectionsButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTileView> CategoryButtonsPanel;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UWidgetSwitcher> WidgetSwitcher;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UPanelWidget> ContextPanel;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> SearchContextText;

	/** The public catalog search: a path under the service root. */
	UPROPERTY(EditAnywhere, Category = "Browser")
	FString ApiEndpoint;

	UPROPERTY(EditAnywhere, Category = "Browser")
	bool bIsModelBrowser = true;

	// --- State (driven only by the handlers below) ---
	EBrowserMode BrowserMode = EBrowserMode::Public;
	EBrowserMode ModeBeforeFavorites = EBrowserMode::Public;
	int32 SwitcherIndexBeforeFavorites = 1;
	FText ContextTextBeforeFavorites;
	FHttpRequestPtr PendingPageRequest;
	int32 CurrentPage = 1;
	int32 LastPage = 1;
	int32 FirstLoadedPage = 1;
	/** 0 while no page is held. */
	int32 LastLoadedPage = 0;
	bool bLoadingPreviousPage = false;
	bool bLoadingNextPage = false;
	FString SearchQuery;
	FTimerHandle SearchDebounceTimer;
	FString SelectedCategory;
	TArray<FCategoryData> Categories;
	bool bCategoriesLoaded = false;
	TArray<FBrandData> Brands;
	bool bBrandsLoaded = false;
	/** Slug of the brand whose tree is shown; empty for the user's collections. */
	FString CurrentBrandSlug;
	/** The node lists from the tree's root down to the level on screen (the last). */
	TArray<TArray<TSharedPtr<FJsonValue>>> TreeLevels;
	/** -1 while no collection's assets are listed. */
	int32 CurrentCollectionId = -1;
	/** For each collection node met so far, its child nodes. */
	TMap<int32, TArray<TSharedPtr<FJsonValue>>> CollectionChildren;

	UFUNCTION()
	void OnPublicButtonClicked();
	UFUNCTION()
	void OnBrandsButtonClicked();
	UFUNCTION()
	void OnCollectionsButtonClicked();
	UFUNCTION()
	void OnFavoritesClicked();
	UFUNCTION()
	void OnBackButtonClicked();
	UFUNCTION()
	void OnSearchTextChanged(const FText& Text);
	UFUNCTION()
	void OnSearchTextCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	UFUNCTION()
	void OnCategorySelected(const FString& SelectedOption);
	UFUNCTION()
	void OnOptionSelected_Dispatch(const FString& SelectedOption);
	UFUNCTION()
	void OnBrandGridOptionSelected(const FString& SelectedId);
	UFUNCTION()
	void ClearModelsList();

	void LoadPage(int32 PageNumber);
	void ProcessPageResponse(const FString& ResponseText);
	void HandleListScrolled(float Offset);
	void UpdateCurrentPageFromScroll();
	void UpdateSectionHeader();
	void LoadCategories();
	void BuildCategoryOptions();
	void LoadBrands();
	void OnSearchDebounceElapsed();
	/** Lists the first page of results for Query in place of what the browser shows. */
	void StartSearch(const FString& Query);

	void RequestBrandCollections(const FString& BrandSlug);
	void RequestMyCollections();
	void RebuildTreeFromJson(const TArray<TSharedPtr<FJsonValue>>& Nodes);

	/** At most 10 characters: the first 4 of the first word and the first 5 of the second, or the first 10. */
	static FString ShortenLabel(const FString& Label);
	/** The URL of a page request in the current mode; empty when it cannot be built (an invalid brand slug). */
	FString MakePageUrl(int32 PageNumber) const;
	/** Forgets every brand, category and tree kept for the run, as a new run starts without them. */
	static void ClearProcessCaches();

protected:
	void NativeOnInitialized() override;

	/** One result entry from a reply element, owned by the browser; none for anything that is not an item. */
	virtual UModelListEntry* CreateListEntry(const TSharedPtr<FJsonValue>& Value);

	void HandlePageResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnected);
	void HandleCategoriesReceived(bool bSuccess, const TArray<FCategoryData>& Received);
	void HandleBrandsReceived(bool bSuccess, const TArray<FBrandData>& Received);
	void HandleTreeResponse(const FString& Url, FHttpResponsePtr Response, bool bConnected);
	void HandleListScrolledEvent(float ItemOffset, float DistanceRemaining) { HandleListScrolled(ItemOffset); }

	/** The tree branch of the back button. */
	void ClimbTree();
	void SendTreeRequest(const FString& Url);
	void CancelPendingPage();
	void ShowFace(int32 Index);
	void SetContextText(const FText& Text);
	void SetBackVisible(bool bVisible);
	void SetContextVisible(bool bVisible);
	void SelectSourceButton(UOptionButton* Selected);
	void ShowBrandOptions();
	/** Empties the option grid, and lets go of the options the browser kept for it. */
	void ClearOptionPanel();
	/** Shows Option in the option grid, its clicks dispatched by this browser, which keeps it. */
	void AddOption(UGUIBrowserOptionData* Option);
	void ClearSearchBox();
	void ResetToCategories();
	int32 ShownFace() const;
	bool IsOwnCollectionsMode() const { return BrowserMode == EBrowserMode::MyCollectionsList || BrowserMode == EBrowserMode::MyCollection; }
	/** The name of node Id in the level on screen, or empty. */
	FString FindNodeName(int32 Id) const;
	FString GetAccessToken() const;
	FString AssetType() const { return bIsModelBrowser ? TEXT("model") : TEXT("material"); }

	/** Keeps the option data of the grid and the entries of the list alive with the browser. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<UObject>> OwnedItems;
};
