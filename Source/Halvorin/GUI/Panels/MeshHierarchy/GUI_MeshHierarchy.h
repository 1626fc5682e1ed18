#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Blueprint/UserWidget.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptInterface.h"
#include "GUI_MeshHierarchy.generated.h"

class UGUI_MaterialOptionWidget;
class UGUI_PP_HierarchyItem;
class UHorizontalBox;
class UObjectViewModel;
class USceneComponent;
class UTextBlock;
class UTreeView;
struct FNodeMaterialOptions;

/**
 * The node tree of a placed model, shown in the right-hand panel: a header row with the model's name, then the
 * components below the model's "Scene 0" root as a collapsible tree. Clicking a mesh row lists the catalog
 * materials offered for its slots below the tree.
 */
UCLASS()
class UGUI_MeshHierarchy : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTreeView> MeshHierarchyTree;

	/** The material option tile's class (set in content); without it a mesh row lists no options. */
	UPROPERTY(EditAnywhere, Category = "Materials")
	TSubclassOf<UGUI_MaterialOptionWidget> MaterialOptionWidgetClass;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UHorizontalBox> MaterialOptionsContainer;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> MaterialOptionsTitle;

	UPROPERTY(Transient)
	TObjectPtr<UObjectViewModel> ViewModel;

	/** Every item of the current tree; keeps them alive. */
	UPROPERTY(Transient)
	TArray<TObjectPtr<UGUI_PP_HierarchyItem>> TreeItems;

	/** Shows the tree of the object (a placed model); nothing without an object. */
	UFUNCTION(BlueprintCallable, Category = "Hierarchy")
	void InitWidget(TScriptInterface<IInteractable> InObject);

	/** Lists the material options of a clicked mesh row, or says there are none. */
	UFUNCTION()
	void HandleItemClicked(UObject* Item);

protected:
	void NativeOnInitialized() override;

	void RebuildTree();
	UGUI_PP_HierarchyItem* BuildSubtree(USceneComponent* Component, int32 Depth, const TArray<FNodeMaterialOptions>& Variants);
	void GetItemChildren(UObject* Item, TArray<UObject*>& OutChildren);
	void HandleItemExpansionChanged(UObject* Item, bool bIsExpanded);
	void SetTitle(const TCHAR* Key, int32 Count = -1);

	/**
	 * Creates one material option tile from MaterialOptionWidgetClass for the slot, the item and the material id,
	 * initialises it from the id's stored record (UModelDownloadLibrary::LoadModelData), or asks the catalog
	 * service for the record (UHVCatalogSubsystem::RequestModelsData) when it is missing or outdated, and adds it
	 * to MaterialOptionsContainer with padding (0, 5, 5, 5).
	 */
	virtual void CreateMaterialOptionTile(int32 SlotIndex, UGUI_PP_HierarchyItem* Item, const FString& MaterialId);
};
