// Normals, repair, UVs, materials, queries, transforms and spatial queries: small operations over the kernel.
#include "DynamicMesh/MeshNormals.h"
#include "DynamicMesh/MeshTangents.h"
#include "DynamicMesh/MeshTriangleSoup.h"
#include "DynamicMeshEditor.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "GeometryScript/MeshRepairFunctions.h"
#include "GeometryScript/MeshSpatialFunctions.h"
#include "GeometryScript/MeshTransformFunctions.h"
#include "GeometryScript/MeshUVFunctions.h"
#include "Operations/MergeCoincidentMeshEdges.h"
#include "Parameterization/DynamicMeshUVEditor.h"

namespace UE::GeometryScript
{
using namespace UE::Geometry;

namespace
{
// Grows the normal layers only when there are none, so existing tangent layers behind the first
// one survive.
FDynamicMeshNormalOverlay* EnsureNormals(FDynamicMesh3& Mesh)
{
	Mesh.EnableAttributes();
	if (Mesh.Attributes()->NumNormalLayers() < 1)
	{
		Mesh.Attributes()->SetNumNormalLayers(1);
	}
	return Mesh.Attributes()->PrimaryNormals();
}

// Follows the parents to the root and shortens the path on the way. With Parents {0, 0, 1, 2} and
// Index 3, entry 3 is pointed at 1, the walk moves to 1 and then to 0, which is returned.
int32 FindRoot(TArray<int32>& Parents, int32 Index)
{
	while (Parents[Index] != Index)
	{
		Parents[Index] = Parents[Parents[Index]];
		Index = Parents[Index];
	}
	return Index;
}

// Half the length of the cross product of two edges, so a triangle with collinear or repeated
// corners gives 0.
double SoupTriangleArea(const FMeshTriangleSoup& Soup, const FIndex3i& Tri)
{
	const FVector3d& A = Soup.Positions[Tri.A];
	return 0.5 * ((Soup.Positions[Tri.B] - A) ^ (Soup.Positions[Tri.C] - A)).Size();
}
} // namespace

// Normals

bool SetPerFaceNormals(FDynamicMesh3& Mesh)
{
	FMeshNormals::InitializeOverlayToPerTriangleNormals(EnsureNormals(Mesh));
	return true;
}

bool SetPerVertexNormals(FDynamicMesh3& Mesh)
{
	FMeshNormals::InitializeOverlayToPerVertexNormals(EnsureNormals(Mesh));
	return true;
}

bool RecomputeNormals(FDynamicMesh3& Mesh, const FGeometryScriptCalculateNormalsOptions& Options)
{
	// The existing split of the normals is kept and only their values are recomputed;
	// ComputeSplitNormals is the one that rebuilds the split.
	EnsureNormals(Mesh);
	return FMeshNormals::QuickRecomputeOverlayNormals(Mesh, false, Options.bAreaWeighted, Options.bAngleWeighted);
}

bool ComputeSplitNormals(FDynamicMesh3& Mesh, const FGeometryScriptSplitNormalsOptions& SplitOptions, const FGeometryScriptCalculateNormalsOptions& CalculateOptions)
{
	FDynamicMeshNormalOverlay* Normals = EnsureNormals(Mesh);
	// No opening angle exceeds 180 degrees, so this value turns off splitting by angle and leaves
	// at most the group borders.
	const double Angle = SplitOptions.bSplitByOpeningAngle ? SplitOptions.OpeningAngleDeg : 180.0;
	FMeshNormals::InitializeOverlayTopologyFromOpeningAngle(&Mesh, Normals, Angle, SplitOptions.bSplitByFaceGroup);
	// The topology step above decides which corners share a normal, so the values can be computed
	// only after it.
	FMeshNormals::RecomputeOverlayNormals(Normals, CalculateOptions.bAreaWeighted, CalculateOptions.bAngleWeighted);
	return true;
}

bool ComputeTangents(FDynamicMesh3& Mesh, const FGeometryScriptTangentsOptions& Options)
{
	// Tangents follow the UV directions, so a missing UV layer is refused before anything on the
	// mesh is changed.
	if (!Mesh.HasAttributes() || !Mesh.Attributes()->GetUVLayer(Options.UVLayer))
	{
		return false;
	}
	FMeshTangentsd Tangents(&Mesh);
	if (!Tangents.ComputeTriVertexTangents(EnsureNormals(Mesh), Mesh.Attributes()->GetUVLayer(Options.UVLayer)))
	{
		return false;
	}
	Tangents.CopyToOverlays(Mesh);
	return true;
}

bool FlipNormals(FDynamicMesh3& Mesh)
{
	// The argument also flips the stored normals, which would otherwise point against the reversed
	// triangles.
	Mesh.ReverseOrientation(true);
	return true;
}

// Repair

bool RepairMeshDegenerateGeometry(FDynamicMesh3& Mesh, const FGeometryScriptDegenerateTriangleOptions& Options)
{
	FMeshTriangleSoup Soup;
	Soup.FromMesh(Mesh);
	// DeleteOnly skips the collapsing and flipping, RepairOrSkip keeps the bad triangles that
	// repair could not improve, and otherwise both stages run.
	const bool bRepair = Options.Mode != EGeometryScriptRepairMeshMode::DeleteOnly;
	const bool bDelete = Options.Mode != EGeometryScriptRepairMeshMode::RepairOrSkip;
	TArray<bool> bRemove;
	bRemove.Init(false, Soup.TriangleCount());

	if (bRepair)
	{
		// Collapse short edges: their ends become one vertex.
		TArray<int32> Parents;
		for (int32 Index = 0; Index < Soup.Positions.Num(); ++Index)
		{
			Parents.Add(Index);
		}
		for (const FIndex3i& Tri : Soup.Triangles)
		{
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const int32 A = Tri[Corner];
				const int32 B = Tri[(Corner + 1) % 3];
				if (FVector3d::Distance(Soup.Positions[A], Soup.Positions[B]) < Options.MinEdgeLength)
				{
					// Lengths are taken from the original positions and no vertex moves; the
					// merged group uses the position of its root. Chains join as well: with a
					// limit of 1, edges from X = 0 to 0.9 and then from 0.9 to 1.8 collapse all
					// three vertices onto X = 0, though the outer two are 1.8 apart.
					Parents[FindRoot(Parents, B)] = FindRoot(Parents, A);
				}
			}
		}
		for (int32 Triangle = 0; Triangle < Soup.TriangleCount(); ++Triangle)
		{
			FIndex3i& Tri = Soup.Triangles[Triangle];
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				Tri[Corner] = FindRoot(Parents, Tri[Corner]);
			}
			// A triangle that lost an edge to the collapse is marked here whatever the mode: 4, 5,
			// 6 with 5 merged into 4 becomes 4, 4, 6.
			bRemove[Triangle] = Tri.A == Tri.B || Tri.B == Tri.C || Tri.C == Tri.A;
		}

