#pragma once

#include "CoreMinimal.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameViewportClient.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "ScopedToolbarClass.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

class UUndoRedoManager;

/**
 * The editing map of the project's own content with a Slate application (made first, shut down last), a 1280 x 720
 * viewport at a DPI scale of 1 and the controller's plan canvas, for the suites that edit the plan.
 */
class FFloorPlanEditorTest : public ::testing::Test
{
protected:
	/** Opens the editing map, without the configured toolbar when not bWithToolbar; a fatal failure when it cannot. */
	void StartFloorPlanEditor(bool bWithToolbar)
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("EntryMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
		Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
															{ return 1.0f; });
		if (!bWithToolbar)
		{
			ToolbarOff = MakeUnique<FScopedToolbarClass>();
		}
		ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
		ASSERT_NE(Controller(), nullptr);
		ASSERT_NE(Canvas(), nullptr);
		ASSERT_NE(Undo(), nullptr);
	}

	void StopFloorPlanEditor()
	{
		ToolbarOff.Reset();
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	/** One engine frame, then one Slate frame so that geometry is laid out. */
	void TickFrame(float Seconds = 1.0f / 60.0f)
	{
		Harness->Tick(Seconds);
		App().Tick();
	}

	/** Longer than the rebuild and undo quiet periods. */
	void Quiet() { Harness->AdvanceSeconds(1.0); }

	AHVPlayerController* Controller() const { return Cast<AHVPlayerController>(Harness->GetPlayerController()); }
	UGUIDrawingField* Canvas() const { return Controller() ? Controller()->DrawingField.Get() : nullptr; }
	UUndoRedoManager* Undo() const { return Controller() ? Controller()->GetUndoRedoManager() : nullptr; }
	FSlateApplication& App() const { return FSlateApplication::Get(); }

	TUniquePtr<FEngineTestHarness> Harness;
	TUniquePtr<FScopedToolbarClass> ToolbarOff;
};
