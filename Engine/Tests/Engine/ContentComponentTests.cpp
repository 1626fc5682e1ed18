/*
 * Checks that a content class can change the components its parent makes and add new ones, and
 * that a faulty component entry refuses the whole class. The first test loads such classes, spawns
 * them in the map's world and inspects the resulting component tree. The second loads one broken
 * class after another and compares the log with the reason expected for each.
 */
#include "../Core/LogCaptureTestHelpers.h"
#include "ContentComponentTestTypes.h"
#include "EngineTestHarness.h"

#include "Engine/StaticMesh.h"

#include <gtest/gtest.h>

namespace
{
// The map provides the world in which the first test spawns its actors.
FEngineTestOptions ContentProject()
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	Options.Map = TEXT("/Game/Maps/TestMap");
	return Options;
}
} // namespace

TEST(ContentComponents, AContentClassChangesInheritedComponentsAndAddsItsOwn)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	UClass* Class = LoadClass<ATestComponentsActor>(nullptr, TEXT("/Game/Classes/BP_Components.BP_Components_C"));
	ASSERT_NE(Class, nullptr);
	UStaticMesh* Quads = LoadObject<UStaticMesh>(nullptr, TEXT("/Game/Meshes/SM_TwoQuads.SM_TwoQuads"));
	ASSERT_NE(Quads, nullptr);

	// Spawning away from the origin makes the actor's own offset visible in the world positions
	// checked below.
	ATestComponentsActor* Actor = Harness.GetWorld()->SpawnActor<ATestComponentsActor>(Class, FVector(10.0, 0.0, 0.0), FRotator::ZeroRotator);
	ASSERT_NE(Actor, nullptr);
	EXPECT_EQ(Actor->Mesh->GetStaticMesh(), Quads);
	EXPECT_FALSE(Actor->Mesh->CastShadow);
	ASSERT_NE(Actor->Extra, nullptr) << "the added component fills the property of its name";
	EXPECT_EQ(Actor->Extra->GetOwner(), Actor);
	EXPECT_TRUE(Actor->Extra->IsRegistered());
	EXPECT_EQ(Actor->Extra->GetAttachParent(), Actor->Mesh);
	EXPECT_EQ(Actor->Extra->GetStaticMesh(), Quads);
	// The spawn point (10, 0, 0) plus a total offset of 100 upwards along the attachment chain
	// gives (10, 0, 100).
	EXPECT_TRUE(Actor->Extra->GetComponentLocation().Equals(FVector(10.0, 0.0, 100.0)));
	// The box starts at the component's location and measures 10 by 100 by 50, which is the mesh's
	// own extent moved there. Stale bounds from before the mesh was set would fail here.
	EXPECT_TRUE(Actor->Extra->Bounds.GetBox().Equals(FBox(FVector(10.0, 0.0, 100.0), FVector(20.0, 100.0, 150.0)))) << "bounds follow the mesh set by content";
	EXPECT_EQ(Actor->Loose, nullptr) << "a component of another kind leaves the property alone";
	// The component does exist under the actor by name. Only the property stays null, because its
	// type is a static mesh component and this one is not.
	USceneComponent* Loose = FindObjectFast<USceneComponent>(Actor, TEXT("Loose"));
	ASSERT_NE(Loose, nullptr);
	EXPECT_EQ(Loose->GetAttachParent(), Actor->Root) << "without AttachTo a scene component goes under the root";

	// A native spawn of the parent class is untouched.
	ATestComponentsActor* Native = Harness.GetWorld()->SpawnActor<ATestComponentsActor>();
	ASSERT_NE(Native, nullptr);
	EXPECT_EQ(Native->Mesh->GetStaticMesh(), nullptr);
	EXPECT_EQ(Native->Extra, nullptr);

	// A content child changes what its content parent added, and adds below it.
	UClass* Child = LoadClass<ATestComponentsActor>(nullptr, TEXT("/Game/Classes/BP_ComponentsChild.BP_ComponentsChild_C"));
	ASSERT_NE(Child, nullptr);
	ATestComponentsActor* Second = Harness.GetWorld()->SpawnActor<ATestComponentsActor>(Child, FVector::ZeroVector, FRotator::ZeroRotator);
	ASSERT_NE(Second, nullptr);
	ASSERT_NE(Second->Extra, nullptr);
	EXPECT_EQ(Second->Extra->TranslucencySortPriority, 7);
	// The child sets the sort priority, yet the mesh given by the content parent is still there:
	// changing one property of a component keeps the others.
	EXPECT_EQ(Second->Extra->GetStaticMesh(), Quads);
	UStaticMeshComponent* Arrow = FindObjectFast<UStaticMeshComponent>(Second, TEXT("Arrow"));
	ASSERT_NE(Arrow, nullptr);
	EXPECT_EQ(Arrow->GetAttachParent(), Second->Extra);
}

TEST(ContentComponents, BrokenComponentEntriesRefuseTheClass)
{
	FEngineTestHarness Harness(ContentProject());
	ASSERT_TRUE(Harness.IsReady());
	// The capture has to exist before the first load, since the reasons for refusal are only
	// visible in the log.
	FTestLogCapture Log;
	struct FCase
	{
		// Serves as package name, class name and file name alike.
		const TCHAR* Name;
		// Text that must directly follow the file name and a colon; more may come after it.
		const TCHAR* Logged;
	};
	const FCase Cases[] = {
		{TEXT("UnknownComponent"), TEXT("there is no component Nowhere to change")},
		{TEXT("TwiceAdded"), TEXT("the component Mesh already exists")},
		{TEXT("NotAComponent"), TEXT("StaticMesh is not a component class that can be made")},
		{TEXT("MissingComponentClass"), TEXT("the component class /Script/Engine.NoSuchComponent was not found")},
		{TEXT("UnknownComponentProperty"), TEXT("StaticMeshComponent has no property Shininess")},
		{TEXT("BadComponentValue"), TEXT("'many' is not a value of Mesh.TranslucencySortPriority")},
		{TEXT("BadAttachment"), TEXT("Other cannot be attached to Nowhere")},
		{TEXT("ComponentsNotList"), TEXT("the components are not an array")},
		{TEXT("UnnamedComponent"), TEXT("a component entry has no name")},
		{TEXT("ComponentsOnData"), TEXT("only actor classes have components")},
	};
	for (const FCase& Case : Cases)
	{
		// TwiceAdded, for example, becomes /Game/Classes/TwiceAdded.TwiceAdded_C.
		const FString Path = FString::Printf(TEXT("/Game/Classes/%s.%s_C"), Case.Name, Case.Name);
		EXPECT_EQ(LoadClass<UObject>(nullptr, *Path), nullptr) << FStringToUTF8(Path);
		const FString Logged = Log.AllText();
		// The file name in front ties the message to this case, so the same reason logged for
		// another file does not count. For TwiceAdded the log must hold "TwiceAdded.class.json:
		// the component Mesh already exists".
		EXPECT_TRUE(Logged.Contains(FString(Case.Name) + TEXT(".class.json: ") + Case.Logged)) << FStringToUTF8(Case.Name) << "\n"
																							   << FStringToUTF8(Logged);
		EXPECT_EQ(StaticFindObject(nullptr, nullptr, *Path), nullptr) << FStringToUTF8(Path) << ": nothing is left under the path";
	}
}
