#include "Managers/SelectionManager.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/GltfPartGroupProxy.h"
#include "Actors/GltfPartProxy.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/WallDynamic.h"
#include "Core/HVPlayerController.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "Managers/CustomTransformGizmo.h"
#include "Managers/HVGroupActor.h"
#include "Managers/TemporaryGroupActor.h"

namespace
{
// Tests both halves of the script interface: the object can still be pointed to while its actor is
// already being destroyed, and then IsValid fails.
bool IsLive(const TScriptInterface<IInteractable>& Object)
{
	return Object.GetInterface() && IsValid(Object.GetObject());
}
} // namespace

ASelectionManager::ASelectionManager()
{
	// Nothing here needs a frame update; calls and delegates drive every change.
	PrimaryActorTick.bCanEverTick = false;
}

// May be called again: the unique bindings are not doubled, and an existing gizmo is kept even if
// another class is passed. Returns null as long as no gizmo could be spawned.
AActor* ASelectionManager::Initialize(AHVPlayerController* Controller, TSubclassOf<AActor> GizmoClass)
{
	HVPlayerController = Controller;
	if (Controller)
	{
		Controller->OnShiftButtonPressed.AddUniqueDynamic(this, &ASelectionManager::EnableMultiSelect);
		Controller->OnShiftButtonReleased.AddUniqueDynamic(this, &ASelectionManager::DisableMultiSelect);
	}
	if (GizmoClass.Get() && !TransformGizmo)
	{
		TransformGizmo = SpawnTransformGizmo(GizmoClass);
	}
	return TransformGizmo;
}

void ASelectionManager::EnableMultiSelect()
{
	bMultiSelectEnabled = true;
}

void ASelectionManager::DisableMultiSelect()
{
	bMultiSelectEnabled = false;
}

// --- Internal steps ---

void ASelectionManager::BindDestroyed(TScriptInterface<IInteractable> Object)
{
	// An object may offer no destroyed delegate. Its end then goes unreported, and its entry stays
	// in the selection until UpdateTemporaryGroup drops entries that are no longer live.
	if (FOnObjectDestroyed* Destroyed = IsLive(Object) ? Object->GetOnObjectDestroyedDelegate() : nullptr)
	{
		Destroyed->AddUniqueDynamic(this, &ASelectionManager::OnObjectDestroyed);
	}
}

void ASelectionManager::UnbindDestroyed(TScriptInterface<IInteractable> Object)
{
	if (FOnObjectDestroyed* Destroyed = IsLive(Object) ? Object->GetOnObjectDestroyedDelegate() : nullptr)
	{
		Destroyed->RemoveDynamic(this, &ASelectionManager::OnObjectDestroyed);
	}
}

// Looks the group up without changing the map. An entry whose group has been destroyed counts as
// no group but stays in place; TakeGroupOf is the variant that removes it. The const_cast is there
// just to match the map's key type.
AHVGroupActor* ASelectionManager::FindGroupOf(const UObject* Object) const
{
	const TObjectPtr<AHVGroupActor>* Group = Object ? ObjectToGroupMap.Find(const_cast<UObject*>(Object)) : nullptr;
	return Group && IsValid(Group->Get()) ? Group->Get() : nullptr;
}

AHVGroupActor* ASelectionManager::TakeGroupOf(const UObject* Object)
{
	if (!Object || !ObjectToGroupMap.Contains(const_cast<UObject*>(Object)))
	{
		return nullptr;
	}
	AHVGroupActor* Group = FindGroupOf(Object);
	if (!Group)
	{
		// Drops the stale entry of this one object. Other members of the same dead group keep
		// theirs until they are looked up in turn.
		ObjectToGroupMap.Remove(const_cast<UObject*>(Object));
	}
	return Group;
}

void ASelectionManager::DestroyTemporaryGroup()
{
	ATemporaryGroupActor* Group = TemporaryGroupActor;
	if (!Group)
	{
		return;
	}
	// Cleared before Destroy: if the group reports its end while going, OnObjectDestroyed no
	// longer recognises it as the temporary group and does not promote one of its members to the
	// selection.
	TemporaryGroupActor = nullptr;
	if (SingleSelectedObject.GetObject() == Group)
	{
		SingleSelectedObject = TScriptInterface<IInteractable>();
	}
	if (IsValid(Group))
	{
		Group->ReleaseMembers();
		Group->Destroy();
	}
}

