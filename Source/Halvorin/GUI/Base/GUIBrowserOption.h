#pragma once

#include "CoreMinimal.h"
#include "Blueprint/IUserObjectListEntry.h"
#include "GUI/Base/OptionButton.h"
#include "Projects/ModelDownloadLibrary.h"
#include "GUIBrowserOption.generated.h"

class UGUIBrowserOptionData;

/**
 * One entry of a browser's list or tile view: a category, brand or collection with its caption and picture.
 * A click reports the entry's id to its item's browser; the entry never stays selected, and lifts by one unit while
 * hovered.
 */
UCLASS()
class UGUIBrowserOption : public UOptionButton, public IUserObjectListEntry
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere)
	FString OptionId;

	UFUNCTION()
	void OnOptionButtonClicked();

protected:
	void NativeConstruct() override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	void NativeOnListItemObjectSet(UObject* ListItemObject) override;

private:
	/** Sets the icon when the picture arrives, unless the entry was given another item meanwhile. */
	UModelDownloadLibrary::FOnImageLoaded MakeIconSetter();
	/**
	 * Brand and collection pictures are kept in the asset store beside a stamp file: a new non-empty stamp
	 * (compared ignoring case) drops the stored picture; a stored picture is shown from disk, a missing one is
	 * downloaded into its file.
	 */
	void ShowStoredPicture(const UGUIBrowserOptionData& Data, const FString& MetaFilePath, const FString& PicturePath);

	/** The item the list gave this entry last. */
	TWeakObjectPtr<UGUIBrowserOptionData> ShownItem;
	/** A download answered after the entry was recycled for another item must not set the new item's icon. */
	uint32 ThumbnailRequest = 0;
};
