// The project subsystem's opening of projects: fetching a project's files, the switch question and the reload of
// the editing level that rebuilds the opened project.
#include "Core/HVGameInstance.h"
#include "Core/HVProjectSettings.h"
#include "Engine/World.h"
#include "GUI/Popups/ProjectSwitchDialog.h"
#include "GameFramework/PlayerController.h"
#include "HAL/FileManager.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Kismet/GameplayStatics.h"
#include "Managers/NotificationSubsystem.h"
#include "Misc/Base64.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/HVLevelSaveGame.h"
#include "Projects/HVProjectSubsystem.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

const TCHAR* const UHVProjectSubsystem::DownloadFailedMessage = TEXT("Proje sunucudan indirilemedi!");

namespace
{
bool IsEditingMapName(const FString& MapName)
{
	return MapName.Contains(TEXT("FloorPlan"), ESearchCase::IgnoreCase) || MapName.Contains(TEXT("Studio"), ESearchCase::IgnoreCase);
}

FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
}

/** The number of bytes Base64 text of this length decodes to, at most. */
int64 Base64DecodedSize(const FString& Text)
{
	return int64(Text.Len()) / 4 * 3 + 3;
}
} // namespace

// --- Opening ---

void UHVProjectSubsystem::LoadMainMap()
{
	if (!Auth)
	{
		return;
	}
	if (Auth->UserId == -1)
	{
		// The level would open for nobody: it opens once the user's record has arrived.
		bMainMapRequested = true;
		if (!UserInfoHandle.IsValid())
		{
			UserInfoHandle = Auth->OnUserInfoReceived.AddUObject(this, &UHVProjectSubsystem::HandleUserInfoArrived);
		}
		Auth->RequestUserInfo();
		return;
	}
	bMainMapRequested = false;
	UGameplayStatics::OpenLevel(this, FName(EditingMapName), true);
}

void UHVProjectSubsystem::HandleUserInfoArrived()
{
	if (!bMainMapRequested || !Auth || Auth->UserId == -1)
	{
		return;
	}
	Auth->OnUserInfoReceived.Remove(UserInfoHandle);
	UserInfoHandle.Reset();
	LoadMainMap();
}

void UHVProjectSubsystem::OpenProject(int32 ProjectId, bool bIsPurchased)
{
	UWorld* World = GetWorld();
	const bool bAskFirst = World && IsEditingMapName(World->GetMapName());
	if (bAskFirst && CurrentLevelId == ProjectId)
	{
		return;
	}
	const FString Folder = GetProjectSaveFolder(ProjectId, bIsPurchased);
	if (Folder.IsEmpty())
	{
		Notify(ENotificationType::Warning, DownloadFailedMessage, DownloadFailedToastSeconds);
		return;
	}
	const FString SavePath = FPaths::Combine(Folder, SaveFileName);
	bool bLocalCopyUsable = FPaths::FileExists(SavePath) && FPaths::FileExists(FPaths::Combine(Folder, MetadataFileName));
	if (bLocalCopyUsable)
	{
		// A damaged copy is fetched again before the open design is left for it.
		UHVLevelSaveGame* SaveGame = nullptr;
		FText Message;
		bLocalCopyUsable = LoadLevelSaveFile(SavePath, SaveGame, Message) == EProjectFileStatus::Loaded;
	}
	if (bLocalCopyUsable)
	{
		OpenLocalProject(ProjectId, bAskFirst, bIsPurchased);
		return;
	}
	ShowMapLoadingScreen();
	const TWeakObjectPtr<UHVProjectSubsystem> WeakThis(this);
	DownloadProject(
		ProjectId, [WeakThis, ProjectId, bAskFirst, bIsPurchased](bool bSucceeded)
		{
			UHVProjectSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				return;
			}
			Self->FinishProjectLoad();
			if (bSucceeded)
			{
				Self->OpenLocalProject(ProjectId, bAskFirst, bIsPurchased);
			}
			else
			{
				Self->Notify(ENotificationType::Warning, DownloadFailedMessage, DownloadFailedToastSeconds);
			} },
		bIsPurchased);
}