// Deselects over a copy, so the loop holds even if SetSelected leads back to a change of the list.
// The temporary group is not touched here, which is why callers that drop the whole selection
// destroy it first.
void ASelectionManager::ClearMultiSelection()
{
	const TArray<TScriptInterface<IInteractable>> Entries = MultiSelectedObjects;
	for (const TScriptInterface<IInteractable>& Entry : Entries)
	{
		if (IsLive(Entry))
		{
			Entry->SetSelected(false);
		}
	}
	MultiSelectedObjects.Empty();
	MultiSelectedGroups.Empty();
}

// Pass false when the object is to keep its selected state, as when it moves into the
// multi-selection, or when it is being destroyed and should not be called for a deselect. The slot
// is emptied before the object is told, so code reached from SetSelected already finds no single
// selection.
void ASelectionManager::ClearSingleSelection(bool bDeselect)
{
	const TScriptInterface<IInteractable> Object = SingleSelectedObject;
	if (!Object)
	{
		return;
	}
	SingleSelectedObject = TScriptInterface<IInteractable>();
	if (IsLive(Object))
	{
		if (bDeselect)
		{
			Object->SetSelected(false);
		}
		UnbindDestroyed(Object);
	}
}

void ASelectionManager::ClearSelection()
{
	DestroyTemporaryGroup();
	ClearMultiSelection();
	ClearSingleSelection(true);
	RefreshGizmo();
}

bool ASelectionManager::UpdateTemporaryGroup()
{
	// Objects deleted without telling anyone (walls, beams) leave the selection here.
	MultiSelectedObjects.RemoveAll([](const TScriptInterface<IInteractable>& Entry)
								   { return !IsLive(Entry); });
	if (MultiSelectedObjects.Num() < 2)
	{
		DestroyTemporaryGroup();
		if (MultiSelectedObjects.Num() == 1)
		{
			const TScriptInterface<IInteractable> Remaining = MultiSelectedObjects[0];
			// The dissolved group deselected its members; the one left is still the selection.
			Remaining->SetSelected(true);
			// The entry also stays in MultiSelectedObjects, so the next toggle adds to a list that
			// is already filled and does not seed it again.
			SingleSelectedObject = Remaining;
			BindDestroyed(Remaining);
			return true;
		}
		SingleSelectedObject = TScriptInterface<IInteractable>();
		return false;
	}

	if (!TemporaryGroupActor)
	{
		UWorld* World = GetWorld();
		TemporaryGroupActor = World ? World->SpawnActor<ATemporaryGroupActor>() : nullptr;
		if (!TemporaryGroupActor)
		{
			return true;
		}
		// It goes by itself when too few members are left to it.
		TemporaryGroupActor->GetOnObjectDestroyedDelegate()->AddUniqueDynamic(this, &ASelectionManager::OnObjectDestroyed);
	}
	ATemporaryGroupActor* Group = TemporaryGroupActor;
	Group->SetMembers(MultiSelectedObjects);
	// The first entry's type speaks for the whole selection. CreateMultiSelection sets the wall
	// flag again afterwards from its own argument.
	const EGroupType Type = MultiSelectedObjects[0]->GetGroupType();
	Group->GroupType = Type;
	Group->SetIsWallGroup(Type == EGroupType::Wall);
	Group->UpdateGroupBounds();
	Group->SetSelected(true);
	SingleSelectedObject = TScriptInterface<IInteractable>(Group);

	// The selection counts as a persistent group when all entries map to the same one. Entries G,
	// A and B, with A and B members of G, all lead to G, since G maps to itself; adding an
	// ungrouped C, or a member of another group, makes the result false and ends the loop.
	AHVGroupActor* Common = nullptr;
	bool bPersistent = true;
	for (const TScriptInterface<IInteractable>& Entry : MultiSelectedObjects)
	{
		AHVGroupActor* EntryGroup = FindGroupOf(Entry.GetObject());
		if (!EntryGroup || (Common && EntryGroup != Common))
		{
			bPersistent = false;
			break;
		}
		Common = EntryGroup;
	}
	Group->bIsPersistentGroup = bPersistent;
	// A selected persistent group shows its own box instead.
	Group->SetShowBoundingBox(!bPersistent);
	return true;
}

