/*
 * Builds rows and rings of copies from a Shift-drag. The drag's start spawns an anchor copy at the
 * old pose, and its end either cancels a short drag or stores the offset and opens the menu. The
 * apply methods then read the current positions of AnchorActor and MovingActor, let SpawnReplica
 * make the missing copies and pass the result to FinishReplication. That method and
 * CancelReplication clear the shared pointers for the next drag. RecordedCopies lasts across drags
 * and keeps a creation from being registered twice.
 */
#include "Managers/ReplicationManager.h"

#include "Actors/BaseGLTFActor.h"
#include "Actors/BaseLightActor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/NicheGLTFActor.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVPlayerController.h"
#include "GUI/Drawings/GUIBeam.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "GUI/Panels/GUIReplicationMenu.h"
#include "Managers/SelectionManager.h"
#include "Managers/TemporaryGroupActor.h"

namespace
{
constexpr float MinDragDistance = 1.0f;
/** Within 10 cm of the moving object a ring place is the moving object's own. */
constexpr double OwnPlaceDistanceSquared = 100.0;
constexpr int32 MenuZOrder = 10;

/** Places the moving object; a group carries its members along. */
void PlaceMovingActor(AActor* Actor, const FVector& Location, const FRotator* Rotation)
{
	if (ATemporaryGroupActor* Group = Cast<ATemporaryGroupActor>(Actor))
	{
		Group->SetObjectLocation(Location);
		if (Rotation)
		{
			Group->SetObjectRotation(*Rotation);
		}
		return;
	}
	if (Rotation)
	{
		Actor->SetActorLocationAndRotation(Location, *Rotation);
	}
	else
	{
		Actor->SetActorLocation(Location);
	}
}

/** The engine's actor bounds over colliding components, child actors excluded. */
FVector CollidingExtent(const AActor* Actor)
{
	FVector Origin, Extent;
	// Extent is a half-size: (50, 20, 100) stands for a box of 100 by 40 by 200 cm.
	Actor->GetActorBounds(true, Origin, Extent, false);
	return Extent;
}
} // namespace

void UReplicationManager::Initialize(AHVPlayerController* Controller)
{
	PC = Controller;
	if (Controller)
	{
		Controller->OnShiftButtonPressed.AddUniqueDynamic(this, &UReplicationManager::OnShiftPressed);
		Controller->OnShiftButtonReleased.AddUniqueDynamic(this, &UReplicationManager::OnShiftReleased);
	}
}

void UReplicationManager::OnShiftPressed()
{
	// Read only when a drag starts, so releasing Shift during the drag does not call off the copy.
	bShiftPressed = true;
}

void UReplicationManager::OnShiftReleased()
{
	bShiftPressed = false;
}

// --- Drags ---

void UReplicationManager::OnActorDragStarted(AActor* Actor)
{
	// An open menu belongs to an earlier drag. That one is closed before the pointers are reused,
	// even if the new drag is made without Shift.
	if (ActiveReplicationMenu)
	{
		CancelReplication();
	}
	if (!bShiftPressed || !Actor || !PC)
	{
		return;
	}
	MovingActor = Actor;
	// Taken before the object moves; the apply methods also use its rotation and scale for their
	// copies.
	DragStartTransform = Actor->GetActorTransform();
	AnchorActor = SpawnReplica(Actor, DragStartTransform);
	if (!AnchorActor)
	{
		// Kinds that cannot be copied end here, and with no moving object OnActorDragEnded ignores
		// the drag's end.
		MovingActor = nullptr;
		return;
	}
	if (ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(AnchorActor))
	{
		Model->SetSelected(false);
	}
	bShiftCopyActive = true;
}

void UReplicationManager::OnActorDragEnded(AActor* Actor)
{
	if (!Actor || Actor != MovingActor || !bShiftCopyActive || !IsValid(MovingActor) || !IsValid(AnchorActor))
	{
		return;
	}
	bShiftCopyActive = false;
	const FVector Extent = CollidingExtent(MovingActor);
	const FVector Offset = MovingActor->GetActorLocation() - AnchorActor->GetActorLocation();
	const double Length = Offset.Size();
	// The limit is a quarter of the shorter horizontal side. For half-extents of 60 and 20 cm it
	// is 10 cm: a drag of 8 cm is cancelled and one of 12 cm goes on. MinDragDistance takes over
	// for very small objects.
	if (Length <= 0.5 * FMath::Min(Extent.X, Extent.Y) || Length <= MinDragDistance)
	{
		CancelReplication();
		return;
	}
	Distance = float(Length);
	const FRotator Direction = Offset.Rotation();
	// Rotation can give negative angles, which are shifted into the range from 0 to 360: -90
	// becomes 270.
	Yaw = float(Direction.Yaw < 0.0 ? Direction.Yaw + 360.0 : Direction.Yaw);
	Pitch = float(Direction.Pitch < 0.0 ? Direction.Pitch + 360.0 : Direction.Pitch);
	ShowReplicationMenu();
}

