// The project subsystem's renaming of the current project and the deletion of projects from their tiles.
#include "Projects/HVProjectSubsystem.h"

#include "Components/SlateWrapperTypes.h"
#include "Core/HVGameInstance.h"
#include "Core/HVProjectSettings.h"
#include "Engine/World.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Popups/ProjectSwitchDialog.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Managers/NotificationSubsystem.h"
#include "Misc/Paths.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

namespace
{
// Renames the open project and deletes projects, both on the web service and in the local folders.
// A rename goes out through UpdateProjectDetails, whose reply handler hands the parsed project to
// a callback, while a project without an id or a purchased one is renamed on this machine alone. A
// deletion runs from DeleteProject through a question to SendDeleteProject, and
// PendingProjectDeletes holds the id for that whole time. Replies come later, when another project
// may be open, so the callbacks carry the id they were started for and hold the subsystem weakly.
FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
}
} // namespace

// --- Renaming ---

void UHVProjectSubsystem::OnProjectNameCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Enter and loss of focus count as a commit; a cleared box or any other commit type leaves the
	// name alone.
	if (CommitMethod != ETextCommit::OnEnter && CommitMethod != ETextCommit::OnUserMovedFocus)
	{
		return;
	}
	const FString NewName = Text.ToString().TrimStartAndEnd();
	if (NewName.IsEmpty())
	{
		// A name of blanks alone is refused, and the broadcast puts the project's present name
		// back into the box.
		OnProjectNameChanged.Broadcast(DetermineProjectName(FString()));
		return;
	}
	if (CurrentLevelId == -1 || bIsPurchasedProject)
	{
		// A purchased project belongs to someone else on the service: it is renamed here only, and takes the new
		// name with it when it is first saved as the user's own.
		FServerProjectData Renamed;
		Renamed.id = CurrentLevelId;
		Renamed.name = NewName;
		Renamed.description = CurrentProjectDescription;
		SetProjectInfo(Renamed, bStartEmptyOnLoad, bIsPurchasedProject);
		OnProjectNameChanged.Broadcast(NewName);
		// With id -1 there is no project folder to update, so the new name lives in the
		// subsystem's project info until the first save.
		if (bIsPurchasedProject && CurrentLevelId > 0)
		{
			const FString Folder = GetProjectSaveFolder(CurrentLevelId, true);
			const FString MetadataPath = FPaths::Combine(Folder, MetadataFileName);
			FServerProjectData Stored;
			FText Message;
			// The stored time stamp stays, so that the list mirroring keeps the folder's files and the new name.
			if (!Folder.IsEmpty() && LoadProjectMetadataFile(MetadataPath, Stored, Message) == EProjectFileStatus::Loaded)
			{
				Stored.id = CurrentLevelId;
				Stored.name = NewName;
				WriteProjectMetadata(Folder, Stored);
			}
		}
		Notify(ENotificationType::Success, UIString(TEXT("ST_PROJECT_NAME_UPDATED")).ToString(), RenameToastSeconds);
		return;
	}
	// The id is copied now because CurrentLevelId may belong to another project by the time the
	// reply arrives.
	const int32 Id = CurrentLevelId;
	const TWeakObjectPtr<UHVProjectSubsystem> WeakThis(this);
	UpdateProjectDetails(Id, NewName, CurrentProjectDescription, [WeakThis, Id](const FServerProjectData& Data)
						 {
			UHVProjectSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				return;
			}
			// The reply may change the open project's info only while the same project is still
			// open as the user's own.
			if (Self->CurrentLevelId == Id && !Self->bIsPurchasedProject)
			{
				Self->OnProjectDetailsUpdated(Data);
				return;
			}
			// Another project was opened meanwhile: the reply renames only its own folder.
			const FString Folder = Self->GetProjectSaveFolder(Data.id, false);
			// The metadata is rewritten only where it already exists. The list mirroring takes a
			// folder with current metadata as complete, so a new file in a folder without a design
			// would pass for a full copy.
			if (!Folder.IsEmpty() && FPaths::FileExists(FPaths::Combine(Folder, MetadataFileName)))
			{
				WriteProjectMetadata(Folder, Data);
			} });
}