		// Slivers: flip the longest edge with the neighbour across it when both new triangles are sound.
		TMap<FIndex2i, int32> DirectedEdges;
		for (int32 Triangle = 0; Triangle < Soup.TriangleCount(); ++Triangle)
		{
			if (!bRemove[Triangle])
			{
				const FIndex3i& Tri = Soup.Triangles[Triangle];
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					// Keyed by direction: with consistent winding, the neighbour across an edge
					// holds the same edge reversed. If two triangles share a direction, the later
					// one replaces the earlier.
					DirectedEdges.Add(FIndex2i(Tri[Corner], Tri[(Corner + 1) % 3]), Triangle);
				}
			}
		}
		for (int32 Triangle = 0; Triangle < Soup.TriangleCount(); ++Triangle)
		{
			if (bRemove[Triangle] || SoupTriangleArea(Soup, Soup.Triangles[Triangle]) >= Options.MinTriangleArea)
			{
				continue;
			}
			const FIndex3i Tri = Soup.Triangles[Triangle];
			int32 Longest = 0;
			double LongestLength = -1;
			for (int32 Corner = 0; Corner < 3; ++Corner)
			{
				const double Length = FVector3d::Distance(Soup.Positions[Tri[Corner]], Soup.Positions[Tri[(Corner + 1) % 3]]);
				if (Length > LongestLength)
				{
					LongestLength = Length;
					Longest = Corner;
				}
			}
			const int32 A = Tri[Longest];
			const int32 B = Tri[(Longest + 1) % 3];
			const int32 C = Tri[(Longest + 2) % 3];
			// Nothing is found at a border or where the neighbour is wound the other way, and the
			// sliver is left for the last pass.
			const int32* Found = DirectedEdges.Find(FIndex2i(B, A));
			if (!Found || bRemove[*Found])
			{
				continue;
			}
			const int32 Other = *Found;
			const FIndex3i OtherTri = Soup.Triangles[Other];
			const int32 OtherCorner = OtherTri.IndexOf(B);
			// The neighbour reads B, A, D from its corner B on, so two steps further is the corner
			// opposite the shared edge.
			const int32 D = OtherTri[(OtherCorner + 2) % 3];
			// If D is C, the two triangles lie back to back; if an edge between C and D exists
			// already, the flip would put further triangles on it.
			if (D == C || DirectedEdges.Contains(FIndex2i(C, D)) || DirectedEdges.Contains(FIndex2i(D, C)))
			{
				continue;
			}
			// The diagonal A-B of the quad is replaced by D-C, keeping the winding. For A (0,0), B
			// (10,0), C (5,0.01) and D (5,-5), the sliver's area is 0.05, while both new triangles
			// have 12.525.
			const FIndex3i NewFirst(A, D, C);
			const FIndex3i NewSecond(D, B, C);
			if (SoupTriangleArea(Soup, NewFirst) < Options.MinTriangleArea || SoupTriangleArea(Soup, NewSecond) < Options.MinTriangleArea)
			{
				continue;
			}
			// Corner values come from the triangle each corner belonged to.
			auto CornerOf = [&Soup](int32 SoupTriangle, int32 Vertex)
			{ return Soup.Triangles[SoupTriangle].IndexOf(Vertex); };
			// All four values are read before any is written, because the slots overlap. This also
			// has to happen before the triangles are replaced below, as CornerOf looks up the old
			// corners. The write order matches NewFirst (A, D, C) and NewSecond (D, B, C).
			for (int32 Layer = 0; Layer < Soup.NumUVLayers(); ++Layer)
			{
				TArray<FVector2f>& UV = Soup.UVs[Layer];
				const FVector2f UA = UV[3 * Triangle + CornerOf(Triangle, A)], UC = UV[3 * Triangle + CornerOf(Triangle, C)];
				const FVector2f UB = UV[3 * Other + CornerOf(Other, B)], UD = UV[3 * Other + CornerOf(Other, D)];
				UV[3 * Triangle] = UA;
				UV[3 * Triangle + 1] = UD;
				UV[3 * Triangle + 2] = UC;
				UV[3 * Other] = UD;
				UV[3 * Other + 1] = UB;
				UV[3 * Other + 2] = UC;
			}
			for (int32 Layer = 0; Layer < Soup.NumNormalLayers(); ++Layer)
			{
				TArray<FVector3f>& N = Soup.Normals[Layer];
				const FVector3f NA = N[3 * Triangle + CornerOf(Triangle, A)], NC = N[3 * Triangle + CornerOf(Triangle, C)];
				const FVector3f NB = N[3 * Other + CornerOf(Other, B)], ND = N[3 * Other + CornerOf(Other, D)];
				N[3 * Triangle] = NA;
				N[3 * Triangle + 1] = ND;
				N[3 * Triangle + 2] = NC;
				N[3 * Other] = ND;
				N[3 * Other + 1] = NB;
				N[3 * Other + 2] = NC;
			}
			// Both old triangles are removed from the map before the new ones are added. Outer
			// edges change owner, for example B to C moves from Triangle to Other, and removing
			// later would delete the fresh entries. Slivers visited afterwards rely on the map
			// being current.
			for (const FIndex3i& Old : {Tri, OtherTri})
			{
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					DirectedEdges.Remove(FIndex2i(Old[Corner], Old[(Corner + 1) % 3]));
				}
			}
			Soup.Triangles[Triangle] = NewFirst;
			Soup.Triangles[Other] = NewSecond;
			for (const TPair<int32, FIndex3i>& New : {TPair<int32, FIndex3i>(Triangle, NewFirst), TPair<int32, FIndex3i>(Other, NewSecond)})
			{
				for (int32 Corner = 0; Corner < 3; ++Corner)
				{
					DirectedEdges.Add(FIndex2i(New.Value[Corner], New.Value[(Corner + 1) % 3]), New.Key);
				}
			}
		}
	}

	for (int32 Triangle = 0; Triangle < Soup.TriangleCount(); ++Triangle)
	{
		if (bRemove[Triangle])
		{
			continue;
		}
		const FIndex3i& Tri = Soup.Triangles[Triangle];
		bool bDegenerate = SoupTriangleArea(Soup, Tri) < Options.MinTriangleArea;
		// Edge lengths are tested only when repair is off; with repair on, short edges have
		// already been collapsed.
		for (int32 Corner = 0; Corner < 3 && !bRepair; ++Corner)
		{
			bDegenerate = bDegenerate || FVector3d::Distance(Soup.Positions[Tri[Corner]], Soup.Positions[Tri[(Corner + 1) % 3]]) < Options.MinEdgeLength;
		}
		// With RepairOrSkip this stays false, so only triangles that collapsed above are removed.
		bRemove[Triangle] = bDegenerate && bDelete;
	}
	Soup.RemoveTriangles(bRemove);
	Soup.ToMesh(Mesh);
	return true;
}