void UHVProjectSubsystem::OpenLocalProject(int32 Id, bool bAskFirst, bool bPurchased)
{
	const FString Folder = GetProjectSaveFolder(Id, bPurchased);
	FServerProjectData Project;
	FText Message;
	if (!Folder.IsEmpty())
	{
		LoadProjectMetadataFile(FPaths::Combine(Folder, MetadataFileName), Project, Message);
	}
	Project.id = Id;
	// Also for the open project itself: reopening it from its folder would drop the changes since its last save.
	if (bAskFirst)
	{
		// The latest changes go to the working copy first, so that the question is asked about all of them.
		SaveProjectLocally();
		if (bHasWorkingCopy)
		{
			ShowProjectSwitchDialog(Project, bPurchased);
			return;
		}
	}
	SetProjectInfo(Project, false, bPurchased);
	LoadMainMap();
}

void UHVProjectSubsystem::ShowProjectSwitchDialog(const FServerProjectData& Project, bool bIsPurchased)
{
	++SwitchQuestionCount;
	const FText Suffix = FText::Format(UIString(TEXT("ST_PROJECT_DIALOG_SWITCH_QUESTION")), FText::FromString(Project.name));
	const TWeakObjectPtr<UHVProjectSubsystem> WeakThis(this);
	OpenProjectSwitchDialog(UIString(TEXT("ST_PROJECT_DIALOG_SAVE")), FText::FromString(CurrentLevelName), Suffix, [WeakThis, Project, bIsPurchased](uint8 Choice)
							{
			if (UHVProjectSubsystem* Self = WeakThis.Get())
			{
				Self->HandleProjectSwitchChoice(Choice, Project, bIsPurchased);
			} });
}

void UHVProjectSubsystem::OpenProjectSwitchDialog(const FText& Prefix, const FText& ProjectName, const FText& Suffix, TFunction<void(uint8)> OnChoice)
{
	const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
	UClass* DialogClass = Settings ? Settings->ProjectSwitchDialogClass.Get() : nullptr;
	UWorld* World = GetGameInstance() ? GetGameInstance()->GetWorld() : nullptr;
	APlayerController* Player = World ? World->GetFirstPlayerController() : nullptr;
	if (!DialogClass || !DialogClass->IsChildOf(UProjectSwitchDialog::StaticClass()) || !Player)
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("No project switch dialog can be shown; the open design stays"));
		return;
	}
	UProjectSwitchDialog* Dialog = CreateWidget<UProjectSwitchDialog>(Player, DialogClass);
	if (!Dialog)
	{
		return;
	}
	Dialog->SetTexts(Prefix, ProjectName, Suffix);
	Dialog->OnChoice = [OnChoice = MoveTemp(OnChoice)](EProjectSwitchChoice Choice)
	{
		if (OnChoice)
		{
			OnChoice(static_cast<uint8>(Choice));
		}
	};
	Dialog->AddToViewport(SwitchDialogZOrder);
}

void UHVProjectSubsystem::HandleProjectSwitchChoice(uint8 Choice, const FServerProjectData& Project, bool bIsPurchased)
{
	if (Choice == SwitchChoiceDiscard)
	{
		// The user gave the changes up: the next start must not bring them back as a working copy.
		ClearWorkingCopy();
		SetProjectInfo(Project, false, bIsPurchased);
		LoadMainMap();
	}
	else if (Choice == SwitchChoiceSave)
	{
		bSwitchAfterSave = true;
		PendingSwitchProject = Project;
		bPendingSwitchIsPurchased = bIsPurchased;
		// A design that was never saved to the service goes up as a new project.
		SaveLevelThumbnail(CurrentLevelName, CurrentProjectDescription, bStartEmptyOnLoad || CurrentLevelId == -1);
	}
}

// --- Fetching a project's files ---

void UHVProjectSubsystem::CleanBase64Payload(FString& Text)
{
	int32 Comma = INDEX_NONE;
	if (Text.FindChar(TEXT(','), Comma))
	{
		Text.RightChopInline(Comma + 1);
	}
	Text.ReplaceInline(TEXT("\r"), TEXT(""));
	Text.ReplaceInline(TEXT("\n"), TEXT(""));
	Text.ReplaceInline(TEXT(" "), TEXT(""));
}

