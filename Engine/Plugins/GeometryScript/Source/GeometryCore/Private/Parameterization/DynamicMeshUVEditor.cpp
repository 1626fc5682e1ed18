/*
 * Writes texture coordinates into one UV layer of a mesh by projecting triangles onto a plane or
 * onto the six sides of a box. The constructor finds the layer, creating attributes and layers if
 * asked, and the projections do nothing when it left no overlay. Both projections append new UV
 * elements and point the triangles at them, sharing elements between corners so that the UVs stay
 * connected within a projected region. The box projection also groups triangles into islands, so
 * that small patches can adopt the side of a larger neighbour.
 */
#include "Parameterization/DynamicMeshUVEditor.h"

#include "DynamicMesh/DynamicMesh3.h"

namespace UE::Geometry
{
FDynamicMeshUVEditor::FDynamicMeshUVEditor(FDynamicMesh3* InMesh, int32 UVLayerIndex, bool bCreateIfMissing)
	: Mesh(InMesh)
{
	if (!Mesh)
	{
		return;
	}
	if (!Mesh->HasAttributes() && bCreateIfMissing)
	{
		Mesh->EnableAttributes();
	}
	if (!Mesh->HasAttributes() || UVLayerIndex < 0)
	{
		return;
	}
	if (Mesh->Attributes()->NumUVLayers() <= UVLayerIndex && bCreateIfMissing)
	{
		Mesh->Attributes()->SetNumUVLayers(UVLayerIndex + 1);
	}
	UVOverlay = Mesh->Attributes()->GetUVLayer(UVLayerIndex);
}

void FDynamicMeshUVEditor::SetTriangleUVsFromPlanarProjection(const TArray<int32>& Triangles, const FFrame3d& ProjectionFrame, const FVector2d& Dimensions)
{
	if (!UVOverlay)
	{
		return;
	}
	// Dimensions holds the world size of one UV unit: a plane coordinate of 50 with a size of 200
	// gives 0.25. A size near zero falls back to a scale of 1, and a negative one mirrors the
	// axis.
	const double ScaleX = FMath::Abs(Dimensions.X) > 1e-12 ? 1.0 / Dimensions.X : 1.0;
	const double ScaleY = FMath::Abs(Dimensions.Y) > 1e-12 ? 1.0 / Dimensions.Y : 1.0;
	// One element per vertex across the call, so triangles that share a vertex also share its UV
	// and no seam appears between them.
	TMap<int32, int32> VertexElements;
	for (int32 TriangleID : Triangles)
	{
		if (!Mesh->IsTriangle(TriangleID))
		{
			continue;
		}
		const FIndex3i Tri = Mesh->GetTriangle(TriangleID);
		FIndex3i Elements;
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			if (const int32* Found = VertexElements.Find(Tri[Corner]))
			{
				Elements[Corner] = *Found;
				continue;
			}
			const FVector2d Plane = ProjectionFrame.ToPlaneUV(Mesh->GetVertex(Tri[Corner]), 2);
			Elements[Corner] = UVOverlay->AppendElement(FVector2f((float)(Plane.X * ScaleX), (float)(Plane.Y * ScaleY)), Tri[Corner]);
			VertexElements.Add(Tri[Corner], Elements[Corner]);
		}
		UVOverlay->SetTriangle(TriangleID, Elements);
	}
}

// The signs are chosen so that on all six sides the U axis crossed with the V axis points into the
// box. Every side therefore has the same handedness, and none is mirrored relative to another.
// Changing a single sign would break this.
FVector2d FDynamicMeshUVEditor::BoxFaceUV(int32 Face, const FVector3d& P)
{
	switch (Face)
	{
	case 0:
		return FVector2d(P.Y, -P.Z);
	case 1:
		return FVector2d(-P.Y, -P.Z);
	case 2:
		return FVector2d(-P.X, -P.Z);
	case 3:
		return FVector2d(P.X, -P.Z);
	case 4:
		return FVector2d(P.X, -P.Y);
	default:
		return FVector2d(P.X, P.Y);
	}
}

