/*
 * Implements the larger members of the float and double vector templates, plus a few members of
 * FVector4, FIntVector and FIntRect. Most methods are pure: they read the components and return a
 * new value, while Normalize and UnwindEuler change the vector in place. Much of the code turns on
 * how a near-zero length is handled, and the variants differ in what they return then and in
 * whether they compare the length or its square. Rotators, quaternions and plane operations are
 * computed in the types' own precision and converted back to T.
 */
#include "Math/Vector.h"

#include "Math/Color.h"
#include "Math/IntPoint.h"
#include "Math/IntRect.h"
#include "Math/IntVector.h"
#include "Math/Plane.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/RotationMatrix.h"
#include "Math/Vector2D.h"
#include "Math/Vector4.h"

namespace UE::Math
{
template <typename T>
TVector<T>::TVector(const TVector2<T>& V, T InZ)
	: X(V.X), Y(V.Y), Z(InZ)
{
}

// W is dropped without dividing by it, so homogeneous coordinates must be divided by the caller
// first.
template <typename T>
TVector<T>::TVector(const FVector4& V)
	: X((T)V.X), Y((T)V.Y), Z((T)V.Z)
{
}

template <typename T>
TVector<T>::TVector(const FLinearColor& InColor)
	: X((T)InColor.R), Y((T)InColor.G), Z((T)InColor.B)
{
}

template <typename T>
TVector<T>::TVector(const FIntVector& InVector)
	: X((T)InVector.X), Y((T)InVector.Y), Z((T)InVector.Z)
{
}

template <typename T>
TVector<T>::TVector(const FIntPoint& A)
	: X((T)A.X), Y((T)A.Y), Z(0)
{
}

template <typename T>
bool TVector<T>::Normalize(T Tolerance)
{
	// Tolerance is compared with the squared length: a Tolerance of 0.0001 rejects vectors up to
	// 0.01 long. A rejected vector keeps its old components, and only the false result tells the
	// caller so.
	const T SquareSum = X * X + Y * Y + Z * Z;
	if (SquareSum > Tolerance)
	{
		const T Scale = FMath::InvSqrt(SquareSum);
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		return true;
	}
	return false;
}

template <typename T>
TVector<T> TVector<T>::GetSafeNormal(T Tolerance, const TVector& ResultIfZero) const
{
	const T SquareSum = X * X + Y * Y + Z * Z;
	// An exactly unit vector is returned bit for bit, so repeated calls add no rounding error.
	if (SquareSum == T(1))
	{
		return *this;
	}
	// A squared length equal to Tolerance is still normalised here, whereas Normalize rejects it.
	// Tolerance must be above zero for a zero vector to take this exit and not reach InvSqrt.
	if (SquareSum < Tolerance)
	{
		return ResultIfZero;
	}
	const T Scale = FMath::InvSqrt(SquareSum);
	return TVector(X * Scale, Y * Scale, Z * Scale);
}

template <typename T>
TVector<T> TVector<T>::GetSafeNormal2D(T Tolerance, const TVector& ResultIfZero) const
{
	const T SquareSum = X * X + Y * Y;
	if (SquareSum == T(1))
	{
		// The XY part is already unit length, but the result must be flat, so a non-zero Z still
		// has to be cleared.
		return Z == 0 ? *this : TVector(X, Y, 0);
	}
	if (SquareSum < Tolerance)
	{
		// The fallback is returned as given, including its Z.
		return ResultIfZero;
	}
	const T Scale = FMath::InvSqrt(SquareSum);
	return TVector(X * Scale, Y * Scale, 0);
}

template <typename T>
TVector<T> TVector<T>::GetUnsafeNormal() const
{
	// No length check is made, so the caller must know that the vector is not zero.
	const T Scale = FMath::InvSqrt(X * X + Y * Y + Z * Z);
	return TVector(X * Scale, Y * Scale, Z * Scale);
}

template <typename T>
TVector<T> TVector<T>::GetUnsafeNormal2D() const
{
	const T Scale = FMath::InvSqrt(X * X + Y * Y);
	return TVector(X * Scale, Y * Scale, 0);
}

template <typename T>
void TVector<T>::ToDirectionAndLength(TVector& OutDir, T& OutLength) const
{
	OutLength = Size();
	// The threshold applies to the length itself, not its square. Below it the direction becomes
	// zero, yet OutLength keeps the tiny measured value.
	if (OutLength > (T)UE_SMALL_NUMBER)
	{
		const T OneOverLength = T(1) / OutLength;
		OutDir = TVector(X * OneOverLength, Y * OneOverLength, Z * OneOverLength);
	}
	else
	{
		OutDir = ZeroVector;
	}
}

template <typename T>
TVector<T> TVector<T>::GetSignVector() const
{
	// Zero counts as positive, so no component of the result is ever 0: (0, -2, 3) gives (1, -1,
	// 1).
	return TVector(X >= 0 ? T(1) : T(-1), Y >= 0 ? T(1) : T(-1), Z >= 0 ? T(1) : T(-1));
}

template <typename T>
TVector<T> TVector<T>::Projection() const
{
	// Z must not be zero. Dividing by it projects onto the plane Z = 1, so (4, 6, 2) becomes (2,
	// 3, 1).
	const T RZ = T(1) / Z;
	return TVector(X * RZ, Y * RZ, 1);
}

template <typename T>
TVector<T> TVector<T>::Reciprocal() const
{
	// A zero component yields a large finite positive number in place of an infinity.
	return TVector(X != 0 ? T(1) / X : (T)UE_BIG_NUMBER, Y != 0 ? T(1) / Y : (T)UE_BIG_NUMBER, Z != 0 ? T(1) / Z : (T)UE_BIG_NUMBER);
}

template <typename T>
TVector<T> TVector<T>::GetClampedToSize(T Min, T Max) const
{
	T VecLen = Size();
	// A vector with no usable direction stays zero even when Min is positive. Otherwise (3, 4, 0)
	// with Min 10 and Max 20 has length 5 and direction (0.6, 0.8, 0), and comes back as (6, 8,
	// 0).
	const TVector VecDir = (VecLen > (T)UE_SMALL_NUMBER) ? (*this / VecLen) : ZeroVector;
	VecLen = FMath::Clamp(VecLen, Min, Max);
	return VecDir * VecLen;
}

template <typename T>
TVector<T> TVector<T>::GetClampedToSize2D(T Min, T Max) const
{
	T VecLen2D = Size2D();
	const TVector VecDir = (VecLen2D > (T)UE_SMALL_NUMBER) ? (*this / VecLen2D) : ZeroVector;
	VecLen2D = FMath::Clamp(VecLen2D, Min, Max);
	// Z takes no part in the measured length and is passed through; the scaled Z inside VecDir is
	// not used.
	return TVector(VecLen2D * VecDir.X, VecLen2D * VecDir.Y, Z);
}

template <typename T>
TVector<T> TVector<T>::GetClampedToMaxSize(T MaxSize) const
{
	// This also catches negative limits, which the squared comparison below would otherwise treat
	// as positive ones.
	if (MaxSize < (T)UE_KINDA_SMALL_NUMBER)
	{
		return ZeroVector;
	}
	const T VSq = SizeSquared();
	// Comparing squares avoids a root for vectors already within the limit. For (6, 8, 0) and
	// MaxSize 5, 100 exceeds 25, so Scale is 5 / 10 and the result is (3, 4, 0).
	if (VSq > FMath::Square(MaxSize))
	{
		const T Scale = MaxSize * FMath::InvSqrt(VSq);
		return TVector(X * Scale, Y * Scale, Z * Scale);
	}
	return *this;
}

template <typename T>
TVector<T> TVector<T>::GetClampedToMaxSize2D(T MaxSize) const
{
	if (MaxSize < (T)UE_KINDA_SMALL_NUMBER)
	{
		// Only the XY part is limited, so Z survives even when the limit is practically zero.
		return TVector(0, 0, Z);
	}
	const T VSq2D = SizeSquared2D();
	if (VSq2D > FMath::Square(MaxSize))
	{
		const T Scale = MaxSize * FMath::InvSqrt(VSq2D);
		return TVector(X * Scale, Y * Scale, Z);
	}
	return *this;
}

template <typename T>
TVector<T> TVector<T>::BoundToCube(T Radius) const
{
	// Each axis is clamped separately, which can change the direction: (5, 1, 0) with Radius 2
	// gives (2, 1, 0). Radius must not be negative, or the lower bound would exceed the upper one.
	return TVector(FMath::Clamp(X, -Radius, Radius), FMath::Clamp(Y, -Radius, Radius), FMath::Clamp(Z, -Radius, Radius));
}

template <typename T>
TVector<T> TVector<T>::BoundToBox(const TVector& Min, const TVector& Max) const
{
	return TVector(FMath::Clamp(X, Min.X, Max.X), FMath::Clamp(Y, Min.Y, Max.Y), FMath::Clamp(Z, Min.Z, Max.Z));
}

template <typename T>
TVector<T> TVector<T>::GridSnap(const T& GridSz) const
{
	return TVector((T)FMath::GridSnap(X, GridSz), (T)FMath::GridSnap(Y, GridSz), (T)FMath::GridSnap(Z, GridSz));
}

template <typename T>
TVector<T> TVector<T>::MirrorByPlane(const FPlane& Plane) const
{
	const FVector Self(*this);
	// Moves the point back by twice its signed distance along the plane normal, which must be unit
	// length. With normal (0, 0, 1) through the origin, (1, 2, 3) has distance 3 and lands on (1,
	// 2, -3).
	return TVector(Self - FVector(Plane.X, Plane.Y, Plane.Z) * (2.0 * Plane.PlaneDot(Self)));
}

template <typename T>
TVector<T> TVector<T>::RotateAngleAxis(T AngleDeg, const TVector& Axis) const
{
	return RotateAngleAxisRad(FMath::DegreesToRadians(AngleDeg), Axis);
}

template <typename T>
TVector<T> TVector<T>::RotateAngleAxisRad(T AngleRad, const TVector& Axis) const
{
	// Applies the axis-angle rotation matrix directly. Axis must be unit length, as it is not
	// normalised here and any other length would distort the result. Turning (1, 0, 0) by 90
	// degrees about (0, 0, 1) gives S = 1 and C = 0, hence (0, 1, 0).
	T S, C;
	FMath::SinCos(&S, &C, AngleRad);

	const T XX = Axis.X * Axis.X;
	const T YY = Axis.Y * Axis.Y;
	const T ZZ = Axis.Z * Axis.Z;
	const T XY = Axis.X * Axis.Y;
	const T YZ = Axis.Y * Axis.Z;
	const T ZX = Axis.Z * Axis.X;
	const T XS = Axis.X * S;
	const T YS = Axis.Y * S;
	const T ZS = Axis.Z * S;
	const T OMC = T(1) - C;

	return TVector(
		(OMC * XX + C) * X + (OMC * XY - ZS) * Y + (OMC * ZX + YS) * Z,
		(OMC * XY + ZS) * X + (OMC * YY + C) * Y + (OMC * YZ - XS) * Z,
		(OMC * ZX - YS) * X + (OMC * YZ + XS) * Y + (OMC * ZZ + C) * Z);
}

template <typename T>
T TVector<T>::CosineAngle2D(TVector B) const
{
	// Both vectors are flattened before being normalised, so height does not affect the angle. B
	// is taken by value so that this leaves the caller's vector alone.
	TVector A(*this);
	A.Z = 0;
	B.Z = 0;
	A.Normalize();
	B.Normalize();
	return A | B;
}

template <typename T>
T TVector<T>::HeadingAngle() const
{
	TVector PlaneDir = *this;
	PlaneDir.Z = 0;
	PlaneDir = PlaneDir.GetSafeNormal();
	// Acos only covers 0 to pi, so the sign of Y selects the half turn: (0, -1, 0) gives pi/2,
	// negated to -pi/2.
	T Angle = FMath::Acos(PlaneDir.X);
	if (PlaneDir.Y < 0)
	{
		Angle *= -1;
	}
	return Angle;
}

template <typename T>
void TVector<T>::FindBestAxisVectors(TVector& Axis1, TVector& Axis2) const
{
	const T NX = FMath::Abs(X);
	const T NY = FMath::Abs(Y);
	const T NZ = FMath::Abs(Z);

	// Start from the world axis least aligned with this one.
	if (NZ > NX && NZ > NY)
	{
		Axis1 = TVector(1, 0, 0);
	}
	else
	{
		Axis1 = TVector(0, 0, 1);
	}

	// Removes the part of the start axis that lies along this vector, leaving a perpendicular one.
	// The subtraction is exact only if this vector is unit length.
	const TVector Tmp = Axis1 - *this * (Axis1 | *this);
	Axis1 = Tmp.GetSafeNormal();
	// The cross product is perpendicular to both inputs and needs no normalising when they are
	// unit length. For (0, 0, 1) the pair is (1, 0, 0) and (0, -1, 0).
	Axis2 = Axis1 ^ *this;
}

template <typename T>
void TVector<T>::UnwindEuler()
{
	X = FMath::UnwindDegrees(X);
	Y = FMath::UnwindDegrees(Y);
	Z = FMath::UnwindDegrees(Z);
}

template <typename T>
FRotator TVector<T>::Rotation() const
{
	return ToOrientationRotator();
}

template <typename T>
FRotator TVector<T>::ToOrientationRotator() const
{
	const double DX = X;
	const double DY = Y;
	const double DZ = Z;
	FRotator R;
	// Yaw is the angle in the XY plane and pitch the angle above it, so length does not matter:
	// (1, 1, 0) gives yaw 45 and pitch 0. A direction says nothing about roll, which is set to
	// zero.
	R.Yaw = FMath::RadiansToDegrees(FMath::Atan2(DY, DX));
	R.Pitch = FMath::RadiansToDegrees(FMath::Atan2(DZ, FMath::Sqrt(DX * DX + DY * DY)));
	R.Roll = 0;
	return R;
}

template <typename T>
FQuat TVector<T>::ToOrientationQuat() const
{
	const double DX = X;
	const double DY = Y;
	const double DZ = Z;
	// These are the same angles as in ToOrientationRotator, kept in radians; the two methods must
	// stay in step to describe the same orientation.
	const double YawRad = FMath::Atan2(DY, DX);
	const double PitchRad = FMath::Atan2(DZ, FMath::Sqrt(DX * DX + DY * DY));

	double SP, SY, CP, CY;
	FMath::SinCos(&SP, &CP, PitchRad * 0.5);
	FMath::SinCos(&SY, &CY, YawRad * 0.5);

	// The product of the yaw and pitch half-angle rotations with roll zero. For (0, 1, 0) the
	// pitch terms are 0 and 1, leaving about (0, 0, 0.707, 0.707).
	return FQuat(SP * SY, -SP * CY, CP * SY, CP * CY);
}

template <typename T>
TVector2<T> TVector<T>::UnitCartesianToSpherical() const
{
	// Theta is measured from +Z and Phi around it from +X, in radians. Dividing by the length
	// admits non-unit input, but the vector must not be zero.
	const T Theta = FMath::Acos(Z / Size());
	const T Phi = FMath::Atan2(Y, X);
	return TVector2<T>(Theta, Phi);
}

template <typename T>
TVector<T> TVector<T>::PointPlaneProject(const TVector& Point, const FPlane& Plane)
{
	const FVector P(Point);
	// Subtracting the signed distance along the normal drops the point onto the plane, provided
	// the normal is unit length.
	return TVector(P - Plane.PlaneDot(P) * FVector(Plane.X, Plane.Y, Plane.Z));
}

template <typename T>
TVector<T> TVector<T>::PointPlaneProject(const TVector& Point, const TVector& A, const TVector& B, const TVector& C)
{
	// The three points must not lie on one line, as they would then define no plane. Their order
	// does not matter: reversing it flips the normal and the signed distance together.
	const FPlane Plane((FVector)A, (FVector)B, (FVector)C);
	return PointPlaneProject(Point, Plane);
}

template <typename T>
bool TVector<T>::PointsAreSame(const TVector& P, const TVector& Q)
{
	const T Threshold = (T)UE_THRESH_POINTS_ARE_SAME;
	return FMath::Abs(P.X - Q.X) < Threshold && FMath::Abs(P.Y - Q.Y) < Threshold && FMath::Abs(P.Z - Q.Z) < Threshold;
}

template <typename T>
bool TVector<T>::PointsAreNear(const TVector& Point1, const TVector& Point2, T Dist)
{
	// This tests a box, not a sphere: an offset of (0.9, 0.9, 0.9) passes with Dist 1 although the
	// points are about 1.56 apart. With Dist 0 even equal points fail.
	return FMath::Abs(Point1.X - Point2.X) < Dist && FMath::Abs(Point1.Y - Point2.Y) < Dist && FMath::Abs(Point1.Z - Point2.Z) < Dist;
}

template <typename T>
bool TVector<T>::Coplanar(const TVector& Base1, const TVector& Normal1, const TVector& Base2, const TVector& Normal2, T ParallelCosineThreshold)
{
	if (!Parallel(Normal1, Normal2, ParallelCosineThreshold))
	{
		return false;
	}
	// Parallel normals also fit two separate planes, such as a floor and a ceiling, so Base2 must
	// lie on the first plane too.
	return FMath::Abs(PointPlaneDist(Base2, Base1, Normal1)) <= (T)UE_THRESH_POINT_ON_PLANE;
}

template <typename T>
TVector<T> TVector<T>::SlerpVectorToDirection(const TVector& V, const TVector& Direction, T Alpha)
{
	T Length;
	TVector Unit;
	V.ToDirectionAndLength(Unit, Length);
	// Only the direction is interpolated and the length of V is put back, so a zero V stays zero.
	// Direction must be unit length.
	return SlerpNormals(Unit, Direction, Alpha) * Length;
}

template <typename T>
TVector<T> TVector<T>::SlerpNormals(const TVector& NormalA, const TVector& NormalB, T Alpha)
{
	// Rounding can push the dot product of two unit vectors slightly past 1, outside the domain of
	// the arc cosine.
	const T CosOmega = FMath::Clamp(NormalA | NormalB, T(-1), T(1));
	const T Omega = FMath::Acos(CosOmega);
	const T SinOmega = FMath::Sin(Omega);
	// The weights below divide by SinOmega, so when it is close to zero a straight blend,
	// normalised again, replaces them.
	if (SinOmega < (T)UE_KINDA_SMALL_NUMBER)
	{
		return (NormalA + (NormalB - NormalA) * Alpha).GetSafeNormal();
	}
	// For perpendicular normals and Alpha 0.5 both weights are sin 45 degrees / 1, about 0.707,
	// which keeps the result at unit length.
	const T Scale0 = FMath::Sin((T(1) - Alpha) * Omega) / SinOmega;
	const T Scale1 = FMath::Sin(Alpha * Omega) / SinOmega;
	return NormalA * Scale0 + NormalB * Scale1;
}

// Explicit instantiation covers only members defined above this point, so new TVector definitions
// belong before it.
template struct TVector<float>;
template struct TVector<double>;

template <typename T>
TVector2<T>::TVector2(const FIntPoint& InPos)
	: X((T)InPos.X), Y((T)InPos.Y)
{
}

template <typename T>
TVector2<T>::TVector2(const TVector<T>& V)
	: X(V.X), Y(V.Y)
{
}

template <typename T>
TVector2<T>::TVector2(const FVector4& V)
	: X((T)V.X), Y((T)V.Y)
{
}

template <typename T>
TVector2<T> TVector2<T>::GetSafeNormal(T Tolerance) const
{
	const T SquareSum = X * X + Y * Y;
	// Tolerance is again compared with the squared length, and here a value equal to it gives the
	// zero vector.
	if (SquareSum > Tolerance)
	{
		const T Scale = FMath::InvSqrt(SquareSum);
		return TVector2(X * Scale, Y * Scale);
	}
	return TVector2(0, 0);
}

template <typename T>
void TVector2<T>::Normalize(T Tolerance)
{
	const T SquareSum = X * X + Y * Y;
	if (SquareSum > Tolerance)
	{
		const T Scale = FMath::InvSqrt(SquareSum);
		X *= Scale;
		Y *= Scale;
		return;
	}
	// Unlike the TVector version, a vector that is too short is zeroed, and no result reports it.
	X = 0;
	Y = 0;
}

template <typename T>
void TVector2<T>::ToDirectionAndLength(TVector2& OutDir, T& OutLength) const
{
	OutLength = Size();
	if (OutLength > (T)UE_SMALL_NUMBER)
	{
		const T OneOverLength = T(1) / OutLength;
		OutDir = TVector2(X * OneOverLength, Y * OneOverLength);
	}
	else
	{
		OutDir = ZeroVector;
	}
}

template <typename T>
TVector2<T> TVector2<T>::GetRotated(T AngleDeg) const
{
	T S, C;
	FMath::SinCos(&S, &C, FMath::DegreesToRadians(AngleDeg));
	// Turns +X towards +Y for positive angles: (1, 0) by 90 degrees gives (0, 1).
	return TVector2(C * X - S * Y, S * X + C * Y);
}

template <typename T>
TVector2<T> TVector2<T>::GetClampedToSize(T Min, T Max) const
{
	T VecLen = Size();
	const TVector2 VecDir = (VecLen > (T)UE_SMALL_NUMBER) ? (*this / VecLen) : ZeroVector;
	VecLen = FMath::Clamp(VecLen, Min, Max);
	return VecDir * VecLen;
}

template <typename T>
TVector2<T> TVector2<T>::GetClampedToMaxSize(T MaxSize) const
{
	if (MaxSize < (T)UE_KINDA_SMALL_NUMBER)
	{
		return ZeroVector;
	}
	const T VSq = SizeSquared();
	if (VSq > FMath::Square(MaxSize))
	{
		const T Scale = MaxSize * FMath::InvSqrt(VSq);
		return TVector2(X * Scale, Y * Scale);
	}
	return *this;
}

template <typename T>
FIntPoint TVector2<T>::IntPoint() const
{
	// Rounds to the nearest integer, whereas the FIntVector constructor truncates: 1.7 becomes 2
	// here and 1 there.
	return FIntPoint((int32)FMath::RoundToInt(X), (int32)FMath::RoundToInt(Y));
}

template <typename T>
TVector<T> TVector2<T>::SphericalToUnitCartesian() const
{
	// X holds Theta and Y holds Phi, as UnitCartesianToSpherical returns them; (pi/2, 0) gives (1,
	// 0, 0).
	const T SinTheta = FMath::Sin(X);
	return TVector<T>(FMath::Cos(Y) * SinTheta, FMath::Sin(Y) * SinTheta, FMath::Cos(X));
}

template struct TVector2<float>;
template struct TVector2<double>;
} // namespace UE::Math

