#pragma once

#include "CoreMinimal.h"
#include "Blueprint/IUserObjectListEntry.h"
#include "Blueprint/UserWidget.h"
#include "Projects/ModelItemData.h"
#include "GUIModelBase.generated.h"

class AHVPlayerController;
class UDragDropOperation;
class UImage;
class UModelListEntry;
class UOptionButton;
class URadialSlider;
class UTexture2D;

/**
 * The base of catalog, replacement and local tiles: the item's thumbnail, the download of its "model.glb" with a
 * progress ring while it is missing, the favourite toggle, and keeping the item's stored record current. Tiles are
 * recycled by their list views; every assignment runs ResetTile and InitializeTile, so only the shared thumbnail
 * cache outlives an item.
 */
UCLASS(Abstract)
class UGUIModelBase : public UUserWidget, public IUserObjectListEntry
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> DownloadButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> FavoriteButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> ThumbnailImage;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> BackgroundImage;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<URadialSlider> DownloadProgressBar;

	/** Looked up on first need. */
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;

	UPROPERTY(EditAnywhere, Category = "Tile")
	FLinearColor NormalBackgroundOutlineColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Tile")
	FLinearColor HoverBackgroundOutlineColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);

	UPROPERTY(Transient)
	TObjectPtr<UModelListEntry> CachedListEntry;

	/** CachedListEntry when set, else the list view's item when it is an entry, else none. */
	UFUNCTION(BlueprintCallable, Category = "Tile")
	UModelListEntry* GetListEntry() const;

	/** A copy of the entry's record, or a default record without entry. */
	UFUNCTION(BlueprintCallable, Category = "Tile")
	FModelItemData GetModelData() const;

	UFUNCTION(BlueprintCallable, Category = "Tile")
	void SetModelListEntry(UModelListEntry* InEntry);

	UFUNCTION()
	void OnDownloadButtonClicked();

	UFUNCTION()
	void OnModelDownloadCompleted(bool bSuccess);

	UFUNCTION()
	void OnFileDownloadProgress(const FString& ModelId, uint32 BytesReceived, uint32 TotalBytes);

	UFUNCTION()
	void OnTextureLoaded(UTexture2D* LoadedTexture);

	/** Empties the process-wide thumbnail cache; nothing else does. */
	UFUNCTION(BlueprintCallable, Category = "Tile")
	static void ClearThumbnailCache();

	/** The live cached thumbnail of an id (ignoring case); a dead reference met here is removed. */
	static UTexture2D* FindCachedThumbnail(const FString& ItemId);

	/** Id - Name - Price, the price with at least one digit after the point. */
	static FString MakeToolTip(const FModelItemData& Data);

	/** A local model or material ("LOCAL_" or "LOCALMAT_", any case): its favourite never reaches the service. */
	static bool IsLocalItemId(const FString& Id);

	virtual void ResetTile(UObject* ListItem);
	virtual void InitializeTile();
	UFUNCTION()
	virtual void OnFavoriteButtonClicked();
	UFUNCTION()
	virtual void DragCancelled(UDragDropOperation* Operation);

protected:
	void NativeOnInitialized() override;
	void NativeOnListItemObjectSet(UObject* ListItemObject) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	AHVPlayerController* GetHVPlayerController();
	void SetBackgroundOutline(const FLinearColor& Color);
	void ShowThumbnail(UTexture2D* Texture);
	bool IsDownloadButtonVisible() const;
	/** Brings the item's stored record in line with the tile's record. */
	static void SyncStoredRecord(const FModelItemData& Record);

private:
	/** Raised by every reset: thumbnail and favourite answers for an earlier item must not touch the new one. */
	uint32 TileSerial = 0;
};
