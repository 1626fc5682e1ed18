// The toolbar's clear, lock and hide commands over the scene's actors.
#include "GUI/Panels/GUIDrawingTools.h"

#include "Actors/BaseGridFloor.h"
#include "Actors/BeamDynamic.h"
#include "Actors/FloorGLTFActor.h"
#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Core/HVPlayerController.h"
#include "EngineUtils.h"
#include "GUI/Base/OptionButton.h"

namespace
{
// Gathers the actors before a command touches them, so deleting or changing one cannot disturb the
// world iterator. A null world gives an empty array.
template <class T>
TArray<T*> CollectActors(UWorld* World)
{
	TArray<T*> Actors;
	if (World)
	{
		for (TActorIterator<T> It(World); It; ++It)
		{
			if (IsValid(*It))
			{
				Actors.Add(*It);
			}
		}
	}
	return Actors;
}

/** Doors are the openings that are not windows. */
TArray<AWallPlaceableActor*> CollectOpenings(UWorld* World, bool bDoors)
{
	TArray<AWallPlaceableActor*> Openings = CollectActors<AWallPlaceableActor>(World);
	// Removes the kind that was not asked for: with bDoors true the windows go, and with bDoors
	// false the openings whose bIsWindow is false go.
	Openings.RemoveAll([bDoors](const AWallPlaceableActor* Opening)
					   { return Opening->bIsWindow == bDoors; });
	return Openings;
}

// A missing button counts as not selected, so its command then unlocks or shows.
bool IsSelected(const UOptionButton* Button)
{
	return Button && Button->IsWidgetSelected();
}
} // namespace

void UGUIDrawingTools::ClearPlaceable()
{
	const TArray<AFloorGLTFActor*> Models = CollectActors<AFloorGLTFActor>(GetWorld());
	// One undo step for the whole command: one per object would push the oldest steps out of the history.
	if (HVPlayerController)
	{
		HVPlayerController->BeginTransaction();
	}
	for (AFloorGLTFActor* Model : Models)
	{
		// Tested again because an earlier DeleteObject in this loop may have destroyed a later
		// entry of the list.
		if (IsValid(Model))
		{
			Model->DeleteObject();
		}
	}
	if (HVPlayerController)
	{
		HVPlayerController->EndTransaction();
	}
}

void UGUIDrawingTools::ClearWindows()
{
	ClearOpenings(false);
}

void UGUIDrawingTools::ClearDoors()
{
	ClearOpenings(true);
}

// Groups all deletions into one undo step, as ClearPlaceable does. Keep early returns out of the
// stretch between begin and end, or the transaction stays open.
void UGUIDrawingTools::ClearOpenings(bool bDoors)
{
	const TArray<AWallPlaceableActor*> Openings = CollectOpenings(GetWorld(), bDoors);
	if (HVPlayerController)
	{
		HVPlayerController->BeginTransaction();
	}
	for (AWallPlaceableActor* Opening : Openings)
	{
		if (IsValid(Opening))
		{
			Opening->DeleteObject();
		}
	}
	if (HVPlayerController)
	{
		HVPlayerController->EndTransaction();
	}
}

// The button's state is the command: selected locks every wall and unselected unlocks them. The
// button must therefore have changed state before this runs. The other lock and hide commands work
// the same way.
void UGUIDrawingTools::LockWalls()
{
	const bool bLock = IsSelected(LockWallsButton);
	for (AWallDynamic* Wall : CollectActors<AWallDynamic>(GetWorld()))
	{
		Wall->LockObject(bLock);
	}
}

void UGUIDrawingTools::LockWindows()
{
	LockOpenings(IsSelected(LockWindowsButton), false);
}

void UGUIDrawingTools::LockDoors()
{
	LockOpenings(IsSelected(LockDoorsButton), true);
}

void UGUIDrawingTools::LockOpenings(bool bLock, bool bDoors)
{
	for (AWallPlaceableActor* Opening : CollectOpenings(GetWorld(), bDoors))
	{
		Opening->LockObject(bLock);
	}
}

void UGUIDrawingTools::LockObjects()
{
	const bool bLock = IsSelected(LockObjectsButton);
	for (AFloorGLTFActor* Model : CollectActors<AFloorGLTFActor>(GetWorld()))
	{
		Model->LockObject(bLock);
	}
}

void UGUIDrawingTools::HideFurniture()
{
	const bool bHide = IsSelected(HideFurnitureButton);
	for (AFloorGLTFActor* Model : CollectActors<AFloorGLTFActor>(GetWorld()))
	{
		// Models tagged "background" are skipped in both directions, so this command neither hides
		// them nor brings them back.
		if (!Model->ActorHasTag(FName(TEXT("background"))))
		{
			Model->SetActorHiddenInGame(bHide);
		}
	}
}

void UGUIDrawingTools::HideBeams()
{
	const bool bHide = IsSelected(HideBeamsButton);
	for (ABeamDynamic* Beam : CollectActors<ABeamDynamic>(GetWorld()))
	{
		Beam->SetBeamHidden(bHide);
	}
}

void UGUIDrawingTools::ToggleFloorVisibility()
{
	const bool bHide = IsSelected(HideFloorButton);
	for (ABaseGridFloor* Floor : CollectActors<ABaseGridFloor>(GetWorld()))
	{
		Floor->SetActorHiddenInGame(bHide);
	}
}

void UGUIDrawingTools::HideLightIcons()
{
	if (HVPlayerController)
	{
		// Listeners receive visibility, not hiding, hence the inversion: a selected button
		// broadcasts false.
		HVPlayerController->OnLightIconVisibilityChanged.Broadcast(!IsSelected(HideLightIconsButton));
	}
}
