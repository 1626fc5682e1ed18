/*
 * Builds procedural mesh sections from a small cube and checks what the component stores, what
 * line traces hit and what it hands to rendering. Each test gets a fresh game world with one actor
 * whose root is the mesh component, so moving the actor moves the mesh. Traces go straight to that
 * component and bring back a face index, from which the component finds the section again. Section
 * numbers tie the parts together: they select data, visibility, material slot and collision.
 */
#include "CoreMinimal.h"
#include "ProceduralMeshComponent.h"
#include "CollisionQueryParams.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Materials/Material.h"
#include "Rendering/PrimitiveRenderGeometry.h"

#include <gtest/gtest.h>

namespace
{
// Vertices and Normals run in parallel, one normal per vertex; Triangles holds three vertex
// indices per triangle.
struct FQuadMesh
{
	TArray<FVector> Vertices;
	TArray<int32> Triangles;
	TArray<FVector> Normals;
};

// The light target's cube: six quads of four fresh corners each, corners at +-Half.
FQuadMesh MakeCube(double Half)
{
	// Corners 0 to 3 go round the bottom and 4 to 7 lie directly above them, so corner 4 is above
	// corner 0.
	const FVector P[8] = {FVector(-Half, -Half, -Half), FVector(-Half, Half, -Half), FVector(Half, Half, -Half), FVector(Half, -Half, -Half),
						  FVector(-Half, -Half, Half), FVector(-Half, Half, Half), FVector(Half, Half, Half), FVector(Half, -Half, Half)};
	struct FQuad
	{
		int32 A, B, C, D;
		FVector Normal;
	};
	// The order of the corners sets the winding: (B - A) x (C - A) points along Normal on all six
	// faces. That is why the top runs 4, 7, 6, 5 while the bottom runs 0, 1, 2, 3.
	const FQuad Quads[6] = {{0, 1, 2, 3, FVector(0, 0, -1)}, {4, 7, 6, 5, FVector(0, 0, 1)}, {0, 3, 7, 4, FVector(0, -1, 0)}, {2, 1, 5, 6, FVector(0, 1, 0)}, {1, 0, 4, 5, FVector(-1, 0, 0)}, {3, 2, 6, 7, FVector(1, 0, 0)}};
	FQuadMesh Mesh;
	for (const FQuad& Quad : Quads)
	{
		// Corners are not shared between faces, so each face keeps its own normal: 24 vertices and
		// 36 indices in total. The second quad starts at 4 and adds 4, 5, 6 and 4, 6, 7.
		const int32 First = Mesh.Vertices.Num();
		for (int32 Corner : {Quad.A, Quad.B, Quad.C, Quad.D})
		{
			Mesh.Vertices.Add(P[Corner]);
			Mesh.Normals.Add(Quad.Normal);
		}
		Mesh.Triangles.Append({First, First + 1, First + 2, First, First + 2, First + 3});
	}
	return Mesh;
}
} // namespace

class ProceduralMeshTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		World = UWorld::CreateWorld(EWorldType::Game, false);
		ASSERT_NE(World, nullptr);
		World->BeginPlay();
		Actor = World->SpawnActor<AActor>();
		ASSERT_NE(Actor, nullptr);
		Mesh = NewObject<UProceduralMeshComponent>(Actor);
		Actor->SetRootComponent(Mesh);
		Mesh->RegisterComponent();
	}
	void TearDown() override
	{
		World->DestroyWorld(false);
		// Runs after the world is destroyed, so its objects can be collected before the next test
		// creates a new world.
		CollectGarbage();
	}

	bool Trace(const FVector& Start, const FVector& End, bool bComplex, FHitResult& Hit)
	{
		FCollisionQueryParams Params(NAME_None, bComplex);
		// The section lookup from a hit needs Hit.FaceIndex, so the trace has to ask for it.
		Params.bReturnFaceIndex = true;
		return Mesh->LineTraceComponent(Hit, Start, End, Params);
	}

	UWorld* World = nullptr;
	AActor* Actor = nullptr;
	UProceduralMeshComponent* Mesh = nullptr;
};

