// The project subsystem's staged load: the decision after a map load, the download wait, the asset cache and the
// end of a load. The re-creation stages are in HVProjectSubsystemSceneRestore.cpp.
#include "Actors/SaveData/FloorGltfSaveData.h"
#include "Actors/SaveData/NicheGLTFSaveData.h"
#include "Actors/SaveData/WallPlaceableSaveData.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/SaveData/ArchWallSaveData.h"
#include "Actors/SaveData/BeamSaveData.h"
#include "Core/HVGameInstance.h"
#include "Core/HVProjectSettings.h"
#include "Engine/World.h"
#include "GUI/Panels/GUILoadingScreen.h"
#include "HAL/FileManager.h"
#include "Managers/NotificationSubsystem.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "MoviePlayer.h"
#include "Projects/HVLevelSaveGame.h"
#include "Projects/HVProjectSubsystem.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVCatalogSubsystem.h"
#include "TimerManager.h"
#include "Web/ProtocolLinkSubsystem.h"

const TCHAR* const UHVProjectSubsystem::EntryMapName = TEXT("EntryMap");
const TCHAR* const UHVProjectSubsystem::DamagedSaveFileName = TEXT("zel.damaged.sav");

namespace
{
bool IsLocalLibraryId(const FString& Id)
{
	return Id.StartsWith(TEXT("LOCAL_"), ESearchCase::IgnoreCase);
}

TSet<FString> WithoutLocalIds(const TSet<FString>& Ids)
{
	// Local ids are dropped from the catalog request only. ModelIdsToLoad keeps them, so
	// LoadAssetsIntoCache still looks them up.
	TSet<FString> Sent;
	for (const FString& Id : Ids)
	{
		if (!IsLocalLibraryId(Id))
		{
			Sent.Add(Id);
		}
	}
	return Sent;
}

template <class TRecord>
const TRecord* RecordOf(const FInstancedStruct& Element)
{
	// Get asserts when the struct is of another type, so an empty element or a foreign record
	// gives null here and the caller skips it.
	return Element.IsValid() && Element.GetScriptStruct()->IsChildOf(TRecord::StaticStruct()) ? &Element.Get<TRecord>() : nullptr;
}

/** A model's slots name catalog materials, or the source model a slot's material came from. */
void CollectMeshDataIds(const TMap<FString, FMeshMaterialSaveData>& MeshData, TSet<FString>& Models, TSet<FString>& Materials, bool bWithSourceModels)
{
	// A slot with a MaterialId counts only as that material. Its source model is considered when
	// MaterialId is empty and the caller asks for it, which CollectSaveGameIds does for records
	// that have a ModelId of their own.
	for (const TPair<FString, FMeshMaterialSaveData>& Entry : MeshData)
	{
		for (const FMaterialSaveData& Slot : Entry.Value.MaterialData)
		{
			if (!Slot.MaterialId.IsEmpty())
			{
				Materials.Add(Slot.MaterialId);
			}
			else if (bWithSourceModels && !Slot.SourceModelId.IsEmpty())
			{
				Models.Add(Slot.SourceModelId);
			}
		}
	}
}

/** x of the status table: 1 when the denominator is below 1. */
float Fraction(double Done, double All)
{
	return All < 1.0 ? 1.0f : float(Done / All);
}

FText UIString(const FString& Key)
{
	return FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Key);
}

bool IsLoadingScreenClass(UClass* Class)
{
	return Class && Class->IsChildOf(UGUILoadingScreen::StaticClass());
}
} // namespace

const TArray<FString>& UHVProjectSubsystem::GetDefaultModelIds()
{
	// The list is built on the first call and kept, so the returned reference stays valid.
	// StartInitialLoad adds these ids to those of the save; StartProjectLoad does not.
	static const TArray<FString> Ids = {TEXT("1"), TEXT("2"), TEXT("3"), TEXT("4"), TEXT("5"), TEXT("6"), TEXT("7"), TEXT("9"), TEXT("10"), TEXT("11"), TEXT("12")};
	return Ids;
}

const TArray<FString>& UHVProjectSubsystem::GetDefaultMaterialIds()
{
	static const TArray<FString> Ids = {TEXT("616"), TEXT("617")};
	return Ids;
}

