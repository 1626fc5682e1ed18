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
 * under the root, a "Scene N" component for the file's default scene (scene 0 when it names none) and below it one
 * component per node (a static mesh component for a node with a mesh, a plain scene component otherwise) with the
 * node's local transform and the tags "glTFRuntime:NodeIndex:<n>" and "glTFRuntime:NodeName:<name>". A node with
 * EXT_mesh_gpu_instancing copies is a plain scene component with one static mesh component per copy below it.
 *
 * With bLoadAsync the meshes, their collision and the textures are made on the worker pool first and the
 * components appear once all is ready (ReceiveOnScenesLoaded), so a large model never stalls the frames.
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

	/** Build meshes, collision and textures on worker threads; the components appear when ready. */
	UPROPERTY()
	bool bLoadAsync = false;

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

	/** Raised once every component of the asset is built (at once in BeginPlay unless bLoadAsync). */
	UFUNCTION(BlueprintNativeEvent)
	void ReceiveOnScenesLoaded();

	/** The components of the asset are all there. */
	bool IsModelReady() const { return bModelReady; }

protected:
	void BeginPlay() override;

	/** Builds the default scene's components now. */
	void BuildScenes();

	/** Builds the component of Node under Parent and then its children. */
	virtual void ProcessNode(USceneComponent* NodeParentComponent, const FglTFRuntimeNode& Node);

private:
	UStaticMeshComponent* MakeStaticMeshComponent(const FName& Name, const FglTFRuntimeNode& Node);

	bool bModelReady = false;
};
