/*
 * Places, moves, duplicates and saves a loaded model, and lets its tags steer collision and
 * shadows. Pointer placement, rotation input and the direct setters keep one order: undo snapshot,
 * new transform, broadcast, OnTransformChanged. During a drag a repeating timer runs
 * UpdateObjectPosition, which traces from the pointer and sets the model against the surface it
 * hits; EndDrag stops the timer and settles the cuts at once. ApplySaveData restores transform,
 * tags and ids immediately, but parks the record in PendingSaveData while the meshes are not
 * ready.
 */
#include "Actors/FloorGLTFActor.h"

#include "Actors/SaveData/FloorGltfSaveData.h"
#include "Components/BoxComponent.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/HitResult.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

namespace
{
const FName RugCollisionProfile(TEXT("Zemin"));
const FName CutterCollisionProfile(TEXT("NoCollision"));
/** Above this the hit surface faces up (a floor); below its negative it faces down (a ceiling). */
constexpr double UpwardNormalZ = 0.7;

bool HasTagIgnoringAsciiCase(const TArray<FName>& Tags, std::initializer_list<const TCHAR*> Wanted)
{
	for (const FName& Tag : Tags)
	{
		const FString Text = Tag.ToString();
		for (const TCHAR* Candidate : Wanted)
		{
			// The engine folds ASCII letters only, so a dotted capital I never matches "i".
			if (Text.Equals(Candidate, ESearchCase::IgnoreCase))
			{
				return true;
			}
		}
	}
	return false;
}
} // namespace

AFloorGLTFActor::AFloorGLTFActor()
{
	SelectableType = ESelectableTypes::FloorPlaceable;
	PrimaryActorTick.bCanEverTick = true;
}

bool AFloorGLTFActor::IsRug() const
{
	return HasTagIgnoringAsciiCase(Tags, {TEXT("hali"), TEXT("halı")});
}

bool AFloorGLTFActor::IsBackground() const
{
	return HasTagIgnoringAsciiCase(Tags, {TEXT("background")});
}

void AFloorGLTFActor::OnModelLoaded()
{
	Super::OnModelLoaded();
	// Must come before the tag conventions, which need CutterMeshComponent to tell the cutter from
	// the visible meshes of a rug.
	HideCutterMesh();
	ApplyTagConventions();
}

void AFloorGLTFActor::HideCutterMesh()
{
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		const UStaticMesh* StaticMesh = Mesh->GetStaticMesh();
		// Either name will do, the component's or the asset's, in any case. The first match wins
		// and the search ends there.
		const bool bNamed = Mesh->GetName().Contains(TEXT("boolean"), ESearchCase::IgnoreCase) || (StaticMesh && StaticMesh->GetName().Contains(TEXT("boolean"), ESearchCase::IgnoreCase));
		if (!bNamed)
		{
			continue;
		}
		Mesh->SetHiddenInGame(true, false);
		Mesh->SetCollisionProfileName(CutterCollisionProfile);
		// Set after the profile, because applying a profile overwrites the responses to the
		// channels.
		Mesh->SetCollisionResponseToChannel(ECC_Visibility, ECR_Ignore);
		CutterMeshComponent = Mesh;
		return;
	}
}

void AFloorGLTFActor::ApplyTagConventions()
{
	const bool bRug = IsRug();
	// PlaceAlongTrace uses this channel, so a rug looks for its surface on a different channel
	// from other models.
	TraceChannel = bRug ? ECC_Camera : ECC_Visibility;
	const bool bBackground = IsBackground();
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		// The hidden cutter keeps letting every trace through, or the rug would get an invisible floor.
		if (bRug && Mesh != CutterMeshComponent)
		{
			Mesh->SetCollisionProfileName(RugCollisionProfile);
		}
		if (bBackground)
		{
			Mesh->SetCastShadow(false);
			Mesh->bCastStaticShadow = false;
			Mesh->SetAffectDynamicIndirectLighting(false);
			Mesh->SetAffectDistanceFieldLighting(false);
			// bCastStaticShadow is written directly as a field, so the renderer has to be told to
			// pick it up.
			Mesh->MarkRenderStateDirty();
		}
	}
}

