/*
 * Fills normal overlays, in which several elements can belong to one vertex and so give it
 * different normals on different triangles. The initialising methods first decide which triangle
 * corners share an element, and RecomputeOverlayNormals then sums weighted triangle normals into
 * each element and normalises the sums. Per-triangle normals skip that second step, as each corner
 * gets its final value at once.
 */
#include "DynamicMesh/MeshNormals.h"

#include "DynamicMesh/DynamicMesh3.h"

namespace UE::Geometry
{
namespace
{
FVector3f ToFloat(const FVector3d& V)
{
	return FVector3f((float)V.X, (float)V.Y, (float)V.Z);
}

// Union-find lookup. Each step points a node at its grandparent, which shortens the chains for
// later calls. A root is its own parent.
int32 FindRoot(TArray<int32>& Parents, int32 Index)
{
	while (Parents[Index] != Index)
	{
		Parents[Index] = Parents[Parents[Index]];
		Index = Parents[Index];
	}
	return Index;
}
} // namespace

FVector3d FMeshNormals::WeightedTriangleNormal(const FDynamicMesh3& Mesh, int32 TriangleID, int32 Corner, bool bWeightByArea, bool bWeightByAngle)
{
	FVector3d V[3];
	Mesh.GetTriVertices(TriangleID, V[0], V[1], V[2]);
	const FVector3d Cross = (V[1] - V[0]) ^ (V[2] - V[0]);
	const double DoubleArea = Cross.Size();
	// A triangle without area has no direction; returning zero leaves the sum unchanged and avoids
	// dividing by zero below.
	if (DoubleArea <= 0)
	{
		return FVector3d(0, 0, 0);
	}
	double Weight = bWeightByArea ? 0.5 * DoubleArea : 1.0;
	if (bWeightByAngle)
	{
		const FVector3d E1 = (V[(Corner + 1) % 3] - V[Corner]).GetSafeNormal(0.0);
		const FVector3d E2 = (V[(Corner + 2) % 3] - V[Corner]).GetSafeNormal(0.0);
		// The clamp keeps rounding from pushing the cosine outside the range of Acos. With both
		// weights on, a right triangle with legs of 1 gives 0.5 * 1.571 = 0.785 at the right angle
		// and half of that at each other corner.
		Weight *= FMath::Acos(FMath::Clamp(E1 | E2, -1.0, 1.0));
	}
	return Cross / DoubleArea * Weight;
}

void FMeshNormals::InitializeOverlayToPerTriangleNormals(FDynamicMeshNormalOverlay* NormalOverlay)
{
	const FDynamicMesh3* Mesh = NormalOverlay->GetParentMesh();
	NormalOverlay->ClearElements();
	for (int32 TriangleID : Mesh->TriangleIndicesItr())
	{
		const FVector3f Normal = ToFloat(Mesh->GetTriNormal(TriangleID));
		const FIndex3i Tri = Mesh->GetTriangle(TriangleID);
		NormalOverlay->SetTriangle(TriangleID,
								   FIndex3i(NormalOverlay->AppendElement(Normal, Tri.A), NormalOverlay->AppendElement(Normal, Tri.B), NormalOverlay->AppendElement(Normal, Tri.C)));
	}
}

void FMeshNormals::InitializeOverlayToPerVertexNormals(FDynamicMeshNormalOverlay* NormalOverlay)
{
	const FDynamicMesh3* Mesh = NormalOverlay->GetParentMesh();
	NormalOverlay->ClearElements();
	TArray<int32> VertexElements;
	VertexElements.Init(-1, Mesh->MaxVertexID());
	for (int32 VertexID : Mesh->VertexIndicesItr())
	{
		// The normal is a placeholder; only the link to the vertex matters until the recompute
		// below.
		VertexElements[VertexID] = NormalOverlay->AppendElement(FVector3f(0, 0, 1), VertexID);
	}
	for (int32 TriangleID : Mesh->TriangleIndicesItr())
	{
		const FIndex3i Tri = Mesh->GetTriangle(TriangleID);
		NormalOverlay->SetTriangle(TriangleID, FIndex3i(VertexElements[Tri.A], VertexElements[Tri.B], VertexElements[Tri.C]));
	}
	RecomputeOverlayNormals(NormalOverlay);
}

// Splits the triangles around each vertex into groups joined by smooth edges and creates one
// element per group. Mesh must be the overlay's parent mesh, because the final recompute reads the
// parent. At a cube corner, a threshold of 30 degrees gives three elements, as the faces' normals
// have a dot product of 0, below 0.866.
void FMeshNormals::InitializeOverlayTopologyFromOpeningAngle(const FDynamicMesh3* Mesh, FDynamicMeshNormalOverlay* NormalOverlay, double AngleThresholdDeg,
															 bool bSplitByGroups)
{
	const double CosThreshold = FMath::Cos(FMath::DegreesToRadians(AngleThresholdDeg));
	NormalOverlay->ClearElements();
	// Corners are collected here because a triangle's three elements are found during visits to
	// three different vertices.
	TArray<FIndex3i> CornerElements;
	CornerElements.Init(FIndex3i::Invalid(), Mesh->MaxTriangleID());
	TArray<int32> Tris;
	for (int32 VertexID : Mesh->VertexIndicesItr())
	{
		Mesh->GetVtxTriangles(VertexID, Tris);
		TArray<int32> Parents;
		for (int32 Index = 0; Index < Tris.Num(); ++Index)
		{
			Parents.Add(Index);
		}
		// Join the two triangles of every edge at this vertex unless the edge is sharp.
		for (int32 EdgeID : Mesh->GetVtxEdges(VertexID))
		{
			const FIndex2i EdgeTris = Mesh->GetEdgeT(EdgeID);
			if (EdgeTris.B == FDynamicMesh3::InvalidID)
			{
				continue;
			}
			// Smooth means an angle up to the threshold, hence the cosine must be at least the
			// limit. The small tolerance keeps rounding from splitting coplanar triangles when the
			// threshold is 0.
			const bool bSmooth = (Mesh->GetTriNormal(EdgeTris.A) | Mesh->GetTriNormal(EdgeTris.B)) >= CosThreshold - 1e-12 && (!bSplitByGroups || Mesh->GetTriangleGroup(EdgeTris.A) == Mesh->GetTriangleGroup(EdgeTris.B));
			if (bSmooth)
			{
				// Parents uses positions in Tris, not triangle IDs. Both triangles are present
				// there, since Tris was gathered from the same edges.
				const int32 RootA = FindRoot(Parents, Tris.IndexOfByKey(EdgeTris.A));
				const int32 RootB = FindRoot(Parents, Tris.IndexOfByKey(EdgeTris.B));
				Parents[RootA] = RootB;
			}
		}
		TArray<int32> RootElements;
		RootElements.Init(-1, Tris.Num());
		for (int32 Index = 0; Index < Tris.Num(); ++Index)
		{
			const int32 Root = FindRoot(Parents, Index);
			// The first triangle of a group creates its element and the others reuse it. Two fans
			// that meet only at this vertex share no edge and so get separate elements.
			if (RootElements[Root] < 0)
			{
				RootElements[Root] = NormalOverlay->AppendElement(FVector3f(0, 0, 1), VertexID);
			}
			const int32 Corner = Mesh->GetTriangle(Tris[Index]).IndexOf(VertexID);
			CornerElements[Tris[Index]][Corner] = RootElements[Root];
		}
	}
	for (int32 TriangleID : Mesh->TriangleIndicesItr())
	{
		NormalOverlay->SetTriangle(TriangleID, CornerElements[TriangleID]);
	}
	RecomputeOverlayNormals(NormalOverlay);
}

void FMeshNormals::RecomputeOverlayNormals(FDynamicMeshNormalOverlay* NormalOverlay, bool bWeightByArea, bool bWeightByAngle)
{
	const FDynamicMesh3* Mesh = NormalOverlay->GetParentMesh();
	TArray<FVector3d> Sums;
	Sums.Init(FVector3d(0, 0, 0), NormalOverlay->MaxElementID());
	for (int32 TriangleID : Mesh->TriangleIndicesItr())
	{
		if (!NormalOverlay->IsSetTriangle(TriangleID))
		{
			continue;
		}
		const FIndex3i Elements = NormalOverlay->GetTriangle(TriangleID);
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			// Adds to the element, not the vertex, so corners on opposite sides of a split do not
			// influence each other.
			Sums[Elements[Corner]] += WeightedTriangleNormal(*Mesh, TriangleID, Corner, bWeightByArea, bWeightByAngle);
		}
	}
	for (int32 Element = 0; Element < Sums.Num(); ++Element)
	{
		NormalOverlay->SetElement(Element, ToFloat(Sums[Element].GetSafeNormal(0.0, FVector3d(0, 0, 1))));
	}
}

