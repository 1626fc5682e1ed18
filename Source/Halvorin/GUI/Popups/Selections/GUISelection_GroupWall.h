#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "Types/SlateEnums.h"
#include "GUISelection_GroupWall.generated.h"

class ATemporaryGroupActor;
class AWallDynamic;
class UEditableTextBox;
class UOptionButton;
class UTextBlock;

/** The pop-up of several walls selected together: their height and thickness at once, lock and delete. */
UCLASS()
class UGUISelection_GroupWall : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<ATemporaryGroupActor> TargetGroup;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> HeightInput;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> ThicknessInput;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> HeightUnitText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> ThicknessUnitText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;

	/** Walls of a group are never thinner than this (cm). */
	static constexpr float MinGroupWallThickness = 30.0f;
	/** A typed height must be above this (cm) to be applied. */
	static constexpr float MinGroupWallHeight = 30.0f;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	UFUNCTION()
	void OnDeleteButtonClicked() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnHeightCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	UFUNCTION()
	void OnThicknessCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	UFUNCTION()
	void OnLockButtonClicked();

protected:
	TArray<AWallDynamic*> GetMemberWalls() const;
	/** Shows the first member's height and thickness, when it is a wall. */
	void RefreshInputs();
};
