/*
 * Describes one scene component for the hierarchy: its shown name, its depth, whether it is a
 * mesh, and how many materials it offers.
 */
#include "GUI/Panels/MeshHierarchy/GUI_PP_HierarchyItem.h"

#include "Components/MeshComponent.h"

void UGUI_PP_HierarchyItem::InitFromComponent(USceneComponent* InComponent, int32 InDepth)
{
	SceneComponent = InComponent;
	// A null component is accepted and gives an empty name and no mesh.
	ComponentName = InComponent ? MakeDisplayName(InComponent->GetName()) : FString();
	Depth = InDepth;
	bIsMesh = InComponent && InComponent->IsA<UMeshComponent>();
}

int32 UGUI_PP_HierarchyItem::GetMaterialOptionCount() const
{
	int32 Count = 0;
	for (const TPair<int32, FMaterialIdList>& Slot : AvailableMaterialOptions)
	{
		Count += Slot.Value.Ids.Num();
	}
	return Count;
}

FString UGUI_PP_HierarchyItem::MakeDisplayName(const FString& ObjectName)
{
	int32 Underscore = INDEX_NONE;
	if (!ObjectName.FindLastChar(TEXT('_'), Underscore))
	{
		return ObjectName;
	}
	// Only the last part goes: "Door_Left_3" becomes "Door_Left", and "_5" becomes an empty name.
	return ObjectName.Left(Underscore);
}
