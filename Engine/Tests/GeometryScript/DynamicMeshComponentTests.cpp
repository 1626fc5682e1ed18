/*
 * Checks a mesh component from edit to result: bounds, collision, render geometry, and the pool of
 * scratch meshes on its actor. The main fixture spawns one actor in a fresh world per test;
 * BuildBox fills its mesh through the library calls and Trace sends a ray at that one component. A
 * change normally reaches the component by the mesh object's change event, while code that edits
 * the raw mesh must call NotifyMeshUpdated itself. Many expected positions and counts come from
 * the box BuildBox makes, so they depend on its size and material ids.
 */
#include "CoreMinimal.h"
#include "Components/DynamicMeshComponent.h"
#include "CollisionQueryParams.h"
#include "DynamicMeshActor.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "Materials/Material.h"
#include "Rendering/PrimitiveRenderGeometry.h"
#include "GeometryScript/CollisionFunctions.h"
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "UDynamicMesh.h"

#include <gtest/gtest.h>

using UE::Geometry::FDynamicMesh3;

class DynamicMeshComponentTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		World = UWorld::CreateWorld(EWorldType::Game, false);
		ASSERT_NE(World, nullptr);
		World->BeginPlay();
		Actor = World->SpawnActor<ADynamicMeshActor>();
		ASSERT_NE(Actor, nullptr);
		Component = Actor->GetDynamicMeshComponent();
	}
	void TearDown() override
	{
		World->DestroyWorld(false);
		// The world goes first, so that the collection can reclaim its actors and the loose meshes
		// a test made before the next test starts.
		CollectGarbage();
	}

	// A 100 cm box centred at the origin whose two +X triangles carry material id 1, the rest 0.
	void BuildBox()
	{
		UDynamicMesh* Mesh = Component->GetDynamicMesh();
		UGeometryScriptLibrary_MeshMaterialFunctions::EnableMaterialIDs(Mesh);
		UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(Mesh, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 100, 100, 100, 0, 0, 0,
																 EGeometryScriptPrimitiveOriginMode::Center);
		Mesh->EditMesh([](FDynamicMesh3& Edit) {
			for (int32 TriangleID : Edit.TriangleIndicesItr())
			{
				// Normals of an axis-aligned box have an X of 1, 0 or -1, so the threshold picks
				// the two +X triangles and leaves room for rounding.
				if (Edit.GetTriNormal(TriangleID).X > 0.99)
				{
					Edit.Attributes()->GetMaterialID()->SetValue(TriangleID, 1);
				}
			}
		});
	}

	bool Trace(const FVector& Start, const FVector& End, bool bComplex, FHitResult& Hit)
	{
		FCollisionQueryParams Params(NAME_None, bComplex);
		// Hit.FaceIndex is used by the tests as a triangle id, so the query has to ask for it.
		Params.bReturnFaceIndex = true;
		return Component->LineTraceComponent(Hit, Start, End, Params);
	}

	// Plain pointers that the garbage collector does not see; the objects live through the world,
	// so they are valid between SetUp and TearDown.
	UWorld* World = nullptr;
	ADynamicMeshActor* Actor = nullptr;
	UDynamicMeshComponent* Component = nullptr;
};

TEST_F(DynamicMeshComponentTest, MeshEditsReachTheComponentAndItsBounds)
{
	const int32 UpdatesBefore = Component->GetMeshUpdateCount();
	BuildBox();
	EXPECT_GT(Component->GetMeshUpdateCount(), UpdatesBefore);
	EXPECT_TRUE(Component->GetLocalBounds().Min.Equals(FVector(-50, -50, -50)));
	EXPECT_TRUE(Component->GetLocalBounds().Max.Equals(FVector(50, 50, 50)));

	Actor->SetActorLocation(FVector(1000, 0, 0));
	EXPECT_NEAR(Component->Bounds.Origin.X, 1000.0, 1e-6);
	EXPECT_NEAR(Component->Bounds.BoxExtent.X, 50.0, 1e-6);

	// A mesh object swapped in is followed from then on; the old one no longer reaches the component.
	UDynamicMesh* Old = Component->GetDynamicMesh();
	UDynamicMesh* Replacement = NewObject<UDynamicMesh>(Component);
	Component->SetDynamicMesh(Replacement);
	EXPECT_FALSE(Component->GetLocalBounds().IsValid);
	// Read after the swap, so an update caused by the swap itself is not counted against the edits
	// that follow.
	const int32 Updates = Component->GetMeshUpdateCount();
	Old->ResetToCube();
	EXPECT_EQ(Component->GetMeshUpdateCount(), Updates);
	Replacement->ResetToCube();
	EXPECT_EQ(Component->GetMeshUpdateCount(), Updates + 1);
	Component->SetDynamicMesh(nullptr);
	EXPECT_EQ(Component->GetDynamicMesh(), Replacement);

	// A component made at run time owns a mesh of its own too.
	UDynamicMeshComponent* Made = NewObject<UDynamicMeshComponent>(Actor);
	ASSERT_NE(Made->GetDynamicMesh(), nullptr);
	EXPECT_NE(Made->GetDynamicMesh(), Component->GetDynamicMesh());
	Made->GetDynamicMesh()->ResetToCube();
	EXPECT_TRUE(Made->GetLocalBounds().Max.Equals(FVector(50, 50, 50)));
}