void UHVProjectSubsystem::DownloadProject(int32 Id, TFunction<void(bool)> OnDone, bool bPurchased)
{
	const FString Url = HVWeb::MakeServiceUrl(FString(bPurchased ? TEXT("api/v1/explore") : TEXT("api/v1/projects")) + TEXT("/") + FString::FromInt(Id));
	const FHttpRequestPtr Request = Auth ? Auth->CreateRequest(Url, TEXT("GET"), DownloadTimeoutSeconds, TEXT("application/json"), false) : nullptr;
	if (!Request.IsValid())
	{
		OnDone(false);
		return;
	}
	const TWeakObjectPtr<UHVProjectSubsystem> WeakThis(this);
	TSharedRef<TFunction<void(bool)>> Done = MakeShared<TFunction<void(bool)>>(MoveTemp(OnDone));
	Request->OnProcessRequestComplete().BindLambda([WeakThis, Id, bPurchased, Done](FHttpRequestPtr InRequest, FHttpResponsePtr Response, bool bConnectedSuccessfully)
												   {
			UHVProjectSubsystem* Self = WeakThis.Get();
			if (!Self)
			{
				(*Done)(false);
				return;
			}
			Self->HandleDownloadProjectResponse(InRequest, Response, bConnectedSuccessfully, Id, bPurchased, MoveTemp(*Done)); });
	Request->ProcessRequest();
}

void UHVProjectSubsystem::HandleDownloadProjectResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully, int32 Id, bool bPurchased, TFunction<void(bool)> OnDone)
{
	TSharedPtr<FJsonObject> Object;
	if (!HVWeb::IsSuccess(Response, bConnectedSuccessfully) || Response->GetContentAsString().IsEmpty() || !HVWeb::ParseJsonObject(Response->GetContentAsString(), Object))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project %d could not be downloaded: HTTP %d"), Id, HVWeb::GetStatusCode(Response));
		OnDone(false);
		return;
	}
	FString SaveText;
	FString ThumbnailText;
	// "save_file" is only the older spelling: when "saveFile" is there, it alone counts.
	const bool bHasSaveText = Object->HasField(TEXT("saveFile")) ? Object->TryGetStringField(TEXT("saveFile"), SaveText) : Object->TryGetStringField(TEXT("save_file"), SaveText);
	if (!bHasSaveText || !Object->TryGetStringField(TEXT("thumbnail"), ThumbnailText))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project %d could not be downloaded: the reply lacks its files"), Id);
		OnDone(false);
		return;
	}
	// What the reply leaves out keeps the folder's value: a missing "updatedAt" must not blank the stamp that the
	// list mirroring wrote and the project panel sorts by.
	FServerProjectData Metadata;
	const FString ExistingFolder = GetProjectSaveFolder(Id, bPurchased);
	if (!ExistingFolder.IsEmpty())
	{
		FText Ignored;
		if (LoadProjectMetadataFile(FPaths::Combine(ExistingFolder, MetadataFileName), Metadata, Ignored) != EProjectFileStatus::Loaded)
		{
			Metadata = FServerProjectData();
		}
	}
	Metadata.id = Id;
	Object->TryGetStringField(TEXT("name"), Metadata.name);
	Object->TryGetStringField(TEXT("description"), Metadata.description);
	Object->TryGetStringField(TEXT("updatedAt"), Metadata.updatedAt);
	CleanBase64Payload(SaveText);
	CleanBase64Payload(ThumbnailText);
	// Checked on the text, before anything of that size is decoded.
	if (Base64DecodedSize(SaveText) > MaxSaveFileBytes || Base64DecodedSize(ThumbnailText) > MaxThumbnailFileBytes)
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project %d could not be downloaded: its files are larger than a project's may be"), Id);
		OnDone(false);
		return;
	}
	TArray<uint8> SaveBytes;
	TArray<uint8> Thumbnail;
	if (!FBase64::Decode(SaveText, SaveBytes) || !FBase64::Decode(ThumbnailText, Thumbnail))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project %d could not be downloaded: its files are not Base64"), Id);
		OnDone(false);
		return;
	}
	// A damaged download never replaces the folder's copy.
	FText Message;
	if (!LoadLevelSaveGame(SaveBytes, FString::Printf(TEXT("project %d from the service"), Id), Message))
	{
		Notify(ENotificationType::Warning, Message.ToString(), DamagedFileToastSeconds);
		OnDone(false);
		return;
	}
	// Everything was checked before the first write, and each write replaces its file whole, so a failed
	// download leaves the folder's earlier files as they were; "metadata.json" goes last, since a folder with
	// current metadata counts as complete.
	const FString Folder = GetProjectSaveFolder(Id, bPurchased);
	const bool bWritten = !Folder.IsEmpty() && FFileHelper::SaveArrayToFile(SaveBytes, *FPaths::Combine(Folder, SaveFileName)) && FFileHelper::SaveArrayToFile(Thumbnail, *FPaths::Combine(Folder, ThumbnailFileName)) && WriteProjectMetadata(Folder, Metadata);
	OnDone(bWritten);
}
