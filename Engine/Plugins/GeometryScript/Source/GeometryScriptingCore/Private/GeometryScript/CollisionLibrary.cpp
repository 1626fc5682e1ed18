/*
 * Script entry points that set or clear the simple collision of a dynamic mesh component. One fits
 * a single box around the bounds of a mesh, the other drops the stored shapes, and both ask the
 * component to update its collision in the same call. A null argument is reported to Debug and
 * leaves the component untouched.
 */
#include "GeometryScript/CollisionFunctions.h"

using namespace UE::GeometryScript;

UDynamicMesh* UGeometryScriptLibrary_CollisionFunctions::SetDynamicMeshCollisionFromMesh(UDynamicMesh* FromDynamicMesh, UDynamicMeshComponent* ToDynamicMeshComponent,
																						  FGeometryScriptCollisionFromMeshOptions Options, UGeometryScriptDebug* Debug)
{
	if (!FromDynamicMesh || !ToDynamicMeshComponent)
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, TEXT("SetDynamicMeshCollisionFromMesh: the mesh or the component is null"));
		return FromDynamicMesh;
	}
	FDynamicMeshSimpleCollision Shapes;
	FBox Box = FromDynamicMesh->GetMeshRef().GetBounds();
	if (Box.IsValid)
	{
		// A flat mesh (a single plane) still gets a box that traces can hit.
		const double HalfThickness = FMath::Max(0.0, static_cast<double>(Options.MinThickness)) * 0.5;
		// With MinThickness 1, a plane at Z = 5 has extent 0, which is below 1, so Z becomes 4.5
		// to 5.5. An axis that is thick enough keeps its exact bounds.
		for (int32 Axis = 0; Axis < 3; ++Axis)
		{
			const double Centre = (Box.Min[Axis] + Box.Max[Axis]) * 0.5;
			if (Box.Max[Axis] - Box.Min[Axis] < 2.0 * HalfThickness)
			{
				Box.Min[Axis] = Centre - HalfThickness;
				Box.Max[Axis] = Centre + HalfThickness;
			}
		}
		Shapes.Boxes.Add(Box);
	}
	else
	{
		AppendWarning(Debug, EGeometryScriptErrorType::InvalidInputs, TEXT("SetDynamicMeshCollisionFromMesh: the mesh is empty"));
	}
	// An empty mesh also gets here, with no boxes, so it passes on an empty set rather than
	// leaving early.
	ToDynamicMeshComponent->SetSimpleCollisionShapes(Shapes, true);
	return FromDynamicMesh;
}

UDynamicMeshComponent* UGeometryScriptLibrary_CollisionFunctions::ResetDynamicMeshCollision(UDynamicMeshComponent* Component, bool bEmitTransaction,
																							  UGeometryScriptDebug* Debug)
{
	if (!Component)
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, TEXT("ResetDynamicMeshCollision: Component is null"));
		return nullptr;
	}
	Component->ClearSimpleCollisionShapes(true);
	return Component;
}
