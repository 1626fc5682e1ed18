/*
 * Turns clicks, marquee drags and a repeating hover trace into a set of selected components of one
 * model, and offers that set to the controller as proxy objects. SelectedParts holds the choice,
 * and UpdateControllerSelection derives from it what the controller selects. The controller
 * answers through OnObjectSelectedChanged, so bIsUpdatingSelection is raised around the manager's
 * own calls to tell their echo from a change made elsewhere. Initialize has to run first, because
 * entering without a controller does nothing, and ExitPartEditMode takes down what entering set
 * up: timer, bindings, overlay, outlines and proxies.
 */
#include "Managers/PartEditModeManager.h"

#include "Actors/FloorGLTFActor.h"
#include "Actors/GltfPartGroupProxy.h"
#include "Actors/GltfPartProxy.h"
#include "CollisionQueryParams.h"
#include "Components/MeshComponent.h"
#include "Components/SceneComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "Managers/SelectionManager.h"
#include "TimerManager.h"
#include "Utils/HVUtils.h"

namespace
{
const FName IgnoreOutlineTag(TEXT("IgnoreSelectionOutline"));
constexpr double HoverTraceLength = 1.0e6;
} // namespace

void UPartEditModeManager::Initialize(AHVPlayerController* InController)
{
	PlayerController = InController;
	if (PlayerController)
	{
		// This binding outlives a single edit session, which is why the handler checks bIsActive
		// itself; the unique add keeps a repeated Initialize from binding twice.
		PlayerController->OnObjectSelected.AddUniqueDynamic(this, &UPartEditModeManager::OnObjectSelectedChanged);
	}
}

bool UPartEditModeManager::CanEnterPartEditMode(TScriptInterface<IInteractable> Target) const
{
	if (!PlayerController)
	{
		return false;
	}
	AFloorGLTFActor* Model = Cast<AFloorGLTFActor>(Target.GetObject());
	if (!IsValid(Model) || PlayerController->CurrentPawnMode != EPawnMode::Spectator || Model->LockEnabled())
	{
		return false;
	}
	if (const ASelectionManager* Selection = PlayerController->SelectionManager; Selection && Selection->ObjectToGroupMap.Contains(Model))
	{
		return false;
	}
	return Model->GetPartCount() > 1;
}

void UPartEditModeManager::EnterPartEditMode(AFloorGLTFActor* Model)
{
	if (!IsValid(Model) || bIsActive || !PlayerController)
	{
		return;
	}
	Model->GetInstanceUniqueId();
	// The old selection is cleared while bIsActive is still false, so OnObjectSelectedChanged
	// ignores an event raised by this call.
	PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
	bIsActive = true;
	EditedModel = Model;
	Model->OnDestroyed.AddUniqueDynamic(this, &UPartEditModeManager::OnContainerActorDestroyed);
	PlayerController->OnPawnModeChanged.AddUniqueDynamic(this, &UPartEditModeManager::OnPawnModeChanged);
	// The model's part-edit state is its part cache: built now, with the transforms the parts have on entry.
	Model->CachePartTree();
	if (UWorld* World = PlayerController->GetWorld())
	{
		// At 0.05 s the looping timer gives about 20 hover traces a second until ExitPartEditMode
		// clears it.
		World->GetTimerManager().SetTimer(HoverTimerHandle, this, &UPartEditModeManager::UpdateHover, HoverPeriod, true);
	}
	SelectedParts.Reset();
	// The mode starts with every visible, undeleted part selected: of five parts with one hidden,
	// four go in and the controller gets the group proxy.
	for (USceneComponent* Part : Model->GetPartComponents())
	{
		if (Part && !Part->bHiddenInGame && !Model->DeletedParts.Contains(Model->GetPartKeyForComponent(Part)))
		{
			SelectedParts.Add(Part);
		}
	}
	UpdateControllerSelection();
}