TEST_F(ProceduralMeshTest, SectionsKeepTheirNumbersAndTheirData)
{
	const FQuadMesh Cube = MakeCube(10);
	Mesh->CreateMeshSection_LinearColor(0, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, false);
	// Skips number 1 on purpose: the gap is filled with an empty section, so the count is 3 and
	// section 2 keeps its number.
	Mesh->CreateMeshSection(2, Cube.Vertices, Cube.Triangles, {}, {}, {}, {}, false);
	EXPECT_EQ(Mesh->GetNumSections(), 3);
	EXPECT_EQ(Mesh->GetNumMaterials(), 3);
	ASSERT_NE(Mesh->GetProcMeshSection(1), nullptr);
	EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcVertexBuffer.Num(), 0);
	EXPECT_EQ(Mesh->GetProcMeshSection(3), nullptr);
	EXPECT_EQ(Mesh->GetProcMeshSection(-1), nullptr);

	const FProcMeshSection* First = Mesh->GetProcMeshSection(0);
	ASSERT_EQ(First->ProcVertexBuffer.Num(), 24);
	ASSERT_EQ(First->ProcIndexBuffer.Num(), 36);
	// Vertex 4 is the first corner of the second quad, the top face.
	EXPECT_TRUE(First->ProcVertexBuffer[4].Normal.Equals(FVector(0, 0, 1)));
	EXPECT_TRUE(First->SectionLocalBox.Max.Equals(FVector(10, 10, 10)));
	// Missing normals leave the default.
	EXPECT_TRUE(Mesh->GetProcMeshSection(2)->ProcVertexBuffer[0].Normal.Equals(FVector(0, 0, 1)));
	EXPECT_TRUE(Mesh->GetLocalBounds().Min.Equals(FVector(-10, -10, -10)));

	Mesh->SetMeshSectionVisible(2, false);
	EXPECT_FALSE(Mesh->IsMeshSectionVisible(2));
	EXPECT_TRUE(Mesh->IsMeshSectionVisible(0));
	EXPECT_FALSE(Mesh->IsMeshSectionVisible(7));

	// Moving the vertices of a section keeps its triangles; a wrong vertex count is refused.
	TArray<FVector> Moved = Cube.Vertices;
	for (FVector& Vertex : Moved)
	{
		Vertex += FVector(100, 0, 0);
	}
	Mesh->UpdateMeshSection(0, Moved, {}, {}, {}, {});
	EXPECT_TRUE(Mesh->GetProcMeshSection(0)->SectionLocalBox.Min.Equals(FVector(90, -10, -10)));
	EXPECT_EQ(Mesh->GetProcMeshSection(0)->ProcIndexBuffer.Num(), 36);
	// One vertex against the stored 24: the call changes nothing, so the box still starts at 90,
	// which is -10 moved by 100.
	Mesh->UpdateMeshSection(0, {FVector::ZeroVector}, {}, {}, {}, {});
	EXPECT_TRUE(Mesh->GetProcMeshSection(0)->SectionLocalBox.Min.Equals(FVector(90, -10, -10)));

	// Clearing one section empties it but keeps its slot, so the numbers of later sections stay
	// valid; clearing all removes the slots too.
	Mesh->ClearMeshSection(0);
	EXPECT_EQ(Mesh->GetNumSections(), 3);
	EXPECT_EQ(Mesh->GetProcMeshSection(0)->ProcIndexBuffer.Num(), 0);
	Mesh->ClearAllMeshSections();
	EXPECT_EQ(Mesh->GetNumSections(), 0);
	EXPECT_FALSE(Mesh->GetLocalBounds().IsValid);
}

