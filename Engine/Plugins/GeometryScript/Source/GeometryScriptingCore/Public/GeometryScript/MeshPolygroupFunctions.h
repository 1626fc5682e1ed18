#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshPolygroupFunctions.generated.h"

UCLASS()
class UGeometryScriptLibrary_MeshPolygroupFunctions : public UObject
{
	GENERATED_BODY()

public:
	/** Gives the mesh triangle groups (all in group 0) when it has none; existing groups stay. */
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* EnablePolygroups(UDynamicMesh* TargetMesh, UGeometryScriptDebug* Debug = nullptr);
};
