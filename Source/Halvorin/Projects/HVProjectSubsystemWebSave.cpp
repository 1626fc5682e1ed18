// The project subsystem's save to the web service: thumbnail, request, reply and the project folder.
#include "Core/HVPlayerController.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "HAL/FileManager.h"
#include "Interfaces/IHttpRequest.h"
#include "Interfaces/IHttpResponse.h"
#include "Kismet/GameplayStatics.h"
#include "Managers/NotificationTypes.h"
#include "Misc/Base64.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/HVLevelSaveGame.h"
#include "Projects/HVProjectSubsystem.h"
#include "TimerManager.h"
#include "UnrealClient.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVWebRequest.h"

namespace
{
/** One fully transparent pixel, 8-bit grey with alpha: 68 bytes of PNG. */
const TCHAR* const FallbackThumbnailBase64 = TEXT("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR4nGNgYAAAAAMAAbitOmMAAAAASUVORK5CYII=");

FText UIString(const TCHAR* Key)
{
	return FText::FromStringTable(FName(TEXT("UI_Strings")), Key);
}

/** The id of a saved project as the reply gives it: a whole number that can name a project folder. */
bool ReadSavedProjectId(const FJsonObject& Reply, int32& OutId)
{
	const TSharedPtr<FJsonValue> Value = Reply.TryGetField(TEXT("id"));
	double Number = 0.0;
	if (!Value.IsValid() || Value->Type != EJson::Number || !Value->TryGetNumber(Number) || Number != FMath::FloorToDouble(Number) || Number < 1.0 || Number > double(MAX_int32))
	{
		return false;
	}
	OutId = int32(Number);
	return true;
}
} // namespace

TArray<uint8> UHVProjectSubsystem::GetFallbackThumbnailPng()
{
	TArray<uint8> Png;
	FBase64::Decode(FString(FallbackThumbnailBase64), Png);
	return Png;
}

bool UHVProjectSubsystem::IsProjectSaveInProgress()
{
	if (!ActiveSave.IsValid())
	{
		return false;
	}
	if (!ActiveSave->bHandled && !ActiveSave->bRequestSent)
	{
		// The capture's timers live in the world it started in; when that world went, nothing will continue it.
		UWorld* World = ActiveSave->World.Get();
		if (!World || World != GetWorld() || !World->GetTimerManager().IsTimerActive(ThumbnailTimeoutTimer))
		{
			UE_LOG(LogHalvorinProjects, Warning, TEXT("A project save lost its thumbnail capture with its map and was abandoned"));
			FinishProjectSave(false);
			return false;
		}
	}
	return true;
}

