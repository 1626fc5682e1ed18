/*
 * Holds a mesh as flat parallel arrays in which each triangle owns its three corner values, so
 * triangles can be added, flipped or dropped without overlay bookkeeping. FromMesh unpacks a mesh
 * into this form, and ToMesh builds one again, sharing overlay elements wherever vertex and value
 * agree. SetLayout has to fix the layer counts before triangles are appended, because
 * AppendTriangle grows just the layers that exist. Corner values of triangle t start at 3 * t, and
 * a per-layer flag tells whether they were set.
 */
#include "DynamicMesh/MeshTriangleSoup.h"

#include "DynamicMesh/DynamicMesh3.h"

#include <cstring>

namespace UE::Geometry
{
namespace
{
// Identifies an overlay element by mesh vertex and exact value bits. Comparing bits keeps equality
// and hash in agreement, and values that differ in the last bit stay separate elements.
struct FElementKey
{
	int32 Vertex;
	uint32 Bits[3];

	bool operator==(const FElementKey& Other) const
	{
		return Vertex == Other.Vertex && Bits[0] == Other.Bits[0] && Bits[1] == Other.Bits[1] && Bits[2] == Other.Bits[2];
	}
	friend uint32 GetTypeHash(const FElementKey& Key)
	{
		uint32 Hash = ::GetTypeHash(Key.Vertex);
		for (uint32 Bit : Key.Bits)
		{
			Hash = HashCombineFast(Hash, ::GetTypeHash(Bit));
		}
		return Hash;
	}
};

uint32 FloatBits(float Value)
{
	// Signed zeros are one value for sharing.
	if (Value == 0.0f)
	{
		// Turns -0.0, which compares equal to zero but has its sign bit set, into +0.0, so both
		// give the same bits.
		Value = 0.0f;
	}
	uint32 Bits;
	std::memcpy(&Bits, &Value, sizeof(Bits));
	return Bits;
}

FElementKey MakeKey(int32 Vertex, const FVector2f& Value)
{
	// The unused third slot is fixed at 0 so that it never decides a comparison. UV and normal
	// keys live in separate maps and can't meet.
	return FElementKey{Vertex, {FloatBits(Value.X), FloatBits(Value.Y), 0}};
}

FElementKey MakeKey(int32 Vertex, const FVector3f& Value)
{
	return FElementKey{Vertex, {FloatBits(Value.X), FloatBits(Value.Y), FloatBits(Value.Z)}};
}
} // namespace

// Empties the layers but keeps their number and the layout flags, so the soup can be refilled with
// the same layout.
void FMeshTriangleSoup::Reset()
{
	Positions.Reset();
	Triangles.Reset();
	Groups.Reset();
	MaterialIDs.Reset();
	for (TArray<FVector2f>& Layer : UVs)
	{
		Layer.Reset();
	}
	for (TArray<bool>& Layer : UVSet)
	{
		Layer.Reset();
	}
	for (TArray<FVector3f>& Layer : Normals)
	{
		Layer.Reset();
	}
	for (TArray<bool>& Layer : NormalSet)
	{
		Layer.Reset();
	}
}

// Discards the current contents. Without attributes the layer counts are forced to 0 and material
// ids are off, whatever the other arguments say; groups are independent of attributes.
void FMeshTriangleSoup::SetLayout(bool bAttributes, int32 InNumUVLayers, int32 InNumNormalLayers, bool bMaterialIDs, bool bGroups)
{
	Reset();
	bHasAttributes = bAttributes;
	bHasMaterialIDs = bAttributes && bMaterialIDs;
	bHasGroups = bGroups;
	UVs.SetNum(bAttributes ? InNumUVLayers : 0);
	UVSet.SetNum(bAttributes ? InNumUVLayers : 0);
	Normals.SetNum(bAttributes ? InNumNormalLayers : 0);
	NormalSet.SetNum(bAttributes ? InNumNormalLayers : 0);
}

void FMeshTriangleSoup::CopyLayout(const FMeshTriangleSoup& Other)
{
	SetLayout(Other.bHasAttributes, Other.NumUVLayers(), Other.NumNormalLayers(), Other.bHasMaterialIDs, Other.bHasGroups);
}

void FMeshTriangleSoup::FromMesh(const FDynamicMesh3& Mesh, TArray<int32>* OutSourceTriangle)
{
	const FDynamicMeshAttributeSet* Attribs = Mesh.Attributes();
	SetLayout(Attribs != nullptr, Attribs ? Attribs->NumUVLayers() : 0, Attribs ? Attribs->NumNormalLayers() : 0,
			  Attribs && Attribs->HasMaterialID(), Mesh.HasTriangleGroups());
	TArray<int32> VertexMap;
	// Mesh ids may have gaps while soup indices don't: vertices 0, 2 and 5 become 0, 1 and 2.
	// Vertices without triangles are copied too, and FMergeCoincidentMeshEdges relies on this
	// numbering.
	VertexMap.Init(-1, Mesh.MaxVertexID());
	for (int32 VertexID = 0; VertexID < Mesh.MaxVertexID(); ++VertexID)
	{
		if (Mesh.IsVertex(VertexID))
		{
			VertexMap[VertexID] = AppendVertex(Mesh.GetVertex(VertexID));
		}
	}
	if (OutSourceTriangle)
	{
		OutSourceTriangle->Reset();
	}
	for (int32 TriangleID = 0; TriangleID < Mesh.MaxTriangleID(); ++TriangleID)
	{
		if (!Mesh.IsTriangle(TriangleID))
		{
			continue;
		}
		const FIndex3i Tri = Mesh.GetTriangle(TriangleID);
		const int32 MaterialID = (Attribs && Attribs->HasMaterialID()) ? Attribs->GetMaterialID()->GetValue(TriangleID) : 0;
		const int32 New = AppendTriangle(FIndex3i(VertexMap[Tri.A], VertexMap[Tri.B], VertexMap[Tri.C]), Mesh.GetTriangleGroup(TriangleID), MaterialID);
		if (OutSourceTriangle)
		{
			// Added once per appended triangle, so entry New holds the mesh id that soup triangle
			// New came from.
			OutSourceTriangle->Add(TriangleID);
		}
		// A null Attribs gave the soup zero layers above, so neither layer loop dereferences it.
		for (int32 Layer = 0; Layer < NumUVLayers(); ++Layer)
		{
			const FDynamicMeshUVOverlay* Overlay = Attribs->GetUVLayer(Layer);
			if (Overlay->IsSetTriangle(TriangleID))
			{
				FVector2f A, B, C;
				Overlay->GetTriElements(TriangleID, A, B, C);
				SetUVs(Layer, New, A, B, C);
			}
		}
		for (int32 Layer = 0; Layer < NumNormalLayers(); ++Layer)
		{
			const FDynamicMeshNormalOverlay* Overlay = Attribs->GetNormalLayer(Layer);
			if (Overlay->IsSetTriangle(TriangleID))
			{
				FVector3f A, B, C;
				Overlay->GetTriElements(TriangleID, A, B, C);
				SetNormals(Layer, New, A, B, C);
			}
		}
	}
}

// Grows every per-triangle array in step, which keeps one index valid for all of them. The new
// corner values are zero and flagged unset until SetUVs or SetNormals fills them.
int32 FMeshTriangleSoup::AppendTriangle(const FIndex3i& Triangle, int32 Group, int32 MaterialID)
{
	Triangles.Add(Triangle);
	Groups.Add(Group);
	MaterialIDs.Add(MaterialID);
	for (int32 Layer = 0; Layer < NumUVLayers(); ++Layer)
	{
		UVs[Layer].AddZeroed(3);
		UVSet[Layer].Add(false);
	}
	for (int32 Layer = 0; Layer < NumNormalLayers(); ++Layer)
	{
		Normals[Layer].AddZeroed(3);
		NormalSet[Layer].Add(false);
	}
	return Triangles.Num() - 1;
}

// Corner values are copied in order, so NewVertices must list its corners in the same order as the
// source triangle. Source layers beyond this soup's count are dropped, and extra layers here stay
// unset.
int32 FMeshTriangleSoup::AppendTriangleFrom(const FMeshTriangleSoup& Source, int32 SourceTriangle, const FIndex3i& NewVertices)
{
	const int32 New = AppendTriangle(NewVertices, Source.Groups[SourceTriangle], Source.MaterialIDs[SourceTriangle]);
	for (int32 Layer = 0; Layer < NumUVLayers() && Layer < Source.NumUVLayers(); ++Layer)
	{
		if (Source.UVSet[Layer][SourceTriangle])
		{
			const FVector2f* Values = &Source.UVs[Layer][3 * SourceTriangle];
			SetUVs(Layer, New, Values[0], Values[1], Values[2]);
		}
	}
	for (int32 Layer = 0; Layer < NumNormalLayers() && Layer < Source.NumNormalLayers(); ++Layer)
	{
		if (Source.NormalSet[Layer][SourceTriangle])
		{
			const FVector3f* Values = &Source.Normals[Layer][3 * SourceTriangle];
			SetNormals(Layer, New, Values[0], Values[1], Values[2]);
		}
	}
	return New;
}

void FMeshTriangleSoup::SetUVs(int32 Layer, int32 Triangle, const FVector2f& A, const FVector2f& B, const FVector2f& C)
{
	UVs[Layer][3 * Triangle] = A;
	UVs[Layer][3 * Triangle + 1] = B;
	UVs[Layer][3 * Triangle + 2] = C;
	UVSet[Layer][Triangle] = true;
}

void FMeshTriangleSoup::SetNormals(int32 Layer, int32 Triangle, const FVector3f& A, const FVector3f& B, const FVector3f& C)
{
	Normals[Layer][3 * Triangle] = A;
	Normals[Layer][3 * Triangle + 1] = B;
	Normals[Layer][3 * Triangle + 2] = C;
	NormalSet[Layer][Triangle] = true;
}

// Reverses the winding by exchanging the last two corners, (4,7,9) becoming (4,9,7). Corner values
// move along with their vertices; the normal vectors themselves are not negated.
void FMeshTriangleSoup::FlipTriangle(int32 Triangle)
{
	Swap(Triangles[Triangle].B, Triangles[Triangle].C);
	for (int32 Layer = 0; Layer < NumUVLayers(); ++Layer)
	{
		Swap(UVs[Layer][3 * Triangle + 1], UVs[Layer][3 * Triangle + 2]);
	}
	for (int32 Layer = 0; Layer < NumNormalLayers(); ++Layer)
	{
		Swap(Normals[Layer][3 * Triangle + 1], Normals[Layer][3 * Triangle + 2]);
	}
}

// Needs one flag per triangle. Survivors close the gaps and are renumbered: dropping triangle 1 of
// four turns 2 and 3 into 1 and 2.
void FMeshTriangleSoup::RemoveTriangles(const TArray<bool>& bRemove)
{
	FMeshTriangleSoup Kept;
	Kept.CopyLayout(*this);
	// Positions are kept whole, so the vertex indices in the surviving triangles stay valid.
	Kept.Positions = Positions;
	for (int32 Triangle = 0; Triangle < Triangles.Num(); ++Triangle)
	{
		if (!bRemove[Triangle])
		{
			Kept.AppendTriangleFrom(*this, Triangle, Triangles[Triangle]);
		}
	}
	*this = MoveTemp(Kept);
}

// Replaces the contents of Mesh. Since the soup holds copies, it may be the very mesh that
// FromMesh read.
void FMeshTriangleSoup::ToMesh(FDynamicMesh3& Mesh) const
{
	Mesh.Clear();
	if (bHasGroups)
	{
		Mesh.EnableTriangleGroups();
	}
	if (bHasAttributes)
	{
		Mesh.EnableAttributes();
		Mesh.Attributes()->SetNumUVLayers(NumUVLayers());
		Mesh.Attributes()->SetNumNormalLayers(NumNormalLayers());
		if (bHasMaterialIDs)
		{
			Mesh.Attributes()->EnableMaterialID();
		}
	}
	TArray<int32> VertexMap;
	VertexMap.Init(-1, Positions.Num());
	// Adds a vertex at its first use, so positions that no triangle refers to never reach the
	// mesh.
	auto MeshVertex = [&](int32 SoupVertex)
	{
		if (VertexMap[SoupVertex] < 0)
		{
			VertexMap[SoupVertex] = Mesh.AppendVertex(Positions[SoupVertex]);
		}
		return VertexMap[SoupVertex];
	};

	// One map per layer, from vertex and value to the element already created. Two corners at
	// vertex 5 with UV (0.5,0) share an element; (0.5,0) and (1,0) make two, which is a seam.
	TArray<TMap<FElementKey, int32>> UVElements;
	UVElements.SetNum(NumUVLayers());
	TArray<TMap<FElementKey, int32>> NormalElements;
	NormalElements.SetNum(NumNormalLayers());

	for (int32 Triangle = 0; Triangle < Triangles.Num(); ++Triangle)
	{
		const FIndex3i& Tri = Triangles[Triangle];
		// Welding vertices can leave a triangle with two equal corners; it has no area and is left
		// out.
		if (Tri.A == Tri.B || Tri.B == Tri.C || Tri.C == Tri.A)
		{
			continue;
		}
		FIndex3i MeshTri(MeshVertex(Tri.A), MeshVertex(Tri.B), MeshVertex(Tri.C));
		int32 TriangleID = Mesh.AppendTriangle(MeshTri, Groups[Triangle]);
		// The mesh refuses a third triangle on an edge or a repeated triangle. Fresh copies of the
		// three vertices let it in as a detached piece, so the surface isn't lost.
		if (TriangleID == FDynamicMesh3::NonManifoldID || TriangleID == FDynamicMesh3::DuplicateTriangleID)
		{
			MeshTri = FIndex3i(Mesh.AppendVertex(Positions[Tri.A]), Mesh.AppendVertex(Positions[Tri.B]), Mesh.AppendVertex(Positions[Tri.C]));
			TriangleID = Mesh.AppendTriangle(MeshTri, Groups[Triangle]);
		}
		if (TriangleID < 0)
		{
			continue;
		}
		if (!bHasAttributes)
		{
			continue;
		}
		FDynamicMeshAttributeSet* Attribs = Mesh.Attributes();
		if (bHasMaterialIDs)
		{
			Attribs->GetMaterialID()->SetValue(TriangleID, MaterialIDs[Triangle]);
		}
		for (int32 Layer = 0; Layer < NumUVLayers(); ++Layer)
		{
			if (!UVSet[Layer][Triangle])
			{
				continue;
			}
			FDynamicMeshUVOverlay* Overlay = Attribs->GetUVLayer(Layer);
			FIndex3i Elements;
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const FVector2f& Value = UVs[Layer][3 * Triangle + Corner];
				// Uses MeshTri rather than Tri, so a detached triangle gets elements that belong
				// to its own new vertices.
				const FElementKey Key = MakeKey(MeshTri[Corner], Value);
				if (const int32* Found = UVElements[Layer].Find(Key))
				{
					Elements[Corner] = *Found;
				}
				else
				{
					Elements[Corner] = Overlay->AppendElement(Value, MeshTri[Corner]);
					UVElements[Layer].Add(Key, Elements[Corner]);
				}
			}
			Overlay->SetTriangle(TriangleID, Elements);
		}
		for (int32 Layer = 0; Layer < NumNormalLayers(); ++Layer)
		{
			// Leaves the triangle unset in this overlay too, instead of giving it zero normals.
			if (!NormalSet[Layer][Triangle])
			{
				continue;
			}
			FDynamicMeshNormalOverlay* Overlay = Attribs->GetNormalLayer(Layer);
			FIndex3i Elements;
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const FVector3f& Value = Normals[Layer][3 * Triangle + Corner];
				const FElementKey Key = MakeKey(MeshTri[Corner], Value);
				if (const int32* Found = NormalElements[Layer].Find(Key))
				{
					Elements[Corner] = *Found;
				}
				else
				{
					Elements[Corner] = Overlay->AppendElement(Value, MeshTri[Corner]);
					NormalElements[Layer].Add(Key, Elements[Corner]);
				}
			}
			Overlay->SetTriangle(TriangleID, Elements);
		}
	}
}
} // namespace UE::Geometry
