#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "GameFramework/Actor.h"
#include "Rendering/PrimitiveRenderGeometry.h"
#include "RendererTestTypes.generated.h"

class UMaterialInterface;

/** A square of Side centimetres in the component's YZ plane, facing -X (towards a camera looking along +X). */
UCLASS()
class URendererTestSquareComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	bool GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const override;

	float Side = 100.0f;

	UPROPERTY()
	TObjectPtr<UMaterialInterface> Material;
};

/** Hands the renderer whatever Geometry holds, however malformed; with bReportsRevision it says when it changed. */
UCLASS()
class URendererTestGeometryComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	bool GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const override
	{
		++Fetches;
		OutGeometry = Geometry;
		for (FPrimitiveRenderSection& Section : OutGeometry.Sections)
		{
			Section.Material = Section.MaterialSlot != INDEX_NONE ? GetMaterial(Section.MaterialSlot) : Section.Material;
		}
		return true;
	}
	uint64 GetRenderGeometryRevision() const override { return bReportsRevision ? GetRenderStateRevision() : 0; }
	UMaterialInterface* GetMaterial(int32 ElementIndex) const override { return ElementIndex == 0 ? SlotMaterial.Get() : nullptr; }

	FPrimitiveRenderGeometry Geometry;
	bool bReportsRevision = false;
	mutable int32 Fetches = 0;

	UPROPERTY()
	TObjectPtr<UMaterialInterface> SlotMaterial;
};

UCLASS()
class ARendererTestSquareActor : public AActor
{
	GENERATED_BODY()

public:
	ARendererTestSquareActor();

	UPROPERTY()
	TObjectPtr<URendererTestSquareComponent> Square;
};
