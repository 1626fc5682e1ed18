/*
 * Loads classes that are described by content files in the fixture project, then makes objects
 * from them to see which defaults they carry. Each test starts its own harness on that project and
 * asks for classes by a path whose object name ends in _C. A good file gives one shared class per
 * path; a refused one gives null and leaves no object behind.
 */
#include "EngineFrameworkTypes.h"
#include "EngineTestTypes.h"
#include "EngineTestHarness.h"

#include "UObject/SoftObjectPtr.h"

#include <gtest/gtest.h>

namespace
{
// No map is named here. The actor test sets one on its own copy of the options because it needs a
// world to spawn into.
FEngineTestOptions ContentProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	return Options;
}
} // namespace

TEST(ContentClasses, ClassFilesLoadByTheirPathOnce)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	UClass* Sofa = LoadClass<UObject>(nullptr, TEXT("/Game/Classes/BP_Sofa.BP_Sofa_C"));
	ASSERT_NE(Sofa, nullptr);
	EXPECT_EQ(Sofa->GetPathName(), TEXT("/Game/Classes/BP_Sofa.BP_Sofa_C"));
	EXPECT_TRUE(Sofa->IsChildOf(UTestDataAsset::StaticClass()));
	EXPECT_EQ(LoadClass<UTestDataAsset>(nullptr, TEXT("/Game/Classes/BP_Sofa.BP_Sofa_C")), Sofa) << "one class per path";
	EXPECT_EQ(TSoftClassPtr<UTestDataAsset>(FSoftObjectPath(TEXT("/Game/Classes/BP_Sofa.BP_Sofa_C"))).LoadSynchronous(), Sofa);
	// The class is already loaded at this point, so null can only come from the base class check
	// and not from a missing file.
	EXPECT_EQ(LoadClass<AActor>(nullptr, TEXT("/Game/Classes/BP_Sofa.BP_Sofa_C")), nullptr) << "the base class is checked";

	UTestDataAsset* Instance = NewObject<UTestDataAsset>(nullptr, Sofa);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetClass(), Sofa);
	EXPECT_EQ(Instance->Seats, 6);
	EXPECT_EQ(Instance->DisplayName, TEXT("Long sofa"));
	EXPECT_FLOAT_EQ(Instance->Width, 0.0f);
	// The pointer is first widened to UObject so that the cast has to walk from the content class
	// up to its native parent at run time.
	EXPECT_NE(Cast<UTestDataAsset>(static_cast<UObject*>(Instance)), nullptr);
}

TEST(ContentClasses, AParentNamedByContentPathIsLoadedFirst)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	UClass* Low = TSoftClassPtr<UTestDataAsset>(FSoftObjectPath(TEXT("/Game/Classes/BP_LowSofa.BP_LowSofa_C"))).LoadSynchronous();
	ASSERT_NE(Low, nullptr);
	// FindObject searches only what is already in memory. Finding the parent here shows that
	// loading the child brought it in.
	UClass* Sofa = FindObject<UClass>(nullptr, TEXT("/Game/Classes/BP_Sofa.BP_Sofa_C"));
	ASSERT_NE(Sofa, nullptr);
	EXPECT_EQ(Low->GetSuperClass(), Sofa);
	UTestDataAsset* Instance = NewObject<UTestDataAsset>(nullptr, Low);
	ASSERT_NE(Instance, nullptr);
	// Seats is the parent's 6, while Width is 80.5 where the parent had 0.0: the child's defaults
	// are laid over the inherited ones.
	EXPECT_EQ(Instance->Seats, 6);
	EXPECT_FLOAT_EQ(Instance->Width, 80.5f);
}

TEST(ContentClasses, BrokenClassFilesGiveNull)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	// The last two entries point at the package of a good class but ask for a wrong object name,
	// one without the _C ending and one with another class's name.
	const TCHAR* Paths[] = {
		TEXT("/Game/Classes/Missing.Missing_C"),
		TEXT("/Game/Classes/NoParent.NoParent_C"),
		TEXT("/Game/Classes/MissingParent.MissingParent_C"),
		TEXT("/Game/Classes/ParentNotClass.ParentNotClass_C"),
		TEXT("/Game/Classes/UnknownProperty.UnknownProperty_C"),
		TEXT("/Game/Classes/BadValue.BadValue_C"),
		TEXT("/Game/Classes/NumberValue.NumberValue_C"),
		TEXT("/Game/Classes/DefaultsList.DefaultsList_C"),
		TEXT("/Game/Classes/Truncated.Truncated_C"),
		TEXT("/Game/Classes/LoopA.LoopA_C"),
		TEXT("/Game/Classes/BP_Sofa.BP_Sofa"),
		TEXT("/Game/Classes/BP_Sofa.BP_Other_C"),
	};
	for (const TCHAR* Path : Paths)
	{
		EXPECT_EQ(LoadClass<UObject>(nullptr, Path), nullptr) << FString(Path);
		// A half-built class left under the path could be found by a later lookup and taken for a
		// good one.
		EXPECT_EQ(StaticFindObject(nullptr, nullptr, Path), nullptr) << FString(Path) << ": nothing is left under the path";
	}
	EXPECT_EQ(TSoftClassPtr<UObject>(FSoftObjectPath(TEXT("/Game/Classes/BadValue.BadValue_C"))).LoadSynchronous(), nullptr);
	EXPECT_EQ(LoadClass<UObject>(nullptr, TEXT("/Game/Classes/LoopB.LoopB_C")), nullptr) << "the loop is refused from either end";
	// The good class must still load after all the refusals, including the two that named its own
	// package wrongly.
	EXPECT_NE(LoadClass<UObject>(nullptr, TEXT("/Game/Classes/BP_Sofa.BP_Sofa_C")), nullptr);
}

TEST(ContentClasses, ActorClassesSpawnWithTheirDefaultsAndOwnComponents)
{
	FEngineTestOptions Options = ContentProject();
	Options.Map = TEXT("/Game/Maps/TestMap");
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	ASSERT_NE(Harness.GetWorld(), nullptr);
	UClass* DoorClass = LoadClass<AActor>(nullptr, TEXT("/Game/Classes/BP_Door.BP_Door_C"));
	ASSERT_NE(DoorClass, nullptr);

	ATestActor* Door = Cast<ATestActor>(Harness.GetWorld()->SpawnActor(DoorClass));
	ASSERT_NE(Door, nullptr);
	EXPECT_EQ(Door->GetClass(), DoorClass);
	EXPECT_EQ(Door->Tags, (TArray<FName>{ FName(TEXT("Door")), FName(TEXT("Wooden")) }));
	ASSERT_NE(Door->Box, nullptr);
	EXPECT_EQ(Door->Box->GetOuter(), Door) << "components come from the native constructor, not shared with the default object";
	// If the spawned actor had merely copied the pointer from its class default object, both would
	// share one box and a change to either would show in the other.
	EXPECT_NE(Door->Box, GetDefault<ATestActor>(DoorClass)->Box);
	EXPECT_TRUE(Door->ActorHasTag(FName(TEXT("Wooden"))));
	// The search is by the native class, so it has to accept instances of content classes derived
	// from it.
	EXPECT_TRUE(Harness.FindActors<ATestActor>().Contains(Door));
}
