// The project subsystem's level serialisation and the local working copy.
#include "Actors/BaseGLTFActor.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SpotLightActor.h"
#include "Actors/WallPlaceableActor.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "HAL/FileManager.h"
#include "Kismet/GameplayStatics.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Projects/HVLevelSaveGame.h"
#include "Projects/HVProjectSubsystem.h"
#include "Web/HVAuthSubsystem.h"

namespace
{
/** Catalog models are counted for the service; models of the user's local library are unknown to it. */
bool IsCountedModelId(const FString& ModelId)
{
	return !ModelId.IsEmpty() && !ModelId.StartsWith(TEXT("LOCAL_"), ESearchCase::IgnoreCase);
}

void CountAssetUse(UObject* Object, TMap<FString, int32>& AssetUsages)
{
	const ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Object);
	if (Model && IsCountedModelId(Model->ModelId))
	{
		AssetUsages.FindOrAdd(Model->ModelId, 0) += 1;
	}
}
} // namespace

UHVLevelSaveGame* UHVProjectSubsystem::SerializeLevel(TMap<FString, int32>& OutAssetUsages)
{
	UWorld* World = GetWorld();
	AHVPlayerController* Controller = World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
	if (!Controller)
	{
		return nullptr;
	}
	UHVLevelSaveGame* SaveGame = Cast<UHVLevelSaveGame>(UGameplayStatics::CreateSaveGameObject(UHVLevelSaveGame::StaticClass()));
	if (!SaveGame)
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("Level save game could not be created"));
		return nullptr;
	}
	SaveGame->UserId = Auth ? Auth->UserId : -1;

	for (const TPair<FString, TScriptInterface<ISaveInterface>>& Entry : Controller->GetRegisteredActors())
	{
		UObject* Object = Entry.Value.GetObject();
		ISaveInterface* Saveable = Entry.Value.GetInterface();
		if (!IsValid(Object) || !Saveable)
		{
			continue;
		}
		switch (Saveable->GetSaveableActorType())
		{
		case ESaveableActorType::Wall:
			SaveGame->SavedWalls.Add(Saveable->ToSaveData());
			break;
		case ESaveableActorType::ArchWall:
			SaveGame->SavedArchWalls.Add(Saveable->ToSaveData());
			break;
		case ESaveableActorType::Beam:
			SaveGame->SavedBeams.Add(Saveable->ToSaveData());
			break;
		case ESaveableActorType::Stair:
			SaveGame->SavedStairs.Add(Saveable->ToSaveData());
			break;
		case ESaveableActorType::Room:
			SaveGame->SavedRooms.Add(Saveable->ToSaveData());
			break;
		case ESaveableActorType::GltfObject:
			SaveGame->SavedActors.Add(Saveable->ToSaveData());
			CountAssetUse(Object, OutAssetUsages);
			break;
		case ESaveableActorType::WallPlaceable:
			// The door tool's symbol that still follows the pointer belongs to no wall; it joins the design once placed.
			if (const AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Object); Opening && Opening->IsBeingPlaced())
			{
				break;
			}
			SaveGame->SavedWallPlaceables.Add(Saveable->ToSaveData());
			CountAssetUse(Object, OutAssetUsages);
			break;
		case ESaveableActorType::Niche:
			// A niche's model is a catalog model too, so the service counts it with the others.
			SaveGame->SavedNiches.Add(Saveable->ToSaveData());
			CountAssetUse(Object, OutAssetUsages);
			break;
		case ESaveableActorType::Light:
			if (Object->IsA<ARectLightActor>())
			{
				SaveGame->SavedRectLights.Add(Saveable->ToSaveData());
			}
			else if (Object->IsA<ASpotLightActor>())
			{
				SaveGame->SavedSpotLights.Add(Saveable->ToSaveData());
			}
			else if (Object->IsA<APointLightActor>())
			{
				SaveGame->SavedPointLights.Add(Saveable->ToSaveData());
			}
			break;
		case ESaveableActorType::MeasurementTool:
			SaveGame->SavedMeasurements.Add(Saveable->ToSaveData());
			break;
		case ESaveableActorType::Ambiance:
			SaveGame->SavedAmbianceData = Saveable->ToSaveData();
			break;
		case ESaveableActorType::CameraPosition:
			SaveGame->SavedCameraPositions.Add(Saveable->ToSaveData());
			break;
		case ESaveableActorType::Group:
			SaveGame->SavedGroups.Add(Saveable->ToSaveData());
			break;
		default:
			break;
		}
	}
	return SaveGame;
}

void UHVProjectSubsystem::SaveProjectLocally()
{
	++LocalSaveCount;
	TMap<FString, int32> AssetUsages;
	UHVLevelSaveGame* SaveGame = SerializeLevel(AssetUsages);
	if (!SaveGame)
	{
		return;
	}
	const FString Folder = GetDirtySaveFolder();
	if (Folder.IsEmpty())
	{
		return;
	}
	TArray<uint8> Bytes;
	if (!UGameplayStatics::SaveGameToMemory(SaveGame, Bytes))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("The working copy could not be serialised"));
		return;
	}
	// The writer replaces the file only once the new bytes are on disk, so an interrupted save keeps the last one.
	const FString SavePath = FPaths::Combine(Folder, SaveFileName);
	if (!FFileHelper::SaveArrayToFile(Bytes, *SavePath))
	{
		UE_LOG(LogHalvorinProjects, Warning, TEXT("The working copy %s could not be written"), *SavePath);
		return;
	}
	FServerProjectData Metadata;
	Metadata.id = CurrentLevelId;
	Metadata.name = CurrentLevelName.IsEmpty() ? FString(UntitledName) : CurrentLevelName;
	Metadata.description = CurrentProjectDescription;
	Metadata.updatedAt = FDateTime::UtcNow().ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
	WriteProjectMetadata(Folder, Metadata);
	// The autosave writes whether or not anything changed; a copy of exactly the last save is nothing to ask about.
	bHasWorkingCopy = HoldsUnsavedChanges(Bytes);
}

bool UHVProjectSubsystem::HoldsUnsavedChanges(const TArray<uint8>& WorkingCopyBytes) const
{
	// Not through GetProjectSaveFolder, which would make a folder for a project that has none here.
	const FString Folder = GetProjectFolderPath(CurrentLevelId, bIsPurchasedProject);
	if (Folder.IsEmpty() || WorkingCopyBytes.IsEmpty())
	{
		return true;
	}
	const FString LastSavePath = FPaths::Combine(Folder, SaveFileName);
	TArray<uint8> LastSave;
	if (!FPaths::FileExists(LastSavePath) || !FFileHelper::LoadFileToArray(LastSave, *LastSavePath))
	{
		return true;
	}
	return LastSave != WorkingCopyBytes;
}
