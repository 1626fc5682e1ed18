/*
 * Keeps a door or window fitted to the wall that carries it, and keeps the wall's hole and the
 * opening's plan widget in step with it. An edit usually changes the actor's scale first, then its
 * place in the wall's frame, then resizes the cutter, and finally asks the wall for a deferred
 * rebuild, updates the widget and broadcasts the change. A drag takes the opening off its wall,
 * follows the pointer on a timer and puts the opening back on a wall at the end, falling back to
 * the last valid place. OwnerWall, the model sizes taken in Initialize and the cutter component
 * are the state these paths share. Saving stores the world transform and the wall's id, and
 * loading attaches the opening again from those two.
 */
#include "Actors/WallPlaceableActor.h"

#include "Actors/SaveData/WallPlaceableSaveData.h"
#include "Actors/WallDynamic.h"
#include "Components/DynamicMeshComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

namespace
{
/** Changes at or below this, in every component, are no change at all. */
constexpr double EditTolerance = 0.01;
/** Below these the cutter or the actor's depth scale cannot be divided by. */
constexpr double MinModelDepth = 0.0001;
constexpr double MinScale = 1e-8;

// One tolerance serves locations in cm and scale factors alike: a move from 100 to 100.005 is
// ignored, and so is a scale going from 1.0 to 1.005.
bool DiffersBeyondTolerance(const FVector& A, const FVector& B)
{
	return FMath::Abs(A.X - B.X) > EditTolerance || FMath::Abs(A.Y - B.Y) > EditTolerance || FMath::Abs(A.Z - B.Z) > EditTolerance;
}

bool QuatEqualWithinTolerance(const FQuat& A, const FQuat& B)
{
	const auto Close = [](const FQuat& P, const FQuat& Q)
	{
		return FMath::Abs(P.X - Q.X) <= EditTolerance && FMath::Abs(P.Y - Q.Y) <= EditTolerance && FMath::Abs(P.Z - Q.Z) <= EditTolerance && FMath::Abs(P.W - Q.W) <= EditTolerance;
	};
	// q and -q are the same rotation.
	return Close(A, B) || Close(A, FQuat(-B.X, -B.Y, -B.Z, -B.W));
}

/** The magnitude limited to Limit, the sign (mirroring, flipping) kept. */
double LimitMagnitude(double Value, double Limit)
{
	// With a limit of 0.8, a mirrored scale of -1.2 becomes -0.8 and 0.5 stays 0.5.
	const double Magnitude = FMath::Min(FMath::Abs(Value), Limit);
	return Value < 0.0 ? -Magnitude : Magnitude;
}
} // namespace

AWallPlaceableActor::AWallPlaceableActor()
{
	// A drag is driven by the timer that StartDrag sets, so the actor needs no tick.
	PrimaryActorTick.bCanEverTick = false;
	SelectableType = ESelectableTypes::WallPlaceable;
}

// Lists the door types by name, so a type added to the enum counts as no door until it gets a case
// here.
bool AWallPlaceableActor::IsDoorType(EPlaceableTypes Type)
{
	switch (Type)
	{
	case EPlaceableTypes::DoorOpening:
	case EPlaceableTypes::InDoor:
	case EPlaceableTypes::OutDoor:
	case EPlaceableTypes::DoubleDoor:
	case EPlaceableTypes::GlassDoor:
	case EPlaceableTypes::UnequalDoor:
	case EPlaceableTypes::SlidingDoor:
		return true;
	default:
		return false;
	}
}

void AWallPlaceableActor::Initialize(UGUIPlaceable* Widget)
{
	GUIPlaceable = Widget;
	if (UWorld* World = GetWorld())
	{
		if (AHVPlayerController* Controller = Cast<AHVPlayerController>(World->GetFirstPlayerController()))
		{
			HVPlayerController = Controller;
		}
	}
	if (ModelBounds.IsValid)
	{
		// The model's X extent is its width along the wall, Y its depth through the wall and Z its
		// height. AdjustToWall does nothing while one of these is zero or less, and the width and
		// height setters need theirs above zero as well.
		const FVector Size = ModelBounds.GetSize();
		ModelDepth = float(Size.Y);
		ModelWidth = float(Size.X);
		ModelHeight = float(Size.Z);
	}
	UpdateDynamicBooleanMesh();
	if (DynamicMeshComponent && ModelBounds.IsValid)
	{
		// Centres the cutter on the actor's origin across the wall.
		FVector Relative = DynamicMeshComponent->GetRelativeLocation();
		// Bounds from -2 to 10 in Y have their middle at 4, so the cutter moves to -4 and is
		// centred on the origin.
		Relative.Y = -(ModelBounds.Min.Y + ModelBounds.Max.Y) * 0.5;
		DynamicMeshComponent->SetRelativeLocation(Relative);
	}
}

