/*
 * Script-facing versions of the mesh boolean and the plane cut. Each wraps the plain function in
 * an edit passed to EditTargetMesh, which reports a null target or a failure and broadcasts the
 * change only on success. A null tool is refused before that, and the target comes back untouched.
 */
#include "GeometryScript/MeshBooleanFunctions.h"
#include "GeometryScriptLibraryUtil.h"

using namespace UE::GeometryScript;

UDynamicMesh* UGeometryScriptLibrary_MeshBooleanFunctions::ApplyMeshBoolean(UDynamicMesh* TargetMesh, FTransform TargetTransform, UDynamicMesh* ToolMesh,
																			 FTransform ToolTransform, EGeometryScriptBooleanOperation Operation,
																			 FGeometryScriptMeshBooleanOptions Options, UGeometryScriptDebug* Debug)
{
	if (!ToolMesh)
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, TEXT("ApplyMeshBoolean: ToolMesh is null"));
		return TargetMesh;
	}
	return EditTargetMesh(TargetMesh, Debug, TEXT("ApplyMeshBoolean"), [&](FDynamicMesh3& Mesh) {
		// A mesh cut by itself: the tool is read from a copy, since the target is rewritten.
		if (ToolMesh == TargetMesh)
		{
			const FDynamicMesh3 ToolCopy = Mesh;
			// The full qualification is needed: inside this class the bare name would find the
			// member function, which takes mesh objects.
			return UE::GeometryScript::ApplyMeshBoolean(Mesh, TargetTransform, ToolCopy, ToolTransform, Operation, Options);
		}
		return UE::GeometryScript::ApplyMeshBoolean(Mesh, TargetTransform, ToolMesh->GetMeshRef(), ToolTransform, Operation, Options);
	});
}

UDynamicMesh* UGeometryScriptLibrary_MeshBooleanFunctions::ApplyMeshPlaneCut(UDynamicMesh* TargetMesh, FTransform CutFrame, FGeometryScriptMeshPlaneCutOptions Options,
																			  UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("ApplyMeshPlaneCut"),
						  [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::ApplyMeshPlaneCut(Mesh, CutFrame, Options); });
}
