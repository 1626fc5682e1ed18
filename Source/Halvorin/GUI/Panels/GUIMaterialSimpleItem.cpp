/*
 * Lets one material tile act both as the source of a drag and as a target for other material
 * drags. A left press leads to NativeOnDragDetected, which makes the tile the payload and
 * subscribes to the toolbar's drag positions; HandleDragOver then moves the highlight over the
 * scene. The drag ends in DragCancelled when no widget took the release, or in DropCleanup when
 * the accepting target calls it, and both undo the toolbar subscription. Hovering, dragging and
 * receiving share DragHoverState, so each path clears the old highlight before it relies on a new
 * one.
 */
#include "GUI/Panels/GUIMaterialSimpleItem.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Image.h"
#include "Components/MeshComponent.h"
#include "Core/HVPlayerController.h"
#include "GUI/Panels/Catalog/GUIDragDropVisual.h"
#include "GUI/Panels/GUIDrawingTools.h"

FReply UGUIMaterialSimpleItem::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// Other buttons stay unhandled so that parent widgets can still react to them.
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
	// The press alone starts nothing: Slate calls NativeOnDragDetected once the pointer has moved
	// far enough with the button held.
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

FMaterialTextureData UGUIMaterialSimpleItem::GetMaterialToApply() const
{
	// Reading a record adds it when missing: a closed panel's tile must not leave a stray slot in the object's map.
	ITextureAssignable* Assignable = CachedActor.GetObject() ? CachedActor.GetInterface() : nullptr;
	// With no object, no mesh or an index of -1 the map is never asked, and the caller gets a
	// default record.
	if (Assignable && CachedMesh && CachedMaterialIndex >= 0)
	{
		return Assignable->GetMaterialTextureData(CachedMesh, CachedMaterialIndex);
	}
	return FMaterialTextureData();
}

void UGUIMaterialSimpleItem::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
	// Leaving OutOperation unset means that no drag begins, so nothing here needs undoing later.
	if (!CachedMesh)
	{
		return;
	}
	// Only a slot that names its material, in the catalog or in its source model, can give it to another slot.
	const FMaterialTextureData Data = GetMaterialToApply();
	if (Data.MaterialId.IsEmpty() && Data.SourceModelId.IsEmpty())
	{
		return;
	}
	UDragDropOperation* Operation = UWidgetBlueprintLibrary::CreateDragDropOperation(UDragDropOperation::StaticClass());
	// The visual is optional: without a class the drag still runs, just with nothing drawn at the
	// pointer.
	if (DragDropVisualClass.Get())
	{
		if (UGUIDragDropVisual* Visual = CreateWidget<UGUIDragDropVisual>(GetOwningPlayer(), DragDropVisualClass))
		{
			if (PreviewImage)
			{
				Visual->SetVisualTexture(PreviewImage->GetBrush());
			}
			Operation->DefaultDragVisual = Visual;
		}
	}
	Operation->Pivot = EDragPivot::CenterCenter;
	// The payload is the tile, not the record read above. The target calls GetMaterialToApply at
	// the drop, so it gets the record as it is then.
	Operation->Payload = this;
	Operation->OnDragCancelled.AddUniqueDynamic(this, &UGUIMaterialSimpleItem::DragCancelled);
	if (UGUIDrawingTools* Toolbar = HVPlayerController ? HVPlayerController->DrawingTools.Get() : nullptr)
	{
		// Drag mode and the subscription are a pair that StopFollowingToolbar has to undo at
		// either end of the drag.
		Toolbar->SetDragInProgress(true);
		Toolbar->OnDrawingToolsDragOver.AddUniqueDynamic(this, &UGUIMaterialSimpleItem::HandleDragOver);
	}
	// Tells NativeOnMouseLeave to keep the closed hand when the pointer leaves the tile during the
	// drag.
	bIsDragging = true;
	SetCursor(EMouseCursor::GrabHandClosed);
	OutOperation = Operation;
}

void UGUIMaterialSimpleItem::HandleDragOver(FVector2D ScreenPosition)
{
	if (HVPlayerController)
	{
		FMaterialPickerState::UpdateHoverPreview(DragHoverState, this, HVPlayerController, ScreenPosition);
	}
}

// Runs for both outcomes of a drag; removing a handler that is not bound does nothing.
void UGUIMaterialSimpleItem::StopFollowingToolbar()
{
	if (UGUIDrawingTools* Toolbar = HVPlayerController ? HVPlayerController->DrawingTools.Get() : nullptr)
	{
		Toolbar->SetDragInProgress(false);
		Toolbar->OnDrawingToolsDragOver.RemoveDynamic(this, &UGUIMaterialSimpleItem::HandleDragOver);
	}
}

