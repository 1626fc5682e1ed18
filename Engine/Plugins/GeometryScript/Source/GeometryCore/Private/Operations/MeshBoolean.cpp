// The one translation unit that includes CGAL's corefinement.
//
// Kernel: Exact_predicates_inexact_constructions_kernel. Corefinement decides every intersection with exact
// predicates and computes the new intersection points exactly before rounding them to doubles, so the only
// inexactness is that rounding (about 1e-16 relative). Our inputs are extruded walls and box cutters in centimetres,
// where a rounded point moves by far less than the 0.0001 cm welding tolerance that follows every cut, and a result
// that is no longer a valid closed mesh is refused rather than kept. The exact-constructions kernel would double
// this file's compile time and cost several times the run time of a wall rebuild.
#include "Operations/MeshBoolean.h"

#include "DynamicMesh/DynamicMesh3.h"
#include "DynamicMesh/MeshTriangleSoup.h"

// CGAL names members "check"; the engine's assertion macro must not rewrite them.
#pragma push_macro("check")
#undef check
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
#pragma pop_macro("check")

#include <exception>

namespace UE::Geometry
{
namespace
{
using FKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using FSurfaceMesh = CGAL::Surface_mesh<FKernel::Point_3>;
using FFaceIndex = FSurfaceMesh::Face_index;
using FOriginMap = FSurfaceMesh::Property_map<FFaceIndex, int32>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Keeps, for every face the corefinement creates or copies, the input triangle it is a piece of.
struct FOriginVisitor : public PMP::Corefinement::Default_visitor<FSurfaceMesh>
{
	FSurfaceMesh* MeshA = nullptr;
	FSurfaceMesh* MeshB = nullptr;
	FOriginMap OriginA;
	FOriginMap OriginB;
	int32 SplitOrigin = -1;

	FOriginMap& MapOf(const FSurfaceMesh& Mesh) { return &Mesh == MeshA ? OriginA : OriginB; }

