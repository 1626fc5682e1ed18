#include "EngineFrameworkTypes.h"
#include "EngineTestHarness.h"

#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
FEngineTestOptions ContentProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	return Options;
}
} // namespace

TEST(ContentLoading, ObjectPathsLoadContentFilesOncePerPath)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	UTestDataAsset* Sofa = LoadObject<UTestDataAsset>(nullptr, TEXT("/Game/Data/Sofa.Sofa"));
	ASSERT_NE(Sofa, nullptr);
	EXPECT_EQ(Sofa->DisplayName, TEXT("Corner sofa"));
	EXPECT_EQ(Sofa->Seats, 4);
	EXPECT_FLOAT_EQ(Sofa->Width, 251.5f);
	EXPECT_TRUE(Sofa->bFoldable);
	EXPECT_EQ(Sofa->Anchor, FVector(1, 2, 3));
	EXPECT_EQ(Sofa->GetPathName(), TEXT("/Game/Data/Sofa.Sofa"));

	EXPECT_EQ(LoadObject<UTestDataAsset>(nullptr, TEXT("/Game/Data/Sofa.Sofa")), Sofa) << "one object per path";
	EXPECT_EQ(LoadObject<UTestDataAsset>(nullptr, TEXT("/Game/Data/Sofa")), Sofa) << "the package alone names its asset";
	const TSoftObjectPtr<UTestDataAsset> Soft(FSoftObjectPath(TEXT("/Game/Data/Sofa.Sofa")));
	EXPECT_EQ(Soft.LoadSynchronous(), Sofa);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Data/Sofa.Sofa")).TryLoad(), Sofa);
}

TEST(ContentLoading, MissingAndMalformedFilesGiveNull)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	const TCHAR* Paths[] = {
		TEXT("/Game/Data/Missing.Missing"),
		TEXT("/Game/Data/BadValue.BadValue"),
		TEXT("/Game/Data/NotAnAsset.NotAnAsset"),
		TEXT("/Game/Data/Cut.Cut"),
		TEXT("/Game/../Config/DefaultEngine.DefaultEngine"),
		TEXT("/Game/Maps/TestMap.TestMap"),
		TEXT("/Other/Data/Sofa.Sofa"),
	};
	for (const TCHAR* Path : Paths)
	{
		EXPECT_EQ(LoadObject<UTestDataAsset>(nullptr, Path), nullptr) << FString(Path);
	}
	const TSoftObjectPtr<UTestDataAsset> Soft(FSoftObjectPath(TEXT("/Game/Data/Missing.Missing")));
	EXPECT_EQ(Soft.LoadSynchronous(), nullptr);
	EXPECT_NE(LoadObject<UTestDataAsset>(nullptr, TEXT("/Game/Data/Sofa.Sofa")), nullptr) << "a refused file leaves nothing behind that blocks others";
}
