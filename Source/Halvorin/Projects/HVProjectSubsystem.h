#pragma once

#include "CoreMinimal.h"
#include "Dom/JsonObject.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Engine/TimerHandle.h"
#include "HttpFwd.h"
#include "Projects/ServerProjectData.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Types/SlateEnums.h"
#include "UObject/ScriptInterface.h"
#include "HVProjectSubsystem.generated.h"

class AWallDynamic;
class ISaveInterface;
class UGUILoadingScreen;
class UHVAuthSubsystem;
class UHVCatalogSubsystem;
class UHVLevelSaveGame;
class UWorld;
class UglTFRuntimeAsset;
struct FInstancedStruct;
enum class ENotificationType : uint8;

DECLARE_LOG_CATEGORY_EXTERN(LogHalvorinProjects, Log, All);

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnProjectNameChanged, const FString&, NewProjectName);
DECLARE_DYNAMIC_MULTICAST_DELEGATE(FOnProjectSyncCompleted);
/** The outcome of one web save that SaveLevelThumbnail started: true once the project folder is written. */
DECLARE_MULTICAST_DELEGATE_OneParam(FOnProjectSaveFinished, bool /* bSucceeded */);
/** One update of the loading screen of a project load: the status key and the progress shown with it. */
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnProjectLoadProgress, const FString& /* StatusKey */, float /* Progress */);

/** What a reader of a project file found. */
UENUM()
enum class EProjectFileStatus : uint8
{
	Loaded,
	/** No such file: not an error for the callers that can do without it. */
	Missing,
	/** Truncated, damaged, too large or of another kind; the reason is in the log. */
	Refused,
};

/**
 * The current project of the process and its files: the project's id on the web service, its name and
 * description, whether it came from the purchased list and whether a working copy of it is on disk. It owns the
 * folder layout under Saved/SaveGames/(user id)/, serialises the level into a save game, writes the local working
 * copy and saves the project to the web service.
 *
 * Every project file is read through LoadLevelSaveFile / LoadLevelSaveGame and LoadProjectMetadataFile, which
 * refuse anything damaged with a logged reason and a message for the user, and written through the engine's
 * atomic file writer, so that a save cut short leaves the previous file whole.
 */
