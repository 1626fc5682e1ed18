#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "glTFRuntimeParser.generated.h"

class UMaterialInterface;
class UObject;

/** How glTF axes (Y up, right-handed, metres) become the engine's (Z up, left-handed, centimetres). */
UENUM()
enum class EglTFRuntimeTransformBaseType : uint8
{
	/** The model's front (glTF +Z) looks along the engine's +X. */
	Default,
	/** BaseMatrix replaces the axis conversion. */
	Matrix,
	/** BaseTransform alone after the default axis conversion (also applied by every other mode). */
	Transform,
	/** The model's front looks along the engine's +Y: glTF X, Y, Z become engine X, Z, Y. */
	YForward,
	/** BasisMatrix gives the engine axis of each glTF axis. */
	BasisMatrix,
};

/** The engine axis each glTF axis maps to. */
USTRUCT()
struct FglTFRuntimeBasisMatrix
{
	GENERATED_BODY()

	UPROPERTY()
	FVector XAxis = FVector(1, 0, 0);
	UPROPERTY()
	FVector YAxis = FVector(0, 1, 0);
	UPROPERTY()
	FVector ZAxis = FVector(0, 0, 1);
};

USTRUCT()
struct FglTFRuntimeConfig
{
	GENERATED_BODY()

	UPROPERTY()
	EglTFRuntimeTransformBaseType TransformBaseType = EglTFRuntimeTransformBaseType::Default;
	/** Not reflected: the object model has no matrix type, and no saved state holds a configuration. */
	FMatrix BaseMatrix = FMatrix::Identity;
	/** Applied to the scene's root nodes after the axis conversion. */
	UPROPERTY()
	FTransform BaseTransform = FTransform::Identity;
	UPROPERTY()
	FglTFRuntimeBasisMatrix BasisMatrix;
	/** Engine units per glTF unit (metres to centimetres). */
	UPROPERTY()
	float SceneScale = 100.0f;
	/** Folder a text glTF's external buffers and images may be read from; empty: the file's own folder. */
	UPROPERTY()
	FString OverrideBaseDirectory;
};

/** Whether a load reuses what an earlier load of the same index made, and keeps what it makes. */
UENUM()
enum class EglTFRuntimeCacheMode : uint8
{
	None,
	Read,
	Write,
	ReadWrite,
};

USTRUCT()
struct FglTFRuntimeMaterialsConfig
{
	GENERATED_BODY()

	/** With Read, slots sharing a glTF material get the very same material object. */
	UPROPERTY()
	EglTFRuntimeCacheMode CacheMode = EglTFRuntimeCacheMode::ReadWrite;
	/** A material to use instead of glTF material N. */
	UPROPERTY()
	TMap<int32, TObjectPtr<UMaterialInterface>> MaterialsOverrideMap;
	/** Used for primitives without a material; the plug-in's default when null. */
	UPROPERTY()
	TObjectPtr<UMaterialInterface> DefaultMaterial;
};

USTRUCT()
struct FglTFRuntimeStaticMeshConfig
{
	GENERATED_BODY()

	UPROPERTY()
	EglTFRuntimeCacheMode CacheMode = EglTFRuntimeCacheMode::ReadWrite;
	/** A box around the mesh for simple queries. */
	UPROPERTY()
	bool bBuildSimpleCollision = false;
	/** The mesh's triangles for complex queries. */
	UPROPERTY()
	bool bBuildComplexCollision = false;
	UPROPERTY()
	TEnumAsByte<ECollisionTraceFlag> CollisionComplexity = CTF_UseDefault;
	UPROPERTY()
	bool bAllowCPUAccess = true;
	UPROPERTY()
	FglTFRuntimeMaterialsConfig MaterialsConfig;
	/** Owner of the meshes made; the asset when null. */
	UPROPERTY()
	TObjectPtr<UObject> Outer;
};

/** One node of the document with its local transform already in engine space. */
USTRUCT()
struct FglTFRuntimeNode
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Index = INDEX_NONE;
	UPROPERTY()
	FString Name;
	UPROPERTY()
	FTransform Transform = FTransform::Identity;
	UPROPERTY()
	int32 MeshIndex = INDEX_NONE;
	UPROPERTY()
	int32 SkinIndex = INDEX_NONE;
	UPROPERTY()
	int32 CameraIndex = INDEX_NONE;
	UPROPERTY()
	TArray<int32> ChildrenIndices;
	UPROPERTY()
	int32 ParentIndex = INDEX_NONE;
};

USTRUCT()
struct FglTFRuntimeScene
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Index = INDEX_NONE;
	UPROPERTY()
	FString Name;
	UPROPERTY()
	TArray<int32> RootNodesIndices;
};
