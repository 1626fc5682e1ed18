#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "Types/SlateEnums.h"
#include "GUISelection_Wall.generated.h"

class AWallDynamic;
class UEditableTextBox;
class UGUIDrawingField;
class UOptionButton;
class UTextBlock;

/** The pop-up of a wall in the plan view: copy, split, lock, delete and the typed thickness. */
UCLASS()
class UGUISelection_Wall : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<AWallDynamic> TargetWall;
	UPROPERTY(Transient)
	TObjectPtr<UGUIDrawingField> DrawingField;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CopyButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SplitButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> ThicknessInput;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> UnitText;

	/** Walls are never thinner than this (cm). */
	static constexpr float MinWallThickness = 5.0f;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	UFUNCTION()
	void OnDeleteButtonClicked() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnCopyButtonClicked();
	UFUNCTION()
	void OnSplitButtonClicked();
	UFUNCTION()
	void OnLockButtonClicked();
	UFUNCTION()
	void OnThicknessCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	UFUNCTION()
	void OnWallSplitComplete();

protected:
	// A wall end or split point dragged under the pop-up keeps following the pointer on the plan.
	FReply NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	bool NativeOnDragOver(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;
	void ForwardPointerToCanvas(const FPointerEvent& InMouseEvent) const;
	void ShowThickness();
};
