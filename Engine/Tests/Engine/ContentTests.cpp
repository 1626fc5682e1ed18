/*
 * Loads data assets from content files by object path and checks how those paths map to files. A
 * path under /Game/ or under a registered mount point resolves to a file in that root's folder,
 * and repeated loads of one path return the same object. Missing, malformed or out-of-place files
 * give null without disturbing later loads. Mount points are set through static calls, so the test
 * that adds them also removes them.
 */
#include "EngineFrameworkTypes.h"
#include "ContentLoading.h"
#include "EngineTestHarness.h"
#include "Misc/Paths.h"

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
	// The short form must reach the object already loaded under the full path and not create a
	// second one.
	EXPECT_EQ(LoadObject<UTestDataAsset>(nullptr, TEXT("/Game/Data/Sofa")), Sofa) << "the package alone names its asset";
	const TSoftObjectPtr<UTestDataAsset> Soft(FSoftObjectPath(TEXT("/Game/Data/Sofa.Sofa")));
	EXPECT_EQ(Soft.LoadSynchronous(), Sofa);
	EXPECT_EQ(FSoftObjectPath(TEXT("/Game/Data/Sofa.Sofa")).TryLoad(), Sofa);
}

TEST(ContentLoading, MissingAndMalformedFilesGiveNull)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	// Besides missing and broken files, the list holds a path that climbs out of the content
	// folder, a map instead of a data asset, and a root that is not mounted.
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

TEST(ContentLoading, MountedRootsLoadFromTheirOwnFolder)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	// A relative folder is the project's; an absolute one is taken as it is.
	FContentLoading::RegisterMountPoint(TEXT("ExtraPlugin"), TEXT("Content"));
	// This root points straight at the Data folder, so /AbsolutePlugin/Sofa has no Data part in
	// its path.
	FContentLoading::RegisterMountPoint(TEXT("AbsolutePlugin"), FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project/Content/Data"));
	UTestDataAsset* Mounted = LoadObject<UTestDataAsset>(nullptr, TEXT("/ExtraPlugin/Data/Sofa.Sofa"));
	ASSERT_NE(Mounted, nullptr);
	EXPECT_EQ(Mounted->GetPathName(), TEXT("/ExtraPlugin/Data/Sofa.Sofa"));
	EXPECT_EQ(Mounted->Seats, 4);
	// Both paths lead to the same file on disk, yet give two objects: identity follows the object
	// path and not the file.
	EXPECT_NE(Mounted, LoadObject<UTestDataAsset>(nullptr, TEXT("/Game/Data/Sofa.Sofa"))) << "each root has its own objects";
	EXPECT_NE(LoadObject<UTestDataAsset>(nullptr, TEXT("/AbsolutePlugin/Sofa.Sofa")), nullptr);

	// The last path begins with a mounted name, apart from case, but a root has to match as a
	// whole.
	const TCHAR* Refused[] = {
		TEXT("/ExtraPlugin/../Config/DefaultEngine.DefaultEngine"),
		TEXT("/ExtraPlugin/Data/Missing.Missing"),
		TEXT("/extraplugin2/Data/Sofa.Sofa"),
	};
	for (const TCHAR* Path : Refused)
	{
		EXPECT_EQ(LoadObject<UTestDataAsset>(nullptr, Path), nullptr) << FString(Path);
	}
	// Roots that are no single safe name, or that the engine's own roots own, are not mounted.
	for (const TCHAR* Root : {TEXT("Script"), TEXT(".."), TEXT("a/b"), TEXT("")})
	{
		FContentLoading::RegisterMountPoint(Root, TEXT("Content"));
		// An empty filename shows that the root itself is unknown. A failed load would not tell
		// that apart from a missing file.
		EXPECT_TRUE(FContentLoading::ObjectPathToFilename(FString(TEXT("/")) + Root + TEXT("/Data/Other.Other"), TEXT("json")).IsEmpty()) << FString(Root);
	}
	FContentLoading::RegisterMountPoint(TEXT("Game"), TEXT("Content/Data"));
	// Had the new mount taken over, the result would have been Data/Data/Sofa.json below the
	// content folder.
	EXPECT_EQ(FContentLoading::ObjectPathToFilename(TEXT("/Game/Data/Sofa.Sofa"), TEXT("json")), FPaths::ProjectContentDir() + TEXT("Data/Sofa.json")) << "/Game/ stays the project's";

	FContentLoading::UnregisterMountPoint(TEXT("ExtraPlugin"));
	FContentLoading::UnregisterMountPoint(TEXT("AbsolutePlugin"));
	// Once its root is removed, a path no longer maps to any filename.
	EXPECT_TRUE(FContentLoading::ObjectPathToFilename(TEXT("/ExtraPlugin/Data/Table.Table"), TEXT("json")).IsEmpty());
}
