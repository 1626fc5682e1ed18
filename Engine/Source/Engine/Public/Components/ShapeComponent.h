#pragma once

#include "CoreMinimal.h"
#include "Components/PrimitiveComponent.h"
#include "ShapeComponent.generated.h"

/** A simple collision shape, drawn as lines in the editor and hidden in game by default. */
UCLASS(Abstract)
class UShapeComponent : public UPrimitiveComponent
{
	GENERATED_BODY()

public:
	UShapeComponent();

	/** The colour the shape's lines are drawn in. */
	UPROPERTY()
	FColor ShapeColor = FColor(223, 149, 157, 255);
	UPROPERTY()
	bool bDrawOnlyIfSelected = false;
	UPROPERTY()
	float LineThickness = 0.0f;

protected:
	/** Bounds and collision follow a change of size. */
	void ShapeChanged();
};