void AFloorGLTFActor::HandlePawnModeChange(EPawnMode NewMode)
{
	const bool bPlanView = NewMode == EPawnMode::TopDown;
	if (bPlanView && bIsSelected && HVPlayerController)
	{
		HVPlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(this));
	}
	TArray<UPrimitiveComponent*> Shown;
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		// Parts the user deleted are left out, or leaving the plan would make them visible again.
		if (!IsHiddenByPartDeletion(Mesh))
		{
			Shown.Add(Mesh);
		}
	}
	TArray<UDynamicMeshComponent*> CutCopies;
	// The copies made for boolean cuts are not static meshes and so are missing from the list
	// above; without them the cut shape would stay visible in the plan.
	GetComponents(CutCopies);
	Shown.Append(CutCopies);
	// In the plan the model is its outline box and its shadow.
	for (UPrimitiveComponent* Component : Shown)
	{
		Component->SetVisibility(!bPlanView, false);
		Component->SetCastHiddenShadow(bPlanView);
		Component->SetCollisionEnabled(bPlanView ? ECollisionEnabled::NoCollision : ECollisionEnabled::QueryOnly);
	}
	SetBoundingBoxVisible(bPlanView);
}

void AFloorGLTFActor::RotateObject()
{
	RecordUndoSnapshot();
	FRotator Rotation = GetActorRotation();
	Rotation.Yaw += 90.0;
	SetActorRotation(Rotation, ETeleportType::TeleportPhysics);
	// Listeners get the rotation read back from the actor, not the sum computed above.
	OnObjectRotationChanged.Broadcast(GetActorRotation());
	OnTransformChanged();
}

void AFloorGLTFActor::UpdateObjectRotation(float Input)
{
	RecordUndoSnapshot();
	FRotator Rotation = GetActorRotation();
	// Positive input turns the model towards smaller yaw: an input of 10 takes a yaw of 30 to 20.
	Rotation.Yaw -= Input;
	SetActorRotation(Rotation, ETeleportType::TeleportPhysics);
	OnObjectRotationChanged.Broadcast(GetActorRotation());
	OnTransformChanged();
}

AActor* AFloorGLTFActor::DuplicateActor()
{
	UWorld* World = GetWorld();
	if (!Asset || !World)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	// The copy appears exactly where its source stands, so the overlap must neither block nor
	// shift the spawn.
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	// Copied into locals so that the callback holds its own values and does not capture this
	// actor.
	UglTFRuntimeAsset* SourceAsset = Asset;
	const FString SourceModelId = ModelId;
	const TArray<FName> SourceTags = Tags;
	// The tags and the id go in before BeginPlay like with every other spawner, so a copied rug is a rug and a
	// copied background model casts no shadow.
	Parameters.CustomPreSpawnInitalization = [SourceAsset, SourceModelId, SourceTags](AActor* Spawned)
	{
		PrepareForSpawn(Spawned, SourceAsset, SourceModelId, SourceTags, false);
	};
	// Spawned with the scale too, so that the copy of a mirrored model knows from BeginPlay that it is mirrored.
	const FTransform SpawnTransform(GetActorRotation(), GetObjectTransform().GetLocation(), GetActorScale3D());
	AFloorGLTFActor* Copy = Cast<AFloorGLTFActor>(World->SpawnActor(GetClass(), SpawnTransform, Parameters));
	if (!Copy)
	{
		return nullptr;
	}
	TArray<UMeshComponent*> SourceMeshes;
	TArray<UMeshComponent*> TargetMeshes;
	GetComponents(SourceMeshes);
	Copy->GetComponents(TargetMeshes);
	Copy->CopyMaterialsFromComponents(SourceMeshes, TargetMeshes, MeshToMaterialIndexTextureMap);
	Copy->HVPlayerController = HVPlayerController;
	Copy->TraceChannel = TraceChannel;
	Copy->SelectableType = SelectableType;
	Copy->Tags = Tags;
	// The instance id is not carried over here. Cuts find their cutter by that id, so two models
	// sharing one could not be told apart.
	Copy->ModelId = ModelId;
	Copy->SetActorScale3D(GetActorScale3D());
	if (ModelHasModifiedParts())
	{
		Copy->ApplyPartEdits(CollectPartEdits());
	}
	return Copy;
}

