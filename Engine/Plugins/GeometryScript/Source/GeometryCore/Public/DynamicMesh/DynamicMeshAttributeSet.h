#pragma once

#include "CoreMinimal.h"
#include "DynamicMesh/DynamicMeshOverlay.h"
#include "DynamicMesh/DynamicMeshTriangleAttribute.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// The attributes a mesh carries beside positions: UV layers, normal layers (0 normals, 1 tangents, 2 bitangents),
// material ids and polygroup layers. Every overlay grows with the mesh's triangles.
class FDynamicMeshAttributeSet
{
public:
	explicit FDynamicMeshAttributeSet(FDynamicMesh3* InParentMesh);
	FDynamicMeshAttributeSet(const FDynamicMeshAttributeSet&) = delete;
	FDynamicMeshAttributeSet& operator=(const FDynamicMeshAttributeSet&) = delete;

	// Copies layer counts and values; the parent mesh stays this set's own.
	void Copy(const FDynamicMeshAttributeSet& Other);

	FDynamicMesh3* GetParentMesh() const { return ParentMesh; }
	// Points the set and its layers at a mesh that took them over by a move.
	void Reparent(FDynamicMesh3* NewParentMesh);

	int32 NumUVLayers() const { return UVLayers.Num(); }
	void SetNumUVLayers(int32 Num);
	FDynamicMeshUVOverlay* GetUVLayer(int32 Index) { return (Index >= 0 && Index < UVLayers.Num()) ? UVLayers[Index].Get() : nullptr; }
	const FDynamicMeshUVOverlay* GetUVLayer(int32 Index) const { return (Index >= 0 && Index < UVLayers.Num()) ? UVLayers[Index].Get() : nullptr; }
	FDynamicMeshUVOverlay* PrimaryUV() { return GetUVLayer(0); }
	const FDynamicMeshUVOverlay* PrimaryUV() const { return GetUVLayer(0); }

	int32 NumNormalLayers() const { return NormalLayers.Num(); }
	void SetNumNormalLayers(int32 Num);
	FDynamicMeshNormalOverlay* GetNormalLayer(int32 Index) { return (Index >= 0 && Index < NormalLayers.Num()) ? NormalLayers[Index].Get() : nullptr; }
	const FDynamicMeshNormalOverlay* GetNormalLayer(int32 Index) const { return (Index >= 0 && Index < NormalLayers.Num()) ? NormalLayers[Index].Get() : nullptr; }
	FDynamicMeshNormalOverlay* PrimaryNormals() { return GetNormalLayer(0); }
	const FDynamicMeshNormalOverlay* PrimaryNormals() const { return GetNormalLayer(0); }
	FDynamicMeshNormalOverlay* PrimaryTangents() { return GetNormalLayer(1); }
	const FDynamicMeshNormalOverlay* PrimaryTangents() const { return GetNormalLayer(1); }
	FDynamicMeshNormalOverlay* PrimaryBitangents() { return GetNormalLayer(2); }
	const FDynamicMeshNormalOverlay* PrimaryBitangents() const { return GetNormalLayer(2); }
	bool HasTangentSpace() const { return NormalLayers.Num() >= 3; }
	void EnableTangents() { SetNumNormalLayers(FMath::Max(3, NormalLayers.Num())); }
	void DisableTangents() { SetNumNormalLayers(FMath::Min(1, NormalLayers.Num())); }

	bool HasMaterialID() const { return MaterialIDAttrib.IsValid(); }
	void EnableMaterialID();
	void DisableMaterialID() { MaterialIDAttrib.Reset(); }
	FDynamicMeshMaterialAttribute* GetMaterialID() { return MaterialIDAttrib.Get(); }
	const FDynamicMeshMaterialAttribute* GetMaterialID() const { return MaterialIDAttrib.Get(); }

	int32 NumPolygroupLayers() const { return PolygroupLayers.Num(); }
	void SetNumPolygroupLayers(int32 Num);
	FDynamicMeshPolygroupAttribute* GetPolygroupLayer(int32 Index) { return (Index >= 0 && Index < PolygroupLayers.Num()) ? PolygroupLayers[Index].Get() : nullptr; }
	const FDynamicMeshPolygroupAttribute* GetPolygroupLayer(int32 Index) const { return (Index >= 0 && Index < PolygroupLayers.Num()) ? PolygroupLayers[Index].Get() : nullptr; }

	// Called by the mesh for each triangle it appends, flips and when it compacts.
	void OnNewTriangle(int32 TriangleID);
	void OnReverseTriOrientation(int32 TriangleID);
	void CompactInPlace(const TArray<int32>& VertexMap, const TArray<int32>& TriangleMap, int32 NewTriangleCount);

private:
	FDynamicMesh3* ParentMesh = nullptr;
	TArray<TUniquePtr<FDynamicMeshUVOverlay>> UVLayers;
	TArray<TUniquePtr<FDynamicMeshNormalOverlay>> NormalLayers;
	TUniquePtr<FDynamicMeshMaterialAttribute> MaterialIDAttrib;
	TArray<TUniquePtr<FDynamicMeshPolygroupAttribute>> PolygroupLayers;
};
} // namespace UE::Geometry
