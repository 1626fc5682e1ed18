/*
 * Drives the pop-up of a multiple selection, which is represented by one temporary group actor.
 * Turn, lock and delete go to that actor, while keeping or dissolving the group goes through the
 * selection manager. Since grouping can change which actor stands for the selection, the code
 * reads the manager's SingleSelectedObject again afterwards instead of trusting the pointer it
 * had.
 */
#include "GUI/Popups/Selections/GUISelection_Group.h"

#include "Core/HVPlayerController.h"
#include "GUI/Base/OptionButton.h"
#include "Managers/SelectionManager.h"
#include "Managers/TemporaryGroupActor.h"
#include "Projects/HVGLTFLevelExporter.h"

void UGUISelection_Group::BindDelegates()
{
	if (RotateButton)
	{
		RotateButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Group::OnRotateButtonClicked);
	}
	if (CopyButton)
	{
		CopyButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Group::OnCopyButtonClicked);
	}
	if (LockButton)
	{
		LockButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Group::OnLockButtonClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Group::OnDeleteButtonClicked);
	}
	if (GroupButton)
	{
		GroupButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Group::OnGroupButtonClicked);
	}
	if (ExportButton)
	{
		ExportButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Group::OnExportButtonClicked);
	}
}

void UGUISelection_Group::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	TargetGroupActor = Cast<ATemporaryGroupActor>(NewSelectedObject.GetObject());
	if (TargetGroupActor)
	{
		SetButtonSelected(LockButton, TargetGroupActor->LockEnabled());
		// The button shows whether the group is a kept one; the copy and group handlers read it
		// later.
		SetButtonSelected(GroupButton, TargetGroupActor->bIsPersistentGroup);
	}
	BindDeleteKey();
}

void UGUISelection_Group::OnDeleteButtonClicked()
{
	if (!TargetGroupActor)
	{
		return;
	}
	ATemporaryGroupActor* Group = TargetGroupActor;
	// Cleared first, so a delete that comes in again during DeleteObject finds no target.
	TargetGroupActor = nullptr;
	Group->DeleteObject();
	Hide();
}

void UGUISelection_Group::OnRotateButtonClicked()
{
	if (!TargetGroupActor || !HVPlayerController)
	{
		return;
	}
	// Begin and End must stay paired; the checks above return before the transaction opens, so no
	// path leaves it open.
	HVPlayerController->BeginTransaction();
	FRotator Rotation = TargetGroupActor->GetObjectTransform().Rotator();
	// Adds a quarter turn without wrapping: 100 becomes 190, the same heading as -170.
	Rotation.Yaw += 90.0;
	TargetGroupActor->SetObjectRotation(Rotation);
	HVPlayerController->EndTransaction();
}

void UGUISelection_Group::OnCopyButtonClicked()
{
	if (!TargetGroupActor || !HVPlayerController)
	{
		return;
	}
	AHVPlayerController* Controller = HVPlayerController;
	// Read before the selection changes, since selecting the copy may affect this pop-up and its
	// buttons.
	const bool bKeepAsGroup = IsButtonSelected(GroupButton);
	ATemporaryGroupActor* Copy = TargetGroupActor->DuplicateGroup();
	if (!Copy)
	{
		return;
	}
	// The copy has to be the current selection before GroupSelectedObjects, which takes no
	// argument and works on what is selected.
	Controller->HandleObjectSelection(TScriptInterface<IInteractable>(Copy));
	if (bKeepAsGroup && Controller->SelectionManager)
	{
		Controller->SelectionManager->GroupSelectedObjects();
		// The group to drag is whatever the manager now holds; if that is not a group actor, no
		// drag starts.
		Copy = Cast<ATemporaryGroupActor>(Controller->SelectionManager->SingleSelectedObject.GetObject());
		if (!Copy)
		{
			return;
		}
	}
	// The copy follows the pointer until the next left click puts it down.
	Copy->StartDrag();
	Controller->OnLeftMousePressed.AddUniqueDynamic(Copy, &ATemporaryGroupActor::EndDrag);
}

void UGUISelection_Group::OnLockButtonClicked()
{
	if (TargetGroupActor)
	{
		TargetGroupActor->LockObject(IsButtonSelected(LockButton));
	}
}

void UGUISelection_Group::OnGroupButtonClicked()
{
	if (!TargetGroupActor || !HVPlayerController || !HVPlayerController->SelectionManager)
	{
		return;
	}
	ASelectionManager* Selection = HVPlayerController->SelectionManager;
	// The button's state is the wanted result: off dissolves the group, on keeps it.
	if (!IsButtonSelected(GroupButton))
	{
		Selection->UngroupSelection();
		return;
	}
	Selection->GroupSelectedObjects();
	// Follows the manager to the resulting group, so later clicks act on it; the target becomes
	// null if the selection is no longer a group actor.
	TargetGroupActor = Cast<ATemporaryGroupActor>(Selection->SingleSelectedObject.GetObject());
}

void UGUISelection_Group::OnExportButtonClicked()
{
	if (!TargetGroupActor)
	{
		return;
	}
	// The members are gathered inside the callback, so a click during a running export does no
	// work.
	RunExclusiveExport(ExportButton, [this]()
					   {
		TArray<AActor*> Actors;
		FTransform Origin;
		TargetGroupActor->GetMemberActors(Actors, Origin);
		ExportGroup(Actors, Origin); });
}

void UGUISelection_Group::ExportGroup(const TArray<AActor*>& Actors, const FTransform& Origin)
{
	UHVGLTFLevelExporter::ExportGroupWithDialog(Actors, Origin);
}
