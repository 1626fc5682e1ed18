/*
 * Asks for a name and description, then either starts an empty design or saves the open one.
 * bCreateNewMode picks the branch OnConfirmClicked takes, and bCreateNewAfterSave chains the first
 * branch onto the second. During a chained save PendingSave holds the subscription to the
 * subsystem and the dialog is collapsed; HandleSaveFinished brings it back in create-new mode or
 * closes it. SetupDialog must run before a confirm can do anything, since it sets Project.
 */
#include "GUI/Popups/SaveProjectWidget.h"

#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/MultiLineEditableTextBox.h"
#include "Components/TextBlock.h"
#include "Core/HVGameInstance.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "Projects/HVProjectSubsystem.h"
#include "Projects/ServerProjectData.h"

namespace
{
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
}
} // namespace

void USaveProjectWidget::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (ConfirmButton)
	{
		ConfirmButton->OnClicked.AddUniqueDynamic(this, &USaveProjectWidget::OnConfirmClicked);
	}
	if (CancelButton)
	{
		CancelButton->OnClicked.AddUniqueDynamic(this, &USaveProjectWidget::OnCancelClicked);
	}
}

// Ends the subscription, so a save that finishes later does not call back into a removed dialog.
void USaveProjectWidget::NativeDestruct()
{
	StopWaitingForSave();
	Super::NativeDestruct();
}

void USaveProjectWidget::SetupDialog(bool bSaveAs, bool bCreateNewAfter)
{
	bCreateNewAfterSave = bCreateNewAfter;
	bCreateNewMode = !bSaveAs;
	UGameInstance* GameInstance = GetGameInstance();
	Project = GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
	if (!Project)
	{
		RemoveFromParent();
		return;
	}
	if (bCreateNewMode)
	{
		if (TitleText)
		{
			TitleText->SetText(UIString(TEXT("ST_CREATE_NEW_PROJECT")));
		}
		if (ConfirmButtonText)
		{
			ConfirmButtonText->SetText(UIString(TEXT("ST_CREATE")));
		}
		if (ProjectNameInput)
		{
			ProjectNameInput->SetText(FText::GetEmpty());
		}
		if (DescriptionInput)
		{
			DescriptionInput->SetText(FText::GetEmpty());
		}
		return;
	}
	if (TitleText)
	{
		TitleText->SetText(UIString(TEXT("ST_SAVE_PROJECT_AS")));
	}
	if (ConfirmButtonText)
	{
		ConfirmButtonText->SetText(UIString(TEXT("ST_SAVE")));
	}
	if (ProjectNameInput)
	{
		ProjectNameInput->SetText(FText::FromString(Project->DetermineProjectName(FString())));
	}
	if (DescriptionInput)
	{
		DescriptionInput->SetText(FText::FromString(Project->CurrentProjectDescription));
	}
}

void USaveProjectWidget::SaveCurrentThenCreateNew()
{
	// Finds the subsystem and prepares the create-new mode; the dialog is hidden right after.
	SetupDialog(false, false);
	if (!Project)
	{
		return;
	}
	// Subscribes before the save starts, so an outcome reported during the call itself is not
	// missed.
	if (!WaitForSaveOutcome())
	{
		return;
	}
	if (!Project->SaveLevelThumbnail(Project->CurrentLevelName, Project->CurrentProjectDescription, false))
	{
		// No save was started, so no outcome would come and the dialog would stay hidden for good.
		StopWaitingForSave();
		RemoveFromParent();
	}
}

void USaveProjectWidget::OnConfirmClicked()
{
	// The waiting check keeps a second confirm from starting another save during a chained one.
	if (!ProjectNameInput || !Project || IsWaitingForSave())
	{
		return;
	}
	// Taken as typed: a name of blanks is the user's choice here.
	const FString Name = ProjectNameInput->GetText().ToString();
	if (Name.IsEmpty())
	{
		return;
	}
	const FString Description = DescriptionInput ? DescriptionInput->GetText().ToString() : FString();
	Project->CurrentProjectDescription = Description;

	if (!bCreateNewMode)
	{
		// The working copy goes only when the service holds the design; the subsystem clears it on success.
		const bool bChained = bCreateNewAfterSave && WaitForSaveOutcome();
		if (!Project->SaveLevelThumbnail(Name, Description, true))
		{
			// Nothing was started (another save still runs): the dialog stays for another try.
			StopWaitingForSave();
			SetVisibility(ESlateVisibility::Visible);
			return;
		}
		if (const AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()); Controller && Controller->DrawingTools)
		{
			Controller->DrawingTools->UpdateProjectNameDisplay(Name);
		}
		// Without a chain the dialog does not wait for the outcome; a chained one stays collapsed
		// until HandleSaveFinished.
		if (!bChained)
		{
			RemoveFromParent();
		}
		return;
	}

	Project->ClearWorkingCopy();
	FServerProjectData Data;
	// The id -1 is the value the project panel tests for to tell a design that has no project yet.
	Data.id = -1;
	Data.name = Name;
	Data.description = Description;
	Project->SetProjectInfo(Data, true, false);
	Project->LoadMainMap();
	RemoveFromParent();
}

void USaveProjectWidget::OnCancelClicked()
{
	// A cancelled save in the new-project chain ends the chain: the open design was neither saved nor given up.
	StopWaitingForSave();
	RemoveFromParent();
}

bool USaveProjectWidget::WaitForSaveOutcome()
{
	if (!Project)
	{
		return false;
	}
	StopWaitingForSave();
	PendingSave = Project->OnProjectSaveFinished.AddUObject(this, &USaveProjectWidget::HandleSaveFinished);
	// Collapsed, not removed: removal would run NativeDestruct and drop the subscription just
	// made.
	SetVisibility(ESlateVisibility::Collapsed);
	return true;
}

// Does nothing without a subscription, so any exit path may call it. The handle is reset even
// without a Project, because IsWaitingForSave reads it.
void USaveProjectWidget::StopWaitingForSave()
{
	if (PendingSave.IsValid())
	{
		if (Project)
		{
			Project->OnProjectSaveFinished.Remove(PendingSave);
		}
		PendingSave.Reset();
	}
}

void USaveProjectWidget::HandleSaveFinished(bool bSucceeded)
{
	// One outcome is enough: without this, a later save would open the dialog again.
	StopWaitingForSave();
	if (!bSucceeded)
	{
		// The failure is reported by the save itself; the design and its working copy stay open.
		RemoveFromParent();
		return;
	}
	// Also clears the chain flag and the inputs, so the next confirm starts the new design instead
	// of saving again.
	SetupDialog(false, false);
	SetVisibility(ESlateVisibility::Visible);
}
