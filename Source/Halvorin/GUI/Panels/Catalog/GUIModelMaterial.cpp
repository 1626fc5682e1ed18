#include "GUI/Panels/Catalog/GUIModelMaterial.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Image.h"
#include "GameFramework/PlayerController.h"
#include "GUI/Panels/Catalog/GUIDragDropVisual.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "Projects/ModelDownloadLibrary.h"

void UGUIModelMaterial::ResetTile(UObject* ListItem)
{
	Super::ResetTile(ListItem);
	ClearDragHover();
}

FReply UGUIModelMaterial::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIModelMaterial::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	Super::NativeOnDragDetected(InGeometry, InMouseEvent, OutOperation);
	const UModelListEntry* Entry = GetListEntry();
	if (!GetHVPlayerController() || !Entry || !UModelDownloadLibrary::DoesModelExist(Entry->ModelData.Id))
	{
		return;
	}
	UDragDropOperation* Operation = UWidgetBlueprintLibrary::CreateDragDropOperation(UDragDropOperation::StaticClass());
	Operation->Payload = this;
	Operation->Pivot = EDragPivot::CenterCenter;
	if (DragDropVisualClass.Get())
	{
		if (UGUIDragDropVisual* Visual = CreateWidget<UGUIDragDropVisual>(GetOwningPlayer(), DragDropVisualClass))
		{
			if (ThumbnailImage)
			{
				Visual->SetVisualTexture(ThumbnailImage->GetBrush());
			}
			Operation->DefaultDragVisual = Visual;
		}
	}
	Operation->OnDragCancelled.AddUniqueDynamic(this, &UGUIModelMaterial::DragCancelled);
	OutOperation = Operation;
	BeginMaterialDrag(Operation);
}

void UGUIModelMaterial::DragCancelled(UDragDropOperation* Operation)
{
	EndMaterialDrag(Operation);
	if (Operation)
	{
		Operation->OnDragCancelled.RemoveDynamic(this, &UGUIModelMaterial::DragCancelled);
	}
}
