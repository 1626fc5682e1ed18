/*
 * Builds and edits a beam or column whose dimensions live in its plan widget, GUIBeam. UpdateMesh
 * marks the mesh dirty and starts a short timer; RebuildBeamMesh then reads the widget's sizes,
 * extrudes FootprintVertices and, for a column, sweeps a moulding around it. The location,
 * rotation and transform setters move the actor, tell listeners and pass the new placement to the
 * widget. Scaling ends up in the widget's dimensions instead of staying on the actor. Without a
 * widget the actor can still move, but it rebuilds nothing, reports itself as not selected and
 * saves an empty record.
 */
#include "Actors/BeamDynamic.h"

#include "Actors/MoldingGenerator.h"
#include "Actors/SaveData/BeamSaveData.h"
#include "Actors/SaveData/SaveIdentity.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "GUI/Drawings/GUIBeam.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"
#include "Web/HVCatalogSubsystem.h"

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
const FName BeamCollisionProfile(TEXT("Wall"));
constexpr int32 FaceSlotCount = 6;

AHVPlayerController* FindEditingController(const AActor* Actor)
{
	const UWorld* World = Actor ? Actor->GetWorld() : nullptr;
	return World ? Cast<AHVPlayerController>(World->GetFirstPlayerController()) : nullptr;
}

void ApplyCollision(UDynamicMeshComponent* Component)
{
	if (Component)
	{
		Component->SetComplexAsSimpleCollisionEnabled(true, false);
		Component->SetCollisionProfileName(BeamCollisionProfile);
	}
}

/** The new extent for a scale change; an old scale of 0 gives no ratio, so the extent stays. */
float ScaleExtent(float Extent, double OldScale, double NewScale)
{
	// The ratio counts from the current scale, so a second change before the rebuild is not
	// applied twice: 200 going from scale 1 to 1.5 gives 300, then 1.5 to 3 gives 600. A zero or
	// negative new scale is held at MinScaledExtent.
	const float Scaled = FMath::IsNearlyZero(OldScale) ? Extent : static_cast<float>(Extent * NewScale / OldScale);
	return FMath::Max(Scaled, ABeamDynamic::MinScaledExtent);
}
} // namespace

const TArray<FString>& ABeamDynamic::GetFaceSlotNames()
{
	// The position in the list is the material slot, and SetupFaceSlots indexes it up to
	// FaceSlotCount - 1, so the list must not be shorter than that count.
	static const TArray<FString> Names = {TEXT("Left Face"), TEXT("Right Face"), TEXT("Front Face"), TEXT("Back Face"), TEXT("Top Face"), TEXT("Bottom Face")};
	return Names;
}

ABeamDynamic::ABeamDynamic()
{
	PrimaryActorTick.bCanEverTick = false;
	SweepMoldingMeshComponent = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("SweepMoldingMeshComponent"));
	SweepMoldingMeshComponent->SetupAttachment(DynamicMeshComponent);
	SweepMoldingMeshComponent->bUseAttachParentBound = true;
	ApplyCollision(DynamicMeshComponent);
	ApplyCollision(SweepMoldingMeshComponent);
}

void ABeamDynamic::BeginPlay()
{
	Super::BeginPlay();
	HVPlayerController = FindEditingController(this);
	SetupFaceSlots();
}

void ABeamDynamic::SetupFaceSlots()
{
	if (!DynamicMeshComponent || !SweepMoldingMeshComponent)
	{
		return;
	}
	// Both entries are made before the catalog is checked, so each mesh has a map entry, though an
	// empty one, even when no default material is available.
	MeshToMaterialIndexTextureMap.FindOrAdd(DynamicMeshComponent);
	MeshToMaterialIndexTextureMap.FindOrAdd(SweepMoldingMeshComponent);
	UGameInstance* GameInstance = GetWorld() ? GetWorld()->GetGameInstance() : nullptr;
	UHVCatalogSubsystem* Catalog = GameInstance ? GameInstance->GetSubsystem<UHVCatalogSubsystem>() : nullptr;
	if (!Catalog || !Catalog->DefaultWallMaterial)
	{
		return;
	}
	// The six faces share one instance id so that they edit as one material.
	const FGuid SharedId = FGuid::NewGuid();
	for (int32 SlotIndex = 0; SlotIndex < FaceSlotCount; ++SlotIndex)
	{
		FMaterialTextureData Data = Catalog->TextureData;
		Data.Name = GetFaceSlotNames()[SlotIndex];
		Data.bIsShared = true;
		Data.MaterialInstanceID = SharedId;
		DynamicMeshComponent->SetMaterial(SlotIndex, MakeSlotInstance(Catalog->DefaultWallMaterial, this));
		MeshToMaterialIndexTextureMap.FindOrAdd(DynamicMeshComponent).MaterialIndexToData.Add(SlotIndex, Data);
	}
	FMaterialTextureData MoldingData = Catalog->TextureData;
	MoldingData.Name = TEXT("Molding");
	MoldingData.bIsShared = true;
	MoldingData.MaterialInstanceID = FGuid::NewGuid();
	SweepMoldingMeshComponent->SetMaterial(0, MakeSlotInstance(Catalog->DefaultWallMaterial, this));
	MeshToMaterialIndexTextureMap.FindOrAdd(SweepMoldingMeshComponent).MaterialIndexToData.Add(0, MoldingData);
}

