#pragma once

#include "CoreMinimal.h"
#include "Core/HVBasePawn.h"
#include "HVDrawingModePawn.generated.h"

/**
 * The plan view's camera: orthographic, looking straight down (screen right is world +X, screen down is world
 * +Y). It follows the plan canvas, so the scene under the canvas lines up with the drawing: the canvas zoom sets
 * the orthographic width (spanning the view's height, as the canvas's 1080 units do) and its pan (in plan units,
 * one unit per world unit) moves the pawn.
 */
UCLASS()
class AHVDrawingModePawn : public AHVBasePawn
{
	GENERATED_BODY()

public:
	AHVDrawingModePawn();

	/** The canvas zoom: the orthographic width is the zoom-1 width divided by its X component. */
	UFUNCTION()
	void ChangeScale(FVector2D NewScale);

	/** The canvas pan in plan units. */
	UFUNCTION()
	void UpdatePosition(FVector2D MousePosition);

	/** The orthographic width at zoom 1, in world units, across the view's height. */
	static constexpr float BaseOrthoWidth = 1080.0f;
	/** The camera's fixed height; only X and Y follow the pan. */
	static constexpr double CameraHeight = -2000.0;

protected:
	void BeginPlay() override;
};
