#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Projects/ServerProjectData.h"
#include "SavedProjectItem.generated.h"

class UButton;
class UImage;
class UOptionButton;
class UTextBlock;
class UWidgetAnimation;

/**
 * One project of the project panel: its name, how long ago it was last edited and its thumbnail. A tile whose
 * folder lacks its files stays collapsed while it fetches them and appears once they are there. A click opens the
 * project, asking first whether to keep the open design's unsaved changes.
 */
UCLASS()
class USavedProjectItem : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ProjectNameText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> LastEditedText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> LoadProjectButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> ThumbnailImage;
	UPROPERTY(Transient, meta = (BindWidgetAnimOptional))
	TObjectPtr<UWidgetAnimation> HoverAnimation;

	UPROPERTY()
	FServerProjectData ProjectData;

	/** The project comes from the purchased list. */
	UPROPERTY()
	bool bIsPurchased = false;

	/** Fills the tile; a project whose files are missing is fetched and shown once they are there. */
	void Setup(const FServerProjectData& Data, bool bPurchased);

	/** "ST_YEARS_AGO" ... "ST_JUST_NOW" for the time since UpdatedAt; empty when it does not read. */
	static FText GetRelativeTimeText(const FString& UpdatedAt);

	UFUNCTION()
	void OnLoadProjectButtonClicked();
	UFUNCTION()
	void OnDeleteButtonClicked();

	/** Fetches the project's "zel.sav" and "thumbnail.png" into its folder, unless a request runs. */
	void StartFileDownload();

	/** The download or the deletion is in flight: the tile runs one at a time. */
	bool IsRequestInFlight() const { return bDownloadInFlight || bDeleteInFlight; }

protected:
	void NativeOnInitialized() override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

	/** The download has ended: the tile appears with its thumbnail when the folder was written. */
	void HandleFileDownloadFinished(bool bSucceeded);
	/** The deletion has ended: a project that is gone takes its tile with it. */
	void HandleDeleteFinished(bool bDeleted);

	/** Shows the folder's thumbnail and makes the tile visible; false when the folder lacks a file. */
	bool ShowFromFolder();

private:
	bool bDownloadInFlight = false;
	bool bDeleteInFlight = false;
};
