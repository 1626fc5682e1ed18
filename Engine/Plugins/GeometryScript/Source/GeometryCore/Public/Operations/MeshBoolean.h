#pragma once

#include "CoreMinimal.h"

namespace UE::Geometry
{
class FDynamicMesh3;

// Boolean of two closed meshes, each placed by its own transform. Material ids, polygroups, UV and normal layers of
// both inputs carry over to the faces that came from them; cut faces are pieces of the other mesh's faces and keep
// that mesh's values.
class FMeshBoolean
{
public:
	enum class EBooleanOp
	{
		Union,
		Difference,
		Intersect
	};

	FMeshBoolean(const FDynamicMesh3* InMeshA, const FTransform& InTransformA, const FDynamicMesh3* InMeshB, const FTransform& InTransformB,
				 FDynamicMesh3* InOutputMesh, EBooleanOp InOperation)
		: MeshA(InMeshA), TransformA(InTransformA), MeshB(InMeshB), TransformB(InTransformB), OutputMesh(InOutputMesh), Operation(InOperation)
	{
	}

	// The result is written in MeshA's space when set, else in world space.
	bool bPutResultInInputSpace = true;
	// An empty result counts as failure unless allowed.
	bool bAllowEmptyResult = false;

	// Writes OutputMesh only on success; on failure it is untouched and ErrorMessage says why.
	bool Compute();

	FString ErrorMessage;

private:
	const FDynamicMesh3* MeshA;
	FTransform TransformA;
	const FDynamicMesh3* MeshB;
	FTransform TransformB;
	FDynamicMesh3* OutputMesh;
	EBooleanOp Operation;
};
} // namespace UE::Geometry
