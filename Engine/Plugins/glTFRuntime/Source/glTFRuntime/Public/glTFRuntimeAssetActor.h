#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "glTFRuntimeParser.h"
#include "glTFRuntimeAssetActor.generated.h"

class UglTFRuntimeAsset;
class USceneComponent;
class UStaticMeshComponent;

/**
 * An actor that shows a glTF asset: set Asset (and StaticMeshConfig) before it begins play; BeginPlay then builds,
 * under the root, one "Scene N" component per glTF scene and below it one component per node (a static mesh
 * component for a node with a mesh, a plain scene component otherwise) with the node's local transform and the
 * tags "glTFRuntime:NodeIndex:<n>" and "glTFRuntime:NodeName:<name>".
 */
UCLASS()
class AglTFRuntimeAssetActor : public AActor
{
	GENERATED_BODY()

public:
	AglTFRuntimeAssetActor();

	UPROPERTY()
	TObjectPtr<UglTFRuntimeAsset> Asset;

	UPROPERTY()
	FglTFRuntimeStaticMeshConfig StaticMeshConfig;

	UPROPERTY()
	TObjectPtr<USceneComponent> AssetRoot;

	/** Components driven by node animations, with their animation index (node animations are not played here). */
	UPROPERTY()
	TMap<TObjectPtr<USceneComponent>, int32> CurveBasedAnimations;

	/** Node index of every component built from the asset. */
	UPROPERTY()
	TMap<TObjectPtr<USceneComponent>, int32> NodeComponents;

	/** Raised once per static mesh component, after it is attached and before a subclass's BeginPlay goes on. */
	UFUNCTION(BlueprintNativeEvent)
	void ReceiveOnStaticMeshComponentCreated(UStaticMeshComponent* StaticMeshComponent, const FglTFRuntimeNode& Node);

	/** Skinned meshes are not built here; kept so that subclasses may override it as they would with the engine. */
	UFUNCTION(BlueprintNativeEvent)
	void ReceiveOnSkeletalMeshComponentCreated(USceneComponent* SkeletalMeshComponent, const FglTFRuntimeNode& Node);

protected:
	void BeginPlay() override;

	/** Builds the component of Node under Parent and then its children. */
	virtual void ProcessNode(USceneComponent* NodeParentComponent, const FglTFRuntimeNode& Node);
};