FVector AWallPlaceableActor::GetRelativeLocation() const
{
	const USceneComponent* Root = GetRootComponent();
	return Root ? Root->GetRelativeLocation() : FVector::ZeroVector;
}

void AWallPlaceableActor::RequestOwnerWallRebuild()
{
	if (OwnerWall)
	{
		OwnerWall->UpdateDynamicMesh();
	}
}

void AWallPlaceableActor::RefreshMeshRenderState()
{
	for (UStaticMeshComponent* Mesh : GetModelMeshComponents())
	{
		Mesh->MarkRenderStateDirty();
	}
}

// Height in the wall's frame at which the opening may stand. Doors get 0. A window 120 high in a
// wall of 250 may rise to 130; one taller than the wall gives a negative top, and the outer Max
// then puts it at 0, as it does when there is no wall.
double AWallPlaceableActor::ClampHeight(double LocalZ) const
{
	if (!bIsWindow)
	{
		return 0.0;
	}
	const double WallHeight = OwnerWall ? OwnerWall->GetWallHeight() : 0.0;
	const double Top = WallHeight - GetActorRelativeScale3D().Z * ModelHeight;
	return FMath::Max(0.0, FMath::Min(Top, LocalZ));
}

// Limits a wall-local position across and up the wall; X passes through unchanged. The height
// limit reads the actor's relative scale, and so does the range across, so a new scale has to be
// set before this is called.
FVector AWallPlaceableActor::ClampToWall(const FVector& Local) const
{
	const double Thickness = OwnerWall ? OwnerWall->GetWallThickness() : 0.0;
	const double Depth = ModelBounds.IsValid ? ModelBounds.GetSize().Y : 0.0;
	// Half the opening's depth plus half the wall's thickness: a depth of 20 in a wall of 10 gives
	// 15 either way, the point where a centred model's face just meets the wall's face.
	const double HalfRange = (FMath::Abs(GetActorRelativeScale3D().Y) * Depth + Thickness) * 0.5;
	return FVector(Local.X, FMath::Clamp(Local.Y, -HalfRange, HalfRange), ClampHeight(Local.Z));
}

// Shrinks the opening until it fits the wall, then resizes the cutter, corrects the height and
// informs the widget. The scale comes first because SetAttachedWallThickness divides by it and
// ClampHeight multiplies by it.
void AWallPlaceableActor::AdjustToWall()
{
	if (!OwnerWall || ModelWidth <= 0.0f || ModelDepth <= 0.0f || ModelHeight <= 0.0f)
	{
		return;
	}
	const double Length = OwnerWall->GetWallLength();
	const double Thickness = OwnerWall->GetWallThickness();
	const double Height = OwnerWall->GetWallHeight();
	const FVector Current = GetActorRelativeScale3D();
	// Width and height are only ever reduced: a model 100 wide on a wall 80 long is limited to
	// 0.8. Depth is recomputed each time: a model 20 deep gets 0.5 in a wall of 10, and exactly 1
	// in a wall of 30, since it is never stretched. Negative X, Y and Z keep their sign, so
	// mirroring and flipping survive.
	const FVector NewScale(LimitMagnitude(Current.X, Length / ModelWidth), Thickness / ModelDepth < 1.0 ? (Current.Y < 0.0 ? -1.0 : 1.0) * Thickness / ModelDepth : (Current.Y < 0.0 ? -1.0 : 1.0), LimitMagnitude(Current.Z, Height / ModelHeight));
	if (DiffersBeyondTolerance(NewScale, Current))
	{
		SetActorRelativeScale3D(NewScale);
		OnObjectScaleChanged.Broadcast(NewScale);
	}
	SetAttachedWallThickness(float(Thickness));
	FVector Relative = GetRelativeLocation();
	Relative.Z = ClampHeight(Relative.Z);
	SetActorRelativeLocation(Relative);
	if (GUIPlaceable)
	{
		GUIPlaceable->SetPlaceableWidth(float(FMath::Abs(GetActorRelativeScale3D().X) * ModelWidth), false);
		GUIPlaceable->UpdateFromWallThickness(float(Thickness));
	}
}