void AFloorGLTFActor::UpdateObjectPosition()
{
	// No screen position is given here, whereas UpdatePlacementPosition passes the one it
	// received; both then share the same placement.
	HVUtils::WithPointerRay(HVPlayerController, {}, [this](const FVector& Origin, const FVector& Direction)
							{ PlaceAlongTrace(Origin, Direction); });
}

void AFloorGLTFActor::UpdatePlacementPosition(FVector2D ScreenPosition)
{
	HVUtils::WithPointerRay(HVPlayerController, ScreenPosition, [this](const FVector& Origin, const FVector& Direction)
							{ PlaceAlongTrace(Origin, Direction); });
}

void AFloorGLTFActor::PlaceAlongTrace(const FVector& Origin, const FVector& Direction)
{
	FHitResult Hit;
	// The model ignores itself, or the ray would hit the dragged model and place it on its own
	// surface. Without a hit it stays where it is.
	if (!HVUtils::TracePlacementRay(GetWorld(), Origin, Direction, {.Length = PlacementTraceLength, .Channel = TraceChannel, .IgnoredActors = {this}}, Hit))
	{
		return;
	}
	const FVector Normal = Hit.ImpactNormal;
	const FVector Point = Hit.Location;
	// Kept for GetDimensionDirections, which picks its axes by the surface the model was last
	// placed on.
	SurfaceNormal = Normal;
	// An invalid box (no meshes) counts as a point at the model's origin.
	const FBox Bounds = GetModelBounds().IsValid ? GetModelBounds() : FBox(FVector::ZeroVector, FVector::ZeroVector);
	FRotator Rotation = GetActorRotation();
	FVector Location;
	// A normal with Z 0.7 leans about 45.6 degrees from vertical, so gentler slopes count as floor
	// or ceiling and steeper ones as wall.
	const bool bWall = Normal.Z >= -UpwardNormalZ && Normal.Z <= UpwardNormalZ;
	const bool bTurnToWall = bWall && HVPlayerController && HVPlayerController->bIsShiftDown;
	// With the hit at Z 250 and Bounds.Max.Z at 80, the origin goes to 170. Yaw is kept in this
	// branch, while pitch and roll from an earlier wall placement are cleared.
	if (Normal.Z < -UpwardNormalZ)
	{
		// Hangs with its top at the ceiling.
		Location = FVector(Point.X, Point.Y, Point.Z - Bounds.Max.Z);
		Rotation.Pitch = 0.0;
		Rotation.Roll = 0.0;
	}
	else if (bTurnToWall)
	{
		// The model's local +Y points out of the wall and its back touches it.
		const FRotator Facing = Normal.Rotation();
		// For a wall facing +X the normal has yaw 0, so the model gets yaw -90, which turns its
		// local +Y to +X. If Min.Y is -30, the origin then moves 30 out from the hit along the
		// normal.
		Rotation = FRotator(Facing.Pitch, Facing.Yaw - 90.0, 0.0);
		Location = Point + Normal * FMath::Abs(Bounds.Min.Y);
	}
	else
	{
		// A floor, or a wall without Shift: the model stands upright with its base at the hit.
		Location = FVector(Point.X, Point.Y, Point.Z - Bounds.Min.Z);
		Rotation.Pitch = 0.0;
		Rotation.Roll = 0.0;
	}
	ApplyPlacement(FTransform(Rotation, Location, GetActorScale3D()));
}