void ABeamDynamic::SetGUIBeam(UGUIBeam* Widget)
{
	GUIBeam = Widget;
	if (Widget)
	{
		BeamType = Widget->BeamType;
	}
	if (!HVPlayerController)
	{
		HVPlayerController = FindEditingController(this);
	}
	if (!HVPlayerController)
	{
		return;
	}
	HVPlayerController->OnPawnModeChanged.AddUniqueDynamic(this, &ABeamDynamic::HandlePawnModeChanged);
	// The event reports only later changes, so the current mode is applied by hand. The id is then
	// fetched for its side effect: it is created if the beam has none.
	HandlePawnModeChanged(HVPlayerController->CurrentPawnMode);
	GetInstanceUniqueId();
}

void ABeamDynamic::RegisterWithController()
{
	if (HVPlayerController)
	{
		HVPlayerController->RegisterActorCreated(GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(this));
	}
}

void ABeamDynamic::UpdateMesh()
{
	bMeshDirty = true;
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	FTimerManager& Timers = World->GetTimerManager();
	// The first change of a burst starts the timer; later ones ride on it.
	if (Timers.TimerExists(RebuildTimerHandle) && !Timers.IsTimerPaused(RebuildTimerHandle))
	{
		return;
	}
	// The delay runs from the first change and is not restarted, so a steady stream of changes
	// still gets rebuilt at intervals. Each rebuild reads the widget's newest values.
	Timers.SetTimer(RebuildTimerHandle, this, &ABeamDynamic::RebuildBeamMesh, RebuildDelaySeconds, false);
}

void ABeamDynamic::RebuildBeamMesh()
{
	if (!bMeshDirty)
	{
		return;
	}
	// SetObjectScale has already put the scale into the widget's dimensions, so leaving it on the
	// actor would apply it twice.
	SetActorScale3D(FVector::OneVector);
	bMeshDirty = false;
	if (!GUIBeam || !DynamicMeshComponent)
	{
		return;
	}
	++RebuildCount;
	BeamType = GUIBeam->BeamType;
	const bool bColumn = GUIBeam->BeamType == EBeamType::Column;
	const float Height = GUIBeam->Height;
	DynamicMeshComponent->GetDynamicMesh()->EditMesh([this, Height, bColumn](FDynamicMesh3& Mesh)
													 {
		Mesh.Clear();
		EnableMaterialIDs(Mesh);
		FGeometryScriptPrimitiveOptions Options;
		Options.PolygroupMode = EGeometryScriptPrimitivePolygroupMode::PerFace;
		Options.bFlipOrientation = false;
		Options.UVMode = EGeometryScriptPrimitiveUVMode::ScaleToFill;
		Options.MaterialID = 0;
		// One step more for each full 100 of height: 99 gives 1, 250 gives 3.
		const int32 HeightSteps = 1 + FMath::FloorToInt(Height / 100.0f);
		// A column stands on the actor's origin and a beam is centred on it: with a height of 300
		// they span 0 to 300 and -150 to 150.
		AppendSimpleExtrudePolygon(Mesh, Options, FTransform::Identity, FootprintVertices, Height, HeightSteps, true, bColumn ? EGeometryScriptPrimitiveOriginMode::Base : EGeometryScriptPrimitiveOriginMode::Center);
		// These steps build on each other: the ids are chosen by face normal on the repaired mesh,
		// the fixed 100-unit box keeps the texture size independent of the beam's size, and
		// tangents come last because they need both UVs and normals.
		AWallDynamic::RepairDynamicMesh(Mesh);
		AWallDynamic::AssignFaceMaterialIdsByNormal(Mesh);
		SetMeshUVsFromBoxProjection(Mesh, 0, FTransform(FQuat::Identity, FVector::ZeroVector, FVector(100.0, 100.0, 100.0)), 2);
		SetPerFaceNormals(Mesh);
		ComputeTangents(Mesh, FGeometryScriptTangentsOptions()); });
	ApplyCollision(DynamicMeshComponent);

	if (!SweepMoldingMeshComponent)
	{
		return;
	}
	// Length is the X extent and Width the Y extent. A Length of 40 gives 39.8, so the path's
	// corners lie at x = 19.9 and -19.9, just inside faces at 20 and -20.
	const float W = GUIBeam->Length - 0.2f;
	const float L = GUIBeam->Width - 0.2f;
	if (bColumn)
	{
		// 0.1 cm inside each face, walked clockwise so that the profile's depth points out of the column.
		const TArray<FTransform> Path = {FTransform(FVector(W / 2, -L / 2, 0)), FTransform(FVector(-W / 2, -L / 2, 0)), FTransform(FVector(-W / 2, L / 2, 0)), FTransform(FVector(W / 2, L / 2, 0))};
		UMoldingGenerator::SweepMoldingProfile(SweepMoldingMeshComponent, UMoldingGenerator::DefaultMoldingProfile(), Path, true);
	}
	else
	{
		// Removes the moulding left from a time when this was a column.
		SweepMoldingMeshComponent->GetDynamicMesh()->EditMesh([](FDynamicMesh3& Mesh)
															  { Mesh.Clear(); });
	}
	ApplyCollision(SweepMoldingMeshComponent);
}

