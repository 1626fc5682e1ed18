/*
 * Lists the user's own models as tiles and imports new ones from GLB files. A change of mode, a
 * new search text and a finished thumbnail all lead to RefreshLocalItems, which rebuilds the whole
 * list from GetAllLocalItems. Subclasses change what is listed and how records are labelled
 * through the virtual getters, while filtering, searching and file picking stay shared. An import
 * checks the file, makes a record, stores both and requests a thumbnail, whose completion brings
 * the new item into the list.
 */
#include "GUI/Panels/Local/GUILocalModelBrowser.h"

#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TileView.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "GUI/Panels/Local/LocalTileActions.h"
#include "HAL/DesktopFileDialogs.h"
#include "Managers/NotificationSubsystem.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "Misc/Paths.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ThumbnailRenderSubsystem.h"
#include "TimerManager.h"
#include "glTFRuntimeFunctionLibrary.h"

void UGUILocalModelBrowser::NativeConstruct()
{
	Super::NativeConstruct();
	if (ImportButton)
	{
		ImportButton->OnClicked.AddUniqueDynamic(this, &UGUILocalModelBrowser::OnImportButtonClicked);
	}
	UGameInstance* GameInstance = GetGameInstance();
	if (UThumbnailRenderSubsystem* Thumbnails = GameInstance ? GameInstance->GetSubsystem<UThumbnailRenderSubsystem>() : nullptr)
	{
		Thumbnails->OnThumbnailGenerated.AddUniqueDynamic(this, &UGUILocalModelBrowser::OnThumbnailGeneratedCallback);
	}
	if (SearchBox)
	{
		SearchBox->OnTextCommitted.AddUniqueDynamic(this, &UGUILocalModelBrowser::OnSearchTextCommitted);
		SearchBox->OnTextChanged.AddUniqueDynamic(this, &UGUILocalModelBrowser::OnSearchTextChanged);
	}
	RefreshLocalItems();
}

void UGUILocalModelBrowser::NativeDestruct()
{
	UGameInstance* GameInstance = GetGameInstance();
	if (UThumbnailRenderSubsystem* Thumbnails = GameInstance ? GameInstance->GetSubsystem<UThumbnailRenderSubsystem>() : nullptr)
	{
		// The subsystem lives as long as the game instance and can outlast this widget, so its
		// delegate must not keep calling a closed browser.
		Thumbnails->OnThumbnailGenerated.RemoveDynamic(this, &UGUILocalModelBrowser::OnThumbnailGeneratedCallback);
	}
	Super::NativeDestruct();
}

TArray<FModelItemData> UGUILocalModelBrowser::GetAllLocalItems() const
{
	return UModelDownloadLibrary::GetAllLocalModels();
}

// Both filters must pass. In mode 1 with the search "oak", a favourite named "Dark Oak" stays,
// while an "Oak Table" that is not a favourite is dropped.
void UGUILocalModelBrowser::RefreshLocalItems()
{
	if (!LocalItemsTileView)
	{
		return;
	}
	LocalItemsTileView->ClearListItems();
	TArray<UModelListEntry*> Entries;
	for (const FModelItemData& Item : GetAllLocalItems())
	{
		if (CurrentMode == 1 && !Item.Favorite)
		{
			continue;
		}
		if (!SearchText.IsEmpty() && !Item.Name.Contains(SearchText, ESearchCase::IgnoreCase))
		{
			continue;
		}
		UModelListEntry* Entry = NewObject<UModelListEntry>(this);
		Entry->InitFromModelData(Item);
		Entries.Add(Entry);
	}
	LocalItemsTileView->SetListItems(Entries);
}

// Only mode 1 filters, to favourites; any other value lists everything the search allows.
void UGUILocalModelBrowser::SetBrowserMode(uint8 NewMode)
{
	if (NewMode == CurrentMode)
	{
		return;
	}
	CurrentMode = NewMode;
	RefreshLocalItems();
}

void UGUILocalModelBrowser::OnSearchTextChanged(const FText& Text)
{
	const FString Typed = Text.ToString();
	// A timer still pending from an earlier edit may run on, but TriggerSearch compares again and
	// finds nothing to do.
	if (Typed.Equals(SearchText, ESearchCase::IgnoreCase))
	{
		return;
	}
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	// Each new text restarts the wait, so the search runs once typing pauses. Deleting from "ch"
	// to "c" sets no new timer, so the list keeps its "ch" results.
	World->GetTimerManager().ClearTimer(SearchDebounceTimer);
	// One letter filters too little to be worth a rebuild; an emptied box shows everything again.
	if (Typed.IsEmpty() || Typed.Len() >= 2)
	{
		World->GetTimerManager().SetTimer(SearchDebounceTimer, this, &UGUILocalModelBrowser::TriggerSearch, SearchDebounceSeconds, false);
	}
}

