/*
 * Generates a wall's mesh by extruding its plan outline, subtracting the cutters of its openings
 * and giving each triangle a material slot by its direction. Changes go through UpdateDynamicMesh,
 * which restarts a timer; WallMeshRebuild then starts afresh from BaseVertices, the widget's
 * dimensions and PlacedPlaceables. ApplyPlaceableCut bypasses the timer and cuts the present mesh.
 * Dimensions and selection state live in GUIWall, so their setters forward to it and do nothing
 * without it. Undo steps and deletion go through HVPlayerController, which SetGUIWall looks up, so
 * that call has to precede them.
 */
#include "Actors/WallDynamic.h"

#include "Actors/SaveData/SaveIdentity.h"
#include "Actors/SaveData/WallSaveData.h"
#include "Actors/WallBooleanBaseActor.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVGameInstance.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshRepairFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"
#include "Web/HVCatalogSubsystem.h"

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
const FName WallCollisionProfile(TEXT("Wall"));
constexpr int32 FaceSlotCount = 6;

// Shared by the timed rebuild and the immediate cut, so both treat the wall alike.
FGeometryScriptMeshBooleanOptions CutOptions()
{
	FGeometryScriptMeshBooleanOptions Options;
	Options.bFillHoles = true;
	Options.bSimplifyOutput = true;
	Options.SimplifyPlanarTolerance = 0.01f;
	// A cut that would leave no triangles is refused, so a cutter larger than the wall cannot
	// erase it.
	Options.bAllowEmptyResult = false;
	Options.OutputTransformSpace = EGeometryScriptBooleanOutputSpace::TargetTransformSpace;
	return Options;
}
} // namespace

// The index is the material slot. It has to match GetFaceSlotForNormal, which returns 0 and 1 for
// -Y and +Y, 2 and 3 for +X and -X, 4 and 5 for +Z and -Z; reordering one without the other
// mislabels faces.
const TArray<FString>& AWallDynamic::GetFaceSlotLabelKeys()
{
	// Slot 4 holds the upward top of the wall and slot 5 its underside; the labels say so.
	static const TArray<FString> Keys = {TEXT("ST_LEFT_FACE"), TEXT("ST_RIGHT_FACE"), TEXT("ST_FRONT_FACE"), TEXT("ST_BACK_FACE"), TEXT("ST_TOP_FACE"), TEXT("ST_BOTTOM_FACE")};
	return Keys;
}

AWallDynamic::AWallDynamic()
{
	PrimaryActorTick.bCanEverTick = false;
	ApplyMeshCollisionSettings();
}

// Using the triangles themselves as collision lets traces pass through the cut openings, which a
// simple hull would block.
void AWallDynamic::ApplyMeshCollisionSettings()
{
	if (DynamicMeshComponent)
	{
		DynamicMeshComponent->SetComplexAsSimpleCollisionEnabled(true, false);
		DynamicMeshComponent->SetCollisionProfileName(WallCollisionProfile);
	}
}

void AWallDynamic::BeginPlay()
{
	Super::BeginPlay();
	SetupFaceSlots();
}

void AWallDynamic::SetupFaceSlots()
{
	if (!DynamicMeshComponent)
	{
		return;
	}
	// Added before the catalog check, so the mesh has an entry in the map even when no default
	// material is available.
	MeshToMaterialIndexTextureMap.FindOrAdd(DynamicMeshComponent);
	UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	if (!Catalog || !Catalog->DefaultWallMaterial)
	{
		return;
	}
	// Created once outside the loop, so the data of all six slots carries the same id and the
	// faces count as sharing one material.
	const FGuid SharedId = FGuid::NewGuid();
	const TArray<FString>& Keys = GetFaceSlotLabelKeys();
	for (int32 SlotIndex = 0; SlotIndex < FaceSlotCount; ++SlotIndex)
	{
		FMaterialTextureData Data = Catalog->TextureData;
		// ToString fixes the label in the language current at this moment; it does not follow a
		// later language change.
		Data.Name = FText::FromStringTable(FName(UHVGameInstance::UIStringTableId), Keys[SlotIndex]).ToString();
		Data.bIsShared = true;
		Data.MaterialInstanceID = SharedId;
		UMaterialInstanceDynamic* Instance = MakeSlotInstance(Catalog->DefaultWallMaterial, this);
		DynamicMeshComponent->SetMaterial(SlotIndex, Instance);
		MeshToMaterialIndexTextureMap.FindOrAdd(DynamicMeshComponent).MaterialIndexToData.Add(SlotIndex, Data);
	}
}

