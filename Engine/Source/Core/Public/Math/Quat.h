/*
 * Rotations as quaternions: composing, applying to vectors, interpolating, and converting to and
 * from rotators, matrices, axis and angle. The rotation methods expect unit length, yet the
 * constructors from components and the arithmetic operators do not enforce it, so sums and scaled
 * values need Normalize or GetNormalized before use as rotations. The axis getters all go through
 * RotateVector, and the plain Slerp variants normalise what their _NotNormalized counterparts
 * return. A rotation has two representations, Q and -Q, which matters when comparing, hashing or
 * blending.
 */
#pragma once

#include "CoreTypes.h"
#include "Math/Vector.h"
#include "Math/Rotator.h"

// A rotation. Q1 * Q2 is the rotation that applies Q2 first, then Q1.
struct FQuat
{
	using FReal = double;

	// For a unit quaternion, X, Y, Z hold the axis times the sine of half the angle, and W the
	// cosine of half the angle. A turn of 90 degrees about Z is about (0, 0, 0.7071, 0.7071).
	double X;
	double Y;
	double Z;
	double W;

	static const FQuat Identity;

	// All zeros, which is not a rotation; start from Identity when no turn is wanted.
	constexpr FQuat()
		: X(0), Y(0), Z(0), W(0)
	{
	}

	// ForceInit gives the identity, ForceInitToZero all zeros, as in the engine.
	explicit constexpr FQuat(EForceInit ZeroOrNot)
		: X(0), Y(0), Z(0), W(ZeroOrNot == ForceInitToZero ? 0.0 : 1.0)
	{
	}

	// Leaves all four components unset until the caller writes them.
	explicit FQuat(ENoInit)
	{
	}

	// Takes the values as they are, without normalising.
	constexpr FQuat(double InX, double InY, double InZ, double InW)
		: X(InX), Y(InY), Z(InZ), W(InW)
	{
	}

	explicit FQuat(const FRotator& R);
	explicit FQuat(const FMatrix& M);

	// Axis must be normalised.
	FQuat(FVector Axis, double AngleRad);

	FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
	FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
	// Negates W too, so the result is the same rotation; Inverse keeps W and turns the other way.
	FQuat operator-() const { return FQuat(-X, -Y, -Z, -W); }
	FQuat& operator+=(const FQuat& Q)
	{
		X += Q.X;
		Y += Q.Y;
		Z += Q.Z;
		W += Q.W;
		return *this;
	}
	FQuat& operator-=(const FQuat& Q)
	{
		X -= Q.X;
		Y -= Q.Y;
		Z -= Q.Z;
		W -= Q.W;
		return *this;
	}

	FQuat operator*(const FQuat& Q) const;
	// Q goes on the right, so the result applies Q first and then the rotation held before.
	FQuat& operator*=(const FQuat& Q)
	{
		*this = *this * Q;
		return *this;
	}

	FVector operator*(const FVector& V) const { return RotateVector(V); }
	FMatrix operator*(const FMatrix& M) const;

	// The constraint limits this template to numbers, leaving vectors, matrices and quaternions to
	// their own overloads.
	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		FQuat operator*(FArg Scale) const
	{
		return FQuat(X * (double)Scale, Y * (double)Scale, Z * (double)Scale, W * (double)Scale);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
	friend FQuat operator*(FArg Scale, const FQuat& Q)
	{
		return Q * Scale;
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		FQuat& operator*=(FArg Scale)
	{
		X *= (double)Scale;
		Y *= (double)Scale;
		Z *= (double)Scale;
		W *= (double)Scale;
		return *this;
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		FQuat operator/(FArg Scale) const
	{
		// The cast comes before the division, so an integer Scale of 2 gives 0.5 rather than 0.
		// Scale must not be zero.
		const double Recip = 1.0 / (double)Scale;
		return FQuat(X * Recip, Y * Recip, Z * Recip, W * Recip);
	}

	template <typename FArg>
	requires std::is_arithmetic_v<FArg>
		FQuat& operator/=(FArg Scale)
	{
		const double Recip = 1.0 / (double)Scale;
		return *this *= Recip;
	}

	// Exact and sensitive to sign: Q and -Q differ here, although Equals accepts them as one
	// rotation.
	bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
	bool operator!=(const FQuat& Q) const { return !(*this == Q); }

	// Four-component dot product. For unit quaternions it is 1 for equal values and -1 for Q
	// against -Q.
	double operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }

	// Component-wise; Q and -Q are the same rotation and compare equal.
	bool Equals(const FQuat& Q, double Tolerance = UE_KINDA_SMALL_NUMBER) const;
	// Going through Equals means (0, 0, 0, -1) counts as the identity too.
	bool IsIdentity(double Tolerance = UE_SMALL_NUMBER) const { return Equals(Identity, Tolerance); }

	// Becomes the identity when too short to normalise.
	void Normalize(double Tolerance = UE_SMALL_NUMBER);
	FQuat GetNormalized(double Tolerance = UE_SMALL_NUMBER) const
	{
		FQuat Result(*this);
		Result.Normalize(Tolerance);
		return Result;
	}
	// Compares the squared length, which avoids a square root; a length of 1.01 shows up as an
	// error of about 0.02.
	bool IsNormalized() const { return FMath::Abs(1.0 - SizeSquared()) < (double)UE_THRESH_QUAT_NORMALIZED; }
	double Size() const { return FMath::Sqrt(X * X + Y * Y + Z * Z + W * W); }
	double SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }

	// In radians, for a unit quaternion. W = 1 gives 0 and W = 0 gives pi; a negative W gives more
	// than pi, the long way round.
	double GetAngle() const { return 2.0 * FMath::Acos(W); }
	void ToAxisAndAngle(FVector& Axis, double& Angle) const;
	void ToAxisAndAngle(FVector& Axis, float& Angle) const;
	FVector GetRotationAxis() const;
	FVector ToRotationVector() const;
	static FQuat MakeFromRotationVector(const FVector& RotationVector);
	void ToSwingTwist(const FVector& InTwistAxis, FQuat& OutSwing, FQuat& OutTwist) const;
	double GetTwistAngle(const FVector& TwistAxis) const;

	// The inverse of a unit quaternion: its conjugate.
	FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }

	FVector RotateVector(FVector V) const;
	FVector UnrotateVector(FVector V) const;

	// The rotated X axis; it keeps length 1 only if the quaternion is normalised.
	FVector GetAxisX() const { return RotateVector(FVector(1, 0, 0)); }
	FVector GetAxisY() const { return RotateVector(FVector(0, 1, 0)); }
	FVector GetAxisZ() const { return RotateVector(FVector(0, 0, 1)); }
	FVector GetForwardVector() const { return GetAxisX(); }
	FVector GetRightVector() const { return GetAxisY(); }
	FVector GetUpVector() const { return GetAxisZ(); }
	FVector Vector() const { return GetAxisX(); }

	FRotator Rotator() const;
	FVector Euler() const;
	FMatrix ToMatrix() const;

	double AngularDistance(const FQuat& Q) const;
	void EnforceShortestArcWith(const FQuat& OtherQuat);

	// Infinite components count as well, not just NaN.
	bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W); }

	FString ToString() const;
	bool InitFromString(const FString& InSourceString);

	static FQuat MakeFromEuler(const FVector& Euler);
	static FQuat MakeFromRotator(const FRotator& Rotator) { return Rotator.Quaternion(); }

	// From A to B, also when they are not normalised; opposite vectors turn about a perpendicular axis.
	static FQuat FindBetween(const FVector& Vector1, const FVector& Vector2) { return FindBetweenVectors(Vector1, Vector2); }
	static FQuat FindBetweenNormals(const FVector& Normal1, const FVector& Normal2);
	static FQuat FindBetweenVectors(const FVector& Vector1, const FVector& Vector2);

	static double Error(const FQuat& Q1, const FQuat& Q2);
	static double ErrorAutoNormalize(const FQuat& A, const FQuat& B);

	static FQuat FastLerp(const FQuat& A, const FQuat& B, double Alpha);
	static FQuat FastBilerp(const FQuat& P00, const FQuat& P10, const FQuat& P01, const FQuat& P11, double FracX, double FracY);
	static FQuat Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, double Slerp);
	// Normalises the interpolated value so that the result can be used directly as a rotation.
	static FQuat Slerp(const FQuat& Quat1, const FQuat& Quat2, double Slerp) { return Slerp_NotNormalized(Quat1, Quat2, Slerp).GetNormalized(); }
	static FQuat SlerpFullPath_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, double Alpha);
	static FQuat SlerpFullPath(const FQuat& Quat1, const FQuat& Quat2, double Alpha) { return SlerpFullPath_NotNormalized(Quat1, Quat2, Alpha).GetNormalized(); }
};

inline const FQuat FQuat::Identity(0, 0, 0, 1);

inline uint32 GetTypeHash(const FQuat& Quat)
{
	// Without the multiplier, four equal components would give two equal hashes that cancel to 0
	// in the XOR. Q and -Q are not folded together, which matches operator== but not Equals.
	return GetTypeHash(FVector(Quat.X, Quat.Y, Quat.Z)) ^ (GetTypeHash(FVector(Quat.W)) * 31u);
}

FArchive& operator<<(FArchive& Ar, FQuat& Q);
