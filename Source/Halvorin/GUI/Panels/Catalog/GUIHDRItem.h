#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Panels/Catalog/HDRItemData.h"
#include "GUIHDRItem.generated.h"

class UButton;
class UCircularThrobber;
class UGUIHDRItem;
class UImage;
class UOptionButton;
class URadialSlider;
class UTexture2D;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnHDRItemSelected, const FHDRItemData&, SelectedHDR, UGUIHDRItem*, ItemWidget);

/**
 * One environment tile: downloads the environment's file into the asset store with a progress ring, and once it is
 * there reports a click through OnHDRItemSelected. While it downloads, clicks do nothing.
 */
UCLASS()
class UGUIHDRItem : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> ThumbnailImage;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> SelectButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> DownloadButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<URadialSlider> DownloadProgressBar;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UCircularThrobber> LoadingThrobber;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HDR")
	FHDRItemData HDRData;

	FOnHDRItemSelected OnHDRItemSelected;

	/** Sets the data and offers the download while the environment is not stored. */
	void SetHDRData(const FHDRItemData& InData);

	UFUNCTION()
	void OnMainButtonClicked();
	UFUNCTION()
	void OnDownloadButtonClicked();
	UFUNCTION()
	void OnDownloadProgress(const FString& ID, uint32 BytesReceived, uint32 TotalBytes);
	UFUNCTION()
	void OnDownloadCompleted(bool bSuccess);
	UFUNCTION()
	void OnTextureLoaded(UTexture2D* LoadedTexture);

	bool IsDownloading() const { return bDownloading; }
	/** Shows the throbber and disables the select button while the environment is being applied. */
	void SetApplying(bool bApplying);

	/**
	 * The file extension of an environment address: the last path part's text after its last dot, without query or
	 * fragment, lower-cased; "hdr" when there is none.
	 */
	static FString GetHDRExtension(const FString& HdrUrl);
	/** Where the environment is stored; empty for an invalid slug or an extension other than "hdr" or "exr". */
	static FString GetStoredFilePath(const FHDRItemData& Data);
	/** The stored file exists. */
	static bool IsStored(const FHDRItemData& Data);

protected:
	void NativeOnInitialized() override;

private:
	bool bDownloading = false;
};