// --- Selection ---

bool ASelectionManager::SelectObject(TScriptInterface<IInteractable> Object)
{
	// Selecting nothing clears the selection and still returns true. False means that the object
	// was just deselected, or that a toggle left nothing selected.
	if (!IsLive(Object))
	{
		ClearSelection();
		return true;
	}
	if (TemporaryGroupActor && Object.GetObject() == TemporaryGroupActor)
	{
		SingleSelectedObject = Object;
		RefreshGizmo();
		return true;
	}

	// Multi-selection holds one group type. The first entry sets it, or the single selection if
	// the list is empty; with nothing selected the object starts a new list. An object of another
	// type falls through and replaces the selection like a plain click.
	if (bMultiSelectEnabled && Object->CanBeMultiSelected() && Object->GetGroupType() != EGroupType::None)
	{
		bool bSameType = false;
		if (MultiSelectedObjects.Num() > 0 && IsLive(MultiSelectedObjects[0]))
		{
			bSameType = MultiSelectedObjects[0]->GetGroupType() == Object->GetGroupType();
		}
		else if (!IsLive(SingleSelectedObject))
		{
			return ToggleMultiSelection(Object);
		}
		else if (SingleSelectedObject->CanBeMultiSelected())
		{
			bSameType = SingleSelectedObject->GetGroupType() == Object->GetGroupType();
		}
		if (bSameType)
		{
			return ToggleMultiSelection(Object);
		}
	}

	DestroyTemporaryGroup();
	ClearMultiSelection();
	if (SingleSelectedObject.GetObject() == Object.GetObject())
	{
		ClearSingleSelection(true);
		RefreshGizmo();
		return false;
	}
	ClearSingleSelection(true);
	// A member of a persistent group is not selected alone. Both lists are empty at this point, so
	// the toggle can only add, and it brings in the whole group.
	if (TakeGroupOf(Object.GetObject()))
	{
		return ToggleMultiSelection(Object);
	}
	SingleSelectedObject = Object;
	Object->SetSelected(true);
	BindDestroyed(Object);
	RefreshGizmo();
	return true;
}

// Adds the object or takes it out, treating a persistent group as one unit, and returns whether
// something is still selected.
bool ASelectionManager::ToggleMultiSelection(TScriptInterface<IInteractable> Object)
{
	if (!IsLive(Object))
	{
		return IsLive(SingleSelectedObject);
	}
	// The single selection becomes the first entry of the list. With A selected, toggling B gives
	// A and B; without this step A would be lost. Toggling A itself puts A in the list, finds it
	// there below and removes it, so nothing is left.
	if (IsLive(SingleSelectedObject) && MultiSelectedObjects.IsEmpty())
	{
		const TScriptInterface<IInteractable> Single = SingleSelectedObject;
		MultiSelectedObjects.Add(Single);
		if (AHVGroupActor* Group = TakeGroupOf(Single.GetObject()))
		{
			MultiSelectedGroups.AddUnique(Group);
			for (const TScriptInterface<IInteractable>& Member : Group->GroupMembers)
			{
				if (IsLive(Member) && !MultiSelectedObjects.Contains(Member))
				{
					MultiSelectedObjects.Add(Member);
				}
			}
		}
		ClearSingleSelection(false);
	}

	AHVGroupActor* Group = TakeGroupOf(Object.GetObject());
	TArray<TScriptInterface<IInteractable>> Toggled;
	if (Group)
	{
		Toggled = Group->GroupMembers;
	}
	else
	{
		Toggled.Add(Object);
	}
	Toggled.RemoveAll([](const TScriptInterface<IInteractable>& Entry)
					  { return !IsLive(Entry); });
	if (Toggled.Num() > 0)
	{
		// The first live member decides for the whole group, so its members join or leave together
		// even if they were selected unevenly before.
		const bool bRemove = MultiSelectedObjects.Contains(Toggled[0]);
		if (Group)
		{
			const TScriptInterface<IInteractable> GroupEntry(Group);
			if (bRemove)
			{
				MultiSelectedObjects.Remove(GroupEntry);
				MultiSelectedGroups.Remove(Group);
				Group->SetSelected(false);
			}
			else
			{
				MultiSelectedObjects.AddUnique(GroupEntry);
				MultiSelectedGroups.AddUnique(Group);
				Group->SetSelected(true);
			}
		}
		for (const TScriptInterface<IInteractable>& Entry : Toggled)
		{
			if (bRemove)
			{
				MultiSelectedObjects.Remove(Entry);
				Entry->SetSelected(false);
			}
			else if (!MultiSelectedObjects.Contains(Entry))
			{
				MultiSelectedObjects.Add(Entry);
				Entry->SetSelected(true);
			}
		}
	}
	const bool bResult = UpdateTemporaryGroup();
	RefreshGizmo();
	return bResult;
}