// --- The map-change loading screen ---

void UHVProjectSubsystem::HandlePreLoadMap(const FString& MapName)
{
	// The old world's stage timers go with it.
	bProjectLoadInProgress = false;
	ShowMapLoadingScreen();
}

// The movie player shows this screen while the map itself loads. It is separate from
// LoadingScreenWidget, which CreateLoadingScreen adds to the viewport for the staged load that
// follows.
void UHVProjectSubsystem::ShowMapLoadingScreen()
{
	FLoadingScreenAttributes Attributes;
	Attributes.MinimumLoadingScreenDisplayTime = MapLoadingScreenMinimumSeconds;
	Attributes.bAutoCompleteWhenLoadingCompletes = true;
	Attributes.bMoviesAreSkippable = true;
	Attributes.bWaitForManualStop = false;
	Attributes.bAllowInEarlyStartup = false;
	Attributes.bAllowEngineTick = false;
	Attributes.PlaybackType = MT_Normal;
	UClass* Class = GetDefault<UHVProjectSettings>()->LoadingScreenClass.Get();
	UGameInstance* GameInstance = GetGameInstance();
	if (IsLoadingScreenClass(Class) && GameInstance)
	{
		if (UGUILoadingScreen* Screen = CreateWidget<UGUILoadingScreen>(GameInstance, Class))
		{
			Screen->SetOrganizationLogoAndName(Auth);
			Attributes.WidgetLoadingScreen = Screen->TakeWidget();
		}
	}
	GetMoviePlayer()->SetupLoadingScreen(Attributes);
}

// --- The decision after a map load ---

void UHVProjectSubsystem::HandlePostLoadMap(UWorld* LoadedWorld)
{
	// The order of the tests is the order of precedence: the entry map ends any load, the first
	// design map comes before a requested empty start, and the current project is last.
	// bStartEmptyOnLoad is false again after each of these paths, so it counts for one map load.
	if (!LoadedWorld)
	{
		return;
	}
	// The name is searched rather than compared, so a prefix the editor puts before the map name
	// does no harm.
	if (LoadedWorld->GetMapName().Contains(EntryMapName, ESearchCase::IgnoreCase))
	{
		CurrentProjectDescription.Empty();
		bStartEmptyOnLoad = false;
		FinishProjectLoad();
		return;
	}
	if (bFirstLoad)
	{
		BeginFirstLoad();
		return;
	}
	if (bStartEmptyOnLoad)
	{
		bStartEmptyOnLoad = false;
		FinishProjectLoad();
		return;
	}
	BeginProjectLoad();
}

// Shows the working copy if no project is chosen (id -1), or the chosen project's own save.
// StartInitialLoad runs in either case, with null when no save was read, so the default assets are
// still requested.
void UHVProjectSubsystem::BeginFirstLoad()
{
	UHVLevelSaveGame* SaveGame = nullptr;
	const FString WorkingCopy = GetDirtySaveFolder();
	const FString WorkingCopyFile = WorkingCopy.IsEmpty() ? FString() : FPaths::Combine(WorkingCopy, SaveFileName);
	if (CurrentLevelId == -1 && !WorkingCopyFile.IsEmpty() && FPaths::FileExists(WorkingCopyFile))
	{
		FServerProjectData Metadata;
		FText Message;
		if (LoadProjectMetadataFile(FPaths::Combine(WorkingCopy, MetadataFileName), Metadata, Message) == EProjectFileStatus::Loaded)
		{
			// The reader leaves members the file lacks at their defaults, so only those present are taken.
			CurrentProjectDescription = Metadata.description;
			if (!Metadata.name.IsEmpty())
			{
				CurrentLevelName = Metadata.name;
			}
			if (Metadata.id != -1)
			{
				CurrentLevelId = Metadata.id;
			}
		}
		SaveGame = ReadSaveFileForLoad(WorkingCopyFile, true);
		if (SaveGame)
		{
			// The copy the last quit wrote of a design saved just before is no unsaved work.
			TArray<uint8> Bytes;
			// HoldsUnsavedChanges finds the last save through CurrentLevelId, so the id from the
			// metadata must be in place by now. A copy that cannot be read back counts as unsaved
			// work.
			bHasWorkingCopy = !FFileHelper::LoadFileToArray(Bytes, *WorkingCopyFile) || HoldsUnsavedChanges(Bytes);
		}
	}
	else if (CurrentLevelId != -1)
	{
		const FString Folder = GetProjectSaveFolder(CurrentLevelId, bIsPurchasedProject);
		if (!Folder.IsEmpty())
		{
			SaveGame = ReadSaveFileForLoad(FPaths::Combine(Folder, SaveFileName), false);
		}
	}
	OnProjectNameChanged.Broadcast(DetermineProjectName(FString()));
	StartInitialLoad(SaveGame);
	bStartEmptyOnLoad = false;
	bFirstLoad = false;
}