UCLASS()
class UHVProjectSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	static const TCHAR* const SaveFileName;
	static const TCHAR* const MetadataFileName;
	static const TCHAR* const ThumbnailFileName;
	static const TCHAR* const WorkingCopyFolderName;
	static const TCHAR* const PurchasedFolderName;
	static const TCHAR* const UntitledName;
	static const TCHAR* const EditingMapName;
	static const TCHAR* const EntryMapName;
	/** Warning shown when a project could not be fetched from the web service. */
	static const TCHAR* const DownloadFailedMessage;
	/** A damaged working copy is moved aside under this name, which no load ever reads. */
	static const TCHAR* const DamagedSaveFileName;

	/** Catalog items every first load of a run makes sure of. */
	static const TArray<FString>& GetDefaultModelIds();
	static const TArray<FString>& GetDefaultMaterialIds();

	/** The pauses between the re-creation stages, which let the room detection and the wall joins settle. */
	static constexpr float LoadStagePauseSeconds = 1.0f;
	static constexpr float MapLoadingScreenMinimumSeconds = 0.5f;
	static constexpr int32 LoadingScreenZOrder = 100;
	static constexpr int32 SwitchDialogZOrder = 1000;
	static constexpr float DownloadTimeoutSeconds = 60.0f;
	static constexpr float DownloadFailedToastSeconds = 4.0f;
	static constexpr float DamagedFileToastSeconds = 4.0f;

	/** The answers of the switch question, as the dialog gives them. */
	static constexpr uint8 SwitchChoiceSave = 0;
	static constexpr uint8 SwitchChoiceDiscard = 1;
	static constexpr uint8 SwitchChoiceCancel = 2;

	/** "zel.sav" larger than this is not read: no design comes near it, so it can only be damage or hostility. */
	static constexpr int64 MaxSaveFileBytes = int64(256) * 1024 * 1024;
	/** "metadata.json" larger than this is not read. */
	static constexpr int64 MaxMetadataFileBytes = 1024 * 1024;

	static constexpr int32 ThumbnailWidth = 320;
	static constexpr int32 ThumbnailHeight = 180;
	/** Time the screenshot file gets to appear after the engine reports it processed. */
	static constexpr float ThumbnailSettleSeconds = 0.5f;
	/** The longest wait for the screenshot before the save goes on without it. */
	static constexpr float ThumbnailTimeoutSeconds = 2.0f;
	static constexpr float SaveRequestTimeoutSeconds = 30.0f;
	static constexpr float ErrorToastSeconds = 2.0f;
	static constexpr float ResultToastSeconds = 3.0f;

	/** Fired whenever the name shown for the current project may have changed. */
	UPROPERTY(BlueprintAssignable)
	FOnProjectNameChanged OnProjectNameChanged;

	/** Fired after a web project list has been mirrored into the local folders. */
	UPROPERTY(BlueprintAssignable)
	FOnProjectSyncCompleted OnProjectSyncCompleted;

	/** Each web save started by SaveLevelThumbnail ends with exactly one broadcast. */
	FOnProjectSaveFinished OnProjectSaveFinished;

	/** Every status and progress shown on the loading screen of a load, in order. */
	FOnProjectLoadProgress OnProjectLoadProgress;

	UPROPERTY()
	TObjectPtr<UHVAuthSubsystem> Auth;

	UPROPERTY()
	TObjectPtr<UHVCatalogSubsystem> Catalog;

	/** Empty while the project has no name. */
	UPROPERTY(BlueprintReadOnly)
	FString CurrentLevelName;

	/** The project's id on the web service; -1 while it has never been saved there. */
	UPROPERTY(BlueprintReadOnly)
	int32 CurrentLevelId = -1;

	UPROPERTY(BlueprintReadOnly)
	FString CurrentProjectDescription;

	/** The next editing-map load starts an empty design. */
	bool bStartEmptyOnLoad = false;

	/** The next editing-map load is the first since start-up. */
	bool bFirstLoad = true;

	/** The current project was opened from the purchased list. */
	UPROPERTY(BlueprintReadOnly)
	bool bIsPurchasedProject = false;

	/**
	 * A working copy of the open design is on disk and not yet cleared, holding changes the project's last save does
	 * not; a new project or a project switch asks first while it is set.
	 */
	bool bHasWorkingCopy = false;

	/** When the web save in progress succeeds, PendingSwitchProject is opened. */
	bool bSwitchAfterSave = false;

	UPROPERTY()
	FServerProjectData PendingSwitchProject;

	bool bPendingSwitchIsPurchased = false;

	/** The save game being rebuilt in the level. */
	UPROPERTY()
	TObjectPtr<UHVLevelSaveGame> CurrentSaveData;

	// --- The load in progress (all empty outside a load) ---

	/** The screen of the load in progress; while it is set, a load is running. */
	UPROPERTY()
	TObjectPtr<UGUILoadingScreen> LoadingScreenWidget;

	TSet<FString> ModelIdsToLoad;
	TSet<FString> MaterialIdsToLoad;

	/** Every id whose GLB file loaded, shared by all objects of that model. */
	UPROPERTY()
	TMap<FString, TObjectPtr<UglTFRuntimeAsset>> LoadedAssetCache;

	/** Walls re-created by this load, by their instance id. */
	UPROPERTY()
	TMap<FString, TObjectPtr<AWallDynamic>> SpawnedWallActors;

	UPROPERTY()
	TArray<FMaterialApplicationTask> MaterialApplicationTasks;

	int32 ExpectedDownloads = 0;
	int32 CompletedDownloads = 0;
	/** 64 bits: several large models together pass what 32 bits can count. */
	int64 TotalDownloadBytes = 0;
	TMap<FString, uint32> DownloadedBytesById;
	TSet<FString> CountedDownloadIds;
	int32 LoadStepIndex = 0;
	int32 LoadStepCount = 0;

	/** The level serialised for the web save in progress. */
	UPROPERTY()
	TObjectPtr<UHVLevelSaveGame> TempSaveGameObjectForLocalSave;

	/** The PNG sent as thumbnail with the web save in progress. */
	TArray<uint8> LastThumbnailPng;

	/** The fallback timer of the thumbnail capture. */
	FTimerHandle ThumbnailTimeoutTimer;

	virtual void Initialize(FSubsystemCollectionBase& Collection) override;
	virtual void Deinitialize() override;

	// --- Current project ---

	/** Forgets the current project (name empty, id -1) and tells the name's listeners. */
	void ResetCurrentProject();

	/** Name when not empty, else the current project's name, else "Untitled". */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	FString DetermineProjectName(const FString& Name) const;

	/** Makes Data the current project; its time stamp is not kept. */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	void SetProjectInfo(const FServerProjectData& Data, bool bStartEmpty, bool bPurchased);

	// --- Folders (empty paths while nobody is signed in) ---

	/** Saved/SaveGames/(user)/(id), or .../Purchased/(id); created when missing. Empty for an id of 0 or less. */
	FString GetProjectSaveFolder(int32 ProjectId, bool bPurchased) const;
	/** The same folder's path, not created here. */
	FString GetProjectFolderPath(int32 ProjectId, bool bPurchased) const;
	/** Saved/SaveGames/(user), created when missing. */
	FString GetUserSavedProjects() const;
	/** Saved/SaveGames/(user)/dirty, not created here. */
	FString GetDirtySaveFolder() const;
	/** Deletes the working-copy folder with its content and clears bHasWorkingCopy. */
	void ClearWorkingCopy();
	/** The user's documents folder, else the profile folder's "Documents". */
	static FString GetUserDocumentsDir();

	// --- Project files ---

	/** "id", "name", "description", "updatedAt", in this order. */
	static TSharedRef<FJsonObject> MakeProjectMetadataJson(const FServerProjectData& Data);
	/** Reads the four members by name (a missing id stays -1); true when the entry is valid. */
	static bool ReadServerProjectData(const TSharedPtr<FJsonObject>& Object, FServerProjectData& OutData);
	/** Writes Data as Folder/"metadata.json" (automatic 8-bit or UTF-16 encoding). */
	static bool WriteProjectMetadata(const FString& Folder, const FServerProjectData& Data);

	/**
	 * The one reader of "zel.sav" bytes, from a file or from the web service: null for anything but a whole,
	 * undamaged level save game; then the reason is logged with SourceName and OutMessage tells the user.
	 */
	static UHVLevelSaveGame* LoadLevelSaveGame(TArrayView<const uint8> Bytes, const FString& SourceName, FText& OutMessage);
	/** The same for a file; Missing when there is none (OutMessage stays empty). */
	static EProjectFileStatus LoadLevelSaveFile(const FString& Path, UHVLevelSaveGame*& OutSaveGame, FText& OutMessage);
	/** The one reader of "metadata.json": a JSON object whose members have the right types. */
	static EProjectFileStatus LoadProjectMetadataFile(const FString& Path, FServerProjectData& OutData, FText& OutMessage);
	/** The user's message for a project file that was refused. */
	static FText MakeDamagedFileMessage(const FString& Path);

	// --- Level serialisation and the working copy ---

	/**
	 * Every registered saveable object of the level in a new save game, and the use count of every catalog model
	 * (local-library models are not counted). Null without a world, an editing controller or a save game object.
	 */
	UHVLevelSaveGame* SerializeLevel(TMap<FString, int32>& OutAssetUsages);

	/** Writes the open design to the working copy when a user is signed in; silent. */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	void SaveProjectLocally();

	/**
	 * Whether the working copy's "zel.sav" bytes hold anything the current project's last save does not: false
	 * only when they equal the "zel.sav" of the current project's folder, true for a project never saved.
	 */
	bool HoldsUnsavedChanges(const TArray<uint8>& WorkingCopyBytes) const;

	int32 GetLocalSaveCountForTesting() const { return LocalSaveCount; }

	// --- Saving to the web service ---

	/**
	 * Starts a web save of the open design under Name (kept when empty) and Description; bAsNew sends no id, so
	 * that the service makes a new project. False when no save was started: no editing controller, the level did
	 * not serialise, or another save is still running. A save that started reports once through
	 * OnProjectSaveFinished.
	 */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	bool SaveLevelThumbnail(const FString& Name, const FString& Description, bool bAsNew);

	/** A web save is waiting for its thumbnail or its reply. */
	bool IsProjectSaveInProgress();

	/** The transparent 1 x 1 PNG sent when the screenshot could not be taken. */
	static TArray<uint8> GetFallbackThumbnailPng();

	// --- Quotation drafts (HVProjectSubsystemQuotation.cpp) ---

	/** The member that lists the models standing in no room. */
	static const TCHAR* const QuotationOutsideName;
	static constexpr float QuotationTimeoutSeconds = 20.0f;

	/**
	 * Posts the placed catalog models of the open design, grouped by the room they stand in, with the project's id,
	 * and opens the draft the service answers with. However the request ends, the toolbar's quotation button is
	 * released; a design never saved to the service sends nothing.
	 */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	void CreateQuotation();
	/** One placed catalog model with the catalog material of each mesh slot; null for none or a local-library model. */
	TSharedPtr<FJsonObject> BuildQuotationItem(class AFloorGLTFActor* Model) const;
	/** Sends the body with the user's token; without a usable token it only reports. */
	void RequestQuotationDraft(const FString& JsonText);
	void HandleQuotationDraftResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);
	/** An id as the service's catalog number: the digits after optional blanks and a sign, 0 without digits. */
	static int64 ParseQuotationId(const FString& Id);
	/** Whether a draft's address may be opened: an https page, or a page of the local web service in use. */
	static bool IsQuotationUrlAllowed(const FString& Url);
	/** Releases the toolbar's quotation button. */
	void FinishQuotationRequest();

	// ===== Project lists, mirroring, renaming and deleting =====

	static constexpr float ListRequestTimeoutSeconds = 20.0f;
	static constexpr float UpdateRequestTimeoutSeconds = 20.0f;
	static constexpr float DeleteRequestTimeoutSeconds = 5.0f;
	static constexpr float RenameToastSeconds = 2.0f;
	/** A downloaded "thumbnail.png" larger than this is refused: a 320 x 180 picture, even a full-screen one, stays below. */
	static constexpr int64 MaxThumbnailFileBytes = int64(4) * 1024 * 1024;

	/** Fetches the own project list and mirrors it into the user's folder; OnProjectSyncCompleted follows. */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	void SyncProjectList();
	/** The same for the purchased list and the "Purchased" folder. */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	void SyncExploreList();
	void RequestProjectList();
	void RequestExploreList();
	/** Mirrors a list into the own folders: unlisted numeric folders go, listed ones get current metadata. */
	void SyncLocalProjectFolders(const TArray<FServerProjectData>& List);
	void SyncPurchasedProjectFolders(const TArray<FServerProjectData>& List);

	/** A project folder's name: an optional sign, digits and at most one decimal point. */
	static bool IsProjectFolderName(const FString& Name);
	/** The valid entries of a list reply, in its order; false when Body is not a JSON array. */
	static bool ReadProjectList(const FString& Body, TArray<FServerProjectData>& OutList);

	/** The toolbar's name box was committed: renames the current project. */
	UFUNCTION()
	void OnProjectNameCommitted(const FText& Text, ETextCommit::Type CommitMethod);
	/** Sends a new name and description of own project Id; OnUpdated gets the service's entry, only when valid. */
	void UpdateProjectDetails(int32 Id, const FString& Name, const FString& Description, TFunction<void(const FServerProjectData&)> OnUpdated);
	/** The service confirmed a rename of the current project. */
	void OnProjectDetailsUpdated(const FServerProjectData& Data);

	/**
	 * Deletes a project from its tile. A purchased one loses only its local folder, at once. An own one is deleted
	 * on the service after the user confirmed it, then its local folder goes. OnDeleted gets whether the project
	 * is gone, once; a refusal of the question answers false. False when nothing was started: no token, or a
	 * deletion of that project is already asked or running (a second click).
	 */
	bool DeleteProject(const FServerProjectData& Project, bool bPurchased, TFunction<void(bool)> OnDeleted);
	/** A deletion of own project Id waits for its answer or its reply. */
	bool IsProjectDeletePending(int32 Id) const { return PendingProjectDeletes.Contains(Id); }