void UPartEditModeManager::ExitPartEditMode(bool bSelectModel)
{
	if (!bIsActive)
	{
		return;
	}
	// Cleared first, so selection events raised further down return early in
	// OnObjectSelectedChanged and a nested call to this method ends at the check above.
	bIsActive = false;
	if (PlayerController)
	{
		if (UWorld* World = PlayerController->GetWorld())
		{
			World->GetTimerManager().ClearTimer(HoverTimerHandle);
		}
	}
	SetHoveredPart(nullptr);
	// SetHoveredPart returns early when the hovered component has already gone, because a stale
	// weak pointer also reads as null; this drops the stale pointer too.
	HoveredPart = nullptr;

	AFloorGLTFActor* Model = EditedModel.Get();
	if (Model)
	{
		Model->OnDestroyed.RemoveDynamic(this, &UPartEditModeManager::OnContainerActorDestroyed);
	}
	if (PlayerController)
	{
		PlayerController->OnPawnModeChanged.RemoveDynamic(this, &UPartEditModeManager::OnPawnModeChanged);
		// The selection event of the clearing must not touch the part selection that is being taken down.
		TGuardValue<bool> Updating(bIsUpdatingSelection, true);
		PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
	}
	// Outlines come off while SelectedParts still lists the components; after the reset below they
	// could not be found.
	for (const TWeakObjectPtr<USceneComponent>& Part : SelectedParts)
	{
		if (USceneComponent* Component = Part.Get())
		{
			UGltfPartProxy::ApplyPartOutline(Component, false);
		}
	}
	EditedModel = nullptr;
	ProxyCache.Empty();
	GroupProxy = nullptr;
	SelectedParts.Reset();
	if (bSelectModel && IsValid(Model) && PlayerController)
	{
		PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(Model));
	}
}

USceneComponent* UPartEditModeManager::TracePartUnderCursor(AActor*& OutHitActor) const
{
	// The hit actor is reported even when no part is returned. HandleLeftMouseClick needs this to
	// tell a click on a deleted part of the model from a click beside the model.
	OutHitActor = nullptr;
	FHitResult Hit;
	if (!PlayerController || !HVUtils::TraceUnderPointer(PlayerController, {}, PlayerController->GetWorld(), {.Length = HoverTraceLength, .Channel = PlayerController->TraceChannel.GetValue(), .bTraceComplex = true}, Hit))
	{
		return nullptr;
	}
	OutHitActor = Hit.GetActor();
	AFloorGLTFActor* Model = EditedModel.Get();
	if (!Model || OutHitActor != Model)
	{
		return nullptr;
	}
	USceneComponent* Part = Model->FindPartComponent(Hit.GetComponent());
	if (!Part || Model->DeletedParts.Contains(Model->GetPartKeyForComponent(Part)))
	{
		return nullptr;
	}
	return Part;
}

void UPartEditModeManager::UpdateHover()
{
	if (!PlayerController)
	{
		return;
	}
	if (PlayerController->bIsBoxSelecting || PlayerController->bIsGizmoInteracting)
	{
		SetHoveredPart(nullptr);
		return;
	}
	if (!EditedModel.IsValid())
	{
		ExitPartEditMode(false);
		return;
	}
	AActor* HitActor = nullptr;
	SetHoveredPart(TracePartUnderCursor(HitActor));
}

void UPartEditModeManager::SetHoveredPart(USceneComponent* Part)
{
	USceneComponent* Current = HoveredPart.Get();
	if (Current == Part)
	{
		return;
	}
	if (Current)
	{
		ApplyHoverOverlay(Current, false, nullptr);
	}
	HoveredPart = Part;
	if (Part)
	{
		ApplyHoverOverlay(Part, true, PlayerController ? PlayerController->OverlayMaterial.Get() : nullptr);
	}
}

void UPartEditModeManager::ApplyHoverOverlay(USceneComponent* Part, bool bEnable, UMaterialInterface* Overlay)
{
	const AActor* Owner = Part->GetOwner();
	TArray<USceneComponent*> Tree;
	Part->GetChildrenComponents(true, Tree);
	Tree.Insert(Part, 0);
	for (USceneComponent* Member : Tree)
	{
		UMeshComponent* Mesh = Cast<UMeshComponent>(Member);
		// Components of attached actors are also in the tree; the owner check keeps the overlay
		// off them.
		if (Mesh && Mesh->GetOwner() == Owner && !Mesh->ComponentHasTag(IgnoreOutlineTag))
		{
			Mesh->SetOverlayMaterial(bEnable ? Overlay : nullptr);
		}
	}
}

