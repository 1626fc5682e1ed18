/*
 * Implements quaternion rotation: conversions to and from matrices, rotators, axis-angle pairs and
 * rotation vectors, plus composition, vector rotation, distance measures and blending. Products
 * follow right-to-left order, so A * B turns by B first and then by A. A quaternion and its
 * negation describe the same rotation, which is why the comparisons and several blends test the
 * sign of a four-component dot product. The vector and matrix formulas expect unit length and do
 * not check it. The blends leave their results unnormalized, so a caller that needs a unit
 * quaternion normalizes afterwards.
 */
#include "Math/Quat.h"

#include "Math/Matrix.h"
#include "Math/QuatRotationTranslationMatrix.h"

FQuat::FQuat(const FRotator& R)
{
	*this = R.Quaternion();
}

// Expects orthonormal axes: apart from the near-zero test, scale is not removed and would distort
// the result.
FQuat::FQuat(const FMatrix& M)
{
	// A matrix that squashes any axis to nothing has no recoverable rotation.
	if (M.GetScaledAxis(EAxis::X).IsNearlyZero() || M.GetScaledAxis(EAxis::Y).IsNearlyZero() || M.GetScaledAxis(EAxis::Z).IsNearlyZero())
	{
		*this = FQuat::Identity;
		return;
	}

	// For a pure rotation the trace is 4W² - 1, so a positive trace means W is large enough to
	// divide by. Identity has trace 3, giving InvS = 0.5 and W = 1.
	const double Trace = M.M[0][0] + M.M[1][1] + M.M[2][2];
	if (Trace > 0.0)
	{
		const double InvS = FMath::InvSqrt(Trace + 1.0);
		W = 0.5 * (1.0 / InvS);
		const double S = 0.5 * InvS;
		X = (M.M[1][2] - M.M[2][1]) * S;
		Y = (M.M[2][0] - M.M[0][2]) * S;
		Z = (M.M[0][1] - M.M[1][0]) * S;
	}
	else
	{
		// Start from the largest diagonal element for stability.
		int32 i = 0;
		if (M.M[1][1] > M.M[0][0])
		{
			i = 1;
		}
		if (M.M[2][2] > M.M[i][i])
		{
			i = 2;
		}
		// The cyclic order keeps the sign of the Qt[3] difference right for each choice of i. A
		// half turn about X has diagonal (1, -1, -1), so i = 0, S = 4, InvS = 0.5 and Qt[0] = 1,
		// with the rest 0.
		static constexpr int32 Next[3] = {1, 2, 0};
		const int32 j = Next[i];
		const int32 k = Next[j];

		double S = M.M[i][i] - M.M[j][j] - M.M[k][k] + 1.0;
		const double InvS = FMath::InvSqrt(S);

		double Qt[4];
		Qt[i] = 0.5 * (1.0 / InvS);
		S = 0.5 * InvS;
		Qt[3] = (M.M[j][k] - M.M[k][j]) * S;
		Qt[j] = (M.M[i][j] + M.M[j][i]) * S;
		Qt[k] = (M.M[i][k] + M.M[k][i]) * S;

		X = Qt[0];
		Y = Qt[1];
		Z = Qt[2];
		W = Qt[3];
	}
}

// Axis must be unit length, since it is scaled by the half-angle sine as it stands.
FQuat::FQuat(FVector Axis, double AngleRad)
{
	const double HalfA = 0.5 * AngleRad;
	double S, C;
	FMath::SinCos(&S, &C, HalfA);
	X = S * Axis.X;
	Y = S * Axis.Y;
	Z = S * Axis.Z;
	W = C;
}

