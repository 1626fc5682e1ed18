#pragma once

#include "CoreMinimal.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "InputCoreTypes.h"
#include "ScopedToolbarClass.h"
#include "Templates/UniquePtr.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

class AWallDynamic;
class UGUIDrawingField;
class UGUITool;
class UGUIWall;
class UUndoRedoManager;

/**
 * The editing map of the project's own content, with a Slate application (made first, shut down last), a
 * 1280 x 720 viewport at a DPI scale of 1, and the controller's own plan canvas. Walls are made as the wall tools
 * make them: the widget from the configured layout on the canvas, set up, given its points and finished with its
 * actor, which the test then lets rebuild on the simulated clock.
 */
class FWallTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	TUniquePtr<FScopedToolbarClass> ToolbarOff;

	/** One engine frame, then one Slate frame so that geometry is laid out. */
	void TickFrame(float Seconds = 1.0f / 60.0f);
	/** Longer than the rebuild and undo quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const;
	UGUIDrawingField* Canvas() const;
	UUndoRedoManager* Undo() const;
	FSlateApplication& App() const { return FSlateApplication::Get(); }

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

	TUniquePtr<FEngineTestHarness> Harness;
	TArray<TStrongObjectPtr<UObject>> Keep;
};
