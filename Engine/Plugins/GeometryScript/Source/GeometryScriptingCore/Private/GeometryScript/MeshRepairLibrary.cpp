/*
 * Runs the cleanup operations on a target mesh, namely degenerate repair, unused vertex removal,
 * compaction and edge welding, and also switches on polygroups. The repair methods pass
 * EditTargetMesh a lambda that returns the result of the plain function with the same name, while
 * EnablePolygroups adds a check of its own. Nothing is shared between calls, and any order of
 * operations is up to the caller.
 */
#include "GeometryScript/MeshPolygroupFunctions.h"
#include "GeometryScript/MeshMaterialFunctions.h"
#include "GeometryScript/MeshRepairFunctions.h"
#include "GeometryScriptLibraryUtil.h"

using namespace UE::GeometryScript;

UDynamicMesh* UGeometryScriptLibrary_MeshRepairFunctions::RepairMeshDegenerateGeometry(UDynamicMesh* TargetMesh, FGeometryScriptDegenerateTriangleOptions Options,
																					   UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("RepairMeshDegenerateGeometry"),
						  [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::RepairMeshDegenerateGeometry(Mesh, Options); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshRepairFunctions::RemoveUnusedVertices(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("RemoveUnusedVertices"), [](FDynamicMesh3& Mesh) { return UE::GeometryScript::RemoveUnusedVertices(Mesh); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshRepairFunctions::CompactMesh(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("CompactMesh"), [](FDynamicMesh3& Mesh) { return UE::GeometryScript::CompactMesh(Mesh); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshRepairFunctions::WeldMeshEdges(UDynamicMesh* TargetMesh, FGeometryScriptWeldEdgesOptions WeldOptions, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("WeldMeshEdges"), [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::WeldMeshEdges(Mesh, WeldOptions); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshPolygroupFunctions::EnablePolygroups(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("EnablePolygroups"), [](FDynamicMesh3& Mesh) {
		// Skips the enable step when groups are already there, so existing group assignments are
		// not touched by a repeated call. Either way the lambda returns true, since the mesh has
		// what was asked for.
		if (!Mesh.HasTriangleGroups())
		{
			UE::GeometryScript::EnablePolygroups(Mesh);
		}
		return true;
	});
}