void UHVProjectSubsystem::BeginProjectLoad()
{
	if (CurrentLevelId == -1)
	{
		CurrentProjectDescription.Empty();
		bStartEmptyOnLoad = false;
		FinishProjectLoad();
		return;
	}
	const FString Folder = GetProjectSaveFolder(CurrentLevelId, bIsPurchasedProject);
	FServerProjectData Metadata;
	FText Message;
	if (!Folder.IsEmpty() && LoadProjectMetadataFile(FPaths::Combine(Folder, MetadataFileName), Metadata, Message) == EProjectFileStatus::Loaded)
	{
		CurrentProjectDescription = Metadata.description;
		if (!Metadata.name.IsEmpty())
		{
			CurrentLevelName = Metadata.name;
		}
	}
	OnProjectNameChanged.Broadcast(DetermineProjectName(FString()));
	UHVLevelSaveGame* SaveGame = Folder.IsEmpty() ? nullptr : ReadSaveFileForLoad(FPaths::Combine(Folder, SaveFileName), false);
	// The save is tested first, so no loading screen is created when there is nothing to restore.
	// StartProjectLoad takes over the screen made here.
	if (SaveGame && CreateLoadingScreen())
	{
		StartProjectLoad(SaveGame);
		return;
	}
	FinishProjectLoad();
}

// Only Refused is handled as damage. With any other status SaveGame is returned as
// LoadLevelSaveFile left it, and the callers take null as a level without saved content.
UHVLevelSaveGame* UHVProjectSubsystem::ReadSaveFileForLoad(const FString& Path, bool bIsWorkingCopy)
{
	UHVLevelSaveGame* SaveGame = nullptr;
	FText Message;
	if (LoadLevelSaveFile(Path, SaveGame, Message) != EProjectFileStatus::Refused)
	{
		return SaveGame;
	}
	Notify(ENotificationType::Warning, Message.ToString(), DamagedFileToastSeconds);
	if (bIsWorkingCopy)
	{
		// The next autosave writes "zel.sav" again; the damaged bytes stay where nothing reads or replaces them.
		KeepDamagedCopy(Path);
	}
	else
	{
		// The level now shows nothing of that project: as an unsaved design, a save cannot upload it over the
		// project's good copy on the service.
		CurrentLevelId = -1;
		bIsPurchasedProject = false;
	}
	return nullptr;
}

void UHVProjectSubsystem::KeepDamagedCopy(const FString& Path)
{
	const FString UserFolder = GetUserFolder();
	if (UserFolder.IsEmpty())
	{
		return;
	}
	// The UTC time goes in front of the fixed name, so copies set aside at different seconds do
	// not replace each other.
	const FString Target = FPaths::Combine(UserFolder, FString::Printf(TEXT("%s-%s"), *FDateTime::UtcNow().ToString(TEXT("%Y%m%d-%H%M%S")), DamagedSaveFileName));
	// Move takes the target first and the source second. LastDamagedCopy is set only after a
	// successful move, so it does not name a file that was never made.
	if (IFileManager::Get().Move(*Target, *Path, true))
	{
		LastDamagedCopy = Target;
		UE_LOG(LogHalvorinProjects, Warning, TEXT("The damaged working copy was kept as %s"), *Target);
	}
	else
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("The damaged working copy %s could not be moved aside"), *Path);
	}
}

