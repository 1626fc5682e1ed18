/*
 * Builds static meshes from data in memory and checks the render data, the collision mesh and the
 * way components pick materials for them. Most tests start from MakeTwoQuads and change one part
 * of it, so its vertex, index and section numbers are the basis of the expected values. Meshes are
 * built either directly with BuildFromData, or in two steps with PrepareBuild and
 * BuildFromPrepared, and the two ways are compared. The component tests then follow a material
 * from mesh slot to component override, and from a collision face through its section to a slot.
 */
#include "CoreMinimal.h"
#include "Collision/CollisionTriangleMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/StaticMesh.h"
#include "Materials/Material.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/UObjectGlobals.h"
#include "../Core/LogCaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** Two unit quads side by side: section 0 (material 1) is x in 0..1, section 1 (material 0) x in 1..2. */
FStaticMeshBuildData MakeTwoQuads()
{
	// The quads share no vertices, even along x = 1: quad 0 owns vertices 0 to 3 and quad 1 owns 4
	// to 7. The index list is 0 1 2 0 2 3 4 5 6 4 6 7. Sections use the material indices in
	// reverse order, so a mix-up of section index and material index changes the results.
	FStaticMeshBuildData Data;
	for (int32 Quad = 0; Quad < 2; ++Quad)
	{
		const float X = (float)Quad;
		Data.Positions.Append({FVector3f(X, 0, 0), FVector3f(X + 1, 0, 0), FVector3f(X + 1, 1, 0), FVector3f(X, 1, 0)});
		Data.Normals.Append({FVector3f(0, 0, 1), FVector3f(0, 0, 1), FVector3f(0, 0, 1), FVector3f(0, 0, 1)});
		const uint32 V = 4 * Quad;
		Data.Indices.Append({V, V + 1, V + 2, V, V + 2, V + 3});
	}
	Data.UVs.AddDefaulted();
	for (const FVector3f& Position : Data.Positions)
	{
		// X runs from 0 to 2 over both quads, so halving it keeps U within 0 to 1.
		Data.UVs[0].Add(FVector2f(Position.X * 0.5f, Position.Y));
	}
	FStaticMeshBuildData::FSection First;
	First.MaterialIndex = 1;
	First.FirstIndex = 0;
	First.NumTriangles = 2;
	FStaticMeshBuildData::FSection Second;
	Second.MaterialIndex = 0;
	Second.FirstIndex = 6;
	Second.NumTriangles = 2;
	Data.Sections = {First, Second};
	return Data;
}
} // namespace

TEST(StaticMesh, BuildKeepsVerticesSectionsAndBounds)
{
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(Mesh->BuildFromData(MakeTwoQuads()));
	ASSERT_EQ(Mesh->GetNumLODs(), 1);
	const FStaticMeshLODResources& LOD = Mesh->GetRenderData()->LODResources[0];
	EXPECT_EQ(LOD.GetNumVertices(), 8);
	EXPECT_EQ(LOD.GetNumTriangles(), 4);
	// Eight vertices fit in 16-bit indices.
	EXPECT_FALSE(LOD.IndexBuffer.Is32Bit());
	// Position 7 is the second index of quad 1's first triangle, 4 5 6.
	EXPECT_EQ(LOD.IndexBuffer.GetIndex(7), 5u);
	// Vertex 5 is at (2, 0), which gives UV (1, 0). The next check asks for channel 3, which the
	// data does not have, and expects zero instead of a failure.
	EXPECT_EQ(LOD.VertexBuffers.StaticMeshVertexBuffer.GetVertexUV(5, 0), FVector2f(1.0f, 0.0f));
	EXPECT_EQ(LOD.VertexBuffers.StaticMeshVertexBuffer.GetVertexUV(5, 3), FVector2f(0.0f, 0.0f));
	EXPECT_EQ(LOD.VertexBuffers.StaticMeshVertexBuffer.VertexTangentZ(2), FVector3f(0, 0, 1));
	ASSERT_EQ(LOD.Sections.Num(), 2);
	EXPECT_EQ(LOD.Sections[1].FirstIndex, 6u);
	// The vertex range comes from the indices the section uses. Indices 6 to 11 refer to vertices
	// 4 to 7.
	EXPECT_EQ(LOD.Sections[1].MinVertexIndex, 4u);
	EXPECT_EQ(LOD.Sections[1].MaxVertexIndex, 7u);
	EXPECT_TRUE(Mesh->GetBoundingBox().Equals(FBox(FVector(0, 0, 0), FVector(2, 1, 0))));
	ASSERT_NE(Mesh->GetCollisionTriangleMesh(), nullptr);
	EXPECT_EQ(Mesh->GetCollisionTriangleMesh()->NumTriangles(), 4);
}

