/*
 * Runs a live engine and Slate application for each widget test and feeds them frames and mouse
 * input. The helpers work through Harness or the application, so they need SetUp to have
 * succeeded. Widgets they create stay in Keep until TearDown detaches and releases them.
 */
#include "WidgetsTestFixture.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/ViewportLayers.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Engine/GameViewportClient.h"

void FWidgetsTest::SetUp()
{
	FSlateApplication::Create();
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
	Options.Map = TEXT("EntryMap");
	Options.FrameSeconds = 0.05f;
	Harness = MakeUnique<FEngineTestHarness>(Options);
	ASSERT_TRUE(Harness->IsReady());
	ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
	Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
	// Reads DPIScale on each call, so a test's later change needs no new rule.
	Harness->GetEngine()->GameViewport->SetDPIScaleRule([this](FIntPoint)
														{ return DPIScale; });
	ASSERT_NE(Player(), nullptr);
	// The viewport's window, as the application has it once its interface is up.
	ASSERT_NE(FViewportLayers::GetForGameViewport(), nullptr);
	TickFrame();
}

void FWidgetsTest::TearDown()
{
	for (const TStrongObjectPtr<UObject>& Object : Keep)
	{
		// Keep1 accepts any UObject, so entries that aren't widgets are skipped.
		if (UUserWidget* Widget = Cast<UUserWidget>(Object.Get()))
		{
			Widget->RemoveFromParent();
		}
	}
	// Drops the strong references while the engine still exists.
	Keep.Empty();
	Harness.Reset();
	FSlateApplication::Shutdown();
}

void FWidgetsTest::TickFrame(float Seconds)
{
	Harness->Tick(Seconds);
	App().Tick();
}

void FWidgetsTest::AdvanceSeconds(double Seconds, float FrameSeconds)
{
	// Rounding absorbs float error: 1.0 / 0.05f falls just below 20, and truncating would lose a
	// frame.
	const int32 Frames = FMath::RoundToInt(Seconds / FrameSeconds);
	for (int32 Frame = 0; Frame < Frames; ++Frame)
	{
		TickFrame(FrameSeconds);
	}
}

UUserWidget* FWidgetsTest::MakeHost(TFunctionRef<UWidget*(UUserWidget& Host)> MakeRoot)
{
	UUserWidget* Host = CreateWidget<UUserWidget>(Player(), UUserWidget::StaticClass());
	Host->WidgetTree->RootWidget = MakeRoot(*Host);
	Keep.Emplace(Host);
	return Host;
}

FSlateRect FWidgetsTest::RectOf(const UWidget* Widget)
{
	// Geometry is cached, so tick a frame after layout changes before reading it.
	const FGeometry& Geometry = Widget->GetCachedGeometry();
	return FSlateRect::FromPointAndExtent(Geometry.GetAbsolutePosition(), Geometry.GetAbsoluteSize());
}

void FWidgetsTest::Click(FVector2D Screen, FKey Button)
{
	App().MoveMouse(Screen);
	App().PressMouseButton(Button);
	App().ReleaseMouseButton(Button);
}

void FWidgetsTest::Drag(FVector2D From, FVector2D To)
{
	App().MoveMouse(From);
	App().PressMouseButton();
	App().MoveMouse(To);
	App().ReleaseMouseButton();
}