// --- Menu ---

void UReplicationManager::ShowReplicationMenu()
{
	if (!PC)
	{
		return;
	}
	if (ActiveReplicationMenu)
	{
		ActiveReplicationMenu->RemoveFromParent();
		ActiveReplicationMenu = nullptr;
	}
	UClass* MenuClass = PC->ReplicationMenuClass.Get();
	if (!MenuClass || !MenuClass->IsChildOf(UGUIReplicationMenu::StaticClass()))
	{
		return;
	}
	UGUIReplicationMenu* Menu = CreateWidget<UGUIReplicationMenu>(PC.Get(), TSubclassOf<UGUIReplicationMenu>(MenuClass));
	if (!Menu)
	{
		return;
	}
	ActiveReplicationMenu = Menu;
	Menu->InitMenu(this);
	Menu->ShowAtMousePosition(FVector2D(10.0, 10.0), MenuZOrder);
}

void UReplicationManager::CloseMenu()
{
	if (ActiveReplicationMenu)
	{
		ActiveReplicationMenu->RemoveFromParent();
		ActiveReplicationMenu = nullptr;
	}
	if (PC)
	{
		PC->SetInputModeGameAndUI();
	}
}

void UReplicationManager::UpdateReplicationPreview(float InDistance, float InYaw, float InPitch)
{
	if (!IsValid(MovingActor) || !IsValid(AnchorActor))
	{
		return;
	}
	Distance = InDistance;
	Yaw = InYaw;
	Pitch = InPitch;
	const FVector Direction = FRotator(InPitch, InYaw, 0.0f).Vector();
	// Measured from the anchor, not from the last preview, so repeated calls do not add up. A
	// distance of 200 at yaw 90 and pitch 0 gives the anchor's place plus (0, 200, 0).
	PlaceMovingActor(MovingActor, AnchorActor->GetActorLocation() + Direction * double(InDistance), nullptr);
}

float UReplicationManager::GetMovingActorWidth()
{
	if (!IsValid(MovingActor))
	{
		return 100.0f;
	}
	const FVector Extent = CollidingExtent(MovingActor);
	return float(2.0 * FMath::Max(Extent.X, Extent.Y));
}

// --- Copies ---

