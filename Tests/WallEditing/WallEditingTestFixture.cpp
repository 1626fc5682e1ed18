/*
 * Starts and stops a plan editor around each wall test, builds walls on its canvas and plays
 * pointer input into it. Walls are finished in code, while moves, clicks and drags go through the
 * Slate application as screen positions worked out from the canvas's current pan and zoom. Frames
 * are ticked after a wall is made and after pointer input, so that a test reads the state the
 * editor has settled into.
 */
#include "WallEditingTestFixture.h"

#include "Actors/WallPlaceableActor.h"
#include "Components/CanvasPanel.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/GUIPlaceable.h"
#include "GUI/Drawings/Wall/GUIArchWall.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "ModelsTestGlb.h"

void FWallEditingTest::SetUp()
{
	// The plan is edited and drawn without the main toolbar over it.
	StartFloorPlanEditor(false);
	// A fatal assertion in a called function returns from that function alone, so without this
	// check the set-up would go on with an editor that did not start.
	if (HasFatalFailure())
	{
		return;
	}

	FTestModel Window;
	Window.Parts = {{"Frame", {-50, -15, 0}, {50, 15, 120}, 0}};
	StoreModelFile(TEXT("12"), BuildTestModelGlb(Window));
	TickFrame();
}

void FWallEditingTest::TearDown()
{
	StopFloorPlanEditor();
}

UGUIWall* FWallEditingTest::MakeWall(FVector2D Start, FVector2D End, float Thickness)
{
	UGUIWall* Wall = AddFinishedWall<UGUIWall>(Controller()->WallWidgetClass.Get(), "wall", Start, End, Thickness, EWallAlignmentMode::Center);
	if (!Wall)
	{
		return nullptr;
	}
	TickFrame();
	Quiet();
	return Wall;
}

UGUIArchWall* FWallEditingTest::MakeArch(FVector2D Start, FVector2D End, float CurveHeight, float Thickness)
{
	UGUIArchWall* Arch = AddFinishedWall<UGUIArchWall>(Controller()->ArchWallWidgetClass.Get(), "arch", Start, End, Thickness, EWallAlignmentMode::Center);
	if (!Arch)
	{
		return nullptr;
	}
	Arch->SetCurveHeight(CurveHeight);
	TickFrame();
	Quiet();
	return Arch;
}

AWallPlaceableActor* FWallEditingTest::PlaceWindow(UGUIWallBase* Wall, float Position)
{
	AWallPlaceableActor* Opening = SpawnOpeningFromData(EPlaceableTypes::Window);
	if (!Opening || !Opening->GUIPlaceable || !Wall)
	{
		ADD_FAILURE() << "no window";
		return nullptr;
	}
	PutOnWall(Opening, Wall, Position);
	return Opening;
}

FVector2D FWallEditingTest::ScreenFromPlan(FVector2D Plan) const
{
	const FGeometry& Geometry = Canvas()->GetCachedGeometry();
	// The pan is in plan units and is scaled by the zoom like the point itself, measured from the
	// canvas centre. With a pan of (10, 0) and a zoom of 2, plan (50, 0) lies 20 + 100 = 120 local
	// units right of the centre.
	const FVector2D Translation = Canvas()->GetPan() * Canvas()->GetZoom().X;
	return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5 + Translation + Plan * Canvas()->GetZoom().X);
}

void FWallEditingTest::MoveTo(FVector2D Plan)
{
	App().MoveMouse(ScreenFromPlan(Plan));
	TickFrame();
}

void FWallEditingTest::ClickAt(FVector2D Plan, FKey Button)
{
	App().MoveMouse(ScreenFromPlan(Plan));
	App().PressMouseButton(Button);
	App().ReleaseMouseButton(Button);
	TickFrame();
}

void FWallEditingTest::DragFromTo(FVector2D From, FVector2D To)
{
	MoveTo(From);
	App().PressMouseButton(EKeys::LeftMouseButton);
	TickFrame();
	constexpr int32 Steps = 8;
	for (int32 Step = 1; Step <= Steps; ++Step)
	{
		// From (150, 0) to (170, 80) each step is (2.5, 10). The last fraction is 8 / 8, so the
		// drag ends exactly on To.
		MoveTo(From + (To - From) * (double(Step) / Steps));
	}
	App().ReleaseMouseButton(EKeys::LeftMouseButton);
	TickFrame();
}

TArray<UGUIWallBase*> FWallEditingTest::PlacedWalls() const
{
	TArray<UGUIWallBase*> Walls;
	if (Canvas() && Canvas()->DrawingCanvas)
	{
		for (int32 Index = 0; Index < Canvas()->DrawingCanvas->GetChildrenCount(); ++Index)
		{
			UGUIWallBase* Wall = Cast<UGUIWallBase>(Canvas()->DrawingCanvas->GetChildAt(Index));
			if (Wall && Wall->bIsFinished)
			{
				Walls.Add(Wall);
			}
		}
	}
	return Walls;
}
