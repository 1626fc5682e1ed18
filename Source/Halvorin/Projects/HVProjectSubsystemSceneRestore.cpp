// The project subsystem's re-creation stages: the saved scene objects, then their materials.
#include "Actors/ArchWallDynamic.h"
#include "Actors/BaseGLTFActor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/NicheGLTFActor.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/RoomDynamic.h"
#include "Actors/SaveData/ArchWallSaveData.h"
#include "Actors/SaveData/BeamSaveData.h"
#include "Actors/SaveData/FloorGltfSaveData.h"
#include "Actors/SaveData/NicheGLTFSaveData.h"
#include "Actors/SaveData/RoomSaveData.h"
#include "Actors/SaveData/WallPlaceableSaveData.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/SpotLightActor.h"
#include "Actors/StairDynamic.h"
#include "Actors/WallDynamic.h"
#include "Blueprint/UserWidget.h"
#include "Components/MeshComponent.h"
#include "Core/HVPlayerController.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "Core/HVProjectSettings.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIMeasurementTool.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "Managers/GroupSaveData.h"
#include "Managers/RoomManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Projects/HVLevelSaveGame.h"
#include "Projects/HVProjectSubsystem.h"
#include "TimerManager.h"

namespace
{
// Rebuilds a saved design in the world, stage by stage, from the records in CurrentSaveData.
// SpawnSavedActors makes walls, beams, models, lights, stairs and measurements, PlaceAccessories
// adds openings and niches, and ConfigureRooms matches room records to rooms, restores groups and
// goes on to the materials. The first two stages hand over through a one-shot timer. Objects with
// saved mesh materials are queued in MaterialApplicationTasks as they appear, and ApplyMaterials
// works through that queue last. Models come from LoadedAssetCache, which has to be filled before
// the first stage.
template <class TRecord>
const TRecord* RecordOf(const FInstancedStruct& Element)
{
	// An empty element or a record of another struct type gives null, which callers skip; a struct
	// derived from TRecord is accepted.
	return Element.IsValid() && Element.GetScriptStruct()->IsChildOf(TRecord::StaticStruct()) ? &Element.Get<TRecord>() : nullptr;
}

AHVPlayerController* EditingController(UWorld* World)
{
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

FActorSpawnParameters AlwaysSpawn()
{
	FActorSpawnParameters Parameters;
	// Saved objects may touch or overlap, as an object in a wall does; the default collision
	// handling could move or refuse them.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	return Parameters;
}

/** A configured class when it is the required child; the native class when none is configured. */
UClass* LightClass(const TSubclassOf<AActor>& Configured, UClass* Required)
{
	if (!Configured.Get())
	{
		// Without a configured class the design's lights would be lost at every load.
		return Required;
	}
	return Configured->IsChildOf(Required) ? Configured.Get() : nullptr;
}

/** A model spawned from a cached asset, as the editor places one. */
template <class TActor>
TActor* SpawnModel(UWorld* World, UglTFRuntimeAsset* Asset, const FString& ModelId, const TArray<FName>& Tags, const FTransform& Transform)
{
	FActorSpawnParameters Parameters = AlwaysSpawn();
	// The asset, id and tags are set before the actor's construction and begin of play run, so
	// those already find the model data.
	Parameters.CustomPreSpawnInitalization = [Asset, ModelId, Tags](AActor* Spawned)
	{
		if (Cast<TActor>(Spawned))
		{
			ABaseGLTFActor::PrepareForSpawn(Spawned, Asset, ModelId, Tags, false);
		}
	};
	return Cast<TActor>(World->SpawnActor(TActor::StaticClass(), Transform, Parameters));
}
} // namespace

void UHVProjectSubsystem::CountLoadStep(const TCHAR* Key)
{
	++LoadStepIndex;
	// The steps fill the bar from 0.6 to 0.9: step 3 of 10 gives 0.6 + 0.3 * 0.3 = 0.69. A count
	// of zero is taken as finished, which avoids a division by zero.
	const float Fraction = LoadStepCount < 1 ? 1.0f : float(LoadStepIndex) / float(LoadStepCount);
	ShowLoadStatus(Key, 0.6f + 0.3f * Fraction, {FText::AsNumber(LoadStepIndex), FText::AsNumber(LoadStepCount)});
}

// Only notes the work. The materials are set after all objects stand, since later stages still add
// openings and niches and change rooms.
void UHVProjectSubsystem::QueueMaterialTask(UObject* Target, const TMap<FString, FMeshMaterialSaveData>& MeshData)
{
	FMaterialApplicationTask& Task = MaterialApplicationTasks.AddDefaulted_GetRef();
	Task.TargetActor = TScriptInterface<ITextureAssignable>(Target);
	Task.MeshData = MeshData;
}

void UHVProjectSubsystem::StartStageTimer(void (UHVProjectSubsystem::*Stage)())
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	const TWeakObjectPtr<UHVProjectSubsystem> WeakThis(this);
	// A one-shot timer returns control to the engine between two stages. All stages share
	// StageTimer, so starting one replaces a stage that is still waiting.
	World->GetTimerManager().SetTimer(StageTimer, FTimerDelegate::CreateLambda([WeakThis, Stage]
																			   {
			if (UHVProjectSubsystem* Self = WeakThis.Get())
			{
				(Self->*Stage)();
			} }),
									  LoadStagePauseSeconds, false);
}

