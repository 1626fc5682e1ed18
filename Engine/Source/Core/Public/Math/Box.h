/*
 * Keeps a 3D box as two corners and a validity flag, and answers containment, distance, overlap
 * and transform questions about it. A box is typically grown: it starts empty from the default
 * constructor or Init(), then += takes in points or other boxes, and + does the same on a copy.
 * The inline queries read Min and Max without looking at IsValid, so a caller that may hold an
 * empty box has to test the flag first.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"

#include <concepts>

// An axis-aligned box. An invalid box is empty: adding a point to it makes a box of just that point.
struct FBox
{
	using FReal = double;

	FVector Min;
	FVector Max;
	uint8 IsValid;

	constexpr FBox()
		: Min(0, 0, 0), Max(0, 0, 0), IsValid(0)
	{
	}

	explicit constexpr FBox(EForceInit)
		: Min(0, 0, 0), Max(0, 0, 0), IsValid(0)
	{
	}

	// Leaves IsValid unset along with the corners, so assign all three or call Init() before
	// reading the box or adding to it.
	explicit FBox(ENoInit)
		: Min(NoInit), Max(NoInit)
	{
	}

	// Marks the box valid without ordering the corners; the caller must pass InMin <= InMax on
	// each axis, or sizes come out negative.
	constexpr FBox(const FVector& InMin, const FVector& InMax)
		: Min(InMin), Max(InMax), IsValid(1)
	{
	}

	FBox(const FVector* Points, int32 Count);

	// Any contiguous container of FVector (TArray, TArrayView).
	template <typename ArrayType>
	requires requires(const ArrayType& A)
	{
		{
			// An array whose elements are not FVector fails this constraint and drops out of
			// overload resolution, rather than failing inside the constructor.
			A.GetData()
			} -> std::convertible_to<const FVector*>;
		A.Num();
	}
	explicit FBox(const ArrayType& Points)
		: FBox(Points.GetData(), (int32)Points.Num())
	{
	}

	void Init()
	{
		Min = Max = FVector::ZeroVector;
		IsValid = 0;
	}

	bool operator==(const FBox& Other) const { return Min == Other.Min && Max == Other.Max; }
	bool operator!=(const FBox& Other) const { return !(*this == Other); }
	bool Equals(const FBox& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return Min.Equals(Other.Min, Tolerance) && Max.Equals(Other.Max, Tolerance);
	}

	FBox& operator+=(const FVector& Other);
	FBox& operator+=(const FBox& Other);
	FBox operator+(const FVector& Other) const { return FBox(*this) += Other; }
	FBox operator+(const FBox& Other) const { return FBox(*this) += Other; }

	FVector& operator[](int32 Index)
	{
		// Where check() is compiled out, an index other than 0 yields Max.
		check(Index == 0 || Index == 1);
		return Index == 0 ? Min : Max;
	}

	const FVector& operator[](int32 Index) const
	{
		check(Index == 0 || Index == 1);
		return Index == 0 ? Min : Max;
	}

	double ComputeSquaredDistanceToPoint(const FVector& Point) const;
	double ComputeSquaredDistanceToBox(const FBox& Box) const;

	// The results are valid boxes even when this one is not, as in the engine.
	FBox ExpandBy(double W) const { return FBox(Min - FVector(W, W, W), Max + FVector(W, W, W)); }
	// Negative values shrink the box. Shrinking past the centre turns it inside out yet still
	// valid: 0..4 expanded by -3 becomes 3..1.
	FBox ExpandBy(const FVector& V) const { return FBox(Min - V, Max + V); }
	FBox ExpandBy(const FVector& Neg, const FVector& Pos) const { return FBox(Min - Neg, Max + Pos); }
	FBox ShiftBy(const FVector& Offset) const { return FBox(Min + Offset, Max + Offset); }
	FBox MoveTo(const FVector& Destination) const
	{
		// Keeps the size and moves only the centre: 0..4 sent to 10 has centre 2, so the offset is
		// 8 and the result 8..12.
		const FVector Offset = Destination - GetCenter();
		return FBox(Min + Offset, Max + Offset);
	}

	FVector GetCenter() const { return FVector((Min + Max) * 0.5); }
	void GetCenterAndExtents(FVector& Center, FVector& Extents) const
	{
		// Extents are half sizes and come first because the centre is built from them: 2..10 gives
		// extent 4, then centre 2 + 4 = 6.
		Extents = GetExtent();
		Center = Min + Extents;
	}
	FVector GetClosestPointTo(const FVector& Point) const;
	FVector GetExtent() const { return 0.5 * (Max - Min); }
	FVector GetSize() const { return Max - Min; }
	double GetVolume() const { return (Max.X - Min.X) * (Max.Y - Min.Y) * (Max.Z - Min.Z); }

	// Boxes that only touch do intersect.
	bool Intersect(const FBox& Other) const;
	bool IntersectXY(const FBox& Other) const;
	FBox Overlap(const FBox& Other) const;

	FBox InverseTransformBy(const FTransform& M) const;
	FBox TransformBy(const FMatrix& M) const;
	FBox TransformBy(const FTransform& M) const;
	FBox TransformProjectBy(const FMatrix& ProjM) const;

	// Strictly inside: a point on a face is not inside.
	bool IsInside(const FVector& In) const
	{
		return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y && In.Z > Min.Z && In.Z < Max.Z;
	}
	bool IsInsideOrOn(const FVector& In) const
	{
		return In.X >= Min.X && In.X <= Max.X && In.Y >= Min.Y && In.Y <= Max.Y && In.Z >= Min.Z && In.Z <= Max.Z;
	}
	// Testing two corners is enough because both boxes are axis-aligned. A box is not inside
	// itself here, but it is under IsInsideOrOn.
	bool IsInside(const FBox& Other) const { return IsInside(Other.Min) && IsInside(Other.Max); }
	bool IsInsideOrOn(const FBox& Other) const { return IsInsideOrOn(Other.Min) && IsInsideOrOn(Other.Max); }
	bool IsInsideXY(const FVector& In) const { return In.X > Min.X && In.X < Max.X && In.Y > Min.Y && In.Y < Max.Y; }
	bool IsInsideOrOnXY(const FVector& In) const { return In.X >= Min.X && In.X <= Max.X && In.Y >= Min.Y && In.Y <= Max.Y; }
	bool IsInsideXY(const FBox& Other) const { return IsInsideXY(Other.Min) && IsInsideXY(Other.Max); }

	void GetVertices(FVector* Vertices) const;

	// Extent is the half size: origin 5 with extent 2 spans 3..7.
	static FBox BuildAABB(const FVector& Origin, const FVector& Extent) { return FBox(Origin - Extent, Origin + Extent); }

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

inline uint32 GetTypeHash(const FBox& Box)
{
	const uint32 A = GetTypeHash(Box.Min);
	// The shifts make the mix depend on order, so swapping Min and Max normally changes the hash.
	// IsValid stays out because operator== ignores it, and equal boxes must hash alike.
	return A ^ (GetTypeHash(Box.Max) + 0x9e3779b9u + (A << 6) + (A >> 2));
}

FArchive& operator<<(FArchive& Ar, FBox& Box);