	void before_subface_creations(FFaceIndex OldFace, FSurfaceMesh& Mesh) { SplitOrigin = MapOf(Mesh)[OldFace]; }
	void after_subface_created(FFaceIndex NewFace, FSurfaceMesh& Mesh) { MapOf(Mesh)[NewFace] = SplitOrigin; }
	void after_face_copy(FFaceIndex OldFace, const FSurfaceMesh& Source, FFaceIndex NewFace, FSurfaceMesh& Target)
	{
		MapOf(Target)[NewFace] = MapOf(Source)[OldFace];
	}
};

struct FPlacedInput
{
	FMeshTriangleSoup Soup;
	TArray<FVector3d> WorldPositions;
	// The transform's normal matrix, as rows, for normal-like layers.
	FMatrix NormalMatrix;
	bool bMirrored = false;
};

void PlaceInput(const FDynamicMesh3& Mesh, const FTransform& Transform, FPlacedInput& Out)
{
	Out.Soup.FromMesh(Mesh);
	Out.WorldPositions.Reset();
	for (const FVector3d& Position : Out.Soup.Positions)
	{
		Out.WorldPositions.Add(Transform.TransformPosition(Position));
	}
	const FVector3d Scale = Transform.GetScale3D();
	Out.bMirrored = Scale.X * Scale.Y * Scale.Z < 0;
	Out.NormalMatrix = Transform.ToMatrixWithScale().Inverse().GetTransposed();
}

FVector3f TransformNormal(const FMatrix& NormalMatrix, const FVector3f& Normal)
{
	const FVector4 Result = NormalMatrix.TransformVector(FVector3d(Normal.X, Normal.Y, Normal.Z));
	const FVector3d Direction = FVector3d(Result.X, Result.Y, Result.Z).GetSafeNormal();
	return FVector3f((float)Direction.X, (float)Direction.Y, (float)Direction.Z);
}

// Appends the placed input to Out, its faces numbered from OriginOffset in Origin; false for a point that is not finite
// or a face CGAL cannot add.
bool AppendSurfaceMesh(const FPlacedInput& Input, int32 OriginOffset, FSurfaceMesh& Out, FOriginMap& Origin)
{
	TArray<FSurfaceMesh::Vertex_index> Vertices;
	Vertices.Reserve(Input.WorldPositions.Num());
	for (const FVector3d& P : Input.WorldPositions)
	{
		if (!std::isfinite(P.X) || !std::isfinite(P.Y) || !std::isfinite(P.Z))
		{
			return false;
		}
		Vertices.Add(Out.add_vertex(FKernel::Point_3(P.X, P.Y, P.Z)));
	}
	for (int32 Triangle = 0; Triangle < Input.Soup.TriangleCount(); ++Triangle)
	{
		FIndex3i Tri = Input.Soup.Triangles[Triangle];
		if (Input.bMirrored)
		{
			Swap(Tri.B, Tri.C);
		}
		const FFaceIndex Face = Out.add_face(Vertices[Tri.A], Vertices[Tri.B], Vertices[Tri.C]);
		if (Face == FSurfaceMesh::null_face())
		{
			return false;
		}
		Origin[Face] = OriginOffset + Triangle;
	}
	return true;
}

void ReserveSurfaceMesh(const TArray<FPlacedInput>& Inputs, int32 First, int32 End, FSurfaceMesh& Out)
{
	int32 Vertices = 0;
	int32 Faces = 0;
	for (int32 Index = First; Index < End; ++Index)
	{
		Vertices += Inputs[Index].WorldPositions.Num();
		Faces += Inputs[Index].Soup.TriangleCount();
	}
	// A closed triangle mesh has three half-edge pairs for every two faces.
	Out.reserve(FSurfaceMesh::size_type(Vertices), FSurfaceMesh::size_type(Faces * 3 / 2), FSurfaceMesh::size_type(Faces));
}

double SignedVolume(const FDynamicMesh3& Mesh, const FTransform& Transform)
{
	double Volume = 0;
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		FVector3d A, B, C;
		Mesh.GetTriVertices(TriangleID, A, B, C);
		A = Transform.TransformPosition(A);
		B = Transform.TransformPosition(B);
		C = Transform.TransformPosition(C);
		Volume += (A | (B ^ C)) / 6.0;
	}
	return Volume;
}

FVector3d Barycentric(const FVector3d& P, const FVector3d& A, const FVector3d& B, const FVector3d& C)
{
	const FVector3d E0 = B - A;
	const FVector3d E1 = C - A;
	const FVector3d E2 = P - A;
	const double D00 = E0 | E0, D01 = E0 | E1, D11 = E1 | E1, D20 = E2 | E0, D21 = E2 | E1;
	const double Denominator = D00 * D11 - D01 * D01;
	if (FMath::Abs(Denominator) < 1e-300)
	{
		return FVector3d(1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0);
	}
	const double V = (D11 * D20 - D01 * D21) / Denominator;
	const double W = (D00 * D21 - D01 * D20) / Denominator;
	return FVector3d(1.0 - V - W, V, W);
}

template <typename VectorType>
VectorType Interpolate(const VectorType* Corners, const FVector3d& Weights)
{
	return Corners[0] * (float)Weights.X + Corners[1] * (float)Weights.Y + Corners[2] * (float)Weights.Z;
}
} // namespace

