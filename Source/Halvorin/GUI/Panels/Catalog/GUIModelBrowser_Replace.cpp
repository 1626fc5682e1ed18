/*
 * Offers catalog items that can take the place of one placed object, swaps it for the one clicked,
 * and can bring the former object back. OnReplaceObject takes a snapshot of the object and asks
 * for the first page of candidates; scrolling and searching ask for further pages, and their
 * replies fill the tile view. A successor takes over the instance id of the object it replaces, so
 * that id keeps leading to whatever now stands there. Restoring works from the snapshot, which
 * therefore has to outlive any number of replacements.
 */
#include "GUI/Panels/Catalog/GUIModelBrowser_Replace.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/NicheGLTFActor.h"
#include "Actors/SaveData/WallPlaceableSaveData.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TileView.h"
#include "Core/HVPlayerController.h"
#include "Dom/JsonObject.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Panels/Catalog/CatalogPaging.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "HttpModule.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "JsonObjectConverter.h"
#include "Projects/ModelDownloadLibrary.h"
#include "TimerManager.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

// The engine calls this once per widget, before it is first shown. Each control is checked, so a
// layout without one of them still works with the rest.
void UGUIModelBrowser_Replace::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (RestoreButton)
	{
		RestoreButton->OnClicked.AddUniqueDynamic(this, &UGUIModelBrowser_Replace::OnRestoreButtonClicked);
	}
	if (ModelsTileView)
	{
		ModelsTileView->OnListViewScrolled().AddUObject(this, &UGUIModelBrowser_Replace::HandleListScrolledEvent);
		ModelsTileView->BP_OnItemClicked.AddUniqueDynamic(this, &UGUIModelBrowser_Replace::OnModelClicked);
	}
	if (SearchBox)
	{
		SearchBox->OnTextCommitted.AddUniqueDynamic(this, &UGUIModelBrowser_Replace::OnSearchTextCommitted);
		SearchBox->OnTextChanged.AddUniqueDynamic(this, &UGUIModelBrowser_Replace::OnSearchTextChanged);
	}
}

AHVPlayerController* UGUIModelBrowser_Replace::GetController() const
{
	return Cast<AHVPlayerController>(GetOwningPlayer());
}

// Returns true only when a new object was taken up and its first page asked for. An empty id drops
// the snapshot and the candidates; an id that leads to no glTF actor changes nothing.
bool UGUIModelBrowser_Replace::OnReplaceObject(const FString& InInstanceUniqueID)
{
	if (InInstanceUniqueID.IsEmpty())
	{
		ReplaceCachedSaveData.Reset();
		ReplaceInstanceUniqueID.Empty();
		ReplaceCachedModelId.Empty();
		ReplaceCachedModelType = ESelectableTypes::None;
		ReplaceCachedGltfAsset = nullptr;
		ReplaceCachedTags.Empty();
		ClearCandidates();
		return false;
	}
	// A replacement carries the same id, so choosing it again must stop here. Otherwise the
	// snapshot would be overwritten with the successor, and the restore button could no longer
	// bring back the first object.
	if (InInstanceUniqueID.Equals(ReplaceInstanceUniqueID, ESearchCase::IgnoreCase))
	{
		return false;
	}
	AHVPlayerController* Controller = GetController();
	ABaseGLTFActor* Model = Controller ? Cast<ABaseGLTFActor>(Controller->FindActorById(InInstanceUniqueID).GetObject()) : nullptr;
	if (!Model)
	{
		return false;
	}
	ReplaceCachedSaveData = Model->ToSaveData();
	ReplaceInstanceUniqueID = InInstanceUniqueID;
	ReplaceCachedModelId = Model->ModelId;
	ReplaceCachedModelType = Model->GetSelectableType();
	ReplaceCachedGltfAsset = Model->Asset;
	ReplaceCachedTags = Model->Tags;
	// The former object's candidates and page bounds have to go before page 1 is requested, as its
	// reply is placed relative to those bounds.
	ClearCandidates();
	CurrentPage = 1;
	CurrentSearchQuery.Empty();
	if (SearchBox)
	{
		SearchBox->SetText(FText());
	}
	LoadPage(1);
	return true;
}

