#pragma once

#include "CoreMinimal.h"
#include "GUI/Popups/Selections/GUISelectionWidget.h"
#include "GUISelection_GLTF.generated.h"

class ABaseGLTFActor;
class UOptionButton;

/** The pop-up of a placed model: mirror, flip, turn, replace, copy, favourite, lock, delete, export, cuts, parts, group. */
UCLASS()
class UGUISelection_GLTF : public UGUISelectionWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<ABaseGLTFActor> TargetGLTFActor;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> MirrorButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> BackForthButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> RotateButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ReplaceButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CopyButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> FavoriteButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LockButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ExportButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CutSurfaceButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ResetCutButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> MeshHierarchyButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> ResetPartsButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> GroupButton;

	void InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController) override;
	UFUNCTION()
	void OnDeleteButtonClicked() override;
	void BindDelegates() override;

	UFUNCTION()
	void OnMirrorButtonClicked();
	UFUNCTION()
	void OnBackForthButtonClicked();
	UFUNCTION()
	void OnReplaceButtonClicked();
	UFUNCTION()
	void OnCopyButtonClicked();
	UFUNCTION()
	void OnFavoriteButtonClicked();
	UFUNCTION()
	void OnLockButtonClicked();
	UFUNCTION()
	void OnRotateButtonClicked();
	UFUNCTION()
	void OnExportButtonClicked();
	UFUNCTION()
	void OnCutSurfaceButtonClicked();
	UFUNCTION()
	void OnResetCutButtonClicked();
	UFUNCTION()
	void OnMeshHierarchyButtonClicked();
	UFUNCTION()
	void OnResetPartsButtonClicked();
	UFUNCTION()
	void OnGroupButtonClicked();

	/** The catalog's answer to a favourite change: the button and the stored item follow it, or the button flips back. */
	void HandleFavoriteResult(bool bSuccess, bool bFavorited, bool bPrevious);

	static bool IsLocalModelId(const FString& ModelId);

protected:
	/** The model as one GLB file through the save dialog. */
	virtual void ExportModel(AActor* Actor);
	/** Sends the favourite state of a catalog model to the catalog service. */
	virtual void SendCatalogFavorite(const FString& ModelId, bool bFavorited);
	/** The replacement browser for the model: the model asks the controller, and the toolbar opens it. */
	virtual void OpenReplacementBrowser(ABaseGLTFActor* Model);
	void ShowCutterState(bool bCutter);
};
