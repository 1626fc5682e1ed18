/*
 * Shows the projects found on disk as tiles and passes the panel's clicks on to the project
 * subsystem. Web lists are not read here: a tab or refresh click asks the subsystem for a sync,
 * whose completion delegate calls RefreshList to read the folders again. bShowPurchased selects
 * both the folder that is read and the list that is synced. A new project goes through the switch
 * question when a working copy exists, then through the save dialog, which carries out the change.
 * The UI-only input mode and the map-load hook are taken in NativeConstruct and given back in
 * NativeDestruct.
 */
#include "GUI/Panels/SavedProjectPanel.h"

#include "Components/Button.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/WrapBox.h"
#include "Core/HVGameInstance.h"
#include "Core/HVPlayerController.h"
#include "Core/HVProjectSettings.h"
#include "Engine/GameInstance.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/SavedProjectItem.h"
#include "GUI/Popups/ProjectSwitchDialog.h"
#include "GUI/Popups/SaveProjectWidget.h"
#include "HAL/FileManager.h"
#include "Misc/CString.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"
#include "Projects/HVProjectSubsystem.h"
#include "UObject/UObjectGlobals.h"
#include "Web/HVAuthSubsystem.h"

namespace
{
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
}

// Null when the widget has no game instance, so callers check the result before each use.
UHVProjectSubsystem* GetProjects(const UUserWidget& Widget)
{
	UGameInstance* GameInstance = Widget.GetGameInstance();
	return GameInstance ? GameInstance->GetSubsystem<UHVProjectSubsystem>() : nullptr;
}

/** A stamp that does not read sorts as the earliest time. */
FDateTime ReadStamp(const FString& Stamp)
{
	FDateTime Time;
	return FDateTime::ParseIso8601(*Stamp, Time) ? Time : FDateTime::MinValue();
}
} // namespace

// Runs once per widget instance, while NativeConstruct can run again when the panel is added anew.
// The subsystem binding needs no removal, because dynamic delegates hold their target weakly.
void USavedProjectPanel::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (CloseButton)
	{
		CloseButton->OnClicked.AddUniqueDynamic(this, &USavedProjectPanel::OnCloseClicked);
	}
	if (NewProjectButton)
	{
		NewProjectButton->OnClicked.AddUniqueDynamic(this, &USavedProjectPanel::OnNewProjectClicked);
	}
	if (MyProjectsButton)
	{
		MyProjectsButton->OnClicked.AddUniqueDynamic(this, &USavedProjectPanel::OnMyProjectsClicked);
	}
	if (PurchasedButton)
	{
		PurchasedButton->OnClicked.AddUniqueDynamic(this, &USavedProjectPanel::OnPurchasedClicked);
	}
	if (RefreshButton)
	{
		RefreshButton->OnClicked.AddUniqueDynamic(this, &USavedProjectPanel::OnRefreshButtonClicked);
	}
	if (UHVProjectSubsystem* Projects = GetProjects(*this))
	{
		Projects->OnProjectSyncCompleted.AddUniqueDynamic(this, &USavedProjectPanel::RefreshList);
	}
	// Fills the list from disk right away, without waiting for a sync.
	RefreshList();
}

void USavedProjectPanel::NativeConstruct()
{
	Super::NativeConstruct();
	// The flag matches one push with one pop: a second construct without a destruct between them
	// must not open another input scope.
	if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()); Controller && !bInputModeHeld)
	{
		Controller->SetInputModeUIOnly();
		bInputModeHeld = true;
	}
	// The viewport outlives the map: an opened project reloads the map, and the panel would cover its editor.
	FCoreUObjectDelegates::PreLoadMap.RemoveAll(this);
	// AddUObject does not look for duplicates; the removal before it keeps a repeated construct at
	// a single binding.
	FCoreUObjectDelegates::PreLoadMap.AddUObject(this, &USavedProjectPanel::HandlePreLoadMap);
}

void USavedProjectPanel::HandlePreLoadMap(const FString& MapName)
{
	RemoveFromParent();
}

void USavedProjectPanel::NativeDestruct()
{
	FCoreUObjectDelegates::PreLoadMap.RemoveAll(this);
	if (bInputModeHeld)
	{
		// Cleared before the controller is looked up, so the scope counts as closed even when
		// there is no controller left to pop it from.
		bInputModeHeld = false;
		if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()))
		{
			Controller->PopUIOnlyInputMode();
		}
	}
	Super::NativeDestruct();
}

