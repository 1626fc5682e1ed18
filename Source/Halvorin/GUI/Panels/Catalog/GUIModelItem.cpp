/*
 * Turns a mouse gesture on a catalog tile into an object in the scene. A left press on a
 * downloaded tile either asks for drag detection or, for a wall opening in the top-down view,
 * waits for the release; replacement entries do neither. A detected drag spawns the actor and
 * binds it to the toolbar's drag-over event, which moves it until DragCancelled unbinds it and
 * registers it as created. A drag sets at most one of SpawnedActor (a model) and
 * ActivePlaceableWidget (an opening), and DragCancelled tests the opening first.
 */
#include "GUI/Panels/Catalog/GUIModelItem.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/NicheGLTFActor.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "GUI/Panels/Catalog/ModelListEntry.h"
#include "Managers/NotificationSubsystem.h"
#include "Projects/ModelDownloadLibrary.h"

void UGUIModelItem::SetCachedTexture(UTexture2D* Texture, const FString& ModelId)
{
	// Add replaces the value under an id already present, so the last texture given for a model
	// wins. The map is a UPROPERTY, which keeps its textures from being garbage collected.
	MaterialTextureCache.Add(ModelId, Texture);
}

void UGUIModelItem::ResetTile(UObject* ListItem)
{
	Super::ResetTile(ListItem);
	// Only the references are dropped: an actor already placed from this tile stays in the world
	// when the tile takes another list item.
	SpawnedActor = nullptr;
	ActivePlaceableWidget = nullptr;
	bClickToPlace = true;
	ShowThumbnail(nullptr);
}

FReply UGUIModelItem::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// An item not downloaded yet can neither be dragged nor placed.
	if (IsDownloadButtonVisible())
	{
		return FReply::Handled();
	}
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Handled();
	}
	const UModelListEntry* Entry = GetListEntry();
	if (Entry && Entry->bIsReplacing)
	{
		// Unhandled lets the press bubble up to the parent widgets instead of starting a drag or a
		// placement.
		return FReply::Unhandled();
	}
	if (Entry && Entry->bUseWallWidget)
	{
		AHVPlayerController* Controller = GetHVPlayerController();
		if (Controller && Controller->CurrentPawnMode == EPawnMode::TopDown)
		{
			// No drag detection is asked for here, so the gesture ends in NativeOnMouseButtonUp,
			// which places the opening. In other pawn modes the flag is cleared and the same tile
			// is dragged.
			bClickToPlace = true;
			return FReply::Handled();
		}
		bClickToPlace = false;
	}
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

FReply UGUIModelItem::NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (IsDownloadButtonVisible())
	{
		return FReply::Handled();
	}
	const UModelListEntry* Entry = GetListEntry();
	if (Entry && Entry->bIsReplacing)
	{
		return FReply::Unhandled();
	}
	if (bClickToPlace && Entry && Entry->bUseWallWidget && InMouseEvent.GetEffectingButton() == EKeys::LeftMouseButton)
	{
		if (AHVPlayerController* Controller = GetHVPlayerController())
		{
			Controller->EscapeActiveTool();
			AWallPlaceableActor* Placed = Cast<AWallPlaceableActor>(Controller->SpawnWallPlaceable(Entry->GetPlaceableType(), Entry->ModelData.Id, FTransform::Identity, FString(), false));
			ActivePlaceableWidget = Placed ? Placed->GUIPlaceable.Get() : nullptr;
		}
	}
	// The press is used up: another release places nothing until a top-down press on an opening or
	// a tile reset sets the flag again.
	bClickToPlace = false;
	return FReply::Handled();
}

ABaseGLTFActor* UGUIModelItem::SpawnModelActor(const UModelListEntry& Entry)
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	const FModelItemData& Record = Entry.ModelData;
	UglTFRuntimeAsset* Asset = nullptr;
	if (!UModelDownloadLibrary::GetGLTFAssetForModelId(Record.Id, Asset) || !Asset)
	{
		// A stored file that does not load is dropped, so the tile offers the download again at its next refresh.
		UModelDownloadLibrary::DeleteModelFile(Record.Id);
		Asset = nullptr;
	}
	FActorSpawnParameters Parameters;
	// Something may already stand at the origin; AlwaysSpawn keeps an overlap there from refusing
	// the spawn.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	const FString ModelId = Record.Id;
	const TArray<FName> Tags = Record.Tags;
	// SpawnActor calls this on the new object before its construction script, so values assigned
	// after SpawnActor returns would come too late for that script.
	Parameters.CustomPreSpawnInitalization = [Asset, ModelId, Tags](AActor* Spawned)
	{
		ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, ModelId, Tags, false);
	};
	UClass* Class = Entry.SelectableType == ESelectableTypes::Niche ? ANicheGLTFActor::StaticClass() : AFloorGLTFActor::StaticClass();
	return Cast<ABaseGLTFActor>(World->SpawnActor(Class, FTransform::Identity, Parameters));
}