bool UHVProjectSubsystem::CreateLoadingScreen()
{
	UClass* Class = GetDefault<UHVProjectSettings>()->LoadingScreenClass.Get();
	UGameInstance* GameInstance = GetGameInstance();
	if (!IsLoadingScreenClass(Class) || !GameInstance)
	{
		return false;
	}
	UGUILoadingScreen* Screen = CreateWidget<UGUILoadingScreen>(GameInstance, Class);
	if (!Screen)
	{
		return false;
	}
	// The member is set after all checks have passed, so a false result leaves LoadingScreenWidget
	// as it was.
	LoadingScreenWidget = Screen;
	Screen->SetOrganizationLogoAndName(Auth);
	Screen->AddToViewport(LoadingScreenZOrder);
	return true;
}

// --- The two starts ---

void UHVProjectSubsystem::CollectSaveGameIds(const UHVLevelSaveGame& SaveGame, TSet<FString>& Models, TSet<FString>& Materials)
{
	// Ids are added to whatever the sets already hold, which lets StartInitialLoad pass in the
	// defaults. The sets also merge repeats: a model placed five times is requested once.
	for (const FInstancedStruct& Element : SaveGame.SavedActors)
	{
		if (const FFloorGltfSaveData* Record = RecordOf<FFloorGltfSaveData>(Element))
		{
			Models.Add(Record->ModelId);
			CollectMeshDataIds(Record->MeshData, Models, Materials, true);
		}
	}
	for (const FInstancedStruct& Element : SaveGame.SavedWalls)
	{
		if (const FWallSaveData* Record = RecordOf<FWallSaveData>(Element))
		{
			CollectMeshDataIds(Record->MeshData, Models, Materials, false);
		}
	}
	for (const FInstancedStruct& Element : SaveGame.SavedArchWalls)
	{
		if (const FArchWallSaveData* Record = RecordOf<FArchWallSaveData>(Element))
		{
			CollectMeshDataIds(Record->MeshData, Models, Materials, false);
		}
	}
	for (const FInstancedStruct& Element : SaveGame.SavedBeams)
	{
		if (const FBeamSaveData* Record = RecordOf<FBeamSaveData>(Element))
		{
			CollectMeshDataIds(Record->MeshData, Models, Materials, false);
		}
	}
	for (const FInstancedStruct& Element : SaveGame.SavedWallPlaceables)
	{
		if (const FWallPlaceableSaveData* Record = RecordOf<FWallPlaceableSaveData>(Element))
		{
			Models.Add(Record->ModelId);
			CollectMeshDataIds(Record->MeshData, Models, Materials, true);
		}
	}
	// Niches are catalog models set into walls; their files are needed as much as any other model's.
	for (const FInstancedStruct& Element : SaveGame.SavedNiches)
	{
		if (const FNicheGLTFSaveData* Record = RecordOf<FNicheGLTFSaveData>(Element))
		{
			Models.Add(Record->ModelId);
			CollectMeshDataIds(Record->MeshData, Models, Materials, true);
		}
	}
	// ModelId is added unchecked above, so a record without one leaves an empty string, which must
	// go before the ids are requested and counted.
	Models.Remove(FString());
}

void UHVProjectSubsystem::StartInitialLoad(UHVLevelSaveGame* SaveGame)
{
	TSet<FString> Models(GetDefaultModelIds());
	TSet<FString> Materials(GetDefaultMaterialIds());
	if (SaveGame)
	{
		CurrentSaveData = SaveGame;
		CollectSaveGameIds(*SaveGame, Models, Materials);
	}
	if (Models.IsEmpty() || !Catalog)
	{
		return;
	}
	bProjectLoadInProgress = true;
	if (CreateLoadingScreen())
	{
		ShowLoadStatus(TEXT("ST_LOADING_DEFAULT_MODELS"), 0.0f);
	}
	ModelIdsToLoad = Models;
	MaterialIdsToLoad = Materials;
	RequestModelsForLoad();
}

void UHVProjectSubsystem::StartProjectLoad(UHVLevelSaveGame* SaveGame)
{
	// Clearing comes first because CollectSaveGameIds only adds to the id sets, and because the
	// download counters and the progress must start from 0.
	ClearLoadState();
	bProjectLoadInProgress = true;
	CurrentSaveData = SaveGame;
	ShowLoadStatus(TEXT("ST_PREPARING_LOAD_DATA"), 0.0f);
	if (SaveGame)
	{
		CollectSaveGameIds(*SaveGame, ModelIdsToLoad, MaterialIdsToLoad);
	}
	ShowLoadStatus(TEXT("ST_REQUESTING_MODEL_METADATA"), 0.05f);
	if (!Catalog)
	{
		HandleDownloadsStarted(0);
		return;
	}
	RequestModelsForLoad();
}

