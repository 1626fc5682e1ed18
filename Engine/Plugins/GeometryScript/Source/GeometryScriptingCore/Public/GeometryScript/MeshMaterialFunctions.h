#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshMaterialFunctions.generated.h"

namespace UE::GeometryScript
{
bool EnableMaterialIDs(FDynamicMesh3& Mesh);
bool SetAllTriangleMaterialIDs(FDynamicMesh3& Mesh, int32 MaterialID);
bool SetTriangleMaterialID(FDynamicMesh3& Mesh, int32 TriangleID, int32 MaterialID, bool& bIsValidTriangle);
int32 GetTriangleMaterialID(const FDynamicMesh3& Mesh, int32 TriangleID, bool& bIsValidTriangle);
// Every triangle of the polygroup gets the material id; returns false when no triangle has that group.
bool SetPolygroupMaterialID(FDynamicMesh3& Mesh, int32 PolygroupID, int32 MaterialID);
bool EnablePolygroups(FDynamicMesh3& Mesh);
int32 GetMaxMaterialID(const FDynamicMesh3& Mesh);
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_MeshMaterialFunctions : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* EnableMaterialIDs(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetAllTriangleMaterialIDs(UDynamicMesh* TargetMesh, int32 MaterialID, bool bDeferChangeNotifications = false,
												   UGeometryScriptDebug* Debug = nullptr);
	/** Enables material ids when the mesh has none. */
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetTriangleMaterialID(UDynamicMesh* TargetMesh, int32 TriangleID, int32 MaterialID, bool& bIsValidTriangle,
											   bool bDeferChangeNotifications = false);
	/** 0 for a mesh without material ids; bIsValidTriangle is false (and the result 0) for a triangle that does not exist. */
	UFUNCTION(BlueprintPure)
	static int32 GetTriangleMaterialID(UDynamicMesh* TargetMesh, int32 TriangleID, bool& bIsValidTriangle);
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetPolygroupMaterialID(UDynamicMesh* TargetMesh, FGeometryScriptGroupLayer GroupLayer, int32 PolygroupID, int32 MaterialID,
												bool& bIsValidPolygroupID, bool bDeferChangeNotifications = false, UGeometryScriptDebug* Debug = nullptr);
	UFUNCTION(BlueprintPure)
	static int32 GetMaxMaterialID(UDynamicMesh* TargetMesh, bool& bHasMaterialIDs);
};
