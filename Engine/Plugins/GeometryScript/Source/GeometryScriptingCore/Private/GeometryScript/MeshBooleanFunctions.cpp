#include "GeometryScript/MeshBooleanFunctions.h"

#include "Operations/MeshBoolean.h"
#include "Operations/MeshPlaneCut.h"

DEFINE_LOG_CATEGORY_STATIC(LogGeometryScript, Log, All);

namespace UE::GeometryScript
{
using namespace UE::Geometry;

bool ApplyMeshBoolean(FDynamicMesh3& TargetMesh, const FTransform& TargetTransform, const FDynamicMesh3& ToolMesh, const FTransform& ToolTransform,
					  EGeometryScriptBooleanOperation Operation, const FGeometryScriptMeshBooleanOptions& Options)
{
	FMeshBoolean::EBooleanOp Op = FMeshBoolean::EBooleanOp::Difference;
	switch (Operation)
	{
	case EGeometryScriptBooleanOperation::Union:
		Op = FMeshBoolean::EBooleanOp::Union;
		break;
	case EGeometryScriptBooleanOperation::Intersection:
		Op = FMeshBoolean::EBooleanOp::Intersect;
		break;
	case EGeometryScriptBooleanOperation::Subtract:
		Op = FMeshBoolean::EBooleanOp::Difference;
		break;
	}
	FDynamicMesh3 Result;
	FMeshBoolean Boolean(&TargetMesh, TargetTransform, &ToolMesh, ToolTransform, &Result, Op);
	Boolean.bAllowEmptyResult = Options.bAllowEmptyResult;
	Boolean.bPutResultInInputSpace = Options.OutputTransformSpace != EGeometryScriptBooleanOutputSpace::SharedTransformSpace;
	if (!Boolean.Compute())
	{
		UE_LOG(LogGeometryScript, Warning, TEXT("Mesh boolean failed: %s"), *Boolean.ErrorMessage);
		return false;
	}
	if (Options.OutputTransformSpace == EGeometryScriptBooleanOutputSpace::ToolTransformSpace)
	{
		// The result is in the target's space; move it into the tool's.
		const FTransform TargetToTool = TargetTransform * ToolTransform.Inverse();
		for (int32 VertexID : Result.VertexIndicesItr())
		{
			Result.SetVertex(VertexID, TargetToTool.TransformPosition(Result.GetVertex(VertexID)));
		}
	}
	TargetMesh = MoveTemp(Result);
	return true;
}

bool ApplyMeshPlaneCut(FDynamicMesh3& TargetMesh, const FTransform& CutFrame, const FGeometryScriptMeshPlaneCutOptions& Options)
{
	FVector3d Normal = CutFrame.GetRotation().GetAxisZ();
	if (Options.bFlipCutSide)
	{
		Normal = -Normal;
	}
	FMeshPlaneCut Cut(&TargetMesh, CutFrame.GetLocation(), Normal);
	if (!Cut.Cut())
	{
		return false;
	}
	if (Options.bFillHoles)
	{
		Cut.HoleFill(Options.HoleFillMaterialID, Options.UVWorldDimension);
	}
	return true;
}
} // namespace UE::GeometryScript
