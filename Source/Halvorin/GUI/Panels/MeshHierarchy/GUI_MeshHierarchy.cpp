/*
 * Turns the attached components of a placed model into a tree of items and lists the materials
 * offered for a clicked mesh. InitWidget fetches the view model, then RebuildTree walks the
 * attachments and creates the items up front; the tree view later asks GetItemChildren for each
 * branch. The material options are matched to meshes during that walk, so a click only reads them
 * from the item and creates tiles. TreeItems owns the items as a flat list, while the parent and
 * child links live in the items themselves.
 */
#include "GUI/Panels/MeshHierarchy/GUI_MeshHierarchy.h"

#include "Actors/FloorGLTFActor.h"
#include "Components/HorizontalBox.h"
#include "Components/MeshComponent.h"
#include "Components/SceneComponent.h"
#include "Components/TextBlock.h"
#include "Components/TreeView.h"
#include "Core/HVGameInstance.h"
#include "Components/HorizontalBoxSlot.h"
#include "Engine/World.h"
#include "GameFramework/PlayerController.h"
#include "GUI/Panels/GUI_MaterialOptionWidget.h"
#include "GUI/Panels/MeshHierarchy/GUI_PP_HierarchyItem.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/ObjectViewModel.h"

// Runs once per widget instance, so the tree's handlers are not added again when the widget is
// shown anew.
void UGUI_MeshHierarchy::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (!MeshHierarchyTree)
	{
		return;
	}
	MeshHierarchyTree->SetOnGetItemChildren(this, &UGUI_MeshHierarchy::GetItemChildren);
	MeshHierarchyTree->OnItemExpansionChanged().AddUObject(this, &UGUI_MeshHierarchy::HandleItemExpansionChanged);
	MeshHierarchyTree->OnItemClicked().AddUObject(this, &UGUI_MeshHierarchy::HandleItemClicked);
}

void UGUI_MeshHierarchy::InitWidget(TScriptInterface<IInteractable> InObject)
{
	if (!InObject.GetObject())
	{
		return;
	}
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	// Without a world or subsystem the view model becomes null, and RebuildTree then returns
	// before it touches the tree.
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<UObjectViewModel>(InObject) : nullptr;
	RebuildTree();
}

void UGUI_MeshHierarchy::SetTitle(const TCHAR* Key, int32 Count)
{
	if (!MaterialOptionsTitle)
	{
		return;
	}
	const FText Text = FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
	// A negative count means a plain title; zero and above is passed as the first format argument,
	// {0}, of the string table's text.
	MaterialOptionsTitle->SetText(Count < 0 ? Text : FText::Format(FTextFormat(Text), FText::AsNumber(Count)));
}

void UGUI_MeshHierarchy::RebuildTree()
{
	AFloorGLTFActor* Model = ViewModel ? ViewModel->ModelActor.Get() : nullptr;
	if (!MeshHierarchyTree || !Model)
	{
		return;
	}
	// The view lets go of its items before TreeItems does, so it is not left holding items that
	// nothing else keeps.
	MeshHierarchyTree->ClearListItems();
	TreeItems.Reset();
	if (MaterialOptionsContainer)
	{
		MaterialOptionsContainer->ClearChildren();
		MaterialOptionsContainer->SetVisibility(ESlateVisibility::Collapsed);
	}
	SetTitle(TEXT("ST_NO_MATERIAL_OPTIONS"));

	TArray<FNodeMaterialOptions> Variants;
	FModelItemData Record;
	// With no model id or no stored record Variants stays empty: the tree is still built, but its
	// meshes offer no materials.
	if (!Model->ModelId.IsEmpty() && UModelDownloadLibrary::LoadModelData(Model->ModelId, Record))
	{
		Variants = Record.Variants;
	}

	TArray<USceneComponent*> Components;
	Model->GetComponents(Components);
	// The root is named by the loading, which may have given it a number to keep names unique.
	USceneComponent* const* Root = Components.FindByPredicate([](const USceneComponent* Component)
															  { return Component && Component->GetFName().GetPlainNameString().Equals(TEXT("Scene 0"), ESearchCase::IgnoreCase); });
	// The search above drops the name's number and ignores case, so "Scene 0_2" also matches.
	// Without a match the tree stays empty.
	if (!Root)
	{
		MeshHierarchyTree->RequestRefresh();
		return;
	}
	UGUI_PP_HierarchyItem* Header = NewObject<UGUI_PP_HierarchyItem>(this);
	// InitFromComponent writes the component's own name, so the model name has to be set after it.
	// The header gets no Children; the root's children are added beside it at depth 0, which shows
	// them without expanding anything.
	Header->InitFromComponent(*Root, 0);
	Header->bIsHeader = true;
	Header->ComponentName = ViewModel->GetModelName().ToString();
	TreeItems.Add(Header);

	TArray<UGUI_PP_HierarchyItem*> TopLevel;
	TopLevel.Add(Header);
	for (USceneComponent* Child : (*Root)->GetAttachChildren())
	{
		if (UGUI_PP_HierarchyItem* Subtree = BuildSubtree(Child, 0, Variants))
		{
			TopLevel.Add(Subtree);
		}
	}
	MeshHierarchyTree->SetListItems(TopLevel);
	MeshHierarchyTree->RequestRefresh();
}