protected:
	void HandleProjectListResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);
	void HandleExploreListResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);
	void HandleUpdateProjectDetailsResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully, TFunction<void(const FServerProjectData&)> OnUpdated);
	/**
	 * Asks whether own project Project is to be deleted for good: the switch dialog's class with the question as
	 * its text, its Discard answer deleting and every other answer keeping. OnAnswer gets true for deleting; it
	 * is called with false at once when no dialog can be shown.
	 */
	virtual void AskDeleteProjectQuestion(const FServerProjectData& Project, TFunction<void(bool)> OnAnswer);
	void SendDeleteProject(int32 Id, TFunction<void(bool)> OnDeleted);

private:
	void SendProjectListRequest(bool bPurchased);
	void HandleListResponse(FHttpResponsePtr Response, bool bConnectedSuccessfully, bool bPurchased);
	void MirrorProjectList(const TArray<FServerProjectData>& List, bool bPurchased);
	/** Own projects whose deletion is asked or running. */
	TSet<int32> PendingProjectDeletes;

public:
	// ===== End of project lists, mirroring, renaming and deleting =====

	// --- Opening ---

	/**
	 * Reopens the editing level. Without the user's record it asks for the record and opens the level once the
	 * record has arrived.
	 */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	void LoadMainMap();

	/** From the start of a project load in the level until it finishes (a new map load abandons it). */
	bool IsProjectLoadInProgress() const { return bProjectLoadInProgress; }

	/** Whether LoadMainMap is waiting for the user's record. */
	bool IsMainMapRequestPending() const { return bMainMapRequested; }

	/** Opens a web project of the user (or a purchased one): from its folder, or downloaded first. */
	UFUNCTION(BlueprintCallable, Category = "Projects")
	void OpenProject(int32 ProjectId, bool bIsPurchased);

	/** Continues the opening once the project's folder holds its files. */
	void OpenLocalProject(int32 Id, bool bAskFirst, bool bPurchased);

	/** Fetches one project's files into its folder; OnDone gets whether the folder was written, exactly once. */
	void DownloadProject(int32 Id, TFunction<void(bool)> OnDone, bool bPurchased);

	/** Drops a data-URL prefix (everything up to the first comma) and every line break and blank. */
	static void CleanBase64Payload(FString& Text);

	/** Asks whether to save the open design before Project replaces it. */
	void ShowProjectSwitchDialog(const FServerProjectData& Project, bool bIsPurchased);

	/** The answer to the switch question (SwitchChoiceSave, SwitchChoiceDiscard or SwitchChoiceCancel). */
	void HandleProjectSwitchChoice(uint8 Choice, const FServerProjectData& Project, bool bIsPurchased);

	int32 GetSwitchQuestionCountForTesting() const { return SwitchQuestionCount; }

	// --- Loading a project into the level ---

	/** The engine's map-change loading screen, set up for the next map load. */
	void ShowMapLoadingScreen();

	/** The first editing map of a run: the default catalog items, and the saved design when there is one. */
	void StartInitialLoad(UHVLevelSaveGame* SaveGame);
	/** Rebuilds SaveGame, the current project, into the level. */
	void StartProjectLoad(UHVLevelSaveGame* SaveGame);

	/** The metadata request started Count downloads. */
	void HandleDownloadsStarted(int32 Count);
	UFUNCTION()
	void OnModelDownloadCompleted(bool bSuccess);
	UFUNCTION()
	void OnSingleFileDownloadProgress(const FString& ModelId, uint32 BytesReceived, uint32 TotalBytes);

	/** Loads every needed GLB file once, then re-creates the scene. */
	void LoadAssetsIntoCache();

	/** Walls, arched walls, beams, models, lights, stairs, the ambiance, measuring lines and camera positions. */
	void SpawnSavedActors();
	/** Doors, windows and niches, once the walls have settled. */
	void PlaceAccessories();
	/** Saved rooms onto the detected rooms, then groups and materials. */
	void ConfigureRooms();
	void RestoreGroups();
	/** Runs the queued material restores and ends the load. */
	void ApplyMaterials();
	void ApplyMaterialTask(const FMaterialApplicationTask& Task);

	/** Ends any load, successful or not, and lets a held-back link run. */
	void FinishProjectLoad();

	/** A save file that a load refused, moved aside; empty when none was. */
	const FString& GetLastDamagedCopyForTesting() const { return LastDamagedCopy; }

