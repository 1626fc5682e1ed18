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

	// One closed mesh placed by its transform: the second operand, or one part of it.
	struct FTool
	{
		const FDynamicMesh3* Mesh = nullptr;
		FTransform Transform;
	};

	FMeshBoolean(const FDynamicMesh3* InMeshA, const FTransform& InTransformA, const FDynamicMesh3* InMeshB, const FTransform& InTransformB,
				 FDynamicMesh3* InOutputMesh, EBooleanOp InOperation)
		: MeshA(InMeshA), TransformA(InTransformA), Tools({FTool{InMeshB, InTransformB}}), OutputMesh(InOutputMesh), Operation(InOperation)
	{
	}

	// The second operand is the union of several tools that do not touch each other (see ToolsAreApart), so that
	// subtracting or adding them all takes one corefinement instead of one per tool. Each tool's faces keep their
	// values and its groups follow those of the tools before it.
	FMeshBoolean(const FDynamicMesh3* InMeshA, const FTransform& InTransformA, TArray<FTool> InTools, FDynamicMesh3* InOutputMesh, EBooleanOp InOperation)
		: MeshA(InMeshA), TransformA(InTransformA), Tools(MoveTemp(InTools)), OutputMesh(InOutputMesh), Operation(InOperation)
	{
	}

	// True when the placed bounds of the two tools are apart, so that together they still bound two separate volumes.
	static bool ToolsAreApart(const FTool& First, const FTool& Second);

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
	TArray<FTool> Tools;
	FDynamicMesh3* OutputMesh;
	EBooleanOp Operation;
};
} // namespace UE::Geometry
