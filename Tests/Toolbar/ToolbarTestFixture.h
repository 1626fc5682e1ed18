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
#include "ToolbarEditorTest.h"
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
class FToolbarTest : public FToolbarEditorTest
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
		OpenEditorWithToolbar();
		if (HasFatalFailure())
		{
			return;
		}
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

	/** A toolbar without layout whose hooks into other areas are recorded, set up with the controller. */
	UToolbarProbe* MakeProbe()
	{
		UToolbarProbe* Probe = CreateWidget<UToolbarProbe>(PC(), UToolbarProbe::StaticClass());
		Keep.Emplace(Probe);
		Probe->Initialize(PC());
		return Probe;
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

	UHVProjectSubsystem* Projects = nullptr;
	TArray<bool> Outcomes;
	TUniquePtr<FScopedToolbarClass> ToolbarClass;
	TArray<TStrongObjectPtr<UObject>> Keep;
	FString HomeDir;
	std::string PreviousHome;
};