bool UPartEditModeManager::HandleLeftMouseClick()
{
	if (!bIsActive || !PlayerController)
	{
		return false;
	}
	AFloorGLTFActor* Model = EditedModel.Get();
	if (!Model)
	{
		ExitPartEditMode(false);
		return true;
	}
	AActor* HitActor = nullptr;
	USceneComponent* Part = TracePartUnderCursor(HitActor);
	const bool bAdditive = PlayerController->bIsShiftDown;
	if (HitActor && HitActor == Model)
	{
		// A deleted part traces as none and is skipped here.
		if (Part)
		{
			SelectPart(Part, bAdditive);
		}
		return true;
	}
	// A Shift-click beside the model is used up without effect, so a missed click does not lose a
	// selection being built.
	if (bAdditive)
	{
		return true;
	}
	// Leaving comes before the new selection because ExitPartEditMode hands the controller an
	// empty selection, which would replace one made earlier.
	ExitPartEditMode(false);
	if (IsValid(HitActor) && HitActor->Implements<UInteractable>())
	{
		PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(HitActor));
	}
	else
	{
		PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
	}
	return true;
}

void UPartEditModeManager::SelectPart(USceneComponent* Part, bool bAdditive)
{
	if (!Part || !PlayerController)
	{
		return;
	}
	if (bAdditive)
	{
		const int32 Index = SelectedParts.IndexOfByPredicate([Part](const TWeakObjectPtr<USceneComponent>& Entry)
															 { return Entry.Get() == Part; });
		if (Index != INDEX_NONE)
		{
			SelectedParts.RemoveAt(Index);
		}
		else
		{
			SelectedParts.Add(Part);
		}
		DropMissingParts();
		UpdateControllerSelection();
		return;
	}
	UGltfPartProxy* Proxy = GetOrCreateProxy(Part);
	if (!Proxy)
	{
		return;
	}
	{
		// Without the guard, an empty selection event raised during this call would be taken for
		// an outside deselection.
		TGuardValue<bool> Updating(bIsUpdatingSelection, true);
		PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(Proxy));
	}
	SelectedParts.Reset();
	// The list follows what the controller made of the click: if the proxy is not selected after
	// the call, the list stays empty.
	if (Proxy->GetSelected())
	{
		SelectedParts.Add(Part);
	}
}

void UPartEditModeManager::HandleBoxSelection(const FVector2D& Start, const FVector2D& End)
{
	if (!bIsActive || !PlayerController)
	{
		return;
	}
	AFloorGLTFActor* Model = EditedModel.Get();
	if (!Model)
	{
		ExitPartEditMode(false);
		return;
	}
	// Without Shift the marquee replaces the selection; with Shift it only adds, and parts already
	// listed are skipped below so that none is listed twice.
	if (!PlayerController->bIsShiftDown)
	{
		SelectedParts.Reset();
	}
	DropMissingParts();
	// Sorting the corners lets the drag run in any direction: (300, 200) to (100, 50) gives Min
	// (100, 50) and Max (300, 200).
	const FVector2D Min(FMath::Min(Start.X, End.X), FMath::Min(Start.Y, End.Y));
	const FVector2D Max(FMath::Max(Start.X, End.X), FMath::Max(Start.Y, End.Y));
	const auto IsInside = [&Min, &Max](const FVector2D& Point)
	{
		return Point.X > Min.X && Point.X < Max.X && Point.Y > Min.Y && Point.Y < Max.Y;
	};
	for (USceneComponent* Part : Model->GetPartComponents())
	{
		if (!Part || Part->bHiddenInGame || IsPartSelected(Part) || Model->DeletedParts.Contains(Model->GetPartKeyForComponent(Part)))
		{
			continue;
		}
		UGltfPartProxy* Proxy = GetOrCreateProxy(Part);
		const FBox Bounds = Proxy ? Proxy->GetObjectBounds() : FBox(ForceInit);
		if (!Bounds.IsValid)
		{
			continue;
		}
		TArray<FVector, TInlineAllocator<9>> Points;
		Points.Add(Bounds.GetCenter());
		for (int32 Corner = 0; Corner < 8; ++Corner)
		{
			// Each bit of Corner picks one axis: 5 is binary 101, which gives Max.X, Min.Y and
			// Max.Z.
			Points.Add(FVector((Corner & 1) ? Bounds.Max.X : Bounds.Min.X, (Corner & 2) ? Bounds.Max.Y : Bounds.Min.Y, (Corner & 4) ? Bounds.Max.Z : Bounds.Min.Z));
		}
		for (const FVector& Point : Points)
		{
			FVector2D Screen;
			// One of the nine points strictly inside is enough, so a part need not lie wholly in
			// the marquee; points that cannot be projected are passed over.
			if (PlayerController->ProjectWorldLocationToScreen(Point, Screen) && IsInside(Screen))
			{
				SelectedParts.Add(Part);
				break;
			}
		}
	}
	UpdateControllerSelection();
}