// Sends name and description together and calls OnUpdated only after a successful reply that could
// be parsed. On every failure OnUpdated is not called; a toast is shown and the old name is
// broadcast instead.
void UHVProjectSubsystem::UpdateProjectDetails(int32 Id, const FString& Name, const FString& Description, TFunction<void(const FServerProjectData&)> OnUpdated)
{
	const FHttpRequestPtr Request = Auth && Auth->IsLoggedIn() ? Auth->CreateRequest(HVWeb::MakeServiceUrl(FString::Printf(TEXT("api/v1/projects/%d"), Id)), TEXT("PATCH"), UpdateRequestTimeoutSeconds, TEXT("application/json"), true) : nullptr;
	if (!Request.IsValid())
	{
		Notify(ENotificationType::Error, TEXT("Update project details failed: Valid Access Token not found."), ErrorToastSeconds);
		OnProjectNameChanged.Broadcast(DetermineProjectName(FString()));
		return;
	}
	TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
	Body->SetStringField(TEXT("name"), Name);
	Body->SetStringField(TEXT("description"), Description);
	Request->SetContentAsString(HVWeb::WriteJsonObject(Body));
	// The weak binding drops the reply when the subsystem is gone, so the captured this is not
	// used after its end.
	Request->OnProcessRequestComplete().BindWeakLambda(this, [this, OnUpdated = MoveTemp(OnUpdated)](FHttpRequestPtr InRequest, FHttpResponsePtr Response, bool bConnectedSuccessfully)
													   { HandleUpdateProjectDetailsResponse(InRequest, Response, bConnectedSuccessfully, OnUpdated); });
	Request->ProcessRequest();
}

void UHVProjectSubsystem::HandleUpdateProjectDetailsResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully, TFunction<void(const FServerProjectData&)> OnUpdated)
{
	if (HVWeb::IsSuccess(Response, bConnectedSuccessfully))
	{
		TSharedPtr<FJsonObject> Reply;
		FServerProjectData Data;
		if (HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply) && ReadServerProjectData(Reply, Data))
		{
			if (OnUpdated)
			{
				OnUpdated(Data);
			}
			// Success leaves here; both failure branches run on to the broadcast at the end, which
			// undoes the typed name.
			return;
		}
		Notify(ENotificationType::Error, TEXT("Update project details: JSON response could not be parsed."), ErrorToastSeconds);
	}
	else
	{
		Notify(ENotificationType::Error, FString::Printf(TEXT("Update project details failed: HTTP %d"), HVWeb::GetStatusCode(Response)), ErrorToastSeconds);
	}
	// The name box still shows the typed name; it goes back to the name the project keeps.
	OnProjectNameChanged.Broadcast(DetermineProjectName(FString()));
}

// Takes over the name the service returned, not the typed one, so the name box, project info and
// metadata file agree with the service.
void UHVProjectSubsystem::OnProjectDetailsUpdated(const FServerProjectData& Data)
{
	SetProjectInfo(Data, bStartEmptyOnLoad, bIsPurchasedProject);
	OnProjectNameChanged.Broadcast(Data.name);
	const FString Folder = GetProjectSaveFolder(Data.id, bIsPurchasedProject);
	if (!Folder.IsEmpty() && FPaths::FileExists(FPaths::Combine(Folder, MetadataFileName)))
	{
		WriteProjectMetadata(Folder, Data);
	}
	Notify(ENotificationType::Success, UIString(TEXT("ST_PROJECT_RENAMED_SUCCESS")).ToString(), RenameToastSeconds);
}

// --- Deleting ---

bool UHVProjectSubsystem::DeleteProject(const FServerProjectData& Project, bool bPurchased, TFunction<void(bool)> OnDeleted)
{
	const FString UserRoot = GetUserFolder();
	// Both deletion paths build a folder path from these two values; an empty root would leave a
	// relative path, and ids below 1 are refused.
	if (UserRoot.IsEmpty() || Project.id <= 0)
	{
		return false;
	}
	if (bPurchased)
	{
		// Nothing is sent: the purchase stays, and the next mirroring of the purchased list brings it back.
		IFileManager::Get().DeleteDirectory(*FPaths::Combine(UserRoot, PurchasedFolderName, FString::FromInt(Project.id)), false, true);
		if (OnDeleted)
		{
			OnDeleted(true);
		}
		// True means that the request was accepted, not that the project is gone: OnDeleted brings
		// the outcome and may already have run before this return. When false is returned,
		// OnDeleted is not called.
		return true;
	}
	if (!Auth || Auth->AccessToken.IsEmpty() || PendingProjectDeletes.Contains(Project.id))
	{
		return false;
	}
	// The id is entered before the question is shown, so a second click on the tile is refused
	// while the dialog is open or the request runs. A refusal, a request that cannot be made and
	// the reply each take it out again.
	PendingProjectDeletes.Add(Project.id);
	const int32 Id = Project.id;
	const TWeakObjectPtr<UHVProjectSubsystem> WeakThis(this);
	// Deleting on the service is final, so the user confirms it first.
	AskDeleteProjectQuestion(Project, [WeakThis, Id, OnDeleted = MoveTemp(OnDeleted)](bool bDelete) mutable
							 {
			UHVProjectSubsystem* Self = WeakThis.Get();
			if (Self && bDelete)
			{
				// OnDeleted is moved on to the request, so this answer can be used once; the
				// return keeps the code below from calling the emptied function.
				Self->SendDeleteProject(Id, MoveTemp(OnDeleted));
				return;
			}
			if (Self)
			{
				Self->PendingProjectDeletes.Remove(Id);
			}
			// The caller hears false even when the subsystem has gone, so a waiting tile is not
			// left without an answer.
			if (OnDeleted)
			{
				OnDeleted(false);
			} });
	return true;
}