void UHVProjectSubsystem::RequestModelsForLoad()
{
	if (!Auth || Auth->UserId <= 0)
	{
		// Nobody is signed in (an editing map opened before any sign-in): there is no catalog to ask, and no
		// failure to show; the load goes on with what the asset store holds.
		HandleDownloadsStarted(0);
		return;
	}
	// The reply may arrive after this subsystem is gone; the weak pointer then turns it into a
	// no-op.
	const TWeakObjectPtr<UHVProjectSubsystem> WeakThis(this);
	FModelDownloadCompleted Completed;
	// Both callbacks are looked up by name at run time, so the methods must stay UFUNCTIONs and a
	// rename must be repeated in these strings.
	Completed.BindUFunction(this, FName(TEXT("OnModelDownloadCompleted")));
	FModelDownloadProgress Progress;
	Progress.BindUFunction(this, FName(TEXT("OnSingleFileDownloadProgress")));
	Catalog->RequestModelsData(WithoutLocalIds(ModelIdsToLoad), WithoutLocalIds(MaterialIdsToLoad), FOnModelsDataRequestDone::CreateLambda([WeakThis](int32 Count)
																																		   {
			if (UHVProjectSubsystem* Self = WeakThis.Get())
			{
				Self->HandleDownloadsStarted(Count);
			} }),
							   Completed, Progress);
}

// --- Waiting for the downloads ---

void UHVProjectSubsystem::HandleDownloadsStarted(int32 Count)
{
	// With nothing to fetch, no completion would move the load on, so this call does it. Otherwise
	// OnModelDownloadCompleted goes on at the last file: with a Count of 3, at its third call.
	ExpectedDownloads = Count;
	if (Count == 0)
	{
		if (Catalog)
		{
			Catalog->EmplaceDefaultWallMaterial();
		}
		LoadAssetsIntoCache();
	}
}

void UHVProjectSubsystem::OnModelDownloadCompleted(bool bSuccess)
{
	// A failed download counts as finished: the load goes on with what the asset store holds.
	++CompletedDownloads;
	if (CompletedDownloads == ExpectedDownloads)
	{
		if (Catalog)
		{
			Catalog->EmplaceDefaultWallMaterial();
		}
		LoadAssetsIntoCache();
	}
}

void UHVProjectSubsystem::OnSingleFileDownloadProgress(const FString& ModelId, uint32 BytesReceived, uint32 TotalBytes)
{
	// A file's size enters the total once, at its first report. BytesReceived is a running amount
	// that replaces the previous one: reports of 2 MB and then 5 MB count as 5, not 7.
	if (!CountedDownloadIds.Contains(ModelId))
	{
		CountedDownloadIds.Add(ModelId);
		TotalDownloadBytes += TotalBytes;
	}
	DownloadedBytesById.Add(ModelId, BytesReceived);
	uint64 Received = 0;
	for (const TPair<FString, uint32>& Entry : DownloadedBytesById)
	{
		Received += Entry.Value;
	}
	if (!LoadingScreenWidget)
	{
		return;
	}
	FString ReceivedText = FText::AsMemory(Received, EMemoryUnitStandard::SI).ToString();
	if (ReceivedText.Len() < 10)
	{
		// Padding on the left to 10 characters, such as four spaces before a text of six, keeps
		// the length steady as the number grows.
		ReceivedText = FString::ChrN(10 - ReceivedText.Len(), TEXT(' ')) + ReceivedText;
	}
	const FText TotalText = FText::AsMemory(uint64(FMath::Max<int64>(TotalDownloadBytes, 0)), EMemoryUnitStandard::SI);
	// Downloads fill the stretch between the metadata request and the asset cache.
	ShowLoadStatus(TEXT("ST_DOWNLOADING_MISSING_FILES"), 0.05f + 0.45f * FMath::Min(1.0f, Fraction(double(Received), double(TotalDownloadBytes))), {FText::FromString(ReceivedText), TotalText});
}

