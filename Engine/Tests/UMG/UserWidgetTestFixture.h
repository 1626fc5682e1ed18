#pragma once

#include "CoreMinimal.h"
#include "EngineTestHarness.h"
#include "Engine/GameViewportClient.h"
#include "Framework/Application/SlateApplication.h"
#include "Templates/UniquePtr.h"

#include <gtest/gtest.h>

/**
 * A running engine over the UMG fixture project, with a Slate application (made first, shut down last, so the
 * viewport's game window lives in it), a 1280 x 720 viewport at a DPI scale of 1 and frames of 1/8 s, so that
 * simulated times add up exactly.
 */
class FUserWidgetTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(UMG_TEST_FIXTURES_DIR)) + TEXT("/Project");
		Options.FrameSeconds = 0.125f;
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
		Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1280, 720));
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint) { return 1.0f; });
	}

	void TearDown() override
	{
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	/** One engine frame, then one Slate frame so that geometry is laid out. */
	void TickFrame()
	{
		Harness->Tick(0.125f);
		FSlateApplication::Get().Tick();
	}

	APlayerController* Player() const { return Harness->GetPlayerController(); }

	TUniquePtr<FEngineTestHarness> Harness;
};
