#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"

namespace UE::GeometryScript
{
// Runs a plain operation on the target's mesh. The change event fires only when it succeeds (a failed operation
// leaves the mesh as it was); a null target or a failure is reported to Debug and the log.
template <typename EditFunctionType>
UDynamicMesh* EditTargetMesh(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug, const TCHAR* OperationName, EditFunctionType&& Edit,
							 bool bDeferChangeNotifications = false)
{
	if (!TargetMesh)
	{
		AppendError(Debug, EGeometryScriptErrorType::InvalidInputs, FString::Printf(TEXT("%s: TargetMesh is null"), OperationName));
		return nullptr;
	}
	if (!Edit(*TargetMesh->GetMeshPtr()))
	{
		AppendError(Debug, EGeometryScriptErrorType::OperationFailed, FString::Printf(TEXT("%s failed"), OperationName));
		return TargetMesh;
	}
	if (!bDeferChangeNotifications)
	{
		TargetMesh->BroadcastChange(FDynamicMeshChangeInfo());
	}
	return TargetMesh;
}

// The mesh to read, or null (with a warning) for a null target.
inline const FDynamicMesh3* ReadTargetMesh(const UDynamicMesh* TargetMesh, const TCHAR* OperationName)
{
	if (!TargetMesh)
	{
		AppendWarning(nullptr, EGeometryScriptErrorType::InvalidInputs, FString::Printf(TEXT("%s: TargetMesh is null"), OperationName));
		return nullptr;
	}
	return TargetMesh->GetMeshPtr();
}
} // namespace UE::GeometryScript
