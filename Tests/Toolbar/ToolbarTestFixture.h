#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Components/Widget.h"
#include "Core/HVPlayerController.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "HAL/FileManager.h"
#include "HAL/ProcessClock.h"
#include "Misc/Paths.h"
#include "Projects/HVProjectSubsystem.h"
#include "ScopedToolbarClass.h"
#include "ToolbarTestTypes.h"
#include "UnrealClient.h"
#include "UObject/StrongObjectPtr.h"
#include "WebServiceTestBase.h"

#include <cstdlib>

#define EXPECT_FSTR(Actual, Expected) EXPECT_EQ(FStringToUTF8(FString(Actual)), FStringToUTF8(FString(Expected)))

/**
 * The editing map with its toolbar from the project's layout, on a Slate application with a 1280 x 720 viewport,
 * the service root at the local web service, and a documents folder of the test's own.
 */
class FToolbarTest : public FWebServiceTestBase
{
protected:
	void StartEngine() override
	{
		HomeDir = FPaths::Combine(FString(TEXT("/tmp")), FString::Printf(TEXT("HalvorinToolbarHome-%s"), *FGuid::NewGuid().ToString()));
		IFileManager::Get().MakeDirectory(*FPaths::Combine(HomeDir, TEXT("Documents")), true);
		const char* OldHome = getenv("HOME");
		PreviousHome = OldHome ? OldHome : "";
		setenv("HOME", FStringToUTF8(HomeDir).c_str(), 1);
		setenv("XDG_DOCUMENTS_DIR", FStringToUTF8(FPaths::Combine(HomeDir, TEXT("Documents"))).c_str(), 1);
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
		Projects = Harness->GetGameInstanceSubsystem<UHVProjectSubsystem>();
		ASSERT_NE(Projects, nullptr);
		Projects->OnProjectSaveFinished.AddLambda([this](bool bSucceeded)
												  { Outcomes.Add(bSucceeded); });
		FScreenshotRequest::Reset();
		ASSERT_NE(PC(), nullptr);
		ASSERT_NE(Toolbar(), nullptr);
		TickFrame();
	}

	void StopEngine() override
	{
		ToolbarClass.Reset();
		FScreenshotRequest::Reset();
		Keep.Empty();
		Projects = nullptr;
		FWebServiceTestBase::StopEngine();
		FSlateApplication::Shutdown();
		if (FProcessClock::IsSimulated())
		{
			FProcessClock::UseRealTime();
		}
		setenv("HOME", PreviousHome.c_str(), 1);
		unsetenv("XDG_DOCUMENTS_DIR");
		IFileManager::Get().DeleteDirectory(*HomeDir, false, true);
	}

	AHVPlayerController* PC() const { return Cast<AHVPlayerController>(Harness->GetPlayerController()); }
	UGUIDrawingTools* Toolbar() const { return PC() ? PC()->DrawingTools.Get() : nullptr; }

	/** A toolbar without layout whose hooks into other areas are recorded, set up with the controller. */
	UToolbarProbe* MakeProbe()
	{
		UToolbarProbe* Probe = CreateWidget<UToolbarProbe>(PC(), UToolbarProbe::StaticClass());
		Keep.Emplace(Probe);
		Probe->Initialize(PC());
		return Probe;
	}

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
		ASSERT_NE(Widget, nullptr);
		TickFrame();
		const FGeometry& Geometry = Widget->GetCachedGeometry();
		ASSERT_GT(Geometry.GetAbsoluteSize().X, 0.0) << FStringToUTF8(Widget->GetName()) << " is not on screen";
		const FVector2D Centre = Geometry.GetAbsolutePosition() + Geometry.GetAbsoluteSize() * 0.5;
		FSlateApplication::Get().MoveMouse(Centre);
		FSlateApplication::Get().PressMouseButton(EKeys::LeftMouseButton);
		FSlateApplication::Get().ReleaseMouseButton(EKeys::LeftMouseButton);
		TickFrame();
	}

	/** Until the running saves have reported, with their replies handled. */
	bool WaitForOutcome(int32 Count = 1)
	{
		return PumpGameThreadUntil([this, Count]
								   { return Outcomes.Num() >= Count; });
	}

	/** Runs Action as if the window had no viewport, so that a save goes out at once with the fallback picture. */
	template <class F>
	void WithoutViewport(F&& Action)
	{
		UGameViewportClient* Viewport = GEngine->GameViewport;
		GEngine->GameViewport = nullptr;
		Action();
		GEngine->GameViewport = Viewport;
	}

	FString DocumentsDir() const { return FPaths::Combine(HomeDir, TEXT("Documents")); }

	static constexpr const TCHAR* ToolbarLayout = TEXT("/Game/UI/Panels/WBP_GUIDrawingTools.WBP_GUIDrawingTools_C");

	UHVProjectSubsystem* Projects = nullptr;
	TArray<bool> Outcomes;
	TUniquePtr<FScopedToolbarClass> ToolbarClass;
	TArray<TStrongObjectPtr<UObject>> Keep;
	FString HomeDir;
	std::string PreviousHome;
};