bool RemoveUnusedVertices(FDynamicMesh3& Mesh)
{
	for (int32 VertexID : Mesh.VertexIndicesItr())
	{
		// A vertex without edges belongs to no triangle. Removing it leaves a gap in the vertex
		// ids, which CompactMesh closes.
		if (Mesh.GetVtxEdges(VertexID).Num() == 0)
		{
			Mesh.RemoveVertex(VertexID);
		}
	}
	return true;
}

bool CompactMesh(FDynamicMesh3& Mesh, const FGeometryScriptCompactOptions& Options)
{
	// Compacting renumbers vertices and triangles, so ids stored elsewhere no longer match
	// afterwards.
	Mesh.CompactInPlace();
	return true;
}

bool WeldMeshEdges(FDynamicMesh3& Mesh, const FGeometryScriptWeldEdgesOptions& Options)
{
	FMergeCoincidentMeshEdges Merge(&Mesh);
	Merge.MergeVertexTolerance = Options.Tolerance;
	// With this set, an edge that has several possible partners stays open instead of being welded
	// to one of them.
	Merge.OnlyUniquePairs = Options.bOnlyUniquePairs;
	return Merge.Apply();
}

// UVs

bool SetNumUVSets(FDynamicMesh3& Mesh, int32 NumUVSets)
{
	// A count outside 1 to 8 is refused before the mesh is touched; a lower count than the present
	// one drops the layers above it.
	if (NumUVSets < 1 || NumUVSets > 8)
	{
		return false;
	}
	Mesh.EnableAttributes();
	Mesh.Attributes()->SetNumUVLayers(NumUVSets);
	return true;
}

