/*
 * Generates a stair from its parameters and carries it from pointer placement to a saved, undoable
 * object. UpdateMesh marks the mesh dirty and starts a timer, and RebuildStairMesh later reads the
 * current parameters. StartDrag begins placement, during which no undo snapshots are taken;
 * FinishPlacement ends it and registers the creation, while CancelPlacement destroys the stair.
 * The transform setters ask for a snapshot first, then move the actor, then broadcast the new
 * value.
 */
#include "Actors/StairDynamic.h"

#include "Actors/SaveData/SaveIdentity.h"
#include "Actors/SaveData/StairSaveData.h"
#include "Components/DynamicMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "Math/RotationMatrix.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"
#include "Web/HVCatalogSubsystem.h"

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
const FName StairCollisionProfile(TEXT("Placeable"));

// A vector shorter than about 0.0001 comes back unchanged, where GetSafeNormal could turn it into
// zero.
FVector NormalisedOrSelf(const FVector& Vector)
{
	return Vector.SizeSquared() > 1e-8 ? Vector.GetSafeNormal() : Vector;
}
} // namespace

AStairDynamic::AStairDynamic()
{
	PrimaryActorTick.bCanEverTick = false;
	if (DynamicMeshComponent)
	{
		// The mesh triangles themselves serve as collision, so traces meet the actual steps. The
		// second argument puts off the collision update.
		DynamicMeshComponent->SetComplexAsSimpleCollisionEnabled(true, false);
		DynamicMeshComponent->SetCollisionProfileName(StairCollisionProfile);
	}
}

void AStairDynamic::BeginPlay()
{
	Super::BeginPlay();
	const UWorld* World = GetWorld();
	HVPlayerController = World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
	SetupDefaultMaterial();
	// Builds at once instead of waiting for the timer, provided the mesh is marked dirty.
	RebuildStairMesh();
}

void AStairDynamic::SetupDefaultMaterial()
{
	if (!DynamicMeshComponent)
	{
		return;
	}
	// The entry is added before the catalog is looked up, so the component has a slot map even
	// when no default material is available.
	FMaterialTextureMap& Slots = MeshToMaterialIndexTextureMap.FindOrAdd(DynamicMeshComponent);
	UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	if (!Catalog || !Catalog->DefaultWallMaterial)
	{
		return;
	}
	FMaterialTextureData Data = Catalog->TextureData;
	Data.Name = TEXT("StairMaterial");
	Data.bIsShared = true;
	// A fresh id keeps this stair's slot distinct from others made from the same catalog data.
	Data.MaterialInstanceID = FGuid::NewGuid();
	DynamicMeshComponent->SetMaterial(0, MakeSlotInstance(Catalog->DefaultWallMaterial, this));
	Slots.MaterialIndexToData.Add(0, Data);
}

// --- Geometry ---

void AStairDynamic::GenerateStairMesh(FDynamicMesh3& Mesh, const FStairParameters& Parameters)
{
	FGeometryScriptPrimitiveOptions Options;
	Options.PolygroupMode = EGeometryScriptPrimitivePolygroupMode::PerFace;
	Options.bFlipOrientation = false;
	Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
	Options.MaterialID = 0;
	// Floating stairs are linear ones and spiral stairs curved ones, told apart by the last
	// argument. An unknown type appends nothing and leaves the mesh as it came in.
	switch (Parameters.StairType)
	{
	case EStairType::Linear:
	case EStairType::Floating:
		AppendLinearStairs(Mesh, Options, FTransform::Identity, Parameters.StepWidth, Parameters.StepHeight, Parameters.StepDepth, Parameters.NumberOfSteps, Parameters.StairType == EStairType::Floating);
		break;
	case EStairType::Curved:
	case EStairType::Spiral:
		AppendCurvedStairs(Mesh, Options, FTransform::Identity, Parameters.StepWidth, Parameters.StepHeight, Parameters.InnerRadius, Parameters.CurveAngle, Parameters.NumberOfSteps, Parameters.StairType == EStairType::Spiral);
		return;
	default:
		return;
	}
	if (Parameters.StairType != EStairType::Floating)
	{
		return;
	}
	// Floating steps hang below their treads in a saw-tooth; one plane along the flight's slope smooths it.
	const FVector SlopeDirection = NormalisedOrSelf(FVector(Parameters.StepDepth, 0.0, Parameters.StepHeight));
	// Perpendicular to the slope and pointing downwards. For a depth of 30 and a height of 20 the
	// slope is about (0.83, 0, 0.55) and this normal about (0.55, 0, -0.83). The cut removes the
	// side the normal points to, which is the material under the flight.
	const FVector PlaneNormal = NormalisedOrSelf(FVector(Parameters.StepHeight, 0.0, -Parameters.StepDepth));
	// The plane passes half a step height below the origin: at -10 for a step height of 20.
	const FTransform CutFrame(FRotationMatrix::MakeFromXZ(SlopeDirection, PlaneNormal).ToQuat(), FVector(0.0, 0.0, -Parameters.StepHeight / 2.0), FVector::OneVector);
	FGeometryScriptMeshPlaneCutOptions CutOptions;
	CutOptions.bFillHoles = true;
	CutOptions.HoleFillMaterialID = -1;
	CutOptions.bFillSpans = true;
	CutOptions.bFlipCutSide = false;
	CutOptions.UVWorldDimension = 1.0f;
	ApplyMeshPlaneCut(Mesh, CutFrame, CutOptions);
}

