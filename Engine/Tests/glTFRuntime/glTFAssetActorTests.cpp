/*
 * Checks that an actor given a loaded glTF asset builds its component tree while play begins. The
 * recording actor notes the node index of each static mesh component it is told about, and the
 * test compares those notes and the finished hierarchy with the sample model. Components are found
 * through the tags they carry for node index and node name, so the test does not depend on
 * component order.
 */
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "TestGlbWriter.h"
#include "glTFRuntimeAsset.h"
#include "glTFRuntimeFunctionLibrary.h"
#include "glTFTestTypes.h"

#include <gtest/gtest.h>

void AglTFTestRecordingActor::ReceiveOnStaticMeshComponentCreated_Implementation(UStaticMeshComponent* StaticMeshComponent, const FglTFRuntimeNode& Node)
{
	CreatedNodes.Add(Node.Index);
}

void AglTFTestRecordingActor::BeginPlay()
{
	// Super goes first: the count taken afterwards then shows how many components the parent class
	// had already reported.
	Super::BeginPlay();
	CreatedBeforeOwnBeginPlay = CreatedNodes.Num();
}

namespace
{
FEngineTestOptions EmptyWorld()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	return Options;
}

USceneComponent* ComponentWithTag(AActor* Actor, const FString& Tag)
{
	for (UActorComponent* Component : Actor->GetComponents())
	{
		// Returns at the first match, so the result is null both when no component has the tag and
		// when that one is not a scene component.
		if (Component->ComponentHasTag(FName(*Tag)))
		{
			return Cast<USceneComponent>(Component);
		}
	}
	return nullptr;
}
} // namespace

TEST(glTFAssetActor, BeginPlayBuildsOneComponentPerNodeUnderItsScene)
{
	FEngineTestHarness Harness(EmptyWorld());
	ASSERT_TRUE(Harness.IsReady());
	TArray<uint8> Bytes;
	const std::vector<uint8_t> Glb = MakeSampleGlb().Build();
	Bytes.Append(Glb.data(), int32(Glb.size()));
	FglTFRuntimeConfig Config;
	Config.TransformBaseType = EglTFRuntimeTransformBaseType::YForward;
	UglTFRuntimeAsset* Asset = UglTFRuntimeFunctionLibrary::glTFLoadAssetFromData(Bytes, Config);
	ASSERT_NE(Asset, nullptr);

	FActorSpawnParameters Parameters;
	// Construction is deferred so that the asset and mesh settings are in place before
	// FinishSpawning lets the actor build from them.
	Parameters.bDeferConstruction = true;
	AglTFTestRecordingActor* Actor = Harness.GetWorld()->SpawnActor<AglTFTestRecordingActor>(FVector::ZeroVector, FRotator::ZeroRotator, Parameters);
	ASSERT_NE(Actor, nullptr);
	Actor->Asset = Asset;
	Actor->StaticMeshConfig.bBuildComplexCollision = true;
	Actor->StaticMeshConfig.bBuildSimpleCollision = true;
	Actor->StaticMeshConfig.CollisionComplexity = CTF_UseSimpleAndComplex;
	Actor->FinishSpawning(FTransform::Identity);

	// Only nodes 1 and 2 have a mesh; node 0 raises no event.
	EXPECT_EQ(Actor->CreatedNodes, TArray<int32>({1, 2}));
	EXPECT_EQ(Actor->CreatedBeforeOwnBeginPlay, 2) << "raised before the subclass's BeginPlay went on";
	USceneComponent* Chair = ComponentWithTag(Actor, TEXT("glTFRuntime:NodeIndex:0"));
	UStaticMeshComponent* Seat = Cast<UStaticMeshComponent>(ComponentWithTag(Actor, TEXT("glTFRuntime:NodeName:Seat")));
	ASSERT_NE(Chair, nullptr);
	ASSERT_NE(Seat, nullptr);
	EXPECT_FALSE(Chair->IsA<UStaticMeshComponent>()) << "a node without a mesh is a plain scene component";
	EXPECT_TRUE(Seat->ComponentHasTag(TEXT("glTFRuntime:NodeIndex:1")));
	EXPECT_EQ(Seat->GetAttachParent(), Chair);
	ASSERT_NE(Chair->GetAttachParent(), nullptr);
	EXPECT_TRUE(Chair->GetAttachParent()->GetName().StartsWith(TEXT("Scene 0")));
	EXPECT_EQ(Chair->GetAttachParent()->GetAttachParent(), Actor->GetRootComponent());
	// One metre along glTF +X is 100 cm along engine X with YForward.
	EXPECT_TRUE(Seat->GetRelativeLocation().Equals(FVector(100, 0, 0), 1e-3));
	ASSERT_NE(Seat->GetStaticMesh(), nullptr);
	EXPECT_EQ(Seat->GetStaticMesh()->CollisionComplexity, CTF_UseSimpleAndComplex);
	EXPECT_NE(Seat->GetCollisionEnabled(), ECollisionEnabled::NoCollision);
	EXPECT_TRUE(Actor->CurveBasedAnimations.IsEmpty());
	EXPECT_EQ(Actor->NodeComponents.Num(), 3);
}