void AFloorGLTFActor::ApplyPlacement(const FTransform& NewTransform)
{
	RecordUndoSnapshot();
	SetActorTransform(NewTransform, false, nullptr, ETeleportType::TeleportPhysics);
	OnObjectTransformChanged.Broadcast(GetObjectTransform());
	OnTransformChanged();
}

ETransformCapability AFloorGLTFActor::GetTransformCapabilities() const
{
	return ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale | ETransformCapability::Dimensions;
}

void AFloorGLTFActor::SetObjectLocation(FVector NewLocation)
{
	// Taken before the move so that undo gets the old position; the other setters follow the same
	// order for the same reason.
	RecordUndoSnapshot();
	SetActorLocation(NewLocation);
	OnObjectLocationChanged.Broadcast(NewLocation);
	OnTransformChanged();
}

void AFloorGLTFActor::SetObjectRotation(FRotator NewRotation)
{
	RecordUndoSnapshot();
	SetActorRotation(NewRotation, ETeleportType::TeleportPhysics);
	OnObjectRotationChanged.Broadcast(GetActorRotation());
	OnTransformChanged();
}

void AFloorGLTFActor::SetObjectScale(FVector NewScale)
{
	RecordUndoSnapshot();
	SetActorScale3D(NewScale);
	OnObjectScaleChanged.Broadcast(NewScale);
	OnTransformChanged();
}

void AFloorGLTFActor::SetObjectTransform(FTransform NewTransform)
{
	RecordUndoSnapshot();
	SetActorTransform(NewTransform, false, nullptr, ETeleportType::TeleportPhysics);
	OnObjectTransformChanged.Broadcast(GetObjectTransform());
	OnTransformChanged();
}

void AFloorGLTFActor::StartDrag()
{
	UWorld* World = GetWorld();
	if (!HVPlayerController || !World)
	{
		return;
	}
	// The handle belongs to the controller, so a new drag replaces the timer of the previous one
	// and one model at a time follows the pointer.
	World->GetTimerManager().SetTimer(HVPlayerController->DragTimerHandle, this, &AFloorGLTFActor::UpdateObjectPosition, DragStepSeconds, true);
	HVPlayerController->OnRotateObject.AddUniqueDynamic(this, &AFloorGLTFActor::UpdateObjectRotation);
	HVPlayerController->OnActorDragStateChanged(this, true);
}

void AFloorGLTFActor::EndDrag()
{
	UWorld* World = GetWorld();
	// The drop finishes the transform at once rather than 0.5 s later.
	if (World)
	{
		World->GetTimerManager().ClearTimer(TransformSettleTimerHandle);
	}
	// The broadcast makes each host bound to this cutter start its delayed re-check, which is how
	// a host loses the cut of a model that was dragged away.
	if (bIsDynamicCutter)
	{
		OnActorDragEnded.Broadcast(this);
		ApplyDynamicCut();
	}
	// The model can be a host as well: after it moved, its own cutters may no longer touch it.
	if (HasBooleanCuts())
	{
		ValidateCutterIntersections();
	}
	bTransformDirty = false;
	// Checked only now, so the cuts are settled even for a model without a controller.
	if (!HVPlayerController)
	{
		return;
	}
	if (World)
	{
		World->GetTimerManager().ClearTimer(HVPlayerController->DragTimerHandle);
	}
	HVPlayerController->OnRotateObject.RemoveDynamic(this, &AFloorGLTFActor::UpdateObjectRotation);
	HVPlayerController->OnActorDragStateChanged(this, false);
}