// Returns to scale 1 on all axes, which also drops the negative signs that stand for mirroring and
// flipping. The widget then shows the model's own depth instead of a wall's thickness.
void AWallPlaceableActor::ResetToModelScale()
{
	SetActorScale3D(FVector(1.0));
	if (GUIPlaceable)
	{
		GUIPlaceable->SetPlaceableWidth(ModelWidth, false);
		GUIPlaceable->UpdateFromWallThickness(ModelDepth);
	}
	OnObjectScaleChanged.Broadcast(FVector(1.0));
}

// A null wall means the opening is being detached, and it goes back to its model size because no
// wall limits it any more.
void AWallPlaceableActor::AttachToWall(AWallDynamic* Wall, float DistanceAlongWall)
{
	Super::AttachToWall(Wall, DistanceAlongWall);
	if (Wall)
	{
		AdjustToWall();
		// AdjustToWall returns early when the model has no size, so a door is set on the floor
		// here in that case too.
		if (!bIsWindow)
		{
			FVector Relative = GetRelativeLocation();
			Relative.Z = 0.0;
			SetActorRelativeLocation(Relative);
		}
		return;
	}
	ResetToModelScale();
}

// Sizes the cutter so that it reaches through the whole wall with HoleDepthMargin to spare,
// whatever the actor's own depth scale is. It has to run again after each change of that scale or
// of the wall's thickness.
void AWallPlaceableActor::SetAttachedWallThickness(float Thickness)
{
	if (!DynamicMeshComponent || ModelDepth <= MinModelDepth)
	{
		return;
	}
	const double ScaleY = FMath::Abs(GetActorScale3D().Y);
	if (ScaleY <= MinScale)
	{
		return;
	}
	FVector CutterScale = DynamicMeshComponent->GetRelativeScale3D();
	// The component's scale is multiplied by the actor's, so the actor's share is divided out. For
	// a wall of 24, an actor scale of 0.5 and a model depth of 16 the divisor is 8, which gives 3
	// plus an eighth of the margin.
	CutterScale.Y = (Thickness + HoleDepthMargin) / (ScaleY * ModelDepth);
	DynamicMeshComponent->SetRelativeScale3D(CutterScale);

	// Recentre the cutter on the wall's centre plane, at the model's centre along and up the wall.
	const UDynamicMesh* CutterMesh = DynamicMeshComponent->GetDynamicMesh();
	const FBox CutterBox = CutterMesh ? UE::GeometryScript::GetMeshBoundingBox(CutterMesh->GetMeshRef()) : FBox(ForceInit);
	if (!CutterBox.IsValid || !ModelBounds.IsValid)
	{
		return;
	}
	// Measured after the new scale is set, because scaling a mesh that is not centred on its own
	// origin also moves its centre.
	const FVector CutterCenter = DynamicMeshComponent->GetComponentTransform().TransformPosition(CutterBox.GetCenter());
	FVector Target = GetActorTransform().TransformPosition(ModelBounds.GetCenter());
	if (OwnerWall)
	{
		const FTransform WallTransform = OwnerWall->GetActorTransform();
		FVector Local = WallTransform.InverseTransformPosition(Target);
		// Only the offset across the wall is dropped. The cutter stays centred through the wall
		// even when the opening itself has been pushed towards one side.
		Local.Y = 0.0;
		Target = WallTransform.TransformPosition(Local);
	}
	DynamicMeshComponent->AddWorldOffset(Target - CutterCenter);
}

void AWallPlaceableActor::OnPlacementValidityChanged(bool bValid)
{
	if (GUIPlaceable)
	{
		GUIPlaceable->SetPlacementState(bValid);
	}
}

// --- Dragging ---

void AWallPlaceableActor::StartDrag()
{
	RecordUndoSnapshot();
	// The place and the wall are remembered before OwnerWall is cleared below; EndDrag returns to
	// them if the drag never reaches a valid place.
	CachedPosition = GetRelativeLocation();
	CachedWall = OwnerWall;
	UWorld* World = GetWorld();
	if (HVPlayerController)
	{
		HVPlayerController->OnActorDragStateChanged(this, true);
		if (World)
		{
			// The handle lives on the controller, so a new drag replaces the timer of the one
			// before, and the timer repeats until EndDrag clears it.
			World->GetTimerManager().SetTimer(HVPlayerController->DragTimerHandle, this, &AWallPlaceableActor::UpdateObjectPosition, DragStepSeconds, true);
		}
	}
	// The wall is rebuilt without the hole while the opening moves; it stays attached until another wall takes it.
	LeaveOwnerWall();
	OwnerWall = nullptr;
	OnObjectTransformChanged.Broadcast(GetActorTransform());
}