TEST(StaticMesh, InconsistentDataIsRefusedAndTheMeshStaysAsItWas)
{
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(Mesh->BuildFromData(MakeTwoQuads()));

	struct FCase
	{
		const char* Name;
		// Damages a fresh, valid copy in one place, so a refusal can be traced to that change
		// alone.
		TFunction<void(FStaticMeshBuildData&)> Break;
	};
	// The values sit close to the limits. Index 8 is one past the last vertex. Three triangles
	// from index 6 would need 15 of the 12 indices. A start of 5 with two triangles ends at 11,
	// inside the list, so only its not being a multiple of 3 can cause the refusal.
	const FCase Cases[] = {
		{"index out of range", [](FStaticMeshBuildData& D)
		 { D.Indices[4] = 8; }},
		{"indices not in threes", [](FStaticMeshBuildData& D)
		 { D.Indices.Pop(); }},
		{"short normals", [](FStaticMeshBuildData& D)
		 { D.Normals.Pop(); }},
		{"short UV channel", [](FStaticMeshBuildData& D)
		 { D.UVs[0].Pop(); }},
		{"section past the end", [](FStaticMeshBuildData& D)
		 { D.Sections[1].NumTriangles = 3; }},
		{"section off the triangle grid", [](FStaticMeshBuildData& D)
		 { D.Sections[1].FirstIndex = 5; }},
		{"negative material", [](FStaticMeshBuildData& D)
		 { D.Sections[0].MaterialIndex = -1; }},
		{"negative triangle count", [](FStaticMeshBuildData& D)
		 { D.Sections[0].NumTriangles = -2; }},
	};
	FTestLogCapture Capture;
	for (const FCase& Case : Cases)
	{
		FStaticMeshBuildData Data = MakeTwoQuads();
		Case.Break(Data);
		EXPECT_FALSE(Mesh->BuildFromData(Data)) << Case.Name;
		// A refused build must not clear or half replace the existing LOD, so the mesh still has
		// its 4 triangles.
		EXPECT_EQ(Mesh->GetNumTriangles(0), 4) << Case.Name;
	}
	// The second argument is the LOD index. The mesh has only LOD 0 here, so 3 would leave a gap
	// and is refused, while 1 adds the next level.
	EXPECT_FALSE(Mesh->BuildFromData(MakeTwoQuads(), 3));
	EXPECT_TRUE(Mesh->BuildFromData(MakeTwoQuads(), 1));
	EXPECT_EQ(Mesh->GetNumLODs(), 2);
}

