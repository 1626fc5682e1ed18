/*
 * Gives the reflected library class its box, extruded polygon, swept polygon and stairs calls.
 * Every method takes the same path: it hands the target mesh, the debug object and its own name to
 * EditTargetMesh, along with a lambda that runs the plain function of the same name on the
 * FDynamicMesh3. The bool from that function is the lambda's result, so success or failure travels
 * back through EditTargetMesh. No state is kept between calls.
 */
#include "GeometryScript/MeshPrimitiveFunctions.h"
#include "GeometryScriptLibraryUtil.h"

using namespace UE::GeometryScript;

UDynamicMesh* UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendBox(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions, FTransform Transform,
																	  float DimensionX, float DimensionY, float DimensionZ, int32 StepsX, int32 StepsY, int32 StepsZ,
																	  EGeometryScriptPrimitiveOriginMode Origin, UGeometryScriptDebug* Debug)
{
	// The lambda captures the parameters by reference, so it may only run while this call is still
	// active; storing it for later would leave it with dangling references.
	return EditTargetMesh(TargetMesh, Debug, TEXT("AppendBox"), [&](FDynamicMesh3& Mesh) {
		// The full qualification is needed: inside this method the unqualified name finds the
		// class member first, which hides the namespace function despite the using directive.
		return UE::GeometryScript::AppendBox(Mesh, PrimitiveOptions, Transform, DimensionX, DimensionY, DimensionZ, StepsX, StepsY, StepsZ, Origin);
	});
}

UDynamicMesh* UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendSimpleExtrudePolygon(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions,
																						FTransform Transform, const TArray<FVector2D>& PolygonVertices, float Height,
																						int32 HeightSteps, bool bCapped, EGeometryScriptPrimitiveOriginMode Origin,
																						UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("AppendSimpleExtrudePolygon"), [&](FDynamicMesh3& Mesh) {
		// PolygonVertices is still the caller's array here, reached through two references and not
		// copied by this wrapper.
		return UE::GeometryScript::AppendSimpleExtrudePolygon(Mesh, PrimitiveOptions, Transform, PolygonVertices, Height, HeightSteps, bCapped, Origin);
	});
}

UDynamicMesh* UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendSweepPolygon(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions,
																				FTransform Transform, const TArray<FVector2D>& PolygonVertices,
																				const TArray<FTransform>& SweepPath, bool bLoop, bool bCapped, float StartScale,
																				float EndScale, float RotationAngleDeg, float MiterLimit, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("AppendSweepPolygon"), [&](FDynamicMesh3& Mesh) {
		// The polygon and the sweep path are separate arrays, and no check here relates their
		// lengths or rejects empty ones; whatever the plain function returns decides the outcome.
		return UE::GeometryScript::AppendSweepPolygon(Mesh, PrimitiveOptions, Transform, PolygonVertices, SweepPath, bLoop, bCapped, StartScale, EndScale,
													  RotationAngleDeg, MiterLimit);
	});
}

UDynamicMesh* UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendLinearStairs(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions,
																				FTransform Transform, float StepWidth, float StepHeight, float StepDepth, int32 NumSteps,
																				bool bFloating, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("AppendLinearStairs"), [&](FDynamicMesh3& Mesh) {
		return UE::GeometryScript::AppendLinearStairs(Mesh, PrimitiveOptions, Transform, StepWidth, StepHeight, StepDepth, NumSteps, bFloating);
	});
}

UDynamicMesh* UGeometryScriptLibrary_MeshPrimitiveFunctions::AppendCurvedStairs(UDynamicMesh* TargetMesh, FGeometryScriptPrimitiveOptions PrimitiveOptions,
																				FTransform Transform, float StepWidth, float StepHeight, float InnerRadius, float CurveAngle,
																				int32 NumSteps, bool bFloating, UGeometryScriptDebug* Debug)
{
	return EditTargetMesh(TargetMesh, Debug, TEXT("AppendCurvedStairs"), [&](FDynamicMesh3& Mesh) {
		return UE::GeometryScript::AppendCurvedStairs(Mesh, PrimitiveOptions, Transform, StepWidth, StepHeight, InnerRadius, CurveAngle, NumSteps, bFloating);
	});
}