static AHVPlayerController* FindEditingController(const AActor* Actor)
{
	const UWorld* World = Actor ? Actor->GetWorld() : nullptr;
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void AWallDynamic::SetGUIWall(UGUIWallBase* Widget)
{
	GUIWall = Widget;
	// The controller is looked up before the id is requested, because GetInstanceUniqueId passes
	// it on. The id itself is ignored here; the call is made for its side effect.
	HVPlayerController = FindEditingController(this);
	GetInstanceUniqueId();
}

void AWallDynamic::RegisterWithController()
{
	if (HVPlayerController)
	{
		HVPlayerController->RegisterActorCreated(GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(this));
	}
}

// Only stores the outline. The mesh keeps its old shape until a rebuild, so the caller has to
// request one with UpdateDynamicMesh.
void AWallDynamic::UpdateBaseVertices(const TArray<FVector2D>& NewVertices)
{
	BaseVertices = NewVertices;
}

void AWallDynamic::UpdateDynamicMesh()
{
	bMeshDirty = true;
	if (UWorld* World = GetWorld())
	{
		// Setting a timer on the same handle replaces the pending one: requests at 0 s and 0.1 s
		// give a single rebuild, RebuildDelaySeconds after the second.
		World->GetTimerManager().SetTimer(RebuildTimerHandle, this, &AWallDynamic::WallMeshRebuild, RebuildDelaySeconds, false);
	}
}

// The threshold lies just below 0.7071, the component of a 45 degree normal, so such a normal
// passes for two axes and the order of the tests decides: (0.707, 0.707, 0) gives slot 1, not 2. A
// zero normal, as a degenerate triangle yields, falls through to slot 0.
int32 AWallDynamic::GetFaceSlotForNormal(const FVector& Normal)
{
	const double AX = FMath::Abs(Normal.X);
	const double AY = FMath::Abs(Normal.Y);
	const double AZ = FMath::Abs(Normal.Z);
	if (AY > 0.7)
	{
		return Normal.Y > 0.0 ? 1 : 0;
	}
	if (AX > 0.7)
	{
		return Normal.X > 0.0 ? 2 : 3;
	}
	if (AZ > 0.7)
	{
		return Normal.Z > 0.0 ? 4 : 5;
	}
	// No axis dominates clearly: the largest wins, Y before X before Z on ties.
	if (AY >= AX && AY >= AZ)
	{
		return Normal.Y > 0.0 ? 1 : 0;
	}
	// For example, (0.6, 0.5, 0.62) has no component above 0.7; Z is the largest, so the result is
	// slot 4.
	if (AX >= AZ)
	{
		return Normal.X > 0.0 ? 2 : 3;
	}
	return Normal.Z > 0.0 ? 4 : 5;
}

void AWallDynamic::AssignFaceMaterialIdsByNormal(FDynamicMesh3& Mesh)
{
	EnableMaterialIDs(Mesh);
	for (const int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		const FIndex3i Triangle = Mesh.GetTriangle(TriangleID);
		const FVector V1 = Mesh.GetVertex(Triangle.A);
		const FVector V2 = Mesh.GetVertex(Triangle.B);
		const FVector V3 = Mesh.GetVertex(Triangle.C);
		// Taken from the corners rather than from stored normals, so the winding alone decides.
		// Swapping the operands would exchange slots 0 and 1, 2 and 3, 4 and 5.
		const FVector Normal = FVector::CrossProduct(V2 - V1, V3 - V1).GetSafeNormal();
		bool bValid = false;
		SetTriangleMaterialID(Mesh, TriangleID, GetFaceSlotForNormal(Normal), bValid);
	}
}

// Cleans the mesh after the cuts. Slivers go first, so the weld does not pair their edges; normals
// follow the weld because joining edges changes which triangles share a vertex.
void AWallDynamic::RepairDynamicMesh(FDynamicMesh3& Mesh)
{
	FGeometryScriptDegenerateTriangleOptions Degenerate;
	Degenerate.Mode = EGeometryScriptRepairMeshMode::RepairOrDelete;
	Degenerate.MinTriangleArea = 0.001;
	Degenerate.MinEdgeLength = 0.0001;
	Degenerate.bCompactOnCompletion = true;
	RepairMeshDegenerateGeometry(Mesh, Degenerate);
	RemoveUnusedVertices(Mesh);
	CompactMesh(Mesh);
	FGeometryScriptWeldEdgesOptions Weld;
	Weld.Tolerance = 0.0001f;
	// An edge with several possible partners stays open rather than being joined to an arbitrary
	// one.
	Weld.bOnlyUniquePairs = true;
	WeldMeshEdges(Mesh, Weld);
	FGeometryScriptCalculateNormalsOptions Normals;
	Normals.bAngleWeighted = true;
	Normals.bAreaWeighted = true;
	RecomputeNormals(Mesh, Normals);
	EnablePolygroups(Mesh);
}

void AWallDynamic::WallMeshRebuild()
{
	// The dirty flag makes a call without pending changes free of cost; UpdateDynamicMesh sets it.
	if (!bMeshDirty || !DynamicMeshComponent)
	{
		return;
	}
	++RebuildCount;
	const float Height = GUIWall ? GUIWall->WallHeight : 0.0f;
	UDynamicMesh* WallMesh = DynamicMeshComponent->GetDynamicMesh();
	WallMesh->EditMesh([this, Height](FDynamicMesh3& Mesh)
					   {
		// Starting from nothing discards earlier cuts, so moved or removed openings leave no hole
		// behind. Clearing also drops the attributes, which is why material IDs are enabled again
		// right after.
		Mesh.Clear();
		EnableMaterialIDs(Mesh);
		FGeometryScriptPrimitiveOptions Options;
		Options.PolygroupMode = EGeometryScriptPrimitivePolygroupMode::PerFace;
		Options.bFlipOrientation = false;
		Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
		Options.MaterialID = 0;
		// One height step per started metre above the first: 280 cm is extruded in 3.
		const int32 HeightSteps = 1 + FMath::FloorToInt(Height / 100.0f);
		AppendSimpleExtrudePolygon(Mesh, Options, FTransform::Identity, BaseVertices, Height, HeightSteps, true, EGeometryScriptPrimitiveOriginMode::Base); });
	ApplyMeshCollisionSettings();

	const float WallThickness = GUIWall ? GUIWall->Thickness : 0.0f;
	TArray<FMeshBooleanTool> Cuts;
	// Iterates over a copy, so the loop stays valid if a call on an opening alters the list.
	for (AActor* Placeable : TArray<TObjectPtr<AActor>>(PlacedPlaceables))
	{
		if (!IsValid(Placeable))
		{
			continue;
		}
		// Precedes reading the cutter, because fitting an opening to the thickness may change the
		// transform that GetPlaceableCutter returns.
		SetPlaceableAttachedWallThickness(Placeable, WallThickness);
		UDynamicMesh* Cutter = nullptr;
		FTransform RelativeTransform;
		if (GetPlaceableCutter(Placeable, Cutter, RelativeTransform))
		{
			// Keeps a pointer to the cutter's own mesh, not a copy, so the mesh has to stay alive
			// and unchanged until the boolean below has run.
			Cuts.Add({&Cutter->GetMeshRef(), RelativeTransform});
		}
	}
	if (Cuts.Num() > 0 && WallMesh->GetTriangleCount() > 0)
	{
		// Openings that lie apart are cut in one boolean; each one that fails leaves the wall as it was.
		WallMesh->EditMesh([&Cuts](FDynamicMesh3& Mesh)
						   { ApplyMeshBooleanWithTools(Mesh, FTransform::Identity, Cuts, EGeometryScriptBooleanOperation::Subtract, CutOptions()); });
		ReleaseAllComputeMeshes();
	}

	const float WallLength = GUIWall ? GUIWall->Length : 0.0f;
	// Runs after the cuts so that the inner faces of the openings also get slots, UVs and normals.
	// The repair comes first because it can delete or renumber triangles.
	WallMesh->EditMesh([WallLength](FDynamicMesh3& Mesh)
					   {
		RepairDynamicMesh(Mesh);
		AssignFaceMaterialIdsByNormal(Mesh);
		// One texture repeat per metre, measured from the wall's far end.
		SetMeshUVsFromBoxProjection(Mesh, 0, FTransform(FQuat::Identity, FVector(-WallLength, 0.0, 0.0), FVector(100.0, 100.0, 100.0)), 2);
		// Replaces the averaged normals from the repair with flat ones, which keeps the wall's
		// edges sharp. Tangents follow last because they depend on both UVs and normals.
		SetPerFaceNormals(Mesh);
		ComputeTangents(Mesh, FGeometryScriptTangentsOptions()); });

	// Cleared before the broadcast, so a listener that calls UpdateDynamicMesh marks the wall
	// dirty again and its request is not lost.
	bMeshDirty = false;
	OnWallMeshGenerated.Broadcast();
}

void AWallDynamic::SetPlaceableAttachedWallThickness(AActor* Placeable, float Thickness)
{
	if (AWallBooleanBaseActor* Opening = Cast<AWallBooleanBaseActor>(Placeable))
	{
		Opening->SetAttachedWallThickness(Thickness);
	}
}

// Only openings carry an OwnerWall, so a placeable of another class counts as attached. An opening
// that is still listed here but belongs to another wall does not, which spares it when this wall
// is deleted.
bool AWallDynamic::IsPlaceableAttachedToThisWall(AActor* Placeable) const
{
	const AWallBooleanBaseActor* Opening = Cast<AWallBooleanBaseActor>(Placeable);
	return !Opening || Opening->OwnerWall == this;
}

// An opening reports its own transform in the wall; for another actor, its first dynamic mesh
// component serves as the cutter. When the result is false, both out parameters are left
// untouched.
bool AWallDynamic::GetPlaceableCutter(AActor* Placeable, UDynamicMesh*& OutCutter, FTransform& OutRelativeTransform) const
{
	if (const AWallBooleanBaseActor* Opening = Cast<AWallBooleanBaseActor>(Placeable))
	{
		if (!Opening->DynamicMeshComponent || !Opening->DynamicMeshComponent->GetDynamicMesh())
		{
			return false;
		}
		OutCutter = Opening->DynamicMeshComponent->GetDynamicMesh();
		OutRelativeTransform = Opening->GetHoleRelativeTransform();
		return true;
	}
	UDynamicMeshComponent* Cutter = Placeable ? Placeable->FindComponentByClass<UDynamicMeshComponent>() : nullptr;
	if (!Cutter || !Cutter->GetDynamicMesh())
	{
		return false;
	}
	OutCutter = Cutter->GetDynamicMesh();
	// With an unrotated, unscaled wall at X 500, a cutter at X 620 ends up 120 along the wall.
	OutRelativeTransform = Cutter->GetComponentTransform().GetRelativeTransform(GetActorTransform());
	return true;
}

void AWallDynamic::ApplyPlaceableCut(AActor* Placeable)
{
	UDynamicMesh* Cutter = nullptr;
	FTransform RelativeTransform;
	if (!IsValid(Placeable) || !GetPlaceableCutter(Placeable, Cutter, RelativeTransform))
	{
		return;
	}
	ApplyCut(Cutter, RelativeTransform);
}

// Changes only the present mesh: no repair, no new slots or UVs, and the dirty flag stays as it
// is. Returns false when there is no cutter or the wall has no triangles yet.
bool AWallDynamic::ApplyCut(UDynamicMesh* CutterMesh, const FTransform& RelativeTransform)
{
	if (!CutterMesh || !DynamicMeshComponent || DynamicMeshComponent->GetDynamicMesh()->GetTriangleCount() == 0)
	{
		return false;
	}
	const FGeometryScriptMeshBooleanOptions Options = CutOptions();
	bool bCut = false;
	const FDynamicMesh3& Tool = CutterMesh->GetMeshRef();
	DynamicMeshComponent->GetDynamicMesh()->EditMesh([&](FDynamicMesh3& Mesh)
													 { bCut = UE::GeometryScript::ApplyMeshBoolean(Mesh, FTransform::Identity, Tool, RelativeTransform, EGeometryScriptBooleanOperation::Subtract, Options); });
	ReleaseAllComputeMeshes();
	return bCut;
}

void AWallDynamic::AddPlaceable(AActor* Placeable)
{
	// A second entry for the same actor would subtract its cutter twice in each rebuild.
	if (!Placeable || PlacedPlaceables.Contains(Placeable))
	{
		return;
	}
	PlacedPlaceables.Add(Placeable);
	UpdateDynamicMesh();
}

float AWallDynamic::GetWallHeight() const
{
	return GUIWall ? GUIWall->WallHeight : 0.0f;
}

float AWallDynamic::GetWallThickness() const
{
	return GUIWall ? GUIWall->Thickness : 0.0f;
}

float AWallDynamic::GetWallLength() const
{
	return GUIWall ? GUIWall->Length : 0.0f;
}

// Nothing is rebuilt here; the mesh reads the height from the widget at its next rebuild.
void AWallDynamic::SetWallHeight(float NewHeight)
{
	if (GUIWall)
	{
		GUIWall->SetWallHeight(NewHeight);
	}
}

void AWallDynamic::SetWallThickness(float NewThickness)
{
	if (GUIWall)
	{
		GUIWall->SetWallThickness(NewThickness);
	}
}

void AWallDynamic::SetWallLength(float NewLength)
{
	if (GUIWall)
	{
		GUIWall->SetWallLength(NewLength);
	}
}

void AWallDynamic::SetWallAngle(float NewAngle)
{
	if (GUIWall)
	{
		GUIWall->SetWallAngle(NewAngle);
	}
}

bool AWallDynamic::GetCanSplit() const
{
	return GUIWall && GUIWall->bIsSplitMode;
}

void AWallDynamic::DuplicateWall()
{
	if (GUIWall)
	{
		GUIWall->DuplicateWall();
	}
}

void AWallDynamic::HandleSelection()
{
	if (HVPlayerController)
	{
		HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(this));
	}
}

