/*
 * Gives an actor a mesh component as its root and supplies scratch meshes, either recycled through
 * a pool created on first use or newly made for each request.
 */
#include "DynamicMeshActor.h"

ADynamicMeshActor::ADynamicMeshActor()
{
	DynamicMeshComponent = CreateDefaultSubobject<UDynamicMeshComponent>(TEXT("DynamicMeshComponent"));
	SetRootComponent(DynamicMeshComponent);
}

UDynamicMeshPool* ADynamicMeshActor::GetComputeMeshPool()
{
	if (!DynamicMeshPool)
	{
		DynamicMeshPool = NewObject<UDynamicMeshPool>(this);
	}
	return DynamicMeshPool;
}

UDynamicMesh* ADynamicMeshActor::AllocateComputeMesh()
{
	if (bEnableComputeMeshPool)
	{
		return GetComputeMeshPool()->RequestMesh();
	}
	return NewObject<UDynamicMesh>(this);
}

bool ADynamicMeshActor::ReleaseComputeMesh(UDynamicMesh* Mesh)
{
	// Returns false for a mesh the pool did not create, such as one allocated while pooling was
	// off.
	if (!Mesh || !bEnableComputeMeshPool || !DynamicMeshPool || !DynamicMeshPool->IsMeshFromPool(Mesh))
	{
		return false;
	}
	DynamicMeshPool->ReturnMesh(Mesh);
	return true;
}

void ADynamicMeshActor::ReleaseAllComputeMeshes()
{
	if (DynamicMeshPool)
	{
		DynamicMeshPool->ReturnAllMeshes();
	}
}

void ADynamicMeshActor::FreeAllComputeMeshes()
{
	if (DynamicMeshPool)
	{
		// Unlike ReturnAllMeshes, this leaves nothing cached for reuse.
		DynamicMeshPool->FreeAllMeshes();
	}
}
