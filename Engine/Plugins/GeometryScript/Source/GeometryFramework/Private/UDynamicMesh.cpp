/*
 * Wraps a mesh in an object that tells listeners when it changes, and recycles such objects
 * through a pool. Resets, replacements and edits all end in BroadcastChange, except edits that
 * defer it. A mesh is in place whenever listeners are called, so they can read it straight away.
 * The pool remembers every mesh it made and keeps the returned ones, already cleared, for the next
 * request.
 */
#include "UDynamicMesh.h"

#include "DynamicMesh/MeshNormals.h"

using UE::Geometry::FDynamicMesh3;

namespace
{
FDynamicMeshChangeInfo MakeChangeInfo(EDynamicMeshChangeType Type, EDynamicMeshAttributeChangeFlags Flags = EDynamicMeshAttributeChangeFlags::Unknown)
{
	FDynamicMeshChangeInfo Info;
	Info.Type = Type;
	Info.Flags = Flags;
	return Info;
}
} // namespace

UDynamicMesh::UDynamicMesh()
{
	InitializeNewMesh();
}

void UDynamicMesh::InitializeNewMesh()
{
	Mesh = MakeUnique<FDynamicMesh3>();
	Mesh->EnableAttributes();
}

UDynamicMesh* UDynamicMesh::Reset()
{
	// Cleared in place rather than reallocated, so a spatial tree built earlier sees a new change stamp on the
	// same mesh and knows it is stale.
	Mesh->Clear();
	Mesh->EnableAttributes();
	BroadcastChange(FDynamicMeshChangeInfo());
	return this;
}

UDynamicMesh* UDynamicMesh::ResetToCube()
{
	FDynamicMesh3 Cube;
	Cube.EnableAttributes();
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		// Each bit of the corner number picks a side: corner 5 is binary 101, so it lies at (50,
		// -50, 50).
		Cube.AppendVertex(FVector3d((Corner & 1) ? 50 : -50, (Corner & 2) ? 50 : -50, (Corner & 4) ? 50 : -50));
	}
	// Two outward-facing triangles per face, corners numbered by their X, Y and Z bits.
	static const int32 Faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
	for (int32 Face = 0; Face < 6; ++Face)
	{
		const int32 Group = Cube.AllocateTriangleGroup();
		// Both triangles share the face's first and third corners as their diagonal, and one group
		// marks them as a single face.
		Cube.AppendTriangle(Faces[Face][0], Faces[Face][1], Faces[Face][2], Group);
		Cube.AppendTriangle(Faces[Face][0], Faces[Face][2], Faces[Face][3], Group);
	}
	UE::Geometry::FMeshNormals::InitializeOverlayToPerTriangleNormals(Cube.Attributes()->PrimaryNormals());
	// The cube is built aside and moved in whole, so listeners get one event for the finished
	// shape.
	SetMesh(MoveTemp(Cube));
	return this;
}

bool UDynamicMesh::IsEmpty() const
{
	return Mesh->TriangleCount() == 0;
}

int32 UDynamicMesh::GetTriangleCount() const
{
	return Mesh->TriangleCount();
}

void UDynamicMesh::EditMesh(TFunctionRef<void(FDynamicMesh3&)> EditFunc, EDynamicMeshChangeType ChangeType, EDynamicMeshAttributeChangeFlags ChangeFlags,
							bool bDeferChangeEvents)
{
	EditFunc(*Mesh);
	// When events are deferred, listeners hear nothing of this edit and keep their old state until
	// a later change is broadcast.
	if (!bDeferChangeEvents)
	{
		BroadcastChange(MakeChangeInfo(ChangeType, ChangeFlags));
	}
}

void UDynamicMesh::ProcessMesh(TFunctionRef<void(const FDynamicMesh3&)> ProcessFunc) const
{
	ProcessFunc(*Mesh);
}

void UDynamicMesh::SetMesh(const FDynamicMesh3& NewMesh)
{
	*Mesh = NewMesh;
	BroadcastChange(MakeChangeInfo(EDynamicMeshChangeType::MeshReplacementChange));
}

void UDynamicMesh::SetMesh(FDynamicMesh3&& NewMesh)
{
	*Mesh = MoveTemp(NewMesh);
	BroadcastChange(MakeChangeInfo(EDynamicMeshChangeType::MeshReplacementChange));
}

TUniquePtr<FDynamicMesh3> UDynamicMesh::ExtractMesh()
{
	TUniquePtr<FDynamicMesh3> Extracted = MoveTemp(Mesh);
	// Ownership has left with Extracted, so a new mesh must be in place before the broadcast lets
	// listeners read it.
	InitializeNewMesh();
	BroadcastChange(MakeChangeInfo(EDynamicMeshChangeType::MeshReplacementChange));
	return Extracted;
}

void UDynamicMesh::BroadcastChange(const FDynamicMeshChangeInfo& ChangeInfo)
{
	MeshChangedEvent.Broadcast(this, ChangeInfo);
}

UDynamicMesh* UDynamicMeshPool::RequestMesh()
{
	if (CachedMeshes.Num() > 0)
	{
		return CachedMeshes.Pop();
	}
	UDynamicMesh* NewMesh = NewObject<UDynamicMesh>(this);
	AllCreatedMeshes.Add(NewMesh);
	return NewMesh;
}

void UDynamicMeshPool::ReturnMesh(UDynamicMesh* Mesh)
{
	// Refusing a second return matters: a mesh cached twice would be handed to two callers.
	if (!Mesh || !AllCreatedMeshes.Contains(Mesh) || CachedMeshes.Contains(Mesh))
	{
		return;
	}
	Mesh->Reset();
	CachedMeshes.Add(Mesh);
}

void UDynamicMeshPool::ReturnAllMeshes()
{
	// Takes back meshes that callers still hold, so they must stop using them; the next requests
	// hand the same objects out again.
	CachedMeshes = AllCreatedMeshes;
	for (UDynamicMesh* Mesh : CachedMeshes)
	{
		if (Mesh)
		{
			Mesh->Reset();
		}
	}
}

void UDynamicMeshPool::FreeAllMeshes()
{
	CachedMeshes.Reset();
	// Once forgotten here, a mesh handed out earlier is no longer recognised, and ReturnMesh
	// ignores it.
	AllCreatedMeshes.Reset();
}
