/*
 * Drives the drawing canvas inside a live engine and Slate application, so that tests act through
 * real mouse input and read real geometry. Setup builds the application, the engine harness and
 * the canvas in that order, then ticks once to give the canvas a size. The helpers convert between
 * plan and screen positions and make listeners and tool buttons, which Keep holds until teardown.
 */
#include "DrawingTestFixture.h"

#include "Blueprint/UserWidget.h"
#include "Components/CanvasPanel.h"
#include "Engine/GameViewportClient.h"
#include "GUI/Base/GUITool.h"

void FDrawingFieldTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Options.FrameSeconds = 0.125f;
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	// A scale of 1 makes viewport slot units equal canvas pixels, which lets ButtonCentre compute
	// click positions from slot positions.
	Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
														{ return 1.0f; });
	ASSERT_NE(Player(), nullptr);

	UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Drawings/WBP_DrawingField.WBP_DrawingField_C"));
	ASSERT_NE(Layout, nullptr);
	CanvasWidget.Reset(CreateWidget<UGUIDrawingField>(Player(), Layout));
	ASSERT_NE(Canvas(), nullptr);
	ASSERT_NE(Canvas()->DrawingCanvas, nullptr);
	Canvas()->AddToViewport(0);
	// Cached geometry is filled in by layout, so the size check below needs this frame first.
	TickFrame();
	ASSERT_EQ(Canvas()->GetCachedGeometry().GetLocalSize(), FVector2D(1280, 720));
}

void FDrawingFieldTest::TearDown()
{
	Keep.Empty();
	// A fatal assertion in SetUp still leads here, so the canvas may not have been made.
	if (CanvasWidget)
	{
		CanvasWidget->RemoveFromParent();
	}
	CanvasWidget.Reset();
	// Widgets are released before the engine they were created in, and Slate goes last.
	Harness.Reset();
	FSlateApplication::Shutdown();
}

void FDrawingFieldTest::TickFrame()
{
	Harness->Tick(0.125f);
	App().Tick();
}

FVector2D FDrawingFieldTest::ScreenFromCentre(FVector2D Offset) const
{
	const FGeometry& Geometry = Canvas()->GetCachedGeometry();
	// On a 1280 x 720 canvas an offset of (0, 0) becomes local (640, 360).
	return Geometry.LocalToAbsolute(Geometry.GetLocalSize() * 0.5 + Offset);
}

FVector2D FDrawingFieldTest::PlanUnder(FVector2D Screen) const
{
	const FGeometry& Geometry = Canvas()->GetCachedGeometry();
	const FVector2D Local = Geometry.AbsoluteToLocal(Screen);
	const FVector2D Translation = Canvas()->DrawingCanvas->GetRenderTransform().Translation;
	const FVector2D Zoom = Canvas()->GetZoom();
	// Removes the centre and the pan, and then the zoom is divided out. Local (740, 360) with a
	// pan of (20, 0) and a zoom of 2 gives plan (40, 0).
	const FVector2D Plan = Local - Geometry.GetLocalSize() * 0.5 - Translation;
	return FVector2D(Plan.X / Zoom.X, Plan.Y / Zoom.Y);
}

UDrawingTestListener* FDrawingFieldTest::MakeListener(const TCHAR* Name)
{
	UDrawingTestListener* Listener = NewObject<UDrawingTestListener>();
	Listener->Name = Name;
	Listener->Canvas = Canvas();
	Keep.Emplace(Listener);
	return Listener;
}

UGUITool* FDrawingFieldTest::MakeToolButton(EDrawingTools Type, int32 Index, UClass* AssociatedClass)
{
	UClass* Layout = LoadClass<UUserWidget>(nullptr, TEXT("/Game/UI/Base/WBP_GUITool.WBP_GUITool_C"));
	if (!Layout)
	{
		ADD_FAILURE() << "the tool button layout does not load";
		return nullptr;
	}
	UGUITool* Tool = CreateWidget<UGUITool>(Player(), Layout);
	if (!Tool)
	{
		ADD_FAILURE() << "the tool button is not made";
		return nullptr;
	}
	Tool->ToolType = Type;
	Tool->AssociatedClass = AssociatedClass;
	// The toolbar binds each button to the canvas the same way.
	Tool->OnToolSelected.AddDynamic(Canvas(), &UGUIDrawingField::OnToolSelected);
	Tool->SetAnchorsInViewport(FAnchors(0, 0, 0, 0));
	Tool->SetDesiredSizeInViewport(FVector2D(64, 64));
	Tool->SetPositionInViewport(FVector2D(10 + 80 * Index, 10));
	Tool->AddToViewport(10);
	Keep.Emplace(Tool);
	return Tool;
}

FVector2D FDrawingFieldTest::ButtonCentre(int32 Index) const
{
	// Half of the 64-pixel slot is added to its corner, so index 1 gives (122, 42).
	return FVector2D(10 + 80 * Index + 32, 42);
}

void FDrawingFieldTest::Click(FVector2D Screen, FKey Button)
{
	App().MoveMouse(Screen);
	App().PressMouseButton(Button);
	App().ReleaseMouseButton(Button);
}
