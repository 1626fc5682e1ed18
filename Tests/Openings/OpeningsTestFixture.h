#pragma once

#include "CoreMinimal.h"
#include "FloorPlanEditorTest.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "InputCoreTypes.h"
#include "UObject/StrongObjectPtr.h"

class AWallDynamic;
class AWallPlaceableActor;
class UGUIDrawingField;
class UGUIPlaceable;
class UGUIWall;
class UUndoRedoManager;
struct FTestModel;

/**
 * The plan editor with its configured toolbar. The asset store of the temporary saved folder holds box models for the
 * built-in door and window ids: "2" (InDoor) 120 wide, 20 deep, 200 high; "3" (DoubleDoor) 160 x 20 x 210; "12"
 * (Window) 100 wide, 30 deep, 120 high. Walls are made as the wall tools make them; openings as the controller makes
 * them from data, then put on a wall by their plan widget.
 */
class FOpeningsTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	void StoreModel(const FString& Id, const FTestModel& Model);
	/** A finished wall with its actor, 280 high, along the plan's X axis when Start and End say so. */
	UGUIWall* MakeWall(FVector2D Start, FVector2D End, float Thickness = 20.0f);
	/** A door or window made as from data (no placement mode), on no wall. */
	AWallPlaceableActor* SpawnOpening(EPlaceableTypes Type);
	/** A door or window put on the wall at a centre distance by its plan widget and registered for undo. */
	AWallPlaceableActor* PlaceOpening(EPlaceableTypes Type, UGUIWall* Wall, float Position);

	TArray<TStrongObjectPtr<UObject>> Keep;
};
