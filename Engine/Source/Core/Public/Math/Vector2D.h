/*
 * Provides two-component vector maths for float or double, using the same operator scheme as the
 * 3D vector: | is the dot product, ^ the cross product and * between vectors works per component.
 * Here the cross product is a single number rather than a vector. Named forms such as Dot,
 * CrossProduct and Distance forward to the operators or to one another, so a change to an operator
 * reaches them too. Equality is exact and agrees with GetTypeHash, whereas the ordering operators
 * need both axes to agree.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"

namespace UE::Math
{
template <typename T>
struct TVector2
{
	static_assert(std::is_floating_point_v<T>, "TVector2 holds float or double");

	using FReal = T;

	// Indexing counts from the address of X, so Y must directly follow it.
	T X;
	T Y;

	static const TVector2 ZeroVector;
	// Both components are 1, so its length is about 1.414; Unit45Deg is the diagonal whose length
	// is 1.
	static const TVector2 UnitVector;
	static const TVector2 Unit45Deg;

	static TVector2 Zero() { return TVector2(0, 0); }
	static TVector2 One() { return TVector2(1, 1); }
	static TVector2 UnitX() { return TVector2(1, 0); }
	static TVector2 UnitY() { return TVector2(0, 1); }

	constexpr TVector2()
		: X(0), Y(0)
	{
	}

	explicit constexpr TVector2(T InF)
		: X(InF), Y(InF)
	{
	}

	constexpr TVector2(T InX, T InY)
		: X(InX), Y(InY)
	{
	}

	explicit constexpr TVector2(EForceInit)
		: X(0), Y(0)
	{
	}

	// Leaves both components uninitialised, so write them before reading.
	explicit TVector2(ENoInit)
	{
	}

	// Not explicit, unlike the conversions below, so an FIntPoint can be passed directly where a
	// TVector2 is expected.
	TVector2(const FIntPoint& InPos);
	explicit TVector2(const TVector<T>& V);
	explicit TVector2(const FVector4& V);

	// Converts between precisions, and must be spelled out because narrowing to float can lose
	// digits.
	template <typename FArg>
	requires(!std::is_same_v<T, FArg>) explicit constexpr TVector2(const TVector2<FArg>& From)
		: X((T)From.X), Y((T)From.Y)
	{
	}

	TVector2 operator+(const TVector2& V) const { return TVector2(X + V.X, Y + V.Y); }
	TVector2 operator-(const TVector2& V) const { return TVector2(X - V.X, Y - V.Y); }
	TVector2 operator*(const TVector2& V) const { return TVector2(X * V.X, Y * V.Y); }
	TVector2 operator/(const TVector2& V) const { return TVector2(X / V.X, Y / V.Y); }
	TVector2 operator-() const { return TVector2(-X, -Y); }

	// The 2D cross product: the Z of the 3D cross product of the two vectors in the XY plane.
	T operator^(const TVector2& V) const { return X * V.Y - Y * V.X; }
	T operator|(const TVector2& V) const { return X * V.X + Y * V.Y; }
	T Dot(const TVector2& V) const { return *this | V; }
	// The sign tells which side V lies on: (1, 0) with (0, 1) gives 1, the reverse order gives -1,
	// and parallel vectors give 0.
	T Cross(const TVector2& V) const { return *this ^ V; }

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector2 operator+(FArg A) const
	{
		return TVector2(X + (T)A, Y + (T)A);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector2 operator-(FArg A) const
	{
		return TVector2(X - (T)A, Y - (T)A);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector2 operator*(FArg Scale) const
	{
		return TVector2(X * (T)Scale, Y * (T)Scale);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector2 operator/(FArg Scale) const
	{
		// Divides once and multiplies twice. A zero Scale makes RScale infinite, and a zero
		// component then turns into NaN.
		const T RScale = T(1) / (T)Scale;
		return TVector2(X * RScale, Y * RScale);
	}

	// Lets the number stand on the left and reuses the member operator, so both orders agree.
	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
	friend TVector2 operator*(FArg Scale, const TVector2& V)
	{
		return V.operator*(Scale);
	}

	// V may be this same vector, here and in the three operators below, because each axis reads
	// only its own counterpart.
	TVector2& operator+=(const TVector2& V)
	{
		X += V.X;
		Y += V.Y;
		return *this;
	}
	TVector2& operator-=(const TVector2& V)
	{
		X -= V.X;
		Y -= V.Y;
		return *this;
	}
	TVector2& operator*=(const TVector2& V)
	{
		X *= V.X;
		Y *= V.Y;
		return *this;
	}
	TVector2& operator/=(const TVector2& V)
	{
		X /= V.X;
		Y /= V.Y;
		return *this;
	}

	// The by-value Scale stays fixed while X is overwritten, so scaling (2, 3) by its own X gives
	// (4, 6).
	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector2& operator*=(FArg Scale)
	{
		X *= (T)Scale;
		Y *= (T)Scale;
		return *this;
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector2& operator/=(FArg V)
	{
		const T RV = T(1) / (T)V;
		X *= RV;
		Y *= RV;
		return *this;
	}

	bool operator==(const TVector2& V) const { return X == V.X && Y == V.Y; }
	bool operator!=(const TVector2& V) const { return X != V.X || Y != V.Y; }
	// Both axes must be smaller, so this is only a partial order: (1, 5) and (2, 3) are neither
	// less, greater nor equal. Do not use it to sort or to key an ordered container, and do not
	// read a false result as >=.
	bool operator<(const TVector2& Other) const { return X < Other.X && Y < Other.Y; }
	bool operator>(const TVector2& Other) const { return X > Other.X && Y > Other.Y; }
	bool operator<=(const TVector2& Other) const { return X <= Other.X && Y <= Other.Y; }
	bool operator>=(const TVector2& Other) const { return X >= Other.X && Y >= Other.Y; }

	// Inclusive and per axis, so a tolerance of 0 amounts to an exact comparison for finite
	// values.
	bool Equals(const TVector2& V, T Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
	}

	T& operator[](int32 Index)
	{
		// Only 0 and 1 are valid; a larger index would address memory beyond Y.
		check(Index >= 0 && Index < 2);
		return (&X)[Index];
	}

	T operator[](int32 Index) const
	{
		check(Index >= 0 && Index < 2);
		return (&X)[Index];
	}

	T& Component(int32 Index) { return (*this)[Index]; }
	T Component(int32 Index) const { return (*this)[Index]; }

	void Set(T InX, T InY)
	{
		X = InX;
		Y = InY;
	}

	static T DotProduct(const TVector2& A, const TVector2& B) { return A | B; }
	static T CrossProduct(const TVector2& A, const TVector2& B) { return A ^ B; }
	// Squaring removes the sign of each difference, so the order of the points does not matter.
	// Compare it with a squared radius to avoid the root taken in Distance.
	static T DistSquared(const TVector2& V1, const TVector2& V2) { return FMath::Square(V2.X - V1.X) + FMath::Square(V2.Y - V1.Y); }
	static T Distance(const TVector2& V1, const TVector2& V2) { return FMath::Sqrt(DistSquared(V1, V2)); }
	static T Dist(const TVector2& V1, const TVector2& V2) { return Distance(V1, V2); }
	static TVector2 Max(const TVector2& A, const TVector2& B) { return TVector2(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y)); }
	static TVector2 Min(const TVector2& A, const TVector2& B) { return TVector2(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y)); }
	// Each axis has its own range, and each minimum should not exceed its maximum. (5, -2) held
	// between (0, 0) and (3, 3) gives (3, 0).
	static TVector2 Clamp(const TVector2& V, const TVector2& MinValue, const TVector2& MaxValue)
	{
		return TVector2(FMath::Clamp(V.X, MinValue.X, MaxValue.X), FMath::Clamp(V.Y, MinValue.Y, MaxValue.Y));
	}

	T GetMax() const { return FMath::Max(X, Y); }
	T GetAbsMax() const { return FMath::Max(FMath::Abs(X), FMath::Abs(Y)); }
	T GetMin() const { return FMath::Min(X, Y); }
	T GetAbsMin() const { return FMath::Min(FMath::Abs(X), FMath::Abs(Y)); }
	TVector2 ComponentMin(const TVector2& Other) const { return Min(*this, Other); }
	TVector2 ComponentMax(const TVector2& Other) const { return Max(*this, Other); }
	TVector2 GetAbs() const { return TVector2(FMath::Abs(X), FMath::Abs(Y)); }
	// Zero counts as positive, so a component of the result is never 0: (0, -3) gives (1, -1).
	TVector2 GetSignVector() const { return TVector2(X >= 0 ? T(1) : T(-1), Y >= 0 ? T(1) : T(-1)); }

	T Size() const { return FMath::Sqrt(X * X + Y * Y); }
	T Length() const { return Size(); }
	T SizeSquared() const { return X * X + Y * Y; }
	T SquaredLength() const { return SizeSquared(); }

	bool IsNearlyZero(T Tolerance = UE_KINDA_SMALL_NUMBER) const { return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance; }
	bool IsZero() const { return X == 0 && Y == 0; }
	// Also true for infinite components, not just NaN.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y); }

	// Zero when the squared length is not above Tolerance.
	TVector2 GetSafeNormal(T Tolerance = UE_SMALL_NUMBER) const;

	// Unlike the 3D form, a vector too short to normalise becomes zero.
	void Normalize(T Tolerance = UE_SMALL_NUMBER);

	void ToDirectionAndLength(TVector2& OutDir, T& OutLength) const;
	TVector2 GetRotated(T AngleDeg) const;
	TVector2 RoundToVector() const { return TVector2(FMath::RoundToFloat(X), FMath::RoundToFloat(Y)); }
	// Applies one range to both axes, where Clamp takes separate limits for each.
	TVector2 ClampAxes(T MinAxisVal, T MaxAxisVal) const
	{
		return TVector2(FMath::Clamp(X, MinAxisVal, MaxAxisVal), FMath::Clamp(Y, MinAxisVal, MaxAxisVal));
	}
	TVector2 GetClampedToSize(T Min, T Max) const;
	TVector2 GetClampedToMaxSize(T MaxSize) const;
	TVector2 GridSnap(T GridSz) const { return TVector2(FMath::GridSnap(X, GridSz), FMath::GridSnap(Y, GridSz)); }
	FIntPoint IntPoint() const;
	TVector<T> SphericalToUnitCartesian() const;

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);
};

template <typename T>
inline const TVector2<T> TVector2<T>::ZeroVector = TVector2<T>(0, 0);
template <typename T>
inline const TVector2<T> TVector2<T>::UnitVector = TVector2<T>(1, 1);
template <typename T>
inline const TVector2<T> TVector2<T>::Unit45Deg = TVector2<T>((T)UE_DOUBLE_INV_SQRT_2, (T)UE_DOUBLE_INV_SQRT_2);

// Must stay consistent with operator==, as hashed containers need equal vectors to have equal
// hashes.
template <typename T>
inline uint32 GetTypeHash(const TVector2<T>& Vector)
{
	uint32 Hash = 0;
	const T Values[2] = {Vector.X, Vector.Y};
	for (const T Value : Values)
	{
		// -0 and +0 compare equal but differ in their sign bit, so both are replaced by 0.0 before
		// the bits are read.
		const double D = (Value == 0) ? 0.0 : (double)Value;
		uint64 Bits = 0;
		// Copying the bytes reads the bit pattern without breaking the aliasing rules, as a
		// pointer cast would.
		__builtin_memcpy(&Bits, &D, sizeof(Bits));
		// XORing the two halves keeps the high bits, which hold the sign and exponent. Shifting
		// the running hash makes order matter, so (1, 2) and (2, 1) are not bound to collide as
		// under a plain XOR.
		Hash ^= (uint32)(Bits ^ (Bits >> 32)) + 0x9e3779b9u + (Hash << 6) + (Hash >> 2);
	}
	return Hash;
}

FArchive& operator<<(FArchive& Ar, TVector2<float>& V);
FArchive& operator<<(FArchive& Ar, TVector2<double>& V);

} // namespace UE::Math
