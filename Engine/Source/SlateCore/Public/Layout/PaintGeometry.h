#pragma once

#include "CoreMinimal.h"
#include "Rendering/SlateRenderTransform.h"

// Where an element is drawn: a local rectangle (0,0)-LocalSize and the transform from it to window space.
struct FPaintGeometry
{
	FPaintGeometry() = default;
	FPaintGeometry(const FSlateRenderTransform& InRenderTransform, const FVector2D& InLocalSize, float InDrawScale)
		: DrawScale(InDrawScale), RenderTransform(InRenderTransform), LocalSize(InLocalSize)
	{
	}

	// The absolute corners, the way the renderer will place them.
	FVector2D GetTopLeft() const { return RenderTransform.TransformPoint(FVector2D::ZeroVector); }
	FVector2D GetTopRight() const { return RenderTransform.TransformPoint(FVector2D(LocalSize.X, 0)); }
	FVector2D GetBottomLeft() const { return RenderTransform.TransformPoint(FVector2D(0, LocalSize.Y)); }
	FVector2D GetBottomRight() const { return RenderTransform.TransformPoint(LocalSize); }
	// Position and size as the engine reports them for unrotated geometry.
	FVector2D GetDrawPosition() const { return GetTopLeft(); }
	FVector2D GetDrawSize() const { return LocalSize * (double)DrawScale; }
	const FVector2D& GetLocalSize() const { return LocalSize; }
	const FSlateRenderTransform& GetAccumulatedRenderTransform() const { return RenderTransform; }

	float DrawScale = 1.0f;

private:
	FSlateRenderTransform RenderTransform;
	FVector2D LocalSize = FVector2D::ZeroVector;
};
