#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SceneObjectTypes.h"
#include "Blueprint/UserWidget.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptInterface.h"
#include "GUIRightPanel.generated.h"

class UGUIMaterialPanel;
class UGUI_MeshHierarchy;
class UGUI_PP_Base;
class UOptionButton;
class UOverlay;
class UWidgetSwitcher;

/**
 * The panel at the right-hand side of the editor: the property panel of the selected object (page 0), its
 * materials (page 1) and a placed model's mesh hierarchy (page 2), with tab buttons for the first two. Each
 * selection gets a fresh property panel; the page the user was on is kept while the next object supports it, and
 * clicking the tab of the page already showing folds the panel away.
 */
UCLASS()
class UGUIRightPanel : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Pages: 0 properties, 1 materials, 2 mesh hierarchy. */
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UWidgetSwitcher> PanelSwitcher;

	/** The panel's body, hidden while nothing is shown or while folded. */
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UWidget> MainPanel;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOverlay> PropertiesPanelContainer;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> PropertiesPanelButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> MaterialPanelButton;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUI_MeshHierarchy> MeshHierarchyWidget;

	/** The material page's editor. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMaterialPanel> MaterialPanel;

	/** Which property panel each kind of object gets; filled in content. */
	UPROPERTY(EditAnywhere, Category = "Properties")
	TMap<ESelectableTypes, TSubclassOf<UGUI_PP_Base>> PropertyWidgetClasses;

	UPROPERTY(Transient)
	TObjectPtr<UGUI_PP_Base> CurrentPropertiesPanel;

	UPROPERTY(Transient)
	TScriptInterface<IInteractable> CurrentSelectedObject;

	/** Shows the object's pages, or hides the panel for none; the toolbar calls it as the selection changes. */
	void SetSelectedObject(TScriptInterface<IInteractable> Object);

	/** Shows the mesh hierarchy page for the object, leaving the property and material pages as they are. */
	void ShowMeshHierarchy(TScriptInterface<IInteractable> Object);

	/** The property panel for a kind of object, or null when none is given for it. */
	UGUI_PP_Base* CreatePropertyPanel(ESelectableTypes Type);

	UFUNCTION()
	void HandlePropertiesButtonClicked();

	UFUNCTION()
	void HandleMaterialButtonClicked();

	UFUNCTION()
	void ShowPanelByIndexInternal(int32 Index);

	int32 GetCurrentPanelIndex() const { return CurrentPanelIndex; }

protected:
	void NativeOnInitialized() override;
	void NativeDestruct() override;

	/** Opens the material page's editor on the object's slots. */
	virtual void OpenMaterialPanel(UObject* Object);
	virtual void CloseMaterialPanel();

	bool IsMainPanelVisible() const;
	void SetMainPanelShown(bool bShown);
	void RemoveCurrentPropertiesPanel();

	/** The page last shown; the first selection starts from the material page. */
	int32 CurrentPanelIndex = 1;
};
