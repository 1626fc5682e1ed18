#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "GUISelection_Group.generated.h"

class ATemporaryGroupActor;
class UOptionButton;

/** The pop-up of several objects selected together: turn, copy, lock, delete, keep as a group and export. */
UCLASS()
class UGUISelection_Group : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<ATemporaryGroupActor> TargetGroupActor;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> RotateButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CopyButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> GroupButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ExportButton;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	void BindDelegates() override;
	UFUNCTION()
	void OnDeleteButtonClicked() override;
	UFUNCTION()
	void OnRotateButtonClicked();
	UFUNCTION()
	void OnCopyButtonClicked();
	UFUNCTION()
	void OnLockButtonClicked();
	UFUNCTION()
	void OnGroupButtonClicked();
	UFUNCTION()
	void OnExportButtonClicked();

protected:
	/** The members as one GLB file through the save dialog, standing on the group's floor. */
	virtual void ExportGroup(const TArray<AActor*>& Actors, const FTransform& Origin);
};