bool UHVProjectSubsystem::SaveLevelThumbnail(const FString& Name, const FString& Description, bool bAsNew)
{
	if (IsProjectSaveInProgress())
	{
		// A second save would share the screenshot and the reply of the first; the first finishes alone.
		UE_LOG(LogHalvorinProjects, Warning, TEXT("A project save is still running; another one was not started"));
		return false;
	}
	UWorld* World = GetWorld();
	if (!World || !Cast<AHVPlayerController>(World->GetFirstPlayerController()))
	{
		return false;
	}
	if (!Name.IsEmpty())
	{
		CurrentLevelName = Name;
	}
	else if (CurrentLevelName.IsEmpty())
	{
		CurrentLevelName = UntitledName;
	}
	CurrentProjectDescription = Description;

	TSharedRef<FProjectSaveContext> Context = MakeShared<FProjectSaveContext>();
	UHVLevelSaveGame* SaveGame = SerializeLevel(Context->AssetUsages);
	if (!SaveGame)
	{
		return false;
	}
	TempSaveGameObjectForLocalSave = SaveGame;
	if (!UGameplayStatics::SaveGameToMemory(SaveGame, Context->SaveBytes))
	{
		TempSaveGameObjectForLocalSave = nullptr;
		return false;
	}

	const FString TempFolder = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Temp")));
	IFileManager::Get().MakeDirectory(*TempFolder, true);
	Context->ThumbnailPath = FPaths::Combine(TempFolder, TEXT("temp_thumbnail.png")).Replace(TEXT("\\"), TEXT("/"));
	// A picture left by an earlier save that was cut short must not pass for this one's.
	IFileManager::Get().Delete(*Context->ThumbnailPath, false, true, true);
	Context->bAsNew = bAsNew;
	Context->World = World;
	ActiveSave = Context;

	FScreenshotRequest::OnScreenshotRequestProcessed().RemoveAll(this);
	FScreenshotRequest::OnScreenshotRequestProcessed().AddWeakLambda(this, [this, Context]()
																	 { OnScreenshotProcessed(Context); });
	World->GetTimerManager().SetTimer(ThumbnailTimeoutTimer, FTimerDelegate::CreateWeakLambda(this, [this, Context]()
																							  {
			if (Context != ActiveSave || Context->bHandled)
			{
				return;
			}
			if (!TryContinueWithScreenshot(Context))
			{
				Context->bHandled = true;
				HandleThumbnailReady(Context->bAsNew, Context->SaveBytes, GetFallbackThumbnailPng(), Context->AssetUsages, Context->ThumbnailPath, false);
			} }),
									  ThumbnailTimeoutSeconds, false);

	if (!GEngine || !GEngine->GameViewport)
	{
		World->GetTimerManager().ClearTimer(ThumbnailTimeoutTimer);
		Context->bHandled = true;
		HandleThumbnailReady(Context->bAsNew, Context->SaveBytes, GetFallbackThumbnailPng(), Context->AssetUsages, Context->ThumbnailPath, false);
		return true;
	}
	// The typed request: the path goes to the screenshot as it is, never through a command line.
	GetHighResScreenshotConfig().SetResolution(ThumbnailWidth, ThumbnailHeight);
	FScreenshotRequest::RequestScreenshot(Context->ThumbnailPath, false, false);
	return true;
}

void UHVProjectSubsystem::OnScreenshotProcessed(TSharedRef<FProjectSaveContext> Context)
{
	UWorld* World = GetWorld();
	if (Context != ActiveSave || Context->bHandled || !World)
	{
		return;
	}
	// The engine reports the request before the file is surely there; the picture is read a little later.
	World->GetTimerManager().SetTimer(Context->SettleTimer, FTimerDelegate::CreateWeakLambda(this, [this, Context]()
																							 {
			if (Context == ActiveSave && !Context->bHandled)
			{
				TryContinueWithScreenshot(Context);
			} }),
									  ThumbnailSettleSeconds, false);
}

bool UHVProjectSubsystem::TryContinueWithScreenshot(const TSharedRef<FProjectSaveContext>& Context)
{
	TArray<uint8> Png;
	if (!FPaths::FileExists(Context->ThumbnailPath) || !FFileHelper::LoadFileToArray(Png, *Context->ThumbnailPath) || Png.Num() == 0)
	{
		return false;
	}
	Context->bHandled = true;
	HandleThumbnailReady(Context->bAsNew, Context->SaveBytes, Png, Context->AssetUsages, Context->ThumbnailPath, true);
	return true;
}

void UHVProjectSubsystem::StopThumbnailCapture()
{
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(ThumbnailTimeoutTimer);
		if (ActiveSave.IsValid())
		{
			World->GetTimerManager().ClearTimer(ActiveSave->SettleTimer);
		}
	}
	ThumbnailTimeoutTimer.Invalidate();
	FScreenshotRequest::OnScreenshotRequestProcessed().RemoveAll(this);
}

void UHVProjectSubsystem::HandleThumbnailReady(bool bAsNew, const TArray<uint8>& SaveBytes, const TArray<uint8>& Png, const TMap<FString, int32>& AssetUsages, const FString& ThumbnailPath, bool bCaptured)
{
	StopThumbnailCapture();
	LastThumbnailPng = Png;
	// A purchased project belongs to its seller: saving it makes the user's own copy.
	SaveProjectToServer(bIsPurchasedProject ? true : bAsNew, SaveBytes, Png, AssetUsages);
	if (!ThumbnailPath.IsEmpty() && FPaths::FileExists(ThumbnailPath))
	{
		IFileManager::Get().Delete(*ThumbnailPath, false, true, true);
	}
	if (!bCaptured)
	{
		Notify(ENotificationType::Warning, UIString(TEXT("ST_THUMBNAIL_CAPTURE_FAILED")).ToString(), ResultToastSeconds);
	}
}

