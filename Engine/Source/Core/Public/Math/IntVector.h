/*
 * Three int32 components with per-component arithmetic, comparison, indexing and hashing. The
 * compound operators change the vector in place, while the binary operators, negation and the
 * component-wise helpers return a new one. Arithmetic stays in int32 except in Size, which works
 * in double and truncates at the end. Equality is exact, so the type can serve as a hash key
 * together with GetTypeHash.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"

struct FIntVector
{
	using IntType = int32;

	// Both indexers step from the address of X, so the three must stay adjacent and in this order.
	int32 X;
	int32 Y;
	int32 Z;

	static const FIntVector ZeroValue;
	static const FIntVector NoneValue;

	constexpr FIntVector()
		: X(0), Y(0), Z(0)
	{
	}

	constexpr FIntVector(int32 InX, int32 InY, int32 InZ)
		: X(InX), Y(InY), Z(InZ)
	{
	}

	// Explicit, so that a plain integer never turns into a vector unnoticed.
	explicit constexpr FIntVector(int32 InValue)
		: X(InValue), Y(InValue), Z(InValue)
	{
	}

	// Each component is truncated towards zero.
	explicit FIntVector(const FVector& InVector);

	explicit constexpr FIntVector(EForceInit)
		: X(0), Y(0), Z(0)
	{
	}

	// Leaves the components unset; write all three before reading them.
	explicit FIntVector(ENoInit)
	{
	}

	// No range check here, unlike operator[]; the caller must keep ComponentIndex in 0 to 2.
	const int32& operator()(int32 ComponentIndex) const { return (&X)[ComponentIndex]; }
	int32& operator()(int32 ComponentIndex) { return (&X)[ComponentIndex]; }

	int32& operator[](int32 Index)
	{
		check(Index >= 0 && Index < 3);
		return (&X)[Index];
	}

	int32 operator[](int32 Index) const
	{
		check(Index >= 0 && Index < 3);
		return (&X)[Index];
	}

	bool operator==(const FIntVector& Other) const { return X == Other.X && Y == Other.Y && Z == Other.Z; }
	bool operator!=(const FIntVector& Other) const { return !(*this == Other); }

	FIntVector& operator*=(int32 Scale)
	{
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		return *this;
	}
	FIntVector& operator/=(int32 Divisor)
	{
		// Integer division drops the fraction towards zero: (-7, 7, 8) / 2 gives (-3, 3, 4).
		// Divisor must not be zero.
		X /= Divisor;
		Y /= Divisor;
		Z /= Divisor;
		return *this;
	}
	FIntVector& operator+=(const FIntVector& Other)
	{
		X += Other.X;
		Y += Other.Y;
		Z += Other.Z;
		return *this;
	}
	FIntVector& operator-=(const FIntVector& Other)
	{
		X -= Other.X;
		Y -= Other.Y;
		Z -= Other.Z;
		return *this;
	}

	FIntVector operator*(int32 Scale) const { return FIntVector(X * Scale, Y * Scale, Z * Scale); }
	FIntVector operator/(int32 Divisor) const { return FIntVector(X / Divisor, Y / Divisor, Z / Divisor); }
	FIntVector operator+(const FIntVector& Other) const { return FIntVector(X + Other.X, Y + Other.Y, Z + Other.Z); }
	FIntVector operator-(const FIntVector& Other) const { return FIntVector(X - Other.X, Y - Other.Y, Z - Other.Z); }
	FIntVector operator*(const FIntVector& Other) const { return FIntVector(X * Other.X, Y * Other.Y, Z * Other.Z); }
	// No component of Other may be zero.
	FIntVector operator/(const FIntVector& Other) const { return FIntVector(X / Other.X, Y / Other.Y, Z / Other.Z); }
	FIntVector operator-() const { return FIntVector(-X, -Y, -Z); }

	bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }
	int32 GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
	int32 GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
	// The casts come before the products, because a component of 50000 already squares to more
	// than an int32 holds. The root is truncated: (1, 1, 1) gives 1.
	int32 Size() const { return (int32)FMath::Sqrt((double)X * X + (double)Y * Y + (double)Z * Z); }
	FIntVector GetAbs() const { return FIntVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
	FIntVector ComponentMin(const FIntVector& Other) const { return FIntVector(FMath::Min(X, Other.X), FMath::Min(Y, Other.Y), FMath::Min(Z, Other.Z)); }
	FIntVector ComponentMax(const FIntVector& Other) const { return FIntVector(FMath::Max(X, Other.X), FMath::Max(Y, Other.Y), FMath::Max(Z, Other.Z)); }

	static FIntVector DivideAndRoundUp(FIntVector Lhs, int32 Divisor)
	{
		// Rounds each quotient up, as when counting blocks that cover a size: (5, 8, 9) by 4 gives
		// (2, 2, 3).
		return FIntVector(FMath::DivideAndRoundUp(Lhs.X, Divisor), FMath::DivideAndRoundUp(Lhs.Y, Divisor), FMath::DivideAndRoundUp(Lhs.Z, Divisor));
	}
	static int32 Num() { return 3; }

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

// Defined after the struct because the type is incomplete inside its own body; inline lets many
// source files include the header.
inline const FIntVector FIntVector::ZeroValue(0, 0, 0);
inline const FIntVector FIntVector::NoneValue(INDEX_NONE, INDEX_NONE, INDEX_NONE);

inline uint32 GetTypeHash(const FIntVector& Vector)
{
	// Unsigned arithmetic makes the wrap-around well defined. Each step mixes in the hash so far,
	// so the order of the components matters.
	uint32 Hash = (uint32)Vector.X * 0x9E3779B1u;
	Hash ^= (uint32)Vector.Y + 0x7F4A7C15u + (Hash << 6) + (Hash >> 2);
	Hash ^= (uint32)Vector.Z + 0x7F4A7C15u + (Hash << 6) + (Hash >> 2);
	return Hash;
}

FArchive& operator<<(FArchive& Ar, FIntVector& Vector);