TEST_F(DynamicMeshComponentTest, ComplexCollisionHitsTrianglesWithTheirIdsAndMaterials)
{
	BuildBox();
	FHitResult Hit;
	// Complex collision is off until enabled: nothing to hit.
	EXPECT_FALSE(Trace(FVector(200, 0, 10), FVector(-200, 0, 10), true, Hit));
	EXPECT_EQ(Component->GetCollisionTriangleMesh(), nullptr);

	Component->SetComplexAsSimpleCollisionEnabled(true);
	EXPECT_EQ(Component->GetCollisionTraceFlag(), CTF_UseComplexAsSimple);
	// With complex-as-simple on, both kinds of query run against the triangles, so both must meet
	// the +X face at X = 50 and report a triangle with the id 1 set by BuildBox.
	for (bool bComplex : {true, false})
	{
		ASSERT_TRUE(Trace(FVector(200, 0, 10), FVector(-200, 0, 10), bComplex, Hit)) << bComplex;
		EXPECT_NEAR(Hit.Location.X, 50.0, 1e-6);
		EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(1, 0, 0), 1e-6));
		ASSERT_TRUE(Component->GetMesh()->IsTriangle(Hit.FaceIndex));
		bool bValid = false;
		EXPECT_EQ(UGeometryScriptLibrary_MeshMaterialFunctions::GetTriangleMaterialID(Component->GetDynamicMesh(), Hit.FaceIndex, bValid), 1);
	}

	UMaterialInterface* const NoMaterial = nullptr;
	Component->SetNumMaterials(2);
	EXPECT_EQ(Component->GetNumMaterials(), 2);
	// Starts at a value that is no slot, so the 1 below must have been written by the call. The
	// slot is reported even though no material is assigned to it.
	int32 Section = -1;
	EXPECT_EQ(Component->GetMaterialFromCollisionFaceIndex(Hit.FaceIndex, Section), NoMaterial);
	EXPECT_EQ(Section, 1);

	// Cutting the mesh moves the collision with it: a hole through the middle lets the ray pass.
	UDynamicMesh* Cutter = NewObject<UDynamicMesh>();
	UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(Cutter, FGeometryScriptPrimitiveOptions(), FTransform::Identity, 300, 40, 40, 0, 0, 0,
															 EGeometryScriptPrimitiveOriginMode::Center);
	// Keep the ray off the cut's own edges.
	EXPECT_TRUE(Trace(FVector(200, 5, 5), FVector(-200, 5, 5), true, Hit));
	UE::GeometryScript::ApplyMeshBoolean(*Component->GetMesh(), FTransform::Identity, Cutter->GetMeshRef(), FTransform::Identity,
										 EGeometryScriptBooleanOperation::Subtract, FGeometryScriptMeshBooleanOptions());
	// The boolean above works on the raw mesh and sends no change event, so without this call the
	// collision would keep the uncut triangles.
	Component->NotifyMeshUpdated();
	EXPECT_FALSE(Trace(FVector(200, 5, 5), FVector(-200, 5, 5), true, Hit));
	// The hole spans -20 to 20 in Y and Z, so a ray at 35 still meets solid box, which ends at 50.
	EXPECT_TRUE(Trace(FVector(200, 35, 35), FVector(-200, 35, 35), true, Hit));
}