// Switches component visibility, while SetBeamHidden uses the actor's hidden flag, so leaving the
// top-down view does not reveal a beam hidden there. Collision goes off too, since an invisible
// mesh would still be hit by traces.
void ABeamDynamic::HandlePawnModeChanged(EPawnMode NewMode)
{
	const bool bVisible = NewMode != EPawnMode::TopDown;
	for (UDynamicMeshComponent* Component : {DynamicMeshComponent.Get(), SweepMoldingMeshComponent.Get()})
	{
		if (Component)
		{
			Component->SetVisibility(bVisible, true);
			Component->SetCollisionEnabled(bVisible ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
		}
	}
}

void ABeamDynamic::HandleSelection()
{
	if (HVPlayerController)
	{
		HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(this));
	}
}

void ABeamDynamic::MarkForReplication(bool bStarted)
{
	RecordUndoSnapshot();
	if (HVPlayerController)
	{
		HVPlayerController->OnActorDragStateChanged(this, bStarted);
	}
}

void ABeamDynamic::SetBeamHidden(bool bHidden)
{
	// The actor's own type decides, so a column stays visible even when its widget is gone.
	const EBeamType Type = GUIBeam ? GUIBeam->BeamType : BeamType;
	if (Type == EBeamType::Column)
	{
		return;
	}
	// Kept for SetSelected, which does not pass the selection on to the widget of a hidden beam.
	bIsHidden = bHidden;
	SetActorHiddenInGame(bHidden);
	for (UDynamicMeshComponent* Component : {DynamicMeshComponent.Get(), SweepMoldingMeshComponent.Get()})
	{
		if (Component)
		{
			// A hidden beam keeps throwing its shadow.
			Component->SetCastHiddenShadow(bHidden);
			Component->SetAffectIndirectLightingWhileHidden(!bHidden);
		}
	}
	if (GUIBeam)
	{
		GUIBeam->SetBeamHidden(bHidden);
	}
}

void ABeamDynamic::RotateBy90()
{
	FRotator Rotation = GetActorRotation();
	// Not wrapped, so a yaw of 180 is sent on to listeners and the widget as 270.
	Rotation.Yaw += 90.0;
	RecordUndoSnapshot();
	SetActorRotation(Rotation);
	OnObjectRotationChanged.Broadcast(Rotation);
	if (GUIBeam)
	{
		GUIBeam->UpdateFromActorTransform(GetActorLocation(), Rotation);
	}
}

// The selected flag lives in the widget, where GetSelected reads it. The outline is applied even
// when the widget is skipped.
void ABeamDynamic::SetSelected(bool bInSelected)
{
	if (GUIBeam && !bIsHidden)
	{
		GUIBeam->SetSelected(bInSelected);
	}
	HVUtils::ApplySelectionOutline(this, bInSelected);
}

