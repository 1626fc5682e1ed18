#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Catalog/GUIModelItem.h"
#include "GUI/Panels/Local/LocalTileActions.h"
#include "Types/SlateEnums.h"
#include "GUIGeneratedModelItem.generated.h"

class UEditableTextBox;
class UOptionButton;
class UTextBlock;

/** The image-to-3D panel's tile of the last generated model: named, discarded, or dragged like any model tile. */
UCLASS()
class UGUIGeneratedModelItem : public UGUIModelItem
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UEditableTextBox> ModelNameTextBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> DiscardButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> QualityInfoText;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> PlacementInstructionsText;

	/** Shows the discard question while it stands. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> DiscardQuestionText;

	void ResetTile(UObject* ListItem) override;
	void InitializeTile() override;

	UFUNCTION()
	void OnNameCommitted(const FText& Text, ETextCommit::Type CommitMethod);

	/** The first click asks; the next click while the question stands deletes the item's folder and hides the tile. */
	UFUNCTION()
	void OnDiscardClicked();

	bool IsDiscardQuestionShown() const { return DiscardQuestion.IsAsked(); }

	/** The quality line for a record's tags: the info text of the first quality tag, a tag's own text, or balanced. */
	static FText GetQualityInfo(const TArray<FName>& Tags);

protected:
	void NativeConstruct() override;
	void NativeDestruct() override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;

private:
	FLocalTileQuestion DiscardQuestion;
};
