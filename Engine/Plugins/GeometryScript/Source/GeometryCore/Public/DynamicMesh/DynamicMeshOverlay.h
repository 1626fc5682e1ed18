/*
 * Stores attribute values such as UVs and normals in a flat element pool and maps the three
 * corners of each mesh triangle to elements in it. Elements are appended first, then triangles are
 * pointed at them; readers go from triangle id to element ids to values. The base template works
 * on raw component pointers, and the derived one puts vector types over the same storage.
 * Unsetting a triangle leaves its elements in the pool until the pool is compacted, cleared or
 * replaced.
 */
#pragma once

#include "CoreMinimal.h"
#include "IndexTypes.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Per-triangle-corner attribute values stored as shared elements: triangles that share an element across an edge
// are joined there, so seams (UV islands, hard normal edges) are the edges where elements differ. Every element
// belongs to one parent vertex of the mesh.
template <typename RealType, int32 ElementSize>
class TDynamicMeshOverlay
{
public:
	TDynamicMeshOverlay() = default;
	explicit TDynamicMeshOverlay(FDynamicMesh3* InParentMesh)
		: ParentMesh(InParentMesh)
	{
	}

	FDynamicMesh3* GetParentMesh() const { return ParentMesh; }
	void SetParentMesh(FDynamicMesh3* InParentMesh) { ParentMesh = InParentMesh; }

	// Equal to MaxElementID because ids have no gaps; elements that no triangle uses are counted
	// too.
	int32 ElementCount() const { return ParentVertices.Num(); }
	int32 MaxElementID() const { return ParentVertices.Num(); }
	bool IsElement(int32 ElementID) const { return ElementID >= 0 && ElementID < ParentVertices.Num(); }

	int32 AppendElement(const RealType* Value, int32 ParentVertex = IndexConstants::InvalidID)
	{
		// Value must point to ElementSize components. The pool is flat, so with ElementSize 2,
		// element 3 occupies entries 6 and 7.
		for (int32 Index = 0; Index < ElementSize; ++Index)
		{
			Elements.Add(Value[Index]);
		}
		ParentVertices.Add(ParentVertex);
		return ParentVertices.Num() - 1;
	}
	void GetElement(int32 ElementID, RealType* OutValue) const
	{
		for (int32 Index = 0; Index < ElementSize; ++Index)
		{
			OutValue[Index] = Elements[ElementID * ElementSize + Index];
		}
	}
	void SetElement(int32 ElementID, const RealType* Value)
	{
		for (int32 Index = 0; Index < ElementSize; ++Index)
		{
			Elements[ElementID * ElementSize + Index] = Value[Index];
		}
	}
	int32 GetParentVertex(int32 ElementID) const { return ParentVertices[ElementID]; }

	// Unset triangles have no elements: their corners carry no value of this attribute.
	bool IsSetTriangle(int32 TriangleID) const
	{
		// Testing the first corner is enough because setting and unsetting write all three corners
		// together.
		return TriangleID >= 0 && 3 * TriangleID + 2 < ElementTriangles.Num() && ElementTriangles[3 * TriangleID] >= 0;
	}
	FIndex3i GetTriangle(int32 TriangleID) const
	{
		if (TriangleID < 0 || 3 * TriangleID + 2 >= ElementTriangles.Num())
		{
			return FIndex3i::Invalid();
		}
		return FIndex3i(ElementTriangles[3 * TriangleID], ElementTriangles[3 * TriangleID + 1], ElementTriangles[3 * TriangleID + 2]);
	}
	// Fails for an element that does not exist.
	bool SetTriangle(int32 TriangleID, const FIndex3i& Triangle)
	{
		// The checks come before the table grows, so a refused call changes nothing.
		if (TriangleID < 0 || !IsElement(Triangle.A) || !IsElement(Triangle.B) || !IsElement(Triangle.C))
		{
			return false;
		}
		EnsureTriangle(TriangleID);
		ElementTriangles[3 * TriangleID] = Triangle.A;
		ElementTriangles[3 * TriangleID + 1] = Triangle.B;
		ElementTriangles[3 * TriangleID + 2] = Triangle.C;
		return true;
	}
	void UnsetTriangle(int32 TriangleID)
	{
		if (TriangleID >= 0 && 3 * TriangleID + 2 < ElementTriangles.Num())
		{
			ElementTriangles[3 * TriangleID] = ElementTriangles[3 * TriangleID + 1] = ElementTriangles[3 * TriangleID + 2] = -1;
		}
	}

	// Drops every element and unsets every triangle.
	void ClearElements()
	{
		Elements.Reset();
		ParentVertices.Reset();
		// The table keeps its length, but its old ids would point into an emptied pool if they
		// were left.
		for (int32& Value : ElementTriangles)
		{
			Value = -1;
		}
	}