protected:
	/** The thumbnail is there (or the fallback stands in): sends the save. */
	void HandleThumbnailReady(bool bAsNew, const TArray<uint8>& SaveBytes, const TArray<uint8>& Png, const TMap<FString, int32>& AssetUsages, const FString& ThumbnailPath, bool bCaptured);
	void SaveProjectToServer(bool bAsNew, const TArray<uint8>& SaveBytes, const TArray<uint8>& Png, const TMap<FString, int32>& AssetUsages);
	void HandleSaveProjectResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);
	/** The service accepted the save: the project folder is written and the working copy goes. */
	void OnProjectSaved(int32 Id, const FString& UpdatedAt);

	/** The engine is about to load a map: the map-loading screen. */
	virtual void HandlePreLoadMap(const FString& MapName);
	/** A map has loaded: the project loader. */
	virtual void HandlePostLoadMap(UWorld* LoadedWorld);

	/** UGUIDrawingTools::GenerateCameraPositionWidgets with the saved camera positions. */
	virtual void GenerateCameraPositionWidgets(const TArray<FInstancedStruct>& CameraPositions);
	/**
	 * UProjectSwitchDialog for the first local player: created from ProjectSwitchDialogClass, SetTexts, OnChoice
	 * bound to OnChoice, added to the viewport at SwitchDialogZOrder.
	 */
	virtual void OpenProjectSwitchDialog(const FText& Prefix, const FText& ProjectName, const FText& Suffix, TFunction<void(uint8)> OnChoice);

	void HandleDownloadProjectResponse(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully, int32 Id, bool bPurchased, TFunction<void(bool)> OnDone);