void AWallPlaceableActor::UpdateObjectPosition()
{
	HVUtils::WithPointerRay(HVPlayerController, {}, [this](const FVector& Origin, const FVector& Direction)
							{ PlaceAlongTrace(Origin, Direction); });
}

void AWallPlaceableActor::UpdatePlacementPosition(FVector2D ScreenPosition)
{
	HVUtils::WithPointerRay(HVPlayerController, ScreenPosition, [this](const FVector& Origin, const FVector& Direction)
							{ PlaceAlongTrace(Origin, Direction); });
}

// One step of a drag or placement: finds the wall under the ray, moves the opening onto it if it
// is a different one, and lets SetObjectTransform do the clamping and the updates. A ray that hits
// no wall leaves the opening where it was.
void AWallPlaceableActor::PlaceAlongTrace(const FVector& Start, const FVector& Direction)
{
	RecordUndoSnapshot();
	FHitResult Hit;
	// The opening ignores itself; otherwise the ray would stop at its own model in front of the
	// wall.
	if (!HVUtils::TracePlacementRay(GetWorld(), Start, Direction, {.Length = PlacementTraceLength, .Channel = TraceChannel, .IgnoredActors = {this}}, Hit))
	{
		return;
	}
	AWallDynamic* Wall = Cast<AWallDynamic>(Hit.GetActor());
	if (!Wall)
	{
		return;
	}
	const FTransform WallTransform = Wall->GetActorTransform();
	const FVector HitLocal = WallTransform.InverseTransformPosition(Hit.Location);
	const double HalfHeight = ModelBounds.IsValid ? ModelBounds.GetSize().Z * 0.5 : 0.0;
	// The opening is centred across the wall. A window's middle follows the pointer: hit at a
	// height of 150 with a model 120 high, its origin goes to 90.
	const FVector Local(HitLocal.X, 0.0, bIsWindow ? HitLocal.Z - HalfHeight : 0.0);
	// StartDrag cleared OwnerWall, so the first wall hit takes this branch even if it is the one
	// the opening came from, and the opening is fitted to it again.
	if (Wall != OwnerWall)
	{
		LeaveOwnerWall();
		DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
		AttachToActor(Wall, FAttachmentTransformRules(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepRelative, false));
		OwnerWall = Wall;
		AdjustToWall();
	}
	SetObjectTransform(FTransform(WallTransform.GetRotation(), WallTransform.TransformPosition(Local), GetActorScale3D()));
	// Only valid places are remembered, so EndDrag has a place to return to when the drop itself
	// is invalid.
	if (bIsPlacementValid)
	{
		CachedPosition = GetRelativeLocation();
		CachedWall = OwnerWall;
	}
}

// Completes the attachment to OwnerWall, both after a drag and after loading: actor hierarchy, the
// wall's list of openings, rebuild and widget. Without a wall it does nothing.
void AWallPlaceableActor::AttachAfterDrag()
{
	if (!OwnerWall)
	{
		return;
	}
	if (GetAttachParentActor() != OwnerWall)
	{
		DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
		// The opening already stands at its final world position, so that is kept; only the
		// rotation snaps to the wall.
		AttachToActor(OwnerWall, FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepRelative, false));
	}
	OwnerWall->AddPlaceable(this);
	OwnerWall->UpdateDynamicMesh();
	if (GUIPlaceable && OwnerWall->GUIWall)
	{
		GUIPlaceable->AttachToWall(OwnerWall->GUIWall, float(GetRelativeLocation().X));
	}
}

void AWallPlaceableActor::EndDrag()
{
	if (HVPlayerController)
	{
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().ClearTimer(HVPlayerController->DragTimerHandle);
		}
		HVPlayerController->OnActorDragStateChanged(this, false);
	}
	// Dropped on no wall, or where it overlaps another opening: back to the last place it stood validly, so the
	// hole is never lost while the door stays.
	if ((!OwnerWall || !bIsPlacementValid) && IsValid(CachedWall))
	{
		// CachedPosition is relative to CachedWall, so the opening has to be attached to that wall
		// again before the position is applied.
		if (OwnerWall != CachedWall)
		{
			LeaveOwnerWall();
			DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
			AttachToActor(CachedWall, FAttachmentTransformRules(EAttachmentRule::SnapToTarget, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepRelative, false));
			OwnerWall = CachedWall;
			AdjustToWall();
		}
		SetActorRelativeLocation(CachedPosition);
		SetAttachedWallThickness(OwnerWall->GetWallThickness());
	}
	AttachAfterDrag();
	RecordUndoSnapshot();
	OnObjectTransformChanged.Broadcast(GetActorTransform());
}

