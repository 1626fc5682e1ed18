#include "WallTestFixture.h"

#include "Actors/WallDynamic.h"
#include "Engine/GameViewportClient.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

void FWallTest::SetUp()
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
	ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
	ASSERT_NE(Controller(), nullptr);
	ASSERT_NE(Canvas(), nullptr);
	ASSERT_NE(Undo(), nullptr);
	TickFrame();
}

void FWallTest::TearDown()
{
	Keep.Empty();
	Harness.Reset();
	FSlateApplication::Shutdown();
}

void FWallTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	App().Tick();
}

AHVPlayerController* FWallTest::Controller() const
{
	return Cast<AHVPlayerController>(Harness->GetPlayerController());
}

UGUIDrawingField* FWallTest::Canvas() const
{
	return Controller() ? Controller()->DrawingField.Get() : nullptr;
}

UUndoRedoManager* FWallTest::Undo() const
{
	return Controller() ? Controller()->GetUndoRedoManager() : nullptr;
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

FVector2D FWallTest::ScreenFromPlan(FVector2D Plan) const
{
	const FGeometry& Geometry = Canvas()->GetCachedGeometry();
	const FVector2D Translation = Canvas()->GetPan() * Canvas()->GetZoom().X;
	return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5 + Translation + Plan * Canvas()->GetZoom().X);
}