void UHVProjectSubsystem::SaveProjectToServer(bool bAsNew, const TArray<uint8>& SaveBytes, const TArray<uint8>& Png, const TMap<FString, int32>& AssetUsages)
{
	const TSharedPtr<FProjectSaveContext> Context = ActiveSave;
	if (!Context.IsValid())
	{
		return;
	}
	const FHttpRequestPtr Request = Auth ? Auth->CreateRequest(HVWeb::MakeServiceUrl(TEXT("api/v1/projects/save")), TEXT("POST"), SaveRequestTimeoutSeconds, TEXT("application/json"), true) : nullptr;
	if (!Request.IsValid())
	{
		Notify(ENotificationType::Error, TEXT("Project save failed: Valid Access Token not found."), ErrorToastSeconds);
		FinishProjectSave(false);
		return;
	}
	TSharedRef<FJsonObject> Body = MakeShared<FJsonObject>();
	Body->SetStringField(TEXT("name"), CurrentLevelName.IsEmpty() ? FString(UntitledName) : CurrentLevelName);
	Body->SetStringField(TEXT("description"), CurrentProjectDescription);
	Body->SetStringField(TEXT("thumbnail"), FBase64::Encode(Png));
	Body->SetStringField(TEXT("save_file"), FBase64::Encode(SaveBytes));
	if (!bAsNew)
	{
		Body->SetNumberField(TEXT("id"), CurrentLevelId);
	}
	TSharedRef<FJsonObject> Usages = MakeShared<FJsonObject>();
	for (const TPair<FString, int32>& Usage : AssetUsages)
	{
		Usages->SetNumberField(Usage.Key, Usage.Value);
	}
	Body->SetObjectField(TEXT("asset_usages"), Usages);
	Request->SetContentAsString(HVWeb::WriteJsonObject(Body));
	Request->OnProcessRequestComplete().BindWeakLambda(this, [this, Context](FHttpRequestPtr InRequest, FHttpResponsePtr Response, bool bConnectedSuccessfully)
													   {
			// Only the save that sent this request may take its reply.
			if (Context == ActiveSave)
			{
				HandleSaveProjectResponse(InRequest, Response, bConnectedSuccessfully);
			} });
	Context->bRequestSent = true;
	Request->ProcessRequest();
}

void UHVProjectSubsystem::HandleSaveProjectResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully)
{
	if (HVWeb::IsSuccess(Response, bConnectedSuccessfully))
	{
		TSharedPtr<FJsonObject> Reply;
		int32 Id = 0;
		FString UpdatedAt;
		const TSharedPtr<FJsonValue> Stamp = HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply) ? Reply->TryGetField(TEXT("updatedAt")) : nullptr;
		if (Reply.IsValid() && ReadSavedProjectId(*Reply, Id) && Stamp.IsValid() && Stamp->Type == EJson::String && Stamp->TryGetString(UpdatedAt))
		{
			OnProjectSaved(Id, UpdatedAt);
			return;
		}
		Notify(ENotificationType::Error, TEXT("Project Save JSON response could not be parsed."), ErrorToastSeconds);
		FinishProjectSave(false);
		return;
	}
	const int32 Status = HVWeb::GetStatusCode(Response);
	FString Message = FString::Printf(TEXT("SaveProject Failed: HTTP %d"), Status);
	TSharedPtr<FJsonObject> Reply;
	if (Status == 422 && HVWeb::ParseJsonObject(Response->GetContentAsString(), Reply))
	{
		FString Text;
		if (Reply->TryGetStringField(TEXT("message"), Text) && !Text.IsEmpty())
		{
			Message = Text;
		}
		else if (Reply->TryGetStringField(TEXT("error"), Text) && !Text.IsEmpty())
		{
			Message = Text;
		}
	}
	Notify(ENotificationType::Error, Message, ErrorToastSeconds);
	FinishProjectSave(false);
}

