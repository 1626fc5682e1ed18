/*
 * Fills a model tile from its list entry and carries out its download and favourite clicks. An
 * entry comes in through NativeOnListItemObjectSet or SetModelListEntry; both clear the tile with
 * ResetTile and then run InitializeTile, which first brings the record on disk up to date and then
 * looks for the model and the thumbnail. Thumbnails are sought in the shared cache, then on disk,
 * then at the record's address. TileSerial ties thumbnail and favourite answers to the item that
 * asked, because the widget may show another one by the time they arrive.
 */
#include "GUI/Panels/Catalog/GUIModelBase.h"

#include "Components/Image.h"
#include "Components/RadialSlider.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "Engine/Texture2D.h"
#include "HAL/FileManager.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Web/HVCatalogSubsystem.h"

#include <charconv>

namespace
{
// Shared by all tiles and built on first use. The references are weak, so the cache keeps no
// texture alive and a lookup has to expect a dead one. There is no lock: use it from the game
// thread.
TMap<FString, TWeakObjectPtr<UTexture2D>>& ThumbnailCache()
{
	static TMap<FString, TWeakObjectPtr<UTexture2D>> Cache;
	return Cache;
}

FString CacheKey(const FString& Id)
{
	return Id.ToLower();
}
} // namespace

UModelListEntry* UGUIModelBase::GetListEntry() const
{
	if (CachedListEntry)
	{
		return CachedListEntry;
	}
	return GetListItem<UModelListEntry>();
}

FModelItemData UGUIModelBase::GetModelData() const
{
	const UModelListEntry* Entry = GetListEntry();
	return Entry ? Entry->ModelData : FModelItemData();
}

void UGUIModelBase::SetModelListEntry(UModelListEntry* InEntry)
{
	// Set before InitializeTile, which reads the entry back through GetListEntry, where
	// CachedListEntry takes precedence over the list view's own item.
	CachedListEntry = InEntry;
	ResetTile(InEntry);
	InitializeTile();
}

void UGUIModelBase::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (DownloadButton)
	{
		DownloadButton->OnClicked.AddUniqueDynamic(this, &UGUIModelBase::OnDownloadButtonClicked);
	}
	if (FavoriteButton)
	{
		FavoriteButton->OnClicked.AddUniqueDynamic(this, &UGUIModelBase::OnFavoriteButtonClicked);
	}
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetVisibility(ESlateVisibility::Collapsed);
	}
}

void UGUIModelBase::NativeOnListItemObjectSet(UObject* ListItemObject)
{
	if (Cast<UModelListEntry>(ListItemObject))
	{
		ResetTile(ListItemObject);
		InitializeTile();
	}
}

void UGUIModelBase::ResetTile(UObject* ListItem)
{
	// Raised first: answers still under way carry the old number and are dropped when they arrive.
	// A request sent at serial 4 finds 5 after the tile is reused.
	++TileSerial;
	if (ThumbnailImage)
	{
		ThumbnailImage->SetBrushFromTexture(nullptr, false);
	}
	SetBackgroundOutline(FLinearColor::Transparent);
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetVisibility(ESlateVisibility::Collapsed);
		DownloadProgressBar->SetValue(0.0f);
	}
	if (DownloadButton)
	{
		// Hidden until InitializeTile has looked on disk, so a reused tile does not offer the
		// previous item's download.
		DownloadButton->SetVisibility(ESlateVisibility::Collapsed);
	}
}

FString UGUIModelBase::MakeToolTip(const FModelItemData& Data)
{
	// The shortest text that reads back as the same float, so 12.3 shows as 12.3 and not as its double widening.
	char Buffer[64];
	const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Data.Price, std::chars_format::fixed);
	// to_chars writes no terminating zero, so the text ends at Result.ptr. A whole price of 12
	// comes out as "12" and gets its ".0" below.
	FString Price = Result.ec == std::errc() ? FString(std::string(Buffer, Result.ptr).c_str()) : FString::SanitizeFloat(Data.Price);
	if (!Price.Contains(TEXT(".")))
	{
		Price += TEXT(".0");
	}
	return Data.Id + TEXT(" - ") + Data.Name + TEXT(" - ") + Price;
}

bool UGUIModelBase::IsLocalItemId(const FString& Id)
{
	return Id.StartsWith(TEXT("LOCAL_"), ESearchCase::IgnoreCase) || Id.StartsWith(TEXT("LOCALMAT_"), ESearchCase::IgnoreCase);
}

