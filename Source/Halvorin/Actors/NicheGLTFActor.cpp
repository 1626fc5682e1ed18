/*
 * Places a loaded model as a recess in a wall and keeps the mesh that cuts its hole fitted to that
 * wall. Pointer traces, drags, rolls and single-value edits all end in SetObjectTransform, which
 * limits the depth position in the wall's frame, moves the actor, refits the cutter and then has
 * the wall rebuild its mesh. OwnerWall is the shared state that decides whether these wall steps
 * run; a drag clears it and the next trace that hits a wall sets it again. The cutter depends on
 * valid ModelBounds, which may be there before or after play begins. Duplication and save data
 * carry over the model, materials, tags and wall link.
 */
#include "Actors/NicheGLTFActor.h"

#include "Actors/SaveData/NicheGLTFSaveData.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

namespace
{
/** Below these the cutter or the actor's depth scale cannot be divided by. */
constexpr double MinModelDepth = 0.0001;
constexpr double MinScale = 1e-8;

/** Whether a niche turned by this rotation in its wall's frame opens on the wall's +Y face. */
bool OpensOnPositiveFace(const FRotator& RelativeRotation)
{
	// The cosine of the yaw is the Y part of the niche's front direction: yaw 30 gives about 0.87
	// and counts as the +Y face, yaw 180 gives -1 and counts as the other.
	return FMath::Cos(FMath::DegreesToRadians(RelativeRotation.Yaw)) > 0.0;
}
} // namespace

ANicheGLTFActor::ANicheGLTFActor()
{
	PrimaryActorTick.bCanEverTick = true;
	SelectableType = ESelectableTypes::Niche;
}

void ANicheGLTFActor::BeginPlay()
{
	Super::BeginPlay();
	// Bounds may already be known here or arrive later through OnModelLoaded. Both routes call
	// BuildCutter, and its flag lets the work happen once.
	if (ModelBounds.IsValid)
	{
		BuildCutter();
	}
}

void ANicheGLTFActor::OnModelLoaded()
{
	Super::OnModelLoaded();
	BuildCutter();
}

void ANicheGLTFActor::BuildCutter()
{
	if (bCutterBuilt || !ModelBounds.IsValid)
	{
		return;
	}
	bCutterBuilt = true;
	// Unscaled depth of the model; SetAttachedWallThickness divides by it to work out how far to
	// stretch the cutter.
	ModelDepth = float(ModelBounds.GetSize().Y);
	UpdateDynamicBooleanMesh();
}

ETransformCapability ANicheGLTFActor::GetTransformCapabilities() const
{
	return ETransformCapability::Translation | ETransformCapability::Rotation | ETransformCapability::Scale;
}

// --- Placement against a wall face ---

void ANicheGLTFActor::UpdateObjectPosition()
{
	HVUtils::WithPointerRay(HVPlayerController, {}, [this](const FVector& Origin, const FVector& Direction)
							{ PlaceAlongTrace(Origin, Direction); });
}

void ANicheGLTFActor::UpdatePlacementPosition(FVector2D ScreenPosition)
{
	HVUtils::WithPointerRay(HVPlayerController, ScreenPosition, [this](const FVector& Origin, const FVector& Direction)
							{ PlaceAlongTrace(Origin, Direction); });
}