void USavedProjectPanel::OnCloseClicked()
{
	RemoveFromParent();
}

TArray<FServerProjectData> USavedProjectPanel::ReadProjectEntries(const FString& Folder)
{
	TArray<FServerProjectData> Entries;
	TArray<FString> Names;
	// The two flags ask for directories only, and the results are bare names, hence the Combine
	// with Folder below.
	IFileManager::Get().FindFiles(Names, *FPaths::Combine(Folder, TEXT("*")), false, true);
	for (const FString& Name : Names)
	{
		// Project folders are named by number: "42" is read, "backup" is skipped.
		if (Name.IsEmpty() || !FCString::IsNumeric(*Name))
		{
			continue;
		}
		FServerProjectData Entry;
		FText Message;
		// A folder whose metadata does not load or gives an invalid entry is left out silently;
		// Message is not shown.
		if (UHVProjectSubsystem::LoadProjectMetadataFile(FPaths::Combine(Folder, Name, UHVProjectSubsystem::MetadataFileName), Entry, Message) == EProjectFileStatus::Loaded && Entry.IsValidEntry())
		{
			Entries.Add(MoveTemp(Entry));
		}
	}
	// The later stamp comes first, so 2 May precedes 1 May, and MinValue puts unreadable stamps at
	// the end. The sort is not stable: entries with equal stamps have no fixed order.
	Entries.Sort([](const FServerProjectData& A, const FServerProjectData& B)
				 { return ReadStamp(A.updatedAt) > ReadStamp(B.updatedAt); });
	return Entries;
}

// Clears the tiles before any check, so each early return leaves an empty list instead of tiles
// from the other tab or an earlier state.
void USavedProjectPanel::RefreshList()
{
	if (ProjectWrapBox)
	{
		ProjectWrapBox->ClearChildren();
	}
	UHVProjectSubsystem* Projects = GetProjects(*this);
	UClass* ItemClass = SavedProjectItemClass.Get();
	if (!Projects || !ItemClass || !ProjectWrapBox)
	{
		return;
	}
	const FString Root = Projects->GetUserSavedProjects();
	if (Root.IsEmpty())
	{
		return;
	}
	// Done before the folder check, so the organization's logo and name appear even when the tab
	// has no folder yet.
	if (const UHVAuthSubsystem* Auth = Projects->Auth)
	{
		if (OrganizationLogoImage && Auth->OrganizationLogo)
		{
			// False keeps the brush size set in the layout instead of taking the texture's size.
			OrganizationLogoImage->SetBrushFromTexture(Auth->OrganizationLogo, false);
		}
		if (OrganizationNameText)
		{
			OrganizationNameText->SetText(FText::FromString(Auth->OrganizationName));
		}
	}
	// The purchased projects lie in a sub-folder of the same root that holds the own projects.
	const FString Folder = bShowPurchased ? FPaths::Combine(Root, UHVProjectSubsystem::PurchasedFolderName) : Root;
	if (!IFileManager::Get().DirectoryExists(*Folder))
	{
		return;
	}
	for (const FServerProjectData& Entry : ReadProjectEntries(Folder))
	{
		if (USavedProjectItem* Item = CreateWidget<USavedProjectItem>(this, ItemClass))
		{
			Item->Setup(Entry, bShowPurchased);
			ProjectWrapBox->AddChildToWrapBox(Item);
		}
	}
}

void USavedProjectPanel::OnMyProjectsClicked()
{
	// Set before the sync and the refill, since RefreshList reads it. A sync that ends after a tab
	// change therefore refills the tab shown by then.
	bShowPurchased = false;
	if (MyProjectsButton)
	{
		MyProjectsButton->SetSelected(true);
	}
	if (PurchasedButton)
	{
		PurchasedButton->SetSelected(false);
	}
	if (UHVProjectSubsystem* Projects = GetProjects(*this))
	{
		Projects->SyncProjectList();
	}
	// What is on disk shows at once; the mirroring's completion refills the list later.
	RefreshList();
}

