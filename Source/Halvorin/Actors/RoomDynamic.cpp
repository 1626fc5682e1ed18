/*
 * Builds a room's floor and ceiling from its loop of walls, keeps them up to date and saves their
 * materials. SetRoomData stores the loop and listens to its wall actors; meshes are built then, or
 * in BeginPlay if that has not run yet. Wall changes arrive through a short timer that rebuilds
 * only when the lowest wall height has moved. The ceiling is a separate actor that this room
 * spawns first, since slots and meshes both need it, and destroys at the end. Records carry wall
 * IDs and materials, while loading leaves the loop itself as it is.
 */
#include "Actors/RoomDynamic.h"

#include "Actors/RoofDynamic.h"
#include "Actors/SaveData/RoomSaveData.h"
#include "Actors/SaveData/SaveIdentity.h"
#include "Actors/WallDynamic.h"
#include "Algo/Reverse.h"
#include "Components/DynamicMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "Managers/RoomManager.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"
#include "Web/HVCatalogSubsystem.h"

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
// These four keys name the components in saved records. Loading skips a key it does not know, so
// renaming one loses the materials saved under it.
const TCHAR* FloorMeshKey = TEXT("FloorMeshComponent");
const TCHAR* BaseMoldingKey = TEXT("BaseMoldingComponent");
const TCHAR* RoofMeshKey = TEXT("RoofMeshComponent");
const TCHAR* CrownMoldingKey = TEXT("CrownMoldingComponent");
constexpr float WallChangeDelay = 0.5f;
// A slab spans from 0.5 below its level to 2.0 above it: the floor from -0.5 to 2.0, and a ceiling
// at 270 from 269.5 to 272.
constexpr float SlabBottom = -0.5f;
constexpr float SlabThickness = 2.5f;
// Negative, so the slabs reach 2 cm into the walls and leave no gap along the inner faces.
constexpr float FloorInset = -2.0f;

// Zero for parallel directions; otherwise the sign tells on which side of A the direction B lies.
double Cross(const FVector2D& A, const FVector2D& B)
{
	return A.X * B.Y - A.Y * B.X;
}

void SetupRoomComponent(UDynamicMeshComponent* Component, FName Profile)
{
	Component->SetCollisionProfileName(Profile);
	Component->SetComplexAsSimpleCollisionEnabled(true, false);
}
} // namespace

ARoomDynamic::ARoomDynamic()
{
	PrimaryActorTick.bCanEverTick = false;
	BaseMoldingComponent = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("BaseMoldingComponent"));
	BaseMoldingComponent->SetupAttachment(GetRootComponent());
	if (DynamicMeshComponent)
	{
		SetupRoomComponent(DynamicMeshComponent, FName(TEXT("Zemin")));
	}
	SetupRoomComponent(BaseMoldingComponent, FName(TEXT("Wall")));
}