void ANicheGLTFActor::PlaceAlongTrace(const FVector& Start, const FVector& Direction)
{
	FHitResult Hit;
	if (!HVUtils::TracePlacementRay(GetWorld(), Start, Direction, {.Length = PlacementTraceLength, .Channel = ECC_Visibility, .IgnoredActors = {this}}, Hit))
	{
		return;
	}
	AWallDynamic* Wall = Cast<AWallDynamic>(Hit.GetActor());
	// A hit on anything but a wall leaves the niche where the last successful trace put it.
	if (!Wall)
	{
		return;
	}
	WallNormal = FVector(Hit.ImpactNormal);
	// The niche's local +Y is its front, so it faces out of the wall.
	FRotator Rotation = WallNormal.Rotation();
	// A rotator made from a normal points local +X along it, so a quarter turn back brings +Y
	// there instead: for a normal along world +X the yaw goes from 0 to -90, which turns local +Y
	// onto +X.
	Rotation.Yaw -= 90.0;
	// StartDrag clears OwnerWall, so on the first hit of a drag even the wall the niche came from
	// is handled as a new one. LeaveOwnerWall has to run while OwnerWall still names the old wall.
	if (Wall != OwnerWall)
	{
		LeaveOwnerWall();
		DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
		AttachToActor(Wall, FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, false));
		OwnerWall = Wall;
	}
	// With Max.Y 10 and a Y scale of 2 the origin goes 20 units behind the hit point. Without
	// valid bounds it lands on the hit point itself.
	const double FrontY = ModelBounds.IsValid ? ModelBounds.Max.Y : 0.0;
	// The front face lies in the wall face; the rest sinks into the wall.
	const FVector Location = FVector(Hit.Location) - WallNormal * (FMath::Abs(GetActorScale3D().Y) * FrontY);
	SetObjectTransform(FTransform(Rotation, Location, GetActorScale3D()));
}

// --- Dragging and rolling ---

void ANicheGLTFActor::StartDrag()
{
	if (!HVPlayerController)
	{
		return;
	}
	RecordUndoSnapshot();
	if (UWorld* World = GetWorld())
	{
		// The looping timer repeats the pointer trace for as long as the drag lasts. Its handle
		// lives on the controller, where EndDrag clears it.
		World->GetTimerManager().SetTimer(HVPlayerController->DragTimerHandle, this, &ANicheGLTFActor::UpdateObjectPosition, DragStepSeconds, true);
	}
	// The unique add keeps a repeated StartDrag from binding the handler twice, which would apply
	// each roll input twice.
	HVPlayerController->OnRotateObject.AddUniqueDynamic(this, &ANicheGLTFActor::UpdateObjectRotation);
	HVPlayerController->OnActorDragStateChanged(this, true);
	// The wall is rebuilt without the hole while the niche moves; it stays attached until another wall takes it.
	LeaveOwnerWall();
	OwnerWall = nullptr;
}

void ANicheGLTFActor::EndDrag()
{
	if (HVPlayerController)
	{
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().ClearTimer(HVPlayerController->DragTimerHandle);
		}
		HVPlayerController->OnRotateObject.RemoveDynamic(this, &ANicheGLTFActor::UpdateObjectRotation);
		HVPlayerController->OnActorDragStateChanged(this, false);
	}
	// Set again only once a wall has been taken since StartDrag cleared it; otherwise there is no
	// wall to hand the niche to.
	if (OwnerWall)
	{
		if (GetAttachParentActor() != OwnerWall)
		{
			DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
			AttachToActor(OwnerWall, FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, EAttachmentRule::KeepWorld, false));
		}
		// The niche must be listed on the wall before the rebuild, so that the rebuilt mesh takes
		// its hole into account.
		OwnerWall->AddPlaceable(this);
		OwnerWall->UpdateDynamicMesh();
	}
	RecordUndoSnapshot();
}

void ANicheGLTFActor::UpdateObjectRotation(float Input)
{
	FRotator Rotation = GetActorRotation();
	Rotation.Roll += Input;
	RecordUndoSnapshot();
	SetObjectTransform(FTransform(Rotation, GetActorLocation(), GetActorScale3D()));
	OnObjectRotationChanged.Broadcast(GetActorRotation());
}

// --- Edits kept inside the wall ---