void UHVProjectSubsystem::OnProjectSaved(int32 Id, const FString& UpdatedAt)
{
	Notify(ENotificationType::Success, UIString(TEXT("ST_PROJECT_SAVED")).ToString(), ResultToastSeconds);
	CurrentLevelId = Id;
	bIsPurchasedProject = false;
	bHasWorkingCopy = false;

	bool bFolderWritten = false;
	const FString Folder = GetProjectSaveFolder(Id, false);
	TArray<uint8> SavedBytes;
	bool bBytesReady = true;
	if (ActiveSave.IsValid() && ActiveSave->SaveBytes.Num() > 0)
	{
		SavedBytes = ActiveSave->SaveBytes;
	}
	else if (IsValid(TempSaveGameObjectForLocalSave))
	{
		bBytesReady = UGameplayStatics::SaveGameToMemory(TempSaveGameObjectForLocalSave, SavedBytes);
	}
	FServerProjectData Metadata;
	Metadata.id = Id;
	Metadata.name = CurrentLevelName;
	Metadata.description = CurrentProjectDescription;
	Metadata.updatedAt = UpdatedAt;
	if (!Folder.IsEmpty())
	{
		// The working copy becomes the saved project, its id included, rather than going, and before the project's
		// folder: a start after the program ended without quitting (quitting writes it anew) then continues the
		// design the service took, instead of an empty plan or an older copy. "zel.sav" goes first, so that an
		// interruption never pairs an older design with the project's id.
		const FString WorkingCopy = GetDirtySaveFolder();
		const bool bWorkingCopyWritten = !WorkingCopy.IsEmpty() && SavedBytes.Num() > 0 && FFileHelper::SaveArrayToFile(SavedBytes, *FPaths::Combine(WorkingCopy, SaveFileName)) && WriteProjectMetadata(WorkingCopy, Metadata);

		// "metadata.json" comes last, since the list mirroring takes a folder with current metadata as complete.
		bFolderWritten = bBytesReady;
		if (SavedBytes.Num() > 0)
		{
			bFolderWritten &= FFileHelper::SaveArrayToFile(SavedBytes, *FPaths::Combine(Folder, SaveFileName));
		}
		if (LastThumbnailPng.Num() > 0)
		{
			bFolderWritten &= FFileHelper::SaveArrayToFile(LastThumbnailPng, *FPaths::Combine(Folder, ThumbnailFileName));
			LastThumbnailPng.Empty();
		}
		bFolderWritten = bFolderWritten && WriteProjectMetadata(Folder, Metadata);
		if (bFolderWritten && !bWorkingCopyWritten && !WorkingCopy.IsEmpty())
		{
			// An older working copy must not come back in place of the saved project.
			IFileManager::Get().DeleteDirectory(*WorkingCopy, false, true);
		}
	}
	TempSaveGameObjectForLocalSave = nullptr;
	if (!bFolderWritten)
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project %d was saved to the service but its folder could not be written; the working copy stays"), Id);
	}
	bHasWorkingCopy = false;
	FinishProjectSave(true);

	if (bSwitchAfterSave)
	{
		bSwitchAfterSave = false;
		const bool bPurchased = bPendingSwitchIsPurchased;
		bPendingSwitchIsPurchased = false;
		SetProjectInfo(PendingSwitchProject, false, bPurchased);
		LoadMainMap();
	}
}

void UHVProjectSubsystem::FinishProjectSave(bool bSucceeded)
{
	StopThumbnailCapture();
	// A save that lost its map with its world has no design left to keep.
	const bool bDesignStillOpen = ActiveSave.IsValid() && ActiveSave->World.Get() && ActiveSave->World.Get() == GetWorld();
	ActiveSave.Reset();
	if (!bSucceeded && bDesignStillOpen)
	{
		// The user asked for this design to be kept: when the service did not take it, the working copy holds it,
		// so that it survives the program ending before the next autosave and the next start brings it back.
		SaveProjectLocally();
	}
	OnProjectSaveFinished.Broadcast(bSucceeded);
}
