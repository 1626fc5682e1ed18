#include "CoreMinimal.h"
#include "EngineTestHarness.h"
#include "Halvorin.h"

#include <gtest/gtest.h>

// The application's suites run on the project's own Config/ and Content/ with the game module linked whole.
TEST(HalvorinModule, EngineStartsWithTheProjectConfiguration)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	EXPECT_NE(Harness.GetGameInstance(), nullptr);
}
