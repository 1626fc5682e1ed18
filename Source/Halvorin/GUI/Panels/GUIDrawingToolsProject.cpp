// The toolbar's project commands: new, open, save, save as, duplicate and quotation.
#include "GUI/Panels/GUIDrawingTools.h"

#include "Components/EditableTextBox.h"
#include "Core/HVPlayerController.h"
#include "Core/HVProjectSettings.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/SavedProjectPanel.h"
#include "GUI/Popups/ProjectSwitchDialog.h"
#include "GUI/Popups/SaveProjectWidget.h"
#include "Internationalization/Text.h"
#include "Projects/HVProjectSubsystem.h"

namespace
{
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}

/** An optional sign, digits and at most one decimal point; a lone sign counts. */
bool IsNumericSuffix(const FString& Text)
{
	int32 At = 0;
	if (At < Text.Len() && (Text[At] == TEXT('-') || Text[At] == TEXT('+')))
	{
		++At;
	}
	bool bPoint = false;
	for (; At < Text.Len(); ++At)
	{
		if (Text[At] == TEXT('.'))
		{
			if (bPoint)
			{
				return false;
			}
			bPoint = true;
		}
		else if (Text[At] < TEXT('0') || Text[At] > TEXT('9'))
		{
			return false;
		}
	}
	// "12.5" and "." pass, "1.2.3" and "4a" do not. Empty text would pass too, which
	// MakeDuplicateProjectName rules out by asking for a character after the underscore.
	return true;
}
} // namespace

void UGUIDrawingTools::OpenSaveProjectWidget(bool bSaveAs, bool bThenCreateNew)
{
	SetupSaveProjectWidget(bSaveAs, bThenCreateNew);
}

void UGUIDrawingTools::OnNewButtonClicked()
{
	UHVProjectSubsystem* Projects = GetProjectSubsystem();
	if (!Projects)
	{
		return;
	}
	// Without a working copy there is nothing to keep or discard, so the question is skipped.
	if (!Projects->bHasWorkingCopy)
	{
		OpenSaveProjectWidget(false, false);
		return;
	}
	const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
	UClass* DialogClass = Settings ? Settings->ProjectSwitchDialogClass.Get() : nullptr;
	if (!DialogClass || !DialogClass->IsChildOf(UProjectSwitchDialog::StaticClass()))
	{
		return;
	}
	UProjectSwitchDialog* Dialog = CreateWidget<UProjectSwitchDialog>(GetOwningPlayer(), DialogClass);
	if (!Dialog)
	{
		return;
	}
	Dialog->SetTexts(UIString(TEXT("ST_PROJECT_DIALOG_SAVE")), FText::FromString(Projects->DetermineProjectName(FString())), UIString(TEXT("ST_PROJECT_DIALOG_QUESTION_TEXT")));
	// The dialog belongs to the player, not to this toolbar, and may outlive it. The weak pointer
	// turns a late choice into a no-op.
	TWeakObjectPtr<UGUIDrawingTools> WeakThis(this);
	Dialog->OnChoice = [WeakThis](EProjectSwitchChoice Choice)
	{
		if (UGUIDrawingTools* Toolbar = WeakThis.Get())
		{
			Toolbar->HandleProjectSwitchChoice(Choice);
		}
	};
	Dialog->AddToViewport(SwitchDialogZOrder);
}

void UGUIDrawingTools::HandleProjectSwitchChoice(EProjectSwitchChoice Choice)
{
	UHVProjectSubsystem* Projects = GetProjectSubsystem();
	if (!Projects)
	{
		return;
	}
	switch (Choice)
	{
	case EProjectSwitchChoice::Save:
		// An id of -1 is what the entry screen gives its untitled project. Such a design goes
		// through the save dialog, with the second flag asking it to carry on to a new project.
		if (Projects->CurrentLevelId == -1)
		{
			OpenSaveProjectWidget(true, true);
			return;
		}
		// A valid handle means an earlier Save choice still waits for its result. A second
		// listener would open the new project dialog twice.
		if (PendingNewProjectSave.IsValid())
		{
			return;
		}
		// The new project may replace the design only once the service holds it: a failed upload keeps it open.
		PendingNewProjectSave = Projects->OnProjectSaveFinished.AddWeakLambda(this, [this](bool bSucceeded)
																			  {
				if (UHVProjectSubsystem* Subsystem = GetProjectSubsystem())
				{
					// The listener serves one save only. Left bound, it would open the new project
					// dialog after a later ordinary save.
					Subsystem->OnProjectSaveFinished.Remove(PendingNewProjectSave);
					PendingNewProjectSave.Reset();
					if (bSucceeded)
					{
						// Cleared before the dialog opens, so pressing New again does not ask
						// about a design that has just been saved.
						Subsystem->bHasWorkingCopy = false;
						OpenSaveProjectWidget(false, false);
					}
				} });
		// If the save is turned down, the listener is taken off here so that it cannot react to
		// some later save. The handle is tested as well because a finish event fired inside the
		// call has already reset it.
		if (!Projects->SaveLevelThumbnail(Projects->CurrentLevelName, Projects->CurrentProjectDescription, false) && PendingNewProjectSave.IsValid())
		{
			Projects->OnProjectSaveFinished.Remove(PendingNewProjectSave);
			PendingNewProjectSave.Reset();
		}
		return;
	case EProjectSwitchChoice::Discard:
		OpenSaveProjectWidget(false, false);
		return;
	case EProjectSwitchChoice::Cancel:
	default:
		return;
	}
}

