#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineTypes.h"
#include "Math/BoxSphereBounds.h"
#include "Templates/UniquePtr.h"
#include "StaticMesh.generated.h"

class FCollisionTriangleMesh;
class UMaterialInterface;

/** One material slot of a static mesh. */
USTRUCT()
struct FStaticMaterial
{
	GENERATED_BODY()

	FStaticMaterial() = default;
	explicit FStaticMaterial(UMaterialInterface* InMaterialInterface, FName InMaterialSlotName = NAME_None, FName InImportedMaterialSlotName = NAME_None)
		: MaterialInterface(InMaterialInterface), MaterialSlotName(InMaterialSlotName), ImportedMaterialSlotName(InImportedMaterialSlotName.IsNone() ? InMaterialSlotName : InImportedMaterialSlotName)
	{
	}

	UPROPERTY()
	TObjectPtr<UMaterialInterface> MaterialInterface;
	UPROPERTY()
	FName MaterialSlotName;
	UPROPERTY()
	FName ImportedMaterialSlotName;
};

/** A run of triangles of one LOD drawn with one material slot. */
struct FStaticMeshSection
{
	int32 MaterialIndex = 0;
	uint32 FirstIndex = 0;
	uint32 NumTriangles = 0;
	uint32 MinVertexIndex = 0;
	uint32 MaxVertexIndex = 0;
	bool bEnableCollision = true;
	bool bCastShadow = true;
	bool bVisibleInRayTracing = true;
};

/** Vertex positions of one LOD. */
class FPositionVertexBuffer
{
public:
	uint32 GetNumVertices() const { return (uint32)Positions.Num(); }
	FVector3f& VertexPosition(uint32 VertexIndex) { return Positions[(int32)VertexIndex]; }
	const FVector3f& VertexPosition(uint32 VertexIndex) const { return Positions[(int32)VertexIndex]; }
	void Init(const TArray<FVector3f>& InPositions) { Positions = InPositions; }
	void Init(TArray<FVector3f>&& InPositions) { Positions = MoveTemp(InPositions); }

	TArray<FVector3f> Positions;
};

/** Tangent frames and texture coordinates of one LOD; UVs are stored as full floats whatever the precision flag says. */
class FStaticMeshVertexBuffer
{
public:
	uint32 GetNumVertices() const { return (uint32)TangentZ.Num(); }
	uint32 GetNumTexCoords() const { return (uint32)TexCoords.Num(); }
	/** The normal; zero out of range. */
	FVector3f VertexTangentZ(uint32 VertexIndex) const;
	FVector3f VertexTangentX(uint32 VertexIndex) const;
	/** The bitangent from the normal, the tangent and the stored sign. */
	FVector3f VertexTangentY(uint32 VertexIndex) const;
	/** Zero for a channel or vertex out of range. */
	FVector2f GetVertexUV(uint32 VertexIndex, uint32 UVIndex) const;
	bool GetUseFullPrecisionUVs() const { return bUseFullPrecisionUVs; }
	void SetUseFullPrecisionUVs(bool bUseFull) { bUseFullPrecisionUVs = bUseFull; }
	bool GetUseHighPrecisionTangentBasis() const { return bUseHighPrecisionTangentBasis; }

	TArray<FVector3f> TangentX;
	TArray<FVector3f> TangentZ;
	TArray<float> BinormalSign;
	/** One array per UV channel, each as long as the vertex list. */
	TArray<TArray<FVector2f>> TexCoords;
	bool bUseFullPrecisionUVs = true;
	bool bUseHighPrecisionTangentBasis = false;
};

/** Triangle indices of one LOD, 16 or 32 bits wide as the vertex count needs. */
class FRawStaticIndexBuffer
{
public:
	int32 GetNumIndices() const { return Indices.Num(); }
	uint32 GetIndex(uint32 At) const { return Indices.IsValidIndex((int32)At) ? Indices[(int32)At] : 0; }
	void GetCopy(TArray<uint32>& OutIndices) const { OutIndices = Indices; }
	const TArray<uint32>& GetArrayView() const { return Indices; }
	bool Is32Bit() const { return b32Bit; }
	void SetIndices(const TArray<uint32>& InIndices, bool bForce32Bit = false);
	void SetIndices(TArray<uint32>&& InIndices, bool bForce32Bit = false);

	TArray<uint32> Indices;
	bool b32Bit = false;
};

struct FStaticMeshVertexBuffers
{
	FPositionVertexBuffer PositionVertexBuffer;
	FStaticMeshVertexBuffer StaticMeshVertexBuffer;
	TArray<FColor> ColorVertexBuffer;
};

/** One level of detail: vertices, indices and sections. */
struct FStaticMeshLODResources
{
	FStaticMeshVertexBuffers VertexBuffers;
	FRawStaticIndexBuffer IndexBuffer;
	TArray<FStaticMeshSection> Sections;

	int32 GetNumVertices() const { return (int32)VertexBuffers.PositionVertexBuffer.GetNumVertices(); }
	int32 GetNumTriangles() const;
	int32 GetNumTexCoords() const { return (int32)VertexBuffers.StaticMeshVertexBuffer.GetNumTexCoords(); }
};

struct FStaticMeshRenderData
{
	TArray<FStaticMeshLODResources> LODResources;
	FBoxSphereBounds Bounds;
};

/** Mesh data as a loader hands it over: one LOD's vertex attributes, indices and sections. */
struct FStaticMeshBuildData
{
	struct FSection
	{
		int32 MaterialIndex = 0;
		int32 FirstIndex = 0;
		int32 NumTriangles = 0;
		bool bEnableCollision = true;
		bool bCastShadow = true;
	};