bool SetMeshUVsFromBoxProjection(FDynamicMesh3& Mesh, int32 UVSetIndex, const FTransform& BoxTransform, int32 MinIslandTriCount)
{
	// With two UV layers, indices 0 and 1 pass and 2 is refused. A mesh without attributes accepts
	// only 0, the layer the editor creates for it.
	if (UVSetIndex < 0 || (Mesh.HasAttributes() && UVSetIndex >= Mesh.Attributes()->NumUVLayers()) || (!Mesh.HasAttributes() && UVSetIndex > 0))
	{
		return false;
	}
	FDynamicMeshUVEditor Editor(&Mesh, UVSetIndex, true);
	Editor.GetOverlay()->ClearElements();
	// A frame carries only position and rotation, so the scale of the box is passed separately.
	Editor.SetTriangleUVsFromBoxProjection(Mesh.TriangleIndicesItr(), FFrame3d(BoxTransform), BoxTransform.GetScale3D(), MinIslandTriCount);
	return true;
}

bool SetMeshUVsFromPlanarProjection(FDynamicMesh3& Mesh, int32 UVSetIndex, const FTransform& PlaneTransform)
{
	if (UVSetIndex < 0 || (Mesh.HasAttributes() && UVSetIndex >= Mesh.Attributes()->NumUVLayers()) || (!Mesh.HasAttributes() && UVSetIndex > 0))
	{
		return false;
	}
	FDynamicMeshUVEditor Editor(&Mesh, UVSetIndex, true);
	Editor.GetOverlay()->ClearElements();
	const FVector3d Scale = PlaneTransform.GetScale3D();
	// Only the X and Y scale matter, as the projection is flat along the plane's Z axis.
	Editor.SetTriangleUVsFromPlanarProjection(Mesh.TriangleIndicesItr(), FFrame3d(PlaneTransform), FVector2d(Scale.X, Scale.Y));
	return true;
}

