/*
 * Lets a material tile be dragged onto a mesh slot in the scene. The drag carries the tile as
 * payload, and each drag-over position from the toolbar updates DragHoverState, the shared record
 * of the slot under the pointer. A cancelled drag goes through EndMaterialDrag, which applies the
 * material to that slot or opens the assignment pop-up; DropCleanup ends the drag without applying
 * anything.
 */
#include "GUI/Panels/Catalog/GUIModelMaterial.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Image.h"
#include "Components/MeshComponent.h"
#include "Core/HVPlayerController.h"
#include "GUI/Panels/GUIDrawingTools.h"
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
	ClearDragHover();
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIModelMaterial::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	Super::NativeOnDragDetected(InGeometry, InMouseEvent, OutOperation);
	const UModelListEntry* Entry = GetListEntry();
	// A material that is not stored locally gets no operation from this class, so nothing is
	// followed or highlighted.
	if (!GetHVPlayerController() || !Entry || !UModelDownloadLibrary::DoesModelExist(Entry->ModelData.Id))
	{
		return;
	}
	UDragDropOperation* Operation = UWidgetBlueprintLibrary::CreateDragDropOperation(UDragDropOperation::StaticClass());
	Operation->Payload = this;
	Operation->Pivot = EDragPivot::CenterCenter;
	// The visual is optional: without a class, or if the widget cannot be created, the drag still
	// runs with no picture under the pointer.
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
	SetCursor(EMouseCursor::GrabHandClosed);
}

void UGUIModelMaterial::DragCancelled(UDragDropOperation* Operation)
{
	EndMaterialDrag(Operation);
	SetCursor(EMouseCursor::GrabHand);
	if (Operation)
	{
		Operation->OnDragCancelled.RemoveDynamic(this, &UGUIModelMaterial::DragCancelled);
	}
}

FMaterialTextureData UGUIModelMaterial::GetMaterialToApply() const
{
	// Only the id is filled in and the other fields keep their defaults. Without an entry, the
	// record is returned with its default id too.
	FMaterialTextureData Data;
	if (const UModelListEntry* Entry = GetListEntry())
	{
		Data.MaterialId = Entry->ModelData.Id;
	}
	return Data;
}

void UGUIModelMaterial::BeginMaterialDrag(UDragDropOperation* Operation)
{
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
	AHVPlayerController* Controller = GetHVPlayerController();
	if (UGUIDrawingTools* Toolbar = Controller ? Controller->DrawingTools.Get() : nullptr)
	{
		Toolbar->SetDragInProgress(true);
		Toolbar->OnDrawingToolsDragOver.AddUniqueDynamic(this, &UGUIModelMaterial::HandleDragOver);
	}
}

void UGUIModelMaterial::HandleDragOver(FVector2D ScreenPosition)
{
	if (AHVPlayerController* Controller = GetHVPlayerController())
	{
		FMaterialPickerState::UpdateHoverPreview(DragHoverState, this, Controller, ScreenPosition);
	}
}

void UGUIModelMaterial::StopFollowingToolbar()
{
	AHVPlayerController* Controller = GetHVPlayerController();
	if (UGUIDrawingTools* Toolbar = Controller ? Controller->DrawingTools.Get() : nullptr)
	{
		Toolbar->SetDragInProgress(false);
		Toolbar->OnDrawingToolsDragOver.RemoveDynamic(this, &UGUIModelMaterial::HandleDragOver);
	}
}

void UGUIModelMaterial::EndMaterialDrag(UDragDropOperation* Operation)
{
	// Following stops first, so no late position can change the hovered slot while it is being
	// read below.
	StopFollowingToolbar();
	AHVPlayerController* Controller = GetHVPlayerController();
	UMeshComponent* Mesh = DragHoverState.HoveredMeshComponent.Get();
	if (Mesh && Controller && Controller->bIsShiftDown)
	{
		// Mesh, slot and owner are read before the preview is cleared, because ClearHoverPreview
		// works on the state that holds them. With slot 2 hovered and Shift down, 2 is copied, the
		// highlight ends, and the pop-up opens for slot 2.
		const int32 SlotIndex = DragHoverState.HoveredMaterialIndex;
		AActor* Owner = Mesh->GetOwner();
		FMaterialPickerState::ClearHoverPreview(DragHoverState);
		if (Owner)
		{
			Controller->ShowMaterialAssignmentPopup(Owner, Mesh, SlotIndex, GetMaterialToApply(), UsesMaterialDefaults());
		}
		return;
	}
	FMaterialPickerState::ApplyMaterialData(DragHoverState, GetMaterialToApply(), UsesMaterialDefaults());
}

void UGUIModelMaterial::ClearDragHover()
{
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
}

void UGUIModelMaterial::DropCleanup()
{
	// A drop that a widget handles does not raise OnDragCancelled, so the highlight, the toolbar
	// binding and the cursor have to be reset here as well.
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
	StopFollowingToolbar();
	SetCursor(EMouseCursor::GrabHand);
}