void USavedProjectPanel::OnPurchasedClicked()
{
	bShowPurchased = true;
	if (MyProjectsButton)
	{
		MyProjectsButton->SetSelected(false);
	}
	if (PurchasedButton)
	{
		PurchasedButton->SetSelected(true);
	}
	if (UHVProjectSubsystem* Projects = GetProjects(*this))
	{
		Projects->SyncExploreList();
	}
	RefreshList();
}

// Unlike the tab clicks, this leaves the present tiles alone; they are rebuilt when
// OnProjectSyncCompleted fires.
void USavedProjectPanel::OnRefreshButtonClicked()
{
	UHVProjectSubsystem* Projects = GetProjects(*this);
	if (!Projects)
	{
		return;
	}
	if (bShowPurchased)
	{
		Projects->SyncExploreList();
	}
	else
	{
		Projects->SyncProjectList();
	}
}

// The dialog comes back on screen but not yet set up: the caller must follow with SetupDialog or
// SaveCurrentThenCreateNew, which give it its mode and its subsystem.
USaveProjectWidget* USavedProjectPanel::OpenSaveDialog()
{
	UClass* DialogClass = SaveProjectWidgetClass.Get();
	USaveProjectWidget* Dialog = DialogClass ? CreateWidget<USaveProjectWidget>(this, DialogClass) : nullptr;
	if (Dialog)
	{
		Dialog->AddToViewport(SaveDialogZOrder);
	}
	return Dialog;
}

void USavedProjectPanel::OnNewProjectClicked()
{
	UHVProjectSubsystem* Projects = GetProjects(*this);
	// Checked up front, so the user is not asked about the open design when no save dialog could
	// follow.
	if (!SaveProjectWidgetClass.Get() || !Projects)
	{
		return;
	}
	// Without a working copy there is nothing to keep, so the create-new dialog opens without a
	// question.
	if (!Projects->bHasWorkingCopy)
	{
		if (USaveProjectWidget* Dialog = OpenSaveDialog())
		{
			Dialog->SetupDialog(false, false);
		}
		return;
	}
	const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
	UClass* QuestionClass = Settings ? Settings->ProjectSwitchDialogClass.Get() : nullptr;
	if (!QuestionClass || !QuestionClass->IsChildOf(UProjectSwitchDialog::StaticClass()))
	{
		return;
	}
	UProjectSwitchDialog* Question = CreateWidget<UProjectSwitchDialog>(GetOwningPlayer(), QuestionClass);
	if (!Question)
	{
		return;
	}
	Question->SetTexts(UIString(TEXT("ST_PROJECT_DIALOG_SAVE")), FText::FromString(Projects->DetermineProjectName(FString())), UIString(TEXT("ST_PROJECT_DIALOG_QUESTION_TEXT")));
	// The answer may come after the panel is gone; the weak pointer then drops it instead of
	// calling into a dead widget.
	const TWeakObjectPtr<USavedProjectPanel> WeakThis(this);
	Question->OnChoice = [WeakThis](EProjectSwitchChoice Choice)
	{
		if (USavedProjectPanel* Panel = WeakThis.Get())
		{
			Panel->HandleNewProjectChoice(Choice);
		}
	};
	Question->AddToViewport(SwitchDialogZOrder);
}

// Turns the answer into a mode of the save dialog. Cancel returns before any dialog is made, so
// the open design stays as it is.
void USavedProjectPanel::HandleNewProjectChoice(EProjectSwitchChoice Choice)
{
	UHVProjectSubsystem* Projects = GetProjects(*this);
	if (!Projects || Choice == EProjectSwitchChoice::Cancel)
	{
		return;
	}
	USaveProjectWidget* Dialog = OpenSaveDialog();
	if (!Dialog)
	{
		return;
	}
	if (Choice == EProjectSwitchChoice::Discard)
	{
		// Nothing is discarded yet: the working copy is cleared only when the new name is
		// confirmed, so cancelling that dialog still keeps the design.
		Dialog->SetupDialog(false, false);
	}
	else if (Projects->CurrentLevelId == -1)
	{
		// The design is named and saved as a new project first; the new project follows only that save.
		Dialog->SetupDialog(true, true);
	}
	else
	{
		// The design already has a project id, so it is saved under its present name without
		// asking for one.
		Dialog->SaveCurrentThenCreateNew();
	}
}