void UGUIDrawingTools::SetupSaveProjectWidget(bool bSaveAs, bool bThenCreateNew)
{
	UClass* DialogClass = SaveProjectWidgetClass.Get();
	USaveProjectWidget* Dialog = DialogClass ? CreateWidget<USaveProjectWidget>(this, DialogClass) : nullptr;
	if (!Dialog)
	{
		return;
	}
	Dialog->AddToViewport(SaveDialogZOrder);
	// Comes after AddToViewport, which runs the widget's construct events, so these settings are
	// applied last.
	Dialog->SetupDialog(bSaveAs, bThenCreateNew);
}

void UGUIDrawingTools::OpenSavedProjectPanel()
{
	UClass* PanelClass = SavedProjectPanelClass.Get();
	if (USavedProjectPanel* Panel = PanelClass ? CreateWidget<USavedProjectPanel>(this, PanelClass) : nullptr)
	{
		Panel->AddToViewport(SaveDialogZOrder);
	}
}

void UGUIDrawingTools::CommitProjectName(const FText& Text, ETextCommit::Type CommitMethod)
{
	if (UHVProjectSubsystem* Projects = GetProjectSubsystem())
	{
		Projects->OnProjectNameCommitted(Text, CommitMethod);
	}
}

void UGUIDrawingTools::OnOpenButtonClicked()
{
	if (SavedProjectPanelClass.Get())
	{
		OpenSavedProjectPanel();
	}
}

void UGUIDrawingTools::OnSaveButtonClicked()
{
	UHVProjectSubsystem* Projects = GetProjectSubsystem();
	if (!Projects)
	{
		return;
	}
	if (Projects->CurrentLevelId == -1)
	{
		OpenSaveProjectWidget(true, false);
		return;
	}
	Projects->SaveLevelThumbnail(Projects->CurrentLevelName, Projects->CurrentProjectDescription, false);
	UpdateProjectNameDisplay(Projects->CurrentLevelName);
}

void UGUIDrawingTools::OnSaveAsButtonClicked()
{
	if (GetProjectSubsystem())
	{
		OpenSaveProjectWidget(true, false);
	}
}

// Raises a numeric suffix or adds one: "Plan" gives "Plan_1", "Plan_4" gives "Plan_5", "Plan_2.7"
// gives "Plan_3" and "Plan_-" gives "Plan_1". An empty name or exactly "Untitled" becomes
// "Project" first, so it gives "Project_1".
FString UGUIDrawingTools::MakeDuplicateProjectName(const FString& Name)
{
	const FString Base = (Name.IsEmpty() || Name.Equals(TEXT("Untitled"), ESearchCase::CaseSensitive)) ? FString(TEXT("Project")) : Name;
	int32 Underscore = INDEX_NONE;
	// Only the text after the last underscore counts: "A_1_B" has the suffix "B" and becomes
	// "A_1_B_1". A trailing underscore has no suffix, so "Plan_" becomes "Plan__1".
	if (Base.FindLastChar(TEXT('_'), Underscore) && Underscore < Base.Len() - 1)
	{
		const FString Suffix = Base.Mid(Underscore + 1);
		if (IsNumericSuffix(Suffix))
		{
			// A lone sign reads as 0; the integer part of a decimal counts.
			const int32 Value = static_cast<int32>(FCString::Atof(*Suffix));
			return FString::Printf(TEXT("%s_%d"), *Base.Left(Underscore), Value + 1);
		}
	}
	return Base + TEXT("_1");
}

void UGUIDrawingTools::OnDuplicateProjectButtonClicked()
{
	UHVProjectSubsystem* Projects = GetProjectSubsystem();
	if (!Projects)
	{
		return;
	}
	const FString NewName = MakeDuplicateProjectName(Projects->CurrentLevelName);
	// The true in the last argument sets this apart from the plain save, which passes false with
	// the current name.
	Projects->SaveLevelThumbnail(NewName, Projects->CurrentProjectDescription, true);
	UpdateProjectNameDisplay(NewName);
}

void UGUIDrawingTools::CreateQuotation()
{
	// The subsystem releases the button through QuotationRequestFinished however the request ends.
	if (UHVProjectSubsystem* Projects = GetProjectSubsystem())
	{
		Projects->CreateQuotation();
	}
}
