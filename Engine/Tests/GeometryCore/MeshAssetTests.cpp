/*
 * Turns a hand-made cube in render-buffer form into a dynamic mesh and checks that the conversion
 * welds, keeps per-face data and refuses bad input. CubeSections supplies the buffers to both
 * tests: the first converts them untouched and then compares volume, UVs, material ids and a
 * boolean cut, the second breaks one thing per case and expects an emptied target. The expected
 * numbers follow from the layout CubeSections builds, so a change there has to be carried through
 * to them.
 */
#include "CoreMinimal.h"
#include "GeometryScript/MeshAssetFunctions.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryTestHelpers.h"

#include <gtest/gtest.h>

using namespace UE::Geometry;
using namespace UE::GeometryScript;

namespace
{
// A 10 cm cube as render buffers: every face has its own four vertices; the bottom face is section 1.
TArray<FGeometryScriptMeshSectionBuffers> CubeSections()
{
	const FVector Corners[8] = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}};
	// Corner order matters: the cross product of the first two edges must point out of the cube.
	// Face 0 gives (0, 10, 0) x (10, 10, 0) = (0, 0, -100), so the bottom faces down.
	const int32 Quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
	TArray<FGeometryScriptMeshSectionBuffers> Sections;
	Sections.SetNum(2);
	Sections[1].MaterialIndex = 1;
	for (int32 Face = 0; Face < 6; ++Face)
	{
		FGeometryScriptMeshSectionBuffers& Section = Sections[Face == 0 ? 1 : 0];
		// Indices count from the start of their own section, so the base is read before the four
		// vertices go in; the third face put in section 0 starts at 8.
		const int32 Base = Section.Positions.Num();
		const FVector Normal = FVector::CrossProduct(Corners[Quads[Face][1]] - Corners[Quads[Face][0]], Corners[Quads[Face][2]] - Corners[Quads[Face][0]]).GetSafeNormal();
		for (int32 Corner = 0; Corner < 4; ++Corner)
		{
			Section.Positions.Add(Corners[Quads[Face][Corner]]);
			Section.Normals.Add(Normal);
			Section.UV0.Add(FVector2D(Corner == 1 || Corner == 2 ? 1 : 0, Corner >= 2 ? 1 : 0));
		}
		Section.Indices.Append({Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
	}
	return Sections;
}
} // namespace

TEST(GeometryScriptAsset, SectionsBecomeOneClosedMeshWithMaterialPerSection)
{
	FDynamicMesh3 Mesh;
	ASSERT_TRUE(CopyMeshFromSections(Mesh, CubeSections()));
	EXPECT_EQ(Mesh.VertexCount(), 8) << "split render vertices are joined";
	EXPECT_TRUE(Mesh.IsClosed());
	EXPECT_NEAR(GeometryTest::Volume(Mesh), 1000, 1e-9);
	// Every corner keeps the UV its face gave it, although faces now share vertices.
	const TArray<FGeometryScriptMeshSectionBuffers> Sections = CubeSections();
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		const FVector Normal = Mesh.GetTriNormal(TriangleID);
		FVector2f UVs[3];
		Mesh.Attributes()->PrimaryUV()->GetTriElements(TriangleID, UVs[0], UVs[1], UVs[2]);
		for (int32 Corner = 0; Corner < 3; ++Corner)
		{
			const FVector Position = Mesh.GetVertex(Mesh.GetTriangle(TriangleID)[Corner]);
			bool bFound = false;
			for (const FGeometryScriptMeshSectionBuffers& Section : Sections)
			{
				for (int32 Index = 0; Index < Section.Positions.Num(); ++Index)
				{
					// Three render vertices share each cube corner, one per face, so the position
					// alone would be ambiguous; the normal picks the face this triangle came from.
					if (Section.Positions[Index] == Position && Section.Normals[Index].Equals(Normal, 1e-9))
					{
						bFound = true;
						EXPECT_EQ(FVector2D(UVs[Corner].X, UVs[Corner].Y), Section.UV0[Index]);
					}
				}
			}
			EXPECT_TRUE(bFound);
		}
	}
	EXPECT_TRUE(Mesh.Attributes()->HasTangentSpace());
	int32 BottomTriangles = 0;
	for (int32 TriangleID : Mesh.TriangleIndicesItr())
	{
		bool bValid;
		if (GetTriangleMaterialID(Mesh, TriangleID, bValid) == 1)
		{
			++BottomTriangles;
			EXPECT_TRUE(Mesh.GetTriNormal(TriangleID).Equals(FVector(0, 0, -1), 1e-9));
		}
	}
	EXPECT_EQ(BottomTriangles, 2);
	// Closed, so a cut works.
	EXPECT_TRUE(ApplyMeshBoolean(Mesh, FTransform::Identity, GeometryTest::MakeBox(FVector(2, 2, 5), FVector(8, 8, 20)), FTransform::Identity,
								 EGeometryScriptBooleanOperation::Subtract, FGeometryScriptMeshBooleanOptions()));
	// The cutter starts at Z = 5 and the cube ends at 10, so a 6 x 6 pocket 5 deep goes: 1000 -
	// 180 = 820.
	EXPECT_NEAR(GeometryTest::Volume(Mesh), 1000 - 36 * 5, 1e-6);
}

TEST(GeometryScriptAsset, MalformedBuffersAreRefused)
{
	struct FCase
	{
		const char* Name;
		void (*Break)(TArray<FGeometryScriptMeshSectionBuffers>&);
	};
	const FCase Cases[] = {
		{"index out of range", [](TArray<FGeometryScriptMeshSectionBuffers>& S)
		 { S[0].Indices[4] = 1000; }},
		{"negative index", [](TArray<FGeometryScriptMeshSectionBuffers>& S)
		 { S[0].Indices[0] = -1; }},
		{"not a whole triangle", [](TArray<FGeometryScriptMeshSectionBuffers>& S)
		 { S[0].Indices.Pop(); }},
		{"non-finite position", [](TArray<FGeometryScriptMeshSectionBuffers>& S)
		 { S[1].Positions[0].X = NAN; }},
		{"normals short", [](TArray<FGeometryScriptMeshSectionBuffers>& S)
		 { S[0].Normals.Pop(); }},
		{"uvs long", [](TArray<FGeometryScriptMeshSectionBuffers>& S)
		 { S[0].UV0.Add(FVector2D(0, 0)); }},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FGeometryScriptMeshSectionBuffers> Sections = CubeSections();
		Case.Break(Sections);
		// A target that already holds triangles shows that a refusal empties it; an empty one
		// would pass without proving anything.
		FDynamicMesh3 Mesh = GeometryTest::MakeBox(FVector(0, 0, 0), FVector(1, 1, 1));
		EXPECT_FALSE(CopyMeshFromSections(Mesh, Sections)) << Case.Name;
		EXPECT_EQ(Mesh.TriangleCount(), 0) << Case.Name;
	}
}