void ANicheGLTFActor::SetObjectTransform(FTransform NewTransform)
{
	RecordUndoSnapshot();
	// Off a wall the transform is applied as given: no depth limit, no cutter refit and no
	// OnObjectTransformChanged.
	if (!OwnerWall)
	{
		SetActorTransform(NewTransform);
		return;
	}
	// The limits below work in the wall's frame, where Y runs through the thickness and the two
	// faces lie at plus and minus half of it.
	const FTransform WallTransform = OwnerWall->GetActorTransform();
	const FQuat RelativeRotation = WallTransform.GetRotation().Inverse() * NewTransform.GetRotation();
	FVector Local = WallTransform.InverseTransformPosition(NewTransform.GetLocation());
	const FVector Scale = NewTransform.GetScale3D();

	const double Thickness = OwnerWall->GetWallThickness();
	const double HalfThickness = Thickness * 0.5;
	const double Depth = FMath::Abs(Scale.Y) * (ModelBounds.IsValid ? ModelBounds.GetSize().Y : 0.0);
	// The niche's back may reach the other face but never through it, and its front never sinks behind its own face.
	if (OpensOnPositiveFace(RelativeRotation.Rotator()))
	{
		// For a wall 20 thick and a niche 15 deep, local Y is held between 15 - 10 = 5 and 10.
		Local.Y = FMath::Max(Depth - HalfThickness, FMath::Min(HalfThickness, Local.Y));
	}
	else
	{
		// The mirror case: with the same sizes, local Y is held between -10 and 10 - 15 = -5.
		Local.Y = FMath::Max(-HalfThickness, FMath::Min(HalfThickness - Depth, Local.Y));
	}

	const FTransform Relative(RelativeRotation, Local, Scale);
	if (GetAttachParentActor() == OwnerWall)
	{
		SetActorRelativeTransform(Relative);
	}
	else
	{
		// Not attached to the wall, so the wall-relative result is composed back into world space.
		SetActorTransform(Relative * WallTransform);
	}
	// Runs after the move because it reads the actor's new position and scale, and before the
	// rebuild because the hole is cut with the refitted cutter.
	SetAttachedWallThickness(float(Thickness));
	OwnerWall->UpdateDynamicMesh();
	OnObjectTransformChanged.Broadcast(GetActorTransform());
}

void ANicheGLTFActor::SetObjectLocation(FVector NewLocation)
{
	RecordUndoSnapshot();
	FTransform Transform = GetActorTransform();
	Transform.SetLocation(NewLocation);
	SetObjectTransform(Transform);
	// Reports the actor's real location, since the depth limit may have changed the requested one.
	OnObjectLocationChanged.Broadcast(GetActorLocation());
}

void ANicheGLTFActor::SetObjectRotation(FRotator NewRotation)
{
	RecordUndoSnapshot();
	FTransform Transform = GetActorTransform();
	Transform.SetRotation(NewRotation.Quaternion());
	SetObjectTransform(Transform);
	OnObjectRotationChanged.Broadcast(GetActorRotation());
}

void ANicheGLTFActor::SetObjectScale(FVector NewScale)
{
	RecordUndoSnapshot();
	FTransform Transform = GetActorTransform();
	Transform.SetScale3D(NewScale);
	SetObjectTransform(Transform);
	OnObjectScaleChanged.Broadcast(NewScale);
}

