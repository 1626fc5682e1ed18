// The project subsystem's state, its folders and the readers and writers of the project files.
#include "Projects/HVProjectSubsystem.h"

#include "Core/HVGameInstance.h"
#include "Engine/World.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "Internationalization/Text.h"
#include "Kismet/GameplayStatics.h"
#include "Managers/NotificationSubsystem.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Projects/HVLevelSaveGame.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/SaveGameArchive.h"
#include "TimerManager.h"
#include "UObject/UObjectGlobals.h"
#include "UnrealClient.h"
#include "Web/HVAuthSubsystem.h"
#include "Web/HVCatalogSubsystem.h"
#include "Web/HVWebRequest.h"

// Keeps the identity of the current project, works out where its files lie on disk, and reads and
// writes those files. Paths are built from the signed-in user's id, and an empty string stands for
// "no folder" and is passed on by each path builder. Both file readers run the same way:
// existence, size, content, and only then the result, so a caller gets Loaded, Missing or Refused,
// with a message for the user only on Refused. The save reader hands its bytes to
// LoadLevelSaveGame, which also takes bytes that never were a file.
DEFINE_LOG_CATEGORY(LogHalvorinProjects);

// These names are the on-disk layout. Changing one makes the files and folders already stored
// under the old name invisible to the readers.
const TCHAR* const UHVProjectSubsystem::SaveFileName = TEXT("zel.sav");
const TCHAR* const UHVProjectSubsystem::MetadataFileName = TEXT("metadata.json");
const TCHAR* const UHVProjectSubsystem::ThumbnailFileName = TEXT("thumbnail.png");
const TCHAR* const UHVProjectSubsystem::WorkingCopyFolderName = TEXT("dirty");
const TCHAR* const UHVProjectSubsystem::PurchasedFolderName = TEXT("Purchased");
const TCHAR* const UHVProjectSubsystem::UntitledName = TEXT("Untitled");
const TCHAR* const UHVProjectSubsystem::EditingMapName = TEXT("L_FloorPlan");

// InitializeDependency brings up the other two subsystems before it returns them, so both pointers
// can be used from here on. The map delegates are engine-wide and outlive this object, which is
// why Deinitialize has to unbind them.
void UHVProjectSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	Super::Initialize(Collection);
	Auth = Collection.InitializeDependency<UHVAuthSubsystem>();
	Catalog = Collection.InitializeDependency<UHVCatalogSubsystem>();
	PreLoadMapHandle = FCoreUObjectDelegates::PreLoadMap.AddUObject(this, &UHVProjectSubsystem::HandlePreLoadMap);
	PostLoadMapHandle = FCoreUObjectDelegates::PostLoadMapWithWorld.AddUObject(this, &UHVProjectSubsystem::HandlePostLoadMap);
}

void UHVProjectSubsystem::Deinitialize()
{
	FCoreUObjectDelegates::PreLoadMap.RemoveAll(this);
	FCoreUObjectDelegates::PostLoadMapWithWorld.RemoveAll(this);
	if (Auth)
	{
		Auth->OnUserInfoReceived.RemoveAll(this);
	}
	StopThumbnailCapture();
	ActiveSave.Reset();
	Super::Deinitialize();
}

// --- Current project ---

void UHVProjectSubsystem::ResetCurrentProject()
{
	CurrentLevelName.Empty();
	CurrentLevelId = -1;
	CurrentProjectDescription.Empty();
	bIsPurchasedProject = false;
	OnProjectNameChanged.Broadcast(CurrentLevelName);
}

FString UHVProjectSubsystem::DetermineProjectName(const FString& Name) const
{
	if (!Name.IsEmpty())
	{
		return Name;
	}
	return CurrentLevelName.IsEmpty() ? FString(UntitledName) : CurrentLevelName;
}

void UHVProjectSubsystem::SetProjectInfo(const FServerProjectData& Data, bool bStartEmpty, bool bPurchased)
{
	CurrentLevelName = Data.name;
	CurrentLevelId = Data.id;
	CurrentProjectDescription = Data.description;
	bStartEmptyOnLoad = bStartEmpty;
	bIsPurchasedProject = bPurchased;
	// An empty name passed in makes DetermineProjectName fall back to the name just stored, then
	// to "Untitled". Listeners thus get a name to show while CurrentLevelName itself stays empty
	// for a nameless project.
	OnProjectNameChanged.Broadcast(DetermineProjectName(FString()));
}