FVector4::FVector4(const FLinearColor& InColor)
	: X(InColor.R), Y(InColor.G), Z(InColor.B), W(InColor.A)
{
}

FRotator FVector4::ToOrientationRotator() const
{
	// W is ignored, not divided out.
	return FVector(X, Y, Z).ToOrientationRotator();
}

FQuat FVector4::ToOrientationQuat() const
{
	return FVector(X, Y, Z).ToOrientationQuat();
}

FRotator FVector4::Rotation() const
{
	return ToOrientationRotator();
}

FIntVector::FIntVector(const FVector& InVector)
	: X((int32)FMath::TruncToInt(InVector.X)), Y((int32)FMath::TruncToInt(InVector.Y)), Z((int32)FMath::TruncToInt(InVector.Z))
{
}

FIntRect FIntRect::Scale(double Fraction) const
{
	const FVector2D Min2D = FVector2D(Min.X, Min.Y) * Fraction;
	const FVector2D Max2D = FVector2D(Max.X, Max.Y) * Fraction;
	// Min rounds down and Max up, so for a positive Fraction the result covers the whole scaled
	// area: (1, 1)-(3, 3) at 0.5 becomes (0, 0)-(2, 2).
	return FIntRect((int32)FMath::FloorToInt(Min2D.X), (int32)FMath::FloorToInt(Min2D.Y), (int32)FMath::CeilToInt(Max2D.X), (int32)FMath::CeilToInt(Max2D.Y));
}
