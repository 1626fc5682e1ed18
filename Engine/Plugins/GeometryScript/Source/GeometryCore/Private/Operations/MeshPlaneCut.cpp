/*
 * Cuts a mesh along a plane, keeping the part on the side PlaneNormal points away from, and then
 * closes the openings left in that plane. The cut works on a triangle soup copied from the mesh:
 * whole triangles are copied or dropped, crossing ones are clipped, and the result is written back
 * over the mesh. The fill reads only the mesh and the plane, so it runs after the cut, when the
 * section shows up as boundary edges. It chains those edges into loops, sorts them into outlines
 * and holes, and triangulates them in the plane's 2D frame.
 */
#include "Operations/MeshPlaneCut.h"

#include "CompGeom/PolygonTriangulation.h"
#include "DynamicMesh/DynamicMesh3.h"
#include "DynamicMesh/MeshTriangleSoup.h"
#include "FrameTypes.h"

namespace UE::Geometry
{
namespace
{
template <typename VectorType>
VectorType LerpValue(const VectorType& A, const VectorType& B, double T)
{
	return A + (B - A) * (float)T;
}
} // namespace

bool FMeshPlaneCut::Cut()
{
	if (!Mesh)
	{
		return false;
	}
	FMeshTriangleSoup Source;
	Source.FromMesh(*Mesh);
	TArray<double> Distance;
	for (const FVector3d& Position : Source.Positions)
	{
		double D = (Position - PlaneOrigin) | PlaneNormal;
		// Snapping near-plane vertices to exactly zero lets the later tests compare with 0 and
		// keeps an edge from being split a hair's breadth from its own endpoint.
		Distance.Add(FMath::Abs(D) <= PlaneTolerance ? 0.0 : D);
	}

	FMeshTriangleSoup Result;
	Result.CopyLayout(Source);
	Result.Positions = Source.Positions;
	TMap<FIndex2i, int32> SplitVertices;
	// Returns the one vertex shared by the triangles that cross an edge. The sorted key makes (5,
	// 2) and (2, 5) the same entry, so neighbours stay joined along the cut. The endpoints must
	// have distances of opposite sign, which also keeps the divisor away from zero.
	auto SplitVertex = [&](int32 A, int32 B)
	{
		const FIndex2i Key = FIndex2i(A, B).Sorted();
		if (const int32* Found = SplitVertices.Find(Key))
		{
			return *Found;
		}
		// Distances of -1 and 3 give T = -1 / (-1 - 3) = 0.25, a quarter of the way from Key.A to
		// Key.B.
		const double T = Distance[Key.A] / (Distance[Key.A] - Distance[Key.B]);
		const int32 New = Result.AppendVertex(Source.Positions[Key.A] + (Source.Positions[Key.B] - Source.Positions[Key.A]) * T);
		SplitVertices.Add(Key, New);
		return New;
	};

	for (int32 Triangle = 0; Triangle < Source.TriangleCount(); ++Triangle)
	{
		const FIndex3i Tri = Source.Triangles[Triangle];
		const double D[3] = {Distance[Tri.A], Distance[Tri.B], Distance[Tri.C]};
		// Zero counts as kept here, so a triangle that only touches the plane from below is copied
		// whole, with no split vertices.
		if (D[0] <= 0 && D[1] <= 0 && D[2] <= 0)
		{
			if (D[0] == 0 && D[1] == 0 && D[2] == 0)
			{
				// A face in the plane belongs to the kept part only when it faces the removed side.
				const FVector3d& A = Source.Positions[Tri.A];
				const FVector3d Normal = (Source.Positions[Tri.B] - A) ^ (Source.Positions[Tri.C] - A);
				if ((Normal | PlaneNormal) < 0)
				{
					continue;
				}
			}
			Result.AppendTriangleFrom(Source, Triangle, Tri);
			continue;
		}
		// At least one corner is positive by now, so a triangle with no negative corner lies on
		// the removed side. Whatever passes this test has corners strictly on both sides.
		if (D[0] >= 0 && D[1] >= 0 && D[2] >= 0)
		{
			continue;
		}
		// Clip the triangle to the kept side; each polygon corner remembers where it lies on the triangle.
		struct FClipCorner
		{
			// An original corner has From equal to To and T = 0, so the interpolation below
			// returns its own attribute value. A split corner blends the values at both ends of
			// its edge.
			int32 Vertex;
			int32 From;
			int32 To;
			double T;
		};
		TArray<FClipCorner> Polygon;
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			const int32 Next = (Corner + 1) % 3;
			if (D[Corner] <= 0)
			{
				Polygon.Add({Tri[Corner], Corner, Corner, 0.0});
			}
			if ((D[Corner] < 0 && D[Next] > 0) || (D[Corner] > 0 && D[Next] < 0))
			{
				// This T runs from Corner to Next, while SplitVertex measures from the first index
				// of its sorted key, so the two may be complements, such as 0.25 and 0.75.
				const double T = D[Corner] / (D[Corner] - D[Next]);
				Polygon.Add({SplitVertex(Tri[Corner], Tri[Next]), Corner, Next, T});
			}
		}
		// The clipped polygon is convex with three or four corners, so a fan from corner 0 covers
		// it and keeps the winding. Distances (-1, -1, 1) give two corners and two splits, hence
		// two triangles.
		for (int32 Fan = 1; Fan + 1 < Polygon.Num(); ++Fan)
		{
			const FClipCorner Corners[3] = {Polygon[0], Polygon[Fan], Polygon[Fan + 1]};
			const int32 New = Result.AppendTriangle(FIndex3i(Corners[0].Vertex, Corners[1].Vertex, Corners[2].Vertex), Source.Groups[Triangle],
													Source.MaterialIDs[Triangle]);
			for (int32 Layer = 0; Layer < Source.NumUVLayers(); ++Layer)
			{
				if (Source.UVSet[Layer][Triangle])
				{
					const FVector2f* Values = &Source.UVs[Layer][3 * Triangle];
					FVector2f Out[3];
					for (int32 Index = 0; Index < 3; ++Index)
					{
						Out[Index] = LerpValue(Values[Corners[Index].From], Values[Corners[Index].To], Corners[Index].T);
					}
					Result.SetUVs(Layer, New, Out[0], Out[1], Out[2]);
				}
			}
			for (int32 Layer = 0; Layer < Source.NumNormalLayers(); ++Layer)
			{
				if (Source.NormalSet[Layer][Triangle])
				{
					const FVector3f* Values = &Source.Normals[Layer][3 * Triangle];
					FVector3f Out[3];
					for (int32 Index = 0; Index < 3; ++Index)
					{
						// Blending two unit normals shortens the result, so it is normalised
						// again.
						Out[Index] = LerpValue(Values[Corners[Index].From], Values[Corners[Index].To], Corners[Index].T).GetSafeNormal();
					}
					Result.SetNormals(Layer, New, Out[0], Out[1], Out[2]);
				}
			}
		}
	}
	Result.ToMesh(*Mesh);
	return true;
}