bool UPartEditModeManager::HandleEscapePressed()
{
	if (!bIsActive)
	{
		return false;
	}
	ExitPartEditMode(true);
	return true;
}

UGltfPartProxy* UPartEditModeManager::GetOrCreateProxy(USceneComponent* Part)
{
	AFloorGLTFActor* Model = EditedModel.Get();
	if (!Model || !Part)
	{
		return nullptr;
	}
	const FString Key = Model->GetPartKeyForComponent(Part);
	if (Key.IsEmpty())
	{
		return nullptr;
	}
	// The lookup goes by part key, not by component pointer, and a null entry is treated as absent
	// and replaced.
	if (TObjectPtr<UGltfPartProxy>* Found = ProxyCache.Find(Key); Found && *Found)
	{
		return *Found;
	}
	UGltfPartProxy* Proxy = NewObject<UGltfPartProxy>(this);
	Proxy->Initialize(Model, Part, Key, PlayerController);
	ProxyCache.Add(Key, Proxy);
	return Proxy;
}

void UPartEditModeManager::UpdateControllerSelection()
{
	AFloorGLTFActor* Model = EditedModel.Get();
	if (!Model || !PlayerController)
	{
		return;
	}
	// Clearing the controller's selection can come back as an empty event; without the guard it
	// would empty SelectedParts before they are read below.
	TGuardValue<bool> Updating(bIsUpdatingSelection, true);
	PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>());
	const TArray<USceneComponent*> Parts = GetSelectedParts();
	if (Parts.Num() == 1)
	{
		if (UGltfPartProxy* Proxy = GetOrCreateProxy(Parts[0]))
		{
			PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(Proxy));
		}
		return;
	}
	if (Parts.Num() > 1)
	{
		TArray<UGltfPartProxy*> Members;
		for (USceneComponent* Part : Parts)
		{
			if (UGltfPartProxy* Proxy = GetOrCreateProxy(Part))
			{
				Members.Add(Proxy);
			}
		}
		if (!GroupProxy)
		{
			GroupProxy = NewObject<UGltfPartGroupProxy>(this);
			GroupProxy->InitializeGroup(Model, PlayerController);
		}
		GroupProxy->SetMembers(Members);
		PlayerController->HandleObjectSelection(TScriptInterface<IInteractable>(GroupProxy.Get()));
	}
}

void UPartEditModeManager::DropMissingParts()
{
	SelectedParts.RemoveAll([](const TWeakObjectPtr<USceneComponent>& Entry)
							{ return !Entry.IsValid(); });
}

bool UPartEditModeManager::IsPartSelected(const USceneComponent* Part) const
{
	// A stale entry reads as null, so a null Part would match it; HandleBoxSelection rules null
	// out beforehand.
	return SelectedParts.ContainsByPredicate([Part](const TWeakObjectPtr<USceneComponent>& Entry)
											 { return Entry.Get() == Part; });
}

AFloorGLTFActor* UPartEditModeManager::GetEditedModel() const
{
	return EditedModel.Get();
}

USceneComponent* UPartEditModeManager::GetHoveredPart() const
{
	return HoveredPart.Get();
}

TArray<USceneComponent*> UPartEditModeManager::GetSelectedParts() const
{
	TArray<USceneComponent*> Parts;
	for (const TWeakObjectPtr<USceneComponent>& Entry : SelectedParts)
	{
		if (USceneComponent* Part = Entry.Get())
		{
			Parts.Add(Part);
		}
	}
	return Parts;
}

void UPartEditModeManager::OnContainerActorDestroyed(AActor* DestroyedActor)
{
	ExitPartEditMode(false);
}

void UPartEditModeManager::OnPawnModeChanged(EPawnMode NewMode)
{
	// Entry requires the spectator pawn mode, so leaving that mode ends the session.
	if (NewMode != EPawnMode::Spectator)
	{
		ExitPartEditMode(false);
	}
}

void UPartEditModeManager::OnObjectSelectedChanged(TScriptInterface<IInteractable> SelectedObject)
{
	if (!bIsActive)
	{
		return;
	}
	UObject* Object = SelectedObject.GetObject();
	if (Object)
	{
		if (!Object->IsA<UGltfPartProxy>() && !Object->IsA<UGltfPartGroupProxy>())
		{
			ExitPartEditMode(false);
		}
		return;
	}
	// An empty event outside the manager's own calls means a deselection from elsewhere: the parts
	// are forgotten, but the mode stays on.
	if (!bIsUpdatingSelection)
	{
		SelectedParts.Reset();
	}
}