// Replaces the whole selection. Dead objects and duplicates are skipped, so a list of several can
// end as a single selection or as none.
void ASelectionManager::CreateMultiSelection(const TArray<TScriptInterface<IInteractable>>& Objects, bool bWallGroup)
{
	DestroyTemporaryGroup();
	ClearMultiSelection();
	ClearSingleSelection(true);
	if (Objects.IsEmpty())
	{
		// The gizmo must not stay on the objects just deselected.
		RefreshGizmo();
		return;
	}
	for (const TScriptInterface<IInteractable>& Object : Objects)
	{
		if (!IsLive(Object) || MultiSelectedObjects.Contains(Object))
		{
			continue;
		}
		Object->SetSelected(true);
		MultiSelectedObjects.Add(Object);
		if (AHVGroupActor* Group = FindGroupOf(Object.GetObject()))
		{
			// Recorded so that GroupSelectedObjects can merge the group; its other members are not
			// added to the selection here.
			MultiSelectedGroups.AddUnique(Group);
		}
	}
	UpdateTemporaryGroup();
	// Must follow UpdateTemporaryGroup, which sets the flag from the first entry's type. There is
	// no group when fewer than two objects were accepted.
	if (TemporaryGroupActor)
	{
		TemporaryGroupActor->SetIsWallGroup(bWallGroup);
	}
	RefreshGizmo();
}

bool ASelectionManager::IsWallActor(const AActor* Actor) const
{
	return Actor && Actor->IsA<AWallDynamic>();
}

bool ASelectionManager::IsFloorModelActor(const AActor* Actor) const
{
	return Actor && Actor->IsA<AFloorGLTFActor>();
}