	void OnNewTriangle(int32 TriangleID)
	{
		EnsureTriangle(TriangleID);
		// The slot may already exist, and its old corners must not carry over to the new triangle.
		UnsetTriangle(TriangleID);
	}
	void OnReverseTriOrientation(int32 TriangleID)
	{
		if (IsSetTriangle(TriangleID))
		{
			// Corner 0 stays put: (4, 7, 9) becomes (4, 9, 7). The mesh triangle needs the same
			// swap for its corners to keep their values.
			Swap(ElementTriangles[3 * TriangleID + 1], ElementTriangles[3 * TriangleID + 2]);
		}
	}
	// Keeps only the elements that surviving triangles use; maps give each old id its new one, or -1.
	void CompactInPlace(const TArray<int32>& VertexMap, const TArray<int32>& TriangleMap, int32 NewTriangleCount)
	{
		// New ids follow first use, not old order: if the first surviving set triangle uses
		// elements 5, 2 and 7, they become 0, 1 and 2. A later triangle that uses 5 finds 0 here,
		// so shared elements stay shared and seams stay seams.
		TArray<int32> ElementMap;
		ElementMap.Init(-1, ParentVertices.Num());
		TArray<RealType> NewElements;
		TArray<int32> NewParents;
		TArray<int32> NewTriangles;
		NewTriangles.Init(-1, 3 * NewTriangleCount);
		// Either array can be the shorter one; triangles beyond the old table were unset and stay
		// -1 in the new one.
		const int32 OldTriangleCount = FMath::Min(TriangleMap.Num(), ElementTriangles.Num() / 3);
		for (int32 OldTID = 0; OldTID < OldTriangleCount; ++OldTID)
		{
			const int32 NewTID = TriangleMap[OldTID];
			if (NewTID < 0 || ElementTriangles[3 * OldTID] < 0)
			{
				continue;
			}
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const int32 OldElement = ElementTriangles[3 * OldTID + Corner];
				if (ElementMap[OldElement] < 0)
				{
					ElementMap[OldElement] = NewParents.Num();
					for (int32 Index = 0; Index < ElementSize; ++Index)
					{
						NewElements.Add(Elements[OldElement * ElementSize + Index]);
					}
					const int32 OldParent = ParentVertices[OldElement];
					NewParents.Add((OldParent >= 0 && OldParent < VertexMap.Num()) ? VertexMap[OldParent] : IndexConstants::InvalidID);
				}
				NewTriangles[3 * NewTID + Corner] = ElementMap[OldElement];
			}
		}
		Elements = MoveTemp(NewElements);
		ParentVertices = MoveTemp(NewParents);
		ElementTriangles = MoveTemp(NewTriangles);
	}
	void CopyFrom(const TDynamicMeshOverlay& Other)
	{
		// ParentMesh is left alone, so the receiving overlay still belongs to its own mesh.
		Elements = Other.Elements;
		ParentVertices = Other.ParentVertices;
		ElementTriangles = Other.ElementTriangles;
	}
	void Reset()
	{
		Elements.Reset();
		ParentVertices.Reset();
		ElementTriangles.Reset();
	}

protected:
	void EnsureTriangle(int32 TriangleID)
	{
		// Triangle 2 needs 9 entries. Ids skipped on the way are filled with -1 and so read as
		// unset.
		while (ElementTriangles.Num() < 3 * TriangleID + 3)
		{
			ElementTriangles.Add(-1);
		}
	}

	FDynamicMesh3* ParentMesh = nullptr;
	// Holds ElementSize components for each entry of ParentVertices, whose length defines the
	// element count.
	TArray<RealType> Elements;
	TArray<int32> ParentVertices;
	// Three element ids per triangle id, all -1 when unset; it may be shorter than the mesh's
	// triangle range.
	TArray<int32> ElementTriangles;
};

// The casts treat a VectorType as ElementSize consecutive RealType components, so the type must
// have exactly that layout, as FVector2f has with two floats.
template <typename RealType, int32 ElementSize, typename VectorType>
class TDynamicMeshVectorOverlay : public TDynamicMeshOverlay<RealType, ElementSize>
{
	using Super = TDynamicMeshOverlay<RealType, ElementSize>;

public:
	using Super::AppendElement;
	using Super::GetElement;
	using Super::SetElement;
	using Super::Super;

	int32 AppendElement(const VectorType& Value, int32 ParentVertex = IndexConstants::InvalidID)
	{
		return Super::AppendElement(reinterpret_cast<const RealType*>(&Value), ParentVertex);
	}
	VectorType GetElement(int32 ElementID) const
	{
		VectorType Value;
		Super::GetElement(ElementID, reinterpret_cast<RealType*>(&Value));
		return Value;
	}
	void SetElement(int32 ElementID, const VectorType& Value) { Super::SetElement(ElementID, reinterpret_cast<const RealType*>(&Value)); }

	// The values at the three corners of a set triangle.
	void GetTriElements(int32 TriangleID, VectorType& A, VectorType& B, VectorType& C) const
	{
		// Check IsSetTriangle first: an unset triangle yields negative ids, which GetElement does
		// not test before indexing.
		const FIndex3i Tri = Super::GetTriangle(TriangleID);
		A = GetElement(Tri.A);
		B = GetElement(Tri.B);
		C = GetElement(Tri.C);
	}
};

using FDynamicMeshUVOverlay = TDynamicMeshVectorOverlay<float, 2, FVector2f>;
using FDynamicMeshNormalOverlay = TDynamicMeshVectorOverlay<float, 3, FVector3f>;
} // namespace UE::Geometry
