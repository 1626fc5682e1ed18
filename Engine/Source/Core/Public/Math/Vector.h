/*
 * Provides three-component vector maths for float or double, with the short operations inline and
 * the longer ones only declared. The operators are the core: ^ is the cross product, | is the dot
 * product and * between two vectors works per component. Named forms such as Cross and Dot forward
 * to them, and the projections, plane distances and angle tests are built from them. The inline
 * helpers that take a normal use it as given and do not normalise it, so unit length is the
 * caller's job. Equality is exact and GetTypeHash is matched to it, while Equals is the separate
 * comparison with a tolerance.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/MathFwd.h"
#include "Math/Axis.h"
#include "Math/UnrealMathUtility.h"

namespace UE::Math
{
// A point or direction in centimetres; Z is up, X forward, Y right (left-handed).
template <typename T>
struct TVector
{
	// Scalar division multiplies by T(1) / Scale, which would truncate to zero for an integer T
	// and any Scale above 1.
	static_assert(std::is_floating_point_v<T>, "TVector holds float or double");

	using FReal = T;

	// The index operators count from the address of X, so these three fields must stay adjacent
	// and in this order.
	T X;
	T Y;
	T Z;

	static const TVector ZeroVector;
	static const TVector OneVector;
	static const TVector UpVector;
	static const TVector DownVector;
	static const TVector ForwardVector;
	static const TVector BackwardVector;
	static const TVector RightVector;
	static const TVector LeftVector;
	static const TVector XAxisVector;
	static const TVector YAxisVector;
	static const TVector ZAxisVector;

	static TVector Zero() { return TVector(0, 0, 0); }
	static TVector One() { return TVector(1, 1, 1); }
	static TVector UnitX() { return TVector(1, 0, 0); }
	static TVector UnitY() { return TVector(0, 1, 0); }
	static TVector UnitZ() { return TVector(0, 0, 1); }

	constexpr TVector()
		: X(0), Y(0), Z(0)
	{
	}

	// Explicit, so a bare number is not silently turned into a vector; TVector(2) gives (2, 2, 2).
	explicit constexpr TVector(T InF)
		: X(InF), Y(InF), Z(InF)
	{
	}

	constexpr TVector(T InX, T InY, T InZ)
		: X(InX), Y(InY), Z(InZ)
	{
	}

	// The tag only selects this overload; its value is ignored and the result is zero.
	explicit constexpr TVector(EForceInit)
		: X(0), Y(0), Z(0)
	{
	}

	// Leaves the components uninitialised to save the writes, so set all three before reading any
	// of them.
	explicit TVector(ENoInit)
	{
	}

	explicit TVector(const TVector2<T>& V, T InZ);
	explicit TVector(const FVector4& V);
	explicit TVector(const FLinearColor& InColor);
	explicit TVector(const FIntVector& InVector);
	explicit TVector(const FIntPoint& A);

	// Changes precision, and is explicit because going from double to float can lose digits. The
	// constraint leaves copies of the same type to the implicit copy constructor.
	template <typename FArg>
	requires(!std::is_same_v<T, FArg>) explicit constexpr TVector(const TVector<FArg>& From)
		: X((T)From.X), Y((T)From.Y), Z((T)From.Z)
	{
	}

	// Arithmetic.

	TVector operator^(const TVector& V) const
	{
		// Order matters, as swapping the operands negates the result. (1, 0, 0) ^ (0, 1, 0) gives
		// (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0) = (0, 0, 1).
		return TVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
	}

	TVector Cross(const TVector& V) const { return *this ^ V; }

	static TVector CrossProduct(const TVector& A, const TVector& B) { return A ^ B; }

	// As an operator, | binds more loosely than arithmetic and comparisons, so A | B > 0 parses as
	// A | (B > 0). Write (A | B) > 0; the same care applies to ^.
	T operator|(const TVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }

	T Dot(const TVector& V) const { return *this | V; }

	static T DotProduct(const TVector& A, const TVector& B) { return A | B; }

	TVector operator+(const TVector& V) const { return TVector(X + V.X, Y + V.Y, Z + V.Z); }
	TVector operator-(const TVector& V) const { return TVector(X - V.X, Y - V.Y, Z - V.Z); }
	// Per component, not a dot or cross product: (1, 2, 3) * (4, 5, 6) gives (4, 10, 18).
	TVector operator*(const TVector& V) const { return TVector(X * V.X, Y * V.Y, Z * V.Z); }
	// There is no test for zero, so each component of V must be nonzero for a finite result.
	TVector operator/(const TVector& V) const { return TVector(X / V.X, Y / V.Y, Z / V.Z); }
	TVector operator-() const { return TVector(-X, -Y, -Z); }

	// The constraint lets any built-in number type be used with either precision, while a vector
	// operand goes to the overload above. The number is converted to T before the sum.
	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector operator+(FArg Bias) const
	{
		return TVector(X + (T)Bias, Y + (T)Bias, Z + (T)Bias);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector operator-(FArg Bias) const
	{
		return TVector(X - (T)Bias, Y - (T)Bias, Z - (T)Bias);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector operator*(FArg Scale) const
	{
		return TVector(X * (T)Scale, Y * (T)Scale, Z * (T)Scale);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector operator/(FArg Scale) const
	{
		// One division and three multiplications replace three divisions, so the last bit can
		// differ from dividing each component. A zero Scale makes RScale infinite, and a zero
		// component then becomes NaN.
		const T RScale = T(1) / (T)Scale;
		return TVector(X * RScale, Y * RScale, Z * RScale);
	}

	// Allows the number on the left, as in 2 * V. It forwards to the member operator, so both
	// orders give the same result.
	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
	friend TVector operator*(FArg Scale, const TVector& V)
	{
		return V.operator*(Scale);
	}

	// Each component reads only its own counterpart in V, so V may be this same vector: (1, 2, 3)
	// added to itself gives (2, 4, 6). The same holds for the three operators below.
	TVector& operator+=(const TVector& V)
	{
		X += V.X;
		Y += V.Y;
		Z += V.Z;
		return *this;
	}
	TVector& operator-=(const TVector& V)
	{
		X -= V.X;
		Y -= V.Y;
		Z -= V.Z;
		return *this;
	}
	TVector& operator*=(const TVector& V)
	{
		X *= V.X;
		Y *= V.Y;
		Z *= V.Z;
		return *this;
	}
	TVector& operator/=(const TVector& V)
	{
		X /= V.X;
		Y /= V.Y;
		Z /= V.Z;
		return *this;
	}

	// Scale is taken by value, so it may come from this vector: (2, 3, 4) scaled by its own X
	// gives (4, 6, 8), although X changes first.
	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector& operator*=(FArg Scale)
	{
		X *= (T)Scale;
		Y *= (T)Scale;
		Z *= (T)Scale;
		return *this;
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		TVector& operator/=(FArg Scale)
	{
		const T RV = T(1) / (T)Scale;
		X *= RV;
		Y *= RV;
		Z *= RV;
		return *this;
	}

	// Exact comparison: +0 equals -0, and a vector with a NaN component is not equal even to
	// itself.
	bool operator==(const TVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
	bool operator!=(const TVector& V) const { return X != V.X || Y != V.Y || Z != V.Z; }

	// The tolerance applies to each axis and is inclusive, so this tests a cube rather than a
	// sphere. Two points that differ by Tolerance on all three axes pass, though they lie about
	// 1.73 times Tolerance apart.
	bool Equals(const TVector& V, T Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
	}

	// All three pairs are needed because closeness does not carry over. With a tolerance of 1, (1,
	// 0, 2) passes X to Y and X to Z but fails Y to Z, which differ by 2.
	bool AllComponentsEqual(T Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X - Y) <= Tolerance && FMath::Abs(X - Z) <= Tolerance && FMath::Abs(Y - Z) <= Tolerance;
	}

	// Returns a reference, so the component can be assigned through it; the const form below
	// returns a copy.
	T& operator[](int32 Index)
	{
		check(Index >= 0 && Index < 3);
		return (&X)[Index];
	}

	T operator[](int32 Index) const
	{
		check(Index >= 0 && Index < 3);
		return (&X)[Index];
	}

	T& Component(int32 Index) { return (*this)[Index]; }
	T Component(int32 Index) const { return (*this)[Index]; }

	T GetComponentForAxis(EAxis::Type Axis) const
	{
		switch (Axis)
		{
		case EAxis::X:
			return X;
		case EAxis::Y:
			return Y;
		case EAxis::Z:
			return Z;
		// Any other axis value reads as 0, which the caller cannot tell apart from a component
		// that is really zero.
		default:
			return 0;
		}
	}

	void SetComponentForAxis(EAxis::Type Axis, T Component)
	{
		switch (Axis)
		{
		case EAxis::X:
			X = Component;
			break;
		case EAxis::Y:
			Y = Component;
			break;
		case EAxis::Z:
			Z = Component;
			break;
		// Any other axis value leaves the vector unchanged.
		default:
			break;
		}
	}

	void Set(T InX, T InY, T InZ)
	{
		X = InX;
		Y = InY;
		Z = InZ;
	}

	// Size and normals.

	T GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
	// Compares magnitudes: (-5, 2, 3) gives 5, where GetMax gives 3.
	T GetAbsMax() const { return FMath::Max(FMath::Max(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	T GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
	T GetAbsMin() const { return FMath::Min(FMath::Min(FMath::Abs(X), FMath::Abs(Y)), FMath::Abs(Z)); }
	// Each axis is chosen separately, so the result may equal neither input: (1, 5, 3) and (4, 2,
	// 6) give (1, 2, 3).
	TVector ComponentMin(const TVector& Other) const { return TVector(FMath::Min(X, Other.X), FMath::Min(Y, Other.Y), FMath::Min(Z, Other.Z)); }
	TVector ComponentMax(const TVector& Other) const { return TVector(FMath::Max(X, Other.X), FMath::Max(Y, Other.Y), FMath::Max(Z, Other.Z)); }
	TVector GetAbs() const { return TVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }

	T Size() const { return FMath::Sqrt(X * X + Y * Y + Z * Z); }
	T Length() const { return Size(); }
	// Avoids the square root, which suits comparing lengths as long as the other side is squared
	// too.
	T SizeSquared() const { return X * X + Y * Y + Z * Z; }
	T SquaredLength() const { return SizeSquared(); }
	T Size2D() const { return FMath::Sqrt(X * X + Y * Y); }
	T SizeSquared2D() const { return X * X + Y * Y; }

	bool IsNearlyZero(T Tolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
	}

	bool IsZero() const { return X == 0 && Y == 0 && Z == 0; }

	// The tolerance is on the squared length, whose error is about twice that of the length: a
	// length of 1.01 is off by 0.0201. The comparison is strict, so a tolerance of 0 never passes.
	bool IsUnit(T LengthSquaredTolerance = UE_KINDA_SMALL_NUMBER) const
	{
		return FMath::Abs(T(1) - SizeSquared()) < LengthSquaredTolerance;
	}

	bool IsNormalized() const { return FMath::Abs(T(1) - SizeSquared()) < (T)UE_THRESH_VECTOR_NORMALIZED; }

	bool IsUniform(T Tolerance = UE_KINDA_SMALL_NUMBER) const { return AllComponentsEqual(Tolerance); }

	// False (and unchanged) when the vector is too short to have a direction.
	bool Normalize(T Tolerance = UE_SMALL_NUMBER);

	// The zero vector (or ResultIfZero) when the squared length is below Tolerance.
	TVector GetSafeNormal(T Tolerance = UE_SMALL_NUMBER, const TVector& ResultIfZero = TVector(0, 0, 0)) const;
	TVector GetSafeNormal2D(T Tolerance = UE_SMALL_NUMBER, const TVector& ResultIfZero = TVector(0, 0, 0)) const;
	TVector GetUnsafeNormal() const;
	TVector GetUnsafeNormal2D() const;

	void ToDirectionAndLength(TVector& OutDir, T& OutLength) const;
	TVector GetSignVector() const;
	TVector Projection() const;
	TVector Reciprocal() const;

	TVector GetClampedToSize(T Min, T Max) const;
	TVector GetClampedToSize2D(T Min, T Max) const;
	TVector GetClampedToMaxSize(T MaxSize) const;
	TVector GetClampedToMaxSize2D(T MaxSize) const;
	TVector BoundToCube(T Radius) const;
	TVector BoundToBox(const TVector& Min, const TVector& Max) const;

	// The sum is passed through BoundToCube before it is stored, so the unbounded value is never
	// kept in this vector.
	void AddBounded(const TVector& V, T Radius = MAX_int16) { *this = (*this + V).BoundToCube(Radius); }

	TVector GridSnap(const T& GridSz) const;

	// Projections, reflections and angles.

	TVector ProjectOnTo(const TVector& A) const { return A * ((*this | A) / (A | A)); }
	// Skips the division that ProjectOnTo does, so Normal must have unit length. Projecting (1, 2,
	// 3) on (0, 0, 1) gives (0, 0, 3), but on (0, 0, 2) it gives (0, 0, 12).
	TVector ProjectOnToNormal(const TVector& Normal) const { return Normal * (*this | Normal); }
	// Subtracts the part along the normal twice, once to reach the mirror plane and once to cross
	// it: (1, 0, -1) with normal (0, 0, 1) becomes (1, 0, 1). The normal must have unit length.
	TVector MirrorByVector(const TVector& MirrorNormal) const { return *this - MirrorNormal * (T(2) * (*this | MirrorNormal)); }
	TVector MirrorByPlane(const FPlane& Plane) const;

	TVector RotateAngleAxis(T AngleDeg, const TVector& Axis) const;
	TVector RotateAngleAxisRad(T AngleRad, const TVector& Axis) const;

	T CosineAngle2D(TVector B) const;
	T HeadingAngle() const;
	void FindBestAxisVectors(TVector& Axis1, TVector& Axis2) const;
	void UnwindEuler();
	// Infinite components also give true, since the test is for finite values.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }

	FRotator Rotation() const;
	FRotator ToOrientationRotator() const;
	FQuat ToOrientationQuat() const;
	TVector2<T> UnitCartesianToSpherical() const;

	FString ToString() const;
	FString ToCompactString() const;
	bool InitFromString(const FString& InSourceString);

	// Statics.

	static TVector PointPlaneProject(const TVector& Point, const FPlane& Plane);
	static TVector PointPlaneProject(const TVector& Point, const TVector& A, const TVector& B, const TVector& C);
	static TVector PointPlaneProject(const TVector& Point, const TVector& PlaneBase, const TVector& PlaneNormal)
	{
		// Moves back along the normal by the signed distance, which works from either side of the
		// plane. With a base at the origin and normal (0, 0, 1), (1, 2, 5) has distance 5 and
		// lands on (1, 2, 0).
		return Point - PointPlaneDist(Point, PlaneBase, PlaneNormal) * PlaneNormal;
	}

	// Treats V as a direction, so no plane base is needed; what remains is V without its part
	// along the unit normal.
	static TVector VectorPlaneProject(const TVector& V, const TVector& PlaneNormal) { return V - V.ProjectOnToNormal(PlaneNormal); }

	// Signed: positive on the side the normal points to, negative behind it. It is a true distance
	// only for a unit normal.
	static T PointPlaneDist(const TVector& Point, const TVector& PlaneBase, const TVector& PlaneNormal)
	{
		return (Point - PlaneBase) | PlaneNormal;
	}

	static T Dist(const TVector& V1, const TVector& V2) { return FMath::Sqrt(DistSquared(V1, V2)); }
	static T Distance(const TVector& V1, const TVector& V2) { return Dist(V1, V2); }
	static T DistXY(const TVector& V1, const TVector& V2) { return FMath::Sqrt(DistSquaredXY(V1, V2)); }
	static T Dist2D(const TVector& V1, const TVector& V2) { return DistXY(V1, V2); }
	static T DistSquared(const TVector& V1, const TVector& V2)
	{
		return FMath::Square(V2.X - V1.X) + FMath::Square(V2.Y - V1.Y) + FMath::Square(V2.Z - V1.Z);
	}
	static T DistSquaredXY(const TVector& V1, const TVector& V2) { return FMath::Square(V2.X - V1.X) + FMath::Square(V2.Y - V1.Y); }
	static T DistSquared2D(const TVector& V1, const TVector& V2) { return DistSquaredXY(V1, V2); }

	// Taking each product's absolute value picks the box corner furthest along Normal, whatever
	// the signs. Normal (0.6, 0.8, 0) with Size (10, 5, 2) gives 6 + 4 + 0 = 10.
	static T BoxPushOut(const TVector& Normal, const TVector& Size)
	{
		return FMath::Abs(Normal.X * Size.X) + FMath::Abs(Normal.Y * Size.Y) + FMath::Abs(Normal.Z * Size.Z);
	}

	static TVector Min(const TVector& A, const TVector& B) { return A.ComponentMin(B); }
	static TVector Max(const TVector& A, const TVector& B) { return A.ComponentMax(B); }
	static TVector Min3(const TVector& A, const TVector& B, const TVector& C) { return A.ComponentMin(B).ComponentMin(C); }
	static TVector Max3(const TVector& A, const TVector& B, const TVector& C) { return A.ComponentMax(B).ComponentMax(C); }

	static TVector RadiansToDegrees(const TVector& RadVector) { return RadVector * (T)(180.0 / UE_DOUBLE_PI); }
	static TVector DegreesToRadians(const TVector& DegVector) { return DegVector * (T)(UE_DOUBLE_PI / 180.0); }

	static bool PointsAreSame(const TVector& P, const TVector& Q);
	static bool PointsAreNear(const TVector& Point1, const TVector& Point2, T Dist);

	// The absolute value makes opposite directions count as parallel. The dot product is a cosine
	// only when both inputs have unit length.
	static bool Parallel(const TVector& Normal1, const TVector& Normal2, T ParallelCosineThreshold = UE_THRESH_NORMALS_ARE_PARALLEL)
	{
		return FMath::Abs(Normal1 | Normal2) >= ParallelCosineThreshold;
	}

	// Keeps the sign, so opposite directions fail here though they pass Parallel.
	static bool Coincident(const TVector& Normal1, const TVector& Normal2, T ParallelCosineThreshold = UE_THRESH_NORMALS_ARE_PARALLEL)
	{
		return (Normal1 | Normal2) >= ParallelCosineThreshold;
	}

	static bool Orthogonal(const TVector& Normal1, const TVector& Normal2, T OrthogonalCosineThreshold = UE_THRESH_NORMALS_ARE_ORTHOGONAL)
	{
		return FMath::Abs(Normal1 | Normal2) <= OrthogonalCosineThreshold;
	}

	static bool Coplanar(const TVector& Base1, const TVector& Normal1, const TVector& Base2, const TVector& Normal2, T ParallelCosineThreshold = UE_THRESH_NORMALS_ARE_PARALLEL);

	// The signed volume of the box spanned by the three vectors: 1 for the X, Y and Z unit axes in
	// that order, and -1 if two are swapped. The parameters hide the fields of the same names.
	static T Triple(const TVector& X, const TVector& Y, const TVector& Z) { return X | (Y ^ Z); }

	static TVector SlerpVectorToDirection(const TVector& V, const TVector& Direction, T Alpha);
	static TVector SlerpNormals(const TVector& NormalA, const TVector& NormalB, T Alpha);
};

// The constants are defined after the class because TVector must be complete before an object of
// its own type can be built.
template <typename T>
inline const TVector<T> TVector<T>::ZeroVector = TVector<T>(0, 0, 0);
template <typename T>
inline const TVector<T> TVector<T>::OneVector = TVector<T>(1, 1, 1);
template <typename T>
inline const TVector<T> TVector<T>::UpVector = TVector<T>(0, 0, 1);
template <typename T>
inline const TVector<T> TVector<T>::DownVector = TVector<T>(0, 0, -1);
template <typename T>
inline const TVector<T> TVector<T>::ForwardVector = TVector<T>(1, 0, 0);
template <typename T>
inline const TVector<T> TVector<T>::BackwardVector = TVector<T>(-1, 0, 0);
template <typename T>
inline const TVector<T> TVector<T>::RightVector = TVector<T>(0, 1, 0);
template <typename T>
inline const TVector<T> TVector<T>::LeftVector = TVector<T>(0, -1, 0);
template <typename T>
inline const TVector<T> TVector<T>::XAxisVector = TVector<T>(1, 0, 0);
template <typename T>
inline const TVector<T> TVector<T>::YAxisVector = TVector<T>(0, 1, 0);
template <typename T>
inline const TVector<T> TVector<T>::ZAxisVector = TVector<T>(0, 0, 1);

// Each component is widened to double before hashing, which is exact, so float and double vectors
// with the same values hash alike.
template <typename T>
inline uint32 GetTypeHash(const TVector<T>& Vector)
{
	uint32 Hash = 0;
	const T Values[3] = {Vector.X, Vector.Y, Vector.Z};
	for (const T Value : Values)
	{
		// +0 and -0 compare equal, so they must hash alike.
		const double D = (Value == 0) ? 0.0 : (double)Value;
		uint64 Bits = 0;
		__builtin_memcpy(&Bits, &D, sizeof(Bits));
		// The high half is folded in because small whole doubles have a low half of zero: 1.0 is
		// 0x3FF0000000000000, and truncation alone would drop it all. The shifts of the running
		// hash make component order count.
		Hash ^= (uint32)(Bits ^ (Bits >> 32)) + 0x9e3779b9u + (Hash << 6) + (Hash >> 2);
	}
	return Hash;
}

// Three components in order, each in the vector's own precision.
FArchive& operator<<(FArchive& Ar, TVector<float>& V);
FArchive& operator<<(FArchive& Ar, TVector<double>& V);

} // namespace UE::Math
