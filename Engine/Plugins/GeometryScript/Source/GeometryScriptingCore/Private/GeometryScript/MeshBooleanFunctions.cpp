/*
 * Combines meshes by union, intersection or subtraction and cuts them with a plane. Inputs can
 * first be closed by filling their holes, and a boolean writes into a separate result that
 * replaces the target only on success. For several tools, those that lie apart are handed to one
 * boolean together, and the rest go one by one through the single-tool path.
 */
#include "GeometryScript/MeshBooleanFunctions.h"

#include "Operations/MeshBoolean.h"
#include "Operations/MeshPlaneCut.h"
#include "Operations/SimpleHoleFiller.h"

DEFINE_LOG_CATEGORY_STATIC(LogGeometryScript, Log, All);

namespace UE::GeometryScript
{
using namespace UE::Geometry;

namespace
{
// A closed version of a mesh with small holes, or the mesh itself; a copy is made only when needed.
const FDynamicMesh3* ClosedInput(const FDynamicMesh3& Mesh, bool bFillHoles, FDynamicMesh3& Storage)
{
	if (!bFillHoles || Mesh.IsClosed() || Mesh.TriangleCount() == 0)
	{
		return &Mesh;
	}
	// The returned pointer now refers to Storage, so the caller must keep Storage alive for as
	// long as it uses the result.
	Storage = Mesh;
	FSimpleHoleFiller(&Storage).FillAllHoles();
	return &Storage;
}
} // namespace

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
	FDynamicMesh3 FilledTarget;
	FDynamicMesh3 FilledTool;
	const FDynamicMesh3* Target = ClosedInput(TargetMesh, Options.bFillHoles, FilledTarget);
	const FDynamicMesh3* Tool = ClosedInput(ToolMesh, Options.bFillHoles, FilledTool);
	// Target may point straight at TargetMesh, so the result needs its own mesh; a failed boolean
	// then leaves the target unchanged.
	FDynamicMesh3 Result;
	FMeshBoolean Boolean(Target, TargetTransform, Tool, ToolTransform, &Result, Op);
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
		// A vertex goes from target to shared space and back through the tool's inverse: with the
		// target at X = 100 and the tool at X = 30, local X = 0 becomes 70.
		for (int32 VertexID : Result.VertexIndicesItr())
		{
			Result.SetVertex(VertexID, TargetToTool.TransformPosition(Result.GetVertex(VertexID)));
		}
	}
	TargetMesh = MoveTemp(Result);
	return true;
}

// Returns how many tools were applied. Null tools and failed ones are not counted and do not stop
// the tools after them.
int32 ApplyMeshBooleanWithTools(FDynamicMesh3& TargetMesh, const FTransform& TargetTransform, TConstArrayView<FMeshBooleanTool> Tools, EGeometryScriptBooleanOperation Operation,
								const FGeometryScriptMeshBooleanOptions& Options)
{
	int32 Applied = 0;
	auto ApplyEach = [&](TConstArrayView<FMeshBooleanTool> Batch)
	{
		for (const FMeshBooleanTool& Tool : Batch)
		{
			Applied += Tool.Mesh && ApplyMeshBoolean(TargetMesh, TargetTransform, *Tool.Mesh, Tool.Transform, Operation, Options) ? 1 : 0;
		}
	};
	// An intersection with tools apart is not the intersections one after the other; other output spaces move the
	// target between tools.
	if (Operation == EGeometryScriptBooleanOperation::Intersection || Options.OutputTransformSpace != EGeometryScriptBooleanOutputSpace::TargetTransformSpace)
	{
		ApplyEach(Tools);
		return Applied;
	}
	const FMeshBoolean::EBooleanOp Op = Operation == EGeometryScriptBooleanOperation::Union ? FMeshBoolean::EBooleanOp::Union : FMeshBoolean::EBooleanOp::Difference;
	int32 First = 0;
	while (First < Tools.Num())
	{
		// The longest run of tools from First on that lie apart from each other; the order of the tools is kept.
		TArray<FMeshBoolean::FTool> Batch;
		TArray<FDynamicMesh3> Filled;
		// Sized once up front because Batch keeps pointers into this array; growing it inside the
		// loop would move the meshes they refer to.
		Filled.SetNum(Tools.Num() - First);
		int32 End = First;
		for (; End < Tools.Num() && Tools[End].Mesh; ++End)
		{
			const FMeshBoolean::FTool Candidate{ClosedInput(*Tools[End].Mesh, Options.bFillHoles, Filled[End - First]), Tools[End].Transform};
			bool bApart = true;
			for (const FMeshBoolean::FTool& Taken : Batch)
			{
				// The candidate is tested against each tool already taken, since being apart from
				// the last one says nothing about the others.
				bApart &= FMeshBoolean::ToolsAreApart(Taken, Candidate);
			}
			if (!bApart)
			{
				break;
			}
			Batch.Add(Candidate);
		}
		if (Batch.Num() < 2)
		{
			// Here the batch holds one tool, or none when the tool at First is null. Stepping on
			// by one keeps the loop from stalling on a null tool.
			ApplyEach(Tools.Slice(First, 1));
			++First;
			continue;
		}
		FDynamicMesh3 FilledTarget;
		FDynamicMesh3 Result;
		FMeshBoolean Boolean(ClosedInput(TargetMesh, Options.bFillHoles, FilledTarget), TargetTransform, MoveTemp(Batch), &Result, Op);
		Boolean.bAllowEmptyResult = Options.bAllowEmptyResult;
		if (Boolean.Compute())
		{
			TargetMesh = MoveTemp(Result);
			// If tool 2 touches tool 0 but tools 0 and 1 are apart, this adds 2 and the next round
			// starts at tool 2.
			Applied += End - First;
		}
		else
		{
			// The failed batch did not touch the target, so its tools can still be tried singly
			// and only those that work are counted.
			ApplyEach(Tools.Slice(First, End - First));
		}
		First = End;
	}
	return Applied;
}

bool ApplyMeshPlaneCut(FDynamicMesh3& TargetMesh, const FTransform& CutFrame, const FGeometryScriptMeshPlaneCutOptions& Options)
{
	// The cutting plane passes through the frame's location, with the frame's Z axis as its
	// normal.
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
		// Filling uses the same cut object, so it has to come after a successful Cut.
		Cut.HoleFill(Options.HoleFillMaterialID, Options.UVWorldDimension);
	}
	return true;
}
} // namespace UE::GeometryScript
