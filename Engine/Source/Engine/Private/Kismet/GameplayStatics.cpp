/*
 * Static helpers for game code, in two groups. The world helpers find a world from a context
 * object through WorldOf and give null, zero or an empty result when there is none. The save
 * helpers turn a save object into bytes and back, and the slot versions add a file around the
 * memory versions. Each slot method gets its path from CheckedSlotPath, so a name that
 * IsValidSaveSlotName refuses never reaches the file system.
 */
#include "Kismet/GameplayStatics.h"

#include "Engine/Engine.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GameFramework/GameModeBase.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerController.h"
#include "Sound/SoundBase.h"
#include "GameFramework/SaveGame.h"
#include "EngineLogs.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/SaveGameArchive.h"

namespace
{
// Without an engine the object is asked for its world directly. The result can be null either way,
// and callers have to test it.
UWorld* WorldOf(const UObject* WorldContextObject)
{
	return GEngine ? GEngine->GetWorldFromContextObject(WorldContextObject, EGetWorldErrorMode::LogAndReturnNull) : (WorldContextObject ? WorldContextObject->GetWorld() : nullptr);
}
} // namespace

void UGameplayStatics::OpenLevel(const UObject* WorldContextObject, FName LevelName, bool bAbsolute, FString Options)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !GEngine || LevelName == NAME_None)
	{
		return;
	}
	FString URL = LevelName.ToString();
	if (!Options.IsEmpty())
	{
		// Options follow the level name after a question mark: "Arena" with "listen" becomes
		// "Arena?listen".
		URL += TEXT("?") + Options;
	}
	GEngine->SetClientTravel(World, *URL, bAbsolute ? TRAVEL_Absolute : TRAVEL_Relative);
}

void UGameplayStatics::OpenLevelBySoftObjectPtr(const UObject* WorldContextObject, const FString& LevelPath, bool bAbsolute, FString Options)
{
	OpenLevel(WorldContextObject, FName(*LevelPath), bAbsolute, Options);
}

FString UGameplayStatics::GetCurrentLevelName(const UObject* WorldContextObject, bool bRemovePrefixString)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetMapName() : FString();
}

UGameInstance* UGameplayStatics::GetGameInstance(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetGameInstance() : nullptr;
}

AGameModeBase* UGameplayStatics::GetGameMode(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetAuthGameMode() : nullptr;
}

APlayerController* UGameplayStatics::GetPlayerController(const UObject* WorldContextObject, int32 PlayerIndex)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World)
	{
		return nullptr;
	}
	const TArray<APlayerController*> Controllers = World->GetPlayerControllers();
	// Covers negative indices as well as those past the last player.
	return Controllers.IsValidIndex(PlayerIndex) ? Controllers[PlayerIndex] : nullptr;
}

APawn* UGameplayStatics::GetPlayerPawn(const UObject* WorldContextObject, int32 PlayerIndex)
{
	APlayerController* Controller = GetPlayerController(WorldContextObject, PlayerIndex);
	return Controller ? Controller->GetPawn() : nullptr;
}

void UGameplayStatics::GetAllActorsOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass, TArray<AActor*>& OutActors)
{
	// Cleared before the checks, so a caller who reuses the array does not keep actors of an
	// earlier call when the world or class is missing.
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass)
	{
		return;
	}
	for (TActorIterator<AActor> It(World, ActorClass); It; ++It)
	{
		OutActors.Add(*It);
	}
}

void UGameplayStatics::GetAllActorsWithTag(const UObject* WorldContextObject, FName Tag, TArray<AActor*>& OutActors)
{
	OutActors.Reset();
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || Tag == NAME_None)
	{
		return;
	}
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		if (It->ActorHasTag(Tag))
		{
			OutActors.Add(*It);
		}
	}
}

AActor* UGameplayStatics::GetActorOfClass(const UObject* WorldContextObject, TSubclassOf<AActor> ActorClass)
{
	UWorld* World = WorldOf(WorldContextObject);
	if (!World || !ActorClass)
	{
		return nullptr;
	}
	TActorIterator<AActor> It(World, ActorClass);
	// The first actor the iterator yields. With several matches, callers should not depend on
	// which one that is.
	return It ? *It : nullptr;
}

double UGameplayStatics::GetTimeSeconds(const UObject* WorldContextObject)
{
	UWorld* World = WorldOf(WorldContextObject);
	return World ? World->GetTimeSeconds() : 0.0;
}