TScriptInterface<IInteractable> ASelectionManager::SelectActorsInRect(const FVector2D& Start, const FVector2D& End, EPawnMode Mode)
{
	UWorld* World = GetWorld();
	if (!HVPlayerController || !World)
	{
		return TScriptInterface<IInteractable>();
	}
	// The drag may run in any direction: from (300, 50) to (100, 200) gives Min (100, 50) and Max
	// (300, 200).
	const FVector2D Min(FMath::Min(Start.X, End.X), FMath::Min(Start.Y, End.Y));
	const FVector2D Max(FMath::Max(Start.X, End.X), FMath::Max(Start.Y, End.Y));
	// Points on the edge are outside, and so are points that cannot be projected, such as those
	// behind the camera.
	const auto IsInside = [this, &Min, &Max](const FVector& Location)
	{
		FVector2D Screen;
		return HVPlayerController->ProjectWorldLocationToScreen(Location, Screen) && Screen.X > Min.X && Screen.X < Max.X && Screen.Y > Min.Y && Screen.Y < Max.Y;
	};

	TArray<TScriptInterface<IInteractable>> Walls;
	TArray<TScriptInterface<IInteractable>> Others;
	for (TActorIterator<AActor> It(World); It; ++It)
	{
		AActor* Actor = *It;
		// The temporary group stands for the selection being replaced; it is never part of the next one.
		if (!Actor || Actor->IsHidden() || !Actor->Implements<UInteractable>() || Actor->IsA<ATemporaryGroupActor>())
		{
			continue;
		}
		const FVector Root = Actor->GetRootComponent() ? Actor->GetActorLocation() : FVector::ZeroVector;
		FVector Origin, Extent;
		Actor->GetActorBounds(true, Origin, Extent, false);
		// Four points are tested: the root, the centre of the colliding bounds and two opposite
		// corners. An actor that crosses the rectangle with none of them inside is not picked.
		if (!IsInside(Root) && !IsInside(Origin) && !IsInside(Origin + Extent) && !IsInside(Origin - Extent))
		{
			continue;
		}
		const TScriptInterface<IInteractable> Object(Actor);
		if (Mode == EPawnMode::TopDown)
		{
			(IsWallActor(Actor) ? Walls : Others).Add(Object);
		}
		else if (Mode == EPawnMode::Spectator && IsFloorModelActor(Actor))
		{
			Others.Add(Object);
		}
	}

	// Walls take precedence in the top-down view: a rectangle over three walls and two other
	// objects selects the three walls. In spectator mode only floor models were collected, and in
	// other modes nothing, which clears the selection.
	if (Mode == EPawnMode::TopDown && Walls.Num() > 0)
	{
		CreateMultiSelection(Walls, true);
	}
	else if (Others.Num() > 0)
	{
		CreateMultiSelection(Others, false);
	}
	else
	{
		ClearSelection();
		return TScriptInterface<IInteractable>();
	}
	// The temporary group when several objects were picked, otherwise the one object.
	return SingleSelectedObject;
}

// --- Drags and the gizmo ---

void ASelectionManager::BeginGroupDrag(AActor* DraggedActor)
{
	if (TemporaryGroupActor && DraggedActor)
	{
		TemporaryGroupActor->BeginGroupDrag(DraggedActor);
	}
}

void ASelectionManager::EndGroupDrag(AActor* DraggedActor)
{
	if (TemporaryGroupActor && DraggedActor)
	{
		TemporaryGroupActor->EndGroupDrag();
	}
}

void ASelectionManager::RefreshGizmo()
{
	if (!TransformGizmo)
	{
		return;
	}
	// Without a live selection the gizmo has to be detached as well as given an empty target, or
	// it would stay fixed to the former object.
	if (!IsLive(SingleSelectedObject))
	{
		UnAttachGizmo();
		SetGizmoTarget(TScriptInterface<IInteractable>());
		return;
	}
	// GlTF parts are proxies and not actors, so they are tried first and attach to a component.
	// Scale is left out of the attachment so that the gizmo does not take on the scale of what it
	// follows.
	if (!AttachGizmoToPart(SingleSelectedObject))
	{
		if (AActor* Actor = Cast<AActor>(SingleSelectedObject.GetObject()))
		{
			TransformGizmo->AttachToActor(Actor, FAttachmentTransformRules::SnapToTargetNotIncludingScale);
		}
	}
	SetGizmoTarget(SingleSelectedObject);
}

// --- Destroyed objects ---

void ASelectionManager::OnObjectDestroyed(TScriptInterface<IInteractable> Interactable)
{
	// The object is on its way out: nothing may keep acting on it.
	const UObject* Gone = Interactable.GetObject();
	if (Gone && TemporaryGroupActor && Gone == TemporaryGroupActor)
	{
		// The multi-selection lost all but one member: that one is the selection now, still selected.
		ATemporaryGroupActor* Group = TemporaryGroupActor;
		TemporaryGroupActor = nullptr;
		SingleSelectedObject = TScriptInterface<IInteractable>();
		MultiSelectedObjects.Empty();
		MultiSelectedGroups.Empty();
		for (const TScriptInterface<IInteractable>& Member : Group->GroupMembers)
		{
			// A persistent group's own actor is listed among the members, so it is passed over in
			// favour of a real object.
			if (IsLive(Member) && !Member.GetObject()->IsA<AHVGroupActor>())
			{
				SingleSelectedObject = Member;
				BindDestroyed(Member);
				break;
			}
		}
		RefreshGizmo();
		return;
	}
	if (Gone && SingleSelectedObject.GetObject() == Gone)
	{
		// No deselect call, because the object is already being destroyed.
		ClearSingleSelection(false);
	}
	MultiSelectedObjects.RemoveAll([Gone](const TScriptInterface<IInteractable>& Entry)
								   { return Entry.GetObject() == Gone; });
	RefreshGizmo();
}