TArray<FVector> AFloorGLTFActor::GetDimensionDirections() const
{
	const FVector Normal = SurfaceNormal;
	// On a floor or ceiling the directions follow the model's own axes, so they turn with it. On a
	// wall they are vertical and along the wall instead.
	if (FMath::Abs(Normal.Z) > UpwardNormalZ)
	{
		const USceneComponent* Root = GetRootComponent();
		const FVector Forward = Root ? Root->GetForwardVector() : FVector(1.0, 0.0, 0.0);
		const FVector Right = Root ? Root->GetRightVector() : FVector(0.0, 1.0, 0.0);
		return {Forward, -Forward, Right, -Right};
	}
	const FVector Up(0.0, 0.0, 1.0);
	FVector Along = FVector::CrossProduct(Up, Normal);
	// For a wall normal of (1, 0, 0) the cross product gives (0, 1, 0). A zero normal gives a zero
	// vector, and the direction then stays zero.
	Along = Along.SizeSquared() < 1e-8 ? FVector::ZeroVector : Along.GetSafeNormal();
	return {Up, -Up, Along, -Along};
}

TArray<AActor*> AFloorGLTFActor::GetDimensionIgnoredActors() const
{
	return {const_cast<AFloorGLTFActor*>(this)};
}

FInstancedStruct AFloorGLTFActor::ToSaveData()
{
	FFloorGltfSaveData Record;
	Record.InstanceUniqueId = InstanceUniqueId;
	Record.ActorTransform = GetObjectTransform();
	Record.ModelId = ModelId;
	Record.Tags = Tags;
	for (const TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : MeshToMaterialIndexTextureMap)
	{
		if (!Entry.Key || Entry.Value.MaterialIndexToData.Num() == 0)
		{
			continue;
		}
		TArray<int32> Slots;
		Entry.Value.MaterialIndexToData.GetKeys(Slots);
		// Map order depends on insertion, so sorting gives the same record for the same materials
		// whatever order they were assigned in.
		Slots.Sort();
		FMeshMaterialSaveData Saved;
		for (int32 Slot : Slots)
		{
			Saved.MaterialData.Add(FMaterialSaveData::FromTextureData(Slot, Entry.Value.MaterialIndexToData[Slot]));
		}
		// Keyed by GetMeshDataKey because a component pointer means nothing once the model has
		// been loaded again.
		Record.MeshData.Add(GetMeshDataKey(Entry.Key), MoveTemp(Saved));
	}
	if (BooleanCutComp)
	{
		Record.AppliedCuts = GetAppliedCuts();
	}
	Record.bIsDynamicCutter = bIsDynamicCutter;
	Record.PartEdits = CollectPartEdits();
	return FInstancedStruct::Make(Record);
}

void AFloorGLTFActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	// An empty record or one of an unrelated type is ignored before anything has changed.
	if (!SaveData.IsValid() || !SaveData.GetScriptStruct()->IsChildOf(FFloorGltfSaveData::StaticStruct()))
	{
		return;
	}
	const FFloorGltfSaveData Record = SaveData.Get<FFloorGltfSaveData>();
	SetActorTransform(Record.ActorTransform);
	// The flags follow the scale the record brings, so that the next mirror or flip undoes the right way.
	const FVector Scale = GetActorScale3D();
	bIsMirrored = Scale.X < 0.0;
	bIsBackForth = Scale.Y < 0.0;
	Tags = Record.Tags;
	ModelId = Record.ModelId;
	SetInstanceUniqueId(Record.InstanceUniqueId);
	bIsDynamicCutter = Record.bIsDynamicCutter;
	OnTransformChanged();

	// Everything above works without meshes, so a model still loading already has its place, tags
	// and ids.
	if (!IsModelReady())
	{
		// The meshes are still being built on workers: their materials and part edits follow once they are there.
		PendingSaveData = SaveData;
		return;
	}
	RestoreMeshMaterials(Record.MeshData, true);
	ApplyPartEdits(Record.PartEdits);
}