AHVPlayerController* ARoomDynamic::GetEditingController() const
{
	const UWorld* World = GetWorld();
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void ARoomDynamic::BeginPlay()
{
	Super::BeginPlay();
	if (UWorld* World = GetWorld())
	{
		FActorSpawnParameters Parameters;
		Parameters.Owner = this;
		// Overlapping geometry must not stop the spawn, because RebuildRoomMeshes does nothing
		// without a ceiling.
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
		const FVector Location = FVector::ZeroVector;
		const FRotator Rotation = FRotator::ZeroRotator;
		RoofActor = Cast<ARoofDynamic>(World->SpawnActor(ARoofDynamic::StaticClass(), &Location, &Rotation, Parameters));
		if (RoofActor)
		{
			RoofActor->AttachToActor(this, FAttachmentTransformRules::KeepRelativeTransform);
			// Hidden and without collision until the camera height or a pawn mode change shows it.
			RoofActor->SetActorHiddenInGame(true);
			RoofActor->SetActorEnableCollision(false);
		}
	}
	if (AHVPlayerController* Controller = GetEditingController())
	{
		Controller->OnPawnModeChanged.AddUniqueDynamic(this, &ARoomDynamic::OnPawnModeChanged);
		Controller->OnSpectatorCameraPositionChanged.AddUniqueDynamic(this, &ARoomDynamic::UpdateVisibilityForPawn);
	}
	SetupMaterialSlots();
	// Picks up room data that was set before play began, when SetRoomData could not build yet.
	if (bHasValidRoomData)
	{
		RebuildRoomMeshes();
	}
}

void ARoomDynamic::SetupMaterialSlots()
{
	if (DynamicMeshComponent)
	{
		FMaterialTextureMap& FloorSlots = MeshToMaterialIndexTextureMap.FindOrAdd(DynamicMeshComponent);
		// Defaults fill only a missing slot; data already stored for index 0 is kept.
		if (!FloorSlots.MaterialIndexToData.Contains(0))
		{
			FMaterialTextureData Floor;
			Floor.Name = TEXT("Floor Material");
			Floor.CurrentScale = FVector2D(0.5, 0.5);
			FloorSlots.MaterialIndexToData.Add(0, Floor);
		}
		FMaterialTextureData Floor = FloorSlots.MaterialIndexToData[0];
		Floor.MaterialId = TEXT("616");
		ApplyMaterialTextureData(DynamicMeshComponent, 0, Floor, true);
	}

	UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	// Without the catalogue's default material only the floor, handled above, gets its slot.
	if (!Catalog || !Catalog->DefaultWallMaterial)
	{
		return;
	}
	// Gives a component its own material instance in every case, but stores slot data only where
	// index 0 is still empty. A shared slot gets a fresh ID per call, so the base and crown
	// mouldings start with different IDs.
	auto MakeSlot = [this, Catalog](UMeshComponent* Component, TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Slots, const TCHAR* Name, bool bShared)
	{
		if (!Component)
		{
			return;
		}
		FMaterialTextureMap& ComponentSlots = Slots.FindOrAdd(Component);
		FMaterialTextureData Data = Catalog->TextureData;
		Data.Name = Name;
		if (bShared)
		{
			Data.bIsShared = true;
			Data.MaterialInstanceID = FGuid::NewGuid();
		}
		Component->SetMaterial(0, MakeSlotInstance(Catalog->DefaultWallMaterial, this));
		if (!ComponentSlots.MaterialIndexToData.Contains(0))
		{
			ComponentSlots.MaterialIndexToData.Add(0, Data);
		}
	};
	if (RoofActor)
	{
		MakeSlot(RoofActor->DynamicMeshComponent, RoofActor->MeshToMaterialIndexTextureMap, TEXT("Roof Material"), false);
	}
	MakeSlot(BaseMoldingComponent, MeshToMaterialIndexTextureMap, TEXT("Base Molding"), true);
	if (RoofActor)
	{
		MakeSlot(RoofActor->CrownMoldingComponent, RoofActor->MeshToMaterialIndexTextureMap, TEXT("Crown Molding"), true);
	}
}

void ARoomDynamic::Destroyed()
{
	if (UWorld* World = GetWorld())
	{
		// A rebuild still waiting on the timer must not run once the room is being torn down.
		World->GetTimerManager().ClearTimer(WallRebuildTimerHandle);
	}
	BindWallActors(RoomData, false);
	if (IsValid(RoofActor))
	{
		// Neither ownership nor attachment makes Unreal destroy the ceiling along with the room.
		RoofActor->Destroy();
	}
	RoofActor = nullptr;
	OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	Super::Destroyed();
}

void ARoomDynamic::BindWallActors(const FRoomData& Data, bool bBind)
{
	TSet<AWallDynamic*> Seen;
	for (const UGUIWallBase* Wall : Data.Walls)
	{
		AWallDynamic* Actor = IsValid(Wall) ? Wall->WallActor.Get() : nullptr;
		// Several plan walls may point to one wall actor, so each actor is handled once per call.
		if (!IsValid(Actor) || Seen.Contains(Actor))
		{
			continue;
		}
		Seen.Add(Actor);
		if (bBind)
		{
			Actor->OnWallMeshGenerated.AddUniqueDynamic(this, &ARoomDynamic::OnWallGenerated);
		}
		else
		{
			Actor->OnWallMeshGenerated.RemoveDynamic(this, &ARoomDynamic::OnWallGenerated);
		}
	}
}

void ARoomDynamic::SetRoomData(FRoomData NewRoomData)
{
	// Has to run before the data is replaced: the old wall list is what tells which actors to stop
	// listening to.
	BindWallActors(RoomData, false);
	RoomData = MoveTemp(NewRoomData);
	bHasValidRoomData = true;
	KnownWallIds.Reset();
	for (const UGUIWallBase* Wall : RoomData.Walls)
	{
		// An invalid wall adds an empty string instead of being skipped, so that indices here
		// match those of RoomData.Walls, as ToSaveData relies on.
		KnownWallIds.Add(IsValid(Wall) ? Wall->GetWallUniqueId() : FString());
	}
	// Called for its effect on InstanceUniqueId; the returned ID is not needed here.
	GetInstanceUniqueId();
	BindWallActors(RoomData, true);
	if (HasActorBegunPlay())
	{
		RebuildRoomMeshes();
	}
}

void ARoomDynamic::OnWallGenerated()
{
	if (UWorld* World = GetWorld())
	{
		// Setting the timer again with the same handle restarts the wait, so a burst of changes
		// leads to one run. Signals at 0, 0.2 and 0.4 seconds give a single run at 0.9.
		World->GetTimerManager().SetTimer(WallRebuildTimerHandle, this, &ARoomDynamic::OnWallChangeTimer, WallChangeDelay, false);
	}
}

void ARoomDynamic::OnWallChangeTimer()
{
	if (!bHasValidRoomData)
	{
		return;
	}
	float Lowest = 0.0f;
	bool bAny = false;
	for (const UGUIWallBase* Wall : RoomData.Walls)
	{
		if (IsValid(Wall))
		{
			// The first valid wall sets the value outright. Taking the minimum with the initial 0
			// would keep it at 0.
			Lowest = bAny ? FMath::Min(Lowest, Wall->WallHeight) : Wall->WallHeight;
			bAny = true;
		}
	}
	// Slabs are rebuilt only if the lowest wall has changed. Raising one wall of a 270 room to 300
	// leaves the lowest at 270, so just the wall states are refreshed.
	if (FMath::Abs(Lowest - CeilingHeight) > 0.1f)
	{
		RebuildRoomMeshes();
		return;
	}
	RefreshWallVisualStates();
}

void ARoomDynamic::SetRoofVisible(bool bVisible)
{
	if (!RoofActor)
	{
		return;
	}
	RoofActor->SetActorHiddenInGame(!bVisible);
	// Collision follows visibility, so a hidden ceiling does not block traces aimed into the room.
	RoofActor->SetActorEnableCollision(bVisible);
}

void ARoomDynamic::OnPawnModeChanged(EPawnMode NewMode)
{
	if (!RoofActor)
	{
		return;
	}
	// bRoofShown is read but not changed here, so leaving the top-down mode brings back what the
	// camera height last decided.
	SetRoofVisible(NewMode != EPawnMode::TopDown && bRoofShown);
}

void ARoomDynamic::UpdateVisibilityForPawn(FVector Position)
{
	// The flag limits the work to the moment the camera crosses the ceiling. With a ceiling at
	// 270, a camera at 270 shows it and one at 271 hides it.
	if (Position.Z <= CeilingHeight && !bRoofShown)
	{
		SetRoofVisible(true);
		bRoofShown = true;
	}
	else if (Position.Z > CeilingHeight && bRoofShown)
	{
		SetRoofVisible(false);
		bRoofShown = false;
	}
}

// Shifts each valid wall's line inward by half its thickness plus the inset, then takes the
// crossing of each line with the one before it as a corner. The walls must therefore be listed in
// loop order.
TArray<FVector2D> ARoomDynamic::ComputeOffsetOutline(bool bCrown, float Inset) const
{
	struct FLine
	{
		FVector2D Start;
		FVector2D Direction;
	};
	TArray<FLine> Lines;
	for (const UGUIWallBase* Wall : RoomData.Walls)
	{
		if (!IsValid(Wall))
		{
			continue;
		}
		const FVector2D S = Wall->StartPosition;
		const FVector2D E = Wall->EndPosition;
		const FVector2D Delta = Wall->GetAlignedEndpoint(false) - Wall->GetAlignedEndpoint(true);
		// A wall of almost no length gets a zero direction. Its cross products are then 0, so the
		// corners next to it fall back to start points instead of a division by zero.
		const FVector2D U = Delta.SizeSquared() > 1e-8 ? Delta.GetSafeNormal() : FVector2D::ZeroVector;
		const float T = Wall->Thickness;
		const FVector2D Left(-U.Y, U.X);
		// Probes a point beside the wall's middle to learn which side is the room, so the wall may
		// be drawn in either direction. For a wall from (0,0) to (400,0) with thickness 20 the
		// probe is (200,30). If that is inside, inward is (0,1) and the floor line lies at Y = 10
		// - 2 = 8.
		const FVector2D Probe = (S + E) * 0.5 + Left * (T + 10.0);
		const FVector2D Inward = URoomManager::IsPointInPolygon(Probe, RoomData.Vertices) ? Left : FVector2D(U.Y, -U.X);
		float WallInset = Inset;
		if (bCrown)
		{
			const FWallVisualState* State = WallStates.Find(const_cast<UGUIWallBase*>(Wall));
			if (State && State->bHadWindow)
			{
				// The crown line runs another 15 cm into the room along a wall whose state records
				// a window.
				WallInset += 15.0f;
			}
		}
		const double Offset = T * 0.5 + WallInset;
		Lines.Add({S + Inward * Offset, U});
	}
	TArray<FVector2D> Outline;
	// Two lines or fewer enclose no area; the empty result makes RebuildRoomMeshes use the room's
	// own corners.
	if (Lines.Num() <= 2)
	{
		return Outline;
	}
	for (int32 Index = 0; Index < Lines.Num(); ++Index)
	{
		// Adding the count minus one wraps index 0 to the last line, which closes the loop.
		const FLine& Previous = Lines[(Index + Lines.Num() - 1) % Lines.Num()];
		const FLine& Current = Lines[Index];
		const double C = Cross(Previous.Direction, Current.Direction);
		if (FMath::Abs(C) >= 0.001)
		{
			// T is the distance along the previous line to the crossing. With the previous line
			// from (8,392) along (0,-1) and the current one from (0,8) along (1,0), C is 1 and T
			// is 384, so the corner is (8,8).
			const double T = Cross(Current.Start - Previous.Start, Current.Direction) / C;
			Outline.Add(Previous.Start + Previous.Direction * T);
		}
		else
		{
			// Nearly parallel neighbours (a wall split in two): the corner is where the second one starts.
			Outline.Add(Current.Start);
		}
	}
	return Outline;
}

bool ARoomDynamic::IsOutlinePositivelyOriented(const TArray<FVector2D>& Outline)
{
	float Sum = 0.0f;
	for (int32 Index = 0; Index < Outline.Num(); ++Index)
	{
		const FVector2D& A = Outline[Index];
		const FVector2D& B = Outline[(Index + 1) % Outline.Num()];
		Sum += float((A.Y + B.Y) * (B.X - A.X));
	}
	// The sum is minus twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives -2 and
	// returns true; the same points in reverse give 2 and return false.
	return Sum < 0.0f;
}

void ARoomDynamic::RebuildRoomMeshes()
{
	if (!bHasValidRoomData || !RoofActor || !DynamicMeshComponent || !RoofActor->DynamicMeshComponent)
	{
		return;
	}
	TArray<FVector2D> Outline = ComputeOffsetOutline(false, FloorInset);
	if (Outline.Num() < 3)
	{
		Outline = RoomData.Vertices;
	}
	// The extruded faces take their direction from the winding, so both slabs need an outline of
	// one fixed orientation.
	if (!IsOutlinePositivelyOriented(Outline))
	{
		Algo::Reverse(Outline);
	}

	// The ceiling rests at the height of the lowest valid wall. The same value later decides when
	// the camera hides it and whether a wall change needs a rebuild.
	CeilingHeight = 0.0f;
	bool bAny = false;
	for (const UGUIWallBase* Wall : RoomData.Walls)
	{
		if (IsValid(Wall))
		{
			CeilingHeight = bAny ? FMath::Min(CeilingHeight, Wall->WallHeight) : Wall->WallHeight;
			bAny = true;
		}
	}

	FBox2D Bounds(ForceInit);
	for (const FVector2D& Point : RoomData.Vertices)
	{
		Bounds += Point;
	}
	// Both UV planes are centred on the box around the room's corners, or on the origin when there
	// are none.
	const FVector2D Center = Bounds.bIsValid ? Bounds.GetCenter() : FVector2D::ZeroVector;

	auto BuildSlab = [&Outline](UDynamicMeshComponent* Component, float Bottom, const FTransform& UVPlane)
	{
		Component->GetDynamicMesh()->EditMesh([&](FDynamicMesh3& Mesh)
											  {
			Mesh.Clear();
			FGeometryScriptPrimitiveOptions Options;
			Options.PolygroupMode = EGeometryScriptPrimitivePolygroupMode::PerQuad;
			Options.bFlipOrientation = false;
			Options.UVMode = EGeometryScriptPrimitiveUVMode::Uniform;
			Options.MaterialID = 0;
			AppendSimpleExtrudePolygon(Mesh, Options, FTransform(FVector(0.0, 0.0, Bottom)), Outline, SlabThickness, 0, true, EGeometryScriptPrimitiveOriginMode::Base);
			SetMeshUVsFromPlanarProjection(Mesh, 0, UVPlane);
			// Splits the normals per face first; the weighted recompute below then works on those
			// split normals, so the slab's edges stay hard.
			SetPerFaceNormals(Mesh);
			FGeometryScriptCalculateNormalsOptions Normals;
			Normals.bAngleWeighted = true;
			Normals.bAreaWeighted = true;
			RecomputeNormals(Mesh, Normals);
			// Tangents come last because they are derived from the UVs and normals set above.
			ComputeTangents(Mesh, FGeometryScriptTangentsOptions()); });
		Component->NotifyMeshUpdated();
	};
	BuildSlab(DynamicMeshComponent, SlabBottom, FTransform(FQuat::Identity, FVector(Center.X, Center.Y, 0.0), FVector(100.0)));
	// The projection plane is pitched by 180 degrees so that it faces down, towards the side seen
	// from the room. As on the floor, one UV unit spans 100 cm.
	BuildSlab(RoofActor->DynamicMeshComponent, CeilingHeight + SlabBottom, FTransform(FRotator(180.0, 0.0, 0.0).Quaternion(), FVector(Center.X, Center.Y, CeilingHeight), FVector(100.0)));
	UpdateMoldings();
}

bool ARoomDynamic::WallIdsMatch(const TArray<FString>& SavedIds, const TArray<FString>& WallIds)
{
	// Order does not matter but the count does: A, B, C matches C, A, B, while A, B does not.
	// Empty wall IDs are never accepted as a match.
	if (SavedIds.Num() != WallIds.Num())
	{
		return false;
	}
	for (const FString& Saved : SavedIds)
	{
		if (!WallIds.ContainsByPredicate([&Saved](const FString& Id)
										 { return !Id.IsEmpty() && FSaveIdentity::IdsMatch(Saved, Id); }))
		{
			return false;
		}
	}
	return true;
}

bool ARoomDynamic::ConnectedWallIdsMatch(const TArray<FString>& WallIds) const
{
	TArray<FString> Own;
	for (const UGUIWallBase* Wall : RoomData.Walls)
	{
		// A wall that is no longer valid counts as an empty ID, which no saved ID can match.
		Own.Add(IsValid(Wall) ? Wall->GetWallUniqueId() : FString());
	}
	return WallIdsMatch(WallIds, Own);
}

void ARoomDynamic::SetBaseMoldingEnabled(bool bEnable)
{
	if (bHasBaseMolding == bEnable)
	{
		return;
	}
	// The snapshot keeps the state before the switch, so undo can bring it back.
	RecordUndoSnapshot();
	bHasBaseMolding = bEnable;
	UpdateMoldings();
}

void ARoomDynamic::SetSelected(bool bInSelected)
{
	bIsSelected = bInSelected;
	HVUtils::ApplySelectionOutline(this, bInSelected);
}

void ARoomDynamic::RecordUndoSnapshot()
{
	if (AHVPlayerController* Controller = GetEditingController())
	{
		Controller->RequestSnapshotForActor(InstanceUniqueId);
	}
}

FString ARoomDynamic::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, GetEditingController());
}