TEST(StaticMesh, WideIndicesAndDefaultSection)
{
	FStaticMeshBuildData Data;
	// Index 69999 is above 65535, the largest 16-bit value, so the index buffer has to use 32
	// bits.
	Data.Positions.SetNum(70000);
	Data.Positions[0] = FVector3f(0, 0, 0);
	Data.Positions[1] = FVector3f(1, 0, 0);
	Data.Positions[69999] = FVector3f(0, 1, 0);
	Data.Indices = {0, 1, 69999};
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(Mesh->BuildFromData(Data));
	const FStaticMeshLODResources& LOD = Mesh->GetRenderData()->LODResources[0];
	EXPECT_TRUE(LOD.IndexBuffer.Is32Bit());
	// With no sections given, the build makes one that covers the single triangle and uses
	// material 0.
	ASSERT_EQ(LOD.Sections.Num(), 1);
	EXPECT_EQ(LOD.Sections[0].NumTriangles, 1u);
	EXPECT_EQ(LOD.Sections[0].MaterialIndex, 0);
	// One texture coordinate channel is present although the data has no UVs.
	EXPECT_EQ(LOD.GetNumTexCoords(), 1);
}

TEST(StaticMesh, CollisionFacesMapToSectionsSkippingThoseWithoutCollision)
{
	FStaticMeshBuildData Data = MakeTwoQuads();
	// Collision faces are numbered over colliding triangles only. With section 0 left out, faces 0
	// and 1 are the mesh's triangles 2 and 3, so both map to section 1 and face 2 does not exist.
	Data.Sections[0].bEnableCollision = false;
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(Mesh->BuildFromData(Data));
	EXPECT_EQ(Mesh->GetCollisionTriangleMesh()->NumTriangles(), 2);
	EXPECT_EQ(Mesh->GetSectionFromCollisionFaceIndex(0), 1);
	EXPECT_EQ(Mesh->GetSectionFromCollisionFaceIndex(1), 1);
	EXPECT_EQ(Mesh->GetSectionFromCollisionFaceIndex(2), INDEX_NONE);
	EXPECT_EQ(Mesh->GetSectionFromCollisionFaceIndex(-1), INDEX_NONE);

	// The first quad has no collision: a segment through it passes, one through the second hits face 0 or 1.
	FTriangleMeshHit Hit;
	EXPECT_FALSE(Mesh->GetCollisionTriangleMesh()->LineTrace(FVector(0.5, 0.5, 1), FVector(0.5, 0.5, -1), Hit));
	// The point (1.5, 0.5) lies on the diagonal shared by the quad's two triangles, so either face
	// may be reported. The check therefore compares the section and not the face index.
	ASSERT_TRUE(Mesh->GetCollisionTriangleMesh()->LineTrace(FVector(1.5, 0.5, 1), FVector(1.5, 0.5, -1), Hit));
	EXPECT_EQ(Mesh->GetSectionFromCollisionFaceIndex(Hit.TriangleIndex), 1);
}

TEST(StaticMesh, PreparedOnAWorkerItBuildsAsTheDirectBuildDoes)
{
	FStaticMeshBuildData Data = MakeTwoQuads();
	Data.Tangents.Init(FVector3f(1, 0, 0), Data.Positions.Num());
	Data.BinormalSigns.Init(-1.0f, Data.Positions.Num());
	FStaticMeshPreparedBuild Prepared;
	// The worker only prepares the data; the mesh object is created and filled on the test's own
	// thread. Both captures are references, so Data and Prepared must outlive the thread and stay
	// untouched until it is joined.
	std::thread Worker([&Prepared, &Data]()
					   { Prepared = UStaticMesh::PrepareBuild(Data); });
	// Joining comes before the first ASSERT, because returning while the thread is still joinable
	// would terminate the program.
	Worker.join();
	ASSERT_TRUE(Prepared.IsValid());
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(Mesh->BuildFromPrepared(MoveTemp(Prepared)));
	UStaticMesh* Direct = NewObject<UStaticMesh>();
	ASSERT_TRUE(Direct->BuildFromData(Data));
	EXPECT_EQ(Mesh->GetNumTriangles(0), Direct->GetNumTriangles(0));
	EXPECT_TRUE(Mesh->GetBounds().GetBox().Equals(Direct->GetBounds().GetBox()));
	EXPECT_EQ(Mesh->GetCollisionTriangleMesh()->NumTriangles(), 4);
	// Both sections collide here, so faces 0 and 1 belong to section 0 and faces 2 and 3 to
	// section 1.
	EXPECT_EQ(Mesh->GetSectionFromCollisionFaceIndex(3), 1);
	const FStaticMeshVertexBuffer& Attributes = Mesh->GetRenderData()->LODResources[0].VertexBuffers.StaticMeshVertexBuffer;
	// The normal (0, 0, 1) crossed with the tangent (1, 0, 0) is (0, 1, 0), and the sign -1 flips
	// it to (0, -1, 0).
	EXPECT_EQ(Attributes.VertexTangentY(0), FVector3f(0, -1, 0)) << "the bitangent sign is kept";

	// Refused data prepares to nothing and leaves the mesh as it was.
	FStaticMeshBuildData Broken = MakeTwoQuads();
	// Three signs for eight vertices do not match, so preparation fails and puts its reason in
	// Problem.
	Broken.BinormalSigns.Init(1.0f, 3);
	FStaticMeshPreparedBuild Refused = UStaticMesh::PrepareBuild(Broken);
	EXPECT_FALSE(Refused.IsValid());
	EXPECT_FALSE(Refused.Problem.IsEmpty());
	EXPECT_FALSE(Mesh->BuildFromPrepared(MoveTemp(Refused)));
	EXPECT_EQ(Mesh->GetNumTriangles(0), 4);
}