// Materials

bool EnableMaterialIDs(FDynamicMesh3& Mesh)
{
	Mesh.EnableAttributes();
	Mesh.Attributes()->EnableMaterialID();
	return true;
}

bool SetAllTriangleMaterialIDs(FDynamicMesh3& Mesh, int32 MaterialID)
{
	EnableMaterialIDs(Mesh);
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		Mesh.Attributes()->GetMaterialID()->SetValue(TriangleID, MaterialID);
	}
	return true;
}

bool SetTriangleMaterialID(FDynamicMesh3& Mesh, int32 TriangleID, int32 MaterialID, bool& bIsValidTriangle)
{
	bIsValidTriangle = Mesh.IsTriangle(TriangleID);
	// Checked before the ids are enabled, so a bad triangle id does not leave a material attribute
	// behind.
	if (!bIsValidTriangle)
	{
		return false;
	}
	EnableMaterialIDs(Mesh);
	Mesh.Attributes()->GetMaterialID()->SetValue(TriangleID, MaterialID);
	return true;
}

int32 GetTriangleMaterialID(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle)
{
	bIsValidTriangle = Mesh.IsTriangle(TriangleID);
	if (!bIsValidTriangle || !Mesh.HasAttributes() || !Mesh.Attributes()->HasMaterialID())
	{
		// 0 comes back both for an invalid triangle and for a mesh without material ids;
		// bIsValidTriangle tells them apart.
		return 0;
	}
	return Mesh.Attributes()->GetMaterialID()->GetValue(TriangleID);
}

bool SetPolygroupMaterialID(FDynamicMesh3& Mesh, int32 PolygroupID, int32 MaterialID)
{
	EnableMaterialIDs(Mesh);
	bool bFound = false;
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		if (Mesh.GetTriangleGroup(TriangleID) == PolygroupID)
		{
			Mesh.Attributes()->GetMaterialID()->SetValue(TriangleID, MaterialID);
			bFound = true;
		}
	}
	// False means that no triangle has this group, yet the material ids have been enabled even
	// then.
	return bFound;
}

bool EnablePolygroups(FDynamicMesh3& Mesh)
{
	Mesh.EnableTriangleGroups();
	return true;
}