// Three cases write: no stored record saves this one; a different UpdatedAt deletes the item's
// files and then saves; an equal UpdatedAt saves only for a changed favourite or a stored
// MetadataVersion below 1. Otherwise the disk is not written, which matters because this runs
// whenever a tile is assigned an item with a valid id.
void UGUIModelBase::SyncStoredRecord(const FModelItemData& Record)
{
	FModelItemData Stored;
	if (!UModelDownloadLibrary::LoadModelData(Record.Id, Stored))
	{
		UModelDownloadLibrary::SaveModelData(Record);
		return;
	}
	if (!Stored.UpdatedAt.Equals(Record.UpdatedAt, ESearchCase::IgnoreCase))
	{
		// A changed item loses its stale model and thumbnail.
		UModelDownloadLibrary::DeleteModelFiles(Record.Id);
		UModelDownloadLibrary::SaveModelData(Record);
		return;
	}
	if (Record.Favorite != Stored.Favorite || Stored.MetadataVersion < 1)
	{
		UModelDownloadLibrary::SaveModelData(Record);
	}
}

void UGUIModelBase::InitializeTile()
{
	const UModelListEntry* Entry = GetListEntry();
	if (!Entry)
	{
		return;
	}
	const FModelItemData& Record = Entry->ModelData;
	SetToolTipText(FText::FromString(MakeToolTip(Record)));
	if (FavoriteButton)
	{
		FavoriteButton->SetSelected(Record.Favorite);
	}
	if (UModelDownloadLibrary::IsValidItemId(Record.Id))
	{
		// Must come before the DoesModelExist check below: a changed item loses its files here,
		// and the download button then has to reappear.
		SyncStoredRecord(Record);
	}
	if (DownloadButton)
	{
		DownloadButton->SetVisibility(UModelDownloadLibrary::DoesModelExist(Record.Id) ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
	}
	if (ThumbnailImage && !Record.Thumbnail.IsEmpty())
	{
		if (UTexture2D* Cached = FindCachedThumbnail(Record.Id))
		{
			ShowThumbnail(Cached);
			return;
		}
		// "model.png" from disk, else downloaded and stored; an answer for an item the tile no longer shows is
		// dropped, so a recycled tile never takes the picture of its previous item.
		const FString Path = UModelDownloadLibrary::GetModelThumbnailPath(Record.Id);
		if (Path.IsEmpty())
		{
			return;
		}
		if (IFileManager::Get().FileExists(*Path))
		{
			OnTextureLoaded(UModelDownloadLibrary::LoadImageFile(Path));
			return;
		}
		TWeakObjectPtr<UGUIModelBase> WeakThis(this);
		// The serial is captured by value, and the widget only weakly, as it may be gone before
		// the image arrives.
		const uint32 Serial = TileSerial;
		UModelDownloadLibrary::DownloadImageToFile(Record.Thumbnail, Path, [WeakThis, Serial](UTexture2D* Texture)
												   {
			UGUIModelBase* Self = WeakThis.Get();
			if (Self && Self->TileSerial == Serial)
			{
				Self->OnTextureLoaded(Texture);
			} });
	}
}

UTexture2D* UGUIModelBase::FindCachedThumbnail(const FString& ItemId)
{
	TMap<FString, TWeakObjectPtr<UTexture2D>>& Cache = ThumbnailCache();
	const FString Key = CacheKey(ItemId);
	const TWeakObjectPtr<UTexture2D>* Found = Cache.Find(Key);
	if (!Found)
	{
		return nullptr;
	}
	if (UTexture2D* Texture = Found->Get())
	{
		return Texture;
	}
	Cache.Remove(Key);
	return nullptr;
}

void UGUIModelBase::ClearThumbnailCache()
{
	// Tiles keep the pictures they show; only the lookup is emptied, so later tiles load from disk
	// or download again.
	ThumbnailCache().Empty();
}

void UGUIModelBase::OnTextureLoaded(UTexture2D* LoadedTexture)
{
	const UModelListEntry* Entry = GetListEntry();
	if (!Entry || !LoadedTexture)
	{
		return;
	}
	if (!Entry->ModelData.Id.IsEmpty())
	{
		// Filed under the id of the entry shown now, so a delayed caller has to compare TileSerial
		// before it gets here.
		ThumbnailCache().Add(CacheKey(Entry->ModelData.Id), LoadedTexture);
	}
	ShowThumbnail(LoadedTexture);
}

void UGUIModelBase::ShowThumbnail(UTexture2D* Texture)
{
	if (ThumbnailImage)
	{
		ThumbnailImage->SetBrushFromTexture(Texture, false);
	}
}

void UGUIModelBase::OnDownloadButtonClicked()
{
	const UModelListEntry* Entry = GetListEntry();
	if (!Entry || Entry->ModelData.GltfLink.IsEmpty())
	{
		return;
	}
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetValue(0.0f);
		DownloadProgressBar->SetVisibility(ESlateVisibility::Visible);
	}
	FModelDownloadCompleted Completed;
	Completed.BindDynamic(this, &UGUIModelBase::OnModelDownloadCompleted);
	FModelDownloadProgress Progress;
	Progress.BindDynamic(this, &UGUIModelBase::OnFileDownloadProgress);
	UModelDownloadLibrary::DownloadGLBToLocal(Entry->ModelData.Id, Entry->ModelData.GltfLink, Completed, Progress);
}

