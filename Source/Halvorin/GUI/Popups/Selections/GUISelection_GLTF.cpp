/*
 * Drives the pop-up of a placed model. InitWidget copies the model's current state into the toggle
 * buttons and shows the reset buttons only where there is something to reset. Click handlers then
 * work from TargetGLTFActor: toggles such as lock, cutter and favourite take the button's state as
 * the wanted value, while the others call the model, the controller or the exporter. Favourites of
 * catalog models are settled later, when the service answers, so the button may be set back after
 * the click.
 */
#include "GUI/Popups/Selections/GUISelection_GLTF.h"

#include "Actors/BaseGLTFActor.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/WallPlaceableActor.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "GUI/Base/OptionButton.h"
#include "Projects/HVGLTFLevelExporter.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Web/HVCatalogSubsystem.h"

void UGUISelection_GLTF::BindDelegates()
{
	if (MirrorButton)
	{
		MirrorButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnMirrorButtonClicked);
	}
	if (BackForthButton)
	{
		BackForthButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnBackForthButtonClicked);
	}
	if (ReplaceButton)
	{
		ReplaceButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnReplaceButtonClicked);
	}
	if (CopyButton)
	{
		CopyButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnCopyButtonClicked);
	}
	if (FavoriteButton)
	{
		FavoriteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnFavoriteButtonClicked);
	}
	if (LockButton)
	{
		LockButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnLockButtonClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnDeleteButtonClicked);
	}
	if (RotateButton)
	{
		RotateButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnRotateButtonClicked);
	}
	if (ExportButton)
	{
		ExportButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnExportButtonClicked);
	}
	if (CutSurfaceButton)
	{
		CutSurfaceButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnCutSurfaceButtonClicked);
	}
	if (ResetCutButton)
	{
		ResetCutButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnResetCutButtonClicked);
	}
	if (MeshHierarchyButton)
	{
		MeshHierarchyButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnMeshHierarchyButtonClicked);
	}
	if (ResetPartsButton)
	{
		ResetPartsButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnResetPartsButtonClicked);
	}
	if (GroupButton)
	{
		GroupButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_GLTF::OnGroupButtonClicked);
	}
}

void UGUISelection_GLTF::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	// Null for any other kind of object; the handlers then do nothing.
	TargetGLTFActor = Cast<ABaseGLTFActor>(NewSelectedObject.GetObject());
	if (TargetGLTFActor)
	{
		SetButtonSelected(LockButton, TargetGLTFActor->LockEnabled());
		SetButtonSelected(MirrorButton, TargetGLTFActor->bIsMirrored);
		SetButtonSelected(BackForthButton, TargetGLTFActor->bIsBackForth);
		SetButtonSelected(CutSurfaceButton, TargetGLTFActor->bIsDynamicCutter);
		ShowCutterState(TargetGLTFActor->bIsDynamicCutter);
		SetWidgetShown(ResetCutButton, TargetGLTFActor->HasBooleanCuts());
		const AFloorGLTFActor* FloorModel = Cast<AFloorGLTFActor>(TargetGLTFActor);
		// Part edits are read from floor models only, so the button stays collapsed for other
		// models.
		SetWidgetShown(ResetPartsButton, FloorModel && FloorModel->CollectPartEdits().Num() > 0);
		FModelItemData ItemData;
		// Without a stored item the favourite button keeps the state it had.
		if (UModelDownloadLibrary::LoadModelData(TargetGLTFActor->ModelId, ItemData))
		{
			SetButtonSelected(FavoriteButton, ItemData.Favorite);
		}
	}
	BindDeleteKey();
}

void UGUISelection_GLTF::OnDeleteButtonClicked()
{
	// The Delete key arrives here too, so a model that is no longer selected is left alone.
	if (!TargetGLTFActor || !TargetGLTFActor->GetSelected())
	{
		return;
	}
	ABaseGLTFActor* Model = TargetGLTFActor;
	// Cleared before deletion so that a repeated call returns at the check above and nothing here
	// reaches the deleted model.
	TargetGLTFActor = nullptr;
	Model->DeleteObject();
	Hide();
}

void UGUISelection_GLTF::OnMirrorButtonClicked()
{
	if (TargetGLTFActor)
	{
		TargetGLTFActor->MirrorObject();
	}
}

