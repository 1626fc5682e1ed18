/*
 * A pair of 32-bit integers used as a point or a size, with arithmetic that works on X and Y
 * separately. The indexed accessors step from the address of X, so they depend on the two fields
 * staying adjacent and in this order. Results stay in int32 except where noted, and callers keep
 * them in range.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"

struct FIntPoint
{
	using IntType = int32;

	int32 X;
	int32 Y;

	static const FIntPoint ZeroValue;
	/* Both coordinates are INDEX_NONE (-1), so a real point at (-1, -1) cannot be told apart from
	   it. */
	static const FIntPoint NoneValue;

	constexpr FIntPoint()
		: X(0), Y(0)
	{
	}

	constexpr FIntPoint(int32 InX, int32 InY)
		: X(InX), Y(InY)
	{
	}

	explicit constexpr FIntPoint(int32 InXY)
		: X(InXY), Y(InXY)
	{
	}

	explicit constexpr FIntPoint(EForceInit)
		: X(0), Y(0)
	{
	}

	/* X and Y hold indeterminate values until assigned. */
	explicit FIntPoint(ENoInit)
	{
	}

	/* Unlike operator[], this does no range check; PointIndex must be 0 or 1. */
	const int32& operator()(int32 PointIndex) const { return (&X)[PointIndex]; }
	int32& operator()(int32 PointIndex) { return (&X)[PointIndex]; }

	int32& operator[](int32 Index)
	{
		check(Index >= 0 && Index < 2);
		return (&X)[Index];
	}

	int32 operator[](int32 Index) const
	{
		check(Index >= 0 && Index < 2);
		return (&X)[Index];
	}

	bool operator==(const FIntPoint& Other) const { return X == Other.X && Y == Other.Y; }
	bool operator!=(const FIntPoint& Other) const { return X != Other.X || Y != Other.Y; }

	FIntPoint& operator*=(int32 Scale)
	{
		X *= Scale;
		Y *= Scale;
		return *this;
	}
	FIntPoint& operator/=(int32 Divisor)
	{
		/* Integer division drops the fraction towards zero, so -7 / 2 gives -3. The divisor must
		   not be 0. */
		X /= Divisor;
		Y /= Divisor;
		return *this;
	}
	FIntPoint& operator+=(const FIntPoint& Other)
	{
		X += Other.X;
		Y += Other.Y;
		return *this;
	}
	FIntPoint& operator-=(const FIntPoint& Other)
	{
		X -= Other.X;
		Y -= Other.Y;
		return *this;
	}
	FIntPoint& operator*=(const FIntPoint& Other)
	{
		X *= Other.X;
		Y *= Other.Y;
		return *this;
	}
	FIntPoint& operator/=(const FIntPoint& Other)
	{
		X /= Other.X;
		Y /= Other.Y;
		return *this;
	}

	FIntPoint operator*(int32 Scale) const { return FIntPoint(X * Scale, Y * Scale); }
	FIntPoint operator/(int32 Divisor) const { return FIntPoint(X / Divisor, Y / Divisor); }
	FIntPoint operator+(const FIntPoint& Other) const { return FIntPoint(X + Other.X, Y + Other.Y); }
	FIntPoint operator-(const FIntPoint& Other) const { return FIntPoint(X - Other.X, Y - Other.Y); }
	FIntPoint operator*(const FIntPoint& Other) const { return FIntPoint(X * Other.X, Y * Other.Y); }
	FIntPoint operator/(const FIntPoint& Other) const { return FIntPoint(X / Other.X, Y / Other.Y); }
	FIntPoint operator-() const { return FIntPoint(-X, -Y); }

	FIntPoint ComponentMin(const FIntPoint& Other) const { return FIntPoint(FMath::Min(X, Other.X), FMath::Min(Y, Other.Y)); }
	FIntPoint ComponentMax(const FIntPoint& Other) const { return FIntPoint(FMath::Max(X, Other.X), FMath::Max(Y, Other.Y)); }
	int32 GetMax() const { return FMath::Max(X, Y); }
	int32 GetMin() const { return FMath::Min(X, Y); }
	/* The squares are taken in double so large coordinates do not overflow; the cast then cuts the
	   fraction, so (3, 4) gives 5 and (1, 1) gives 1. */
	int32 Size() const { return (int32)FMath::Sqrt((double)X * X + (double)Y * Y); }
	/* Computed in int32, so the sum must fit: (46340, 0) does, (46341, 0) does not. */
	int32 SizeSquared() const { return X * X + Y * Y; }

	static FIntPoint DivideAndRoundUp(FIntPoint Lhs, int32 Divisor)
	{
		/* Suited to counting the tiles that cover a size: (100, 64) by 32 gives (4, 2), the
		   partial fourth column included. */
		return FIntPoint(FMath::DivideAndRoundUp(Lhs.X, Divisor), FMath::DivideAndRoundUp(Lhs.Y, Divisor));
	}
	static FIntPoint DivideAndRoundUp(FIntPoint Lhs, FIntPoint Divisor)
	{
		return FIntPoint(FMath::DivideAndRoundUp(Lhs.X, Divisor.X), FMath::DivideAndRoundUp(Lhs.Y, Divisor.Y));
	}
	static FIntPoint DivideAndRoundDown(FIntPoint Lhs, int32 Divisor)
	{
		return FIntPoint(FMath::DivideAndRoundDown(Lhs.X, Divisor), FMath::DivideAndRoundDown(Lhs.Y, Divisor));
	}
	static int32 Num() { return 2; }

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

/* Defined after the struct because the type is still incomplete inside its own body; inline keeps
   one definition across the files that include it. */
inline const FIntPoint FIntPoint::ZeroValue(0, 0);
inline const FIntPoint FIntPoint::NoneValue(INDEX_NONE, INDEX_NONE);

inline uint32 GetTypeHash(const FIntPoint& Point)
{
	/* The casts come first so negative coordinates wrap instead of overflowing. X and Y are mixed
	   differently, which makes (1, 2) and (2, 1) hash apart. */
	return (uint32)Point.X * 0x9E3779B1u ^ ((uint32)Point.Y + 0x7F4A7C15u + ((uint32)Point.X << 6) + ((uint32)Point.X >> 2));
}

FArchive& operator<<(FArchive& Ar, FIntPoint& Point);