bool FMeshNormals::QuickRecomputeOverlayNormals(FDynamicMesh3& Mesh, bool bInvert, bool bWeightByArea, bool bWeightByAngle)
{
	if (!Mesh.HasAttributes())
	{
		return false;
	}
	FDynamicMeshNormalOverlay* Overlay = Mesh.Attributes()->PrimaryNormals();
	if (!Overlay)
	{
		Mesh.Attributes()->SetNumNormalLayers(1);
		Overlay = Mesh.Attributes()->PrimaryNormals();
	}
	bool bAllSet = true;
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		bAllSet = bAllSet && Overlay->IsSetTriangle(TriangleID);
	}
	// One unset triangle is enough to rebuild the whole overlay with one element per vertex, which
	// discards existing splits.
	if (!bAllSet)
	{
		InitializeOverlayToPerVertexNormals(Overlay);
	}
	// Needed after a rebuild too, because that call did not receive the weights requested here.
	RecomputeOverlayNormals(Overlay, bWeightByArea, bWeightByAngle);
	if (bInvert)
	{
		for (int32 Element = 0; Element < Overlay->MaxElementID(); ++Element)
		{
			Overlay->SetElement(Element, -Overlay->GetElement(Element));
		}
	}
	return true;
}
} // namespace UE::Geometry