void ANicheGLTFActor::SetAttachedWallThickness(float Thickness)
{
	const double ScaleY = FMath::Abs(GetActorScale3D().Y);
	// Model depth and Y scale are both divisors below, so values near zero leave the cutter as it
	// was.
	if (!DynamicMeshComponent || ModelDepth <= MinModelDepth || ScaleY <= MinScale || !ModelBounds.IsValid)
	{
		return;
	}
	FVector Local;
	FRotator RelativeRotation;
	if (OwnerWall)
	{
		const FTransform WallTransform = OwnerWall->GetActorTransform();
		Local = WallTransform.InverseTransformPosition(GetActorLocation());
		RelativeRotation = (WallTransform.GetRotation().Inverse() * GetActorQuat()).Rotator();
	}
	else
	{
		// With no OwnerWall the attach parent's frame stands in for the wall's, as for a niche
		// that is still attached while a drag has cleared OwnerWall.
		Local = GetRootComponent()->GetRelativeLocation();
		RelativeRotation = GetRootComponent()->GetRelativeRotation();
	}
	const double HalfThickness = Thickness * 0.5;
	// Distance from the niche's origin to the face it opens on, in model units.
	const double ToFace = OpensOnPositiveFace(RelativeRotation) ? (HalfThickness - Local.Y) / ScaleY : (Local.Y + HalfThickness) / ScaleY;
	const double MinY = ModelBounds.Min.Y;
	const double MaxY = ModelBounds.Max.Y;
	// Takes whichever lies further out, the wall face or the model's own front, so no skin of wall
	// is left across the opening. The margin is divided by the scale to bring it into model units
	// like the rest.
	const double Front = FMath::Max(ToFace, MaxY) + FaceCutMargin / ScaleY;

	FVector CutterScale = DynamicMeshComponent->GetRelativeScale3D();
	// Stretches the cutter to span MinY to Front. With bounds from -15 to 0 and Front at 3 the
	// scale is 18 / 15 = 1.2.
	CutterScale.Y = (Front - MinY) / ModelDepth;
	DynamicMeshComponent->SetRelativeScale3D(CutterScale);
	FVector CutterLocation = DynamicMeshComponent->GetRelativeLocation();
	// Scaling works about the component's origin, so this offset puts the back at MinY again. In
	// the same example it is -6 + 9 = 3, which moves the stretched span from -18..0 to -15..3.
	CutterLocation.Y = (Front + MinY) * 0.5 - (MinY + MaxY) * 0.5 * CutterScale.Y;
	DynamicMeshComponent->SetRelativeLocation(CutterLocation);
}

// --- Selection and dimensions ---

void ANicheGLTFActor::SetSelected(bool bInSelected)
{
	if (bInSelected == bIsSelected)
	{
		return;
	}
	Super::SetSelected(bInSelected);
	if (DynamicMeshComponent)
	{
		// The cutter mesh is visible and blocks this trace channel only while the niche is
		// selected; its responses to other channels stay untouched.
		DynamicMeshComponent->SetHiddenInGame(!bInSelected, false);
		DynamicMeshComponent->SetCollisionResponseToChannel(ECC_GameTraceChannel1, bInSelected ? ECR_Block : ECR_Ignore);
	}
}

// Answers up, down and the two directions along the wall; a normal along +X gives +Y and -Y. A
// zero or vertical normal has no such direction, so the last two entries are then zero vectors and
// callers still get four.
TArray<FVector> ANicheGLTFActor::GetDimensionDirections() const
{
	const FVector Up(0.0, 0.0, 1.0);
	const FVector Cross = FVector::CrossProduct(Up, WallNormal);
	const double LengthSquared = Cross.SizeSquared();
	FVector Along = FVector::ZeroVector;
	if (LengthSquared == 1.0)
	{
		Along = Cross;
	}
	else if (LengthSquared >= 1e-8)
	{
		Along = Cross / FMath::Sqrt(LengthSquared);
	}
	return {Up, -Up, Along, -Along};
}

TArray<AActor*> ANicheGLTFActor::GetDimensionIgnoredActors() const
{
	// The second entry is null while the niche has no wall.
	return {const_cast<ANicheGLTFActor*>(this), OwnerWall.Get()};
}

// --- Copies ---