void AWallDynamic::UpdateVisibility(bool bVisible)
{
	SetActorHiddenInGame(!bVisible);
	if (DynamicMeshComponent)
	{
		// A hidden wall still casts its shadow and light into the room.
		DynamicMeshComponent->SetCastHiddenShadow(!bVisible);
		DynamicMeshComponent->SetAffectIndirectLightingWhileHidden(!bVisible);
		// Without collision a hidden wall no longer stops traces, so objects behind it can be hit.
		DynamicMeshComponent->SetCollisionEnabled(bVisible ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
	}
	for (AActor* Placeable : PlacedPlaceables)
	{
		if (!IsValid(Placeable))
		{
			continue;
		}
		Placeable->SetActorHiddenInGame(!bVisible);
		Placeable->SetActorEnableCollision(bVisible);
		TArray<UStaticMeshComponent*> Meshes;
		// Only static meshes are set to cast while hidden; an opening's cutter is a dynamic mesh
		// and is left out.
		Placeable->GetComponents<UStaticMeshComponent>(Meshes);
		for (UStaticMeshComponent* Mesh : Meshes)
		{
			Mesh->SetCastHiddenShadow(!bVisible);
			Mesh->SetAffectIndirectLightingWhileHidden(!bVisible);
		}
	}
}

void AWallDynamic::SetSelected(bool bInSelected)
{
	// The widget holds the selection state, so comparing with it stops repeated calls from setting
	// the outline again.
	if (!GUIWall || GUIWall->bIsSelected == bInSelected)
	{
		return;
	}
	GUIWall->SetSelected(bInSelected);
	HVUtils::ApplySelectionOutline(this, bInSelected);
}

bool AWallDynamic::GetSelected() const
{
	return GUIWall && GUIWall->bIsSelected;
}

// Deletes the openings and the wall inside one transaction, so that they form a single undo step.
// Without a controller nothing is deleted, which also makes a repeated call harmless, since the
// pointer is cleared near the end.
void AWallDynamic::DeleteObject()
{
	if (!HVPlayerController)
	{
		return;
	}
	AHVPlayerController* Controller = HVPlayerController;
	Controller->BeginTransaction();
	// The copy is required: each opening's DeleteObject removes it from PlacedPlaceables through
	// LeaveOwnerWall.
	for (AActor* Placeable : TArray<TObjectPtr<AActor>>(PlacedPlaceables))
	{
		if (IsValid(Placeable) && IsPlaceableAttachedToThisWall(Placeable))
		{
			if (IInteractable* Opening = Cast<IInteractable>(Placeable))
			{
				Opening->DeleteObject();
			}
		}
	}
	PlacedPlaceables.Empty();
	Controller->HandleObjectSelection(TScriptInterface<IInteractable>());
	// Has to come while GUIWall is still set, because ToSaveData returns an empty struct without
	// it.
	Controller->RegisterActorDeleted(TScriptInterface<ISaveInterface>(this));
	Controller->UnregisterActor(InstanceUniqueId);
	if (UGUIWallBase* Widget = GUIWall)
	{
		// Cleared before the widget is destroyed, so a call back into the wall from there finds no
		// widget to act on.
		GUIWall = nullptr;
		Widget->DestroyObject();
	}
	if (UWorld* World = GetWorld())
	{
		// The openings deleted above have each requested a rebuild of this wall; none should run
		// for an actor about to be destroyed.
		World->GetTimerManager().ClearTimer(RebuildTimerHandle);
	}
	Controller->EndTransaction();
	HVPlayerController = nullptr;
	Destroy();
}

void AWallDynamic::LockObject(bool bInLocked)
{
	if (DynamicMeshComponent)
	{
		// Removing collision lets traces pass through a locked wall.
		DynamicMeshComponent->SetCollisionEnabled(bInLocked ? ECollisionEnabled::NoCollision : ECollisionEnabled::QueryAndPhysics);
	}
	if (GUIWall)
	{
		GUIWall->SetLocked(bInLocked);
	}
	bIsLocked = bInLocked;
}

void AWallDynamic::RecordUndoSnapshot()
{
	if (HVPlayerController)
	{
		HVPlayerController->RequestSnapshotForActor(InstanceUniqueId);
	}
}

// Each call needs a matching EndUndoTransaction.
void AWallDynamic::BeginUndoTransaction()
{
	if (HVPlayerController)
	{
		HVPlayerController->BeginTransaction();
	}
}

void AWallDynamic::EndUndoTransaction()
{
	if (HVPlayerController)
	{
		HVPlayerController->EndTransaction();
	}
}

bool AWallDynamic::IsUndoRedoInProgress() const
{
	return HVPlayerController && HVPlayerController->IsUndoRedoInProgress();
}

void AWallDynamic::SetObjectRotation(FRotator NewRotation)
{
	SetActorRotation(NewRotation);
	OnObjectRotationChanged.Broadcast(NewRotation);
}

FBox AWallDynamic::GetObjectBounds() const
{
	// The argument includes components without collision, so a locked or hidden wall still reports
	// its bounds.
	return GetComponentsBoundingBox(true);
}

FString AWallDynamic::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, HVPlayerController);
}