TEST_F(DynamicMeshComponentTest, DeferredCollisionWaitsForUpdateCollision)
{
	// Both switches are set while the mesh is still empty, so BuildBox just marks collision as
	// pending and the first trace meets the old, empty state.
	Component->SetComplexAsSimpleCollisionEnabled(true);
	Component->SetDeferredCollisionUpdatesEnabled(true);
	BuildBox();
	FHitResult Hit;
	EXPECT_TRUE(Component->IsCollisionUpdatePending());
	EXPECT_FALSE(Trace(FVector(200, 0, 10), FVector(-200, 0, 10), true, Hit));
	Component->UpdateCollision();
	EXPECT_FALSE(Component->IsCollisionUpdatePending());
	EXPECT_TRUE(Trace(FVector(200, 0, 10), FVector(-200, 0, 10), true, Hit));
}

TEST_F(DynamicMeshComponentTest, SimpleCollisionFromTheMeshIsItsBox)
{
	UDynamicMesh* Mesh = Component->GetDynamicMesh();
	// An L of two boxes: the simple box covers the empty corner, the triangles do not.
	UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(Mesh, FGeometryScriptPrimitiveOptions(), FTransform(FVector(50, 0, 0)), 100, 20, 20, 0, 0, 0,
															 EGeometryScriptPrimitiveOriginMode::Center);
	UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(Mesh, FGeometryScriptPrimitiveOptions(), FTransform(FVector(0, 50, 0)), 20, 100, 20, 0, 0, 0,
															 EGeometryScriptPrimitiveOriginMode::Center);
	// Turned on without complex-as-simple, so simple queries use the shapes and complex ones the
	// triangles, and the two can disagree.
	Component->bEnableComplexCollision = true;
	UGeometryScriptLibrary_CollisionFunctions::SetDynamicMeshCollisionFromMesh(Mesh, Component, FGeometryScriptCollisionFromMeshOptions());
	ASSERT_EQ(Component->GetSimpleCollisionShapes().Boxes.Num(), 1);

	FHitResult Hit;
	const FVector Start(80, 80, 100);
	const FVector End(80, 80, -100);
	// The mesh spans -10 to 100 in X and Y and -10 to 10 in Z, so the ray at (80, 80) meets the
	// simple box's top at 10 but passes between the arms of the L.
	ASSERT_TRUE(Trace(Start, End, false, Hit));
	EXPECT_NEAR(Hit.Location.Z, 10.0, 1e-6);
	EXPECT_TRUE(Hit.ImpactNormal.Equals(FVector(0, 0, 1), 1e-6));
	EXPECT_FALSE(Trace(Start, End, true, Hit));

	// Box overlaps see the same shapes: a small box in the empty corner touches the simple box only; a box turned
	// by 45 degrees facing the simple box's corner across the diagonal touches it only when close enough, its own
	// bounding box overlapping in both cases.
	const FVector Corner(80, 80, 0);
	EXPECT_TRUE(Component->OverlapComponentWithBox(Corner, FQuat::Identity, FVector(5, 5, 5), false));
	EXPECT_FALSE(Component->OverlapComponentWithBox(Corner, FQuat::Identity, FVector(5, 5, 5), true));
	const FQuat Turned(FVector(0, 0, 1), FMath::DegreesToRadians(45.0));
	// The simple box's corner is at (100, 100) and the turned box reaches 10 along the diagonal.
	// From 108 the distance is 8 x 1.414 = 11.3, a miss; from 106 it is 8.5, a touch.
	EXPECT_FALSE(Component->OverlapComponentWithBox(FVector(108, 108, 0), Turned, FVector(10, 10, 10), false));
	EXPECT_TRUE(Component->OverlapComponentWithBox(FVector(106, 106, 0), Turned, FVector(10, 10, 10), false));
	Actor->SetActorScale3D(FVector(2, 2, 2));
	// Scale 2 moves the corner to (200, 200) but leaves the query box alone, so the same distances
	// of 8.5 and 11.3 decide again.
	EXPECT_TRUE(Component->OverlapComponentWithBox(FVector(206, 206, 0), Turned, FVector(10, 10, 10), false));
	EXPECT_FALSE(Component->OverlapComponentWithBox(FVector(208, 208, 0), Turned, FVector(10, 10, 10), false));
	Actor->SetActorScale3D(FVector(1, 1, 1));

	UGeometryScriptLibrary_CollisionFunctions::ResetDynamicMeshCollision(Component);
	EXPECT_TRUE(Component->GetSimpleCollisionShapes().IsEmpty());
	// Without simple shapes the triangles answer simple queries too.
	EXPECT_FALSE(Trace(Start, End, false, Hit));
	EXPECT_TRUE(Trace(FVector(50, 0, 100), FVector(50, 0, -100), false, Hit));

	UGeometryScriptDebug* Debug = NewObject<UGeometryScriptDebug>();
	UGeometryScriptLibrary_CollisionFunctions::SetDynamicMeshCollisionFromMesh(Mesh, nullptr, FGeometryScriptCollisionFromMeshOptions(), Debug);
	EXPECT_EQ(Debug->Messages.Num(), 1);
}

class DynamicMeshActorTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		World = UWorld::CreateWorld(EWorldType::Game, false);
		ASSERT_NE(World, nullptr);
		World->BeginPlay();
	}
	void TearDown() override
	{
		World->DestroyWorld(false);
		CollectGarbage();
	}
	UWorld* World = nullptr;
};

TEST_F(DynamicMeshActorTest, RootIsItsMeshComponentAndComputeMeshesComeFromThePool)
{
	ADynamicMeshActor* Actor = World->SpawnActor<ADynamicMeshActor>();
	ASSERT_NE(Actor, nullptr);
	UDynamicMeshComponent* Component = Actor->GetDynamicMeshComponent();
	ASSERT_NE(Component, nullptr);
	EXPECT_EQ(Actor->GetRootComponent(), Component);
	ASSERT_NE(Component->GetDynamicMesh(), nullptr);

	UDynamicMesh* Scratch = Actor->AllocateComputeMesh();
	ASSERT_NE(Scratch, nullptr);
	Scratch->ResetToCube();
	EXPECT_TRUE(Actor->ReleaseComputeMesh(Scratch));
	// The component's own mesh did not come from the pool, so it is refused, as is null.
	EXPECT_FALSE(Actor->ReleaseComputeMesh(Component->GetDynamicMesh()));
	EXPECT_FALSE(Actor->ReleaseComputeMesh(nullptr));
	// The pool reuses the returned object, and the cube put in it before must be gone.
	EXPECT_EQ(Actor->AllocateComputeMesh(), Scratch);
	EXPECT_TRUE(Scratch->IsEmpty());

	UDynamicMesh* Other = Actor->AllocateComputeMesh();
	Actor->ReleaseAllComputeMeshes();
	EXPECT_EQ(Actor->GetComputeMeshPool()->GetNumCachedMeshes(), 2);
	Actor->FreeAllComputeMeshes();
	EXPECT_EQ(Actor->GetComputeMeshPool()->GetNumAllocatedMeshes(), 0);
	EXPECT_FALSE(Actor->ReleaseComputeMesh(Other));

	// The scratch meshes belong to the actor and survive a collection while it lives.
	UDynamicMesh* Kept = Actor->AllocateComputeMesh();
	// A weak pointer does not keep its object alive and the collector ignores local raw pointers,
	// so survival here means the actor holds the mesh.
	TWeakObjectPtr<UDynamicMesh> WeakKept(Kept);
	CollectGarbage();
	EXPECT_TRUE(WeakKept.IsValid());
}

TEST_F(DynamicMeshComponentTest, RenderGeometryHasOneSectionPerMaterialSlot)
{
	BuildBox();
	UMaterial* Front = NewObject<UMaterial>();
	Component->SetNumMaterials(2);
	Component->SetMaterial(1, Front);
	FPrimitiveRenderGeometry Geometry;
	ASSERT_TRUE(Component->GetRenderGeometry(Geometry));
	ASSERT_EQ(Geometry.Sections.Num(), 2);
	EXPECT_EQ(Geometry.Sections[0].NumTriangles, 10);
	EXPECT_EQ(Geometry.Sections[1].NumTriangles, 2);
	EXPECT_EQ(Geometry.Sections[1].Material, Front);
	EXPECT_EQ(Geometry.Positions.Num(), 36) << "corners are not shared";
	EXPECT_EQ(Geometry.Normals.Num(), Geometry.Positions.Num());
	for (int32 Corner = 0; Corner < 6; ++Corner)
	{
		// Section 1 covers two triangles, so six entries from FirstIndex; each is an index into
		// the positions shared by both sections.
		EXPECT_NEAR(Geometry.Positions[int32(Geometry.Indices[Geometry.Sections[1].FirstIndex + Corner])].X, 50.0f, 1e-4f) << "the +X face";
	}
	Component->GetDynamicMesh()->Reset();
	Geometry.Reset();
	EXPECT_FALSE(Component->GetRenderGeometry(Geometry));
}