void UHVProjectSubsystem::SpawnSavedActors()
{
	UWorld* World = GetWorld();
	AHVPlayerController* Controller = EditingController(World);
	if (!Controller || !Controller->DrawingField || !CurrentSaveData)
	{
		// With no editing controller, drawing field or save data nothing can be rebuilt, so the
		// load is ended here and not left waiting for later stages.
		FinishProjectLoad();
		return;
	}
	const UHVLevelSaveGame& Save = *CurrentSaveData;
	const UHVProjectSettings* Settings = GetDefault<UHVProjectSettings>();
	// The sum covers the record kinds that call CountLoadStep, in this stage and the next two.
	// Lights, stairs, measurements and camera positions report no step and are left out; a new
	// counted kind has to be added here.
	LoadStepCount = Save.SavedRooms.Num() + Save.SavedWallPlaceables.Num() + Save.SavedNiches.Num() + Save.SavedBeams.Num() + Save.SavedActors.Num() + Save.SavedWalls.Num() + Save.SavedArchWalls.Num();
	LoadStepIndex = 0;

	// Straight and arched walls share this path, since an arched record can be read as an
	// FWallSaveData. They differ in the required record type and the spawn call.
	const auto SpawnWalls = [&](const TArray<FInstancedStruct>& Records, const TCHAR* Key, bool bArched)
	{
		for (const FInstancedStruct& Element : Records)
		{
			const FWallSaveData* Record = bArched ? RecordOf<FArchWallSaveData>(Element) : RecordOf<FWallSaveData>(Element);
			if (!Record)
			{
				continue;
			}
			CountLoadStep(Key);
			AWallDynamic* Wall = Cast<AWallDynamic>(bArched ? Controller->SpawnArchWall(Element) : Controller->SpawnWall(Element));
			if (!Wall)
			{
				continue;
			}
			QueueMaterialTask(Wall, Record->MeshData);
			// The saved id has to come back before the later stages: openings name their wall by
			// it, and rooms are recognised by the ids of their connected walls.
			Wall->SetInstanceUniqueId(Record->InstanceUniqueId);
			Wall->Tags = Record->Tags;
			// The map is keyed by the saved id, so of two walls with one id just the later is kept
			// for the joining below.
			SpawnedWallActors.Add(Record->InstanceUniqueId, Wall);
		}
	};
	SpawnWalls(Save.SavedWalls, TEXT("ST_CREATING_WALLS"), false);
	SpawnWalls(Save.SavedArchWalls, TEXT("ST_CREATING_ARCH_WALLS"), true);

	// Every wall is joined before any is finished, so that each finish sees all its neighbours.
	for (const TPair<FString, TObjectPtr<AWallDynamic>>& Entry : SpawnedWallActors)
	{
		if (Entry.Value && Entry.Value->GUIWall)
		{
			Entry.Value->GUIWall->ConnectHandlesToNearbyWalls();
		}
	}
	for (const TPair<FString, TObjectPtr<AWallDynamic>>& Entry : SpawnedWallActors)
	{
		if (Entry.Value && Entry.Value->GUIWall)
		{
			Entry.Value->GUIWall->FinishWallConnections();
		}
	}

	UClass* BeamClass = Settings->BeamWidgetClass.Get();
	// The configured widget class is checked once for all beams; without a fitting class the beams
	// are left out.
	if (!Save.SavedBeams.IsEmpty() && BeamClass && BeamClass->IsChildOf(UGUIBeam::StaticClass()))
	{
		for (const FInstancedStruct& Element : Save.SavedBeams)
		{
			const FBeamSaveData* Record = RecordOf<FBeamSaveData>(Element);
			if (!Record)
			{
				continue;
			}
			CountLoadStep(TEXT("ST_CREATING_BEAMS"));
			UGUIBeam* Beam = CreateWidget<UGUIBeam>(World, BeamClass);
			if (!Beam)
			{
				continue;
			}
			Controller->DrawingField->AddWidgetToCanvas(Beam);
			Beam->Init(Controller->DrawingField, Record->Type);
			Beam->SetBeamProperties(Record->Type, Record->Length, Record->Width, Record->Height);
			Beam->FinishCreate();
			// The actor is looked for only after FinishCreate. A beam that has none by then loses
			// its widget again, so the plan shows no beam without a body in the scene.
			if (Beam->BeamActor)
			{
				QueueMaterialTask(Beam->BeamActor, Record->MeshData);
				Beam->BeamActor->ApplySaveData(Element);
			}
			else
			{
				Beam->RemoveFromParent();
			}
		}
	}

	for (const FInstancedStruct& Element : Save.SavedActors)
	{
		const FFloorGltfSaveData* Record = RecordOf<FFloorGltfSaveData>(Element);
		if (!Record)
		{
			continue;
		}
		CountLoadStep(TEXT("ST_CREATING_OBJECTS"));
		const TObjectPtr<UglTFRuntimeAsset>* Asset = LoadedAssetCache.Find(Record->ModelId);
		// Both a missing entry and an entry holding null mean that the model is not available;
		// that object is left out and the load goes on.
		if (!Asset || !*Asset)
		{
			continue;
		}
		AFloorGLTFActor* Model = SpawnModel<AFloorGLTFActor>(World, *Asset, Record->ModelId, Record->Tags, Record->ActorTransform);
		if (!Model)
		{
			continue;
		}
		QueueMaterialTask(Model, Record->MeshData);
		Model->SetInstanceUniqueId(Record->InstanceUniqueId);
		Model->SetIsDynamicCutter(Record->bIsDynamicCutter, true);
		Model->RestoreCutOperations(Record->AppliedCuts, 0.5f);
		if (!Record->PartEdits.IsEmpty())
		{
			Model->ApplyPartEdits(Record->PartEdits);
		}
	}

	const auto SpawnLights = [&](const TArray<FInstancedStruct>& Records, UClass* Class)
	{
		for (const FInstancedStruct& Element : Records)
		{
			// Lights start at the origin and get their saved state from ApplySaveData. A null
			// class, which LightClass returns for an unsuitable setting, spawns nothing.
			AActor* Light = Class ? World->SpawnActor(Class, FTransform::Identity, AlwaysSpawn()) : nullptr;
			if (ISaveInterface* Saveable = Cast<ISaveInterface>(Light))
			{
				Saveable->ApplySaveData(Element);
			}
		}
	};
	SpawnLights(Save.SavedRectLights, LightClass(Settings->RectLightActorClass, ARectLightActor::StaticClass()));
	SpawnLights(Save.SavedSpotLights, LightClass(Settings->SpotLightActorClass, ASpotLightActor::StaticClass()));
	SpawnLights(Save.SavedPointLights, LightClass(Settings->PointLightActorClass, APointLightActor::StaticClass()));

	for (const FInstancedStruct& Element : Save.SavedStairs)
	{
		// Stairs too are spawned at the origin and are given their record afterwards.
		if (AStairDynamic* Stair = Cast<AStairDynamic>(World->SpawnActor(AStairDynamic::StaticClass(), FTransform::Identity, AlwaysSpawn())))
		{
			Stair->ApplySaveData(Element);
		}
	}

	if (AHVPlayerController* Again = EditingController(World))
	{
		Again->ApplySaveDataToActor(TEXT("Ambiance"), Save.SavedAmbianceData);
		UClass* MeasurementClass = Settings->MeasurementToolWidgetClass.Get();
		for (const FInstancedStruct& Element : Save.SavedMeasurements)
		{
			// The widget is created as a general user widget and then cast, so a configured class
			// of another kind yields null and is skipped.
			UGUIMeasurementTool* Measurement = MeasurementClass ? Cast<UGUIMeasurementTool>(CreateWidget<UUserWidget>(World, MeasurementClass)) : nullptr;
			if (!Measurement || !Again->DrawingField)
			{
				continue;
			}
			Again->DrawingField->AddWidgetToCanvas(Measurement);
			Measurement->Init(Again->DrawingField, Again);
			Measurement->ApplySaveData(Element);
		}
		if (Again->DrawingTools)
		{
			GenerateCameraPositionWidgets(Save.SavedCameraPositions);
		}
	}
	// Openings and niches wait for the next stage because they need the finished walls.
	StartStageTimer(&UHVProjectSubsystem::PlaceAccessories);
}

