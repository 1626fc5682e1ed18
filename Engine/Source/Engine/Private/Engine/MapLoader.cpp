/*
 * Builds a world from a JSON map file under the project's content folder. The map name is first
 * normalised to a package name, from which both the file path and the world's name are derived.
 * The file is then read into a plain list of actors with everything checked, and only after that
 * is the world created and filled. The world is returned before play has begun; starting it is
 * left to the caller.
 */
#include "MapLoader.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Engine/World.h"
#include "EngineLogs.h"
#include "GameFramework/Actor.h"
#include "GameFramework/GameModeBase.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "UObject/Package.h"

namespace
{
// A map file larger than this is not a map.
constexpr int64 MaxMapFileBytes = 16 * 1024 * 1024;

// Accepts letters, digits, underscore, hyphen and space. Dots, slashes, backslashes and colons all
// fail, so a segment cannot step up a folder or name a drive.
bool IsSafePathSegment(const FString& Segment)
{
	if (Segment.IsEmpty() || Segment == TEXT(".") || Segment == TEXT(".."))
	{
		return false;
	}
	for (TCHAR Char : Segment)
	{
		if (!(FChar::IsAlnum(Char) || Char == TEXT('_') || Char == TEXT('-') || Char == TEXT(' ')))
		{
			return false;
		}
	}
	return true;
}

/** "/Game/Maps/EntryMap" for any accepted form, or empty when the name is not a valid map name. */
FString ToPackageName(const FString& MapName)
{
	FString Name = MapName.TrimStartAndEnd();
	int32 Dot = INDEX_NONE;
	// Cuts an object path down to its package: "/Game/Maps/Arena.Arena" becomes
	// "/Game/Maps/Arena".
	if (Name.FindChar(TEXT('.'), Dot))
	{
		Name.LeftInline(Dot);
	}
	if (!Name.StartsWith(TEXT("/")))
	{
		Name = TEXT("/Game/Maps/") + Name;
	}
	if (!Name.StartsWith(TEXT("/Game/")))
	{
		return FString();
	}
	TArray<FString> Segments;
	// Mid(6) drops the six characters of "/Game/". Empty segments are kept rather than culled, so
	// a doubled or trailing slash is refused by the check below.
	Name.Mid(6).ParseIntoArray(Segments, TEXT("/"), false);
	if (Segments.IsEmpty())
	{
		return FString();
	}
	for (const FString& Segment : Segments)
	{
		if (!IsSafePathSegment(Segment))
		{
			return FString();
		}
	}
	return Name;
}

bool ReadVector(const TSharedPtr<FJsonObject>& Object, const TCHAR* Field, FVector& Out)
{
	const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
	if (!Object->TryGetArrayField(Field, Values))
	{
		// An absent field is not an error: Out keeps the default set by the caller. False is kept
		// for an array that is present but is not three finite numbers.
		return true;
	}
	if (!Values || Values->Num() != 3)
	{
		return false;
	}
	double Parts[3];
	for (int32 Index = 0; Index < 3; ++Index)
	{
		const TSharedPtr<FJsonValue>& Value = (*Values)[Index];
		if (!Value || Value->Type != EJson::Number || !FMath::IsFinite(Value->AsNumber()))
		{
			return false;
		}
		Parts[Index] = Value->AsNumber();
	}
	Out = FVector(Parts[0], Parts[1], Parts[2]);
	return true;
}
} // namespace

// Strips options, then the object name, then the folders: "/Game/Maps/Arena.Arena?x=1" gives
// "Arena". Options go first because they may contain dots or slashes themselves.
FString GetShortMapName(const FString& MapName)
{
	FString Name = MapName.TrimStartAndEnd();
	int32 Question = INDEX_NONE;
	if (Name.FindChar(TEXT('?'), Question))
	{
		Name.LeftInline(Question);
	}
	int32 Dot = INDEX_NONE;
	if (Name.FindChar(TEXT('.'), Dot))
	{
		Name.LeftInline(Dot);
	}
	int32 Slash = INDEX_NONE;
	if (Name.FindLastChar(TEXT('/'), Slash))
	{
		Name.RightChopInline(Slash + 1);
	}
	return Name;
}

