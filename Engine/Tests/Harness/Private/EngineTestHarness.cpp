/*
 * Brings up an engine loop inside a test process, with its saved folder, runtime folder, project
 * folder variable and clock redirected, and puts them back afterwards. The constructor redirects
 * first, then loads the config, applies the test's values and starts the loop, so start-up already
 * sees them all. A non-empty SavedDir marks an engine that still needs tear-down. The time helpers
 * all go through Tick, which keeps the simulated clock and the loop in step.
 */
#include "EngineTestHarness.h"

#include "CoreGlobals.h"
#include "HAL/FileManager.h"
#include "HAL/ProcessClock.h"
#include "HAL/UserRuntimeFolder.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/DateTime.h"
#include "Misc/Paths.h"

#include <cstdlib>
#include <string>

namespace
{
FString MakeTempSavedDir()
{
	std::string Pattern = "/tmp/halvorin-engine-test-XXXXXX";
	// mkdtemp replaces the X characters in place, so Pattern holds the real path afterwards.
	if (!mkdtemp(Pattern.data()))
	{
		return FString();
	}
	return UTF8ToFString(Pattern);
}
} // namespace

FEngineTestHarness::FEngineTestHarness(const FEngineTestOptions& InOptions)
	: Options(InOptions)
{
	SavedDir = MakeTempSavedDir();
	// Returning here leaves bReady false and SavedDir empty, which also turns Shutdown into a
	// no-op.
	if (SavedDir.IsEmpty())
	{
		return;
	}
	FPaths::SetProjectSavedDir(SavedDir);
	// Each engine gets a runtime folder of its own, so test programs running side by side never find one
	// another's single-instance lock and hand their start over.
	FUserRuntimeFolder::SetOverrideForTesting(SavedDir + TEXT("/Runtime/"));
	if (!Options.ProjectDir.IsEmpty())
	{
		const char* Previous = std::getenv("HALVORIN_PROJECT_DIR");
		// Presence is kept apart from the value, so that a variable set to an empty string is not
		// mistaken for an unset one on restore.
		bHadProjectDir = Previous != nullptr;
		PreviousProjectDir = Previous ? UTF8ToFString(Previous) : FString();
		setenv("HALVORIN_PROJECT_DIR", FStringToUTF8(Options.ProjectDir).c_str(), 1);
	}
	FProcessClock::UseSimulatedTime(FDateTime(2026, 1, 5, 9, 0, 0).GetTicks());
	// The exit request is process-wide, so one left by an earlier engine must not reach this one.
	CancelEngineExitRequest();

	FConfigCacheIni::InitializeConfigSystem();
	// Must run after the config system exists and before Loop.Init, which is where start-up would
	// read the values.
	for (const TTuple<FString, FString, FString>& Value : Options.EngineConfig)
	{
		GConfig->SetString(*Value.Get<0>(), *Value.Get<1>(), *Value.Get<2>(), GEngineIni);
	}
	bReady = Loop.Init(Options.Map, !Options.Map.IsEmpty());
}

FEngineTestHarness::~FEngineTestHarness()
{
	Shutdown();
}

void FEngineTestHarness::Shutdown()
{
	// Empty after a failed start or an earlier call, so the destructor can follow an explicit
	// Shutdown harmlessly.
	if (SavedDir.IsEmpty())
	{
		return;
	}
	Loop.Exit();
	CancelEngineExitRequest();
	if (GConfig)
	{
		FConfigCacheIni::TearDownConfigSystem();
	}
	CollectGarbage();
	FProcessClock::UseRealTime();
	if (!Options.ProjectDir.IsEmpty())
	{
		if (bHadProjectDir)
		{
			setenv("HALVORIN_PROJECT_DIR", FStringToUTF8(PreviousProjectDir).c_str(), 1);
		}
		else
		{
			unsetenv("HALVORIN_PROJECT_DIR");
		}
	}
	FUserRuntimeFolder::SetOverrideForTesting(FString());
	IFileManager::Get().DeleteDirectory(*SavedDir, false, true);
	SavedDir.Empty();
	bReady = false;
}

UGameInstance* FEngineTestHarness::GetGameInstance() const
{
	return GEngine ? GEngine->GetGameInstance() : nullptr;
}

UWorld* FEngineTestHarness::GetWorld() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetWorld() : nullptr;
}

APlayerController* FEngineTestHarness::GetPlayerController() const
{
	UGameInstance* GameInstance = GetGameInstance();
	return GameInstance ? GameInstance->GetFirstLocalPlayerController() : nullptr;
}

bool FEngineTestHarness::OpenMap(const FString& MapName)
{
	UGameInstance* GameInstance = GetGameInstance();
	FWorldContext* Context = GEngine && GameInstance ? GEngine->GetWorldContextFromGameInstance(GameInstance) : nullptr;
	FString Error;
	// A missing engine, game instance or context ends in false before LoadMap is reached; the
	// error text is dropped.
	return Context && GEngine->LoadMap(*Context, MapName, Error);
}

void FEngineTestHarness::Tick(float DeltaSeconds)
{
	FProcessClock::AdvanceSeconds(DeltaSeconds);
	Loop.Tick(DeltaSeconds);
}

void FEngineTestHarness::TickFrames(int32 Frames)
{
	for (int32 Index = 0; Index < Frames; ++Index)
	{
		Tick(Options.FrameSeconds);
	}
}

void FEngineTestHarness::AdvanceSeconds(double Seconds, float FrameSeconds)
{
	const float Frame = FrameSeconds > 0.0f ? FrameSeconds : Options.FrameSeconds;
	// Rounds to the nearest frame count instead of truncating: 1 second over a float 1/60 is about
	// 59.999997, which must give 60 frames, not 59. Time that is no whole number of frames is off
	// by up to half a frame, and negative Seconds tick nothing.
	const int64 Frames = FMath::Max<int64>(0, (int64)FMath::RoundToInt64(Seconds / Frame));
	for (int64 Index = 0; Index < Frames; ++Index)
	{
		Tick(Frame);
	}
}