// --- Folders ---

FString UHVProjectSubsystem::GetUserFolder() const
{
	// An id of 0 or less counts as nobody signed in. The empty result must be tested before
	// anything is combined with it, or the path would become relative and lose its user part.
	if (!Auth || Auth->UserId <= 0)
	{
		return FString();
	}
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("SaveGames"), FString::FromInt(Auth->UserId));
}

// With user 12, project 34 lies in SaveGames/12/34 and the purchased project 34 in
// SaveGames/12/Purchased/34, so equal ids in the two lists do not share files.
FString UHVProjectSubsystem::GetProjectFolderPath(int32 ProjectId, bool bPurchased) const
{
	const FString UserFolder = GetUserFolder();
	if (UserFolder.IsEmpty() || ProjectId <= 0)
	{
		return FString();
	}
	return bPurchased ? FPaths::Combine(UserFolder, PurchasedFolderName, FString::FromInt(ProjectId)) : FPaths::Combine(UserFolder, FString::FromInt(ProjectId));
}

FString UHVProjectSubsystem::GetProjectSaveFolder(int32 ProjectId, bool bPurchased) const
{
	const FString Folder = GetProjectFolderPath(ProjectId, bPurchased);
	if (Folder.IsEmpty())
	{
		return Folder;
	}
	if (!IFileManager::Get().DirectoryExists(*Folder))
	{
		// The second argument creates the missing parents too, so a user's first project needs no
		// earlier call for the user folder.
		IFileManager::Get().MakeDirectory(*Folder, true);
	}
	return Folder;
}

FString UHVProjectSubsystem::GetUserSavedProjects() const
{
	const FString UserFolder = GetUserFolder();
	if (!UserFolder.IsEmpty() && !IFileManager::Get().DirectoryExists(*UserFolder))
	{
		IFileManager::Get().MakeDirectory(*UserFolder, true);
	}
	return UserFolder;
}

// The working copy sits beside the numbered project folders; its name is not a number, so no
// project id can lead to it.
FString UHVProjectSubsystem::GetDirtySaveFolder() const
{
	const FString UserFolder = GetUserFolder();
	return UserFolder.IsEmpty() ? FString() : FPaths::Combine(UserFolder, WorkingCopyFolderName);
}

void UHVProjectSubsystem::ClearWorkingCopy()
{
	const FString Folder = GetDirtySaveFolder();
	// Without a user there is no folder to delete, and bHasWorkingCopy keeps its value.
	if (Folder.IsEmpty())
	{
		return;
	}
	// The arguments say that a missing folder is no error and that the whole tree goes, not just
	// an empty folder.
	IFileManager::Get().DeleteDirectory(*Folder, false, true);
	bHasWorkingCopy = false;
}

FString UHVProjectSubsystem::GetUserDocumentsDir()
{
	FString Documents = FPlatformProcess::UserDir();
	if (Documents.IsEmpty())
	{
		Documents = FPaths::Combine(FString(FPlatformProcess::UserHomeDir()), TEXT("Documents"));
	}
	return Documents;
}

// --- Project files ---

TSharedRef<FJsonObject> UHVProjectSubsystem::MakeProjectMetadataJson(const FServerProjectData& Data)
{
	TSharedRef<FJsonObject> Object = MakeShared<FJsonObject>();
	Object->SetNumberField(TEXT("id"), Data.id);
	Object->SetStringField(TEXT("name"), Data.name);
	Object->SetStringField(TEXT("description"), Data.description);
	Object->SetStringField(TEXT("updatedAt"), Data.updatedAt);
	return Object;
}