	TArray<FVector3f> Positions;
	/** Optional; one per vertex when given. */
	TArray<FVector3f> Normals;
	TArray<FVector3f> Tangents;
	/** Optional, with Tangents: the bitangent's side, +1 or -1 per vertex; +1 for all when empty. */
	TArray<float> BinormalSigns;
	/** Optional channels, each one per vertex. */
	TArray<TArray<FVector2f>> UVs;
	TArray<FColor> Colors;
	TArray<uint32> Indices;
	/** Empty: one section over every triangle with material 0. */
	TArray<FSection> Sections;
	bool bUseFullPrecisionUVs = true;
};

/**
 * LOD 0 of a static mesh made ready on any thread: its render data, bounds and collision, checked. Building the
 * collision tree of a large mesh takes long, so loaders prepare on a worker and hand this to the game thread.
 */
struct FStaticMeshPreparedBuild
{
	TUniquePtr<FStaticMeshRenderData> RenderData;
	TUniquePtr<FCollisionTriangleMesh> CollisionMesh;
	TArray<int32> SectionFirstCollisionFace;
	/** Why the data was refused; empty when it was accepted. */
	FString Problem;

	FStaticMeshPreparedBuild();
	~FStaticMeshPreparedBuild();
	FStaticMeshPreparedBuild(FStaticMeshPreparedBuild&&);
	FStaticMeshPreparedBuild& operator=(FStaticMeshPreparedBuild&&);

	bool IsValid() const { return RenderData.IsValid(); }
};

/**
 * A mesh asset held in memory: LODs of vertices and sections for drawing, material slots, bounds, and the
 * triangles of LOD 0 (sections with collision on) for complex collision queries. Collision face indices count
 * those triangles in section order.
 */
UCLASS()
class UStaticMesh : public UObject
{
	GENERATED_BODY()

public:
	UStaticMesh();
	~UStaticMesh() override;

	/**
	 * Replaces LOD LODIndex (0 replaces all and rebuilds bounds and collision; higher ones must follow the existing
	 * LODs). False, and nothing changes, for inconsistent data: attribute arrays of the wrong length, indices out
	 * of range or not a multiple of three, sections outside the index list or with a negative material index.
	 */
	bool BuildFromData(const FStaticMeshBuildData& Data, int32 LODIndex = 0);

	/**
	 * Checks Data and makes LOD 0 with its collision (only for sections that have it on); touches no object, so any
	 * thread may call it. The rvalue form moves the arrays into the LOD instead of copying them.
	 */
	static FStaticMeshPreparedBuild PrepareBuild(const FStaticMeshBuildData& Data);
	static FStaticMeshPreparedBuild PrepareBuild(FStaticMeshBuildData&& Data);
	/** Takes a prepared LOD 0 as BuildFromData(Data, 0) would have built it; false (and nothing changes) for a refused one. */
	bool BuildFromPrepared(FStaticMeshPreparedBuild&& Prepared);

	FStaticMeshRenderData* GetRenderData() { return RenderData.Get(); }
	const FStaticMeshRenderData* GetRenderData() const { return RenderData.Get(); }
	int32 GetNumLODs() const { return RenderData ? RenderData->LODResources.Num() : 0; }
	int32 GetNumSections(int32 LODIndex) const;
	int32 GetNumVertices(int32 LODIndex) const;
	int32 GetNumTriangles(int32 LODIndex) const;
	bool HasValidRenderData() const { return GetNumLODs() > 0; }

	const TArray<FStaticMaterial>& GetStaticMaterials() const { return StaticMaterials; }
	TArray<FStaticMaterial>& GetStaticMaterials() { return StaticMaterials; }
	void SetStaticMaterials(const TArray<FStaticMaterial>& InStaticMaterials) { StaticMaterials = InStaticMaterials; }
	/** Appends a slot and returns its index. */
	int32 AddMaterial(UMaterialInterface* Material, FName SlotName = NAME_None);
	UMaterialInterface* GetMaterial(int32 MaterialIndex) const;
	void SetMaterial(int32 MaterialIndex, UMaterialInterface* NewMaterial);
	int32 GetMaterialIndex(FName MaterialSlotName) const;

	FBoxSphereBounds GetBounds() const;
	FBox GetBoundingBox() const { return GetBounds().GetBox(); }

	/** Triangles of LOD 0 for complex queries; null before a build. */
	const FCollisionTriangleMesh* GetCollisionTriangleMesh() const { return CollisionMesh.Get(); }
	/** The section of LOD 0 a collision face index falls in, or INDEX_NONE. */
	int32 GetSectionFromCollisionFaceIndex(int32 FaceIndex) const;

	/** Mesh data stays readable on the CPU (the UV density measure needs it). */
	UPROPERTY()
	bool bAllowCPUAccess = false;
	/** Which geometry answers simple and complex queries. */
	UPROPERTY()
	TEnumAsByte<ECollisionTraceFlag> CollisionComplexity = CTF_UseDefault;
	UPROPERTY()
	int32 LightMapCoordinateIndex = 0;

private:
	/** Takes the arrays of a checked Data; callers copy or move it in. */
	static FStaticMeshLODResources MakeLOD(FStaticMeshBuildData Data);
	static void BuildCollision(FStaticMeshPreparedBuild& Prepared);

	UPROPERTY()
	TArray<FStaticMaterial> StaticMaterials;
	TUniquePtr<FStaticMeshRenderData> RenderData;
	TUniquePtr<FCollisionTriangleMesh> CollisionMesh;
	/** Collision face index where each LOD 0 section starts; INDEX_NONE for sections without collision. */
	TArray<int32> SectionFirstCollisionFace;
};
