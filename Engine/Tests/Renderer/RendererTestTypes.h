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

/** Hands the renderer whatever Geometry holds, however malformed. */
UCLASS()
class URendererTestGeometryComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	bool GetRenderGeometry(FPrimitiveRenderGeometry& OutGeometry) const override
	{
		OutGeometry = Geometry;
		return true;
	}

	FPrimitiveRenderGeometry Geometry;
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
