/*
 * Declares in-place mesh clean-up: the free functions change an FDynamicMesh3 and return a bool,
 * while the Blueprint versions take a UDynamicMesh, an optional debug object and, for repair and
 * welding, an options struct that sets the thresholds.
 */
#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshRepairFunctions.generated.h"

UENUM(BlueprintType)
enum class EGeometryScriptRepairMeshMode : uint8
{
	DeleteOnly = 0,
	RepairOrDelete = 1,
	RepairOrSkip = 2
};

USTRUCT(BlueprintType)
struct FGeometryScriptDegenerateTriangleOptions
{
	GENERATED_BODY()

	UPROPERTY()
	EGeometryScriptRepairMeshMode Mode = EGeometryScriptRepairMeshMode::RepairOrDelete;
	// This is in squared mesh units, while MinEdgeLength is a plain length. A right triangle with
	// two legs of 0.04 has an area of 0.0008, under this default, though its edges are far longer
	// than 0.0001.
	UPROPERTY()
	double MinTriangleArea = 0.001;
	UPROPERTY()
	double MinEdgeLength = 0.0001;
	// Compacting renumbers triangles and vertices to close gaps, so IDs saved before the call may
	// then name other elements.
	UPROPERTY()
	bool bCompactOnCompletion = true;
};

USTRUCT(BlueprintType)
struct FGeometryScriptWeldEdgesOptions
{
	GENERATED_BODY()

	UPROPERTY()
	float Tolerance = 1e-06f;
	UPROPERTY()
	bool bOnlyUniquePairs = true;
};

// Has no fields, so the Blueprint CompactMesh takes no options.
USTRUCT(BlueprintType)
struct FGeometryScriptCompactOptions
{
	GENERATED_BODY()
};

namespace UE::GeometryScript
{
// Short edges are collapsed and slivers flipped away where possible (repair); what cannot be repaired is deleted
// (or kept, in RepairOrSkip).
bool RepairMeshDegenerateGeometry(FDynamicMesh3& Mesh, const FGeometryScriptDegenerateTriangleOptions& Options);
bool RemoveUnusedVertices(FDynamicMesh3& Mesh);
bool CompactMesh(FDynamicMesh3& Mesh, const FGeometryScriptCompactOptions& Options = FGeometryScriptCompactOptions());
// Joins boundary edges whose ends coincide within the tolerance.
bool WeldMeshEdges(FDynamicMesh3& Mesh, const FGeometryScriptWeldEdgesOptions& Options);
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_MeshRepairFunctions : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* RepairMeshDegenerateGeometry(UDynamicMesh* TargetMesh, FGeometryScriptDegenerateTriangleOptions Options,
													  UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* RemoveUnusedVertices(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* CompactMesh(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* WeldMeshEdges(UDynamicMesh* TargetMesh, FGeometryScriptWeldEdgesOptions WeldOptions, UGeometryScriptDebug* Debug = nullptr);
};