bool FMeshBoolean::ToolsAreApart(const FTool& First, const FTool& Second)
{
	auto PlacedBounds = [](const FTool& Tool)
	{
		const FBox Local = Tool.Mesh->GetBounds();
		FBox Placed(ForceInit);
		for (int32 Corner = 0; Corner < 8; ++Corner)
		{
			const FVector3d Point((Corner & 1) ? Local.Max.X : Local.Min.X, (Corner & 2) ? Local.Max.Y : Local.Min.Y, (Corner & 4) ? Local.Max.Z : Local.Min.Z);
			Placed += Tool.Transform.TransformPosition(Point);
		}
		return Placed;
	};
	if (!First.Mesh || !Second.Mesh)
	{
		return false;
	}
	const FBox A = PlacedBounds(First);
	const FBox B = PlacedBounds(Second);
	if (!A.IsValid || !B.IsValid)
	{
		return false;
	}
	// Boxes that only touch may hold tools that share a face, which would not bound two volumes.
	const double Gap = 1e-6 * FMath::Max(1.0, FMath::Max((A.Max - A.Min).GetMax(), (B.Max - B.Min).GetMax()));
	return A.Max.X + Gap < B.Min.X || B.Max.X + Gap < A.Min.X || A.Max.Y + Gap < B.Min.Y || B.Max.Y + Gap < A.Min.Y || A.Max.Z + Gap < B.Min.Z || B.Max.Z + Gap < A.Min.Z;
}

