/*
 * Describes a pixel rectangle by two integer corners and provides moving, scaling, clipping,
 * merging and splitting on them. Since Max is exclusive, a side length is simply Max minus Min,
 * and neighbouring rectangles can share an edge value without sharing pixels. The constructors do
 * not order the corners, so callers keep Min <= Max; Clip() restores that order itself, but
 * shrinking or negative scaling can break it.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/IntPoint.h"

// Min is inclusive, Max exclusive: a rectangle of pixels.
struct FIntRect
{
	// Max must directly follow Min, because operator() indexes from the address of Min.
	FIntPoint Min;
	FIntPoint Max;

	constexpr FIntRect()
		: Min(0, 0), Max(0, 0)
	{
	}

	constexpr FIntRect(int32 X0, int32 Y0, int32 X1, int32 Y1)
		: Min(X0, Y0), Max(X1, Y1)
	{
	}

	constexpr FIntRect(FIntPoint InMin, FIntPoint InMax)
		: Min(InMin), Max(InMax)
	{
	}

	explicit FIntRect(ENoInit)
		: Min(NoInit), Max(NoInit)
	{
	}

	bool operator==(const FIntRect& Other) const { return Min == Other.Min && Max == Other.Max; }
	bool operator!=(const FIntRect& Other) const { return !(*this == Other); }

	FIntRect& operator*=(int32 Scale)
	{
		Min *= Scale;
		Max *= Scale;
		return *this;
	}
	FIntRect& operator+=(const FIntPoint& Point)
	{
		Min += Point;
		Max += Point;
		return *this;
	}
	FIntRect& operator-=(const FIntPoint& Point)
	{
		Min -= Point;
		Max -= Point;
		return *this;
	}
	FIntRect operator*(int32 Scale) const { return FIntRect(Min * Scale, Max * Scale); }
	// Both corners truncate towards zero, so a partly covered last cell is lost: 0..7 divided by 4
	// becomes 0..1. DivideAndRoundUp keeps it.
	FIntRect operator/(int32 Div) const { return FIntRect(Min / Div, Max / Div); }
	FIntRect operator+(const FIntPoint& Point) const { return FIntRect(Min + Point, Max + Point); }
	FIntRect operator-(const FIntPoint& Point) const { return FIntRect(Min - Point, Max - Point); }
	// Adds corner to corner and is not a union: (0, 0, 2, 2) plus (1, 1, 3, 3) gives (1, 1, 5, 5).
	FIntRect operator+(const FIntRect& Other) const { return FIntRect(Min + Other.Min, Max + Other.Max); }
	FIntRect operator-(const FIntRect& Other) const { return FIntRect(Min - Other.Min, Max - Other.Max); }

	FIntPoint& operator()(int32 PointIndex) { return (&Min)[PointIndex]; }
	const FIntPoint& operator()(int32 PointIndex) const { return (&Min)[PointIndex]; }

	int32 Width() const { return Max.X - Min.X; }
	int32 Height() const { return Max.Y - Min.Y; }
	int32 Area() const { return Width() * Height(); }
	FIntPoint Size() const { return FIntPoint(Width(), Height()); }
	bool IsEmpty() const { return Width() == 0 && Height() == 0; }
	FIntPoint GetCenter() const { return FIntPoint((Min.X + Max.X) / 2, (Min.Y + Max.Y) / 2); }

	void GetCenterAndExtents(FIntPoint& OutCenter, FIntPoint& OutExtent) const
	{
		// Odd sizes lose the half pixel: -5..0 has extent 2 and centre -3. GetCenter() truncates
		// the sum instead and gives -2 there.
		OutExtent.X = (Max.X - Min.X) / 2;
		OutExtent.Y = (Max.Y - Min.Y) / 2;
		OutCenter.X = Min.X + OutExtent.X;
		OutCenter.Y = Min.Y + OutExtent.Y;
	}

	// Min inclusive, Max exclusive.
	bool Contains(FIntPoint P) const { return P.X >= Min.X && P.X < Max.X && P.Y >= Min.Y && P.Y < Max.Y; }

	// Rectangles that only share an edge do not intersect.
	bool Intersect(const FIntRect& Other) const
	{
		return Other.Min.X < Max.X && Other.Max.X > Min.X && Other.Min.Y < Max.Y && Other.Max.Y > Min.Y;
	}

	void Clip(const FIntRect& R)
	{
		// Min is settled first because the final step raises Max to it. Clipping 0..4 by 6..9
		// gives Min 6 and Max 4, then Max becomes 6 and the width 0.
		Min.X = FMath::Max(Min.X, R.Min.X);
		Min.Y = FMath::Max(Min.Y, R.Min.Y);
		Max.X = FMath::Min(Max.X, R.Max.X);
		Max.Y = FMath::Min(Max.Y, R.Max.Y);
		// An empty clip collapses onto Min rather than going inside out.
		Max.X = FMath::Max(Min.X, Max.X);
		Max.Y = FMath::Max(Min.Y, Max.Y);
	}

	// Gives the bounding rectangle, gaps included. An empty rectangle still counts: a default one
	// merged with (5, 5, 8, 8) becomes (0, 0, 8, 8), so start from a real rectangle.
	void Union(const FIntRect& R)
	{
		Min.X = FMath::Min(Min.X, R.Min.X);
		Min.Y = FMath::Min(Min.Y, R.Min.Y);
		Max.X = FMath::Max(Max.X, R.Max.X);
		Max.Y = FMath::Max(Max.Y, R.Max.Y);
	}

	// Max moves to the point itself, so a point that sets a new Max lies on the exclusive edge.
	void Include(FIntPoint Point)
	{
		Min.X = FMath::Min(Min.X, Point.X);
		Min.Y = FMath::Min(Min.Y, Point.Y);
		Max.X = FMath::Max(Max.X, Point.X);
		Max.Y = FMath::Max(Max.Y, Point.Y);
	}

	void InflateRect(int32 Amount)
	{
		Min.X -= Amount;
		Min.Y -= Amount;
		Max.X += Amount;
		Max.Y += Amount;
	}

	// Shrink comes off both sides, so the width drops by twice Shrink.X.
	FIntRect Inner(FIntPoint Shrink) const { return FIntRect(Min + Shrink, Max - Shrink); }
	// Takes the strip along the right edge: width 3 of 0..10 is 7..10. A width larger than the
	// rectangle returns all of it.
	FIntRect Right(int32 InWidth) const { return FIntRect(FMath::Max(Min.X, Max.X - InWidth), Min.Y, Max.X, Max.Y); }
	FIntRect Bottom(int32 InHeight) const { return FIntRect(Min.X, FMath::Max(Min.Y, Max.Y - InHeight), Max.X, Max.Y); }
	FIntRect Scale(double Fraction) const;

	// Min rounds down and Max up, so for non-negative corners the result covers each touched cell:
	// 5..9 by 4 becomes 1..3.
	static FIntRect DivideAndRoundUp(FIntRect Lhs, int32 Div) { return FIntRect(Lhs.Min / Div, FIntPoint::DivideAndRoundUp(Lhs.Max, Div)); }
	static int32 Num() { return 2; }

	FString ToString() const;
};

inline uint32 GetTypeHash(const FIntRect& Rect)
{
	const uint32 A = GetTypeHash(Rect.Min);
	// Min's hash is shifted into the mix, so the two corners are not interchangeable.
	return A ^ (GetTypeHash(Rect.Max) + 0x9e3779b9u + (A << 6) + (A >> 2));
}

FArchive& operator<<(FArchive& Ar, FIntRect& Rect);