TEST(StaticMesh, MovedDataBuildsAsCopiedDataAndCollidesOnlyWhereAsked)
{
	const FStaticMeshBuildData Data = MakeTwoQuads();
	// A separate copy is moved from, which leaves Data whole for the second build and the
	// comparison.
	FStaticMeshBuildData Moved = Data;
	UStaticMesh* FromMoved = NewObject<UStaticMesh>();
	ASSERT_TRUE(FromMoved->BuildFromPrepared(UStaticMesh::PrepareBuild(MoveTemp(Moved))));
	UStaticMesh* FromCopy = NewObject<UStaticMesh>();
	ASSERT_TRUE(FromCopy->BuildFromData(Data));
	const FStaticMeshLODResources& A = FromMoved->GetRenderData()->LODResources[0];
	const FStaticMeshLODResources& B = FromCopy->GetRenderData()->LODResources[0];
	// The buffers are compared element by element, so a change in vertex order between the two
	// ways of building would show as well.
	EXPECT_EQ(A.VertexBuffers.PositionVertexBuffer.Positions, B.VertexBuffers.PositionVertexBuffer.Positions);
	EXPECT_EQ(A.VertexBuffers.StaticMeshVertexBuffer.TangentZ, B.VertexBuffers.StaticMeshVertexBuffer.TangentZ);
	EXPECT_EQ(A.VertexBuffers.StaticMeshVertexBuffer.TexCoords[0], B.VertexBuffers.StaticMeshVertexBuffer.TexCoords[0]);
	EXPECT_EQ(A.IndexBuffer.Indices, B.IndexBuffer.Indices);
	ASSERT_EQ(A.Sections.Num(), 2);
	EXPECT_EQ(A.Sections[1].MinVertexIndex, 4u);
	EXPECT_EQ(A.Sections[1].MaxVertexIndex, 7u);
	EXPECT_TRUE(FromMoved->GetBounds().GetBox().Equals(FromCopy->GetBounds().GetBox()));
	EXPECT_EQ(FromMoved->GetCollisionTriangleMesh()->NumTriangles(), 4);

	// No section asked for collision: the mesh builds, and queries miss it.
	FStaticMeshBuildData Visual = MakeTwoQuads();
	for (FStaticMeshBuildData::FSection& Section : Visual.Sections)
	{
		Section.bEnableCollision = false;
	}
	UStaticMesh* Shown = NewObject<UStaticMesh>();
	ASSERT_TRUE(Shown->BuildFromPrepared(UStaticMesh::PrepareBuild(MoveTemp(Visual))));
	EXPECT_EQ(Shown->GetNumTriangles(0), 4);
	// A mesh without colliding sections still has a collision mesh, one with no triangles, so
	// callers get an empty object and not null.
	ASSERT_NE(Shown->GetCollisionTriangleMesh(), nullptr);
	EXPECT_EQ(Shown->GetCollisionTriangleMesh()->NumTriangles(), 0);
	FTriangleMeshHit Hit;
	EXPECT_FALSE(Shown->GetCollisionTriangleMesh()->LineTrace(FVector(0.5, 0.5, 1), FVector(0.5, 0.5, -1), Hit));
	EXPECT_EQ(Shown->GetSectionFromCollisionFaceIndex(0), INDEX_NONE);
}