// --- Paging ---

void UGUIModelBrowser_Replace::CancelPendingPage()
{
	CatalogPaging::CancelRequest(PendingPageRequest);
}

// Requests one page of candidates. Without a token, or with a URL that may not carry one, no
// request is made.
void UGUIModelBrowser_Replace::LoadPage(int32 PageNumber)
{
	UGameInstance* GameInstance = GetGameInstance();
	const UHVAuthSubsystem* Auth = GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr;
	const FString Url = ApiEndpoint.IsEmpty() ? FString() : HVWeb::MakeServiceUrl(ApiEndpoint);
	if (!Auth || Auth->AccessToken.IsEmpty() || Url.IsEmpty() || !HVWeb::MayCarryToken(Url))
	{
		// Nothing is sent, so nothing would clear a loading flag.
		bLoadingPreviousPage = false;
		bLoadingNextPage = false;
		return;
	}
	// There is one request slot, so a new page request takes the place of the one in flight.
	CancelPendingPage();
	FHttpRequestRef Request = FHttpModule::Get().CreateRequest();
	PendingPageRequest = Request;
	Request->SetURL(Url);
	Request->SetVerb(TEXT("POST"));
	Request->SetHeader(TEXT("Content-Type"), TEXT("application/json"));
	Request->SetHeader(TEXT("Authorization"), FString::Printf(TEXT("Bearer %s"), *Auth->AccessToken));
	TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
	// The id comes from the snapshot, not from the object now standing there. After A was replaced
	// by B, the candidates are still those for A.
	Body->SetStringField(TEXT("asset_id"), ReplaceCachedModelId);
	Body->SetNumberField(TEXT("per_page"), PageSize);
	Body->SetNumberField(TEXT("page"), PageNumber);
	Body->SetStringField(TEXT("search"), CurrentSearchQuery);
	Request->SetContentAsString(HVWeb::WriteJsonObject(Body));
	Request->SetTimeout(PageTimeoutSeconds);
	// The binding holds the panel weakly, so a reply that arrives after the panel is gone is not
	// delivered to it.
	Request->OnProcessRequestComplete().BindUObject(this, &UGUIModelBrowser_Replace::HandlePageResponse);
	Request->ProcessRequest();
}

void UGUIModelBrowser_Replace::HandlePageResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnected)
{
	PendingPageRequest.Reset();
	if (HVWeb::IsSuccess(Response, bConnected))
	{
		ProcessPageResponse(Response->GetContentAsString());
	}
	// Cleared only after the reply was processed, because ProcessPageResponse reads
	// bLoadingPreviousPage to choose the end of the list. Clearing them on failure too lets later
	// scrolling ask again.
	bLoadingPreviousPage = false;
	bLoadingNextPage = false;
}

