/*
 * Builds a component tree from the default scene of a glTF asset when play begins. The indices of
 * that scene's nodes are gathered first and handed to the asset for preparation, either blocking
 * or with a callback. BuildScenes then walks the same hierarchy, and ProcessNode creates, attaches
 * and registers components parent first. Without an asset no components are built, yet the actor
 * is still marked ready and the loaded event still fires.
 */
#include "glTFRuntimeAssetActor.h"

#include "glTFRuntimeAsset.h"
#include "Components/SceneComponent.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"

namespace
{
// Appends the node and then its descendants depth first, so a parent precedes its children in Out.
// An index that cannot be resolved adds nothing, and its subtree is not visited.
void CollectNodes(const UglTFRuntimeAsset& Asset, int32 NodeIndex, TArray<int32>& Out)
{
	FglTFRuntimeNode Node;
	if (!Asset.GetNode(NodeIndex, Node))
	{
		return;
	}
	Out.Add(NodeIndex);
	for (int32 Child : Node.ChildrenIndices)
	{
		CollectNodes(Asset, Child, Out);
	}
}
} // namespace

AglTFRuntimeAssetActor::AglTFRuntimeAssetActor()
{
	AssetRoot = CreateDefaultSubobject<USceneComponent>(TEXT("AssetRoot"));
	RootComponent = AssetRoot;
}

void AglTFRuntimeAssetActor::BeginPlay()
{
	TArray<int32> Nodes;
	if (Asset)
	{
		for (const FglTFRuntimeScene& Scene : Asset->GetScenes())
		{
			if (Scene.Index == Asset->GetDefaultSceneIndex())
			{
				for (int32 Root : Scene.RootNodesIndices)
				{
					CollectNodes(*Asset, Root, Nodes);
				}
			}
		}
	}
	if (Asset && bLoadAsync)
	{
		// The weak pointer lets the actor be destroyed while preparation is running. The callback
		// builds only if the actor still exists, is in play and has not been built already.
		TWeakObjectPtr<AglTFRuntimeAssetActor> WeakThis(this);
		Asset->PrepareNodesAsync(Nodes, StaticMeshConfig, [WeakThis]()
								 {
				AglTFRuntimeAssetActor* Actor = WeakThis.Get();
				if (Actor && Actor->HasActorBegunPlay() && !Actor->bModelReady)
				{
					Actor->BuildScenes();
				} });
	}
	else
	{
		if (Asset)
		{
			// Meshes and images are made on every core first; the components then take them.
			Asset->PrepareNodes(Nodes, StaticMeshConfig);
		}
		BuildScenes();
	}
	Super::BeginPlay();
}

void AglTFRuntimeAssetActor::BuildScenes()
{
	if (Asset)
	{
		for (const FglTFRuntimeScene& Scene : Asset->GetScenes())
		{
			// Other scenes are alternatives the file offers, not parts of the model.
			if (Scene.Index != Asset->GetDefaultSceneIndex())
			{
				continue;
			}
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
	// Set before the event, so a handler that reads the flag already sees the model as ready.
	bModelReady = true;
	ReceiveOnScenesLoaded();
}

UStaticMeshComponent* AglTFRuntimeAssetActor::MakeStaticMeshComponent(const FName& Name, const FglTFRuntimeNode& Node)
{
	UStaticMeshComponent* StaticMeshComponent = NewObject<UStaticMeshComponent>(this, Name);
	FglTFRuntimeStaticMeshConfig MeshConfig = StaticMeshConfig;
	// The default outer goes into a local copy. Writing it to StaticMeshConfig would make the
	// first component the outer for every later mesh.
	if (!MeshConfig.Outer)
	{
		MeshConfig.Outer = StaticMeshComponent;
	}
	StaticMeshComponent->SetStaticMesh(Asset->LoadStaticMeshForNode(Node.Index, MeshConfig));
	const bool bCollision = StaticMeshConfig.bBuildSimpleCollision || StaticMeshConfig.bBuildComplexCollision;
	StaticMeshComponent->SetCollisionEnabled(bCollision ? ECollisionEnabled::QueryAndPhysics : ECollisionEnabled::NoCollision);
	return StaticMeshComponent;
}

void AglTFRuntimeAssetActor::ProcessNode(USceneComponent* NodeParentComponent, const FglTFRuntimeNode& Node)
{
	const FString BaseName = Node.Name.IsEmpty() ? FString::Printf(TEXT("Node_%d"), Node.Index) : Node.Name;
	const FName ComponentName = MakeUniqueObjectName(this, USceneComponent::StaticClass(), FName(*BaseName));
	// A node without a mesh gets an empty list, so it takes the plain component branch below.
	const TArray<FTransform> Instances = Node.MeshIndex != INDEX_NONE ? Asset->GetNodeInstances(Node.Index) : TArray<FTransform>();
	USceneComponent* NodeComponent = nullptr;
	UStaticMeshComponent* StaticMeshComponent = nullptr;
	// The node carries the mesh itself only when it has no instances. With 3 instances it becomes
	// a plain component holding three mesh children, suffixed _Instance_0 to _Instance_2.
	if (Node.MeshIndex != INDEX_NONE && Instances.Num() == 0)
	{
		StaticMeshComponent = MakeStaticMeshComponent(ComponentName, Node);
		NodeComponent = StaticMeshComponent;
	}
	else
	{
		NodeComponent = NewObject<USceneComponent>(this, ComponentName);
	}
	const FName IndexTag(*FString::Printf(TEXT("glTFRuntime:NodeIndex:%d"), Node.Index));
	const FName NameTag(*(TEXT("glTFRuntime:NodeName:") + Node.Name));
	NodeComponent->ComponentTags.Add(IndexTag);
	NodeComponent->ComponentTags.Add(NameTag);
	// Attachment and transform are set before registration, because SetupAttachment is meant for
	// components that are not yet registered.
	NodeComponent->SetupAttachment(NodeParentComponent);
	NodeComponent->SetRelativeTransform(Node.Transform);
	NodeComponent->RegisterComponent();
	NodeComponents.Add(NodeComponent, Node.Index);
	if (StaticMeshComponent)
	{
		// Runs once the component is registered and mapped, but before the node's children exist.
		ReceiveOnStaticMeshComponentCreated(StaticMeshComponent, Node);
	}
	for (int32 Instance = 0; Instance < Instances.Num(); ++Instance)
	{
		UStaticMeshComponent* Copy = MakeStaticMeshComponent(MakeUniqueObjectName(this, USceneComponent::StaticClass(), FName(*FString::Printf(TEXT("%s_Instance_%d"), *BaseName, Instance))), Node);
		Copy->ComponentTags.Add(IndexTag);
		Copy->ComponentTags.Add(NameTag);
		Copy->ComponentTags.Add(FName(*FString::Printf(TEXT("glTFRuntime:Instance:%d"), Instance)));
		Copy->SetupAttachment(NodeComponent);
		Copy->SetRelativeTransform(Instances[Instance]);
		Copy->RegisterComponent();
		// Copies map to the same node index as their parent component, so one index can belong to
		// several components.
		NodeComponents.Add(Copy, Node.Index);
		ReceiveOnStaticMeshComponentCreated(Copy, Node);
	}
	for (int32 ChildIndex : Node.ChildrenIndices)
	{
		FglTFRuntimeNode Child;
		if (Asset->GetNode(ChildIndex, Child))
		{
			// Children attach to the node's own component, not to its copies, so they appear once
			// however many instances there are.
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

void AglTFRuntimeAssetActor::ReceiveOnScenesLoaded_Implementation()
{
}