void UGUISelection_GLTF::OnBackForthButtonClicked()
{
	if (TargetGLTFActor)
	{
		TargetGLTFActor->BackForthFlip();
	}
}

void UGUISelection_GLTF::OnReplaceButtonClicked()
{
	if (TargetGLTFActor)
	{
		OpenReplacementBrowser(TargetGLTFActor);
	}
}

// The model must not be null; the click handler checks it.
void UGUISelection_GLTF::OpenReplacementBrowser(ABaseGLTFActor* Model)
{
	Model->RequestReplace();
}

// Duplicates the model, then takes one of two routes: a wall-placed copy made in the plan view is
// only registered as created, while other copies are selected, registered and attached to the
// pointer. A failed duplication changes nothing.
void UGUISelection_GLTF::OnCopyButtonClicked()
{
	if (!TargetGLTFActor || !HVPlayerController)
	{
		return;
	}
	AActor* Copy = TargetGLTFActor->DuplicateActor();
	if (!IsValid(Copy))
	{
		return;
	}
	// Held in a local because changing the selection below may affect this pop-up.
	AHVPlayerController* Controller = HVPlayerController;
	const TScriptInterface<ISaveInterface> Saveable(Copy);
	// A copy without the save interface gets an empty id.
	const FString CopyId = Saveable ? Saveable->GetInstanceUniqueId() : FString();
	// A door or window copied on the plan is placed by its plan widget; it only has to become undoable.
	if (Copy->IsA<AWallPlaceableActor>() && Controller->CurrentPawnMode == EPawnMode::TopDown)
	{
		Controller->RegisterActorCreated(CopyId, Saveable);
		return;
	}
	const TScriptInterface<IInteractable> CopyObject(Copy);
	Controller->HandleObjectSelection(CopyObject);
	Controller->RegisterActorCreated(CopyId, Saveable);
	if (CopyObject)
	{
		// The copy follows the pointer until the next left click puts it down.
		CopyObject->StartDrag();
		Controller->OnLeftMousePressed.AddUniqueDynamic(Copy, &AFloorGLTFActor::EndDrag);
	}
}

// Only the start of the id counts, in either case: "local_chair" is local, "chair_LOCAL_" is not.
bool UGUISelection_GLTF::IsLocalModelId(const FString& ModelId)
{
	return ModelId.StartsWith(TEXT("LOCAL_"), ESearchCase::IgnoreCase);
}

void UGUISelection_GLTF::OnFavoriteButtonClicked()
{
	if (!TargetGLTFActor)
	{
		return;
	}
	// The click handler treats the button's state as the new wish, so the previous state is its
	// opposite.
	const bool bFavorited = IsButtonSelected(FavoriteButton);
	const FString& ModelId = TargetGLTFActor->ModelId;
	// Catalog models wait for the service before the stored item changes; local ones are written
	// straight away.
	if (!IsLocalModelId(ModelId))
	{
		SendCatalogFavorite(ModelId, bFavorited);
		return;
	}
	FModelItemData ItemData;
	if (UModelDownloadLibrary::LoadModelData(ModelId, ItemData))
	{
		ItemData.Favorite = bFavorited;
		UModelDownloadLibrary::SaveModelData(ItemData);
	}
	SetButtonSelected(FavoriteButton, bFavorited);
}

void UGUISelection_GLTF::SendCatalogFavorite(const FString& ModelId, bool bFavorited)
{
	UGameInstance* GameInstance = GetGameInstance();
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	// With no catalog the request counts as failed. If the button was just switched on, bFavorited
	// is true and the previous value false, so the button goes off again.
	if (!Catalog)
	{
		HandleFavoriteResult(false, bFavorited, !bFavorited);
		return;
	}
	const bool bPrevious = !bFavorited;
	// The weak lambda is tied to this widget: an answer that arrives after the widget is gone is
	// dropped instead of using a dead pointer.
	Catalog->SetFavorite(ModelId, bFavorited, FOnFavoriteRequestDone::CreateWeakLambda(this, [this, bPrevious](bool bSuccess, bool bResult)
																					   { HandleFavoriteResult(bSuccess, bResult, bPrevious); }));
}