// Reuses the project switch dialog as a yes or no question: the save button is hidden and the
// discard button becomes the delete button. The answer comes through OnAnswer, at once if no
// dialog can be made.
void UHVProjectSubsystem::AskDeleteProjectQuestion(const FServerProjectData& Project, TFunction<void(bool)> OnAnswer)
{
	const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
	UClass* DialogClass = Settings ? Settings->ProjectSwitchDialogClass.Get() : nullptr;
	UWorld* World = GetGameInstance() ? GetGameInstance()->GetWorld() : nullptr;
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	UProjectSwitchDialog* Dialog = DialogClass && DialogClass->IsChildOf(UProjectSwitchDialog::StaticClass()) && Player ? CreateWidget<UProjectSwitchDialog>(Player, DialogClass) : nullptr;
	if (!Dialog)
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("No question can be shown; project %d is not deleted"), Project.id);
		// Not being able to ask counts as a no, which also lets DeleteProject release the pending
		// id.
		OnAnswer(false);
		return;
	}
	Dialog->SetTexts(FText::Format(UIString(TEXT("ST_DELETE_PROJECT_QUESTION")), FText::FromString(Project.name)), FText::GetEmpty(), FText::GetEmpty());
	if (Dialog->SaveButton)
	{
		Dialog->SaveButton->SetVisibility(ESlateVisibility::Collapsed);
	}
	if (Dialog->DiscardButton)
	{
		Dialog->DiscardButton->SetButtonText(UIString(TEXT("ST_DELETE")));
	}
	Dialog->OnChoice = [OnAnswer = MoveTemp(OnAnswer)](EProjectSwitchChoice Choice)
	{
		// Just the Discard choice confirms; whatever else the dialog reports keeps the project.
		OnAnswer(Choice == EProjectSwitchChoice::Discard);
	};
	Dialog->AddToViewport(SwitchDialogZOrder);
}

void UHVProjectSubsystem::SendDeleteProject(int32 Id, TFunction<void(bool)> OnDeleted)
{
	const FHttpRequestPtr Request = Auth ? Auth->CreateRequest(HVWeb::MakeServiceUrl(FString::Printf(TEXT("api/v1/projects/%d/delete"), Id)), TEXT("DELETE"), DeleteRequestTimeoutSeconds, FString(), false) : nullptr;
	if (!Request.IsValid())
	{
		// No reply will come to release the id, so it is released here; otherwise the project
		// could not be deleted later in this session.
		PendingProjectDeletes.Remove(Id);
		Notify(ENotificationType::Error, UIString(TEXT("ST_DELETE_PROJECT_FAILED")).ToString(), ErrorToastSeconds);
		if (OnDeleted)
		{
			OnDeleted(false);
		}
		return;
	}
	const TWeakObjectPtr<UHVProjectSubsystem> WeakThis(this);
	// A plain lambda with a weak pointer is used instead of a weak binding, because OnDeleted has
	// to be called even when the subsystem is gone. It then gets false, whatever the service
	// replied.
	Request->OnProcessRequestComplete().BindLambda([WeakThis, Id, OnDeleted = MoveTemp(OnDeleted)](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnectedSuccessfully)
												   {
			UHVProjectSubsystem* Self = WeakThis.Get();
			bool bDeleted = false;
			if (Self)
			{
				Self->PendingProjectDeletes.Remove(Id);
				bDeleted = HVWeb::IsSuccess(Response, bConnectedSuccessfully);
				const FString UserRoot = Self->GetUserFolder();
				if (bDeleted && !UserRoot.IsEmpty())
				{
					// The local folder goes only after the service has confirmed, so a failed
					// request leaves the local copy in place. The flags accept a folder that does
					// not exist and delete one with its contents.
					IFileManager::Get().DeleteDirectory(*FPaths::Combine(UserRoot, FString::FromInt(Id)), false, true);
				}
				else if (!bDeleted)
				{
					Self->Notify(ENotificationType::Error, UIString(TEXT("ST_DELETE_PROJECT_FAILED")).ToString(), ErrorToastSeconds);
				}
			}
			if (OnDeleted)
			{
				OnDeleted(bDeleted);
			} });
	Request->ProcessRequest();
}
