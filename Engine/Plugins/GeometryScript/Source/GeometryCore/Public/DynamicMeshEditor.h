#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Edits that combine or remove parts of a mesh while keeping its attributes in step.
class FDynamicMeshEditor
{
public:
	explicit FDynamicMeshEditor(FDynamicMesh3* InMesh)
		: Mesh(InMesh)
	{
	}

	// Appends a copy of another mesh, its attributes included; its polygroups move past the ones already used.
	// Layers the target lacks are added. Returns the id of the first appended triangle, or -1.
	int32 AppendMesh(const FDynamicMesh3* AppendMesh);
	void RemoveTriangles(const TArray<int32>& Triangles, bool bRemoveIsolatedVertices);

private:
	FDynamicMesh3* Mesh;
};

namespace MeshTransforms
{
// Positions move by the transform, normal layers by its normal matrix; a mirroring transform also flips triangles
// so that they keep facing outwards.
void ApplyTransform(FDynamicMesh3& Mesh, const FTransform& Transform, bool bReverseOrientationIfNeeded = true);
void Translate(FDynamicMesh3& Mesh, const FVector3d& Translation);
} // namespace MeshTransforms
} // namespace UE::Geometry
