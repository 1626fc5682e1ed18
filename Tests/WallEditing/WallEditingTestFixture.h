#pragma once

#include "CoreMinimal.h"
#include "FloorPlanEditorTest.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "InputCoreTypes.h"
#include "UObject/StrongObjectPtr.h"

class AWallPlaceableActor;
class UGUIArchWall;
class UGUIDrawingField;
class UGUIWall;
class UGUIWallBase;
class UUndoRedoManager;

/**
 * The plan editor without the main toolbar. The asset store holds a box model for the window id
 * "12", 100 wide, 30 deep and 120 high. Walls are made as loading makes them (one-step finish, so their ends join),
 * arches from the configured arch layout, and windows are put on a wall by their plan widget.
 */
class FWallEditingTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** A finished wall with its actor, its ends joined to what they touch. */
	UGUIWall* MakeWall(FVector2D Start, FVector2D End, float Thickness = 20.0f);
	/** A finished arched wall with its actor and curve height. */
	UGUIArchWall* MakeArch(FVector2D Start, FVector2D End, float CurveHeight, float Thickness = 20.0f);
	/** A window put on the wall at a centre distance and registered for undo. */
	AWallPlaceableActor* PlaceWindow(UGUIWallBase* Wall, float Position);

	FVector2D ScreenFromPlan(FVector2D Plan) const;
	void MoveTo(FVector2D Plan);
	void ClickAt(FVector2D Plan, FKey Button = EKeys::LeftMouseButton);
	/** Presses over From, drags through small steps to To and releases there. */
	void DragFromTo(FVector2D From, FVector2D To);
	/** The finished wall widgets on the canvas in child order. */
	TArray<UGUIWallBase*> PlacedWalls() const;
};