void AStairDynamic::RebuildStairMesh()
{
	// The flag lets several callers ask for a rebuild while the work is done once per change.
	if (!bMeshDirty)
	{
		return;
	}
	bMeshDirty = false;
	UDynamicMesh* Target = DynamicMeshComponent ? DynamicMeshComponent->GetDynamicMesh() : nullptr;
	if (!Target)
	{
		return;
	}
	++RebuildCount;
	const FStairParameters Parameters = StairParameters;
	Target->EditMesh([&Parameters](FDynamicMesh3& Mesh)
					 {
		// The generators append to the mesh, so the old steps must go first.
		Mesh.Clear();
		GenerateStairMesh(Mesh, Parameters);
		// One texture repeat per metre.
		SetMeshUVsFromBoxProjection(Mesh, 0, FTransform(FQuat::Identity, FVector::ZeroVector, FVector(100.0, 100.0, 100.0)), 2);
		// Tangents depend on both the UVs and the normals, so they are computed last.
		SetPerFaceNormals(Mesh);
		ComputeTangents(Mesh, FGeometryScriptTangentsOptions()); });
	LastMeshBounds = DynamicMeshComponent->Bounds.GetBox();
}

void AStairDynamic::UpdateMesh()
{
	// Without a world no timer starts, but the flag stays set and the next RebuildStairMesh call
	// does the work.
	bMeshDirty = true;
	if (UWorld* World = GetWorld())
	{
		// A pending rebuild starts over, so a burst of edits rebuilds once, after the last of them.
		World->GetTimerManager().SetTimer(RebuildTimerHandle, this, &AStairDynamic::RebuildStairMesh, RebuildDelaySeconds, false);
	}
}

// --- Placement with the pointer ---

void AStairDynamic::StartDrag()
{
	// Set even without a controller, so that DeleteObject and RecordUndoSnapshot know the stair is
	// not placed yet.
	bIsBeingPlaced = true;
	if (!HVPlayerController)
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		// The handle belongs to the controller, so starting this timer replaces a drag timer
		// already running on it.
		World->GetTimerManager().SetTimer(HVPlayerController->DragTimerHandle, this, &AStairDynamic::UpdateObjectPosition, DragStepSeconds, true);
	}
	// Adding uniquely keeps a repeated StartDrag from turning the stair twice for one input.
	HVPlayerController->OnRotateObject.AddUniqueDynamic(this, &AStairDynamic::UpdateObjectRotation);
	HVPlayerController->OnActorDragStateChanged(this, true);
}

// Reverses StartDrag except for bIsBeingPlaced, which is left to the callers because
// CancelPlacement still reads it afterwards.
void AStairDynamic::EndDrag()
{
	if (!HVPlayerController)
	{
		return;
	}
	if (UWorld* World = GetWorld())
	{
		FTimerManager& Timers = World->GetTimerManager();
		if (Timers.IsTimerActive(HVPlayerController->DragTimerHandle))
		{
			Timers.ClearTimer(HVPlayerController->DragTimerHandle);
		}
		HVPlayerController->DragTimerHandle.Invalidate();
	}
	HVPlayerController->OnRotateObject.RemoveDynamic(this, &AStairDynamic::UpdateObjectRotation);
	HVPlayerController->OnActorDragStateChanged(this, false);
}

void AStairDynamic::UpdateObjectPosition()
{
	HVUtils::WithPointerRay(HVPlayerController, {}, [this](const FVector& Origin, const FVector& Direction)
							{ PlaceAlongTrace(Origin, Direction); });
}

void AStairDynamic::UpdatePlacementPosition(FVector2D ScreenPosition)
{
	HVUtils::WithPointerRay(HVPlayerController, ScreenPosition, [this](const FVector& Origin, const FVector& Direction)
							{ PlaceAlongTrace(Origin, Direction); });
}

