#pragma once

#include "CoreMinimal.h"
#include "Actors/BeamType.h"
#include "Core/HVPlayerController.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "ScopedToolbarClass.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

class ABeamDynamic;
class UGUIBeam;
class UGUIDrawingField;
class UUndoRedoManager;

/**
 * The editing map of the project's own content with a Slate application, a 1280 x 720 viewport and the controller's
 * plan canvas. Beams and columns are made as the controller makes them, or as the canvas tools start them.
 */
class FBeamsTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;

	void TickFrame(float Seconds = 1.0f / 60.0f);
	/** Longer than the rebuild and undo quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const;
	UGUIDrawingField* Canvas() const;
	UUndoRedoManager* Undo() const;

	/** A finished element with its actor, built once, centred at the plan position. */
	ABeamDynamic* MakeBeam(EBeamType Type, FVector2D Center = FVector2D::ZeroVector, bool bRecordCreation = true);
	/** A widget of the content's beam class on the canvas, Init-ed with the pointer at Pointer. */
	UGUIBeam* MakeWidget(EBeamType Type, FVector2D Pointer);

	TUniquePtr<FEngineTestHarness> Harness;
	TUniquePtr<FScopedToolbarClass> ToolbarOff;
};
