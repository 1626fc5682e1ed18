#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "GUISelection_Stair.generated.h"

class AStairDynamic;
class UOptionButton;

/** The pop-up of a stair: delete, export and a quarter turn. */
UCLASS()
class UGUISelection_Stair : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<AStairDynamic> TargetStair;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ExportButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> RotateButton;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	void BindDelegates() override;
	UFUNCTION()
	void OnDeleteButtonClicked() override;
	UFUNCTION()
	void OnExportButtonClicked();
	UFUNCTION()
	void OnRotateButtonClicked();

protected:
	/** The stair as one GLB file through the save dialog. */
	virtual void ExportStair(AActor* Actor);
};