TEST(StaticMeshComponent, SlotsComeFromTheMeshAndOverridesWin)
{
	UMaterial* Stone = NewObject<UMaterial>();
	UMaterial* Wood = NewObject<UMaterial>();
	UMaterial* Paint = NewObject<UMaterial>();
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(Mesh->BuildFromData(MakeTwoQuads()));
	Mesh->AddMaterial(Stone, FName(TEXT("Stone")));
	Mesh->AddMaterial(Wood, FName(TEXT("Wood")));

	UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>();
	EXPECT_EQ(Component->GetNumMaterials(), 0);
	EXPECT_EQ(Component->GetMaterial(0), nullptr);
	EXPECT_EQ(Component->GetCollisionProfileName(), FName(TEXT("BlockAll")));
	// The return value tells whether the mesh changed, so setting the same mesh again gives false.
	EXPECT_TRUE(Component->SetStaticMesh(Mesh));
	EXPECT_FALSE(Component->SetStaticMesh(Mesh));
	EXPECT_EQ(Component->GetNumMaterials(), 2);
	EXPECT_EQ(Component->GetMaterial(1), Wood);
	EXPECT_EQ(Component->GetMaterialSlotNames(), TArray<FName>({FName(TEXT("Stone")), FName(TEXT("Wood"))}));
	// The slot was added as Wood: name lookup ignores case.
	EXPECT_EQ(Component->GetMaterialIndex(FName(TEXT("wood"))), 1);
	EXPECT_EQ(Component->GetMaterialIndex(FName(TEXT("Glass"))), INDEX_NONE);

	const int32 DirtyBefore = Component->GetRenderStateDirtyCount();
	Component->SetMaterial(1, Paint);
	EXPECT_EQ(Component->GetMaterial(1), Paint);
	EXPECT_EQ(Component->GetMaterial(0), Stone);
	// Only an increase is required, so the test does not fix how many times one change marks the
	// render state.
	EXPECT_GT(Component->GetRenderStateDirtyCount(), DirtyBefore);
	Component->SetMaterialByName(FName(TEXT("Stone")), Paint);
	EXPECT_EQ(Component->GetMaterial(0), Paint);
	// A negative slot index is ignored, and a null material removes the override, so slot 1 falls
	// back to the mesh's Wood.
	Component->SetMaterial(-1, Wood);
	Component->SetMaterial(1, nullptr);
	EXPECT_EQ(Component->GetMaterial(1), Wood);
	EXPECT_EQ(Component->GetMaterials(), TArray<UMaterialInterface*>({Paint, Wood}));

	// Face index to material: section 0 draws slot 1.
	int32 Section = INDEX_NONE;
	EXPECT_EQ(Component->GetMaterialFromCollisionFaceIndex(1, Section), Wood);
	EXPECT_EQ(Section, 0);
	// Face 2 lies in section 1, which uses slot 0, and that slot is overridden with Paint.
	EXPECT_EQ(Component->GetMaterialFromCollisionFaceIndex(2, Section), Paint);
	EXPECT_EQ(Section, 1);
	EXPECT_EQ(Component->GetMaterialFromCollisionFaceIndex(9, Section), nullptr);
	// Section held 1 from the call before, so this shows that a face out of range resets the
	// output as well as returning null.
	EXPECT_EQ(Section, INDEX_NONE);

	Component->SetOverlayMaterial(Paint);
	EXPECT_EQ(Component->GetOverlayMaterial(), Paint);
}