void UHVProjectSubsystem::PlaceAccessories()
{
	UWorld* World = GetWorld();
	AHVPlayerController* Controller = EditingController(World);
	if (!CurrentSaveData || !Controller)
	{
		return;
	}
	for (const FInstancedStruct& Element : CurrentSaveData->SavedWallPlaceables)
	{
		const FWallPlaceableSaveData* Record = RecordOf<FWallPlaceableSaveData>(Element);
		if (!Record)
		{
			continue;
		}
		CountLoadStep(TEXT("ST_PLACING_ACCESSORIES"));
		// The opening is tied to its wall by the saved wall id, which is why SpawnSavedActors
		// gives walls their old ids first.
		AActor* Opening = Controller->SpawnWallPlaceable(Record->PlaceableType, Record->ModelId, Record->ActorTransform, Record->OwnerWallInstanceId, true);
		if (ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Opening))
		{
			QueueMaterialTask(Model, Record->MeshData);
			Model->SetInstanceUniqueId(Record->InstanceUniqueId);
		}
	}
	// Niches have no plan widget: each is spawned from its model and sets itself into its wall from its record.
	for (const FInstancedStruct& Element : CurrentSaveData->SavedNiches)
	{
		const FNicheGLTFSaveData* Record = RecordOf<FNicheGLTFSaveData>(Element);
		if (!Record)
		{
			continue;
		}
		CountLoadStep(TEXT("ST_PLACING_ACCESSORIES"));
		const TObjectPtr<UglTFRuntimeAsset>* Asset = LoadedAssetCache.Find(Record->ModelId);
		ANicheGLTFActor* Niche = Asset && *Asset ? SpawnModel<ANicheGLTFActor>(World, *Asset, Record->ModelId, Record->Tags, Record->ActorTransform) : nullptr;
		if (!Niche)
		{
			continue;
		}
		Niche->ApplySaveData(Element);
		// An id that is already registered is not registered again. RestoreGroups later finds the
		// niche through this id.
		if (!Controller->FindActorById(Record->InstanceUniqueId))
		{
			Controller->RegisterActor(Record->InstanceUniqueId, TScriptInterface<ISaveInterface>(Niche));
		}
		QueueMaterialTask(Niche, Record->MeshData);
	}
	StartStageTimer(&UHVProjectSubsystem::ConfigureRooms);
}