AActor* UReplicationManager::SpawnReplica(AActor* Source, const FTransform& Transform)
{
	if (!Source || !IsValid(Source))
	{
		return nullptr;
	}
	if (ATemporaryGroupActor* Group = Cast<ATemporaryGroupActor>(Source))
	{
		ATemporaryGroupActor* Copy = Group->DuplicateGroup();
		if (!Copy)
		{
			return nullptr;
		}
		Copy->SetObjectLocation(Transform.GetLocation());
		Copy->SetObjectRotation(Transform.Rotator());
		Copy->UpdateGroupBounds();
		return IsValid(Copy) ? Copy : nullptr;
	}
	if (ABaseGLTFActor* Model = Cast<ABaseGLTFActor>(Source))
	{
		AActor* Copy = Model->DuplicateActor();
		if (!Copy)
		{
			return nullptr;
		}
		if (Copy->IsA<ANicheGLTFActor>())
		{
			// A niche records its own copy.
			RecordedCopies.Add(Copy);
		}
		AWallPlaceableActor* Opening = Cast<AWallPlaceableActor>(Copy);
		if (!Opening)
		{
			Copy->SetActorTransform(Transform);
			return Copy;
		}
		AWallDynamic* Wall = Cast<AWallPlaceableActor>(Source)->OwnerWall;
		if (Wall && IsValid(Wall))
		{
			Opening->AttachToActor(Wall, FAttachmentTransformRules(EAttachmentRule::KeepWorld, EAttachmentRule::SnapToTarget, EAttachmentRule::KeepRelative, false));
			Opening->SetOwnerWall(Wall);
			Wall->AddPlaceable(Opening);
			// Overrides the location kept by the attachment with the target in the wall's own
			// space. For an unrotated, unscaled wall at (100, 0, 0), a target of (350, 0, 90)
			// becomes (250, 0, 90), and its X of 250 serves below as the position along the wall.
			Opening->GetRootComponent()->SetRelativeLocation(Wall->GetActorTransform().InverseTransformPosition(Transform.GetLocation()));
			if (UGUIPlaceable* Widget = Opening->GUIPlaceable)
			{
				if (Wall->GUIWall)
				{
					const float Along = float(Opening->GetRootComponent()->GetRelativeLocation().X);
					Widget->AttachToWall(Wall->GUIWall, Along);
					// A copy made where its source still stands overlaps it and counts as misplaced, which keeps the
					// symbol's old position; deselecting would then pull the copy there.
					Widget->UpdateWallPosition(Along, false);
				}
				Widget->SetSelected(false);
			}
		}
		return Copy;
	}
	if (ABaseLightActor* Light = Cast<ABaseLightActor>(Source))
	{
		ABaseLightActor* Copy = Light->DuplicateActor();
		if (Copy)
		{
			Copy->SetActorTransform(Transform);
		}
		return Copy;
	}
	if (ABeamDynamic* SourceBeam = Cast<ABeamDynamic>(Source))
	{
		// A beam is spawned anew through the controller, so its size, pose and material slots are
		// carried over one by one.
		ABeamDynamic* Beam = PC ? Cast<ABeamDynamic>(PC->SpawnBeam(SourceBeam->BeamType, false)) : nullptr;
		if (!Beam)
		{
			return nullptr;
		}
		if (Beam->GUIBeam && SourceBeam->GUIBeam)
		{
			const UGUIBeam* From = SourceBeam->GUIBeam;
			Beam->GUIBeam->SetBeamProperties(From->BeamType, From->Length, From->Width, From->Height);
		}
		// Placed directly: moving a copy that is not yet recorded as created must not become an undo step of its own.
		Beam->SetActorLocationAndRotation(Transform.GetLocation(), Transform.Rotator());
		if (Beam->GUIBeam)
		{
			Beam->GUIBeam->UpdateFromActorTransform(Transform.GetLocation(), Transform.Rotator());
		}
		Beam->CopyMaterialSlotsFrom(SourceBeam);
		if (Beam->GUIBeam)
		{
			Beam->GUIBeam->SetSelected(false);
		}
		// Recorded here, once it is fully set up, because FinishReplication and CancelReplication
		// record only models and lights.
		RecordCreatedOnce(Beam);
		return Beam;
	}
	return nullptr;
}

bool UReplicationManager::IsCreationRecorded(const AActor* Copy) const
{
	for (const TWeakObjectPtr<AActor>& Recorded : RecordedCopies)
	{
		if (Recorded.Get() == Copy)
		{
			return true;
		}
	}
	return false;
}

void UReplicationManager::RecordCreatedOnce(AActor* Copy)
{
	ISaveInterface* Saveable = Cast<ISaveInterface>(Copy);
	if (!PC || !Saveable || !IsValid(Copy) || IsCreationRecorded(Copy))
	{
		return;
	}
	RecordedCopies.RemoveAll([](const TWeakObjectPtr<AActor>& Entry)
							 { return !Entry.IsValid(); });
	// Listed before the controller is told, so a nested call for the same copy finds it recorded.
	RecordedCopies.Add(Copy);
	PC->RegisterActorCreated(Saveable->GetInstanceUniqueId(), TScriptInterface<ISaveInterface>(Copy));
}

void UReplicationManager::DestroyPreviewReplicas()
{
	for (AActor* Replica : PreviewReplicas)
	{
		if (Replica && IsValid(Replica))
		{
			Replica->Destroy();
		}
	}
	PreviewReplicas.Empty();
}

// Count includes the anchor and the moving object. With 5 objects and a drag of 400 cm, fill mode
// steps by 100 and puts copies at 100, 200 and 300; linear mode steps by 400 and puts them at 800,
// 1200 and 1600. In both, the moving object keeps the place at 400.
void UReplicationManager::ApplyLinear(int32 Count, bool bFillMode)
{
	DestroyPreviewReplicas();
	if (!IsValid(AnchorActor) || !IsValid(MovingActor))
	{
		return;
	}
	const FVector A = AnchorActor->GetActorLocation();
	const FVector M = MovingActor->GetActorLocation();
	const double D = (M - A).Size();
	const FVector Direction = (M - A).SizeSquared() < 1e-8 ? FVector::ZeroVector : (M - A).GetSafeNormal();
	// At least two, so that N - 1 is never zero in the division; with two, no copy is made.
	const int32 N = FMath::Max(Count, 2);
	const double Step = bFillMode ? D / double(N - 1) : D;
	for (int32 Index = 1; Index <= N - 1; ++Index)
	{
		// That place is the moving object's own.
		if ((bFillMode && Index == N - 1) || (!bFillMode && Index == 1))
		{
			continue;
		}
		const FTransform Transform(DragStartTransform.GetRotation(), A + Direction * (double(Index) * Step), DragStartTransform.GetScale3D());
		if (AActor* Copy = SpawnReplica(AnchorActor, Transform))
		{
			PreviewReplicas.Add(Copy);
		}
	}
	FinishReplication(false);
}