void ASelectionManager::OnGroupDestroyed(TScriptInterface<IInteractable> Interactable)
{
	if (UObject* Group = Interactable.GetObject())
	{
		// Removes the group's entry for itself. The members' entries remain, but FindGroupOf
		// treats them as no group and TakeGroupOf drops them.
		ObjectToGroupMap.Remove(Group);
	}
}

AActor* ASelectionManager::SpawnTransformGizmo(TSubclassOf<AActor> GizmoClass)
{
	UWorld* World = GetWorld();
	UClass* Class = GizmoClass.Get();
	// Only the gizmo class or one derived from it can follow the selection.
	if (!World || !Class || !Class->IsChildOf(ACustomTransformGizmo::StaticClass()))
	{
		return nullptr;
	}
	return World->SpawnActor<AActor>(Class, FTransform::Identity);
}

// Returns true for a part or part group even if no component was there to attach to, since
// RefreshGizmo has no actor to try instead. False means another kind of object, or no gizmo.
bool ASelectionManager::AttachGizmoToPart(TScriptInterface<IInteractable> Object)
{
	if (!TransformGizmo)
	{
		return false;
	}
	const FAttachmentTransformRules Rules = FAttachmentTransformRules::SnapToTargetNotIncludingScale;
	if (UGltfPartProxy* Part = Cast<UGltfPartProxy>(Object.GetObject()))
	{
		if (USceneComponent* Component = Part->PartComponent.Get())
		{
			TransformGizmo->AttachToComponent(Component, Rules);
			// Must come after the attachment, which snaps the gizmo to the component's origin; the
			// part's own transform gives the place wanted.
			TransformGizmo->SetActorLocation(Part->GetObjectTransform().GetLocation());
		}
		return true;
	}
	UGltfPartGroupProxy* Group = Cast<UGltfPartGroupProxy>(Object.GetObject());
	if (!Group)
	{
		return false;
	}
	// The gizmo can hang on one component only, so it takes the first member with valid references
	// and is then moved to the pivot of the whole group.
	for (const UGltfPartProxy* Member : Group->Members)
	{
		if (Member && Member->HasValidReferences())
		{
			TransformGizmo->AttachToComponent(Member->PartComponent.Get(), Rules);
			const FTransform Pivot = Group->GetObjectTransform();
			TransformGizmo->SetActorLocationAndRotation(Pivot.GetLocation(), Pivot.GetRotation());
			break;
		}
	}
	return true;
}

void ASelectionManager::UnAttachGizmo()
{
	if (ACustomTransformGizmo* Gizmo = Cast<ACustomTransformGizmo>(TransformGizmo))
	{
		Gizmo->UnAttach();
	}
}

void ASelectionManager::SetGizmoTarget(TScriptInterface<IInteractable> Object)
{
	if (ACustomTransformGizmo* Gizmo = Cast<ACustomTransformGizmo>(TransformGizmo))
	{
		Gizmo->SetTargetActor(Object);
	}
}

// --- Persistent groups ---

AHVGroupActor* ASelectionManager::SpawnGroup(const FTransform& Transform, bool bAlwaysSpawn)
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return nullptr;
	}
	FActorSpawnParameters Parameters;
	if (bAlwaysSpawn)
	{
		// Used when a group is restored at a given transform, where overlapping geometry must not
		// make the spawn fail.
		Parameters.SpawnCollisionHandlingOverride = ESpawnActorCollisionHandlingMethod::AlwaysSpawn;
	}
	AHVGroupActor* Group = Cast<AHVGroupActor>(World->SpawnActor(AHVGroupActor::StaticClass(), Transform, Parameters));
	if (Group)
	{
		Group->GetOnObjectDestroyedDelegate()->AddUniqueDynamic(this, &ASelectionManager::OnGroupDestroyed);
	}
	return Group;
}