bool ABeamDynamic::GetSelected() const
{
	return GUIBeam && GUIBeam->bIsSelected;
}

// Order matters. The controller records the deletion while the beam is still whole, and clearing
// the pointer makes later snapshot requests do nothing. The links between beam and widget are cut
// on both sides before the widget is removed, so neither can reach the other through them
// afterwards. Clearing the timer keeps a pending rebuild from running on a beam being deleted.
void ABeamDynamic::DeleteObject()
{
	if (HVPlayerController)
	{
		HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
		HVPlayerController->RegisterActorDeleted(TScriptInterface<ISaveInterface>(this));
		HVPlayerController = nullptr;
	}
	if (UGUIBeam* Widget = GUIBeam)
	{
		GUIBeam = nullptr;
		Widget->BeamActor = nullptr;
		Widget->RemoveFromParent();
	}
	if (UWorld* World = GetWorld())
	{
		World->GetTimerManager().ClearTimer(RebuildTimerHandle);
	}
	// Groups and the selection drop the beam on this event.
	OnObjectDestroyed.Broadcast(TScriptInterface<IInteractable>(this));
	Destroy();
}

void ABeamDynamic::RecordUndoSnapshot()
{
	if (HVPlayerController)
	{
		HVPlayerController->RequestSnapshotForActor(InstanceUniqueId);
	}
}

ETransformCapability ABeamDynamic::GetTransformCapabilities() const
{
	return ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale;
}

void ABeamDynamic::SetObjectLocation(FVector NewLocation)
{
	RecordUndoSnapshot();
	SetActorLocation(NewLocation);
	OnObjectLocationChanged.Broadcast(NewLocation);
	if (GUIBeam)
	{
		GUIBeam->UpdateFromActorTransform(NewLocation, GetActorRotation());
	}
}

void ABeamDynamic::SetObjectRotation(FRotator NewRotation)
{
	RecordUndoSnapshot();
	SetActorRotation(NewRotation);
	OnObjectRotationChanged.Broadcast(NewRotation);
	if (GUIBeam)
	{
		GUIBeam->UpdateFromActorTransform(GetActorLocation(), NewRotation);
	}
}

void ABeamDynamic::SetObjectScale(FVector NewScale)
{
	RecordUndoSnapshot();
	// Read before the new scale is set, because ScaleExtent needs the ratio of the two.
	const FVector OldScale = GetActorScale3D();
	SetActorScale3D(NewScale);
	OnObjectScaleChanged.Broadcast(NewScale);
	if (GUIBeam)
	{
		// The scale is baked into the dimensions (the widget's Length is the actor's X extent); the next rebuild
		// puts the actor scale back to 1.
		GUIBeam->SetBeamProperties(GUIBeam->BeamType, ScaleExtent(GUIBeam->Length, OldScale.X, NewScale.X), ScaleExtent(GUIBeam->Width, OldScale.Y, NewScale.Y), ScaleExtent(GUIBeam->Height, OldScale.Z, NewScale.Z));
	}
}

void ABeamDynamic::SetObjectTransform(FTransform NewTransform)
{
	RecordUndoSnapshot();
	SetActorTransform(NewTransform);
	OnObjectTransformChanged.Broadcast(NewTransform);
	if (GUIBeam)
	{
		GUIBeam->UpdateFromActorTransform(NewTransform.GetTranslation(), NewTransform.Rotator());
	}
}

FString ABeamDynamic::GetInstanceUniqueId()
{
	return FSaveIdentity::GetOrCreate(InstanceUniqueId, this, FindEditingController(this));
}

void ABeamDynamic::SetInstanceUniqueId(const FString& NewId)
{
	if (AHVPlayerController* Controller = FindEditingController(this))
	{
		FSaveIdentity::Set(InstanceUniqueId, NewId, this, Controller);
	}
}

FInstancedStruct ABeamDynamic::ToSaveData()
{
	if (!GUIBeam)
	{
		return FInstancedStruct();
	}
	FBeamSaveData Record;
	Record.InstanceUniqueId = InstanceUniqueId;
	Record.ActorTransform = GetRootComponent() ? GetRootComponent()->GetComponentTransform() : FTransform::Identity;
	Record.Type = GUIBeam->BeamType;
	// The record's Width is the X extent, which the widget calls Length.
	Record.Width = GUIBeam->Length;
	// A widget Length of 400 and Width of 20 are saved as Width 400 and Length 20. ApplySaveData
	// passes the record's Width first, so the 400 becomes the widget's Length again.
	Record.Length = GUIBeam->Width;
	Record.Height = GUIBeam->Height;
	Record.MeshData = GetMeshMaterialSaveData();
	// The moulding's slot is not saved.
	if (SweepMoldingMeshComponent)
	{
		Record.MeshData.Remove(SweepMoldingMeshComponent->GetName());
	}
	return FInstancedStruct::Make(Record);
}