void UGUIModelBase::OnFileDownloadProgress(const FString& ModelId, uint32 BytesReceived, uint32 TotalBytes)
{
	if (TotalBytes != 0 && DownloadProgressBar)
	{
		DownloadProgressBar->SetValue(float(double(BytesReceived) / double(TotalBytes)));
	}
}

void UGUIModelBase::OnModelDownloadCompleted(bool bSuccess)
{
	if (DownloadProgressBar)
	{
		DownloadProgressBar->SetVisibility(ESlateVisibility::Collapsed);
	}
	const UModelListEntry* Entry = GetListEntry();
	if (bSuccess && Entry)
	{
		UModelDownloadLibrary::SaveModelData(Entry->ModelData);
	}
	if (DownloadButton)
	{
		DownloadButton->SetVisibility(bSuccess ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
	}
}

void UGUIModelBase::OnFavoriteButtonClicked()
{
	UModelListEntry* Entry = GetListEntry();
	if (!FavoriteButton || !Entry || Entry->ModelData.Id.IsEmpty())
	{
		return;
	}
	// The button has flipped itself before this runs, so its state is the wish, not the stored
	// value; without a catalog it has to be turned back.
	const bool bRequested = FavoriteButton->IsWidgetSelected();
	if (IsLocalItemId(Entry->ModelData.Id))
	{
		Entry->ModelData.Favorite = bRequested;
		UModelDownloadLibrary::SaveModelData(Entry->ModelData);
		FavoriteButton->SetSelected(bRequested);
		return;
	}
	UGameInstance* GameInstance = GetGameInstance();
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	if (!Catalog)
	{
		FavoriteButton->SetSelected(!bRequested);
		return;
	}
	TWeakObjectPtr<UGUIModelBase> WeakThis(this);
	TWeakObjectPtr<UModelListEntry> WeakEntry(Entry);
	const uint32 Serial = TileSerial;
	Catalog->SetFavorite(Entry->ModelData.Id, bRequested, FOnFavoriteRequestDone::CreateLambda([WeakThis, WeakEntry, Serial](bool bSuccess, bool bState)
																							   {
		// The entry may outlive the tile's use of it, so a confirmed favourite is stored even
		// after the tile was reused. The button changes only while the serial still matches, and
		// on failure it alone takes bState.
		UModelListEntry* Answered = WeakEntry.Get();
		if (bSuccess && Answered)
		{
			Answered->ModelData.Favorite = bState;
			UModelDownloadLibrary::SaveModelData(Answered->ModelData);
		}
		UGUIModelBase* Self = WeakThis.Get();
		if (Self && Self->FavoriteButton && Self->TileSerial == Serial)
		{
			Self->FavoriteButton->SetSelected(bState);
		} }));
}

void UGUIModelBase::DragCancelled(UDragDropOperation* Operation)
{
}

void UGUIModelBase::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	SetBackgroundOutline(HoverBackgroundOutlineColor);
	// Shifts only the drawn tile, not its layout, so neighbours stay put.
	SetRenderTranslation(FVector2D(-1.0, -1.0));
}

void UGUIModelBase::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	SetBackgroundOutline(NormalBackgroundOutlineColor);
	SetRenderTranslation(FVector2D(0.0, 0.0));
}

AHVPlayerController* UGUIModelBase::GetHVPlayerController()
{
	if (!HVPlayerController)
	{
		// A failed cast leaves null, so the lookup is tried again at the next call.
		HVPlayerController = Cast<AHVPlayerController>(GetOwningPlayer());
	}
	return HVPlayerController;
}

void UGUIModelBase::SetBackgroundOutline(const FLinearColor& Color)
{
	if (BackgroundImage)
	{
		// Works on a copy and hands it back through SetBrush, so the widget takes up the changed
		// outline.
		FSlateBrush Brush = BackgroundImage->GetBrush();
		Brush.OutlineSettings.Color = FSlateColor(Color);
		BackgroundImage->SetBrush(Brush);
	}
}

bool UGUIModelBase::IsDownloadButtonVisible() const
{
	return DownloadButton && DownloadButton->GetVisibility() == ESlateVisibility::Visible;
}