// Gives each live member to the group and points its map entry there. The map holds one group per
// object, so an entry for an earlier group is replaced.
void ASelectionManager::FillGroup(AHVGroupActor* Group, const TArray<TScriptInterface<IInteractable>>& Members)
{
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		if (!IsLive(Member))
		{
			continue;
		}
		ObjectToGroupMap.Remove(Member.GetObject());
		Group->AddMember(Member);
		ObjectToGroupMap.Add(Member.GetObject(), Group);
	}
	Group->UpdateGroupBounds();
	// The group may not outlast the bounds update, so its own entry depends on this check, and
	// callers test the group again before returning it. That entry is what lets a click on the
	// group actor select all its members.
	if (IsValid(Group))
	{
		ObjectToGroupMap.Add(Group, Group);
	}
}

void ASelectionManager::GroupSelectedObjects()
{
	ATemporaryGroupActor* Temporary = TemporaryGroupActor;
	if (!Temporary || !IsValid(Temporary))
	{
		return;
	}
	// Clears out destroyed members before they are handed to the new group and become keys in the
	// map.
	Temporary->RemoveGoneMembers();
	AHVGroupActor* Group = SpawnGroup(FTransform::Identity, false);
	if (!Group)
	{
		return;
	}
	Group->GroupType = Temporary->GetGroupType();
	Group->AddMembers(Temporary->GroupMembers);
	// Grouping groups flattens them: their members move over and the old group actors go, without an undo step.
	for (AHVGroupActor* Merged : TArray<TObjectPtr<AHVGroupActor>>(MultiSelectedGroups))
	{
		if (!Merged || !IsValid(Merged) || Merged == Group)
		{
			continue;
		}
		// With G1 holding A and B, and C selected too, the new group first receives G1, A, B and
		// C. RemoveMember takes G1 out again, leaving A, B and C. Unbinding before Destroy keeps
		// OnGroupDestroyed from running for a group already removed from the map.
		ObjectToGroupMap.Remove(Merged);
		Group->RemoveMember(TScriptInterface<IInteractable>(Merged));
		Merged->GetOnObjectDestroyedDelegate()->RemoveAll(this);
		Merged->ReleaseMembers();
		Merged->Destroy();
	}
	Group->UpdateGroupBounds();
	if (!IsValid(Group))
	{
		return;
	}
	// Written after the merge, so entries that still led to a merged group now lead to the new
	// one.
	for (const TScriptInterface<IInteractable>& Member : Group->GroupMembers)
	{
		ObjectToGroupMap.Add(Member.GetObject(), Group);
	}
	ObjectToGroupMap.Add(Group, Group);

	// The old selection goes completely before the new group is selected. SelectObject then starts
	// from nothing, finds the group through its own map entry and selects it with its members.
	DestroyTemporaryGroup();
	ClearMultiSelection();
	ClearSingleSelection(true);
	SelectObject(TScriptInterface<IInteractable>(Group));
}

void ASelectionManager::UngroupSelection()
{
	ATemporaryGroupActor* Temporary = TemporaryGroupActor;
	if (!Temporary || !IsValid(Temporary) || SingleSelectedObject.GetObject() != Temporary)
	{
		return;
	}
	Temporary->RemoveGoneMembers();
	const TArray<TScriptInterface<IInteractable>> Members = Temporary->GroupMembers;
	// Looked up before the loop below erases the entries that lead to it.
	AHVGroupActor* Group = Members.Num() > 0 ? FindGroupOf(Members[0].GetObject()) : nullptr;
	for (const TScriptInterface<IInteractable>& Member : Members)
	{
		ObjectToGroupMap.Remove(Member.GetObject());
	}
	Temporary->bIsPersistentGroup = false;
	if (!Group)
	{
		return;
	}
	ObjectToGroupMap.Remove(Group);
	Group->GetOnObjectDestroyedDelegate()->RemoveAll(this);
	Group->ReleaseMembers();
	Group->Destroy();
	// The group actor itself was an entry of the selection; its members stay selected without it.
	MultiSelectedObjects.Remove(TScriptInterface<IInteractable>(Group));
	MultiSelectedGroups.Remove(Group);
	// Releasing the members may have cleared their selected state, so it is set again. From G, A
	// and B the entries A and B remain; they no longer map to a group, so the update below shows
	// the temporary box again.
	for (const TScriptInterface<IInteractable>& Entry : MultiSelectedObjects)
	{
		if (IsLive(Entry))
		{
			Entry->SetSelected(true);
		}
	}
	UpdateTemporaryGroup();
	RefreshGizmo();
}

