#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUI_MaterialOptionWidget.generated.h"

class UButton;
class UGUI_PP_HierarchyItem;
class UImage;
class UOptionButton;
class URadialSlider;
class UTexture2D;
struct FModelItemData;

/**
 * The tile of one alternative material of a model part: its thumbnail, the download of its GLB while that is not
 * on disk yet, and a click that gives the part's slot the material once it is.
 */
UCLASS()
class UGUI_MaterialOptionWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> OptionButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> ThumbnailImage;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DownloadButton;

	/** Download progress 0..1. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<URadialSlider> DownloadProgressBar;

	/** The part-tree item whose component gets the material. */
	UPROPERTY(Transient)
	TObjectPtr<UGUI_PP_HierarchyItem> TargetItem;

	int32 SlotIndex = 0;
	/** The material's catalog id. */
	FString OptionId;
	/** The address of the material's GLB, from its record. */
	FString GltfLink;
	/** The material's "model.glb" is on disk. */
	bool bIsDownloaded = false;

	/** Keeps the record's GLB address, shows its thumbnail (from disk, else downloaded) and the download state. */
	void InitializeWithData(const FModelItemData& Data);
	void UpdateDownloadState();
	/**
	 * Asks the catalog service for the option's current record, which also starts the download of a missing GLB;
	 * the tile initialises itself from the stored record once the request completes.
	 */
	void RequestMetadata();

	UFUNCTION()
	void OnButtonClicked();
	UFUNCTION()
	void OnDownloadButtonClicked();
	UFUNCTION()
	void OnDownloadCompleted(bool bSuccess);
	UFUNCTION()
	void OnDownloadProgress(const FString& ModelId, uint32 BytesReceived, uint32 TotalBytes);
	UFUNCTION()
	void OnThumbnailDownloaded(UTexture2D* Texture);
	/** Loads the stored record and initialises the tile with it when there is one. */
	UFUNCTION()
	void OnMetadataReceived();

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
};
