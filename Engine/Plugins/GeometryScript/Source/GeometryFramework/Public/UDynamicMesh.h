#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "DynamicMesh/DynamicMesh3.h"
#include "Templates/Function.h"
#include "UDynamicMesh.generated.h"

/** What an edit of a UDynamicMesh changed, so that listeners can refresh only what they must. */
UENUM()
enum class EDynamicMeshChangeType : uint8
{
	GeneralEdit = 0,
	MeshChange = 1,
	MeshReplacementChange = 2,
	MeshVertexChange = 3,
	DeformationEdit = 4,
	AttributeEdit = 5
};

UENUM()
enum class EDynamicMeshAttributeChangeFlags : uint8
{
	Unknown = 0,
	MeshTopology = 1,
	VertexPositions = 2,
	NormalsTangents = 4,
	VertexColors = 8,
	UVs = 16,
	TriangleGroups = 32
};
ENUM_CLASS_FLAGS(EDynamicMeshAttributeChangeFlags)

USTRUCT()
struct FDynamicMeshChangeInfo
{
	GENERATED_BODY()

	UPROPERTY()
	EDynamicMeshChangeType Type = EDynamicMeshChangeType::GeneralEdit;
	UPROPERTY()
	EDynamicMeshAttributeChangeFlags Flags = EDynamicMeshAttributeChangeFlags::Unknown;
	/** Set when the edit undoes an earlier one. */
	UPROPERTY()
	bool bIsRevertChange = false;
};

class UDynamicMesh;
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnDynamicMeshChanged, UDynamicMesh*, FDynamicMeshChangeInfo);

/**
 * An object that owns one FDynamicMesh3. All edits go through EditMesh (or the helpers built on it), which
 * broadcasts OnMeshChanged afterwards, so components showing the mesh can rebuild their render and collision
 * data. The mesh is never null: a fresh or reset object holds an empty mesh with attributes enabled.
 */
UCLASS()
class UDynamicMesh : public UObject
{
	GENERATED_BODY()

public:
	UDynamicMesh();

	/** Empties the mesh (attributes enabled, one UV layer, normals) and broadcasts the change. */
	UFUNCTION(BlueprintCallable)
	UDynamicMesh* Reset();
	/** Replaces the mesh by a 100 cm cube centred at the origin. */
	UFUNCTION(BlueprintCallable)
	UDynamicMesh* ResetToCube();
	UFUNCTION(BlueprintPure)
	bool IsEmpty() const;
	UFUNCTION(BlueprintPure)
	int32 GetTriangleCount() const;

	/** Runs the edit on the mesh, then broadcasts the change unless the events are deferred. */
	void EditMesh(TFunctionRef<void(UE::Geometry::FDynamicMesh3&)> EditFunc, EDynamicMeshChangeType ChangeType = EDynamicMeshChangeType::GeneralEdit,
				  EDynamicMeshAttributeChangeFlags ChangeFlags = EDynamicMeshAttributeChangeFlags::Unknown, bool bDeferChangeEvents = false);
	/** Read access without a change event. */
	void ProcessMesh(TFunctionRef<void(const UE::Geometry::FDynamicMesh3&)> ProcessFunc) const;

	void SetMesh(const UE::Geometry::FDynamicMesh3& NewMesh);
	void SetMesh(UE::Geometry::FDynamicMesh3&& NewMesh);
	/** Hands the mesh over to the caller; this object is left with an empty one. */
	TUniquePtr<UE::Geometry::FDynamicMesh3> ExtractMesh();

	const UE::Geometry::FDynamicMesh3& GetMeshRef() const { return *Mesh; }
	const UE::Geometry::FDynamicMesh3* GetMeshPtr() const { return Mesh.Get(); }
	/** Direct write access; the caller broadcasts with BroadcastChange when done. */
	UE::Geometry::FDynamicMesh3* GetMeshPtr() { return Mesh.Get(); }

	FOnDynamicMeshChanged& OnMeshChanged() { return MeshChangedEvent; }
	void BroadcastChange(const FDynamicMeshChangeInfo& ChangeInfo);

private:
	void InitializeNewMesh();

	TUniquePtr<UE::Geometry::FDynamicMesh3> Mesh;
	FOnDynamicMeshChanged MeshChangedEvent;
};

/**
 * Transient meshes handed out for intermediate results (cutters, copies) and taken back when the caller is done,
 * so that repeated rebuilds reuse their allocations instead of creating objects each time.
 */
UCLASS(Transient)
class UDynamicMeshPool : public UObject
{
	GENERATED_BODY()

public:
	/** A cleared mesh from the free list, or a new one owned by the pool. */
	UFUNCTION(BlueprintCallable)
	UDynamicMesh* RequestMesh();
	/** Gives a mesh back; meshes the pool did not hand out are ignored. */
	UFUNCTION(BlueprintCallable)
	void ReturnMesh(UDynamicMesh* Mesh);
	UFUNCTION(BlueprintCallable)
	void ReturnAllMeshes();
	/** Forgets every mesh, in use or free, so the collector can take them. */
	UFUNCTION(BlueprintCallable)
	void FreeAllMeshes();

	bool IsMeshFromPool(const UDynamicMesh* Mesh) const { return AllCreatedMeshes.Contains(Mesh); }
	int32 GetNumAllocatedMeshes() const { return AllCreatedMeshes.Num(); }
	int32 GetNumCachedMeshes() const { return CachedMeshes.Num(); }

private:
	UPROPERTY()
	TArray<TObjectPtr<UDynamicMesh>> CachedMeshes;
	UPROPERTY()
	TArray<TObjectPtr<UDynamicMesh>> AllCreatedMeshes;
};