TEST_F(ProceduralMeshTest, SectionsWithCollisionAreTraceableAndFaceIndicesFindTheirSection)
{
	const FQuadMesh Cube = MakeCube(10);
	FHitResult Hit;
	Mesh->CreateMeshSection(0, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, false);
	// Section 0 was created without collision, so the ray passes through it.
	EXPECT_FALSE(Trace(FVector(100, 0, 0), FVector(-100, 0, 0), true, Hit));

	TArray<FVector> Far = Cube.Vertices;
	for (FVector& Vertex : Far)
	{
		Vertex += FVector(0, 100, 0);
	}
	Mesh->CreateMeshSection(1, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, true);
	Mesh->CreateMeshSection(2, Far, Cube.Triangles, Cube.Normals, {}, {}, {}, true);
	// Moved after the collision was built, so the hits at height 500 show that collision follows
	// the component's transform.
	Actor->SetActorLocation(FVector(0, 0, 500));

	for (bool bComplex : {true, false})
	{
		ASSERT_TRUE(Trace(FVector(100, 0, 500), FVector(-100, 0, 500), bComplex, Hit)) << bComplex;
		EXPECT_NEAR(Hit.Location.X, 10.0, 1e-6);
		EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(1, 0, 0), 1e-6));
	}
	int32 Section = -1;
	// Hit comes from the last pass of the loop, the simple trace. Section 0 has the same cube but
	// no collision, so the answer must be 1: face numbers have to be mapped past sections that do
	// not collide.
	Mesh->GetMaterialFromCollisionFaceIndex(Hit.FaceIndex, Section);
	EXPECT_EQ(Section, 1);
	ASSERT_TRUE(Trace(FVector(100, 100, 500), FVector(-100, 100, 500), true, Hit));
	Mesh->GetMaterialFromCollisionFaceIndex(Hit.FaceIndex, Section);
	EXPECT_EQ(Section, 2);

	// Hidden sections still collide; cleared ones do not.
	Mesh->SetMeshSectionVisible(1, false);
	EXPECT_TRUE(Trace(FVector(100, 0, 500), FVector(-100, 0, 500), true, Hit));
	Mesh->ClearMeshSection(1);
	// Section 0 still has its cube at this place but never had collision, so nothing is left to
	// hit.
	EXPECT_FALSE(Trace(FVector(100, 0, 500), FVector(-100, 0, 500), true, Hit));
	Mesh->ClearAllMeshSections();
	EXPECT_FALSE(Trace(FVector(100, 100, 500), FVector(-100, 100, 500), true, Hit));
	EXPECT_EQ(Mesh->GetCollisionTriangleMesh(), nullptr);
}

TEST_F(ProceduralMeshTest, MalformedInputIsDroppedNotTrusted)
{
	// A right triangle with legs of 10 in the plane Z = 0. The trace below goes through (2, 2),
	// which lies inside because 2 + 2 is less than 10.
	const TArray<FVector> Vertices = {FVector(0, 0, 0), FVector(10, 0, 0), FVector(0, 10, 0)};
	struct FCase
	{
		const char* Name;
		TArray<int32> Triangles;
		int32 KeptIndices;
	};
	// A triangle is dropped whole if one of its indices is outside 0 to 2, and the others stay:
	// {0, 1, 3, 0, 1, 2} keeps its last three. Leftover indices that do not fill a triangle go as
	// well.
	const FCase Cases[] = {
		{"whole triangle", {0, 1, 2}, 3},
		{"trailing partial triangle", {0, 1, 2, 0, 1}, 3},
		{"index past the vertices", {0, 1, 3, 0, 1, 2}, 3},
		{"negative index", {-1, 1, 2}, 0},
		{"no triangles", {}, 0},
	};
	for (const FCase& Case : Cases)
	{
		Mesh->CreateMeshSection(0, Vertices, Case.Triangles, {FVector(0, 0, 1)}, {}, {}, {}, true);
		ASSERT_NE(Mesh->GetProcMeshSection(0), nullptr) << Case.Name;
		EXPECT_EQ(Mesh->GetProcMeshSection(0)->ProcIndexBuffer.Num(), Case.KeptIndices) << Case.Name;
		FHitResult Hit;
		// Collision must match the stored indices: a hit where a triangle was kept, none where
		// nothing was left.
		EXPECT_EQ(Trace(FVector(2, 2, 10), FVector(2, 2, -10), true, Hit), Case.KeptIndices > 0) << Case.Name;
	}
	Mesh->CreateMeshSection(-1, Vertices, {0, 1, 2}, {}, {}, {}, {}, true);
	// A number this large would ask for over a billion sections; it is refused like the negative
	// one and the count stays 1.
	Mesh->CreateMeshSection(1 << 30, Vertices, {0, 1, 2}, {}, {}, {}, {}, true);
	EXPECT_EQ(Mesh->GetNumSections(), 1);

	FProcMeshSection Outside;
	Outside.ProcVertexBuffer.SetNum(3);
	// Handing over a whole section is filtered the same way: 0, 1, 2 stays, 0, 1, 7 points past
	// the three vertices, and the last 2 is incomplete.
	Outside.ProcIndexBuffer = {0, 1, 2, 0, 1, 7, 2};
	Mesh->SetProcMeshSection(1, Outside);
	EXPECT_EQ(Mesh->GetProcMeshSection(1)->ProcIndexBuffer.Num(), 3);
}