void UGUIModelItem::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	Super::NativeOnDragDetected(InGeometry, InMouseEvent, OutOperation);
	const UModelListEntry* Entry = GetListEntry();
	if (!GetWorld() || !Entry || Entry->bIsReplacing)
	{
		return;
	}
	SetCursor(EMouseCursor::GrabHandClosed);
	AHVPlayerController* Controller = GetHVPlayerController();
	if (!Controller)
	{
		return;
	}
	UDragDropOperation* Operation = UWidgetBlueprintLibrary::CreateDragDropOperation(UDragDropOperation::StaticClass());
	Operation->OnDragCancelled.AddUniqueDynamic(this, &UGUIModelItem::DragCancelled);
	// The operation is handed out before anything is spawned, so the drag also runs when a later
	// branch returns without an actor. DragCancelled then finds nothing to register and only
	// resets the drag state and cursor.
	OutOperation = Operation;

	if (Entry->bUseWallWidget)
	{
		AWallPlaceableActor* Placed = Cast<AWallPlaceableActor>(Controller->SpawnWallPlaceable(Entry->GetPlaceableType(), Entry->ModelData.Id, FTransform::Identity, FString(), false));
		if (Placed)
		{
			ActivePlaceableWidget = Placed->GUIPlaceable;
			SetDragInProgress(true);
			BindDrawingToolsDragOver(Placed);
			Placed->HandleSelection();
			Placed->StartDrag();
		}
		return;
	}
	if (Entry->SelectableType == ESelectableTypes::Niche && Controller->CurrentPawnMode == EPawnMode::TopDown)
	{
		if (UNotificationSubsystem* Notifications = GetGameInstance() ? GetGameInstance()->GetSubsystem<UNotificationSubsystem>() : nullptr)
		{
			Notifications->ShowNotification(ENotificationType::Warning, FText::FromStringTable(FName(TEXT("UI_Strings")), TEXT("ST_NICHES_3D_ONLY")).ToString(), 2.0f);
		}
		SetCursor(EMouseCursor::GrabHand);
		return;
	}
	if (!UModelDownloadLibrary::DoesModelExist(Entry->ModelData.Id))
	{
		return;
	}
	SpawnedActor = SpawnModelActor(*Entry);
	if (!SpawnedActor)
	{
		return;
	}
	Controller->HandleObjectSelection(TScriptInterface<IInteractable>(SpawnedActor.Get()));
	if (Entry->ModelData.Category.Equals(TEXT("backdrop"), ESearchCase::IgnoreCase))
	{
		Controller->OnPawnModeChanged.AddUniqueDynamic(SpawnedActor.Get(), &ABaseGLTFActor::HandlePawnModeChange);
		// The event reports only later changes, so the current mode is passed once by hand: a
		// backdrop dragged out in TopDown gets TopDown at once, not at the next switch.
		SpawnedActor->HandlePawnModeChange(Controller->CurrentPawnMode);
	}
	SetDragInProgress(true);
	BindDrawingToolsDragOver(SpawnedActor);
}

void UGUIModelItem::SetDragInProgress(bool bInProgress)
{
	AHVPlayerController* Controller = GetHVPlayerController();
	if (Controller && Controller->DrawingTools)
	{
		Controller->DrawingTools->SetDragInProgress(bInProgress);
	}
}

void UGUIModelItem::BindDrawingToolsDragOver(AActor* Placed)
{
	AHVPlayerController* Controller = GetHVPlayerController();
	UGUIDrawingTools* Toolbar = Controller ? Controller->DrawingTools.Get() : nullptr;
	if (!Toolbar)
	{
		return;
	}
	// Each class binds its own UpdatePlacementPosition, and UnbindDrawingToolsDragOver must name
	// the same object and function to undo it. AddUniqueDynamic keeps a repeated call from binding
	// the actor twice.
	if (AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Placed))
	{
		Toolbar->OnDrawingToolsDragOver.AddUniqueDynamic(Opening, &AWallPlaceableActor::UpdatePlacementPosition);
	}
	else if (ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Placed))
	{
		Toolbar->OnDrawingToolsDragOver.AddUniqueDynamic(Model, &ABaseGLTFActor::UpdatePlacementPosition);
	}
}

void UGUIModelItem::UnbindDrawingToolsDragOver(AActor* Placed)
{
	AHVPlayerController* Controller = GetHVPlayerController();
	UGUIDrawingTools* Toolbar = Controller ? Controller->DrawingTools.Get() : nullptr;
	if (!Toolbar)
	{
		return;
	}
	if (AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Placed))
	{
		Toolbar->OnDrawingToolsDragOver.RemoveDynamic(Opening, &AWallPlaceableActor::UpdatePlacementPosition);
	}
	else if (ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Placed))
	{
		Toolbar->OnDrawingToolsDragOver.RemoveDynamic(Model, &ABaseGLTFActor::UpdatePlacementPosition);
	}
}

AWallPlaceableActor* UGUIModelItem::GetActivePlaceable() const
{
	return ActivePlaceableWidget ? Cast<AWallPlaceableActor>(ActivePlaceableWidget->PlaceableActor) : nullptr;
}

void UGUIModelItem::DragCancelled(UDragDropOperation* Operation)
{
	SetDragInProgress(false);
	AHVPlayerController* Controller = GetHVPlayerController();
	if (AWallPlaceableActor* Placed = GetActivePlaceable())
	{
		// Unbinding comes before EndDrag so that no further pointer position moves the actor once
		// its drag has ended.
		UnbindDrawingToolsDragOver(Placed);
		Placed->EndDrag();
		// The wall is tested before registration, so an opening that is about to be deleted is
		// never registered as created.
		if (Placed->OwnerWall)
		{
			if (Controller)
			{
				Controller->RegisterActorCreated(Placed->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Placed));
			}
		}
		else
		{
			// Released away from every wall: an opening cannot stand on its own.
			Placed->DeleteObject();
		}
	}
	else if (SpawnedActor)
	{
		UnbindDrawingToolsDragOver(SpawnedActor);
		SpawnedActor->EndDrag();
		if (Controller)
		{
			Controller->RegisterActorCreated(SpawnedActor->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(SpawnedActor.Get()));
		}
	}
	// Nothing is destroyed here. A reference left behind would let the next cancelled drag end and
	// register the same actor again.
	SpawnedActor = nullptr;
	ActivePlaceableWidget = nullptr;
	if (Operation)
	{
		Operation->OnDragCancelled.RemoveDynamic(this, &UGUIModelItem::DragCancelled);
	}
	SetCursor(EMouseCursor::GrabHand);
}