// Works depth first: one item for the component, then its attached children one level deeper. A
// chain A, B, C below the root gets depths 0, 1 and 2. A null component gives null, which both
// callers skip.
UGUI_PP_HierarchyItem* UGUI_MeshHierarchy::BuildSubtree(USceneComponent* Component, int32 Depth, const TArray<FNodeMaterialOptions>& Variants)
{
	if (!Component)
	{
		return nullptr;
	}
	UGUI_PP_HierarchyItem* Item = NewObject<UGUI_PP_HierarchyItem>(this);
	Item->InitFromComponent(Component, Depth);
	AFloorGLTFActor* Model = ViewModel ? ViewModel->ModelActor.Get() : nullptr;
	if (Model && Item->bIsMesh)
	{
		// A mesh missing from the node map keeps an empty option map.
		if (const int32* NodeIndex = Model->ComponentToGLTFNodeIndexMap.Find(Cast<UMeshComponent>(Component)))
		{
			for (const FNodeMaterialOptions& Variant : Variants)
			{
				if (Variant.NodeIndex == *NodeIndex)
				{
					// Assigns and does not append: if two variants name the same node and material
					// index, the later one's ids replace the earlier's. Two ids for index 0 and
					// three for index 1 make two entries and a count of 5.
					Item->AvailableMaterialOptions.FindOrAdd(Variant.MaterialIndex).Ids = Variant.MaterialIds;
				}
			}
		}
	}
	TreeItems.Add(Item);
	for (USceneComponent* Child : Component->GetAttachChildren())
	{
		if (UGUI_PP_HierarchyItem* Subtree = BuildSubtree(Child, Depth + 1, Variants))
		{
			Item->Children.Add(Subtree);
		}
	}
	return Item;
}

void UGUI_MeshHierarchy::GetItemChildren(UObject* Item, TArray<UObject*>& OutChildren)
{
	if (const UGUI_PP_HierarchyItem* HierarchyItem = Cast<UGUI_PP_HierarchyItem>(Item))
	{
		for (UGUI_PP_HierarchyItem* Child : HierarchyItem->Children)
		{
			OutChildren.Add(Child);
		}
	}
}

void UGUI_MeshHierarchy::HandleItemExpansionChanged(UObject* Item, bool bIsExpanded)
{
	if (UGUI_PP_HierarchyItem* HierarchyItem = Cast<UGUI_PP_HierarchyItem>(Item))
	{
		// The row's handler sets the same flag, but this one works from the item and needs no row
		// widget.
		HierarchyItem->bIsExpanded = bIsExpanded;
	}
}

void UGUI_MeshHierarchy::HandleItemClicked(UObject* Item)
{
	UGUI_PP_HierarchyItem* HierarchyItem = Cast<UGUI_PP_HierarchyItem>(Item);
	if (!HierarchyItem || !MaterialOptionsContainer)
	{
		return;
	}
	// Cleared before the count is checked, so a click on an item without options also removes the
	// previous item's tiles.
	MaterialOptionsContainer->ClearChildren();
	MaterialOptionsContainer->SetVisibility(ESlateVisibility::Collapsed);
	const int32 Count = HierarchyItem->bIsMesh ? HierarchyItem->GetMaterialOptionCount() : 0;
	if (Count <= 0 || !MaterialOptionWidgetClass.Get())
	{
		SetTitle(TEXT("ST_NO_MATERIAL_OPTIONS"));
		return;
	}
	SetTitle(TEXT("ST_MATERIAL_OPTIONS_COUNT"), Count);
	// The container itself lets the pointer through while its tiles can still be clicked.
	MaterialOptionsContainer->SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	for (const TPair<int32, FMaterialIdList>& Slot : HierarchyItem->AvailableMaterialOptions)
	{
		// One tile per pair of slot and id: a material offered for slots 0 and 1 appears twice,
		// each tile with its own slot index.
		for (const FString& Id : Slot.Value.Ids)
		{
			CreateMaterialOptionTile(Slot.Key, HierarchyItem, Id);
		}
	}
}

void UGUI_MeshHierarchy::CreateMaterialOptionTile(int32 SlotIndex, UGUI_PP_HierarchyItem* Item, const FString& MaterialId)
{
	if (!MaterialOptionWidgetClass.Get() || !MaterialOptionsContainer)
	{
		return;
	}
	UGUI_MaterialOptionWidget* Tile = CreateWidget<UGUI_MaterialOptionWidget>(GetOwningPlayer(), MaterialOptionWidgetClass);
	if (!Tile)
	{
		return;
	}
	Tile->SlotIndex = SlotIndex;
	Tile->TargetItem = Item;
	Tile->OptionId = MaterialId;
	// An outdated record still shows at once; the service's current one replaces it when it arrives.
	FModelItemData Record;
	const bool bFound = UModelDownloadLibrary::LoadModelData(MaterialId, Record);
	if (bFound)
	{
		Tile->InitializeWithData(Record);
	}
	// A missing record is only requested, one with version 0 is shown and requested, and one with
	// version 1 or higher is only shown.
	if (!bFound || Record.MetadataVersion < 1)
	{
		Tile->RequestMetadata();
	}
	if (UHorizontalBoxSlot* TileSlot = MaterialOptionsContainer->AddChildToHorizontalBox(Tile))
	{
		TileSlot->SetPadding(FMargin(0.0f, 5.0f, 5.0f, 5.0f));
	}
}
