/*
 * Owns the optional data layers of one mesh: UV and normal overlays, material IDs and polygroup
 * layers. The mesh reports new, reversed and renumbered triangles, and each report is passed on to
 * the layers it concerns. Every layer is created with the same mesh pointer as the set, so
 * Reparent has to update them all together when the mesh's contents move to another object.
 */
#include "DynamicMesh/DynamicMeshAttributeSet.h"

#include "DynamicMesh/DynamicMesh3.h"

namespace UE::Geometry
{
FDynamicMeshAttributeSet::FDynamicMeshAttributeSet(FDynamicMesh3* InParentMesh)
	: ParentMesh(InParentMesh)
{
	SetNumUVLayers(1);
	SetNumNormalLayers(1);
}

// Resizes each kind of layer before copying, so that indices match on both sides. ParentMesh is
// left alone: the data comes from Other, but the set still belongs to its own mesh.
void FDynamicMeshAttributeSet::Copy(const FDynamicMeshAttributeSet& Other)
{
	SetNumUVLayers(Other.NumUVLayers());
	for (int32 Index = 0; Index < UVLayers.Num(); ++Index)
	{
		UVLayers[Index]->CopyFrom(*Other.UVLayers[Index]);
	}
	SetNumNormalLayers(Other.NumNormalLayers());
	for (int32 Index = 0; Index < NormalLayers.Num(); ++Index)
	{
		NormalLayers[Index]->CopyFrom(*Other.NormalLayers[Index]);
	}
	if (Other.HasMaterialID())
	{
		EnableMaterialID();
		MaterialIDAttrib->CopyFrom(*Other.MaterialIDAttrib);
	}
	else
	{
		DisableMaterialID();
	}
	SetNumPolygroupLayers(Other.NumPolygroupLayers());
	for (int32 Index = 0; Index < PolygroupLayers.Num(); ++Index)
	{
		PolygroupLayers[Index]->CopyFrom(*Other.PolygroupLayers[Index]);
	}
}

// Changes pointers only and leaves the layer data as it is. A layer missed here would go on
// pointing at the mesh it was moved from.
void FDynamicMeshAttributeSet::Reparent(FDynamicMesh3* NewParentMesh)
{
	ParentMesh = NewParentMesh;
	for (TUniquePtr<FDynamicMeshUVOverlay>& Layer : UVLayers)
	{
		Layer->SetParentMesh(NewParentMesh);
	}
	for (TUniquePtr<FDynamicMeshNormalOverlay>& Layer : NormalLayers)
	{
		Layer->SetParentMesh(NewParentMesh);
	}
	if (MaterialIDAttrib.IsValid())
	{
		MaterialIDAttrib->SetParentMesh(NewParentMesh);
	}
	for (TUniquePtr<FDynamicMeshPolygroupAttribute>& Layer : PolygroupLayers)
	{
		Layer->SetParentMesh(NewParentMesh);
	}
}

// Shrinks from the end, so lower layers keep their index and data; new layers are added behind
// them. A negative count is treated as 0, which removes them all.
void FDynamicMeshAttributeSet::SetNumUVLayers(int32 Num)
{
	Num = FMath::Max(0, Num);
	while (UVLayers.Num() > Num)
	{
		UVLayers.Pop();
	}
	while (UVLayers.Num() < Num)
	{
		UVLayers.Add(MakeUnique<FDynamicMeshUVOverlay>(ParentMesh));
	}
}

void FDynamicMeshAttributeSet::SetNumNormalLayers(int32 Num)
{
	Num = FMath::Max(0, Num);
	while (NormalLayers.Num() > Num)
	{
		NormalLayers.Pop();
	}
	while (NormalLayers.Num() < Num)
	{
		NormalLayers.Add(MakeUnique<FDynamicMeshNormalOverlay>(ParentMesh));
	}
}

// Repeated calls keep the IDs already assigned.
void FDynamicMeshAttributeSet::EnableMaterialID()
{
	if (!MaterialIDAttrib.IsValid())
	{
		MaterialIDAttrib = MakeUnique<FDynamicMeshMaterialAttribute>(ParentMesh);
		if (ParentMesh)
		{
			// Covers the whole ID range, removed slots included, because values are looked up by
			// triangle ID.
			MaterialIDAttrib->SetAll(ParentMesh->MaxTriangleID(), 0);
		}
	}
}

void FDynamicMeshAttributeSet::SetNumPolygroupLayers(int32 Num)
{
	Num = FMath::Max(0, Num);
	while (PolygroupLayers.Num() > Num)
	{
		PolygroupLayers.Pop();
	}
	while (PolygroupLayers.Num() < Num)
	{
		PolygroupLayers.Add(MakeUnique<FDynamicMeshPolygroupAttribute>(ParentMesh));
	}
}

void FDynamicMeshAttributeSet::OnNewTriangle(int32 TriangleID)
{
	for (TUniquePtr<FDynamicMeshUVOverlay>& Layer : UVLayers)
	{
		Layer->OnNewTriangle(TriangleID);
	}
	for (TUniquePtr<FDynamicMeshNormalOverlay>& Layer : NormalLayers)
	{
		Layer->OnNewTriangle(TriangleID);
	}
	if (MaterialIDAttrib.IsValid())
	{
		MaterialIDAttrib->OnNewTriangle(TriangleID);
	}
	for (TUniquePtr<FDynamicMeshPolygroupAttribute>& Layer : PolygroupLayers)
	{
		Layer->OnNewTriangle(TriangleID);
	}
}

// Material IDs and polygroups hold one value per triangle, which corner order cannot affect, so
// only the overlays are told.
void FDynamicMeshAttributeSet::OnReverseTriOrientation(int32 TriangleID)
{
	for (TUniquePtr<FDynamicMeshUVOverlay>& Layer : UVLayers)
	{
		Layer->OnReverseTriOrientation(TriangleID);
	}
	for (TUniquePtr<FDynamicMeshNormalOverlay>& Layer : NormalLayers)
	{
		Layer->OnReverseTriOrientation(TriangleID);
	}
}

// Both maps lead from old to new IDs. Overlays need the vertex map as well, since their elements
// belong to vertices; the per-triangle attributes need only the triangle map. Call it once the
// mesh has been renumbered, as NewTriangleCount is the size after compaction.
void FDynamicMeshAttributeSet::CompactInPlace(const TArray<int32>& VertexMap, const TArray<int32>& TriangleMap, int32 NewTriangleCount)
{
	for (TUniquePtr<FDynamicMeshUVOverlay>& Layer : UVLayers)
	{
		Layer->CompactInPlace(VertexMap, TriangleMap, NewTriangleCount);
	}
	for (TUniquePtr<FDynamicMeshNormalOverlay>& Layer : NormalLayers)
	{
		Layer->CompactInPlace(VertexMap, TriangleMap, NewTriangleCount);
	}
	if (MaterialIDAttrib.IsValid())
	{
		MaterialIDAttrib->CompactInPlace(TriangleMap, NewTriangleCount);
	}
	for (TUniquePtr<FDynamicMeshPolygroupAttribute>& Layer : PolygroupLayers)
	{
		Layer->CompactInPlace(TriangleMap, NewTriangleCount);
	}
}
} // namespace UE::Geometry