void UGUISelection_GLTF::HandleFavoriteResult(bool bSuccess, bool bFavorited, bool bPrevious)
{
	if (!bSuccess)
	{
		SetButtonSelected(FavoriteButton, bPrevious);
		return;
	}
	SetButtonSelected(FavoriteButton, bFavorited);
	FModelItemData ItemData;
	// A delete may have cleared the target while the request was under way; then only the button
	// follows the answer. An item that cannot be loaded is not created here.
	if (TargetGLTFActor && UModelDownloadLibrary::LoadModelData(TargetGLTFActor->ModelId, ItemData))
	{
		ItemData.Favorite = bFavorited;
		UModelDownloadLibrary::SaveModelData(ItemData);
	}
}

void UGUISelection_GLTF::OnLockButtonClicked()
{
	if (TargetGLTFActor)
	{
		TargetGLTFActor->LockObject(IsButtonSelected(LockButton));
	}
}

void UGUISelection_GLTF::OnRotateButtonClicked()
{
	if (!TargetGLTFActor)
	{
		return;
	}
	// Must precede the turn, or the snapshot would hold the new rotation.
	TargetGLTFActor->RecordUndoSnapshot();
	FRotator Rotation = TargetGLTFActor->GetActorRotation();
	// The sum is not wrapped: from 135 it becomes 225, the same heading as -135, and listeners
	// receive 225.
	Rotation.Yaw += 90.0;
	TargetGLTFActor->SetActorRotation(Rotation);
	// The delegate pointer may be null, in which case the model turns without telling anyone.
	if (FRotatorDelegate* Changed = TargetGLTFActor->GetOnRotationChangedDelegate())
	{
		Changed->Broadcast(Rotation);
	}
}

void UGUISelection_GLTF::OnExportButtonClicked()
{
	if (TargetGLTFActor)
	{
		// Capturing this is enough because the lambda runs before RunExclusiveExport returns and
		// is not stored.
		RunExclusiveExport(ExportButton, [this]()
						   { ExportModel(TargetGLTFActor); });
	}
}

void UGUISelection_GLTF::ExportModel(AActor* Actor)
{
	UHVGLTFLevelExporter::ExportModelWithDialog(Actor);
}

void UGUISelection_GLTF::OnCutSurfaceButtonClicked()
{
	if (!TargetGLTFActor)
	{
		return;
	}
	const bool bCutter = IsButtonSelected(CutSurfaceButton);
	// Taken while the model still has its old cutter state, so undo can return to it.
	TargetGLTFActor->RecordUndoSnapshot();
	TargetGLTFActor->SetIsDynamicCutter(bCutter, false);
	if (CutSurfaceButton)
	{
		CutSurfaceButton->SetButtonText(GetUIString(bCutter ? TEXT("ST_ENABLED_CUTTER") : TEXT("ST_DISABLED_NOT_CUTTER")));
	}
	ShowCutterState(bCutter);
}

void UGUISelection_GLTF::ShowCutterState(bool bCutter)
{
	if (CutSurfaceButton)
	{
		CutSurfaceButton->SetToolTipText(GetUIString(bCutter ? TEXT("ST_ENABLED_CUTTER") : TEXT("ST_DISABLED_NOT_CUTTER")));
	}
}

void UGUISelection_GLTF::OnResetCutButtonClicked()
{
	if (TargetGLTFActor)
	{
		// The snapshot has to hold the cuts before they are dropped.
		TargetGLTFActor->RecordUndoSnapshot();
		TargetGLTFActor->ResetCuts();
	}
}

void UGUISelection_GLTF::OnMeshHierarchyButtonClicked()
{
	if (TargetGLTFActor && HVPlayerController)
	{
		HVPlayerController->OpenMeshHierarchy(TScriptInterface<IInteractable>(TargetGLTFActor.Get()));
	}
}

void UGUISelection_GLTF::OnResetPartsButtonClicked()
{
	// The cast also yields null for a null target, so one check covers both cases.
	AFloorGLTFActor* FloorModel = Cast<AFloorGLTFActor>(TargetGLTFActor);
	if (!FloorModel)
	{
		return;
	}
	FloorModel->RecordUndoSnapshot();
	FloorModel->ResetPartEdits();
	// No part edits remain, so there is nothing left for the button to reset.
	SetWidgetShown(ResetPartsButton, false);
}

void UGUISelection_GLTF::OnGroupButtonClicked()
{
	if (TargetGLTFActor)
	{
		// A null controller is handled by the callee, which then leaves the selection as it is.
		GroupWithStackedObjects(TargetGLTFActor, HVPlayerController);
	}
}