bool LoadMapIntoNewWorld(const FString& MapName, FLoadedMap& OutMap, FString& OutError)
{
	// Reset at the start, so after any failure the caller sees a null world rather than values
	// from an earlier load.
	OutMap = FLoadedMap();
	const FString PackageName = ToPackageName(MapName);
	if (PackageName.IsEmpty())
	{
		OutError = FString::Printf(TEXT("\"%s\" is not a map name"), *MapName);
		return false;
	}
	// "/Game/Maps/EntryMap" becomes "Maps/EntryMap.json" below the content folder.
	const FString RelativePath = PackageName.Mid(6) + TEXT(".json");
	const FString FilePath = FPaths::Combine(FPaths::ProjectContentDir(), RelativePath);
	// FileSize gives a negative value for a missing file. The size is tested before reading, so an
	// oversized file is never pulled into memory.
	const int64 Size = IFileManager::Get().FileSize(*FilePath);
	if (Size < 0)
	{
		OutError = FString::Printf(TEXT("the map file %s does not exist"), *FilePath);
		return false;
	}
	if (Size > MaxMapFileBytes)
	{
		OutError = FString::Printf(TEXT("the map file %s is too large"), *FilePath);
		return false;
	}
	FString Text;
	if (!FFileHelper::LoadFileToString(Text, *FilePath))
	{
		OutError = FString::Printf(TEXT("the map file %s could not be read"), *FilePath);
		return false;
	}
	TSharedPtr<FJsonObject> Root;
	if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Root) || !Root)
	{
		OutError = FString::Printf(TEXT("the map file %s is not a JSON object"), *FilePath);
		return false;
	}

	// Everything is checked before the world exists, so a bad file leaves nothing behind.
	UClass* GameModeClass = nullptr;
	FString GameModePath;
	// An absent or empty game mode leaves the class null, which tells LoadMap to use the
	// configured default. A path that does not load fails the whole map instead.
	if (Root->TryGetStringField(TEXT("GameMode"), GameModePath) && !GameModePath.IsEmpty())
	{
		GameModeClass = StaticLoadClass(AGameModeBase::StaticClass(), nullptr, *GameModePath);
		if (!GameModeClass)
		{
			OutError = FString::Printf(TEXT("the map's game mode %s is not a game mode class"), *GameModePath);
			return false;
		}
	}
	// Holds one checked entry until the world exists, since actors cannot be spawned before that.
	struct FPlacedActor
	{
		UClass* Class = nullptr;
		FName Name;
		FTransform Transform;
		TArray<FName> Tags;
	};
	TArray<FPlacedActor> Placed;
	const TArray<TSharedPtr<FJsonValue>>* ActorValues = nullptr;
	if (Root->TryGetArrayField(TEXT("Actors"), ActorValues) && ActorValues)
	{
		for (int32 Index = 0; Index < ActorValues->Num(); ++Index)
		{
			const TSharedPtr<FJsonValue>& Value = (*ActorValues)[Index];
			// Null entries and values that are not objects become a null Entry and are reported by
			// index, counted from zero.
			const TSharedPtr<FJsonObject> Entry = (Value && Value->Type == EJson::Object) ? Value->AsObject() : nullptr;
			FString ClassPath;
			if (!Entry || !Entry->TryGetStringField(TEXT("Class"), ClassPath))
			{
				OutError = FString::Printf(TEXT("actor %d of the map has no class"), Index);
				return false;
			}
			FPlacedActor Actor;
			Actor.Class = StaticLoadClass(AActor::StaticClass(), nullptr, *ClassPath);
			if (!Actor.Class || Actor.Class->HasAnyClassFlags(CLASS_Abstract))
			{
				OutError = FString::Printf(TEXT("actor %d of the map has the unknown class %s"), Index, *ClassPath);
				return false;
			}
			FString Name;
			if (Entry->TryGetStringField(TEXT("Name"), Name))
			{
				// Spaces pass in map names but not in actor names, hence the extra test. An entry
				// without a name keeps an empty FName.
				if (!IsSafePathSegment(Name) || Name.Contains(TEXT(" ")))
				{
					OutError = FString::Printf(TEXT("actor %d of the map has the invalid name \"%s\""), Index, *Name);
					return false;
				}
				Actor.Name = FName(*Name);
			}
			FVector Location = FVector::ZeroVector;
			FVector Rotation = FVector::ZeroVector;
			FVector Scale = FVector::OneVector;
			if (!ReadVector(Entry, TEXT("Location"), Location) || !ReadVector(Entry, TEXT("Rotation"), Rotation) || !ReadVector(Entry, TEXT("Scale"), Scale))
			{
				OutError = FString::Printf(TEXT("actor %d of the map has a malformed transform"), Index);
				return false;
			}
			// Rotation is read as pitch, yaw, roll in degrees, so [0, 90, 0] turns the actor by 90
			// degrees of yaw.
			Actor.Transform = FTransform(FRotator(Rotation.X, Rotation.Y, Rotation.Z), Location, Scale);
			const TArray<TSharedPtr<FJsonValue>>* TagValues = nullptr;
			if (Entry->TryGetArrayField(TEXT("Tags"), TagValues) && TagValues)
			{
				for (const TSharedPtr<FJsonValue>& Tag : *TagValues)
				{
					// Tags that are not strings are skipped without failing the map, unlike a bad
					// class, name or transform.
					if (Tag && Tag->Type == EJson::String)
					{
						Actor.Tags.Add(FName(*Tag->AsString()));
					}
				}
			}
			Placed.Add(MoveTemp(Actor));
		}
	}

	const FString ShortName = GetShortMapName(PackageName);
	UPackage* Package = CreatePackage(*PackageName);
	FName WorldName(*ShortName);
	// The name can still be taken, for example when the same map is reopened and something keeps
	// the previous world alive. The new world then gets a unique object name, while MapName below
	// keeps the short one.
	if (StaticFindObjectFast(nullptr, Package, WorldName))
	{
		WorldName = MakeUniqueObjectName(Package, UWorld::StaticClass(), WorldName);
	}
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, true, WorldName, Package);
	if (!World)
	{
		OutError = TEXT("the world could not be created");
		return false;
	}
	World->MapName = ShortName;
	for (const FPlacedActor& Actor : Placed)
	{
		FActorSpawnParameters Params;
		Params.Name = Actor.Name;
		// Requested lets the spawn choose another name when this one is taken, instead of failing.
		Params.NameMode = ESpawnActorNameMode::Requested;
		Params.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		const TArray<FName> Tags = Actor.Tags;
		// Tags are added through the spawn hook rather than after SpawnActor returns, so code that
		// runs later in the spawn can already see them. The lambda captures its own copy.
		Params.CustomPreSpawnInitalization = [Tags](AActor* Spawned)
		{ Spawned->Tags.Append(Tags); };
		// A failed spawn is only logged; the rest of the map still loads and the function returns
		// true.
		if (!World->SpawnActor(Actor.Class, Actor.Transform, Params))
		{
			UE_LOG(LogWorld, Warning, TEXT("A %s placed in map %s could not be spawned"), *Actor.Class->GetName(), *ShortName);
		}
	}
	OutMap.World = World;
	OutMap.GameModeClass = GameModeClass;
	return true;
}
