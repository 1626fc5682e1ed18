/*
 * Keeps a rectangle in the plane as two corners and a validity flag, with the same growing, moving
 * and testing operations as the 3D box but a bool for the flag. The corner constructor sets the
 * flag, Init() clears it, and the inline queries work from the corners alone.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector2D.h"

#include <concepts>

struct FBox2D
{
	using FReal = double;

	FVector2D Min;
	FVector2D Max;
	bool bIsValid;

	constexpr FBox2D()
		: Min(0, 0), Max(0, 0), bIsValid(false)
	{
	}

	explicit constexpr FBox2D(EForceInit)
		: Min(0, 0), Max(0, 0), bIsValid(false)
	{
	}

	// The flag is left unset too, so nothing may be read until the corners and bIsValid are
	// assigned or Init() has run.
	explicit FBox2D(ENoInit)
		: Min(NoInit), Max(NoInit)
	{
	}

	constexpr FBox2D(const FVector2D& InMin, const FVector2D& InMax)
		: Min(InMin), Max(InMax), bIsValid(true)
	{
	}

	FBox2D(const FVector2D* Points, int32 Count);

	template <typename ArrayType>
	requires requires(const ArrayType& A)
	{
		{
			A.GetData()
			} -> std::convertible_to<const FVector2D*>;
		A.Num();
	}
	// Delegates to the pointer and count constructor; the count is narrowed to int32, so it must
	// fit.
	explicit FBox2D(const ArrayType& Points)
		: FBox2D(Points.GetData(), (int32)Points.Num())
	{
	}

	void Init()
	{
		Min = Max = FVector2D::ZeroVector;
		bIsValid = false;
	}

	// Exact comparison of the corners; bIsValid takes no part. Use Equals() for values that went
	// through arithmetic.
	bool operator==(const FBox2D& Other) const { return Min == Other.Min && Max == Other.Max; }
	bool operator!=(const FBox2D& Other) const { return !(*this == Other); }
	bool Equals(const FBox2D& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return Min.Equals(Other.Min, Tolerance) && Max.Equals(Other.Max, Tolerance);
	}

	FBox2D& operator+=(const FVector2D& Other);
	FBox2D& operator+=(const FBox2D& Other);
	// Works on a temporary copy, so this box stays unchanged.
	FBox2D operator+(const FVector2D& Other) const { return FBox2D(*this) += Other; }
	FBox2D operator+(const FBox2D& Other) const { return FBox2D(*this) += Other; }

	FVector2D& operator[](int32 Index)
	{
		check(Index == 0 || Index == 1);
		return Index == 0 ? Min : Max;
	}

	const FVector2D& operator[](int32 Index) const
	{
		check(Index == 0 || Index == 1);
		return Index == 0 ? Min : Max;
	}

	double ComputeSquaredDistanceToPoint(const FVector2D& Point) const;

	// W is added on every side, so each dimension grows by twice W: 0..4 expanded by 1 becomes
	// -1..5, a size of 6.
	FBox2D ExpandBy(double W) const { return FBox2D(Min - FVector2D(W, W), Max + FVector2D(W, W)); }
	FBox2D ExpandBy(const FVector2D& V) const { return FBox2D(Min - V, Max + V); }
	FBox2D ShiftBy(const FVector2D& Offset) const { return FBox2D(Min + Offset, Max + Offset); }
	FBox2D MoveTo(const FVector2D& Destination) const
	{
		// The offset is measured from the centre, not from Min, so Destination becomes the new
		// centre.
		const FVector2D Offset = Destination - GetCenter();
		return FBox2D(Min + Offset, Max + Offset);
	}

	// The product is signed: one inverted axis makes it negative, while two inverted axes cancel
	// out.
	double GetArea() const { return (Max.X - Min.X) * (Max.Y - Min.Y); }
	FVector2D GetCenter() const { return FVector2D((Min + Max) * 0.5); }
	void GetCenterAndExtents(FVector2D& Center, FVector2D& Extents) const
	{
		Extents = GetExtent();
		Center = Min + Extents;
	}
	FVector2D GetClosestPointTo(const FVector2D& Point) const;
	FVector2D GetExtent() const { return 0.5 * (Max - Min); }
	FVector2D GetSize() const { return Max - Min; }

	// Boxes that only touch do intersect.
	bool Intersect(const FBox2D& Other) const;
	FBox2D Overlap(const FBox2D& Other) const;

	bool IsInside(const FVector2D& TestPoint) const
	{
		return TestPoint.X > Min.X && TestPoint.X < Max.X && TestPoint.Y > Min.Y && TestPoint.Y < Max.Y;
	}
	bool IsInsideOrOn(const FVector2D& TestPoint) const
	{
		return TestPoint.X >= Min.X && TestPoint.X <= Max.X && TestPoint.Y >= Min.Y && TestPoint.Y <= Max.Y;
	}
	// Strict on all sides, so a box sharing even one edge with this one is not inside.
	bool IsInside(const FBox2D& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }

	FString ToString() const;
};

FArchive& operator<<(FArchive& Ar, FBox2D& Box);