void UGUIModelBrowser_Replace::ProcessPageResponse(const FString& ResponseText)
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
	// Page 0 stands for a reply that gives no usable page; the list stays as it is.
	if (ReplyPage == 0)
	{
		return;
	}
	// With FirstLoadedPage at 3, a reply for page 2 to a backward load goes in front. A reply for
	// page 4 does not, even if the flag is set.
	const bool bPrepend = bLoadingPreviousPage && ReplyPage < FirstLoadedPage;
	TArray<UObject*> NewEntries;
	const TArray<TSharedPtr<FJsonValue>>* Data = nullptr;
	if (Reply->TryGetArrayField(TEXT("data"), Data))
	{
		for (const TSharedPtr<FJsonValue>& Value : *Data)
		{
			const TSharedPtr<FJsonObject>* Object = nullptr;
			FModelItemData Record;
			// An element that is not an object or does not convert is skipped alone, and the rest
			// of the page is still used.
			if (!Value.IsValid() || !Value->TryGetObject(Object) || !Object || !Object->IsValid() || !FJsonObjectConverter::JsonObjectToUStruct(Object->ToSharedRef(), &Record))
			{
				continue;
			}
			UModelListEntry* Entry = NewObject<UModelListEntry>(this);
			Entry->InitFromModelData(Record);
			Entry->bIsReplacing = true;
			// Only items placed the same way can take the object's place.
			if (Entry->SelectableType == ReplaceCachedModelType)
			{
				OwnedEntries.Add(Entry);
				NewEntries.Add(Entry);
			}
		}
	}
	// Called even when the type filter left no entries, so the page still reaches the paging
	// bounds. A page can thus add fewer than PageSize items, or none.
	CatalogPaging::PlacePage(*ModelsTileView, NewEntries, bPrepend, ReplyPage, FirstLoadedPage, LastLoadedPage);
	UpdateCurrentPageFromScroll();
}

void UGUIModelBrowser_Replace::HandleListScrolled(float Offset)
{
	UpdateCurrentPageFromScroll();
	const int32 Items = ModelsTileView ? ModelsTileView->GetNumItems() : 0;
	// A result of 0 means no page is needed at this offset; any other value is the page to load.
	if (const int32 Page = CatalogPaging::PageForScroll(Offset, Items, float(PageSize), FirstLoadedPage, LastLoadedPage, LastPage, bLoadingPreviousPage, bLoadingNextPage))
	{
		LoadPage(Page);
	}
}

void UGUIModelBrowser_Replace::UpdateCurrentPageFromScroll()
{
	CatalogPaging::UpdateCurrentPage(ModelsTileView, PageSize, 21.0f, FirstLoadedPage, LastLoadedPage, CurrentPage);
}

// The request goes first, so that a reply to the former query does not land in the emptied list.
// The entries are let go last, once the view has been reset.
void UGUIModelBrowser_Replace::ClearCandidates()
{
	CancelPendingPage();
	CatalogPaging::ResetView(ModelsTileView, CurrentPage, FirstLoadedPage, LastLoadedPage, LastPage, bLoadingPreviousPage, bLoadingNextPage);
	OwnedEntries.Empty();
}

void UGUIModelBrowser_Replace::OnSearchTextChanged(const FText& Text)
{
	CatalogPaging::RestartSearchPause(GetWorld(), SearchDebounceTimer, FTimerDelegate::CreateUObject(this, &UGUIModelBrowser_Replace::OnSearchDebounceElapsed), SearchDebounceSeconds, Text);
}

// Reads the box when the pause ends, so the search uses the text as it stands then.
void UGUIModelBrowser_Replace::OnSearchDebounceElapsed()
{
	if (!SearchBox)
	{
		return;
	}
	StartSearch(SearchBox->GetText().ToString());
}

void UGUIModelBrowser_Replace::OnSearchTextCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Committing also happens when the box loses focus; only Enter starts a search at once.
	if (CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	StartSearch(Text.ToString());
}

void UGUIModelBrowser_Replace::StartSearch(const FString& Query)
{
	ClearCandidates();
	CurrentPage = 1;
	CurrentSearchQuery = Query;
	LoadPage(1);
}

// --- Replacing and restoring ---

ABaseGLTFActor* UGUIModelBrowser_Replace::SpawnModel(bool bNiche, const FTransform& Transform, UglTFRuntimeAsset* Asset, const FString& ModelId, const TArray<FName>& Tags)
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	// The successor is spawned while the old object still occupies the spot, so an overlap must
	// not prevent or shift the spawn.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// The engine runs this on the new actor before its BeginPlay, so the asset, id and tags are in
	// place by then. The id and tags are captured as copies.
	Parameters.CustomPreSpawnInitalization = [Asset, ModelId, Tags](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, ModelId, Tags, true);
	};
	// Whatever is not a niche becomes a floor actor, wall- and ceiling-attached models included.
	UClass* Class = bNiche ? ANicheGLTFActor::StaticClass() : AFloorGLTFActor::StaticClass();
	return Cast<ABaseGLTFActor>(World->SpawnActor(Class, Transform, Parameters));
}