void UGUIMaterialSimpleItem::DragCancelled(UDragDropOperation* Operation)
{
	StopFollowingToolbar();
	bIsDragging = false;
	SetCursor(EMouseCursor::Default);
	if (Operation)
	{
		Operation->OnDragCancelled.RemoveDynamic(this, &UGUIMaterialSimpleItem::DragCancelled);
	}
	UMeshComponent* Mesh = DragHoverState.HoveredMeshComponent.Get();
	// Shift over a mesh asks for the scope first; a release without Shift, or over no mesh, goes
	// on to ApplyMaterialData below.
	if (Mesh && HVPlayerController && HVPlayerController->bIsShiftDown)
	{
		// Mesh and index are copied out before the highlight is cleared, because clearing works on
		// the same state. With slot 2 hovered, the popup still gets 2.
		const int32 SlotIndex = DragHoverState.HoveredMaterialIndex;
		AActor* Owner = Mesh->GetOwner();
		FMaterialPickerState::ClearHoverPreview(DragHoverState);
		if (Owner)
		{
			HVPlayerController->ShowMaterialAssignmentPopup(Owner, Mesh, SlotIndex, GetMaterialToApply(), UsesMaterialDefaults());
		}
		return;
	}
	// The hover state goes in uncleared, since it is what names the target slot.
	FMaterialPickerState::ApplyMaterialData(DragHoverState, GetMaterialToApply(), UsesMaterialDefaults());
}

// Called by the widget that accepted the drop. OnDragCancelled does not fire for a handled drop,
// so the source's cursor, flag and toolbar mode are reset here.
void UGUIMaterialSimpleItem::DropCleanup()
{
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
	StopFollowingToolbar();
	bIsDragging = false;
	SetCursor(EMouseCursor::Default);
}

void UGUIMaterialSimpleItem::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	SetCursor(EMouseCursor::GrabHand);
	// NativeOnDrop sets this flag, and the first enter after a drop uses it up without a
	// highlight, leaving the newly applied material in view. The next enter highlights again.
	if (bDropHandled)
	{
		bDropHandled = false;
		return;
	}
	// With the left button down a drag may be passing over; NativeOnDragEnter decides about the
	// highlight in that case.
	if (CachedMesh && HVPlayerController && !InMouseEvent.IsMouseButtonDown(EKeys::LeftMouseButton))
	{
		FMaterialPickerState::SetHoverPreview(DragHoverState, CachedMesh, CachedMaterialIndex, HVPlayerController);
	}
}

void UGUIMaterialSimpleItem::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	if (!bIsDragging)
	{
		SetCursor(EMouseCursor::Default);
	}
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
}

void UGUIMaterialSimpleItem::NativeOnDragEnter(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	Super::NativeOnDragEnter(InGeometry, InDragDropEvent, InOperation);
	UObject* Payload = InOperation ? InOperation->Payload.Get() : nullptr;
	// Drags that carry something other than a material source get no highlight.
	if (CachedMesh && Cast<IMaterialDragDrop>(Payload) && HVPlayerController)
	{
		FMaterialPickerState::SetHoverPreview(DragHoverState, CachedMesh, CachedMaterialIndex, HVPlayerController);
	}
}

void UGUIMaterialSimpleItem::NativeOnDragLeave(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	Super::NativeOnDragLeave(InDragDropEvent, InOperation);
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
}

bool UGUIMaterialSimpleItem::NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	ITextureAssignable* Assignable = CachedActor.GetObject() ? CachedActor.GetInterface() : nullptr;
	if (!CachedMesh || !Assignable)
	{
		// False leaves the drop unhandled: a parent may take it, and if none does, the source tile
		// gets its DragCancelled.
		return false;
	}
	IMaterialDragDrop* Source = Cast<IMaterialDragDrop>(InOperation ? InOperation->Payload.Get() : nullptr);
	if (!Source)
	{
		FMaterialPickerState::ClearHoverPreview(DragHoverState);
		return false;
	}
	// The slot shows its own material again before the new one goes on, so the highlight is never what stays.
	FMaterialPickerState::ClearHoverPreview(DragHoverState);
	bDropHandled = true;
	// The source may be this same tile. Its cleanup then resets this tile's own drag state, and
	// the slot's record is written back to the slot it came from.
	Source->DropCleanup();
	Assignable->SetMaterialForSlot(CachedMesh, CachedMaterialIndex, Source->GetMaterialToApply(), Source->UsesMaterialDefaults());
	return true;
}