// --- The asset cache ---

void UHVProjectSubsystem::LoadAssetsIntoCache()
{
	// An id without an asset is left out of the cache but still counted, so the stage ends at 0.6
	// either way. With just the 11 default models and 2 default materials, All is 13 and the bar
	// stands at about 0.585 after the models.
	const int32 All = ModelIdsToLoad.Num() + MaterialIdsToLoad.Num();
	int32 Done = 0;
	const auto LoadIds = [this, All, &Done](const TSet<FString>& Ids, const TCHAR* Key)
	{
		for (const FString& Id : Ids)
		{
			UglTFRuntimeAsset* Asset = nullptr;
			if (UModelDownloadLibrary::GetGLTFAssetForModelId(Id, Asset) && Asset)
			{
				LoadedAssetCache.Add(Id, Asset);
			}
			++Done;
			ShowLoadStatus(Key, 0.5f + 0.1f * Fraction(Done, All), {FText::AsNumber(Done), FText::AsNumber(All)});
		}
	};
	LoadIds(ModelIdsToLoad, TEXT("ST_PREPARING_ASSETS"));
	LoadIds(MaterialIdsToLoad, TEXT("ST_LOADING_DEFAULT_MODELS"));
	SpawnSavedActors();
}

// --- Status texts ---

void UHVProjectSubsystem::ShowLoadStatus(const FString& Key, float Progress, const TArray<FFormatArgumentValue>& Arguments)
{
	if (!LoadingScreenWidget)
	{
		return;
	}
	const FText Text = Arguments.IsEmpty() ? UIString(Key) : FText::Format(UIString(Key), Arguments);
	// The bar never moves back within a load: 0.3 reported after 0.4 leaves it at 0.4.
	// ClearLoadState sets it to 0 again.
	LastLoadProgress = FMath::Max(LastLoadProgress, FMath::Clamp(Progress, 0.0f, 1.0f));
	LoadingScreenWidget->SetProgress(LastLoadProgress);
	LoadingScreenWidget->SetStatusText(Text);
	OnProjectLoadProgress.Broadcast(Key, LastLoadProgress);
}

// --- The end of a load ---

void UHVProjectSubsystem::ClearLoadState()
{
	// CurrentSaveData and bProjectLoadInProgress are not reset here; StartProjectLoad sets them
	// right after this call, and FinishProjectLoad resets them itself.
	LoadedAssetCache.Empty();
	ModelIdsToLoad.Empty();
	MaterialIdsToLoad.Empty();
	DownloadedBytesById.Empty();
	CountedDownloadIds.Empty();
	SpawnedWallActors.Empty();
	ExpectedDownloads = 0;
	CompletedDownloads = 0;
	TotalDownloadBytes = 0;
	LastLoadProgress = 0.0f;
}

// This also runs when no load was started, as on the entry map or for an empty design, so each
// step must cope with having nothing to clean up.
void UHVProjectSubsystem::FinishProjectLoad()
{
	if (IsValid(LoadingScreenWidget))
	{
		if (Auth)
		{
			// The screen is unhooked from the logo download before it is dropped, so a late logo
			// is not delivered to a removed widget.
			Auth->OnOrganizationLogoImageDownloaded.RemoveAll(LoadingScreenWidget.Get());
		}
		LoadingScreenWidget->RemoveFromParent();
	}
	LoadingScreenWidget = nullptr;
	ClearLoadState();
	bProjectLoadInProgress = false;
	MaterialApplicationTasks.Empty();
	LoadStepIndex = 0;
	LoadStepCount = 0;
	CurrentSaveData = nullptr;
	if (UWorld* World = GetWorld())
	{
		// A stage still waiting on this timer would otherwise run after its save data has been let
		// go.
		World->GetTimerManager().ClearTimer(StageTimer);
	}
	UGameInstance* GameInstance = GetGameInstance();
	if (UProtocolLinkSubsystem* Links = GameInstance ? GameInstance->GetSubsystem<UProtocolLinkSubsystem>() : nullptr)
	{
		// Resuming comes last, so a link handled here finds the screen, the save data and the
		// progress flag already reset.
		Links->ResumePendingLink();
	}
}