void UGUIModelBrowser_Replace::OnModelClicked(UObject* Object)
{
	const UModelListEntry* Entry = Cast<UModelListEntry>(Object);
	AHVPlayerController* Controller = GetController();
	// An item whose model is not present locally is ignored, and no undo step is opened for it.
	if (!Entry || !GetWorld() || !Controller || !UModelDownloadLibrary::DoesModelExist(Entry->ModelData.Id))
	{
		return;
	}
	// The old object's deletion and its successor's creation under the same id are one undo step.
	Controller->BeginTransaction();
	if (Entry->bUseWallWidget)
	{
		ReplaceOpening(*Entry, *Controller);
	}
	else
	{
		ReplaceModel(*Entry, *Controller);
	}
	// The early returns in both helpers lead back here, so the transaction is closed whether or
	// not the swap took place.
	Controller->EndTransaction();
}

void UGUIModelBrowser_Replace::ReplaceOpening(const UModelListEntry& Entry, AHVPlayerController& Controller)
{
	AWallPlaceableActor* Old = Cast<AWallPlaceableActor>(Controller.FindActorById(ReplaceInstanceUniqueID).GetObject());
	if (!Old)
	{
		return;
	}
	// The wall and the transform are read before the old opening is deleted, since the successor
	// is built from them.
	const FString WallId = Old->OwnerWall ? Old->OwnerWall->GetInstanceUniqueId() : FString();
	const FTransform Transform = Old->GetRootComponent() ? Old->GetActorTransform() : FTransform::Identity;
	Old->DeleteObject();
	AWallPlaceableActor* New = Cast<AWallPlaceableActor>(Controller.SpawnWallPlaceable(Entry.GetPlaceableType(), Entry.ModelData.Id, Transform, WallId, false));
	if (!New)
	{
		return;
	}
	// Taking over the id lets the next replacement or restore find this opening under
	// ReplaceInstanceUniqueID.
	New->SetInstanceUniqueId(ReplaceInstanceUniqueID);
	Controller.RegisterActorCreated(ReplaceInstanceUniqueID, TScriptInterface<ISaveInterface>(New));
	New->EndDrag();
}

void UGUIModelBrowser_Replace::ReplaceModel(const UModelListEntry& Entry, AHVPlayerController& Controller)
{
	const TScriptInterface<ISaveInterface> Found = Controller.FindActorById(ReplaceInstanceUniqueID);
	IInteractable* Old = Cast<IInteractable>(Found.GetObject());
	if (!Old)
	{
		return;
	}
	UglTFRuntimeAsset* Asset = nullptr;
	// When no asset can be obtained from the model's file, the file is deleted and the old object
	// stays.
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(Entry.ModelData.Id, Asset) || !Asset)
	{
		UModelDownloadLibrary::DeleteModelFile(Entry.ModelData.Id);
		return;
	}
	FTransform Place = Old->GetObjectTransform();
	// Position and rotation carry over, but not scale: an object enlarged to 2 is followed by a
	// model at scale 1.
	Place.SetScale3D(FVector::OneVector);
	ABaseGLTFActor* New = SpawnModel(Entry.SelectableType == ESelectableTypes::Niche, Place, Asset, Entry.ModelData.Id, Entry.ModelData.Tags);
	if (!New)
	{
		return;
	}
	// Deleted only once the successor exists, so a failed spawn leaves the old object in place.
	Old->DeleteObject();
	New->SetInstanceUniqueId(ReplaceInstanceUniqueID);
	Controller.RegisterActorCreated(ReplaceInstanceUniqueID, TScriptInterface<ISaveInterface>(New));
	// A backdrop also follows changes of the pawn mode, which other models are not subscribed to
	// here.
	if (Entry.ModelData.Category.Equals(TEXT("backdrop"), ESearchCase::IgnoreCase))
	{
		Controller.OnPawnModeChanged.AddUniqueDynamic(New, &ABaseGLTFActor::HandlePawnModeChange);
	}
}