private:
	/** The state of one web save, shared by its capture callbacks and its reply. */
	struct FProjectSaveContext
	{
		/** Set by whichever capture path continues first; the others then do nothing. */
		bool bHandled = false;
		bool bRequestSent = false;
		bool bAsNew = false;
		TArray<uint8> SaveBytes;
		TMap<FString, int32> AssetUsages;
		FString ThumbnailPath;
		TWeakObjectPtr<UWorld> World;
		FTimerHandle SettleTimer;
	};

	void OnScreenshotProcessed(TSharedRef<FProjectSaveContext> Context);
	/** Continues the save with the screenshot file when it holds something; false when it does not. */
	bool TryContinueWithScreenshot(const TSharedRef<FProjectSaveContext>& Context);
	void StopThumbnailCapture();
	/** Ends the running save and reports its outcome. */
	void FinishProjectSave(bool bSucceeded);
	void Notify(ENotificationType Type, const FString& Message, float Duration) const;
	FString GetUserFolder() const;

	/** The decision after an editing map has loaded, split by the two ways in. */
	void BeginFirstLoad();
	void BeginProjectLoad();
	/** Reads a save file through LoadLevelSaveFile; a refusal is shown, and a damaged working copy moved aside. */
	UHVLevelSaveGame* ReadSaveFileForLoad(const FString& Path, bool bIsWorkingCopy);
	/** Moves a damaged file aside under DamagedSaveFileName so that nothing overwrites it. */
	void KeepDamagedCopy(const FString& Path);
	/** Adds the catalog ids SaveGame refers to. */
	static void CollectSaveGameIds(const UHVLevelSaveGame& SaveGame, TSet<FString>& Models, TSet<FString>& Materials);
	/** Sends the metadata request for the collected ids, without the local-library ones. */
	void RequestModelsForLoad();
	/** A new loading screen in LoadingScreenWidget; false without a usable class. */
	bool CreateLoadingScreen();
	/** Status and progress on the loading screen of the load, when it has one. */
	void ShowLoadStatus(const FString& Key, float Progress, const TArray<FFormatArgumentValue>& Arguments = TArray<FFormatArgumentValue>());
	/** Counts one re-creation step and shows it. */
	void CountLoadStep(const TCHAR* Key);
	void QueueMaterialTask(UObject* Target, const TMap<FString, FMeshMaterialSaveData>& MeshData);
	void StartStageTimer(void (UHVProjectSubsystem::*Stage)());
	/** The profile arrived: a level that waited for it opens now. */
	void HandleUserInfoArrived();
	void ClearLoadState();

	TSharedPtr<FProjectSaveContext> ActiveSave;
	FDelegateHandle PreLoadMapHandle;
	FDelegateHandle PostLoadMapHandle;
	int32 LocalSaveCount = 0;
	int32 SwitchQuestionCount = 0;
	bool bMainMapRequested = false;
	bool bProjectLoadInProgress = false;
	FDelegateHandle UserInfoHandle;
	FTimerHandle StageTimer;
	/** The highest progress shown in this load: a new download's total must not pull the bar back. */
	float LastLoadProgress = 0.0f;
	FString LastDamagedCopy;
};