void UGUILocalModelBrowser::OnSearchTextCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Losing focus also commits the text and is ignored. Enter searches at once and accepts even a
	// single letter.
	if (!SearchBox || CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(SearchDebounceTimer);
	}
	TriggerSearch();
}

void UGUILocalModelBrowser::TriggerSearch()
{
	if (!SearchBox)
	{
		return;
	}
	// Reads the box instead of the event's text, so the search uses what stands there when the
	// timer fires.
	const FString Current = SearchBox->GetText().ToString();
	if (Current.Equals(SearchText, ESearchCase::IgnoreCase))
	{
		return;
	}
	SearchText = Current;
	RefreshLocalItems();
}

void UGUILocalModelBrowser::OnThumbnailGeneratedCallback(const FModelItemData& ModelData)
{
	// "LOCALMAT_" does not begin with "LOCAL_", so each library refreshes only for its own items.
	if (!LocalItemsTileView || !ModelData.Id.StartsWith(GetIdPrefix(), ESearchCase::IgnoreCase))
	{
		return;
	}
	RefreshLocalItems();
}

void UGUILocalModelBrowser::GenerateThumbnail(const FString& ItemId)
{
	UGameInstance* GameInstance = GetGameInstance();
	if (UThumbnailRenderSubsystem* Thumbnails = GameInstance ? GameInstance->GetSubsystem<UThumbnailRenderSubsystem>() : nullptr)
	{
		Thumbnails->GenerateThumbnail(ItemId, IsMaterialLibrary());
	}
}

// The digits format gives 32 hex characters, so "LOCALMAT_" makes an id of 41. The prefix must
// come first, because the thumbnail callback matches on it.
FString UGUILocalModelBrowser::MakeLocalId(const FString& Prefix)
{
	return Prefix + FGuid::NewGuid().ToString(EGuidFormats::Digits).ToUpper();
}

FString UGUILocalModelBrowser::MakeTimeStamp()
{
	// Zero-padded fields from year down to second let the stamps sort as text in the order of
	// local time.
	return FDateTime::Now().ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
}

// Each call makes a new id, so importing the same file twice gives two items. Only the last
// extension is dropped: "Oak.v2.glb" is named "Oak.v2".
FModelItemData UGUILocalModelBrowser::MakeImportRecord(const FString& SourcePath) const
{
	FModelItemData Record;
	Record.Id = MakeLocalId(GetIdPrefix());
	Record.Name = FPaths::GetBaseFilename(SourcePath);
	Record.Category = GetLibraryName();
	Record.SnapTo = IsMaterialLibrary() ? FString() : FString(TEXT("floor"));
	Record.Type = GetTypeName();
	Record.UpdatedAt = MakeTimeStamp();
	Record.Favorite = false;
	return Record;
}

FString UGUILocalModelBrowser::PickFile(const TArray<TPair<FString, FString>>& Filters)
{
	FOpenFileDialogRequest Request;
	for (const TPair<FString, FString>& Filter : Filters)
	{
		Request.Filters.Add({Filter.Key, Filter.Value});
	}
	Request.FilterIndex = 0;
	FFileDialogSelection Selection;
	if (!FDesktopFileDialogs::OpenFile(Request, Selection))
	{
		return FString();
	}
	const TArray<FString> Paths = Selection.ToPaths();
	// Callers handle one file at a time, so a selection of several paths ends like a cancelled
	// dialog, with an empty string.
	return Paths.Num() == 1 ? Paths[0] : FString();
}

void UGUILocalModelBrowser::ShowImportError(const TCHAR* Key) const
{
	UGameInstance* GameInstance = GetGameInstance();
	if (UNotificationSubsystem* Notifications = GameInstance ? GameInstance->GetSubsystem<UNotificationSubsystem>() : nullptr)
	{
		Notifications->ShowNotification(ENotificationType::Error, FLocalTileActions::UIString(Key).ToString(), 2.0f);
	}
}

void UGUILocalModelBrowser::OnImportButtonClicked()
{
	const FString Path = PickFile({{TEXT("GLB Dosyası"), TEXT("*.glb")}});
	if (Path.IsEmpty())
	{
		return;
	}
	// A file the glTF runtime cannot load would become an item that nothing can show or place.
	if (!UglTFRuntimeFunctionLibrary::glTFLoadAssetFromFilename(Path, false, FglTFRuntimeConfig()))
	{
		ShowImportError(TEXT("ST_LOCAL_MODEL_IMPORT_FAILED"));
		return;
	}
	const FModelItemData Record = MakeImportRecord(Path);
	// The list refreshes once the thumbnail is written.
	if (UModelDownloadLibrary::ImportLocalItemToDisk(Path, Record, IsMaterialLibrary()))
	{
		GenerateThumbnail(Record.Id);
	}
}