void UGameplayStatics::PlaySound2D(const UObject* WorldContextObject, USoundBase* Sound, float VolumeMultiplier, float PitchMultiplier, float StartTime)
{
	if (Sound)
	{
		GetPlayedSounds().Add(Sound->GetPathName());
	}
}

TArray<FString>& UGameplayStatics::GetPlayedSounds()
{
	// One list for the whole process, handed out by reference. A sound played twice is listed
	// twice.
	static TArray<FString> Sounds;
	return Sounds;
}

// Accepts a name only if it can stand as a single file name. Separators and ".." are refused,
// which keeps the path built from it inside the SaveGames directory.
bool UGameplayStatics::IsValidSaveSlotName(const FString& SlotName)
{
	if (SlotName.IsEmpty() || SlotName.Len() > MaxSaveSlotNameLength)
	{
		return false;
	}
	// The two dots are refused at any position, so "a..b" fails as well.
	if (SlotName.Contains(TEXT("..")) || SlotName == TEXT(".") || SlotName.EndsWith(TEXT(".")) || SlotName.StartsWith(TEXT(" ")) || SlotName.EndsWith(TEXT(" ")))
	{
		return false;
	}
	for (int32 Index = 0; Index < SlotName.Len(); ++Index)
	{
		const TCHAR Char = SlotName[Index];
		// Reserved on some file systems, so a save written here would not move to another one.
		if (Char < 0x20 || Char == 0x7f || Char == TEXT('/') || Char == TEXT('\\') || Char == TEXT(':') || Char == TEXT('*')
			|| Char == TEXT('?') || Char == TEXT('"') || Char == TEXT('<') || Char == TEXT('>') || Char == TEXT('|'))
		{
			return false;
		}
		// Lone surrogates cannot become a file name in UTF-8.
		if (Char >= 0xD800 && Char <= 0xDFFF)
		{
			// A high half (D800 to DBFF) must be followed at once by a low half (DC00 to DFFF).
			// D83D DE00 passes; D83D at the end of the name, or DE00 by itself, does not. The
			// length is tested before the next character is read.
			const bool bHigh = Char <= 0xDBFF;
			if (!bHigh || Index + 1 >= SlotName.Len() || SlotName[Index + 1] < 0xDC00 || SlotName[Index + 1] > 0xDFFF)
			{
				return false;
			}
			// Steps over the low half, which the next pass would otherwise refuse as a lone one.
			++Index;
		}
	}
	return true;
}

// An empty result means the name was refused, and callers must test for it before they use the
// path. "Slot1" gives SaveGames/Slot1.sav under the project's saved directory.
FString UGameplayStatics::GetSaveGameSlotPath(const FString& SlotName)
{
	if (!IsValidSaveSlotName(SlotName))
	{
		return FString();
	}
	return FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("SaveGames"), SlotName + TEXT(".sav"));
}

namespace
{
// Control characters in a hostile name must not reach the log as themselves.
FString PrintableSlotName(const FString& SlotName)
{
	// Cut first, so an overlong name cannot flood the log. The result is for display only and may
	// no longer match the real name.
	FString Result = SlotName.Left(UGameplayStatics::MaxSaveSlotNameLength);
	for (int32 Index = 0; Index < Result.Len(); ++Index)
	{
		if (Result[Index] < 0x20 || Result[Index] == 0x7f)
		{
			Result[Index] = TEXT('?');
		}
	}
	return Result;
}

// Adds a warning to GetSaveGameSlotPath, with Operation naming the slot method that was called.
// The empty path is passed on as the sign of refusal.
FString CheckedSlotPath(const FString& SlotName, const TCHAR* Operation)
{
	FString Path = UGameplayStatics::GetSaveGameSlotPath(SlotName);
	if (Path.IsEmpty())
	{
		UE_LOG(LogEngine, Warning, TEXT("%s: refused save slot name '%s' (empty, too long, or holding separators, '..' or reserved characters)"), Operation, *PrintableSlotName(SlotName));
	}
	return Path;
}
} // namespace

USaveGame* UGameplayStatics::CreateSaveGameObject(TSubclassOf<USaveGame> SaveGameClass)
{
	UClass* Class = SaveGameClass.Get();
	if (!Class || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		UE_LOG(LogEngine, Warning, TEXT("CreateSaveGameObject: %s"), Class ? TEXT("the class is abstract") : TEXT("no class"));
		return nullptr;
	}
	// The transient package as outer keeps the object out of saved packages. It does not keep it
	// alive: the caller must hold a reference that the garbage collector sees.
	return NewObject<USaveGame>(GetTransientPackage(), Class);
}

