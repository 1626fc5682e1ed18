#include "glTFRuntimeAssetActor.h"

#include "glTFRuntimeAsset.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"

AglTFRuntimeAssetActor::AglTFRuntimeAssetActor()
{
	AssetRoot = CreateDefaultSubobject<USceneComponent>(TEXT("AssetRoot"));
	RootComponent = AssetRoot;
}

void AglTFRuntimeAssetActor::BeginPlay()
{
	if (Asset)
	{
		for (const FglTFRuntimeScene& Scene : Asset->GetScenes())
		{
			USceneComponent* SceneComponent = NewObject<USceneComponent>(this, MakeUniqueObjectName(this, USceneComponent::StaticClass(), FName(*FString::Printf(TEXT("Scene %d"), Scene.Index))));
			SceneComponent->SetupAttachment(GetRootComponent());
			SceneComponent->RegisterComponent();
			for (int32 RootIndex : Scene.RootNodesIndices)
			{
				FglTFRuntimeNode Node;
				if (Asset->GetNode(RootIndex, Node))
				{
					ProcessNode(SceneComponent, Node);
				}
			}
		}
	}
	Super::BeginPlay();
}

void AglTFRuntimeAssetActor::ProcessNode(USceneComponent* NodeParentComponent, const FglTFRuntimeNode& Node)
{
	const FName ComponentName = MakeUniqueObjectName(this, USceneComponent::StaticClass(), FName(*(Node.Name.IsEmpty() ? FString::Printf(TEXT("Node_%d"), Node.Index) : Node.Name)));
	USceneComponent* NodeComponent = nullptr;
	UStaticMeshComponent* StaticMeshComponent = nullptr;
	if (Node.MeshIndex != INDEX_NONE)
	{
		StaticMeshComponent = NewObject<UStaticMeshComponent>(this, ComponentName);
		FglTFRuntimeStaticMeshConfig MeshConfig = StaticMeshConfig;
		if (!MeshConfig.Outer)
		{
			MeshConfig.Outer = StaticMeshComponent;
		}
		StaticMeshComponent->SetStaticMesh(Asset->LoadStaticMesh(Node.MeshIndex, MeshConfig));
		const bool bCollision = StaticMeshConfig.bBuildSimpleCollision || StaticMeshConfig.bBuildComplexCollision;
		StaticMeshComponent->SetCollisionEnabled(bCollision ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
		NodeComponent = StaticMeshComponent;
	}
	else
	{
		NodeComponent = NewObject<USceneComponent>(this, ComponentName);
	}
	NodeComponent->ComponentTags.Add(FName(*FString::Printf(TEXT("glTFRuntime:NodeIndex:%d"), Node.Index)));
	NodeComponent->ComponentTags.Add(FName(*(TEXT("glTFRuntime:NodeName:") + Node.Name)));
	NodeComponent->SetupAttachment(NodeParentComponent);
	NodeComponent->SetRelativeTransform(Node.Transform);
	NodeComponent->RegisterComponent();
	NodeComponents.Add(NodeComponent, Node.Index);
	if (StaticMeshComponent)
	{
		ReceiveOnStaticMeshComponentCreated(StaticMeshComponent, Node);
	}
	for (int32 ChildIndex : Node.ChildrenIndices)
	{
		FglTFRuntimeNode Child;
		if (Asset->GetNode(ChildIndex, Child))
		{
			ProcessNode(NodeComponent, Child);
		}
	}
}

void AglTFRuntimeAssetActor::ReceiveOnStaticMeshComponentCreated_Implementation(UStaticMeshComponent* StaticMeshComponent, const FglTFRuntimeNode& Node)
{
}

void AglTFRuntimeAssetActor::ReceiveOnSkeletalMeshComponentCreated_Implementation(USceneComponent* SkeletalMeshComponent, const FglTFRuntimeNode& Node)
{
}