void AWallDynamic::SetInstanceUniqueId(const FString& NewId)
{
	FSaveIdentity::Set(InstanceUniqueId, NewId, this, HVPlayerController);
}

FInstancedStruct AWallDynamic::ToSaveData()
{
	if (!GUIWall)
	{
		return FInstancedStruct();
	}
	FWallSaveData Record;
	Record.InstanceUniqueId = InstanceUniqueId;
	// The wall's place is carried by its start and end positions, so the transform is left
	// neutral.
	Record.ActorTransform = FTransform::Identity;
	Record.StartPosition = GUIWall->StartPosition;
	Record.EndPosition = GUIWall->EndPosition;
	Record.Thickness = GUIWall->Thickness;
	Record.WallHeight = GUIWall->WallHeight;
	Record.AlignmentMode = GUIWall->AlignmentMode;
	Record.Tags = Tags;
	Record.MeshData = GetMeshMaterialSaveData();
	return FInstancedStruct::Make(Record);
}

void AWallDynamic::ApplySaveData(const FInstancedStruct& SaveData)
{
	if (!DynamicMeshComponent || !FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FWallSaveData::StaticStruct(), this, HVPlayerController))
	{
		return;
	}
	const FWallSaveData Record = *SaveData.GetPtr<FWallSaveData>();
	Tags = Record.Tags;
	if (GUIWall)
	{
		// The thickness goes before the points: a thickness change keeps the drawn line and so moves the centre
		// points of an Inner or Outer wall, which the record's points must then put back exactly.
		GUIWall->SetAlignmentMode(Record.AlignmentMode);
		GUIWall->SetWallThickness(Record.Thickness);
		GUIWall->SetWallPoints(Record.StartPosition, Record.EndPosition);
		GUIWall->SetWallHeight(Record.WallHeight);
	}
	TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>> SharedInstances;
	const FString MeshName = DynamicMeshComponent->GetName();
	for (const TPair<FString, FMeshMaterialSaveData>& Entry : Record.MeshData)
	{
		// Materials are matched by component name, ignoring case; entries saved for other meshes
		// are skipped.
		if (!Entry.Key.Equals(MeshName, ESearchCase::IgnoreCase))
		{
			continue;
		}
		for (const FMaterialSaveData& Slot : Entry.Value.MaterialData)
		{
			// Guards against a record with more slots than the mesh has now; the surplus is
			// ignored.
			if (Slot.MaterialIndex >= 0 && Slot.MaterialIndex < DynamicMeshComponent->GetNumMaterials())
			{
				RestoreMaterialFromSaveData(DynamicMeshComponent, Slot.MaterialIndex, Slot, nullptr, FString(), -1, &SharedInstances);
			}
		}
	}
	if (GUIWall)
	{
		// Connecting depends on where the wall's ends lie, so it waits until the saved points have
		// been set.
		GUIWall->ConnectHandlesToNearbyWalls();
		GUIWall->FinishWallConnections();
	}
	UpdateDynamicMesh();
}