void AStairDynamic::PlaceAlongTrace(const FVector& Origin, const FVector& Direction)
{
	FHitResult Hit;
	// The stair ignores itself; otherwise the ray could hit its own steps and the stair would
	// creep towards the viewer. A miss leaves it where it was.
	if (!HVUtils::TracePlacementRay(GetWorld(), Origin, Direction, {.Length = PlacementTraceLength, .Channel = ECC_Visibility, .IgnoredActors = {this}}, Hit))
	{
		return;
	}
	PlacementSurfaceNormal = FVector(Hit.ImpactNormal);
	// Only the yaw is kept, so the stair stands upright whatever the slope of the surface.
	FRotator Rotation(0.0, GetActorRotation().Yaw, 0.0);
	// Over a wall (not a floor) with Shift held, the flight's forward axis turns to face into the wall.
	if (HVPlayerController && HVPlayerController->bIsShiftDown && PlacementSurfaceNormal.Z <= WallNormalMaxZ)
	{
		// The normal points out of the wall, so half a turn faces the stair into it: a normal
		// along +Y has yaw 90 and gives -90, which is forward along -Y.
		Rotation.Yaw = PlacementSurfaceNormal.Rotation().Yaw - 180.0;
	}
	const FTransform NewTransform(Rotation, FVector(Hit.Location), GetActorScale3D());
	// Has no effect while the stair is being placed, so following the pointer fills no undo
	// history.
	RecordUndoSnapshot();
	SetActorTransform(NewTransform);
	OnObjectTransformChanged.Broadcast(NewTransform);
}

void AStairDynamic::UpdateObjectRotation(float Input)
{
	FRotator Rotation = GetActorRotation();
	// Positive input lowers the yaw: from 30, an input of 10 gives 20.
	Rotation.Yaw -= Input;
	RecordUndoSnapshot();
	SetActorRotation(Rotation);
	OnObjectRotationChanged.Broadcast(Rotation);
}

void AStairDynamic::UnbindFromCanvas()
{
	UGUIDrawingField* Canvas = HVPlayerController ? HVPlayerController->DrawingField.Get() : nullptr;
	if (!Canvas)
	{
		return;
	}
	Canvas->ClickList.RemoveDynamic(this, &AStairDynamic::FinishPlacement);
	Canvas->CancelList.RemoveDynamic(this, &AStairDynamic::CancelPlacement);
}

void AStairDynamic::FinishPlacement()
{
	// The handlers come off before the tool is dropped, so a click or cancel broadcast during that
	// call cannot reach this stair again.
	UnbindFromCanvas();
	bIsBeingPlaced = false;
	if (UGUIDrawingField* Canvas = HVPlayerController ? HVPlayerController->DrawingField.Get() : nullptr)
	{
		Canvas->OnToolSelected(nullptr);
	}
	EndDrag();
	// The creation is registered last, when the stair has its final place and counts as placed.
	RegisterWithController();
}

void AStairDynamic::CancelPlacement()
{
	// The flag survives EndDrag and decides below whether the removal is recorded: a stair still
	// being placed leaves no undo step, one already placed does.
	EndDrag();
	UnbindFromCanvas();
	// The stair never became an undo object, so removing it is no step either: undo must not bring it back.
	RemoveStair(!bIsBeingPlaced);
}

void AStairDynamic::RegisterWithController()
{
	if (HVPlayerController)
	{
		// Asking for the id here also creates it and registers the stair if it has none yet.
		HVPlayerController->RegisterActorCreated(GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(this));
	}
}

void AStairDynamic::DeleteObject()
{
	// Deleting a stair that is still following the pointer is cancelling its placement.
	if (bIsBeingPlaced)
	{
		CancelPlacement();
		return;
	}
	RemoveStair(true);
}

void AStairDynamic::RemoveStair(bool bRecordDeletion)
{
	if (HVPlayerController)
	{
		if (bIsSelected)
		{
			// An empty interface clears the selection while the stair still exists, so the
			// controller does not keep a destroyed object selected.
			HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
		}
		if (bRecordDeletion)
		{
			// Recorded before Destroy, while the stair can still be turned into a record.
			HVPlayerController->RegisterActorDeleted(TScriptInterface<ISaveInterface>(this));
		}
		else if (!InstanceUniqueId.IsEmpty())
		{
			HVPlayerController->UnregisterActor(InstanceUniqueId);
		}
		// From here on, calls that reach this stair take no snapshots and register nothing.
		HVPlayerController = nullptr;
	}
	if (UWorld* World = GetWorld())
	{
		// An edit shortly before the removal may have left a rebuild waiting.
		World->GetTimerManager().ClearTimer(RebuildTimerHandle);
	}
	// Listeners are told before Destroy, while the interface still refers to a live actor.
	OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	Destroy();
}