// --- Edits kept in the wall ---

void AWallPlaceableActor::SetObjectLocation(FVector NewLocation)
{
	if (!OwnerWall || !DiffersBeyondTolerance(NewLocation, GetActorLocation()))
	{
		return;
	}
	RecordUndoSnapshot();
	const FVector Local = OwnerWall->GetActorTransform().InverseTransformPosition(NewLocation);
	SetActorRelativeLocation(ClampToWall(Local));
	SetAttachedWallThickness(OwnerWall->GetWallThickness());
	OwnerWall->UpdateDynamicMesh();
	if (GUIPlaceable)
	{
		GUIPlaceable->UpdateWallPosition(float(GetRelativeLocation().X), false);
	}
	OnObjectLocationChanged.Broadcast(GetActorLocation());
}

// Applies a world scale without limiting it to the wall's size; that limit belongs to
// AdjustToWall. The widget gets absolute widths, because a negative X only means mirrored.
void AWallPlaceableActor::SetObjectScale(FVector NewScale)
{
	if (!DiffersBeyondTolerance(NewScale, GetActorScale3D()))
	{
		return;
	}
	RecordUndoSnapshot();
	SetActorScale3D(NewScale);
	if (OwnerWall)
	{
		const float Thickness = OwnerWall->GetWallThickness();
		if (GUIPlaceable)
		{
			GUIPlaceable->SetPlaceableWidth(float(ModelWidth * FMath::Abs(NewScale.X)), false);
			GUIPlaceable->UpdateFromWallThickness(Thickness);
		}
		SetAttachedWallThickness(Thickness);
		OwnerWall->UpdateDynamicMesh();
	}
	else if (GUIPlaceable)
	{
		GUIPlaceable->SetPlaceableWidth(float(ModelWidth * FMath::Abs(NewScale.X)), false);
		// With no wall to give a thickness, the widget shows the opening's own scaled depth.
		GUIPlaceable->UpdateFromWallThickness(float(ModelDepth * FMath::Abs(NewScale.Y)));
	}
	OnObjectScaleChanged.Broadcast(NewScale);
}

void AWallPlaceableActor::SetObjectTransform(FTransform NewTransform)
{
	const bool bSameLocation = !DiffersBeyondTolerance(NewTransform.GetLocation(), GetActorLocation());
	const bool bSameScale = !DiffersBeyondTolerance(NewTransform.GetScale3D(), GetActorScale3D());
	if ((bSameLocation && bSameScale && QuatEqualWithinTolerance(NewTransform.GetRotation(), GetActorQuat())) || !OwnerWall)
	{
		return;
	}
	RecordUndoSnapshot();
	const FTransform WallTransform = OwnerWall->GetActorTransform();
	// Set before the location, because ClampToWall works out its limits from the current relative
	// scale.
	SetActorRelativeScale3D(NewTransform.GetScale3D());
	// Removing the wall's rotation leaves the opening's own: a wall at 90 degrees and a requested
	// 120 give 30.
	SetActorRelativeRotation((WallTransform.GetRotation().Inverse() * NewTransform.GetRotation()).Rotator());
	const FVector Local = WallTransform.InverseTransformPosition(NewTransform.GetLocation());
	SetActorRelativeLocation(ClampToWall(Local));
	const float Thickness = OwnerWall->GetWallThickness();
	SetAttachedWallThickness(Thickness);
	OwnerWall->UpdateDynamicMesh();
	if (GUIPlaceable)
	{
		GUIPlaceable->SetPlaceableWidth(float(ModelWidth * FMath::Abs(NewTransform.GetScale3D().X)), false);
		GUIPlaceable->UpdateFromWallThickness(Thickness);
		GUIPlaceable->UpdateWallPosition(float(Local.X), false);
	}
	// Reports the clamped location the actor really has, together with the requested rotation and
	// scale.
	OnObjectTransformChanged.Broadcast(FTransform(NewTransform.GetRotation(), GetActorLocation(), NewTransform.GetScale3D()));
}

