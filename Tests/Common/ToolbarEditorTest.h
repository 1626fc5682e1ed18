#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVPlayerController.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "ScopedToolbarClass.h"
#include "Templates/UniquePtr.h"
#include "WebServiceTestBase.h"
#include "WidgetClick.h"

/**
 * The editing map with its toolbar from the project's layout, on a Slate application with a 1280 x 720 viewport and
 * frames of 0.05 seconds, the service root at the local web service (the suite needs the web tests' include folder).
 */
class FToolbarEditorTest : public FWebServiceTestBase
{
protected:
	static constexpr const TCHAR* ToolbarLayout = TEXT("/Game/UI/Panels/WBP_GUIDrawingTools.WBP_GUIDrawingTools_C");

	/** Makes the Slate application and the engine and opens the editing map; a fatal failure when it cannot. */
	void OpenEditorWithToolbar()
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.FrameSeconds = 0.05f;
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		// The editing map's controller makes its toolbar from the project's layout.
		UClass* Layout = LoadClass<UUserWidget>(nullptr, ToolbarLayout);
		ASSERT_NE(Layout, nullptr);
		ToolbarClass = MakeUnique<FScopedToolbarClass>(Layout);
		ASSERT_TRUE(Harness->OpenMap(TEXT("L_FloorPlan")));
		ASSERT_NE(GEngine->GameViewport, nullptr);
		GEngine->GameViewport->SetViewportSize(FIntPoint(1280, 720));
		Auth = Harness->GetGameInstanceSubsystem<UHVAuthSubsystem>();
	}

	AHVPlayerController* PC() const { return Cast<AHVPlayerController>(Harness->GetPlayerController()); }
	UGUIDrawingTools* Toolbar() const { return PC() ? PC()->DrawingTools.Get() : nullptr; }

	void TickFrame(float Seconds = 0.05f)
	{
		Harness->Tick(Seconds);
		FSlateApplication::Get().Tick();
	}

	void AdvanceSeconds(double Seconds)
	{
		for (int32 Frame = 0; Frame < FMath::RoundToInt(Seconds / 0.05); ++Frame)
		{
			TickFrame();
		}
	}

	/** A left click at the middle of the widget as last laid out. */
	void ClickOn(const UWidget* Widget)
	{
		HalvorinTest::ClickWidgetCentre(Widget, [this]
										{ TickFrame(); });
	}

	TUniquePtr<FScopedToolbarClass> ToolbarClass;
};