int32 GetMaxMaterialID(const FDynamicMesh3& Mesh)
{
	// Starting at 0 means that an empty mesh and one without material ids also report 0.
	int32 Max = 0;
	if (Mesh.HasAttributes() && Mesh.Attributes()->HasMaterialID())
	{
		for (int32 TriangleID : Mesh.TriangleIndicesItr())
		{
			Max = FMath::Max(Max, Mesh.Attributes()->GetMaterialID()->GetValue(TriangleID));
		}
	}
	return Max;
}

// Queries

int32 GetNumTriangleIDs(const FDynamicMesh3& Mesh)
{
	// This is one past the highest id in use, not the triangle count, so a loop up to it has to
	// skip ids that are not valid.
	return Mesh.MaxTriangleID();
}

void GetAllTriangleIDs(const FDynamicMesh3& Mesh, TArray<int32>& TriangleIDs, bool& bHasTriangleIDGaps)
{
	TriangleIDs = Mesh.TriangleIndicesItr();
	// With ids 0 to 9 and triangle 3 removed, the count is 9 and the maximum 10, so there are
	// gaps.
	bHasTriangleIDGaps = Mesh.TriangleCount() != Mesh.MaxTriangleID();
}

bool IsValidTriangleID(const FDynamicMesh3& Mesh, int32 TriangleID)
{
	return Mesh.IsTriangle(TriangleID);
}

FIndex3i GetTriangleIndices(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle)
{
	bIsValidTriangle = Mesh.IsTriangle(TriangleID);
	return bIsValidTriangle ? Mesh.GetTriangle(TriangleID) : FIndex3i::Invalid();
}

void GetTrianglePositions(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle, FVector& Vertex1, FVector& Vertex2, FVector& Vertex3)
{
	bIsValidTriangle = Mesh.IsTriangle(TriangleID);
	if (bIsValidTriangle)
	{
		Mesh.GetTriVertices(TriangleID, Vertex1, Vertex2, Vertex3);
	}
	else
	{
		Vertex1 = Vertex2 = Vertex3 = FVector(0, 0, 0);
	}
}

FVector GetTriangleFaceNormal(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle)
{
	bIsValidTriangle = Mesh.IsTriangle(TriangleID);
	return bIsValidTriangle ? Mesh.GetTriNormal(TriangleID) : FVector(0, 0, 1);
}

bool GetTriangleNormals(const FDynamicMesh3& Mesh, int32 TriangleID, FVector& Normal1, FVector& Normal2, FVector& Normal3)
{
	// Set before the checks, so the caller gets unit vectors even when the function returns false.
	Normal1 = Normal2 = Normal3 = FVector(0, 0, 1);
	if (!Mesh.IsTriangle(TriangleID) || !Mesh.HasAttributes() || !Mesh.Attributes()->PrimaryNormals() || !Mesh.Attributes()->PrimaryNormals()->IsSetTriangle(TriangleID))
	{
		return false;
	}
	FVector3f A, B, C;
	Mesh.Attributes()->PrimaryNormals()->GetTriElements(TriangleID, A, B, C);
	Normal1 = FVector(A.X, A.Y, A.Z);
	Normal2 = FVector(B.X, B.Y, B.Z);
	Normal3 = FVector(C.X, C.Y, C.Z);
	return true;
}

void GetTriangleUVs(const FDynamicMesh3& Mesh, int32 UVSet, int32 TriangleID, FVector2D& UV1, FVector2D& UV2, FVector2D& UV3, bool& bHaveValidUVs)
{
	UV1 = UV2 = UV3 = FVector2D(0, 0);
	bHaveValidUVs = false;
	if (!Mesh.IsTriangle(TriangleID) || !Mesh.HasAttributes())
	{
		return;
	}
	const FDynamicMeshUVOverlay* Overlay = Mesh.Attributes()->GetUVLayer(UVSet);
	// A layer can exist while this triangle has no UVs in it; the outputs then stay 0 and
	// bHaveValidUVs false.
	if (!Overlay || !Overlay->IsSetTriangle(TriangleID))
	{
		return;
	}
	FVector2f A, B, C;
	Overlay->GetTriElements(TriangleID, A, B, C);
	UV1 = FVector2D(A.X, A.Y);
	UV2 = FVector2D(B.X, B.Y);
	UV3 = FVector2D(C.X, C.Y);
	bHaveValidUVs = true;
}