void ARoomDynamic::SetInstanceUniqueId(const FString& NewId)
{
	AHVPlayerController* Controller = GetEditingController();
	// Without a controller the new ID is dropped and the room keeps its present one.
	if (!Controller)
	{
		return;
	}
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, Controller);
}

FInstancedStruct ARoomDynamic::ToSaveData()
{
	FRoomSaveData Record;
	Record.InstanceUniqueId = InstanceUniqueId;
	Record.RoomName = RoomData.RoomName;
	Record.bHasBaseMolding = bHasBaseMolding;
	Record.bHasCrownMolding = bHasCrownMolding;
	if (RoomData.Vertices.Num() > 0)
	{
		FVector2D Sum = FVector2D::ZeroVector;
		for (const FVector2D& Point : RoomData.Vertices)
		{
			Sum += Point;
		}
		Sum /= double(RoomData.Vertices.Num());
		// The location is the average of the corners: (200,150) for a 400 by 300 room with a
		// corner at the origin. ApplySaveData does not move the room to it.
		Record.ActorTransform = FTransform(FVector(Sum.X, Sum.Y, 0.0));
	}
	for (int32 Index = 0; Index < RoomData.Walls.Num(); ++Index)
	{
		// A wall deleted since (the room is saved as detection removes it) still names the loop it closed.
		const UGUIWallBase* Wall = RoomData.Walls[Index];
		FString Id = IsValid(Wall) ? Wall->GetWallUniqueId() : FString();
		if (Id.IsEmpty() && KnownWallIds.IsValidIndex(Index))
		{
			Id = KnownWallIds[Index];
		}
		Record.ConnectedWallIds.Add(Id);
	}
	auto SaveSlots = [&Record](const TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Slots, UMeshComponent* Component, const TCHAR* Key)
	{
		const FMaterialTextureMap* ComponentSlots = Component ? Slots.Find(Component) : nullptr;
		// Components without slot data get no entry in the record, so loading leaves their
		// materials alone.
		if (!ComponentSlots || ComponentSlots->MaterialIndexToData.Num() == 0)
		{
			return;
		}
		TArray<int32> Indices;
		ComponentSlots->MaterialIndexToData.GetKeys(Indices);
		// Map order is not fixed, so sorting keeps the saved slots in the same order from one save
		// to the next.
		Indices.Sort();
		FMeshMaterialSaveData& Saved = Record.MeshData.FindOrAdd(Key);
		for (const int32 Index : Indices)
		{
			Saved.MaterialData.Add(FMaterialSaveData::FromTextureData(Index, ComponentSlots->MaterialIndexToData[Index]));
		}
	};
	SaveSlots(MeshToMaterialIndexTextureMap, DynamicMeshComponent, FloorMeshKey);
	SaveSlots(MeshToMaterialIndexTextureMap, BaseMoldingComponent, BaseMoldingKey);
	if (RoofActor)
	{
		SaveSlots(RoofActor->MeshToMaterialIndexTextureMap, RoofActor->DynamicMeshComponent, RoofMeshKey);
		SaveSlots(RoofActor->MeshToMaterialIndexTextureMap, RoofActor->CrownMoldingComponent, CrownMoldingKey);
	}
	return FInstancedStruct::Make(Record);
}

