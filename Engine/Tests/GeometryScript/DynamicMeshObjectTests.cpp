/*
 * Exercises the mesh object that wraps a raw mesh and announces edits, and the pool that recycles
 * such objects. FChangeCounter subscribes to one object and shows which calls send an event; the
 * other tests follow ownership, first of the raw mesh as it is taken out and put back, then of
 * whole objects as they go between pool and caller.
 */
#include "CoreMinimal.h"
#include "GeometryScript/MeshQueryFunctions.h"
#include "UDynamicMesh.h"

#include <gtest/gtest.h>

using UE::Geometry::FDynamicMesh3;

namespace
{
// Counts the change events of one mesh object.
struct FChangeCounter
{
	explicit FChangeCounter(UDynamicMesh* Mesh)
	{
		// The handler keeps a pointer to this counter, so the counter must stay in place and
		// outlive any further edit of the mesh.
		Mesh->OnMeshChanged().AddLambda([this](UDynamicMesh*, FDynamicMeshChangeInfo Info) {
			++Count;
			LastType = Info.Type;
		});
	}
	int32 Count = 0;
	EDynamicMeshChangeType LastType = EDynamicMeshChangeType::GeneralEdit;
};
} // namespace

TEST(DynamicMeshObject, EditsBroadcastAndReadsDoNot)
{
	UDynamicMesh* Mesh = NewObject<UDynamicMesh>();
	FChangeCounter Changes(Mesh);
	EXPECT_TRUE(Mesh->IsEmpty());
	ASSERT_TRUE(Mesh->GetMeshRef().HasAttributes());

	Mesh->ResetToCube();
	EXPECT_EQ(Changes.Count, 1);
	EXPECT_EQ(Changes.LastType, EDynamicMeshChangeType::MeshReplacementChange);
	EXPECT_EQ(Mesh->GetTriangleCount(), 12);
	EXPECT_TRUE(Mesh->GetMeshRef().IsClosed());
	double Area = 0;
	double Volume = 0;
	UE::GeometryScript::GetMeshVolumeArea(Mesh->GetMeshRef(), Area, Volume);
	EXPECT_NEAR(Volume, 1.0e6, 1e-3);
	EXPECT_NEAR(Area, 6.0e4, 1e-3);

	int32 Seen = 0;
	Mesh->ProcessMesh([&](const FDynamicMesh3& ReadMesh) { Seen = ReadMesh.TriangleCount(); });
	EXPECT_EQ(Seen, 12);
	EXPECT_EQ(Changes.Count, 1);

	Mesh->EditMesh([](FDynamicMesh3& EditMesh) { EditMesh.RemoveTriangle(0); }, EDynamicMeshChangeType::MeshChange);
	EXPECT_EQ(Changes.Count, 2);
	EXPECT_EQ(Changes.LastType, EDynamicMeshChangeType::MeshChange);
	EXPECT_EQ(Mesh->GetTriangleCount(), 11);

	// The last argument holds the event back: the triangle goes, but the count stays at 2, and the
	// Reset below adds one event, not two.
	Mesh->EditMesh([](FDynamicMesh3& EditMesh) { EditMesh.RemoveTriangle(1); }, EDynamicMeshChangeType::MeshChange, EDynamicMeshAttributeChangeFlags::Unknown, true);
	EXPECT_EQ(Changes.Count, 2);

	Mesh->Reset();
	EXPECT_EQ(Changes.Count, 3);
	EXPECT_TRUE(Mesh->IsEmpty());
	EXPECT_TRUE(Mesh->GetMeshRef().HasAttributes());
}

TEST(DynamicMeshObject, ExtractHandsTheMeshOverAndLeavesAnEmptyOne)
{
	UDynamicMesh* Mesh = NewObject<UDynamicMesh>();
	Mesh->ResetToCube();
	TUniquePtr<FDynamicMesh3> Taken = Mesh->ExtractMesh();
	ASSERT_TRUE(Taken.IsValid());
	EXPECT_EQ(Taken->TriangleCount(), 12);
	// The object stays usable after an extract, because an empty mesh takes the place of the one
	// moved out.
	ASSERT_NE(Mesh->GetMeshPtr(), nullptr);
	EXPECT_TRUE(Mesh->IsEmpty());

	Mesh->SetMesh(MoveTemp(*Taken));
	EXPECT_EQ(Mesh->GetTriangleCount(), 12);
}

TEST(DynamicMeshPool, ReusesReturnedMeshesClearedAndIgnoresStrangers)
{
	UDynamicMeshPool* Pool = NewObject<UDynamicMeshPool>();
	UDynamicMesh* First = Pool->RequestMesh();
	UDynamicMesh* Second = Pool->RequestMesh();
	ASSERT_NE(First, nullptr);
	ASSERT_NE(First, Second);
	EXPECT_EQ(Pool->GetNumAllocatedMeshes(), 2);
	First->ResetToCube();

	Pool->ReturnMesh(First);
	// A second return must not cache the mesh twice, or two later requests could receive the same
	// object.
	Pool->ReturnMesh(First);
	EXPECT_EQ(Pool->GetNumCachedMeshes(), 1);
	UDynamicMesh* Again = Pool->RequestMesh();
	EXPECT_EQ(Again, First);
	EXPECT_TRUE(Again->IsEmpty());

	UDynamicMesh* Stranger = NewObject<UDynamicMesh>();
	Stranger->ResetToCube();
	Pool->ReturnMesh(Stranger);
	Pool->ReturnMesh(nullptr);
	EXPECT_EQ(Pool->GetNumCachedMeshes(), 0);
	EXPECT_FALSE(Stranger->IsEmpty());

	// First is out again and Second never came back, so this returns both.
	Pool->ReturnAllMeshes();
	EXPECT_EQ(Pool->GetNumCachedMeshes(), 2);
	Pool->FreeAllMeshes();
	EXPECT_EQ(Pool->GetNumAllocatedMeshes(), 0);
	EXPECT_NE(Pool->RequestMesh(), nullptr);
}