FQuat FQuat::operator*(const FQuat& Q) const
{
	return FQuat(
		W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
		W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
		W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
		W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
}

// Treats each row as a quaternion and conjugates it, which rotates the row's XYZ. For a unit
// quaternion the fourth column passes through unchanged, and the translation row is rotated along
// with the axes.
FMatrix FQuat::operator*(const FMatrix& M) const
{
	FMatrix Result;
	FQuat VT, VR;
	const FQuat Inv = Inverse();
	for (int32 I = 0; I < 4; ++I)
	{
		const FQuat VQ(M.M[I][0], M.M[I][1], M.M[I][2], M.M[I][3]);
		VT = *this * VQ;
		VR = VT * Inv;
		Result.M[I][0] = VR.X;
		Result.M[I][1] = VR.Y;
		Result.M[I][2] = VR.Z;
		Result.M[I][3] = VR.W;
	}
	return Result;
}

// Accepts a match with Q or with -Q. The tolerance applies to each component separately, not to an
// angle.
bool FQuat::Equals(const FQuat& Q, double Tolerance) const
{
	return (FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance && FMath::Abs(Z - Q.Z) <= Tolerance && FMath::Abs(W - Q.W) <= Tolerance) || (FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance && FMath::Abs(Z + Q.Z) <= Tolerance && FMath::Abs(W + Q.W) <= Tolerance);
}

void FQuat::Normalize(double Tolerance)
{
	// Tolerance is compared with the squared length. Anything shorter becomes identity, so a zero
	// quaternion never reaches the inverse square root.
	const double SquareSum = X * X + Y * Y + Z * Z + W * W;
	if (SquareSum >= Tolerance)
	{
		const double Scale = FMath::InvSqrt(SquareSum);
		X *= Scale;
		Y *= Scale;
		Z *= Scale;
		W *= Scale;
	}
	else
	{
		*this = FQuat::Identity;
	}
}

void FQuat::ToAxisAndAngle(FVector& Axis, double& Angle) const
{
	Angle = GetAngle();
	Axis = GetRotationAxis();
}

void FQuat::ToAxisAndAngle(FVector& Axis, float& Angle) const
{
	Angle = (float)GetAngle();
	Axis = GetRotationAxis();
}

FVector FQuat::GetRotationAxis() const
{
	// W is ignored and the vector part is rescaled, so the quaternion need not be unit length.
	// With almost no rotation the axis is undefined, and X stands in so that callers still get a
	// unit vector.
	const double SquareSum = X * X + Y * Y + Z * Z;
	if (SquareSum < UE_SMALL_NUMBER)
	{
		return FVector::XAxisVector;
	}
	const double Scale = FMath::InvSqrt(SquareSum);
	return FVector(X * Scale, Y * Scale, Z * Scale);
}

FVector FQuat::ToRotationVector() const
{
	const FQuat RotQ = GetNormalized();
	// A 270 degree turn about Z has W near -0.707, so it comes out as -90 degrees about Z.
	const double Angle = RotQ.GetAngle();
	// The shorter way round, so the vector's length is at most PI.
	const double SignedAngle = (RotQ.W >= 0.0) ? Angle : Angle - UE_DOUBLE_TWO_PI;
	return RotQ.GetRotationAxis() * SignedAngle;
}

FQuat FQuat::MakeFromRotationVector(const FVector& RotationVector)
{
	const double Angle = RotationVector.Size();
	// Also guards the division by Angle below.
	if (Angle < UE_SMALL_NUMBER)
	{
		return FQuat::Identity;
	}
	return FQuat(RotationVector / Angle, Angle);
}

// Splits the rotation so that OutSwing * OutTwist rebuilds it, with the twist applied first.
// InTwistAxis must be unit length because it enters the projection twice.
void FQuat::ToSwingTwist(const FVector& InTwistAxis, FQuat& OutSwing, FQuat& OutTwist) const
{
	// Project the rotation axis onto the twist axis to find the twist part.
	const FVector Projection = FVector::DotProduct(InTwistAxis, FVector(X, Y, Z)) * InTwistAxis;
	OutTwist = FQuat(Projection.X, Projection.Y, Projection.Z, W);

	// Singularity close to 180 degrees.
	if (OutTwist.SizeSquared() == 0.0)
	{
		// Reached when W is zero and the rotation axis is perpendicular to the twist axis; the
		// whole rotation then goes into the swing.
		OutTwist = FQuat::Identity;
	}
	else
	{
		OutTwist.Normalize();
	}
	OutSwing = *this * OutTwist.Inverse();
}

double FQuat::GetTwistAngle(const FVector& TwistAxis) const
{
	double XYZ = FVector::DotProduct(TwistAxis, FVector(X, Y, Z));
	// Doubling the arctangent can give up to a full turn either way, so the result is wrapped to
	// within half a turn. A 270 degree twist comes back as -90 degrees, in radians.
	return FRotator::NormalizeAxis(FMath::RadiansToDegrees(2.0 * FMath::Atan2(XYZ, W))) * (UE_DOUBLE_PI / 180.0);
}

FVector FQuat::RotateVector(FVector V) const
{
	// V' = V + 2w(Q x V) + (2Q x (Q x V))
	const FVector Q(X, Y, Z);
	const FVector TT = 2.0 * FVector::CrossProduct(Q, V);
	return V + (W * TT) + FVector::CrossProduct(Q, TT);
}

FVector FQuat::UnrotateVector(FVector V) const
{
	// Negating the vector part gives the conjugate, which equals the inverse only at unit length.
	const FVector Q(-X, -Y, -Z);
	const FVector TT = 2.0 * FVector::CrossProduct(Q, V);
	return V + (W * TT) + FVector::CrossProduct(Q, TT);
}

FRotator FQuat::Rotator() const
{
	// This is half the sine of the pitch, so it reaches 0.5 in size at the poles. The threshold
	// below takes over within about 0.08 degrees of them.
	const double SingularityTest = Z * X - W * Y;
	const double YawY = 2.0 * (W * Z + X * Y);
	const double YawX = (1.0 - 2.0 * (FMath::Square(Y) + FMath::Square(Z)));

	// Near pitch +-90 yaw and roll are not separable; the engine keeps yaw and folds the rest into roll.
	const double SingularityThreshold = 0.4999995;
	const double RadToDeg = 180.0 / UE_DOUBLE_PI;
	FRotator RotatorFromQuat;

	if (SingularityTest < -SingularityThreshold)
	{
		RotatorFromQuat.Pitch = -90.0;
		RotatorFromQuat.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		RotatorFromQuat.Roll = FRotator::NormalizeAxis(-RotatorFromQuat.Yaw - (2.0 * FMath::Atan2(X, W) * RadToDeg));
	}
	else if (SingularityTest > SingularityThreshold)
	{
		RotatorFromQuat.Pitch = 90.0;
		RotatorFromQuat.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		RotatorFromQuat.Roll = FRotator::NormalizeAxis(RotatorFromQuat.Yaw - (2.0 * FMath::Atan2(X, W) * RadToDeg));
	}
	else
	{
		RotatorFromQuat.Pitch = FMath::Asin(2.0 * SingularityTest) * RadToDeg;
		RotatorFromQuat.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
		RotatorFromQuat.Roll = FMath::Atan2(-2.0 * (W * X + Y * Z), (1.0 - 2.0 * (FMath::Square(X) + FMath::Square(Y)))) * RadToDeg;
	}
	// Adding zero turns a negative zero into a plain one, so the identity prints as 0 rather than -0.
	RotatorFromQuat.Pitch += 0.0;
	RotatorFromQuat.Yaw += 0.0;
	RotatorFromQuat.Roll += 0.0;
	return RotatorFromQuat;
}

FVector FQuat::Euler() const
{
	return Rotator().Euler();
}

FMatrix FQuat::ToMatrix() const
{
	return FQuatRotationTranslationMatrix(*this, FVector::ZeroVector);
}

double FQuat::AngularDistance(const FQuat& Q) const
{
	// Squaring the dot product makes Q and -Q give the same distance. The result is the full
	// rotation angle in radians, from 0 to PI.
	const double InnerProd = X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W;
	return FMath::Acos((2.0 * InnerProd * InnerProd) - 1.0);
}

void FQuat::EnforceShortestArcWith(const FQuat& OtherQuat)
{
	const double DotResult = (OtherQuat | *this);
	// A dot product of exactly zero counts as positive, so the sign is then left alone.
	const double Bias = FMath::FloatSelect(DotResult, 1.0, -1.0);
	X *= Bias;
	Y *= Bias;
	Z *= Bias;
	W *= Bias;
}

FQuat FQuat::MakeFromEuler(const FVector& Euler)
{
	return FRotator::MakeFromEuler(Euler).Quaternion();
}

namespace
{
// The cross product with NormAB + dot as W is a quaternion of the wanted direction, and
// normalizing it halves the angle without trigonometry. For X to Y it builds (0, 0, 1, 1), which
// normalizes to 90 degrees about Z. NormAB must be the product of the two lengths. If it is zero,
// the quaternion is all zeros and Normalize turns it into identity.
FQuat FindBetweenHelper(const FVector& A, const FVector& B, double NormAB)
{
	double W = NormAB + FVector::DotProduct(A, B);
	FQuat Result;

	if (W >= 1e-6 * NormAB)
	{
		Result = FQuat(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, W);
	}
	else
	{
		// Opposite directions: half a turn about any axis perpendicular to A.
		W = 0.0;
		const double AX = FMath::Abs(A.X);
		const double AY = FMath::Abs(A.Y);
		const double AZ = FMath::Abs(A.Z);
		// The basis axis must not be parallel to A, or the cross product would vanish. Y is used
		// when X is A's strictly largest component, otherwise -X.
		const FVector Basis = (AX > AY && AX > AZ) ? FVector::YAxisVector : -FVector::XAxisVector;
		Result = FQuat(A.Y * Basis.Z - A.Z * Basis.Y, A.Z * Basis.X - A.X * Basis.Z, A.X * Basis.Y - A.Y * Basis.X, W);
	}

	Result.Normalize();
	return Result;
}
} // namespace

FQuat FQuat::FindBetweenNormals(const FVector& Normal1, const FVector& Normal2)
{
	return FindBetweenHelper(Normal1, Normal2, 1.0);
}

FQuat FQuat::FindBetweenVectors(const FVector& Vector1, const FVector& Vector2)
{
	const double NormAB = FMath::Sqrt(Vector1.SizeSquared() * Vector2.SizeSquared());
	return FindBetweenHelper(Vector1, Vector2, NormAB);
}

// Returns the angle between the quaternions as a fraction of PI. Because of the absolute value it
// runs from 0 to 0.5, and nearly equal inputs give exactly 0.
double FQuat::Error(const FQuat& Q1, const FQuat& Q2)
{
	const double Cosom = FMath::Abs(Q1.X * Q2.X + Q1.Y * Q2.Y + Q1.Z * Q2.Z + Q1.W * Q2.W);
	return (FMath::Abs(Cosom) < 0.9999999) ? FMath::Acos(Cosom) * (1.0 / UE_DOUBLE_PI) : 0.0;
}

double FQuat::ErrorAutoNormalize(const FQuat& A, const FQuat& B)
{
	FQuat Q1 = A;
	Q1.Normalize();
	FQuat Q2 = B;
	Q2.Normalize();
	return Error(Q1, Q2);
}

FQuat FQuat::FastLerp(const FQuat& A, const FQuat& B, double Alpha)
{
	// Blend towards whichever of B and -B is nearer.
	const double DotResult = (A | B);
	const double Bias = FMath::FloatSelect(DotResult, 1.0, -1.0);
	// The sign goes on A, so Alpha = 1 yields B exactly while Alpha = 0 may yield -A.
	return (B * Alpha) + (A * (Bias * (1.0 - Alpha)));
}

FQuat FQuat::FastBilerp(const FQuat& P00, const FQuat& P10, const FQuat& P01, const FQuat& P11, double FracX, double FracY)
{
	return FastLerp(FastLerp(P00, P10, FracX), FastLerp(P01, P11, FracX), FracY);
}

FQuat FQuat::Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, double Slerp)
{
	const double RawCosom = Quat1.X * Quat2.X + Quat1.Y * Quat2.Y + Quat1.Z * Quat2.Z + Quat1.W * Quat2.W;
	// Take the shorter way round.
	const double Cosom = FMath::FloatSelect(RawCosom, RawCosom, -RawCosom);

	double Scale0, Scale1;
	// Nearly equal inputs make the sine tend to zero, so they are blended linearly instead.
	// Halfway from identity to 90 degrees about Z, Omega is 45 degrees and both scales are about
	// 0.541, giving Z = 0.383 and W = 0.924, a 45 degree turn.
	if (Cosom < 0.9999)
	{
		const double Omega = FMath::Acos(Cosom);
		const double InvSin = 1.0 / FMath::Sin(Omega);
		Scale0 = FMath::Sin((1.0 - Slerp) * Omega) * InvSin;
		Scale1 = FMath::Sin(Slerp * Omega) * InvSin;
	}
	else
	{
		Scale0 = 1.0 - Slerp;
		Scale1 = Slerp;
	}

	// Cosom was made non-negative above, so the sign has to be carried back onto Quat2 here.
	Scale1 = FMath::FloatSelect(RawCosom, Scale1, -Scale1);

	return FQuat(
		Scale0 * Quat1.X + Scale1 * Quat2.X,
		Scale0 * Quat1.Y + Scale1 * Quat2.Y,
		Scale0 * Quat1.Z + Scale1 * Quat2.Z,
		Scale0 * Quat1.W + Scale1 * Quat2.W);
}

// Unlike Slerp_NotNormalized, this keeps the signs as given, so the path can go the long way round
// when the dot product is negative.
FQuat FQuat::SlerpFullPath_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, double Alpha)
{
	const double CosAngle = FMath::Clamp(Quat1 | Quat2, -1.0, 1.0);
	const double Angle = FMath::Acos(CosAngle);

	if (FMath::Abs(Angle) < UE_KINDA_SMALL_NUMBER)
	{
		return Quat1;
	}

	const double SinAngle = FMath::Sin(Angle);
	const double InvSinAngle = 1.0 / SinAngle;
	const double Scale0 = FMath::Sin((1.0 - Alpha) * Angle) * InvSinAngle;
	const double Scale1 = FMath::Sin(Alpha * Angle) * InvSinAngle;
	return Quat1 * Scale0 + Quat2 * Scale1;
}
