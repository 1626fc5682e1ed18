#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"

// Center and radius W.
struct FSphere
{
	using FReal = double;

	FVector Center;
	double W;

	constexpr FSphere()
		: Center(0, 0, 0), W(0)
	{
	}

	explicit constexpr FSphere(EForceInit)
		: Center(0, 0, 0), W(0)
	{
	}

	explicit FSphere(ENoInit)
		: Center(NoInit)
	{
	}

	constexpr FSphere(const FVector& InV, double InW)
		: Center(InV), W(InW)
	{
	}

	// Around the centre of the points' box, slightly larger than the farthest point.
	FSphere(const FVector* Pts, int32 Count);

	bool Equals(const FSphere& Sphere, double Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return Center.Equals(Sphere.Center, Tolerance) && FMath::Abs(W - Sphere.W) <= Tolerance;
	}

	// Whether this sphere lies inside Other.
	bool IsInside(const FSphere& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const;
	bool IsInside(const FVector& In, double Tolerance = UE_KINDA_SMALL_NUMBER) const;
	bool Intersects(const FSphere& Other, double Tolerance = UE_KINDA_SMALL_NUMBER) const;

	FSphere TransformBy(const FMatrix& M) const;
	FSphere TransformBy(const FTransform& M) const;
	double GetVolume() const;

	// Grows to enclose Other as well.
	FSphere& operator+=(const FSphere& Other);
	FSphere operator+(const FSphere& Other) const { return FSphere(*this) += Other; }
};

FArchive& operator<<(FArchive& Ar, FSphere& Sphere);
