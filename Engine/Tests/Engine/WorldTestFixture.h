#pragma once

#include "CoreMinimal.h"
#include "Engine/World.h"
#include "EngineTestTypes.h"

#include <gtest/gtest.h>

/** A bare game world that has begun play, ticked in fixed frames. */
class FWorldTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		EngineTestEvents().Empty();
		World = UWorld::CreateWorld(EWorldType::Game, false);
		ASSERT_NE(World, nullptr);
		World->BeginPlay();
	}

	void TearDown() override
	{
		if (World)
		{
			World->DestroyWorld(false);
			World = nullptr;
		}
		CollectGarbage();
	}

	/** Ticks whole frames until Seconds have passed. */
	void Advance(double Seconds, float Frame = 0.1f)
	{
		const int32 Frames = FMath::RoundToInt32(Seconds / Frame);
		for (int32 Index = 0; Index < Frames; ++Index)
		{
			World->Tick(LEVELTICK_All, Frame);
		}
	}

	UWorld* World = nullptr;
};