void FDynamicMeshUVEditor::SetTriangleUVsFromBoxProjection(const TArray<int32>& Triangles, const FFrame3d& BoxFrame, const FVector3d& BoxDimensions,
														   int32 MinIslandTriCount)
{
	if (!UVOverlay)
	{
		return;
	}
	auto SafeInverse = [](double Value)
	{ return FMath::Abs(Value) > 1e-12 ? 1.0 / Value : 1.0; };
	const FVector3d InverseScale(SafeInverse(BoxDimensions.X), SafeInverse(BoxDimensions.Y), SafeInverse(BoxDimensions.Z));

	TMap<int32, int32> TriangleFace;
	for (int32 TriangleID : Triangles)
	{
		if (!Mesh->IsTriangle(TriangleID))
		{
			continue;
		}
		const FVector3d N = BoxFrame.ToFrameVector(Mesh->GetTriNormal(TriangleID));
		const FVector3d A(FMath::Abs(N.X), FMath::Abs(N.Y), FMath::Abs(N.Z));
		int32 Face;
		// The largest normal component picks the side, and ties go to X, then Y. A normal of (0.7,
		// 0.7, 0.1) lands on face 0, as does a zero normal.
		if (A.X >= A.Y && A.X >= A.Z)
		{
			Face = N.X >= 0 ? 0 : 1;
		}
		else if (A.Y >= A.Z)
		{
			Face = N.Y >= 0 ? 2 : 3;
		}
		else
		{
			Face = N.Z >= 0 ? 4 : 5;
		}
		TriangleFace.Add(TriangleID, Face);
	}

	// Islands: triangles joined across edges and projected onto the same face.
	TMap<int32, int32> TriangleIsland;
	TArray<TArray<int32>> Islands;
	for (const TPair<int32, int32>& Entry : TriangleFace)
	{
		if (TriangleIsland.Contains(Entry.Key))
		{
			continue;
		}
		const int32 Island = Islands.Num();
		Islands.AddDefaulted();
		TArray<int32> Stack = {Entry.Key};
		TriangleIsland.Add(Entry.Key, Island);
		while (Stack.Num() > 0)
		{
			const int32 TriangleID = Stack.Pop();
			Islands[Island].Add(TriangleID);
			const FIndex3i TriEdges = Mesh->GetTriEdges(TriangleID);
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const FIndex2i EdgeTris = Mesh->GetEdgeT(TriEdges[Corner]);
				const int32 Other = EdgeTris.A == TriangleID ? EdgeTris.B : EdgeTris.A;
				// A neighbour that is absent, as on a boundary edge, or outside the requested set
				// is not in the map, so the fill stops there.
				const int32* OtherFace = TriangleFace.Find(Other);
				if (OtherFace && *OtherFace == Entry.Value && !TriangleIsland.Contains(Other))
				{
					// Marked when pushed rather than when popped, so a triangle reachable over two
					// edges enters the stack once.
					TriangleIsland.Add(Other, Island);
					Stack.Add(Other);
				}
			}
		}
	}
	for (int32 Island = 0; Island < Islands.Num(); ++Island)
	{
		// An island has at least one triangle, so a MinIslandTriCount of 1 or less turns merging
		// off.
		if (Islands[Island].Num() >= MinIslandTriCount)
		{
			continue;
		}
		int32 BestIsland = -1;
		for (int32 TriangleID : Islands[Island])
		{
			const FIndex3i TriEdges = Mesh->GetTriEdges(TriangleID);
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const FIndex2i EdgeTris = Mesh->GetEdgeT(TriEdges[Corner]);
				const int32 Other = EdgeTris.A == TriangleID ? EdgeTris.B : EdgeTris.A;
				const int32* OtherIsland = TriangleIsland.Find(Other);
				if (OtherIsland && *OtherIsland != Island && (BestIsland < 0 || Islands[*OtherIsland].Num() > Islands[BestIsland].Num()))
				{
					BestIsland = *OtherIsland;
				}
			}
		}
		// Only islands that are large enough can absorb others, and these are never reassigned
		// themselves. Sizes and memberships stay as first computed, so the outcome does not depend
		// on merge order. With a minimum of 3, a patch of 2 beside an island of 10 takes its face,
		// while one touching only small patches keeps its own.
		if (BestIsland >= 0 && Islands[BestIsland].Num() >= MinIslandTriCount)
		{
			const int32 NewFace = TriangleFace[Islands[BestIsland][0]];
			for (int32 TriangleID : Islands[Island])
			{
				TriangleFace[TriangleID] = NewFace;
			}
		}
	}

	// Corners share an element when they have the same vertex and face.
	TMap<FIndex2i, int32> Elements;
	// Runs after merging because the final face decides both the projection and the element key.
	for (const TPair<int32, int32>& Entry : TriangleFace)
	{
		const FIndex3i Tri = Mesh->GetTriangle(Entry.Key);
		FIndex3i TriElements;
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			// A vertex used by two faces gets two elements, which puts the UV seam on the edge
			// between the sides.
			const FIndex2i Key(Tri[Corner], Entry.Value);
			if (const int32* Found = Elements.Find(Key))
			{
				TriElements[Corner] = *Found;
				continue;
			}
			const FVector3d Local = BoxFrame.ToFramePoint(Mesh->GetVertex(Tri[Corner])) * InverseScale;
			const FVector2d UV = BoxFaceUV(Entry.Value, Local);
			TriElements[Corner] = UVOverlay->AppendElement(FVector2f((float)UV.X, (float)UV.Y), Tri[Corner]);
			Elements.Add(Key, TriElements[Corner]);
		}
		UVOverlay->SetTriangle(Entry.Key, TriElements);
	}
}
} // namespace UE::Geometry
