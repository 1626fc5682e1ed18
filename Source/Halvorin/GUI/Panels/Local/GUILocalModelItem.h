#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Catalog/GUIModelItem.h"
#include "GUI/Panels/Local/LocalTileActions.h"
#include "Types/SlateEnums.h"
#include "GUILocalModelItem.generated.h"

class UEditableTextBox;
class UOptionButton;
class UTextBlock;

/** A tile of the local model library: dragged like a catalog model, renamed in place, marked and deleted. */
UCLASS()
class UGUILocalModelItem : public UGUIModelItem
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UEditableTextBox> ModelNameTextBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> DeleteButton;

	/** Shows the delete question while it stands. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> DeleteQuestionText;

	void ResetTile(UObject* ListItem) override;
	void InitializeTile() override;
	void OnFavoriteButtonClicked() override;

	UFUNCTION()
	void OnNameCommitted(const FText& Text, ETextCommit::Type CommitMethod);

	/** The first click asks; the next click while the question stands deletes the item's folder and its tile. */
	UFUNCTION()
	void OnDeleteClicked();

	bool IsDeleteQuestionShown() const { return DeleteQuestion.IsAsked(); }

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

private:
	FLocalTileQuestion DeleteQuestion;
};
