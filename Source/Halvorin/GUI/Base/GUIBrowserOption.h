#pragma once

#include "CoreMinimal.h"
#include "Blueprint/IUserObjectListEntry.h"
#include "GUI/Base/OptionButton.h"
#include "GUIBrowserOption.generated.h"

class UGUIBrowserOptionData;

/**
 * One entry of a browser's list or tile view: a category, brand or collection with its caption and thumbnail.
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
	/** The item the list gave this entry last. */
	TWeakObjectPtr<UGUIBrowserOptionData> ShownItem;
	/** A download answered after the entry was recycled for another item must not set the new item's icon. */
	uint32 ThumbnailRequest = 0;
};