TEST_F(ProceduralMeshTest, RenderGeometryHasTheVisibleSectionsWithTheirMaterials)
{
	const FQuadMesh Cube = MakeCube(50);
	Mesh->CreateMeshSection(0, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, false);
	Mesh->CreateMeshSection(1, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, false);
	Mesh->CreateMeshSection(2, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, false);
	UMaterial* Second = NewObject<UMaterial>();
	Mesh->SetMaterial(2, Second);
	Mesh->SetMeshSectionVisible(1, false);
	FPrimitiveRenderGeometry Geometry;
	ASSERT_TRUE(Mesh->GetRenderGeometry(Geometry));
	ASSERT_EQ(Geometry.Sections.Num(), 2) << "the hidden section is not drawn";
	EXPECT_EQ(Geometry.Sections[0].NumTriangles, 12);
	EXPECT_EQ(Geometry.Sections[1].Material, Second);
	// The slot is the section's own number, not its position among the drawn sections, which is 1
	// here.
	EXPECT_EQ(Geometry.Sections[1].MaterialSlot, 2);
	// Two drawn cubes of 24 vertices; the hidden one adds none.
	EXPECT_EQ(Geometry.Positions.Num(), 48);
	EXPECT_EQ(Geometry.Indices[Geometry.Sections[1].FirstIndex], 24u) << "the second drawn section's indices follow its own vertices";
}

TEST_F(ProceduralMeshTest, RenderGeometryRevisionMovesWithEveryChangeAndOnlyThen)
{
	const FQuadMesh Cube = MakeCube(50);
	Mesh->CreateMeshSection(0, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, false);
	Mesh->CreateMeshSection(1, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, true);
	UMaterial* Material = NewObject<UMaterial>();
	struct FChange
	{
		const char* What;
		TFunction<void()> Apply;
	};
	// Copied by value before the changes start, so setting it back later does not depend on the
	// component's storage.
	FProcMeshSection Copy = *Mesh->GetProcMeshSection(0);
	// The order matters, as each change works on what the earlier ones left: the section cleared
	// near the end is the one added first. Updating with identical vertices still counts as a
	// change.
	const FChange Changes[] = {
		{"a new section", [&]
		 { Mesh->CreateMeshSection(2, Cube.Vertices, Cube.Triangles, Cube.Normals, {}, {}, {}, false); }},
		{"new vertex data", [&]
		 { Mesh->UpdateMeshSection(1, Cube.Vertices, {}, {}, {}, {}); }},
		{"a hidden section", [&]
		 { Mesh->SetMeshSectionVisible(0, false); }},
		{"a section set whole", [&]
		 { Mesh->SetProcMeshSection(0, Copy); }},
		{"another material", [&]
		 { Mesh->SetMaterial(1, Material); }},
		{"a cleared section", [&]
		 { Mesh->ClearMeshSection(2); }},
		{"no sections", [&]
		 { Mesh->ClearAllMeshSections(); }},
	};
	uint64 Last = Mesh->GetRenderGeometryRevision();
	EXPECT_NE(Last, 0u);
	for (const FChange& Change : Changes)
	{
		Change.Apply();
		// Only inequality is required, against the value after the previous change, so a change
		// that leaves the revision alone is named by its text.
		EXPECT_NE(Mesh->GetRenderGeometryRevision(), Last) << Change.What;
		Last = Mesh->GetRenderGeometryRevision();
	}
	FPrimitiveRenderGeometry Geometry;
	Mesh->GetRenderGeometry(Geometry);
	Mesh->IsMeshSectionVisible(0);
	Mesh->SetWorldLocation(FVector(100, 0, 0));
	EXPECT_EQ(Mesh->GetRenderGeometryRevision(), Last) << "reading and moving are not new geometry";

	// A component made later never reports a revision an earlier one had.
	UProceduralMeshComponent* Other = NewObject<UProceduralMeshComponent>(Actor);
	// Revisions therefore come from one rising sequence across components, and a new component
	// starts with its own value before it has sections.
	EXPECT_GT(Other->GetRenderGeometryRevision(), Last);
}