void UHVProjectSubsystem::ConfigureRooms()
{
	if (!CurrentSaveData)
	{
		// Even without save data the chain goes on, so queued materials are applied and the load
		// is finished.
		ApplyMaterials();
		return;
	}
	UWorld* World = GetWorld();
	// Rooms are not spawned from their records; the records are matched to the room actors found
	// in the world, which are collected once for all records.
	TArray<ARoomDynamic*> Rooms;
	if (World)
	{
		for (TActorIterator<ARoomDynamic> It(World); It; ++It)
		{
			Rooms.Add(*It);
		}
	}
	for (const FInstancedStruct& Element : CurrentSaveData->SavedRooms)
	{
		CountLoadStep(TEXT("ST_CONFIGURING_ROOMS"));
		const FRoomSaveData* Record = RecordOf<FRoomSaveData>(Element);
		if (!Record)
		{
			continue;
		}
		const FVector Location = Record->ActorTransform.GetTranslation();
		const FVector2D Point(Location.X, Location.Y);
		for (ARoomDynamic* Room : Rooms)
		{
			// A room fits when the saved position lies inside its outline in plan and its
			// connected walls match too. Position alone could pick the wrong room where one
			// outline lies within another. The first fit is taken, and a record without one
			// changes nothing.
			if (!Room || !URoomManager::IsPointInPolygon(Point, Room->GetRoomData().Vertices) || !Room->ConnectedWallIdsMatch(Record->ConnectedWallIds))
			{
				continue;
			}
			Room->ApplySaveData(Element);
			if (AHVPlayerController* Controller = EditingController(World))
			{
				// Registering the room under its saved id lets RestoreGroups find it as a group
				// member.
				Controller->RegisterActor(Record->InstanceUniqueId, TScriptInterface<ISaveInterface>(Room));
			}
			break;
		}
	}
	// Groups come after the rooms and niches are registered, because members are looked up by id.
	RestoreGroups();
	ApplyMaterials();
}

