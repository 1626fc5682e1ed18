#pragma once

#include "CoreMinimal.h"
#include "FloorPlanEditorTest.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "InputCoreTypes.h"
#include "UObject/StrongObjectPtr.h"

class AWallDynamic;
class UGUITool;
class UGUIWall;

/**
 * The plan editor without the main toolbar over the plan. Walls are made as the wall tools make them: the widget from
 * the configured layout on the canvas, set up, given its points and finished with its actor, which the test then lets
 * rebuild on the simulated clock.
 */
class FWallTest : public FFloorPlanEditorTest
{
protected:
	void SetUp() override;
	void TearDown() override;

	/** A widget on the canvas, set up, with its points and alignment, not yet finished. */
	UGUIWall* MakeWallWidget(FVector2D Start, FVector2D End, float Thickness = 20.0f, EWallAlignmentMode Alignment = EWallAlignmentMode::Center);
	/** A finished wall with its actor, registered and placed, as finishing a drawn wall leaves it. */
	UGUIWall* MakeWall(FVector2D Start, FVector2D End, float Thickness = 20.0f, EWallAlignmentMode Alignment = EWallAlignmentMode::Center);
	/** A wall finished in one step (FinishWall), as loading and the other tools finish it: its ends join. */
	UGUIWall* MakeJoinedWall(FVector2D Start, FVector2D End, float Thickness = 20.0f, EWallAlignmentMode Alignment = EWallAlignmentMode::Center);
	/** The screen point over a plan point, at the canvas's current pan and zoom. */
	FVector2D ScreenFromPlan(FVector2D Plan) const;

	/** The wall tool's button, with the configured wall widget class, chosen on the canvas. */
	UGUITool* SelectWallTool();
	/** The pointer moves over a plan point, and a frame passes. */
	void MoveTo(FVector2D Plan);
	/** A left click at a plan point. */
	void ClickAt(FVector2D Plan, FKey Button = EKeys::LeftMouseButton);
	/** The wall widgets on the canvas, registered or not, in child order. */
	TArray<UGUIWall*> WallsOnCanvas() const;
	/** The wall on the canvas that is still being drawn, if any. */
	UGUIWall* WallBeingDrawn() const;

	TArray<TStrongObjectPtr<UObject>> Keep;
};
