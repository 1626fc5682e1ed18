/*
 * Drives the plan editor for the wall tests: it builds wall widgets on the controller's canvas and
 * turns plan points into pointer input. Both wall makers share one step that creates and places
 * the widget, then differ in how they finish it. Pointer helpers go through one plan-to-screen
 * mapping that follows the current pan and zoom. Helpers that can fail record a failure and return
 * null, so tests must check the result before using it.
 */
#include "WallTestFixture.h"

#include "Actors/WallDynamic.h"
#include "Components/CanvasPanel.h"
#include "GUI/Base/GUITool.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

void FWallTest::SetUp()
{
	// Walls are drawn, typed and pictured on the plan without the main toolbar over it.
	StartFloorPlanEditor(false);
	// A fatal failure in the call above only returns from that call, so it has to be checked here
	// before a frame is run.
	if (HasFatalFailure())
	{
		return;
	}
	TickFrame();
}

void FWallTest::TearDown()
{
	// Releases the strong references while the editor that the kept widgets belong to is still
	// running.
	Keep.Empty();
	StopFloorPlanEditor();
}

UGUIWall* FWallTest::MakeWallWidget(FVector2D Start, FVector2D End, float Thickness, EWallAlignmentMode Alignment)
{
	UClass* WallClass = Controller()->WallWidgetClass.Get();
	if (!WallClass)
	{
		ADD_FAILURE() << "no wall widget class is configured";
		return nullptr;
	}
	UGUIWall* Wall = CreateWidget<UGUIWall>(Controller(), WallClass);
	if (!Wall)
	{
		ADD_FAILURE() << "the wall widget is not made";
		return nullptr;
	}
	Canvas()->AddWidgetToCanvas(Wall);
	Wall->Init(Canvas());
	Wall->SetAlignmentMode(Alignment);
	Wall->SetWallThickness(Thickness);
	// The offset depends on alignment and thickness, so both are set first. Start and End
	// themselves are points of the centre line, whatever the alignment.
	Wall->StartAtPosition(Start + Wall->GetAlignmentOffset());
	Wall->SetWallPoints(Start, End);
	return Wall;
}

UGUIWall* FWallTest::MakeWall(FVector2D Start, FVector2D End, float Thickness, EWallAlignmentMode Alignment)
{
	UGUIWall* Wall = MakeWallWidget(Start, End, Thickness, Alignment);
	if (!Wall)
	{
		return nullptr;
	}
	Wall->CreateWallActor(1);
	Wall->bIsFinished = true;
	Wall->UpdateDynamicWall();
	TickFrame();
	return Wall;
}

// Plan zero sits at the canvas's middle, shifted by the pan. With a 1280 wide canvas, zoom 2 and
// pan 10, plan x 50 gives 640 + 20 + 100 = 760 locally. The zoom's X serves both axes.
FVector2D FWallTest::ScreenFromPlan(FVector2D Plan) const
{
	const FGeometry& Geometry = Canvas()->GetCachedGeometry();
	const FVector2D Translation = Canvas()->GetPan() * Canvas()->GetZoom().X;
	return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5 + Translation + Plan * Canvas()->GetZoom().X);
}

// Joins form with walls already on the plan, so the order in which a test makes its walls matters.
UGUIWall* FWallTest::MakeJoinedWall(FVector2D Start, FVector2D End, float Thickness, EWallAlignmentMode Alignment)
{
	UGUIWall* Wall = MakeWallWidget(Start, End, Thickness, Alignment);
	if (!Wall)
	{
		return nullptr;
	}
	Wall->FinishWall();
	TickFrame();
	return Wall;
}

UGUITool* FWallTest::SelectWallTool()
{
	UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Base/WBP_GUITool.WBP_GUITool_C"));
	UGUITool* Tool = Layout ? CreateWidget<UGUITool>(Controller(), Layout) : nullptr;
	if (!Tool)
	{
		ADD_FAILURE() << "the tool button is not made";
		return nullptr;
	}
	Tool->ToolType = EDrawingTools::WallDrawing;
	Tool->AssociatedClass = Controller()->WallWidgetClass.Get();
	// The button has no parent widget, so without a strong reference garbage collection could take
	// it.
	Keep.Emplace(Tool);
	Canvas()->OnToolSelected(Tool);
	TickFrame();
	return Tool;
}

void FWallTest::MoveTo(FVector2D Plan)
{
	App().MoveMouse(ScreenFromPlan(Plan));
	TickFrame();
}

void FWallTest::ClickAt(FVector2D Plan, FKey Button)
{
	App().MoveMouse(ScreenFromPlan(Plan));
	App().PressMouseButton(Button);
	App().ReleaseMouseButton(Button);
	TickFrame();
}

TArray<UGUIWall*> FWallTest::WallsOnCanvas() const
{
	TArray<UGUIWall*> Walls;
	if (Canvas() && Canvas()->DrawingCanvas)
	{
		for (int32 Index = 0; Index < Canvas()->DrawingCanvas->GetChildrenCount(); ++Index)
		{
			if (UGUIWall* Wall = Cast<UGUIWall>(Canvas()->DrawingCanvas->GetChildAt(Index)))
			{
				Walls.Add(Wall);
			}
		}
	}
	return Walls;
}

UGUIWall* FWallTest::WallBeingDrawn() const
{
	for (UGUIWall* Wall : WallsOnCanvas())
	{
		if (Wall->bIsBeingDrawn)
		{
			return Wall;
		}
	}
	return nullptr;
}