TEST(StaticMeshComponent, MaterialsAreKeptAliveBySlotsAndOverrides)
{
	UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>();
	// Rooting the component makes it the one object here that is held directly. The mesh and the
	// materials survive only if the collector reaches them through it.
	Component->AddToRoot();
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(Mesh->BuildFromData(MakeTwoQuads()));
	Mesh->AddMaterial(NewObject<UMaterial>(), FName(TEXT("Slot")));
	Component->SetStaticMesh(Mesh);
	Component->SetMaterial(0, NewObject<UMaterial>());
	Component->SetOverlayMaterial(NewObject<UMaterial>());
	// Weak pointers do not keep their objects alive, so they can report what the collector
	// removed. The slot's material is read from the mesh and the override from the component,
	// which makes them two different objects.
	const TWeakObjectPtr<UStaticMesh> WeakMesh(Mesh);
	const TWeakObjectPtr<UMaterialInterface> WeakSlot(Mesh->GetMaterial(0));
	const TWeakObjectPtr<UMaterialInterface> WeakOverride(Component->GetMaterial(0));
	const TWeakObjectPtr<UMaterialInterface> WeakOverlay(Component->GetOverlayMaterial());
	CollectGarbage();
	EXPECT_TRUE(WeakMesh.IsValid());
	EXPECT_TRUE(WeakSlot.IsValid());
	EXPECT_TRUE(WeakOverride.IsValid());
	EXPECT_TRUE(WeakOverlay.IsValid());
	// After this, the next collection may free the component and the mesh, so the raw pointers
	// must not be used again and only the weak ones are read.
	Component->RemoveFromRoot();
	CollectGarbage();
	EXPECT_FALSE(WeakMesh.IsValid());
	EXPECT_FALSE(WeakOverride.IsValid());
}

TEST(StaticMeshComponent, DynamicMaterialInstancesReplaceTheSlotOnce)
{
	UMaterial* Base = NewObject<UMaterial>();
	UMaterial* Overlay = NewObject<UMaterial>();
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	ASSERT_TRUE(Mesh->BuildFromData(MakeTwoQuads()));
	Mesh->AddMaterial(Base, FName(TEXT("Body")));
	UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>();
	Component->SetStaticMesh(Mesh);

	// The new instance takes the slot's current material as its parent and becomes the component's
	// override for that slot.
	UMaterialInstanceDynamic* Instance = Component->CreateDynamicMaterialInstance(0);
	ASSERT_NE(Instance, nullptr);
	EXPECT_EQ(Instance->GetParent(), Base);
	EXPECT_EQ(Component->GetMaterial(0), Instance);
	// The mesh asset keeps its own material; only the component's slot changed.
	EXPECT_EQ(Mesh->GetMaterial(0), Base);
	// The slot already holds a dynamic instance, so it is returned as it is instead of being
	// wrapped in another one.
	EXPECT_EQ(Component->CreateDynamicMaterialInstance(0), Instance);

	// An explicit source material gives a new instance even though the slot already holds one, and
	// its parent is that source, not the earlier instance.
	UMaterialInstanceDynamic* FromOverlay = Component->CreateDynamicMaterialInstance(0, Overlay);
	ASSERT_NE(FromOverlay, nullptr);
	EXPECT_NE(FromOverlay, Instance);
	EXPECT_EQ(FromOverlay->GetParent(), Overlay);

	FTestLogCapture Capture;
	// The mesh has one material slot, so slot 5 has nothing to make an instance from and the
	// result is null.
	EXPECT_EQ(Component->CreateDynamicMaterialInstance(5), nullptr);
}