// Puts the snapshot's object back in place of whatever now holds the id. The cached type, not the
// current object's, decides how it is rebuilt.
void UGUIModelBrowser_Replace::OnRestoreButtonClicked()
{
	AHVPlayerController* Controller = GetController();
	const TScriptInterface<ISaveInterface> Found = Controller ? Controller->FindActorById(ReplaceInstanceUniqueID) : TScriptInterface<ISaveInterface>();
	IInteractable* Current = Cast<IInteractable>(Found.GetObject());
	if (!Current)
	{
		return;
	}
	switch (ReplaceCachedModelType)
	{
	case ESelectableTypes::WallPlaceable:
	{
		const FWallPlaceableSaveData* Record = ReplaceCachedSaveData.GetPtr<FWallPlaceableSaveData>();
		// Checked before the transaction opens, so a snapshot without an opening's record leaves
		// no undo step behind.
		if (!Record)
		{
			return;
		}
		Controller->BeginTransaction();
		AWallPlaceableActor* Restored = nullptr;
		if (UClass* WidgetClass = PlaceableWidgetClass.Get())
		{
			UGUIPlaceable* Widget = CreateWidget<UGUIPlaceable>(Controller, WidgetClass);
			if (Widget)
			{
				// Init is what provides the widget's actor, so PlaceableActor is read only after
				// it.
				Widget->Init(Controller->DrawingField, Record->PlaceableType, false, Record->ModelId);
				Restored = Widget->PlaceableActor;
			}
		}
		else
		{
			// Without a widget class of its own the panel makes the opening as the controller does from data.
			Restored = Cast<AWallPlaceableActor>(Controller->SpawnWallPlaceable(Record->PlaceableType, Record->ModelId, Record->ActorTransform, FString(), true));
		}
		// The current opening is removed only when its replacement was made; otherwise it stays
		// and the transaction simply closes.
		if (Restored)
		{
			Current->DeleteObject();
			Restored->ApplySaveData(ReplaceCachedSaveData);
			Controller->RegisterActorCreated(ReplaceInstanceUniqueID, TScriptInterface<ISaveInterface>(Restored));
		}
		Controller->EndTransaction();
		return;
	}
	case ESelectableTypes::FloorPlaceable:
	case ESelectableTypes::WallAttachable:
	case ESelectableTypes::CeilingAttachable:
	case ESelectableTypes::Niche:
	{
		// Wall- and ceiling-attached models are placed models like floor ones: they come back the same way.
		Controller->BeginTransaction();
		// Spawned at the identity transform, as the snapshot is applied to it further down.
		ABaseGLTFActor* Restored = SpawnModel(ReplaceCachedModelType == ESelectableTypes::Niche, FTransform::Identity, ReplaceCachedGltfAsset, ReplaceCachedModelId, ReplaceCachedTags);
		if (Restored)
		{
			Current->DeleteObject();
			Restored->ApplySaveData(ReplaceCachedSaveData);
			// Set after the saved data, so the actor ends up with the very id it is registered
			// under.
			Restored->SetInstanceUniqueId(ReplaceInstanceUniqueID);
			Controller->RegisterActorCreated(ReplaceInstanceUniqueID, TScriptInterface<ISaveInterface>(Restored));
		}
		Controller->EndTransaction();
		return;
	}
	// Covers None too, the type left when the snapshot was dropped.
	default:
		return;
	}
}