void UHVProjectSubsystem::RestoreGroups()
{
	AHVPlayerController* Controller = EditingController(GetWorld());
	if (!CurrentSaveData || CurrentSaveData->SavedGroups.IsEmpty() || !Controller)
	{
		return;
	}
	for (const FInstancedStruct& Element : CurrentSaveData->SavedGroups)
	{
		const FGroupSaveData* Record = RecordOf<FGroupSaveData>(Element);
		if (!Record)
		{
			continue;
		}
		TArray<FString> Members;
		for (const FString& Id : Record->MemberUniqueIds)
		{
			UObject* Member = Controller->FindActorById(Id).GetObject();
			// A member that was not restored, or that cannot be interacted with, is dropped from
			// the group; the others stay.
			if (Member && Member->GetClass()->ImplementsInterface(UInteractable::StaticClass()))
			{
				Members.Add(Id);
			}
		}
		// A group needs two members. If a saved group of three lost one, it is rebuilt with two;
		// if it lost two, the remaining object stays on its own.
		if (Members.Num() > 1)
		{
			Controller->RebuildGroup(Record->InstanceUniqueId, Record->ActorTransform, Members);
		}
	}
}

// --- Materials ---

void UHVProjectSubsystem::ApplyMaterials()
{
	// The queue is moved into a local list and the member emptied, so the loop runs over a fixed
	// list and no task is left for the next load.
	const TArray<FMaterialApplicationTask> Tasks = MoveTemp(MaterialApplicationTasks);
	MaterialApplicationTasks.Empty();
	const int32 Count = Tasks.Num();
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FMaterialApplicationTask& Task = Tasks[Index];
		// A target may have been destroyed since it was queued, or may not take textures at all;
		// its task is skipped but still counts as progress.
		if (IsValid(Task.TargetActor.GetObject()) && Task.TargetActor.GetInterface())
		{
			ApplyMaterialTask(Task);
		}
		// The last part of the bar runs from 0.95 to 1.0: task 1 of 4 gives 0.95 + 0.05 * 0.25 =
		// 0.9625. Count is at least 1 inside the loop.
		ShowLoadStatus(TEXT("ST_APPLYING_MATERIALS"), 0.95f + 0.05f * float(Index + 1) / float(Count), {FText::AsNumber(Index + 1), FText::AsNumber(Count)});
	}
	ShowLoadStatus(TEXT("ST_LOADING_COMPLETE"), 1.0f);
	// Restoring the scene spawned, registered and set up every object as a user's edits would: none of that is a
	// step the user could undo.
	if (UWorld* World = GetWorld())
	{
		if (AHVPlayerController* Controller = EditingController(World))
		{
			if (UUndoRedoManager* Undo = Controller->GetUndoRedoManager())
			{
				Undo->ClearHistory();
			}
		}
	}
	FinishProjectLoad();
}