AActor* ANicheGLTFActor::DuplicateActor()
{
	UWorld* World = GetWorld();
	if (!Asset || !World || !HVPlayerController)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	UglTFRuntimeAsset* SourceAsset = Asset;
	const FString SourceModelId = ModelId;
	// Runs on the new actor before its BeginPlay, so the copy already has its asset and model id
	// by then. Both are captured by value.
	Parameters.CustomPreSpawnInitalization = [SourceAsset, SourceModelId](AActor* Spawned)
	{
		if (Spawned && Spawned->IsA<ANicheGLTFActor>())
		{
			PrepareForSpawn(Spawned, SourceAsset, SourceModelId, TArray<FName>(), false);
		}
	};
	ANicheGLTFActor* Copy = Cast<ANicheGLTFActor>(World->SpawnActor(GetClass(), FTransform(GetActorRotation(), GetActorLocation()), Parameters));
	if (!Copy)
	{
		return nullptr;
	}
	TArray<UMeshComponent*> SourceMeshes;
	TArray<UMeshComponent*> TargetMeshes;
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		SourceMeshes.Add(Mesh);
	}
	for (UStaticMeshComponent* Mesh : Copy->GetModelMeshComponents())
	{
		TargetMeshes.Add(Mesh);
	}
	// Meshes are paired by position, which relies on both actors listing the components of the
	// same model in the same order.
	Copy->CopyMaterialsFromComponents(SourceMeshes, TargetMeshes, MeshToMaterialIndexTextureMap);
	Copy->HVPlayerController = HVPlayerController;
	Copy->SelectableType = SelectableType;
	Copy->Tags = Tags;
	// The spawn transform carries only rotation and location, so the scale is applied here, before
	// the copy is registered.
	Copy->SetActorScale3D(GetActorScale3D());
	HVPlayerController->RegisterActorCreated(Copy->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Copy));
	if (OwnerWall)
	{
		Copy->AttachToWall(OwnerWall, 0.0f);
		OwnerWall->AddPlaceable(Copy);
	}
	return Copy;
}

// --- Saving ---

FInstancedStruct ANicheGLTFActor::ToSaveData()
{
	FNicheGLTFSaveData Record;
	Record.InstanceUniqueId = InstanceUniqueId;
	Record.ActorTransform = GetActorTransform();
	Record.ModelId = ModelId;
	Record.Tags = Tags;
	Record.OwnerWallInstanceId = OwnerWall ? OwnerWall->GetInstanceUniqueId() : FString();
	for (const TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : MeshToMaterialIndexTextureMap)
	{
		if (!Entry.Key || Entry.Value.MaterialIndexToData.Num() == 0)
		{
			continue;
		}
		TArray<int32> Slots;
		Entry.Value.MaterialIndexToData.GetKeys(Slots);
		// Map order is not guaranteed; sorting gives equal materials the same saved order.
		Slots.Sort();
		FMeshMaterialSaveData Saved;
		for (int32 Slot : Slots)
		{
			Saved.MaterialData.Add(FMaterialSaveData::FromTextureData(Slot, Entry.Value.MaterialIndexToData[Slot]));
		}
		Record.MeshData.Add(GetMeshDataKey(Entry.Key), MoveTemp(Saved));
	}
	return FInstancedStruct::Make(Record);
}

void ANicheGLTFActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	// A record of another type is refused before anything changes, because reading it as this
	// struct would be invalid.
	if (!SaveData.IsValid() || !SaveData.GetScriptStruct()->IsChildOf(FNicheGLTFSaveData::StaticStruct()))
	{
		return;
	}
	const FNicheGLTFSaveData& Record = SaveData.Get<FNicheGLTFSaveData>();
	SetInstanceUniqueId(Record.InstanceUniqueId);
	ModelId = Record.ModelId;
	Tags = Record.Tags;

	AWallDynamic* Wall = nullptr;
	// The wall is saved by id, so finding it needs the controller; without one the niche is
	// restored as standing on no wall.
	if (!Record.OwnerWallInstanceId.IsEmpty() && HVPlayerController)
	{
		Wall = Cast<AWallDynamic>(HVPlayerController->FindActorById(Record.OwnerWallInstanceId).GetObject());
	}
	if (Wall)
	{
		if (Wall != OwnerWall)
		{
			AttachToWall(Wall, 0.0f);
		}
		// The saved transform is in world space and passes through the depth limit again, so a
		// wall whose thickness has changed since the save may shift the niche.
		SetObjectTransform(Record.ActorTransform);
		Wall->AddPlaceable(this);
	}
	else
	{
		// A wall that is gone (or a state on no wall) must not keep the niche listed on the wall it stands on now.
		if (OwnerWall)
		{
			AttachToWall(nullptr, 0.0f);
		}
		SetActorTransform(Record.ActorTransform);
	}

	RestoreMeshMaterials(Record.MeshData, true);
}