void ARoomDynamic::ApplySaveData(const FInstancedStruct& SaveData)
{
	// Checks the type before anything is read; a record of another type changes nothing.
	if (!SaveData.IsValid() || !SaveData.GetScriptStruct()->IsChildOf(FRoomSaveData::StaticStruct()))
	{
		return;
	}
	const FRoomSaveData Record = *SaveData.GetPtr<FRoomSaveData>();
	// A record with an empty ID leaves the room's current identity in place.
	if (!Record.InstanceUniqueId.IsEmpty())
	{
		SetInstanceUniqueId(Record.InstanceUniqueId);
	}
	RoomData.RoomName = Record.RoomName;
	// Undoing a switch must change the mouldings as well as the flags, or they would show the state undone.
	const bool bSwitchesChanged = bHasBaseMolding != Record.bHasBaseMolding || bHasCrownMolding != Record.bHasCrownMolding;
	bHasBaseMolding = Record.bHasBaseMolding;
	bHasCrownMolding = Record.bHasCrownMolding;
	if (bSwitchesChanged)
	{
		UpdateMoldings();
	}
	// One map serves the whole load, so that slots with the same shared ID can receive the same
	// material instance even on different components.
	TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>> SharedInstances;
	for (const TPair<FString, FMeshMaterialSaveData>& Entry : Record.MeshData)
	{
		UMeshComponent* Component = nullptr;
		// Must be the actor whose slot map holds the component: the room for the floor and base
		// moulding, the ceiling actor for its slab and crown.
		ITextureAssignable* Owner = this;
		if (Entry.Key.Equals(FloorMeshKey, ESearchCase::IgnoreCase))
		{
			Component = DynamicMeshComponent;
		}
		else if (Entry.Key.Equals(BaseMoldingKey, ESearchCase::IgnoreCase))
		{
			Component = BaseMoldingComponent;
		}
		else if (RoofActor && Entry.Key.Equals(RoofMeshKey, ESearchCase::IgnoreCase))
		{
			Component = RoofActor->DynamicMeshComponent;
			Owner = RoofActor;
		}
		else if (RoofActor && Entry.Key.Equals(CrownMoldingKey, ESearchCase::IgnoreCase))
		{
			Component = RoofActor->CrownMoldingComponent;
			Owner = RoofActor;
		}
		// Reached with null for an unknown key, and for ceiling keys while there is no ceiling
		// actor.
		if (!Component)
		{
			continue;
		}
		for (const FMaterialSaveData& Slot : Entry.Value.MaterialData)
		{
			// Saved slots outside the component's present materials are skipped: with one
			// material, only index 0 is restored.
			if (Slot.MaterialIndex >= 0 && Slot.MaterialIndex < Component->GetNumMaterials())
			{
				Owner->RestoreMaterialFromSaveData(Component, Slot.MaterialIndex, Slot, nullptr, FString(), -1, &SharedInstances);
			}
		}
	}
}