bool UGameplayStatics::SaveGameToMemory(USaveGame* SaveGameObject, TArray<uint8>& OutSaveData)
{
	// A null object therefore leaves the array empty and not with the bytes of an earlier save.
	OutSaveData.Reset();
	return SaveGameObject && SaveObjectToBytes(SaveGameObject, OutSaveData);
}

USaveGame* UGameplayStatics::LoadGameFromMemory(const TArray<uint8>& InSaveData)
{
	// Only a starting value; it is read just when no object came back.
	ESaveGameLoadResult Result = ESaveGameLoadResult::Success;
	UObject* Loaded = LoadObjectFromBytes(TArrayView<const uint8>(InSaveData.GetData(), InSaveData.Num()), USaveGame::StaticClass(), nullptr, &Result);
	if (!Loaded)
	{
		UE_LOG(LogEngine, Warning, TEXT("LoadGameFromMemory: refused (%s)"), LexToString(Result));
		return nullptr;
	}
	return Cast<USaveGame>(Loaded);
}

bool UGameplayStatics::SaveGameToSlot(USaveGame* SaveGameObject, const FString& SlotName, const int32 UserIndex)
{
	const FString Path = CheckedSlotPath(SlotName, TEXT("SaveGameToSlot"));
	TArray<uint8> Bytes;
	// The bytes are complete before the file is touched, so an object that cannot be serialised
	// leaves an earlier save in the slot as it was.
	if (Path.IsEmpty() || !SaveGameToMemory(SaveGameObject, Bytes))
	{
		return false;
	}
	// Slots hold the user's own data (the signed-in profile among them), so only the user may read them.
	if (!FFileHelper::SaveArrayToFile(Bytes, *Path, &IFileManager::Get(), FILEWRITE_Private))
	{
		UE_LOG(LogEngine, Warning, TEXT("SaveGameToSlot: could not write '%s'"), *Path);
		return false;
	}
	return true;
}

USaveGame* UGameplayStatics::LoadGameFromSlot(const FString& SlotName, const int32 UserIndex)
{
	const FString Path = CheckedSlotPath(SlotName, TEXT("LoadGameFromSlot"));
	if (Path.IsEmpty())
	{
		return nullptr;
	}
	const int64 Size = IFileManager::Get().FileSize(*Path);
	// A missing file has a negative size. That case returns null without a log line, unlike the
	// failures below.
	if (Size < 0)
	{
		return nullptr;
	}
	// Tested before loading, so an oversized file is never read into memory. A file of exactly the
	// maximum size is still accepted.
	if (Size > SaveGameFormat::MaxFileBytes)
	{
		UE_LOG(LogEngine, Warning, TEXT("LoadGameFromSlot: '%s' is too large (%lld bytes)"), *Path, Size);
		return nullptr;
	}
	TArray<uint8> Bytes;
	if (!FFileHelper::LoadFileToArray(Bytes, *Path))
	{
		UE_LOG(LogEngine, Warning, TEXT("LoadGameFromSlot: could not read '%s'"), *Path);
		return nullptr;
	}
	USaveGame* Loaded = LoadGameFromMemory(Bytes);
	if (!Loaded)
	{
		// LoadGameFromMemory has logged the reason but does not know the file, so the path is
		// added here.
		UE_LOG(LogEngine, Warning, TEXT("LoadGameFromSlot: '%s' is not a usable save game"), *Path);
	}
	return Loaded;
}

bool UGameplayStatics::DoesSaveGameExist(const FString& SlotName, const int32 UserIndex)
{
	const FString Path = CheckedSlotPath(SlotName, TEXT("DoesSaveGameExist"));
	// Looks only for the file, not into it: a damaged save exists too, though LoadGameFromSlot
	// returns null for it.
	return !Path.IsEmpty() && IFileManager::Get().FileExists(*Path);
}

bool UGameplayStatics::DeleteGameInSlot(const FString& SlotName, const int32 UserIndex)
{
	const FString Path = CheckedSlotPath(SlotName, TEXT("DeleteGameInSlot"));
	// The flags say that the file need not exist, that a read-only one is deleted too, and that
	// the file manager stays quiet about failures.
	return !Path.IsEmpty() && IFileManager::Get().Delete(*Path, false, true, true);
}