// Goes through the object's mesh components, finds each one's saved entry and restores its slots.
// Walls, beams and other targets that are not glTF models pass no source asset and an empty model
// id.
void UHVProjectSubsystem::ApplyMaterialTask(const FMaterialApplicationTask& Task)
{
	ITextureAssignable* Target = Task.TargetActor.GetInterface();
	UObject* Object = Task.TargetActor.GetObject();
	if (!Target || !Object)
	{
		return;
	}
	ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Object);
	UglTFRuntimeAsset* SourceAsset = Model ? Model->Asset.Get() : nullptr;
	const FString ModelId = Model ? Model->ModelId : FString();
	// Shared slots share one instance within one object only; another object's same id gets its own.
	TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>> SharedInstances;
	TArray<TObjectPtr<UMeshComponent>> Components;
	// The keys are copied out first, so the loop does not walk the target's own map while the
	// restoring calls work on the target.
	Target->GetMeshToMaterialIndexTextureMap().GetKeys(Components);
	for (UMeshComponent* Component : Components)
	{
		if (!IsValid(Component) || Component->IsBeingDestroyed())
		{
			continue;
		}
		int32 Node = -1;
		const FMeshMaterialSaveData* Entry = nullptr;
		if (Model)
		{
			if (const int32* Found = Model->ComponentToGLTFNodeIndexMap.Find(Component))
			{
				Node = *Found;
				// Entries of glTF models are looked up by node index first, so node 12 is sought
				// under "12". If there is none, or the object is not such a model, the component's
				// name is the key.
				Entry = Task.MeshData.Find(FString::FromInt(Node));
			}
		}
		if (!Entry)
		{
			Entry = Task.MeshData.Find(Component->GetName());
		}
		if (!Entry)
		{
			continue;
		}
		for (const FMaterialSaveData& Slot : Entry->MaterialData)
		{
			// The component may have fewer slots than when it was saved: with two materials the
			// indices 0 and 1 pass, and 2 is skipped.
			if (Slot.MaterialIndex < 0 || Slot.MaterialIndex >= Component->GetNumMaterials())
			{
				continue;
			}
			// The shared flag counts only with a valid id; otherwise all slots without an id would
			// meet under the same key and end up with one material.
			const bool bShared = Slot.bIsShared && Slot.MaterialInstanceID.IsValid();
			const TObjectPtr<UMaterialInstanceDynamic>* Existing = bShared ? SharedInstances.Find(Slot.MaterialInstanceID) : nullptr;
			if (Existing && *Existing)
			{
				// The shared instance goes into the slot first, and the saved values are then
				// applied on top. If slots A and B carry the same id, A creates the instance and B
				// reuses it here, so that a later change to it shows on both.
				Component->SetMaterial(Slot.MaterialIndex, *Existing);
				FMaterialTextureData Data = Target->GetMaterialTextureData(Component, Slot.MaterialIndex);
				Slot.ApplyTo(Data);
				Target->ApplyMaterialTextureData(Component, Slot.MaterialIndex, Data, false);
				continue;
			}
			Target->RestoreMaterialFromSaveData(Component, Slot.MaterialIndex, Slot, SourceAsset, ModelId, Node, nullptr);
			if (bShared)
			{
				// The instance is read back from the component after the restore. If the slot
				// holds no dynamic instance, nothing is recorded and the next slot with this id is
				// restored on its own.
				if (UMaterialInstanceDynamic* Instance = Cast<UMaterialInstanceDynamic>(Component->GetMaterial(Slot.MaterialIndex)))
				{
					SharedInstances.Add(Slot.MaterialInstanceID, Instance);
				}
			}
		}
	}
}

void UHVProjectSubsystem::GenerateCameraPositionWidgets(const TArray<FInstancedStruct>& CameraPositions)
{
	UWorld* World = GetWorld();
	AHVPlayerController* Controller = World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
	// Without a controller or its drawing tools the camera positions are passed over, and the rest
	// of the load is not affected.
	if (Controller && Controller->DrawingTools)
	{
		Controller->DrawingTools->GenerateCameraPositionWidgets(CameraPositions);
	}
}