AHVGroupActor* ASelectionManager::CreateGroupFromMembers(const TArray<TScriptInterface<IInteractable>>& Members)
{
	TArray<TScriptInterface<IInteractable>> Live = Members;
	Live.RemoveAll([](const TScriptInterface<IInteractable>& Member)
				   { return !IsLive(Member); });
	// A group needs two live members; with fewer, nothing is spawned. The current selection is not
	// changed.
	if (Live.Num() < 2)
	{
		return nullptr;
	}
	AHVGroupActor* Group = SpawnGroup(FTransform::Identity, false);
	if (!Group)
	{
		return nullptr;
	}
	Group->GroupType = Live[0]->GetGroupType();
	FillGroup(Group, Live);
	return IsValid(Group) ? Group : nullptr;
}

AHVGroupActor* ASelectionManager::RebuildGroup(const FString& InstanceId, const FTransform& Transform, const TArray<TScriptInterface<IInteractable>>& Members)
{
	TArray<TScriptInterface<IInteractable>> Live = Members;
	Live.RemoveAll([](const TScriptInterface<IInteractable>& Member)
				   { return !IsLive(Member); });
	if (Live.Num() < 2)
	{
		return nullptr;
	}
	AHVGroupActor* Group = SpawnGroup(Transform, true);
	if (!Group)
	{
		return nullptr;
	}
	// The saved id is restored before the members are added, so the group already carries it while
	// it is filled.
	Group->SetInstanceUniqueId(InstanceId);
	FillGroup(Group, Live);
	return IsValid(Group) ? Group : nullptr;
}

// First half of restoring a group: the members may not be back yet, so their ids wait in
// PendingUndoGroups until CompleteGroupsFromUndo is called after them.
AHVGroupActor* ASelectionManager::SpawnGroupForUndo(const FTransform& Transform, const TArray<FString>& MemberIds)
{
	AHVGroupActor* Group = SpawnGroup(Transform, true);
	if (Group)
	{
		PendingUndoGroups.Add({Group, MemberIds});
	}
	return Group;
}

void ASelectionManager::CompleteGroupsFromUndo()
{
	// The list is moved out and emptied first, so each group is completed once, and one queued
	// during the loop waits for the next call.
	const TArray<FPendingGroup> Pending = MoveTemp(PendingUndoGroups);
	PendingUndoGroups.Reset();
	for (const FPendingGroup& Entry : Pending)
	{
		AHVGroupActor* Group = Entry.Group.Get();
		if (!Group || !IsValid(Group))
		{
			continue;
		}
		TArray<TScriptInterface<IInteractable>> Members;
		for (const FString& Id : Entry.MemberIds)
		{
			// Ids that lead to no object are skipped. If one of three ids is found, the count
			// below is 1 and the group is removed; with two found it is filled with those two.
			UObject* Found = HVPlayerController ? HVPlayerController->FindActorById(Id).GetObject() : nullptr;
			if (Found && Found->Implements<UInteractable>())
			{
				Members.Add(TScriptInterface<IInteractable>(Found));
			}
		}
		Members.RemoveAll([](const TScriptInterface<IInteractable>& Member)
						  { return !IsLive(Member); });
		if (Members.Num() < 2)
		{
			// Not enough of it came back to be a group: it goes without a trace in the history.
			if (HVPlayerController && !Group->InstanceUniqueId.IsEmpty())
			{
				HVPlayerController->UnregisterActor(Group->InstanceUniqueId);
			}
			Group->GetOnObjectDestroyedDelegate()->RemoveAll(this);
			Group->Destroy();
			continue;
		}
		FillGroup(Group, Members);
	}
}
