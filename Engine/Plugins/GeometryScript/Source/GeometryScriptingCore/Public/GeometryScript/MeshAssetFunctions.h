#pragma once

#include "CoreMinimal.h"
#include "GeometryScript/GeometryScriptTypes.h"
#include "UDynamicMesh.h"
#include "MeshAssetFunctions.generated.h"

class UStaticMesh;

UENUM(BlueprintType)
enum class EGeometryScriptLODType : uint8
{
	MaxAvailable,
	HiResSourceModel,
	SourceModel,
	RenderData
};

USTRUCT(BlueprintType)
struct FGeometryScriptMeshReadLOD
{
	GENERATED_BODY()

	UPROPERTY()
	EGeometryScriptLODType LODType = EGeometryScriptLODType::MaxAvailable;
	UPROPERTY()
	int32 LODIndex = 0;
};

USTRUCT(BlueprintType)
struct FGeometryScriptCopyMeshFromAssetOptions
{
	GENERATED_BODY()

	UPROPERTY()
	bool bApplyBuildSettings = true;
	UPROPERTY()
	bool bRequestTangents = true;
	UPROPERTY()
	bool bIgnoreRemoveDegenerates = true;
	UPROPERTY()
	bool bUseBuildScale = true;
	/** Material ids are the sections' material slots; otherwise the section numbers. */
	UPROPERTY()
	bool bUseSectionMaterials = true;
};

// One section of a mesh asset as vertex buffers: every array but Positions and Indices may be empty, or else has one
// entry per position. The section's triangles get MaterialIndex as material id.
struct FGeometryScriptMeshSectionBuffers
{
	TArray<FVector> Positions;
	TArray<FVector> Normals;
	TArray<FVector> Tangents;
	TArray<FVector2D> UV0;
	TArray<int32> Indices;
	int32 MaterialIndex = 0;
};

namespace UE::GeometryScript
{
// Replaces the mesh by the sections. Vertices at exactly the same position are joined (render buffers split them at
// every UV or normal seam), so a closed asset gives a closed mesh; the seams stay in the overlays. Out-of-range
// indices, non-finite positions and mismatched buffer sizes make it fail and leave the mesh empty. With
// bRequestTangents the buffers' tangents are kept when present, else computed.
bool CopyMeshFromSections(FDynamicMesh3& Mesh, const TArray<FGeometryScriptMeshSectionBuffers>& Sections,
						  const FGeometryScriptCopyMeshFromAssetOptions& Options = FGeometryScriptCopyMeshFromAssetOptions());
} // namespace UE::GeometryScript

UCLASS()
class UGeometryScriptLibrary_StaticMeshFunctions : public UObject
{
	GENERATED_BODY()

public:
	/**
	 * Replaces the dynamic mesh by one LOD of the static mesh asset: the most detailed one for every LOD type but
	 * RenderData, which takes RequestedLOD.LODIndex. Each section's triangles get its material id. Outcome is Failure
	 * (and the mesh is left empty) for a missing asset, a LOD that does not exist or unreadable mesh data.
	 */
	UFUNCTION(BlueprintCallable)
	static UDynamicMesh* CopyMeshFromStaticMesh(UStaticMesh* FromStaticMeshAsset, UDynamicMesh* ToDynamicMesh, FGeometryScriptCopyMeshFromAssetOptions AssetOptions,
												FGeometryScriptMeshReadLOD RequestedLOD, EGeometryScriptOutcomePins& Outcome, UGeometryScriptDebug* Debug = nullptr);
};