// A member the object lacks leaves OutData's value as it was, so pass a fresh entry unless old
// values are meant to survive. OutData may be partly filled even when the result is false.
bool UHVProjectSubsystem::ReadServerProjectData(const TSharedPtr<FJsonObject>& Object, FServerProjectData& OutData)
{
	if (!Object.IsValid())
	{
		return false;
	}
	int32 Id = -1;
	if (Object->TryGetNumberField(TEXT("id"), Id))
	{
		OutData.id = Id;
	}
	Object->TryGetStringField(TEXT("name"), OutData.name);
	Object->TryGetStringField(TEXT("description"), OutData.description);
	Object->TryGetStringField(TEXT("updatedAt"), OutData.updatedAt);
	return OutData.IsValidEntry();
}

bool UHVProjectSubsystem::WriteProjectMetadata(const FString& Folder, const FServerProjectData& Data)
{
	FString Text;
	if (!FJsonSerializer::Serialize(MakeProjectMetadataJson(Data), TJsonWriterFactory<TCHAR, TPrettyJsonPrintPolicy<TCHAR>>::Create(&Text)))
	{
		return false;
	}
	const FString Path = FPaths::Combine(Folder, MetadataFileName);
	if (!FFileHelper::SaveStringToFile(Text, *Path))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project metadata %s could not be written"), *Path);
		return false;
	}
	return true;
}

FText UHVProjectSubsystem::MakeDamagedFileMessage(const FString& Path)
{
	return FText::Format(FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), TEXT("ST_PROJECT_FILE_DAMAGED")), FText::FromString(Path));
}

// Returns an object this function keeps no reference to; the caller must hold it in a UPROPERTY or
// the like if it is to survive garbage collection.
UHVLevelSaveGame* UHVProjectSubsystem::LoadLevelSaveGame(TArrayView<const uint8> Bytes, const FString& SourceName, FText& OutMessage)
{
	OutMessage = FText::GetEmpty();
	// LoadLevelSaveFile tests the size too, but bytes from the web service arrive here directly.
	// Exactly 268435456 bytes still pass; one more is refused.
	if (Bytes.Num() > MaxSaveFileBytes)
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project file %s refused: %lld bytes, more than a level save may have"), *SourceName, static_cast<long long>(Bytes.Num()));
		OutMessage = MakeDamagedFileMessage(SourceName);
		return nullptr;
	}
	ESaveGameLoadResult Result = ESaveGameLoadResult::Success;
	UHVLevelSaveGame* SaveGame = Cast<UHVLevelSaveGame>(LoadObjectFromBytes(Bytes, UHVLevelSaveGame::StaticClass(), nullptr, &Result));
	if (!SaveGame)
	{
		// A load that reports Success but gives no level save is logged as WrongClass, so that the
		// log never gives "success" as the reason for a refusal.
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project file %s refused: %s"), *SourceName, LexToString(Result == ESaveGameLoadResult::Success ? ESaveGameLoadResult::WrongClass : Result));
		OutMessage = MakeDamagedFileMessage(SourceName);
	}
	return SaveGame;
}

EProjectFileStatus UHVProjectSubsystem::LoadLevelSaveFile(const FString& Path, UHVLevelSaveGame*& OutSaveGame, FText& OutMessage)
{
	OutSaveGame = nullptr;
	OutMessage = FText::GetEmpty();
	if (Path.IsEmpty() || !FPaths::FileExists(Path))
	{
		return EProjectFileStatus::Missing;
	}
	const int64 Size = IFileManager::Get().FileSize(*Path);
	TArray<uint8> Bytes;
	// The size is tested before reading, so an oversized file is never taken into memory.
	if (Size > MaxSaveFileBytes)
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project file %s refused: %lld bytes, more than a level save may have"), *Path, static_cast<long long>(Size));
	}
	else if (!FFileHelper::LoadFileToArray(Bytes, *Path))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project file %s refused: it could not be read"), *Path);
	}
	else
	{
		// LoadLevelSaveGame has already logged and filled OutMessage on a refusal, so this branch
		// returns at once; the shared ending below serves the two failures that come before
		// parsing.
		OutSaveGame = LoadLevelSaveGame(Bytes, Path, OutMessage);
		return OutSaveGame ? EProjectFileStatus::Loaded : EProjectFileStatus::Refused;
	}
	OutMessage = MakeDamagedFileMessage(Path);
	return EProjectFileStatus::Refused;
}

