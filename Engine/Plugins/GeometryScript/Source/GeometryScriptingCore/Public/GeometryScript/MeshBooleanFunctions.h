#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshBooleanFunctions.generated.h"

UENUM(BlueprintType)
enum class EGeometryScriptBooleanOperation : uint8
{
	Union,
	Intersection,
	Subtract
};

UENUM(BlueprintType)
enum class EGeometryScriptBooleanOutputSpace : uint8
{
	TargetTransformSpace = 0,
	ToolTransformSpace = 1,
	SharedTransformSpace = 2
};

USTRUCT(BlueprintType)
struct FGeometryScriptMeshBooleanOptions
{
	GENERATED_BODY()

	// Open inputs get their boundary loops closed (on a copy) before the boolean.
	UPROPERTY()
	bool bFillHoles = true;
	UPROPERTY()
	bool bSimplifyOutput = true;
	UPROPERTY()
	float SimplifyPlanarTolerance = 0.01f;
	UPROPERTY()
	bool bAllowEmptyResult = false;
	UPROPERTY()
	EGeometryScriptBooleanOutputSpace OutputTransformSpace = EGeometryScriptBooleanOutputSpace::TargetTransformSpace;
};

USTRUCT(BlueprintType)
struct FGeometryScriptMeshPlaneCutOptions
{
	GENERATED_BODY()

	UPROPERTY()
	bool bFillHoles = true;
	// -1: the fill takes the material id of the cut triangle next to it.
	UPROPERTY()
	int32 HoleFillMaterialID = -1;
	UPROPERTY()
	bool bFillSpans = true;
	UPROPERTY()
	bool bFlipCutSide = false;
	UPROPERTY()
	float UVWorldDimension = 1.0f;
};

namespace UE::GeometryScript
{
// The boolean of two closed meshes; the tool's faces keep the tool's material ids. The result replaces the target
// only on success: an input that is not closed (after hole filling, when asked), a self-intersection or a disallowed
// empty result leaves it as it was.
bool ApplyMeshBoolean(FDynamicMesh3& TargetMesh, const FTransform& TargetTransform, const FDynamicMesh3& ToolMesh, const FTransform& ToolTransform,
					  EGeometryScriptBooleanOperation Operation, const FGeometryScriptMeshBooleanOptions& Options);

// One tool of ApplyMeshBooleanWithTools: a mesh and its placement.
struct FMeshBooleanTool
{
	const UE::Geometry::FDynamicMesh3* Mesh = nullptr;
	FTransform Transform;
};

// The same as ApplyMeshBoolean with each tool in turn, but a subtraction or union takes the tools that lie apart from
// each other together in one boolean, which costs little more than one of them alone. Tools that overlap another, or
// whose shared boolean fails, are applied one by one; each failing tool leaves the target as it was. Returns how many
// tools were applied.
int32 ApplyMeshBooleanWithTools(FDynamicMesh3& TargetMesh, const FTransform& TargetTransform, TConstArrayView<FMeshBooleanTool> Tools, EGeometryScriptBooleanOperation Operation,
								const FGeometryScriptMeshBooleanOptions& Options);

// Removes the part of the mesh on the side the cut frame's Z axis points to (the other side with bFlipCutSide) and
// closes the openings in the plane.
bool ApplyMeshPlaneCut(FDynamicMesh3& TargetMesh, const FTransform& CutFrame, const FGeometryScriptMeshPlaneCutOptions& Options);
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_MeshBooleanFunctions : public UObject
{
	GENERATED_BODY()

public:
	/** The target is replaced by the result only when the boolean succeeds; a failure is reported in Debug. */
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* ApplyMeshBoolean(UDynamicMesh* TargetMesh, FTransform TargetTransform, UDynamicMesh* ToolMesh, FTransform ToolTransform,
										  EGeometryScriptBooleanOperation Operation, FGeometryScriptMeshBooleanOptions Options, UGeometryScriptDebug* Debug = nullptr);

	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* ApplyMeshPlaneCut(UDynamicMesh* TargetMesh, FTransform CutFrame, FGeometryScriptMeshPlaneCutOptions Options,
										   UGeometryScriptDebug* Debug = nullptr);
};