// The anchor is place 0 and the others follow by equal turns about the vertical axis through the
// midpoint. With anchor and moving object level, four objects give turns of 90, 180 and 270
// degrees, and the moving object fills the one at 180. Three give 120 and 240, both filled by
// copies, and the moving object is deleted. A count of 1 leaves just the anchor.
void UReplicationManager::ApplyCircular(int32 Count)
{
	DestroyPreviewReplicas();
	if (!IsValid(AnchorActor) || !IsValid(MovingActor) || Count < 1)
	{
		return;
	}
	const FVector Center = (AnchorActor->GetActorLocation() + MovingActor->GetActorLocation()) * 0.5;
	const FVector Offset = AnchorActor->GetActorLocation() - Center;
	const double StepDegrees = 360.0 / double(Count);
	const bool bOdd = Count % 2 == 1;
	for (int32 Index = 1; Index <= Count - 1; ++Index)
	{
		const double Angle = double(Index) * StepDegrees;
		const FVector Place = Center + Offset.RotateAngleAxis(Angle, FVector::UpVector);
		FRotator Rotation = DragStartTransform.Rotator();
		// Turned by the same angle as the place, so each object faces the centre the way the
		// anchor does.
		Rotation.Yaw += Angle;
		const bool bMovingActorsPlace = !bOdd && FVector::DistSquared(Place, MovingActor->GetActorLocation()) < OwnPlaceDistanceSquared;
		if (bMovingActorsPlace)
		{
			PlaceMovingActor(MovingActor, Place, &Rotation);
			continue;
		}
		if (AActor* Copy = SpawnReplica(AnchorActor, FTransform(Rotation, Place, DragStartTransform.GetScale3D())))
		{
			PreviewReplicas.Add(Copy);
		}
	}
	// No place of an odd ring is opposite the anchor.
	FinishReplication(bOdd);
}

void UReplicationManager::FinishReplication(bool bDeleteMovingActor)
{
	const auto RecordIfKept = [this](AActor* Copy)
	{
		if (Copy && (Copy->IsA<ABaseGLTFActor>() || Copy->IsA<ABaseLightActor>()))
		{
			RecordCreatedOnce(Copy);
		}
	};
	RecordIfKept(AnchorActor);
	for (AActor* Copy : PreviewReplicas)
	{
		RecordIfKept(Copy);
	}

	// The first object alone is asked whether grouping is allowed; the moving object stands in
	// when there is no anchor.
	const IInteractable* First = Cast<IInteractable>(AnchorActor ? AnchorActor.Get() : MovingActor.Get());
	if (First && First->CanBeMultiSelected() && PC && PC->SelectionManager)
	{
		TArray<TScriptInterface<IInteractable>> Members;
		const auto AddMember = [&Members](AActor* Actor)
		{
			if (Actor && IsValid(Actor) && Actor->Implements<UInteractable>())
			{
				Members.Add(TScriptInterface<IInteractable>(Actor));
			}
		};
		AddMember(AnchorActor);
		if (!bDeleteMovingActor)
		{
			AddMember(MovingActor);
		}
		for (AActor* Copy : PreviewReplicas)
		{
			AddMember(Copy);
		}
		if (Members.Num() >= 2)
		{
			PC->SelectionManager->CreateGroupFromMembers(Members);
		}
	}

	if (bDeleteMovingActor && IsValid(MovingActor))
	{
		if (IInteractable* Moving = Cast<IInteractable>(MovingActor))
		{
			Moving->DeleteObject();
		}
	}
	// This drops references only; the copies stay in the world, and a later DestroyPreviewReplicas
	// no longer reaches them.
	PreviewReplicas.Empty();
	AnchorActor = nullptr;
	MovingActor = nullptr;
	bShiftCopyActive = false;
	CloseMenu();
}

void UReplicationManager::CancelReplication()
{
	DestroyPreviewReplicas();
	if (AnchorActor && (AnchorActor->IsA<ABaseGLTFActor>() || AnchorActor->IsA<ABaseLightActor>()))
	{
		RecordCreatedOnce(AnchorActor);
	}
	AnchorActor = nullptr;
	MovingActor = nullptr;
	bShiftCopyActive = false;
	// CloseMenu also sets the input mode, so it is skipped for a drag too short to have opened a
	// menu.
	if (ActiveReplicationMenu)
	{
		CloseMenu();
	}
}