void ABeamDynamic::ApplySaveData(const FInstancedStruct& SaveData)
{
	if (!DynamicMeshComponent || !FSaveIdentity::AcceptRecord(InstanceUniqueId, SaveData, FBeamSaveData::StaticStruct(), this, FindEditingController(this)))
	{
		return;
	}
	const FBeamSaveData Record = *SaveData.GetPtr<FBeamSaveData>();
	SetActorTransform(Record.ActorTransform);
	BeamType = Record.Type;
	if (GUIBeam)
	{
		GUIBeam->SetBeamProperties(Record.Type, Record.Width, Record.Length, Record.Height);
		GUIBeam->UpdateFromActorTransform(Record.ActorTransform.GetTranslation(), Record.ActorTransform.Rotator());
	}
	// Lives for the whole record and goes to each restore call, so slots with the same id can
	// share one instance across both meshes.
	TMap<FGuid, TObjectPtr<UMaterialInstanceDynamic>> SharedInstances;
	for (const TPair<FString, FMeshMaterialSaveData>& Entry : Record.MeshData)
	{
		UDynamicMeshComponent* Target = nullptr;
		for (UDynamicMeshComponent* Component : {DynamicMeshComponent.Get(), SweepMoldingMeshComponent.Get()})
		{
			if (Component && Entry.Key.Equals(Component->GetName(), ESearchCase::IgnoreCase))
			{
				Target = Component;
				break;
			}
		}
		if (!Target)
		{
			continue;
		}
		for (const FMaterialSaveData& Slot : Entry.Value.MaterialData)
		{
			// Slots beyond the target's current materials are skipped, so SetupFaceSlots has to
			// have run first: with six slots, 0 to 5 are accepted and 6 is not.
			if (Slot.MaterialIndex >= 0 && Slot.MaterialIndex < Target->GetNumMaterials())
			{
				RestoreMaterialFromSaveData(Target, Slot.MaterialIndex, Slot, nullptr, FString(), -1, &SharedInstances);
			}
		}
	}
}

void ABeamDynamic::CopyMaterialSlotsFrom(ABeamDynamic* Source)
{
	// Copying from itself would add to the map while the loop below walks it.
	if (!Source || Source == this)
	{
		return;
	}
	TArray<UMeshComponent*> OwnMeshes;
	GetComponents(OwnMeshes);
	for (const TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : Source->MeshToMaterialIndexTextureMap)
	{
		const UMeshComponent* SourceMesh = Entry.Key;
		if (!SourceMesh)
		{
			continue;
		}
		// Both beams are built alike, so a component of the same name is the same part.
		UMeshComponent* const* Found = OwnMeshes.FindByPredicate([SourceMesh](const UMeshComponent* Mesh)
																 { return Mesh && Mesh->GetFName() == SourceMesh->GetFName(); });
		UMeshComponent* Target = Found ? *Found : nullptr;
		if (!Target)
		{
			continue;
		}
		FMaterialTextureMap& Slots = MeshToMaterialIndexTextureMap.FindOrAdd(Target);
		for (const TPair<int32, FMaterialTextureData>& Slot : Entry.Value.MaterialIndexToData)
		{
			UMaterialInterface* Material = SourceMesh->GetMaterial(Slot.Key);
			if (UMaterialInstanceDynamic* Dynamic = Cast<UMaterialInstanceDynamic>(Material))
			{
				// Gives this beam its own instance, so later edits to one beam do not show on the
				// other. It is made from the parent and then takes over the source's parameter
				// values, because a dynamic instance cannot be the parent of another.
				UMaterialInstanceDynamic* Copy = UMaterialInstanceDynamic::Create(Dynamic->GetParent(), this);
				if (Copy)
				{
					Copy->CopyParameterOverrides(Dynamic);
					Material = Copy;
				}
			}
			if (Material)
			{
				Target->SetMaterial(Slot.Key, Material);
			}
			Slots.MaterialIndexToData.Add(Slot.Key, Slot.Value);
		}
	}
}
