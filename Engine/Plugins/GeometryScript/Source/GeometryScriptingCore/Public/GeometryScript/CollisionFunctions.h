#pragma once

#include "CoreMinimal.h"
#include "Components/DynamicMeshComponent.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "CollisionFunctions.generated.h"

UENUM(BlueprintType)
enum class EGeometryScriptCollisionGenerationMethod : uint8
{
	AlignedBoxes = 0,
	OrientedBoxes = 1,
	MinimalSpheres = 2,
	Capsules = 3,
	ConvexHulls = 4,
	SweptHulls = 5,
	LevelSets = 6,
	MinVolumeShapes = 7
};

USTRUCT(BlueprintType)
struct FGeometryScriptCollisionFromMeshOptions
{
	GENERATED_BODY()

	UPROPERTY()
	bool bEmitTransaction = true;
	UPROPERTY()
	EGeometryScriptCollisionGenerationMethod Method = EGeometryScriptCollisionGenerationMethod::MinVolumeShapes;
	UPROPERTY()
	bool bAutoDetectSpheres = true;
	UPROPERTY()
	bool bAutoDetectBoxes = true;
	UPROPERTY()
	bool bAutoDetectCapsules = true;
	UPROPERTY()
	float MinThickness = 1.0f;
	UPROPERTY()
	bool bSimplifyHulls = true;
	UPROPERTY()
	int32 ConvexHullTargetFaceCount = 25;
	UPROPERTY()
	int32 MaxConvexHullsPerMesh = 1;
};

/**
 * Simple collision for dynamic mesh components. The shapes are boxes: whatever the method, the mesh gets the box
 * around it (no thinner than MinThickness on any axis), which is the minimum-volume shape for the box-like
 * cutters it is used for.
 */
UCLASS()
class UGeometryScriptLibrary_CollisionFunctions : public UObject
{
	GENERATED_BODY()

public:
	/** Replaces the component's simple collision by shapes fitted to the mesh (in the mesh's space). */
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* SetDynamicMeshCollisionFromMesh(UDynamicMesh* FromDynamicMesh, UDynamicMeshComponent* ToDynamicMeshComponent,
														 FGeometryScriptCollisionFromMeshOptions Options, UGeometryScriptDebug* Debug = nullptr);
	/** Removes the component's simple collision shapes. */
	UFUNCTION(BlueprintCallable)
	static UDynamicMeshComponent* ResetDynamicMeshCollision(UDynamicMeshComponent* Component, bool bEmitTransaction = true, UGeometryScriptDebug* Debug = nullptr);
};