void AWallPlaceableActor::SetNewWidth(float NewWidth)
{
	if (NewWidth <= 0.0f || ModelWidth <= 0.0f)
	{
		return;
	}
	FVector Scale = GetActorScale3D();
	// Keeps the mirroring: 90 on a model 100 wide gives 0.9, or -0.9 when it is mirrored.
	const double NewScaleX = (Scale.X < 0.0 ? -1.0 : 1.0) * NewWidth / ModelWidth;
	if (FMath::Abs(NewScaleX - Scale.X) > EditTolerance)
	{
		Scale.X = NewScaleX;
		SetObjectScale(Scale);
	}
}

void AWallPlaceableActor::SetNewHeight(float NewHeight)
{
	if (NewHeight <= 0.0f || ModelHeight <= 0.0f)
	{
		return;
	}
	FVector Scale = GetActorScale3D();
	// A height of 210 on a model 200 high gives a scale of 1.05.
	const double NewScaleZ = NewHeight / ModelHeight;
	if (FMath::Abs(NewScaleZ - Scale.Z) > EditTolerance)
	{
		Scale.Z = NewScaleZ;
		SetObjectScale(Scale);
	}
}

void AWallPlaceableActor::SetNewZLocation(float NewZLocation)
{
	// Doors always stand on the floor, so a height above it means nothing for them.
	if (NewZLocation < 0.0f || !bIsWindow)
	{
		return;
	}
	const double MinZ = ModelBounds.IsValid ? ModelBounds.Min.Z : 0.0;
	const FVector Location = GetActorLocation();
	if (FMath::Abs(NewZLocation - (Location.Z - MinZ)) <= EditTolerance)
	{
		return;
	}
	RecordUndoSnapshot();
	SetActorLocation(FVector(Location.X, Location.Y, NewZLocation + MinZ));
	RequestOwnerWallRebuild();
	OnObjectLocationChanged.Broadcast(GetActorLocation());
}

// Moves the opening along the wall only, keeping its place across and its height. It records no
// undo snapshot and does not touch the widget, so a caller other than the widget has to keep the
// two in step itself.
void AWallPlaceableActor::UpdateRelativePositionX(float Position)
{
	if (!OwnerWall)
	{
		return;
	}
	const FVector Relative = GetRelativeLocation();
	if (FMath::Abs(Relative.X - Position) <= EditTolerance)
	{
		return;
	}
	SetActorRelativeLocation(FVector(Position, Relative.Y, Relative.Z));
	OwnerWall->UpdateDynamicMesh();
	OnObjectLocationChanged.Broadcast(GetActorLocation());
}

// Sets position along the wall and scale in one step, with a single rebuild and a single
// broadcast. The position is not clamped, and the height is kept even if the new scale makes the
// opening taller.
void AWallPlaceableActor::UpdateRelativeTransform(float NewRelativeX, FVector NewScale)
{
	if (!OwnerWall)
	{
		return;
	}
	const FVector Relative = GetRelativeLocation();
	if (FMath::Abs(Relative.X - NewRelativeX) <= EditTolerance && !DiffersBeyondTolerance(NewScale, GetActorRelativeScale3D()))
	{
		return;
	}
	SetActorRelativeScale3D(NewScale);
	SetActorRelativeLocation(FVector(NewRelativeX, Relative.Y, Relative.Z));
	SetAttachedWallThickness(OwnerWall->GetWallThickness());
	OwnerWall->UpdateDynamicMesh();
	if (GUIPlaceable)
	{
		GUIPlaceable->SetPlaceableWidth(float(ModelWidth * FMath::Abs(NewScale.X)), false);
		GUIPlaceable->UpdateWallPosition(NewRelativeX, false);
	}
	OnObjectTransformChanged.Broadcast(GetActorTransform());
}

// Here the edit goes to the widget first. This method does not move the actor itself, so the
// broadcast carries whatever location the actor has once the widget's call returns. The two
// distance handlers below work the same way.
void AWallPlaceableActor::UpdateWallPosition(float NewPosition)
{
	if (!GUIPlaceable || FMath::Abs(GUIPlaceable->GetWallPosition() - NewPosition) <= EditTolerance)
	{
		return;
	}
	GUIPlaceable->UpdateWallPosition(NewPosition, true);
	OnObjectLocationChanged.Broadcast(GetActorLocation());
}

void AWallPlaceableActor::OnObjectLeftDistanceChanged(float NewValue)
{
	if (!GUIPlaceable || FMath::Abs(GUIPlaceable->GetLeftDistance() - NewValue) <= EditTolerance)
	{
		return;
	}
	GUIPlaceable->UpdateLeftOffset(NewValue);
	OnObjectLocationChanged.Broadcast(GetActorLocation());
}

