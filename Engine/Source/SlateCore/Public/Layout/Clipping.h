/*
 * Turns geometry or a rectangle into four window-space corners and answers queries on them.
 * Construction from FGeometry goes through its paint geometry, whose corners already carry the
 * render transform, so rotation and shear survive; a rectangle gives an upright quad. Corners are
 * stored as given, without reordering, so callers that pass four points must keep to the named
 * order.
 */
#pragma once

#include "CoreMinimal.h"
#include "Layout/Geometry.h"
#include "Layout/SlateRect.h"

// A clip region in window space: any quad, so that clipping follows rotated widgets.
class FSlateClippingZone
{
public:
	FVector2D TopLeft = FVector2D::ZeroVector;
	FVector2D TopRight = FVector2D::ZeroVector;
	FVector2D BottomLeft = FVector2D::ZeroVector;
	FVector2D BottomRight = FVector2D::ZeroVector;

	FSlateClippingZone() = default;
	explicit FSlateClippingZone(const FGeometry& Geometry)
		: FSlateClippingZone(Geometry.ToPaintGeometry())
	{
	}
	explicit FSlateClippingZone(const FPaintGeometry& PaintGeometry)
		: TopLeft(PaintGeometry.GetTopLeft()), TopRight(PaintGeometry.GetTopRight()), BottomLeft(PaintGeometry.GetBottomLeft()), BottomRight(PaintGeometry.GetBottomRight())
	{
	}
	explicit FSlateClippingZone(const FSlateRect& Rect)
		: TopLeft(Rect.Left, Rect.Top), TopRight(Rect.Right, Rect.Top), BottomLeft(Rect.Left, Rect.Bottom), BottomRight(Rect.Right, Rect.Bottom)
	{
	}
	FSlateClippingZone(const FVector2D& InTopLeft, const FVector2D& InTopRight, const FVector2D& InBottomLeft, const FVector2D& InBottomRight)
		: TopLeft(InTopLeft), TopRight(InTopRight), BottomLeft(InBottomLeft), BottomRight(InBottomRight)
	{
	}

	// Compares exactly, with no tolerance, so even a tiny rotation makes this false. A quad turned
	// by 90 degrees fails too: its TopLeft and TopRight then share X instead of Y.
	bool IsAxisAligned() const { return TopLeft.Y == TopRight.Y && TopLeft.X == BottomLeft.X && BottomRight.X == TopRight.X && BottomRight.Y == BottomLeft.Y; }
	FSlateRect GetBoundingBox() const
	{
		// After rotation any corner can be the extreme one, so all four take part: (5,0), (10,5),
		// (0,5) and (5,10) give 0, 0, 10, 10.
		return FSlateRect(
			(float)FMath::Min(FMath::Min(TopLeft.X, TopRight.X), FMath::Min(BottomLeft.X, BottomRight.X)),
			(float)FMath::Min(FMath::Min(TopLeft.Y, TopRight.Y), FMath::Min(BottomLeft.Y, BottomRight.Y)),
			(float)FMath::Max(FMath::Max(TopLeft.X, TopRight.X), FMath::Max(BottomLeft.X, BottomRight.X)),
			(float)FMath::Max(FMath::Max(TopLeft.Y, TopRight.Y), FMath::Max(BottomLeft.Y, BottomRight.Y)));
	}
	// Inside the (convex) quad.
	bool IsPointInside(const FVector2D& Point) const;

	bool operator==(const FSlateClippingZone& Other) const
	{
		return TopLeft == Other.TopLeft && TopRight == Other.TopRight && BottomLeft == Other.BottomLeft && BottomRight == Other.BottomRight;
	}
};