namespace
{
/** Why a metadata object cannot be taken, or empty when it can: members present must have their types. */
FString FindMetadataFault(const FJsonObject& Object)
{
	if (const TSharedPtr<FJsonValue> Id = Object.TryGetField(TEXT("id")))
	{
		double Number = 0.0;
		// The type is tested first because TryGetNumber also converts numeric text, so "12" in
		// quotes would pass. Of real numbers, 12.0 passes, 12.5 differs from its floor, and
		// 3000000000 exceeds the int32 maximum of 2147483647. A double holds every int32 exactly,
		// so the comparisons lose nothing.
		if (Id->Type != EJson::Number || !Id->TryGetNumber(Number) || Number != FMath::FloorToDouble(Number) || Number < double(MIN_int32) || Number > double(MAX_int32))
		{
			return TEXT("\"id\" is not a whole number");
		}
	}
	for (const TCHAR* Name : {TEXT("name"), TEXT("description"), TEXT("updatedAt")})
	{
		const TSharedPtr<FJsonValue> Value = Object.TryGetField(Name);
		// An absent member is accepted, but one present as JSON null has the type Null and is
		// refused.
		if (Value.IsValid() && Value->Type != EJson::String)
		{
			return FString::Printf(TEXT("\"%s\" is not a text"), Name);
		}
	}
	return FString();
}
} // namespace

EProjectFileStatus UHVProjectSubsystem::LoadProjectMetadataFile(const FString& Path, FServerProjectData& OutData, FText& OutMessage)
{
	OutMessage = FText::GetEmpty();
	if (Path.IsEmpty() || !FPaths::FileExists(Path))
	{
		return EProjectFileStatus::Missing;
	}
	// Each failing step only fills Fault; the one test after them logs, sets the message and
	// returns Refused. An empty Fault means the object parsed and its members have the right
	// types.
	FString Fault;
	const int64 Size = IFileManager::Get().FileSize(*Path);
	TArray<uint8> Bytes;
	TSharedPtr<FJsonObject> Object;
	if (Size > MaxMetadataFileBytes)
	{
		Fault = FString::Printf(TEXT("%lld bytes, more than project metadata may have"), static_cast<long long>(Size));
	}
	else if (!FFileHelper::LoadFileToArray(Bytes, *Path))
	{
		Fault = TEXT("it could not be read");
	}
	else
	{
		FString Text;
		// BufferToString tells the encoding from the byte order mark, so it reads both forms
		// WriteProjectMetadata can produce, 8-bit and UTF-16.
		FFileHelper::BufferToString(Text, Bytes.GetData(), Bytes.Num());
		if (!HVWeb::ParseJsonObject(Text, Object))
		{
			Fault = TEXT("it is not a JSON object");
		}
		else
		{
			Fault = FindMetadataFault(*Object);
		}
	}
	if (!Fault.IsEmpty())
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Project file %s refused: %s"), *Path, *Fault);
		OutMessage = MakeDamagedFileMessage(Path);
		return EProjectFileStatus::Refused;
	}
	// The entry is read into a fresh local, so OutData is untouched on Missing or Refused and
	// takes no leftovers on success. The reader's result is not used: Loaded promises correct
	// types, not a valid entry, and a file without an id still loads.
	FServerProjectData Data;
	ReadServerProjectData(Object, Data);
	OutData = Data;
	return EProjectFileStatus::Loaded;
}

void UHVProjectSubsystem::Notify(ENotificationType Type, const FString& Message, float Duration) const
{
	// Logged before the lookup, so the message is on record even when there is no game instance or
	// notification subsystem to show it.
	UE_LOG(LogHalvorinProjects, Log, TEXT("Project notification (%s): %s"), *UEnum::GetValueAsString(Type), *Message);
	UGameInstance* GameInstance = GetGameInstance();
	if (UNotificationSubsystem* Notifications = GameInstance ? GameInstance->GetSubsystem<UNotificationSubsystem>() : nullptr)
	{
		Notifications->ShowNotification(Type, Message, Duration);
	}
}