void AWallPlaceableActor::OnObjectRightDistanceChanged(float NewValue)
{
	if (!GUIPlaceable || FMath::Abs(GUIPlaceable->GetRightDistance() - NewValue) <= EditTolerance)
	{
		return;
	}
	GUIPlaceable->UpdateRightOffset(NewValue);
	OnObjectLocationChanged.Broadcast(GetActorLocation());
}

// Moves nothing: the opening has to be in place already, and this only asks for the rebuild and
// announces the transform.
void AWallPlaceableActor::PlaceOnAttachedWall()
{
	if (!OwnerWall)
	{
		return;
	}
	OwnerWall->UpdateDynamicMesh();
	OnObjectTransformChanged.Broadcast(GetActorTransform());
}

// This getter and the next two return 0 without a widget or a wall, for instance during a drag
// that has not reached a wall yet, so 0 does not prove that the opening stands at the wall's end.
float AWallPlaceableActor::GetLeftDistance() const
{
	return GUIPlaceable && OwnerWall ? GUIPlaceable->GetLeftDistance() : 0.0f;
}

float AWallPlaceableActor::GetRightDistance() const
{
	return GUIPlaceable && OwnerWall ? GUIPlaceable->GetRightDistance() : 0.0f;
}

float AWallPlaceableActor::GetWallPosition() const
{
	return GUIPlaceable && OwnerWall ? GUIPlaceable->GetWallPosition() : 0.0f;
}

// --- Mirroring, selection, lock ---

void AWallPlaceableActor::MirrorObject()
{
	// The base call comes first because the widget is given the flag as that call leaves it;
	// BackForthFlip follows the same order.
	Super::MirrorObject();
	if (GUIPlaceable)
	{
		GUIPlaceable->SetMirrored(bIsMirrored);
	}
	RequestOwnerWallRebuild();
}

void AWallPlaceableActor::BackForthFlip()
{
	Super::BackForthFlip();
	if (GUIPlaceable)
	{
		GUIPlaceable->SetBackForth(bIsBackForth);
	}
	RequestOwnerWallRebuild();
}

void AWallPlaceableActor::SetSelected(bool bInSelected)
{
	// The widget holds the selection when there is one, and the base class's flag is used only
	// without it. Reading the current state from the same holder keeps the early return correct in
	// both cases.
	const bool bCurrent = GUIPlaceable ? GUIPlaceable->GetSelected() : bIsSelected;
	if (bCurrent == bInSelected)
	{
		return;
	}
	if (GUIPlaceable)
	{
		GUIPlaceable->SetSelected(bInSelected);
	}
	else
	{
		Super::SetSelected(bInSelected);
	}
	if (DynamicMeshComponent)
	{
		// A selected opening's cutter can be hit on the cutter channel.
		DynamicMeshComponent->SetHiddenInGame(!bInSelected, false);
		DynamicMeshComponent->SetCollisionResponseToChannel(ECC_GameTraceChannel1, bInSelected ? ECR_Block : ECR_Ignore);
	}
}

bool AWallPlaceableActor::GetSelected() const
{
	return GUIPlaceable && GUIPlaceable->GetSelected();
}

void AWallPlaceableActor::LockObject(bool bInLocked)
{
	bIsLocked = bInLocked;
	if (GUIPlaceable)
	{
		GUIPlaceable->SetLocked(bInLocked);
	}
}

ETransformCapability AWallPlaceableActor::GetTransformCapabilities() const
{
	return ETransformCapability::Translation | ETransformCapability::Scale | ETransformCapability::Dimensions;
}

// These are the cutter's world bounds, not the model's, so across the wall they include the extra
// depth of the hole. Without a cutter the box is invalid, and callers have to check IsValid.
FBox AWallPlaceableActor::GetObjectBounds() const
{
	return DynamicMeshComponent ? DynamicMeshComponent->Bounds.GetBox() : FBox(ForceInit);
}

// Both ways along the opening's width and both ways up its height; nothing is measured through the
// wall.
TArray<FVector> AWallPlaceableActor::GetDimensionDirections() const
{
	const FVector Forward = GetActorForwardVector();
	const FVector Up = GetActorUpVector();
	return {Forward, -Forward, Up, -Up};
}

// The wall entry is null while the opening is on no wall.
TArray<AActor*> AWallPlaceableActor::GetDimensionIgnoredActors() const
{
	return {const_cast<AWallPlaceableActor*>(this), OwnerWall.Get()};
}

// --- Copies and deletion ---

