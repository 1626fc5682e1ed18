/*
 * Exposes normal and tangent operations on a UDynamicMesh as library calls. Each method hands
 * EditTargetMesh the target, the debug object, its own name as text and a lambda that runs the
 * namespace function of the same name on the FDynamicMesh3. The lambda's result goes back to
 * EditTargetMesh, whose return value the method passes on.
 */
#include "GeometryScript/MeshNormalsFunctions.h"
#include "GeometryScriptLibraryUtil.h"

using namespace UE::GeometryScript;

UDynamicMesh* UGeometryScriptLibrary_MeshNormalsFunctions::SetPerFaceNormals(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug)
{
	// The full qualification is needed: inside this class the bare name finds the member function
	// first, which does not accept an FDynamicMesh3.
	return EditTargetMesh(TargetMesh, Debug, TEXT("SetPerFaceNormals"), [](FDynamicMesh3& Mesh) { return UE::GeometryScript::SetPerFaceNormals(Mesh); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshNormalsFunctions::SetPerVertexNormals(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("SetPerVertexNormals"), [](FDynamicMesh3& Mesh) { return UE::GeometryScript::SetPerVertexNormals(Mesh); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshNormalsFunctions::RecomputeNormals(UDynamicMesh* TargetMesh, FGeometryScriptCalculateNormalsOptions CalculateOptions,
																			bool bDeferChangeNotifications, UGeometryScriptDebug* Debug)
{
	// The lambda captures the by-value options by reference, so it must not be kept beyond this
	// call. The other methods here pass no notification flag.
	return EditTargetMesh(
		TargetMesh, Debug, TEXT("RecomputeNormals"), [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::RecomputeNormals(Mesh, CalculateOptions); },
		bDeferChangeNotifications);
}

UDynamicMesh* UGeometryScriptLibrary_MeshNormalsFunctions::ComputeSplitNormals(UDynamicMesh* TargetMesh, FGeometryScriptSplitNormalsOptions SplitOptions,
																			   FGeometryScriptCalculateNormalsOptions CalculateOptions, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("ComputeSplitNormals"),
						  [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::ComputeSplitNormals(Mesh, SplitOptions, CalculateOptions); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshNormalsFunctions::ComputeTangents(UDynamicMesh* TargetMesh, FGeometryScriptTangentsOptions Options, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("ComputeTangents"), [&](FDynamicMesh3& Mesh) { return UE::GeometryScript::ComputeTangents(Mesh, Options); });
}

UDynamicMesh* UGeometryScriptLibrary_MeshNormalsFunctions::FlipNormals(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("FlipNormals"), [](FDynamicMesh3& Mesh) { return UE::GeometryScript::FlipNormals(Mesh); });
}
