#pragma once

#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMeshOverlay.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Per-triangle-corner tangent frames in the manner of MikkTSpace: each triangle's UV gradient, projected into the
// tangent plane of each corner's normal, is averaged (weighted by corner angle) over the corners that share the same
// vertex, normal element, UV element and handedness, so the frames are continuous wherever normals and UVs are.
class FMeshTangentsd
{
public:
	explicit FMeshTangentsd(const FDynamicMesh3* InMesh)
		: Mesh(InMesh)
	{
	}

	// Fails when the mesh has no normals or no such UV layer.
	bool ComputeTriVertexTangents(const FDynamicMeshNormalOverlay* NormalOverlay, const FDynamicMeshUVOverlay* UVOverlay);
	// Writes tangents and bitangents into the mesh's tangent layers (normal layers 1 and 2), enabling them.
	void CopyToOverlays(FDynamicMesh3& TargetMesh) const;

	// Three per triangle id, corner order.
	const TArray<FVector3d>& GetTangents() const { return Tangents; }
	const TArray<FVector3d>& GetBitangents() const { return Bitangents; }
	void GetTriangleTangent(int32 TriangleID, int32 Corner, FVector3d& OutTangent, FVector3d& OutBitangent) const
	{
		OutTangent = Tangents[3 * TriangleID + Corner];
		OutBitangent = Bitangents[3 * TriangleID + Corner];
	}

private:
	const FDynamicMesh3* Mesh;
	TArray<FVector3d> Tangents;
	TArray<FVector3d> Bitangents;
};
} // namespace UE::Geometry
