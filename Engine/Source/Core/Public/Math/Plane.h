/*
 * A plane stored as a normal, inherited from FVector, plus the offset W. Points are tested with
 * PlaneDot, and the constructors accept a ready W, a base point with a normal, or three points.
 * Nothing in the inline constructors normalises, so code that needs distances or GetOrigin must
 * supply a unit normal or call Normalize first. The arithmetic operators treat the plane as four
 * plain numbers.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"
#include "Math/Vector4.h"

// The plane of points P with (Normal | P) == W, where the normal is X, Y, Z.
struct FPlane : public FVector
{
	double W;

	constexpr FPlane()
		: FVector(0, 0, 0), W(0)
	{
	}

	FPlane(const FVector4& V)
		: FVector(V.X, V.Y, V.Z), W(V.W)
	{
	}

	constexpr FPlane(double InX, double InY, double InZ, double InW)
		: FVector(InX, InY, InZ), W(InW)
	{
	}

	FPlane(FVector InNormal, double InW)
		: FVector(InNormal), W(InW)
	{
	}

	// W follows from the base point lying on the plane: base (0, 0, 5) with normal (0, 0, 1) gives
	// W = 5.
	FPlane(FVector InBase, const FVector& InNormal)
		: FVector(InNormal), W(InBase | InNormal)
	{
	}

	// Through three points, normal by the winding A, B, C.
	FPlane(FVector A, FVector B, FVector C);

	explicit constexpr FPlane(EForceInit)
		: FVector(0, 0, 0), W(0)
	{
	}

	explicit FPlane(ENoInit)
		: FVector(NoInit)
	{
	}

	// Tests the normal only; W plays no part.
	bool IsValid() const { return !IsNearlyZero(); }
	// The point of the plane nearest the world origin, provided the normal is unit length.
	FVector GetOrigin() const { return GetNormal() * W; }
	const FVector& GetNormal() const { return *this; }

	// Signed distance when the normal is unit length.
	double PlaneDot(const FVector& P) const { return X * P.X + Y * P.Y + Z * P.Z - W; }

	bool Normalize(double Tolerance = UE_SMALL_NUMBER);
	// Same set of points, facing the other way, so PlaneDot changes sign.
	FPlane Flip() const { return FPlane(-X, -Y, -Z, -W); }
	FPlane TransformBy(const FMatrix& M) const;
	FPlane TransformByUsingAdjointT(const FMatrix& M, double DetM, const FMatrix& TA) const;
	// Moves a point of the plane and derives W again, so it needs a unit normal: Z = 5 moved by
	// (1, 0, 2) gives W = 7.
	FPlane TranslateBy(const FVector& V) const { return FPlane(GetOrigin() + V, GetNormal()); }

	bool operator==(const FPlane& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
	bool operator!=(const FPlane& V) const { return !(*this == V); }
	bool Equals(const FPlane& V, double Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		// The comparisons are strict, so a difference equal to Tolerance already fails.
		return FMath::Abs(X - V.X) < Tolerance && FMath::Abs(Y - V.Y) < Tolerance && FMath::Abs(Z - V.Z) < Tolerance && FMath::Abs(W - V.W) < Tolerance;
	}

	using FVector::operator|;
	// Includes W. Declaring this would hide the FVector version, hence the using line above.
	double operator|(const FPlane& V) const { return X * V.X + Y * V.Y + Z * V.Z + W * V.W; }
	FPlane operator+(const FPlane& V) const { return FPlane(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
	FPlane operator-(const FPlane& V) const { return FPlane(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
	FPlane operator/(double Scale) const
	{
		// Scale must not be zero.
		const double R = 1.0 / Scale;
		return FPlane(X * R, Y * R, Z * R, W * R);
	}
	FPlane operator*(double Scale) const { return FPlane(X * Scale, Y * Scale, Z * Scale, W * Scale); }
	FPlane operator*(const FPlane& V) const { return FPlane(X * V.X, Y * V.Y, Z * V.Z, W * V.W); }
	FPlane& operator+=(const FPlane& V)
	{
		X += V.X;
		Y += V.Y;
		Z += V.Z;
		W += V.W;
		return *this;
	}
	FPlane& operator-=(const FPlane& V)
	{
		X -= V.X;
		Y -= V.Y;
		Z -= V.Z;
		W -= V.W;
		return *this;
	}
	FPlane& operator*=(double Scale)
	{
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		W *= Scale;
		return *this;
	}
	FPlane& operator*=(const FPlane& V)
	{
		X *= V.X;
		Y *= V.Y;
		Z *= V.Z;
		W *= V.W;
		return *this;
	}
	FPlane& operator/=(double V)
	{
		const double R = 1.0 / V;
		return *this *= R;
	}

	FString ToString() const;
};

FArchive& operator<<(FArchive& Ar, FPlane& P);
