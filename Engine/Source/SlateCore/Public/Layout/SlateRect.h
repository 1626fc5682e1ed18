/*
 * Keeps four float edges and derives size, centre and corners from them on demand, with Bottom at
 * or below Top in a valid rectangle. Construction doesn't sort the edges, so they can be crossed,
 * which IsValid reports. The operations return a new rectangle and leave their operands alone.
 */
#pragma once

#include "CoreMinimal.h"

// An axis-aligned rectangle by its edges.
class FSlateRect
{
public:
	float Left = -1.0f;
	float Top = -1.0f;
	float Right = -1.0f;
	float Bottom = -1.0f;

	FSlateRect() = default;
	FSlateRect(float InLeft, float InTop, float InRight, float InBottom)
		: Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom)
	{
	}
	FSlateRect(const FVector2D& TopLeft, const FVector2D& BottomRight)
		: Left((float)TopLeft.X), Top((float)TopLeft.Y), Right((float)BottomRight.X), Bottom((float)BottomRight.Y)
	{
	}

	static FSlateRect FromPointAndExtent(const FVector2D& TopLeft, const FVector2D& Size) { return FSlateRect(TopLeft, TopLeft + Size); }

	// Four edges of -1 are the mark of a default-constructed rectangle. Zero width or height still
	// passes, so (0,0,0,0) is valid.
	bool IsValid() const { return !(Left == -1 && Right == -1 && Bottom == -1 && Top == -1) && Right >= Left && Bottom >= Top; }
	bool IsEmpty() const { return GetSize().SizeSquared() < UE_SMALL_NUMBER; }
	FVector2D GetSize() const { return FVector2D(Right - Left, Bottom - Top); }
	FVector2D GetCenter() const { return FVector2D(Left, Top) + GetSize() * 0.5; }
	FVector2D GetTopLeft() const { return FVector2D(Left, Top); }
	FVector2D GetBottomRight() const { return FVector2D(Right, Bottom); }
	// All edges are inclusive, so a point on the border shared by two neighbours is inside both.
	bool ContainsPoint(const FVector2D& Point) const { return Point.X >= Left && Point.X <= Right && Point.Y >= Top && Point.Y <= Bottom; }

	FSlateRect IntersectionWith(const FSlateRect& Other) const
	{
		FSlateRect Result(FMath::Max(Left, Other.Left), FMath::Max(Top, Other.Top), FMath::Min(Right, Other.Right), FMath::Min(Bottom, Other.Bottom));
		// Rectangles that only touch pass: spans 0-10 and 10-20 meet in a result of zero width. A
		// real gap yields zeros at the origin, which no longer tell where the operands were.
		if (Result.Left > Result.Right || Result.Top > Result.Bottom)
		{
			return FSlateRect(0, 0, 0, 0);
		}
		return Result;
	}

	FSlateRect ExtendBy(const FMargin& Margin) const { return FSlateRect(Left - Margin.Left, Top - Margin.Top, Right + Margin.Right, Bottom + Margin.Bottom); }
	// Large margins cross the edges: a span of 0-10 inset by 6 on both sides becomes 6-4, and
	// IsValid is then false.
	FSlateRect InsetBy(const FMargin& Margin) const { return FSlateRect(Left + Margin.Left, Top + Margin.Top, Right - Margin.Right, Bottom - Margin.Bottom); }

	bool operator==(const FSlateRect& Other) const { return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom; }
	bool operator!=(const FSlateRect& Other) const { return !(*this == Other); }
};
