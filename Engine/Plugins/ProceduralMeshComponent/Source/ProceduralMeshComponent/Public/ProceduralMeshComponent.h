#pragma once

#include "CoreMinimal.h"
#include "Collision/CollisionTriangleMesh.h"
#include "Components/MeshComponent.h"
#include "ProceduralMeshComponent.generated.h"

/** The tangent of a vertex; the bitangent is Normal x TangentX, negated with bFlipTangentY. */
USTRUCT(BlueprintType)
struct FProcMeshTangent
{
	GENERATED_BODY()

	FProcMeshTangent() = default;
	FProcMeshTangent(float X, float Y, float Z)
		: TangentX(X, Y, Z)
	{
	}
	FProcMeshTangent(FVector InTangentX, bool bInFlipTangentY)
		: TangentX(InTangentX), bFlipTangentY(bInFlipTangentY)
	{
	}

	UPROPERTY()
	FVector TangentX = FVector(1, 0, 0);
	UPROPERTY()
	bool bFlipTangentY = false;
};

USTRUCT(BlueprintType)
struct FProcMeshVertex
{
	GENERATED_BODY()

	UPROPERTY()
	FVector Position = FVector::ZeroVector;
	UPROPERTY()
	FVector Normal = FVector(0, 0, 1);
	UPROPERTY()
	FProcMeshTangent Tangent;
	UPROPERTY()
	FColor Color = FColor(255, 255, 255, 255);
	UPROPERTY()
	FVector2D UV0 = FVector2D::ZeroVector;
	UPROPERTY()
	FVector2D UV1 = FVector2D::ZeroVector;
	UPROPERTY()
	FVector2D UV2 = FVector2D::ZeroVector;
	UPROPERTY()
	FVector2D UV3 = FVector2D::ZeroVector;
};

/** One section: its vertices, triangles as index triples into them, its box and its flags. */
USTRUCT(BlueprintType)
struct FProcMeshSection
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FProcMeshVertex> ProcVertexBuffer;
	UPROPERTY()
	TArray<uint32> ProcIndexBuffer;
	UPROPERTY()
	FBox SectionLocalBox = FBox(ForceInit);
	UPROPERTY()
	bool bEnableCollision = false;
	UPROPERTY()
	bool bSectionVisible = true;

	void Reset()
	{
		ProcVertexBuffer.Empty();
		ProcIndexBuffer.Empty();
		SectionLocalBox = FBox(ForceInit);
		bEnableCollision = false;
		bSectionVisible = true;
	}
};

/**
 * A mesh component built from sections of triangles handed over at run time. Section i draws with material slot
 * i. Sections created with collision give their triangles to traces (complex, and simple too while
 * bUseComplexAsSimpleCollision is set); hidden sections keep their collision. A hit's face index counts the
 * collision triangles section by section, which GetMaterialFromCollisionFaceIndex maps back to its section.
 *
 * Input arrays are taken defensively: a trailing partial triangle and triangles naming a vertex that does not
 * exist are dropped; normal, UV, colour and tangent arrays of another length than the vertices are ignored.
 */
UCLASS()
class UProceduralMeshComponent : public UMeshComponent
{
	GENERATED_BODY()

public:
	UProceduralMeshComponent();

	/** Replaces section SectionIndex (the sections below it are added empty when missing). */
	UFUNCTION(BlueprintCallable)
	void CreateMeshSection(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<int32>& Triangles, const TArray<FVector>& Normals,
						   const TArray<FVector2D>& UV0, const TArray<FColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents, bool bCreateCollision);
	UFUNCTION(BlueprintCallable)
	void CreateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<int32>& Triangles, const TArray<FVector>& Normals,
									   const TArray<FVector2D>& UV0, const TArray<FLinearColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents,
									   bool bCreateCollision, bool bSRGBConversion = false);
	/**
	 * New vertex data for an existing section with the same vertex count (positions may be left empty to keep
	 * them); the triangles stay. Anything else is refused with a log.
	 */
	UFUNCTION(BlueprintCallable)
	void UpdateMeshSection(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<FVector>& Normals, const TArray<FVector2D>& UV0,
						   const TArray<FColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents);
	UFUNCTION(BlueprintCallable)
	void UpdateMeshSection_LinearColor(int32 SectionIndex, const TArray<FVector>& Vertices, const TArray<FVector>& Normals, const TArray<FVector2D>& UV0,
									   const TArray<FLinearColor>& VertexColors, const TArray<FProcMeshTangent>& Tangents, bool bSRGBConversion = false);
	/** Empties the section; its number stays taken, so later sections keep theirs. */
	UFUNCTION(BlueprintCallable)
	void ClearMeshSection(int32 SectionIndex);
	UFUNCTION(BlueprintCallable)
	void ClearAllMeshSections();
	UFUNCTION(BlueprintCallable)
	void SetMeshSectionVisible(int32 SectionIndex, bool bNewVisibility);
	UFUNCTION(BlueprintPure)
	bool IsMeshSectionVisible(int32 SectionIndex) const;
	UFUNCTION(BlueprintPure)
	int32 GetNumSections() const { return ProcMeshSections.Num(); }

	/** Null for a section that does not exist. Edits made through it are drawn after MarkRenderStateDirty (or SetProcMeshSection). */
	FProcMeshSection* GetProcMeshSection(int32 SectionIndex);
	const FProcMeshSection* GetProcMeshSection(int32 SectionIndex) const;
	void SetProcMeshSection(int32 SectionIndex, const FProcMeshSection& Section);

	int32 GetNumMaterials() const override;
	UMaterialInterface* GetMaterialFromCollisionFaceIndex(int32 FaceIndex, int32& SectionIndex) const override;

	const FCollisionTriangleMesh* GetCollisionTriangleMesh() const override;
	ECollisionTraceFlag GetCollisionTraceFlag() const override { return bUseComplexAsSimpleCollision ? CTF_UseComplexAsSimple : CTF_UseDefault; }
	FBox GetLocalBounds() const override { return LocalBounds; }
	/** Every visible section with its material slot. */
	bool GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const override;
	/** The sections change only through this class, which marks the render state dirty each time. */
	uint64 GetRenderGeometryRevision() const override { return GetRenderStateRevision(); }

	UPROPERTY()
	bool bUseComplexAsSimpleCollision = true;
	UPROPERTY()
	bool bUseAsyncCooking = false;

private:
	void SectionsChanged(bool bCollisionChanged);
	void RebuildCollision();

	UPROPERTY()
	TArray<FProcMeshSection> ProcMeshSections;

	FCollisionTriangleMesh CollisionTriangles;
	/** For each section with collision triangles, its index and its first triangle in CollisionTriangles. */
	TArray<TPair<int32, int32>> CollisionSectionStarts;
	FBox LocalBounds = FBox(ForceInit);
};
