#pragma once

#include "CoreMinimal.h"
#include "Collision/CollisionTriangleMesh.h"
#include "Components/MeshComponent.h"
#include "UDynamicMesh.h"
#include "DynamicMeshComponent.generated.h"

/** What the component draws in place of its materials' colours. */
UENUM()
enum class EDynamicMeshComponentColorOverrideMode : uint8
{
	None,
	VertexColors,
	Polygroups,
	Constant
};

/** The simple collision of a dynamic mesh component: boxes in component space. */
USTRUCT()
struct FDynamicMeshSimpleCollision
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FBox> Boxes;

	bool IsEmpty() const { return Boxes.Num() == 0; }
};

/**
 * A component that shows a UDynamicMesh. Material ids of the mesh's triangles index the component's material
 * slots. Collision comes from the mesh: its triangles answer complex queries when complex collision is enabled
 * (face indices of hits are triangle ids of the mesh), and simple queries too with CTF_UseComplexAsSimple;
 * otherwise simple line traces and box overlaps use the simple shapes set on the component.
 *
 * Every change of the mesh object (through EditMesh or the scripting libraries) reaches NotifyMeshUpdated, which
 * marks the collision stale; the next query rebuilds it, unless updates are deferred, in which case it waits for
 * UpdateCollision.
 */
UCLASS()
class UDynamicMeshComponent : public UMeshComponent
{
	GENERATED_BODY()

public:
	UDynamicMeshComponent();

	UFUNCTION(BlueprintPure)
	UDynamicMesh* GetDynamicMesh() const { return MeshObject; }
	/** Shows another mesh object (null is refused); the component listens to it from now on. */
	UFUNCTION(BlueprintCallable)
	void SetDynamicMesh(UDynamicMesh* NewMesh);

	UE::Geometry::FDynamicMesh3* GetMesh() { return MeshObject->GetMeshPtr(); }
	const UE::Geometry::FDynamicMesh3* GetMesh() const { return MeshObject->GetMeshPtr(); }
	void ProcessMesh(TFunctionRef<void(const UE::Geometry::FDynamicMesh3&)> ProcessFunc) const { MeshObject->ProcessMesh(ProcessFunc); }
	void EditMesh(TFunctionRef<void(UE::Geometry::FDynamicMesh3&)> EditFunc) { MeshObject->EditMesh(EditFunc); }
	void SetMesh(UE::Geometry::FDynamicMesh3&& MoveMesh) { MeshObject->SetMesh(MoveTemp(MoveMesh)); }

	/** Call after editing the mesh through GetMesh(): refreshes bounds and render state and marks the collision stale. */
	UFUNCTION(BlueprintCallable)
	void NotifyMeshUpdated();
	/** How often the mesh was taken up again since the component was made; for tests. */
	int32 GetMeshUpdateCount() const { return MeshUpdateCount; }

	// Materials: the slots are the component's own, one per material id.

	/** Replaces every slot, so the component has exactly these materials. */
	UFUNCTION(BlueprintCallable)
	void ConfigureMaterialSet(const TArray<UMaterialInterface*>& NewMaterialSet);
	/** Grows or shrinks the slots; new slots hold no material. */
	UFUNCTION(BlueprintCallable)
	void SetNumMaterials(int32 NumMaterials);
	/** The slot of the triangle's material id and its material. */
	UMaterialInterface* GetMaterialFromCollisionFaceIndex(int32 FaceIndex, int32& SectionIndex) const override;

	UFUNCTION(BlueprintCallable)
	void SetColorOverrideMode(EDynamicMeshComponentColorOverrideMode NewMode);
	UFUNCTION(BlueprintPure)
	EDynamicMeshComponentColorOverrideMode GetColorOverrideMode() const { return ColorMode; }

	// Collision.

	/** Complex collision on or off, and with it complex used as simple (CTF_UseComplexAsSimple) or the default. */
	UFUNCTION(BlueprintCallable)
	void SetComplexAsSimpleCollisionEnabled(bool bEnabled, bool bImmediateUpdate = true);
	/** While deferred, mesh changes only mark the collision stale until UpdateCollision. */
	UFUNCTION(BlueprintCallable)
	void SetDeferredCollisionUpdatesEnabled(bool bEnabled, bool bImmediateUpdate = true);
	/** Rebuilds the collision triangles from the mesh, or only when a change is pending. */
	UFUNCTION(BlueprintCallable)
	void UpdateCollision(bool bOnlyIfPending = true);
	bool IsCollisionUpdatePending() const { return bCollisionUpdatePending; }

	const FDynamicMeshSimpleCollision& GetSimpleCollisionShapes() const { return AggGeom; }
	void SetSimpleCollisionShapes(const FDynamicMeshSimpleCollision& NewShapes, bool bUpdateCollision);
	void ClearSimpleCollisionShapes(bool bUpdateCollision);

	const FCollisionTriangleMesh* GetCollisionTriangleMesh() const override;
	ECollisionTraceFlag GetCollisionTraceFlag() const override { return CollisionType; }
	FBox GetLocalBounds() const override;
	/** The mesh's triangles, grouped by material id into one section per slot. */
	bool GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const override;
	bool OverlapComponentWithBox(const FVector& Center, const FQuat& Rotation, const FVector& HalfExtent, bool bTraceComplex = false) const override;

	UPROPERTY()
	bool bEnableComplexCollision = false;
	UPROPERTY()
	bool bDeferCollisionUpdates = false;
	UPROPERTY()
	ECollisionTraceFlag CollisionType = CTF_UseDefault;

protected:
	bool LineTraceLocal(const FVector& LocalStart, const FVector& LocalEnd, bool bComplex, double& OutTime, FVector& OutLocalNormal, int32& OutFaceIndex,
						bool& bOutStartInside) const override;

private:
	void BindToMesh();
	void UnbindFromMesh();
	void OnMeshObjectChanged(UDynamicMesh* ChangedMeshObject, FDynamicMeshChangeInfo ChangeInfo);
	void RebuildCollisionTriangles() const;
	bool UsesTrianglesFor(bool bComplex) const;

	UPROPERTY()
	TObjectPtr<UDynamicMesh> MeshObject;
	FDelegateHandle MeshChangedHandle;

	UPROPERTY()
	FDynamicMeshSimpleCollision AggGeom;
	UPROPERTY()
	EDynamicMeshComponentColorOverrideMode ColorMode = EDynamicMeshComponentColorOverrideMode::None;

	// Built on demand by the const collision queries.
	mutable FCollisionTriangleMesh CollisionTriangles;
	mutable bool bCollisionUpdatePending = false;
	mutable bool bTrianglesBuiltWithComplex = false;
	FBox LocalBounds = FBox(ForceInit);
	int32 MeshUpdateCount = 0;
};
