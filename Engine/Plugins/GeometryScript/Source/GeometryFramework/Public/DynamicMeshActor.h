#pragma once

#include "CoreMinimal.h"
#include "Components/DynamicMeshComponent.h"
#include "GameFramework/Actor.h"
#include "UDynamicMesh.h"
#include "DynamicMeshActor.generated.h"

/**
 * An actor whose root is a UDynamicMeshComponent, with a pool of scratch meshes for the intermediate results of
 * its rebuilds (cutters, copies), so repeated rebuilds reuse them.
 */
UCLASS()
class ADynamicMeshActor : public AActor
{
	GENERATED_BODY()

public:
	ADynamicMeshActor();

	UFUNCTION(BlueprintPure)
	UDynamicMeshComponent* GetDynamicMeshComponent() const { return DynamicMeshComponent; }

	/** A cleared mesh from the pool (a fresh transient one when the pool is off). */
	UFUNCTION(BlueprintCallable)
	UDynamicMesh* AllocateComputeMesh();
	/** Gives a mesh from AllocateComputeMesh back; false for null or a mesh the pool did not hand out. */
	UFUNCTION(BlueprintCallable)
	bool ReleaseComputeMesh(UDynamicMesh* Mesh);
	/** Every mesh handed out goes back to the pool. */
	UFUNCTION(BlueprintCallable)
	void ReleaseAllComputeMeshes();
	/** The pool forgets its meshes, so the collector can take them. */
	UFUNCTION(BlueprintCallable)
	void FreeAllComputeMeshes();

	UDynamicMeshPool* GetComputeMeshPool();

	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> DynamicMeshComponent;

	UPROPERTY()
	bool bEnableComputeMeshPool = true;

private:
	UPROPERTY()
	TObjectPtr<UDynamicMeshPool> DynamicMeshPool;
};
