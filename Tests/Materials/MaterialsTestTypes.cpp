/*
 * Builds a scene actor with four mesh parts for material tests and turns it into a save record and
 * back. Saving gathers id, transform and slot data; loading has the record accepted first, then
 * moves the actor and refills its slots. Meshes are found again by component name, so the names
 * given in the constructor are part of the saved data. Snapshot requests and material events are
 * kept on the actor for tests to read.
 */
#include "MaterialsTestTypes.h"

#include "Actors/SaveData/SaveIdentity.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"

AMaterialsTestActor::AMaterialsTestActor()
{
	Scene = CreateDefaultSubobject<USceneComponent>(TEXT("Scene"));
	RootComponent = Scene;
	MeshA = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("MeshA"));
	MeshA->SetupAttachment(Scene);
	MeshB = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("MeshB"));
	MeshB->SetupAttachment(Scene);
	MeshC = CreateDefaultSubobject<UStaticMeshComponent>(TEXT("MeshC"));
	MeshC->SetupAttachment(Scene);
	Surface = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("Surface"));
	Surface->SetupAttachment(Scene);
	// A dynamic delegate binds through reflection, so the handler has to stay a UFUNCTION.
	OnMaterialApplied.AddDynamic(this, &AMaterialsTestActor::HandleMaterialApplied);
}

AHVPlayerController* AMaterialsTestActor::GetHVController() const
{
	UWorld* World = GetWorld();
	// Null without a world, or when the first controller is of another class.
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void AMaterialsTestActor::RecordUndoSnapshot()
{
	// Counted before the controller lookup, so the count rises even where no controller exists.
	++SnapshotCount;
	if (AHVPlayerController* Controller = GetHVController())
	{
		Controller->RequestSnapshotForActor(GetInstanceUniqueId());
	}
}

FString AMaterialsTestActor::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, GetHVController());
}

void AMaterialsTestActor::SetInstanceUniqueId(const FString& NewId)
{
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, GetHVController());
}

FInstancedStruct AMaterialsTestActor::ToSaveData()
{
	FMaterialsTestRecord Record;
	Record.InstanceUniqueId = GetInstanceUniqueId();
	Record.ActorTransform = GetActorTransform();
	Record.MeshData = GetMeshMaterialSaveData();
	return FInstancedStruct::Make(Record);
}

void AMaterialsTestActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	// Must come before the Get below, which needs the struct to hold this record type. A refused
	// record leaves transform and materials untouched.
	if (!FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FMaterialsTestRecord::StaticStruct(), this, GetHVController()))
	{
		return;
	}
	const FMaterialsTestRecord& Record = SaveData.Get<FMaterialsTestRecord>();
	SetActorTransform(Record.ActorTransform);
	RestoreMaterials(Record.MeshData);
}

void AMaterialsTestActor::RestoreMaterials(const TMap<FString, FMeshMaterialSaveData>& MeshData)
{
	// Declared outside both loops so that slots on different meshes can share an instance; inside
	// the loop, sharing would end at each mesh.
	TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>> SharedInstances;
	for (const TPair<FString, FMeshMaterialSaveData>& Entry : MeshData)
	{
		UMeshComponent* Mesh = FindMeshByName(Entry.Key);
		for (const FMaterialSaveData& Slot : Entry.Value.MaterialData)
		{
			RestoreMaterialFromSaveData(Mesh, Slot.MaterialIndex, Slot, nullptr, FString(), -1, &SharedInstances);
		}
	}
}

UMeshComponent* AMaterialsTestActor::FindMeshByName(const FString& Name) const
{
	TArray<UMeshComponent*> Meshes;
	GetComponents<UMeshComponent>(Meshes);
	for (UMeshComponent* Mesh : Meshes)
	{
		// FString equality ignores case, so "mesha" also finds MeshA.
		if (Mesh->GetName() == Name)
		{
			return Mesh;
		}
	}
	return nullptr;
}

void AMaterialsTestActor::HandleMaterialApplied(UMeshComponent* TargetMesh, uint8 TargetMaterialIndex)
{
	// Repeated events are kept, in order of arrival, so tests can check count and sequence.
	AppliedEvents.Add(TPair<UMeshComponent*, uint8>(TargetMesh, TargetMaterialIndex));
}

AMaterialsTestGameMode::AMaterialsTestGameMode()
{
	// GetHVController casts to this class and would return null with the engine's default
	// controller.
	PlayerControllerClass = AHVPlayerController::StaticClass();
}