void AStairDynamic::RotateBy90()
{
	FRotator Rotation = GetActorRotation();
	Rotation.Yaw += 90.0;
	RecordUndoSnapshot();
	SetActorRotation(Rotation);
	OnObjectRotationChanged.Broadcast(Rotation);
}

// --- Selection, snapshots and transforms ---

void AStairDynamic::SetSelected(bool bInSelected)
{
	bIsSelected = bInSelected;
	HVUtils::ApplySelectionOutline(this, bInSelected);
}

void AStairDynamic::RecordUndoSnapshot()
{
	// While it follows the pointer the stair is no undo object yet: its moves are no steps.
	if (HVPlayerController && !bIsBeingPlaced)
	{
		// The stored id is passed as it is; GetInstanceUniqueId would create and register one as a
		// side effect.
		HVPlayerController->RequestSnapshotForActor(InstanceUniqueId);
	}
}

ETransformCapability AStairDynamic::GetTransformCapabilities() const
{
	// Scaling is not among the offered capabilities, although SetObjectScale carries it out when
	// called.
	return ETransformCapability::Translation | ETransformCapability::Rotation;
}

FTransform AStairDynamic::GetObjectTransform() const
{
	return GetRootComponent() ? GetActorTransform() : FTransform::Identity;
}

void AStairDynamic::SetObjectLocation(FVector NewLocation)
{
	RecordUndoSnapshot();
	SetActorLocation(NewLocation);
	OnObjectLocationChanged.Broadcast(NewLocation);
}

void AStairDynamic::SetObjectRotation(FRotator NewRotation)
{
	RecordUndoSnapshot();
	SetActorRotation(NewRotation);
	OnObjectRotationChanged.Broadcast(NewRotation);
}

void AStairDynamic::SetObjectScale(FVector NewScale)
{
	RecordUndoSnapshot();
	SetActorScale3D(NewScale);
	OnObjectScaleChanged.Broadcast(NewScale);
}

void AStairDynamic::SetObjectTransform(FTransform NewTransform)
{
	RecordUndoSnapshot();
	SetActorTransform(NewTransform);
	OnObjectTransformChanged.Broadcast(NewTransform);
}

// --- Identity and records ---

FString AStairDynamic::GetInstanceUniqueId()
{
	// Before BeginPlay has found the controller, this creates the id without registering it.
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, HVPlayerController);
}

void AStairDynamic::SetInstanceUniqueId(const FString& NewId)
{
	// Without a controller the call changes nothing, whereas ApplySaveData takes the record's id
	// even then.
	if (HVPlayerController)
	{
		FSaveIdentity::Set(InstanceUniqueId, NewId, this, HVPlayerController);
	}
}

FInstancedStruct AStairDynamic::ToSaveData()
{
	FStairSaveData Record;
	// An id not yet created is saved as empty; saving does not make one.
	Record.InstanceUniqueId = InstanceUniqueId;
	Record.ActorTransform = GetRootComponent() ? GetRootComponent()->GetComponentTransform() : FTransform::Identity;
	Record.Parameters = StairParameters;
	Record.MeshData = GetMeshMaterialSaveData();
	return FInstancedStruct::Make(Record);
}

void AStairDynamic::ApplySaveData(const FInstancedStruct& SaveData)
{
	if (!FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FStairSaveData::StaticStruct(), this, HVPlayerController))
	{
		return;
	}
	// The type was checked by AcceptRecord, so the pointer is valid. The record is copied and does
	// not depend on the caller's struct afterwards.
	const FStairSaveData Record = *SaveData.GetPtr<FStairSaveData>();
	SetActorTransform(Record.ActorTransform);
	StairParameters = Record.Parameters;
	// The geometry follows when the timer fires, while the materials below are restored at once,
	// since they sit on the component and not in the mesh.
	UpdateMesh();
	if (!DynamicMeshComponent)
	{
		return;
	}
	// Lives for this one call, so that slots naming the same shared material can receive one
	// instance.
	TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>> SharedInstances;
	for (const TPair<FString, FMeshMaterialSaveData>& Entry : Record.MeshData)
	{
		// Only the entry named after this component applies; the comparison ignores case.
		if (!Entry.Key.Equals(DynamicMeshComponent->GetName(), ESearchCase::IgnoreCase))
		{
			continue;
		}
		for (const FMaterialSaveData& Slot : Entry.Value.MaterialData)
		{
			// Slots outside the component's materials are skipped: with one material, index 0 is
			// restored and index 1 is not.
			if (Slot.MaterialIndex >= 0 && Slot.MaterialIndex < DynamicMeshComponent->GetNumMaterials())
			{
				RestoreMaterialFromSaveData(DynamicMeshComponent, Slot.MaterialIndex, Slot, nullptr, FString(), -1, &SharedInstances);
			}
		}
	}
}