FBox GetMeshBoundingBox(const FDynamicMesh3& Mesh)
{
	return Mesh.GetBounds();
}

void GetMeshVolumeArea(const FDynamicMesh3& Mesh, double& SurfaceArea, double& Volume)
{
	SurfaceArea = 0;
	Volume = 0;
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		FVector3d A, B, C;
		Mesh.GetTriVertices(TriangleID, A, B, C);
		SurfaceArea += 0.5 * ((B - A) ^ (C - A)).Size();
		// Adds the signed volume of the tetrahedron between the origin and the triangle. For
		// (1,0,0), (0,1,0), (0,0,1) this is 1/6, and the reverse winding gives -1/6. The sum is
		// the enclosed volume only for a closed, consistently wound mesh; otherwise it depends on
		// where the origin lies.
		Volume += (A | (B ^ C)) / 6.0;
	}
}

bool GetIsClosedMesh(const FDynamicMesh3& Mesh)
{
	return Mesh.IsClosed();
}

int32 GetVertexCount(const FDynamicMesh3& Mesh)
{
	return Mesh.VertexCount();
}

// Transforms

bool TransformMesh(FDynamicMesh3& Mesh, const FTransform& Transform, bool bFixOrientationForNegativeScale)
{
	// A negative scale mirrors the mesh and turns it inside out; the flag asks for the triangles
	// to be reversed to make up for it.
	MeshTransforms::ApplyTransform(Mesh, Transform, bFixOrientationForNegativeScale);
	return true;
}

bool TranslateMesh(FDynamicMesh3& Mesh, const FVector& Translation)
{
	MeshTransforms::Translate(Mesh, Translation);
	return true;
}

// Spatial

bool BuildBVHForMesh(const FDynamicMesh3& Mesh, FGeometryScriptDynamicMeshBVH& OutBVH)
{
	// The tree refers to the mesh by address, so the mesh must outlive it, and the tree has to be
	// built again after an edit.
	OutBVH.Spatial = MakeShared<FDynamicMeshAABBTree3>(&Mesh, true);
	return true;
}

bool FindNearestRayIntersectionWithMesh(const FDynamicMesh3& Mesh, const FGeometryScriptDynamicMeshBVH& BVH, const FVector& RayOrigin,
										const FVector& RayDirection, const FGeometryScriptSpatialQueryOptions& Options, FGeometryScriptRayHitResult& HitResult)
{
	HitResult = FGeometryScriptRayHitResult();
	// A tree built for another mesh is refused, because its triangle ids would mean nothing here;
	// so is a direction too short to define a ray.
	if (!BVH.Spatial.IsValid() || BVH.Spatial->GetMesh() != &Mesh || RayDirection.IsNearlyZero(1e-12))
	{
		return false;
	}
	const FRay3d Ray(RayOrigin, RayDirection);
	// Zero or a negative MaxDistance means no limit.
	const double MaxDistance = Options.MaxDistance > 0 ? Options.MaxDistance : TNumericLimits<double>::Max();
	double Distance;
	int32 TriangleID;
	FVector3d Bary;
	if (!BVH.Spatial->FindNearestHitTriangle(Ray, Distance, TriangleID, Bary, MaxDistance))
	{
		return false;
	}
	HitResult.bHit = true;
	HitResult.RayParameter = Distance;
	HitResult.HitTriangleID = TriangleID;
	HitResult.HitPosition = Ray.PointAt(Distance);
	HitResult.HitBaryCoords = Bary;
	return true;
}
} // namespace UE::GeometryScript
