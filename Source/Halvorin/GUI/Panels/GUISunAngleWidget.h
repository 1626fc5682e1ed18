#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUISunAngleWidget.generated.h"

/**
 * The overlay of the sun tool's drag: a small circle at the press point, a dashed shaft and, for longer drags, an
 * arrow head at the pointer. It also holds the drag's maths, which the toolbar's sun tool uses.
 */
UCLASS()
class UGUISunAngleWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Viewport pixel positions of the press and of the pointer now. */
	void SetDragPoints(FVector2D Start, FVector2D Current);
	FVector2D GetDragStart() const { return DragStart; }
	FVector2D GetDragCurrent() const { return DragCurrent; }

	static constexpr float CircleRadius = 6.0f;
	static constexpr float HeadLength = 15.0f;
	static constexpr float HeadHalfWidth = 5.0f;
	static constexpr float DashLength = 10.0f;
	static constexpr float DashGap = 5.0f;
	static constexpr float LineThickness = 2.0f;
	/** A drag must be longer than this (in pixels) to change the sun. */
	static constexpr float MinDragPixels = 10.0f;
	static constexpr float MaxElevation = 85.0f;

	/** The polylines of the overlay between two points of the widget's own space: circle, then head, then dashes. */
	static TArray<TArray<FVector2D>> BuildOverlayLines(FVector2D P0, FVector2D P1);
	/** Whether a release at End after a press at Start sets the sun. */
	static bool IsDragLongEnough(FVector2D Start, FVector2D End);
	/**
	 * The sun's elevation and azimuth (degrees) for a screen direction (y grows downward) seen through a camera
	 * of the given world rotation. False, leaving both alone, for a direction without length.
	 */
	static bool ComputeSunAngles(FVector2D ScreenDirection, const FRotator& CameraRotation, float& OutElevation, float& OutAzimuth);

protected:
	int32 NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;

private:
	FVector2D DragStart = FVector2D::ZeroVector;
	FVector2D DragCurrent = FVector2D::ZeroVector;
};