bool FMeshBoolean::Compute()
{
	ErrorMessage.Reset();
	if (!MeshA || !OutputMesh || Tools.Num() == 0)
	{
		ErrorMessage = TEXT("missing mesh");
		return false;
	}
	for (const FTool& Tool : Tools)
	{
		if (!Tool.Mesh)
		{
			ErrorMessage = TEXT("missing mesh");
			return false;
		}
	}
	if (!MeshA->IsClosed())
	{
		ErrorMessage = TEXT("an input mesh is not closed");
		return false;
	}
	for (const FTool& Tool : Tools)
	{
		if (!Tool.Mesh->IsClosed())
		{
			ErrorMessage = TEXT("an input mesh is not closed");
			return false;
		}
	}

	// An inside-out input would turn a difference into a union; the full nesting test of CGAL costs more than the
	// boolean itself, and a negative signed volume catches the meshes that really occur (flipped or mirrored).
	if (SignedVolume(*MeshA, TransformA) <= 0)
	{
		ErrorMessage = TEXT("an input mesh does not bound a volume");
		return false;
	}
	for (const FTool& Tool : Tools)
	{
		if (SignedVolume(*Tool.Mesh, Tool.Transform) <= 0)
		{
			ErrorMessage = TEXT("an input mesh does not bound a volume");
			return false;
		}
	}
	for (int32 First = 0; First < Tools.Num(); ++First)
	{
		for (int32 Second = First + 1; Second < Tools.Num(); ++Second)
		{
			if (!ToolsAreApart(Tools[First], Tools[Second]))
			{
				ErrorMessage = TEXT("the tools of one boolean overlap");
				return false;
			}
		}
	}

	// Input 0 is mesh A, input 1 + k is tool k; origins number the faces of all inputs one after the other.
	TArray<FPlacedInput> Inputs;
	TArray<int32> FirstOrigin;
	TArray<int32> GroupOffset;
	Inputs.SetNum(Tools.Num() + 1);
	PlaceInput(*MeshA, TransformA, Inputs[0]);
	FirstOrigin.Add(0);
	GroupOffset.Add(0);
	int32 NextGroup = MeshA->MaxGroupID();
	for (int32 Tool = 0; Tool < Tools.Num(); ++Tool)
	{
		PlaceInput(*Tools[Tool].Mesh, Tools[Tool].Transform, Inputs[Tool + 1]);
		FirstOrigin.Add(FirstOrigin.Last() + Inputs[Tool].Soup.TriangleCount());
		GroupOffset.Add(NextGroup);
		NextGroup += Tools[Tool].Mesh->MaxGroupID();
	}
	const int32 OriginCount = FirstOrigin.Last() + Inputs.Last().Soup.TriangleCount();

	FSurfaceMesh SurfaceA;
	FSurfaceMesh SurfaceB;
	FOriginVisitor Visitor;
	Visitor.MeshA = &SurfaceA;
	Visitor.MeshB = &SurfaceB;
	ReserveSurfaceMesh(Inputs, 0, 1, SurfaceA);
	ReserveSurfaceMesh(Inputs, 1, Inputs.Num(), SurfaceB);
	Visitor.OriginA = SurfaceA.add_property_map<FFaceIndex, int32>("f:origin", -1).first;
	Visitor.OriginB = SurfaceB.add_property_map<FFaceIndex, int32>("f:origin", -1).first;
	bool bBuilt = AppendSurfaceMesh(Inputs[0], 0, SurfaceA, Visitor.OriginA);
	for (int32 Input = 1; bBuilt && Input < Inputs.Num(); ++Input)
	{
		bBuilt = AppendSurfaceMesh(Inputs[Input], FirstOrigin[Input], SurfaceB, Visitor.OriginB);
	}
	if (!bBuilt || !CGAL::is_closed(SurfaceA) || !CGAL::is_triangle_mesh(SurfaceA) || !CGAL::is_closed(SurfaceB) || !CGAL::is_triangle_mesh(SurfaceB))
	{
		ErrorMessage = TEXT("an input mesh is not a closed triangle mesh");
		return false;
	}

	bool bValidOutput = false;
	try
	{
		const auto ParamsA = CGAL::parameters::visitor(Visitor).throw_on_self_intersection(true);
		const auto ParamsB = CGAL::parameters::throw_on_self_intersection(true);
		switch (Operation)
		{
		case EBooleanOp::Union:
			bValidOutput = PMP::corefine_and_compute_union(SurfaceA, SurfaceB, SurfaceA, ParamsA, ParamsB);
			break;
		case EBooleanOp::Difference:
			bValidOutput = PMP::corefine_and_compute_difference(SurfaceA, SurfaceB, SurfaceA, ParamsA, ParamsB);
			break;
		case EBooleanOp::Intersect:
			bValidOutput = PMP::corefine_and_compute_intersection(SurfaceA, SurfaceB, SurfaceA, ParamsA, ParamsB);
			break;
		}
	}
	catch (const std::exception& Exception)
	{
		ErrorMessage = TEXT("the meshes intersect themselves or could not be corefined");
		return false;
	}
	if (!bValidOutput)
	{
		ErrorMessage = TEXT("the result would not be a valid closed mesh");
		return false;
	}

	FMeshTriangleSoup Result;
	bool bAttributes = false;
	bool bMaterialIDs = false;
	bool bGroups = false;
	int32 UVLayers = 0;
	int32 NormalLayers = 0;
	for (const FPlacedInput& Input : Inputs)
	{
		bAttributes |= Input.Soup.bHasAttributes;
		bMaterialIDs |= Input.Soup.bHasMaterialIDs;
		bGroups |= Input.Soup.bHasGroups;
		UVLayers = FMath::Max(UVLayers, Input.Soup.NumUVLayers());
		NormalLayers = FMath::Max(NormalLayers, Input.Soup.NumNormalLayers());
	}
	Result.SetLayout(bAttributes, UVLayers, NormalLayers, bMaterialIDs, bGroups);
	const FTransform OutputTransform = bPutResultInInputSpace ? TransformA : FTransform::Identity;
	// Vertex indices of a surface mesh stay below its vertex count plus the removed ones, so a plain array maps them.
	TArray<int32> VertexMap;
	VertexMap.Init(INDEX_NONE, int32(SurfaceA.number_of_vertices() + SurfaceA.number_of_removed_vertices()));
	Result.Positions.Reserve(int32(SurfaceA.number_of_vertices()));
	for (FSurfaceMesh::Vertex_index Vertex : SurfaceA.vertices())
	{
		const FKernel::Point_3& P = SurfaceA.point(Vertex);
		VertexMap[int32(Vertex)] = Result.AppendVertex(OutputTransform.InverseTransformPosition(FVector3d(P.x(), P.y(), P.z())));
	}
	const FMatrix OutputNormalMatrix = OutputTransform.ToMatrixWithScale().GetTransposed();
	for (FFaceIndex Face : SurfaceA.faces())
	{
		FIndex3i Tri;
		FVector3d World[3];
		int32 Corner = 0;
		for (FSurfaceMesh::Vertex_index Vertex : CGAL::vertices_around_face(SurfaceA.halfedge(Face), SurfaceA))
		{
			if (Corner < 3)
			{
				Tri[Corner] = VertexMap[int32(Vertex)];
				const FKernel::Point_3& P = SurfaceA.point(Vertex);
				World[Corner] = FVector3d(P.x(), P.y(), P.z());
			}
			++Corner;
		}
		if (Corner != 3)
		{
			ErrorMessage = TEXT("the result has a face that is not a triangle");
			return false;
		}
		const int32 Origin = Visitor.OriginA[Face];
		if (Origin < 0 || Origin >= OriginCount)
		{
			Result.AppendTriangle(Tri);
			continue;
		}
		int32 InputIndex = Inputs.Num() - 1;
		while (FirstOrigin[InputIndex] > Origin)
		{
			--InputIndex;
		}
		const FPlacedInput& Input = Inputs[InputIndex];
		const int32 SourceTriangle = Origin - FirstOrigin[InputIndex];
		const int32 Group = Input.Soup.bHasGroups ? Input.Soup.Groups[SourceTriangle] + GroupOffset[InputIndex] : 0;
		const int32 New = Result.AppendTriangle(Tri, Group, Input.Soup.MaterialIDs[SourceTriangle]);

		FIndex3i SourceTri = Input.Soup.Triangles[SourceTriangle];
		const FVector3d& S0 = Input.WorldPositions[SourceTri.A];
		const FVector3d& S1 = Input.WorldPositions[SourceTri.B];
		const FVector3d& S2 = Input.WorldPositions[SourceTri.C];
		FVector3d SourceNormal = (S1 - S0) ^ (S2 - S0);
		if (Input.bMirrored)
		{
			SourceNormal = -SourceNormal;
		}
		const FVector3d ResultNormal = (World[1] - World[0]) ^ (World[2] - World[0]);
		// Faces of the subtracted mesh are turned inside out in a difference.
		const bool bFlipped = (SourceNormal | ResultNormal) < 0;

		FVector3d Weights[3];
		for (int32 Index = 0; Index < 3; ++Index)
		{
			Weights[Index] = Barycentric(World[Index], S0, S1, S2);
		}
		for (int32 Layer = 0; Layer < Input.Soup.NumUVLayers(); ++Layer)
		{
			if (Input.Soup.UVSet[Layer][SourceTriangle])
			{
				const FVector2f* Corners = &Input.Soup.UVs[Layer][3 * SourceTriangle];
				Result.SetUVs(Layer, New, Interpolate(Corners, Weights[0]), Interpolate(Corners, Weights[1]), Interpolate(Corners, Weights[2]));
			}
		}
		for (int32 Layer = 0; Layer < Input.Soup.NumNormalLayers(); ++Layer)
		{
			if (!Input.Soup.NormalSet[Layer][SourceTriangle])
			{
				continue;
			}
			const FVector3f* Corners = &Input.Soup.Normals[Layer][3 * SourceTriangle];
			// Tangents keep their direction on a flipped face; normals and bitangents turn over.
			const float Sign = (bFlipped && Layer != 1) ? -1.0f : 1.0f;
			FVector3f Values[3];
			for (int32 Index = 0; Index < 3; ++Index)
			{
				const FVector3f InWorld = TransformNormal(Input.NormalMatrix, Interpolate(Corners, Weights[Index]));
				Values[Index] = TransformNormal(OutputNormalMatrix, InWorld) * Sign;
			}
			Result.SetNormals(Layer, New, Values[0], Values[1], Values[2]);
		}
	}
	if (Result.TriangleCount() == 0 && !bAllowEmptyResult)
	{
		ErrorMessage = TEXT("the result is empty");
		return false;
	}
	Result.ToMesh(*OutputMesh);
	return true;
}
} // namespace UE::Geometry
