/*
 * Stores four doubles side by side and does arithmetic on them, either on all four or on the first
 * three. The arithmetic operators work component by component, W included, while length, dot
 * product and normalising have 3D forms that leave W out. Building from a 3D vector takes W as an
 * argument, and converting back drops it without dividing by it. Indexed access treats the fields
 * as an array behind a range check.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"
#include "Math/Vector2D.h"

// Four doubles; as a point W is 1, as a direction 0.
struct FVector4
{
	using FReal = double;

	// operator[] steps from X to the other fields, so these four must keep this order and one
	// type, with nothing inserted between them.
	double X;
	double Y;
	double Z;
	double W;

	constexpr FVector4()
		: X(0), Y(0), Z(0), W(0)
	{
	}

	constexpr FVector4(double InX, double InY, double InZ, double InW = 1.0)
		: X(InX), Y(InY), Z(InZ), W(InW)
	{
	}

	// Not explicit, so an FVector converts silently where an FVector4 is expected and becomes a
	// point; pass 0 for InW to get a direction.
	FVector4(const FVector& InVector, double InW = 1.0)
		: X(InVector.X), Y(InVector.Y), Z(InVector.Z), W(InW)
	{
	}

	explicit FVector4(const FVector3f& InVector, double InW = 1.0)
		: X(InVector.X), Y(InVector.Y), Z(InVector.Z), W(InW)
	{
	}

	explicit FVector4(const FVector2D& InXY, const FVector2D& InZW)
		: X(InXY.X), Y(InXY.Y), Z(InZW.X), W(InZW.Y)
	{
	}

	explicit FVector4(const FLinearColor& InColor);

	explicit constexpr FVector4(EForceInit)
		: X(0), Y(0), Z(0), W(0)
	{
	}

	// Leaves all four components uninitialised, so each must be written before it is read.
	explicit FVector4(ENoInit)
	{
	}

	double& operator[](int32 ComponentIndex)
	{
		// Valid indices are 0 to 3; -1 or 4 stops the process instead of reaching memory outside
		// the fields.
		check(ComponentIndex >= 0 && ComponentIndex < 4);
		return (&X)[ComponentIndex];
	}

	double operator[](int32 ComponentIndex) const
	{
		check(ComponentIndex >= 0 && ComponentIndex < 4);
		return (&X)[ComponentIndex];
	}

	double& Component(int32 Index) { return (*this)[Index]; }
	double Component(int32 Index) const { return (*this)[Index]; }

	void Set(double InX, double InY, double InZ, double InW)
	{
		X = InX;
		Y = InY;
		Z = InZ;
		W = InW;
	}

	FVector4 operator-() const { return FVector4(-X, -Y, -Z, -W); }
	FVector4 operator+(const FVector4& V) const { return FVector4(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
	FVector4 operator-(const FVector4& V) const { return FVector4(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
	// Yields a vector, not a dot product: (1,2,3,4) * (2,2,2,0) is (2,4,6,0).
	FVector4 operator*(const FVector4& V) const { return FVector4(X * V.X, Y * V.Y, Z * V.Z, W * V.W); }
	FVector4 operator/(const FVector4& V) const { return FVector4(X / V.X, Y / V.Y, Z / V.Z, W / V.W); }
	FVector4 operator*(double S) const { return FVector4(X * S, Y * S, Z * S, W * S); }
	FVector4 operator/(double S) const
	{
		// S must not be 0: R would be infinite and a component of 0 would become NaN. Multiplying
		// by the reciprocal can differ in the last bit from dividing each component.
		const double R = 1.0 / S;
		return FVector4(X * R, Y * R, Z * R, W * R);
	}
	friend FVector4 operator*(double S, const FVector4& V) { return V * S; }
	FVector4& operator+=(const FVector4& V)
	{
		X += V.X;
		Y += V.Y;
		Z += V.Z;
		W += V.W;
		return *this;
	}
	FVector4& operator-=(const FVector4& V)
	{
		X -= V.X;
		Y -= V.Y;
		Z -= V.Z;
		W -= V.W;
		return *this;
	}
	FVector4& operator*=(const FVector4& V)
	{
		X *= V.X;
		Y *= V.Y;
		Z *= V.Z;
		W *= V.W;
		return *this;
	}
	FVector4& operator/=(const FVector4& V)
	{
		X /= V.X;
		Y /= V.Y;
		Z /= V.Z;
		W /= V.W;
		return *this;
	}
	FVector4& operator*=(double S)
	{
		X *= S;
		Y *= S;
		Z *= S;
		W *= S;
		return *this;
	}
	FVector4& operator/=(double S)
	{
		const double R = 1.0 / S;
		return *this *= R;
	}

	// The 3D cross product; W of the result is 0.
	FVector4 operator^(const FVector4& V) const { return FVector4(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X, 0.0); }

	// Exact comparison: a vector holding a NaN is unequal even to itself. Use Equals for computed
	// values.
	bool operator==(const FVector4& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
	bool operator!=(const FVector4& V) const { return !(*this == V); }

	// The tolerance bounds each component separately, not the distance: with 0.5, vectors that
	// differ by 0.5 in all four components pass although they are 1.0 apart.
	bool Equals(const FVector4& V, double Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance && FMath::Abs(W - V.W) <= Tolerance;
	}

	// The 3D part as a vector, for code that gets a point back from a matrix.
	operator FVector() const { return FVector(X, Y, Z); }

	double Size3() const { return FMath::Sqrt(X * X + Y * Y + Z * Z); }
	double SizeSquared3() const { return X * X + Y * Y + Z * Z; }
	double Size() const { return FMath::Sqrt(X * X + Y * Y + Z * Z + W * W); }
	double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
	bool IsNearlyZero3(double Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}
	// The tolerance applies to the squared length: a length of 1.01 is off by 0.0201 here, about
	// twice its real error.
	bool IsUnit3(double LengthSquaredTolerance = UE_KINDA_SMALL_NUMBER) const { return FMath::Abs(1.0 - SizeSquared3()) < LengthSquaredTolerance; }
	// Tests for finite values, so an infinity also returns true.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W); }

	// Normalises the 3D part; W is kept. Zero when too short.
	FVector4 GetSafeNormal(double Tolerance = UE_SMALL_NUMBER) const
	{
		const double SquareSum = X * X + Y * Y + Z * Z;
		// Tolerance is compared with the squared length, so 0.0001 rejects lengths up to 0.01. A
		// NaN fails the comparison too and ends in the zero vector.
		if (SquareSum > Tolerance)
		{
			const double Scale = FMath::InvSqrt(SquareSum);
			return FVector4(X * Scale, Y * Scale, Z * Scale, 0.0);
		}
		return FVector4(0, 0, 0, 0);
	}

	// The caller must know that the 3D part is not zero, as there is no length test before the
	// scaling.
	FVector4 GetUnsafeNormal3() const
	{
		const double Scale = FMath::InvSqrt(X * X + Y * Y + Z * Z);
		return FVector4(X * Scale, Y * Scale, Z * Scale, 0.0);
	}

	FVector4 Reflect3(const FVector4& Normal) const { return 2.0 * Dot3(*this, Normal) * (Normal - *this); }

	friend double Dot3(const FVector4& V1, const FVector4& V2) { return V1.X * V2.X + V1.Y * V2.Y + V1.Z * V2.Z; }
	friend double Dot4(const FVector4& V1, const FVector4& V2) { return V1.X * V2.X + V1.Y * V2.Y + V1.Z * V2.Z + V1.W * V2.W; }

	FRotator ToOrientationRotator() const;
	FQuat ToOrientationQuat() const;
	FRotator Rotation() const;

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

using FVector4d = FVector4;

FArchive& operator<<(FArchive& Ar, FVector4& V);