// Returns false for a null mesh or when some outline or triangle could not be added; finding no
// loop in the plane counts as success. A negative MaterialID means taking the material from the
// faces beside the opening.
bool FMeshPlaneCut::HoleFill(int32 MaterialID, double UVWorldDimension)
{
	FilledLoops = 0;
	if (!Mesh)
	{
		return false;
	}
	// Wider than the snapping range of the cut, because split positions carry rounding error. A
	// PlaneTolerance of 1e-4 gives 1e-3, and 1e-5 is the floor.
	const double OnPlane = FMath::Max(PlaneTolerance * 10.0, 1e-5);
	// Boundary edges in the plane, walked in the direction their triangle gives them.
	TMap<int32, TArray<int32>> NextVertices;
	TMap<FIndex2i, int32> EdgeTriangle;
	for (int32 EdgeID : Mesh->EdgeIndicesItr())
	{
		if (!Mesh->IsBoundaryEdge(EdgeID))
		{
			continue;
		}
		const FIndex2i EdgeV = Mesh->GetEdgeV(EdgeID);
		if (FMath::Abs((Mesh->GetVertex(EdgeV.A) - PlaneOrigin) | PlaneNormal) > OnPlane || FMath::Abs((Mesh->GetVertex(EdgeV.B) - PlaneOrigin) | PlaneNormal) > OnPlane)
		{
			continue;
		}
		const int32 TriangleID = Mesh->GetEdgeT(EdgeID).A;
		const FIndex3i Tri = Mesh->GetTriangle(TriangleID);
		const int32 Corner = Tri.IndexOf(EdgeV.A);
		const bool bForward = Tri[(Corner + 1) % 3] == EdgeV.B;
		// The fill runs along the boundary the other way round.
		const int32 From = bForward ? EdgeV.B : EdgeV.A;
		const int32 To = bForward ? EdgeV.A : EdgeV.B;
		// A vertex where several openings meet has more than one outgoing edge, hence a list per
		// vertex.
		NextVertices.FindOrAdd(From).Add(To);
		EdgeTriangle.Add(FIndex2i(From, To), TriangleID);
	}

	const FFrame3d Frame(PlaneOrigin, PlaneNormal);
	TArray<TArray<int32>> Loops;
	TArray<int32> LoopMaterial;
	// Each pass consumes at least one edge, and emptied entries are removed, so the loop ends even
	// when chains do not close.
	while (NextVertices.Num() > 0)
	{
		int32 Start = -1;
		for (const TPair<int32, TArray<int32>>& Entry : NextVertices)
		{
			Start = Entry.Key;
			break;
		}
		TArray<int32> Loop = {Start};
		int32 Current = Start;
		bool bClosed = false;
		int32 Material = -1;
		while (true)
		{
			TArray<int32>* Next = NextVertices.Find(Current);
			if (!Next || Next->Num() == 0)
			{
				break;
			}
			const int32 To = Next->Pop();
			if (Next->Num() == 0)
			{
				NextVertices.Remove(Current);
			}
			// The first edge walked supplies the material. EdgeTriangle is keyed by direction, so
			// the lookup needs the same From and To order as above.
			if (Material < 0 && Mesh->HasAttributes() && Mesh->Attributes()->HasMaterialID())
			{
				Material = Mesh->Attributes()->GetMaterialID()->GetValue(EdgeTriangle[FIndex2i(Current, To)]);
			}
			if (To == Start)
			{
				bClosed = true;
				break;
			}
			Loop.Add(To);
			Current = To;
		}
		if (bClosed && Loop.Num() >= 3)
		{
			Loops.Add(Loop);
			LoopMaterial.Add(Material);
		}
	}
	if (Loops.Num() == 0)
	{
		return true;
	}

	TArray<FPolygon2d> Polygons;
	for (const TArray<int32>& Loop : Loops)
	{
		FPolygon2d& Polygon = Polygons.AddDefaulted_GetRef();
		for (int32 VertexID : Loop)
		{
			Polygon.AppendVertex(Frame.ToPlaneUV(Mesh->GetVertex(VertexID), 2));
		}
	}
	// Nesting depth: even depth loops are outlines, odd ones holes of the innermost outline around them.
	TArray<int32> Depth;
	TArray<int32> Parent;
	for (int32 Index = 0; Index < Polygons.Num(); ++Index)
	{
		int32 Count = 0;
		int32 Innermost = -1;
		for (int32 Other = 0; Other < Polygons.Num(); ++Other)
		{
			// One point is enough to test containment, given that the loops do not cross. For
			// three nested squares the depths are 0, 1 and 2: outline, hole, and a separate
			// outline inside the hole.
			if (Other != Index && Polygons[Other].Contains(Polygons[Index][0]))
			{
				++Count;
				if (Innermost < 0 || Polygons[Other].Area() < Polygons[Innermost].Area())
				{
					Innermost = Other;
				}
			}
		}
		Depth.Add(Count);
		Parent.Add(Innermost);
	}

	const int32 Group = Mesh->HasTriangleGroups() ? Mesh->AllocateTriangleGroup() : 0;
	const FVector3f Normal((float)PlaneNormal.X, (float)PlaneNormal.Y, (float)PlaneNormal.Z);
	// UVWorldDimension is the world length that spans one UV unit: with 200, a point 50 along the
	// plane gets 0.25. Zero or negative values leave world units unscaled.
	const double UVScale = UVWorldDimension > 1e-12 ? 1.0 / UVWorldDimension : 1.0;
	bool bAllFilled = true;
	for (int32 Outer = 0; Outer < Polygons.Num(); ++Outer)
	{
		if (Depth[Outer] % 2 != 0)
		{
			continue;
		}
		FGeneralPolygon2d General(Polygons[Outer]);
		// VertexIDs must list mesh vertices in the order of the triangulator's Points: outline
		// counter-clockwise, then each hole clockwise. Reversing the IDs here and below keeps that
		// match, so the fill reuses the boundary vertices.
		TArray<int32> VertexIDs = Loops[Outer];
		if (Polygons[Outer].IsClockwise())
		{
			Algo::Reverse(VertexIDs);
		}
		for (int32 Hole = 0; Hole < Polygons.Num(); ++Hole)
		{
			if (Depth[Hole] % 2 == 1 && Parent[Hole] == Outer)
			{
				General.AddHole(Polygons[Hole]);
				TArray<int32> HoleIDs = Loops[Hole];
				if (!Polygons[Hole].IsClockwise())
				{
					Algo::Reverse(HoleIDs);
				}
				VertexIDs.Append(HoleIDs);
			}
		}
		TArray<FVector2d> Points;
		TArray<FIndex3i> Triangles;
		if (!PolygonTriangulation::TriangulateGeneralPolygon(General, Points, Triangles))
		{
			bAllFilled = false;
			continue;
		}
		// Points beyond the known boundary vertices have no mesh vertex yet, so they are lifted
		// from the plane back to 3D and appended.
		while (VertexIDs.Num() < Points.Num())
		{
			VertexIDs.Add(Mesh->AppendVertex(Frame.FromPlaneUV(Points[VertexIDs.Num()], 2)));
		}
		const int32 Material = MaterialID >= 0 ? MaterialID : FMath::Max(0, LoopMaterial[Outer]);
		for (const FIndex3i& Tri : Triangles)
		{
			// Counter-clockwise in the frame's XY plane faces along the frame's Z, the plane normal.
			const int32 TriangleID = Mesh->AppendTriangle(FIndex3i(VertexIDs[Tri.A], VertexIDs[Tri.B], VertexIDs[Tri.C]), Group);
			if (TriangleID < 0)
			{
				bAllFilled = false;
				continue;
			}
			if (!Mesh->HasAttributes())
			{
				continue;
			}
			FDynamicMeshAttributeSet* Attribs = Mesh->Attributes();
			if (Attribs->HasMaterialID())
			{
				Attribs->GetMaterialID()->SetValue(TriangleID, Material);
			}
			if (FDynamicMeshNormalOverlay* Normals = Attribs->PrimaryNormals())
			{
				// Fresh elements for each triangle give the cap a flat normal and a hard edge
				// against the surrounding surface.
				Normals->SetTriangle(TriangleID, FIndex3i(Normals->AppendElement(Normal, VertexIDs[Tri.A]), Normals->AppendElement(Normal, VertexIDs[Tri.B]),
														  Normals->AppendElement(Normal, VertexIDs[Tri.C])));
			}
			for (int32 Layer = 0; Layer < Attribs->NumUVLayers(); ++Layer)
			{
				FDynamicMeshUVOverlay* UVs = Attribs->GetUVLayer(Layer);
				FIndex3i Elements;
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					const FVector2d UV = Points[Tri[Corner]] * UVScale;
					Elements[Corner] = UVs->AppendElement(FVector2f((float)UV.X, (float)UV.Y), VertexIDs[Tri[Corner]]);
				}
				UVs->SetTriangle(TriangleID, Elements);
			}
		}
		++FilledLoops;
	}
	return bAllFilled;
}
} // namespace UE::Geometry