AActor* AWallPlaceableActor::DuplicateActor()
{
	if (!HVPlayerController)
	{
		return nullptr;
	}
	AWallPlaceableActor* Copy = Cast<AWallPlaceableActor>(HVPlayerController->SpawnWallPlaceable(PlaceableType, ModelId, GetActorTransform(), FString(), false));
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
	Copy->CopyMaterialsFromComponents(SourceMeshes, TargetMeshes, MeshToMaterialIndexTextureMap);
	// The result is not used, so the call matters only for what it does inside the copy.
	Copy->GetInstanceUniqueId();
	return Copy;
}

void AWallPlaceableActor::DeleteObject()
{
	if (UGUIPlaceable* Widget = GUIPlaceable)
	{
		// Cleared before the widget is destroyed, so a call back into this actor from
		// DestroyObject finds no widget and cannot destroy it twice.
		GUIPlaceable = nullptr;
		Widget->DestroyObject();
	}
	Super::DeleteObject();
}

// --- Saving ---

bool AWallPlaceableActor::IsBeingPlaced() const
{
	return GUIPlaceable && GUIPlaceable->bIsPlacing;
}

// The world transform carries mirroring and flipping as negative X and Y scale, so neither needs a
// field of its own. Component pointers mean nothing in a later session, so textures are stored
// under GetMeshDataKey instead.
FInstancedStruct AWallPlaceableActor::ToSaveData()
{
	FWallPlaceableSaveData Record;
	Record.InstanceUniqueId = InstanceUniqueId;
	Record.ActorTransform = GetActorTransform();
	Record.OwnerWallInstanceId = OwnerWall ? OwnerWall->GetInstanceUniqueId() : FString();
	Record.ModelId = ModelId;
	Record.Tags = Tags;
	Record.PlaceableType = PlaceableType;
	for (const TPair<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& Entry : MeshToMaterialIndexTextureMap)
	{
		if (!Entry.Key || Entry.Value.MaterialIndexToData.Num() == 0)
		{
			continue;
		}
		TArray<int32> Slots;
		Entry.Value.MaterialIndexToData.GetKeys(Slots);
		// Map order is not fixed; sorting gives the same record for the same textures.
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

// Restores a record in a fixed order: leave the old wall, reset the scale, apply the saved
// transform, then attach. The saved wall has to be known to the controller by now, since an id
// that is not found leaves the opening without a wall.
void AWallPlaceableActor::ApplySaveData(const FInstancedStruct& SaveData)
{
	if (!HVPlayerController || !SaveData.IsValid() || !SaveData.GetScriptStruct()->IsChildOf(FWallPlaceableSaveData::StaticStruct()))
	{
		return;
	}
	const FWallPlaceableSaveData Record = SaveData.Get<FWallPlaceableSaveData>();
	AWallDynamic* Wall = Record.OwnerWallInstanceId.IsEmpty() ? nullptr : Cast<AWallDynamic>(HVPlayerController->FindActorById(Record.OwnerWallInstanceId).GetObject());
	SetInstanceUniqueId(Record.InstanceUniqueId);
	ModelId = Record.ModelId;
	Tags = Record.Tags;
	PlaceableType = Record.PlaceableType;
	if (OwnerWall)
	{
		DetachFromActor(FDetachmentTransformRules::KeepWorldTransform);
		SetActorRotation(FRotator::ZeroRotator);
		LeaveOwnerWall();
		OwnerWall = nullptr;
	}
	ResetToModelScale();
	SetActorTransform(Record.ActorTransform);
	const FVector Scale = GetActorScale3D();
	// Read back from the signs of the restored scale, so the flags cannot disagree with the
	// transform.
	bIsMirrored = Scale.X < 0.0;
	bIsBackForth = Scale.Y < 0.0;
	OwnerWall = Wall;
	AttachAfterDrag();
	if (OwnerWall)
	{
		// AttachAfterDrag has only started the wall's rebuild timer, so the cutter still gets its
		// size before the hole is cut.
		SetAttachedWallThickness(OwnerWall->GetWallThickness());
	}
	if (GUIPlaceable)
	{
		GUIPlaceable->ForceFinishPlacement();
		GUIPlaceable->SetSelected(false);
		GUIPlaceable->SetPlaceableWidth(float(ModelWidth * FMath::Abs(Record.ActorTransform.GetScale3D().X)), false);
		GUIPlaceable->SetMirrored(bIsMirrored);
		GUIPlaceable->SetBackForth(bIsBackForth);
	}

	RestoreMeshMaterials(Record.MeshData, false);
}
