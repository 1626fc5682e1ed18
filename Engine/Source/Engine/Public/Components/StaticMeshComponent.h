#pragma once

#include "CoreMinimal.h"
#include "Components/MeshComponent.h"
#include "StaticMeshComponent.generated.h"

class UStaticMesh;

/** Draws a static mesh asset; its slots, bounds and collision triangles are the mesh's. */
UCLASS()
class UStaticMeshComponent : public UMeshComponent
{
	GENERATED_BODY()

public:
	UStaticMeshComponent();

	/** False when the mesh was already set; the bounds follow the new mesh. */
	virtual bool SetStaticMesh(UStaticMesh* NewMesh);
	UStaticMesh* GetStaticMesh() const { return StaticMesh; }

	int32 GetNumMaterials() const override;
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override;
	TArray<FName> GetMaterialSlotNames() const override;
	int32 GetMaterialIndex(FName MaterialSlotName) const override;
	/** The material of the mesh section holding that collision triangle; null (SectionIndex -1) when none does. */
	UMaterialInterface* GetMaterialFromCollisionFaceIndex(int32 FaceIndex, int32& SectionIndex) const override;

	const FCollisionTriangleMesh* GetCollisionTriangleMesh() const override;
	ECollisionTraceFlag GetCollisionTraceFlag() const override;
	FBox GetLocalBounds() const override;
	/** LOD 0 of the mesh, one section per mesh section with the slot's material. */
	bool GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const override;

	/** Forces a level of detail (1-based; 0 lets distance decide). */
	void SetForcedLodModel(int32 NewForcedLodModel) { ForcedLodModel = NewForcedLodModel; }
	UPROPERTY()
	int32 ForcedLodModel = 0;

private:
	UPROPERTY()
	TObjectPtr<UStaticMesh> StaticMesh;
};
