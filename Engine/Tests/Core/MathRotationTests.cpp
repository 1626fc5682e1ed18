/*
 * Checks rotators, quaternions and the conversions between them and to matrices. Rotator angles
 * are in degrees and given as pitch, yaw, roll, while quaternion angles are in radians. One
 * rotation can have several rotators and two quaternions of opposite sign, so tests compare
 * components only where the representation itself matters, and otherwise use QuatsSameRotation or
 * rotate vectors and compare the results. The tests are independent; angle wrapping is covered
 * first because the later rotator comparisons rely on it.
 */
#include "CoreMinimal.h"

#include "MathTestHelpers.h"

#include <gtest/gtest.h>

using MathTest::QuatsSameRotation;
using MathTest::VectorsNear;

TEST(MathRotator, NormalizeAndClampAxisEdges)
{
	struct FCase
	{
		double Angle;
		double Normalized;
		double Clamped;
	};
	// NormalizeAxis lands in (-180, 180], ClampAxis in [0, 360).
	const FCase Cases[] = {
		{180.0, 180.0, 180.0},
		{-180.0, 180.0, 180.0},
		{540.0, 180.0, 180.0},
		{-540.0, 180.0, 180.0},
		{360.0, 0.0, 0.0},
		{-360.0, 0.0, 0.0},
		{190.0, -170.0, 190.0},
		{-190.0, 170.0, 170.0},
		{179.5, 179.5, 179.5},
		{-179.5, -179.5, 180.5},
		{725.0, 5.0, 5.0},
		{-725.0, -5.0, 355.0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Angle);
		EXPECT_NEAR(FRotator::NormalizeAxis(Case.Angle), Case.Normalized, 1e-9);
		EXPECT_NEAR(FRotator::ClampAxis(Case.Angle), Case.Clamped, 1e-9);
	}

	const FRotator R(540, -190, 725);
	// Wrapped one by one: 540 - 360 = 180, -190 + 360 = 170 and 725 - 720 = 5.
	EXPECT_TRUE(R.GetNormalized().Equals(FRotator(180, 170, 5), 1e-9));
	EXPECT_NEAR(R.GetDenormalized().Yaw, 170.0, 1e-9);
	EXPECT_NEAR(R.Clamp().Roll, 5.0, 1e-9);
}

TEST(MathRotator, EqualsComparesWoundAngles)
{
	EXPECT_TRUE(FRotator(0, 360, 0).Equals(FRotator(0, 0, 0)));
	// The raw angles are almost 360 apart. The difference has to be wrapped before it meets the
	// tolerance, which leaves 0.00001.
	EXPECT_TRUE(FRotator(0, 179.99999, 0).Equals(FRotator(0, -180, 0)));
	EXPECT_TRUE(FRotator(-90, 720, -360).Equals(FRotator(270, 0, 0)));
	EXPECT_FALSE(FRotator(0, 1, 0).Equals(FRotator(0, 0, 0)));
	EXPECT_TRUE(FRotator(0, 1, 0).Equals(FRotator(0, 0, 0), 1.5));
	// Unlike Equals, operator== compares the stored angles, so a full turn is not zero. IsZero
	// below does unwind.
	EXPECT_FALSE(FRotator(0, 360, 0) == FRotator::ZeroRotator);
	EXPECT_TRUE(FRotator(0, 360, -720).IsZero());
	EXPECT_TRUE(FRotator(0, 360.00001, 0).IsNearlyZero());
	EXPECT_FALSE(FRotator(0, 0.1, 0).IsNearlyZero());
}

TEST(MathRotator, VectorAndEuler)
{
	EXPECT_TRUE(VectorsNear(FVector(1, 0, 0), FRotator(0, 0, 0).Vector()));
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), FRotator(0, 90, 0).Vector()));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), FRotator(90, 0, 0).Vector()));
	// Ten whole turns change nothing, and roll spins about the forward axis, so it cannot move the
	// forward vector.
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), FRotator(0, 90 + 3600, 45).Vector()));
	// Euler order is roll, pitch, yaw, which differs from the constructor's pitch, yaw, roll.
	EXPECT_EQ(FRotator(10, 20, 30).Euler(), FVector(30, 10, 20));
	EXPECT_EQ(FRotator::MakeFromEuler(FVector(30, 10, 20)), FRotator(10, 20, 30));
}

TEST(MathRotator, RotateAndUnrotate)
{
	// Positive roll turns the right side down.
	EXPECT_TRUE(VectorsNear(FVector(0, 0, -1), FRotator(0, 0, 90).RotateVector(FVector(0, 1, 0))));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), FRotator(90, 0, 0).RotateVector(FVector(1, 0, 0))));
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), FRotator(0, 90, 0).RotateVector(FVector(1, 0, 0))));

	const FRotator Rot(25, -70, 130);
	const FVector V(3, -4, 5);
	// The angles are far from multiples of 90, so a wrong sign or order cannot hide behind zeros.
	// The rotator, its inverse and its quaternion must agree on the same vector.
	EXPECT_TRUE(VectorsNear(V, Rot.UnrotateVector(Rot.RotateVector(V))));
	EXPECT_TRUE(VectorsNear(Rot.Quaternion().RotateVector(V), Rot.RotateVector(V)));
	EXPECT_TRUE(VectorsNear(V, Rot.GetInverse().RotateVector(Rot.RotateVector(V))));
}

TEST(MathRotator, ArithmeticAndHelpers)
{
	EXPECT_EQ(FRotator(1, 2, 3) + FRotator(1, 1, 1), FRotator(2, 3, 4));
	EXPECT_EQ(FRotator(1, 2, 3) * 2, FRotator(2, 4, 6));
	EXPECT_EQ(0.5f * FRotator(2, 4, 6), FRotator(1, 2, 3));
	// The same orientation is reached the other way over the pole: 180 - 10 = 170 pitch, with yaw
	// and roll each turned by 180.
	EXPECT_EQ(FRotator(10, 20, 30).GetEquivalentRotator(), FRotator(170, 200, 210));
	// Snapping goes to the nearest multiple, also below zero: 14 to 10, 16 to 20, -16 to -20.
	EXPECT_EQ(FRotator(14, 16, -16).GridSnap(FRotator(10, 10, 10)), FRotator(10, 20, -20));
	// A full turn is spread over 256 steps, so 90 / 360 * 256 = 64. The short has 65536 steps,
	// which puts 180 at 32768, just beyond the signed 16-bit range.
	EXPECT_EQ(FRotator::CompressAxisToByte(90.0), 64);
	EXPECT_EQ(FRotator::CompressAxisToShort(180.0), 32768);
	EXPECT_NEAR(FRotator::DecompressAxisFromByte(64), 90.0, 1e-9);

	FRotator Winding, Remainder;
	FRotator(370, -400, 10).GetWindingAndRemainder(Winding, Remainder);
	// The two parts add up to the input. The remainder is wrapped to the nearest turn, so -400
	// splits into -360 and -40.
	EXPECT_TRUE(Remainder.Equals(FRotator(10, -40, 10), 1e-9));
	EXPECT_TRUE(Winding.Equals(FRotator(360, -360, 0), 1e-9));

	FRotator Rot(0, 0, 0);
	// Yaw turns about Z, so that axis selects the yaw component.
	Rot.SetComponentForAxis(EAxis::Z, 45);
	EXPECT_EQ(Rot.Yaw, 45.0);
	EXPECT_EQ(Rot.GetComponentForAxis(EAxis::Z), 45.0);
}

TEST(MathQuat, AxisAngleAndComposition)
{
	const FQuat Yaw90(FVector(0, 0, 1), UE_DOUBLE_HALF_PI);
	const FQuat Pitch90 = FRotator(90, 0, 0).Quaternion();
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), Yaw90.RotateVector(FVector(1, 0, 0))));
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), Yaw90 * FVector(1, 0, 0)));
	EXPECT_TRUE(QuatsSameRotation(FRotator(0, 90, 0).Quaternion(), Yaw90));

	// Q1 * Q2 applies Q2 first: pitch up, then yaw, points the nose straight up.
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), (Yaw90 * Pitch90).RotateVector(FVector(1, 0, 0))));
	// Yaw first, then pitch about world Y: forward goes to right, and pitching about Y leaves it there.
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), (Pitch90 * Yaw90).RotateVector(FVector(1, 0, 0))));

	const FQuat Q = FRotator(30, 60, -45).Quaternion();
	const FVector V(1, 2, 3);
	// A product applied once must equal its right factor followed by its left, the reverse of the
	// matrix order.
	EXPECT_TRUE(VectorsNear((Q * Yaw90).RotateVector(V), Q.RotateVector(Yaw90.RotateVector(V))));
	EXPECT_TRUE(VectorsNear(V, Q.UnrotateVector(Q.RotateVector(V))));
	EXPECT_TRUE(VectorsNear(V, Q.Inverse().RotateVector(Q.RotateVector(V))));
	EXPECT_TRUE((Q * Q.Inverse()).IsIdentity(1e-9));

	FVector Axis;
	double Angle = 0;
	Yaw90.ToAxisAndAngle(Axis, Angle);
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), Axis));
	EXPECT_NEAR(Angle, UE_DOUBLE_HALF_PI, 1e-12);
	EXPECT_NEAR(Yaw90.GetAngle(), UE_DOUBLE_HALF_PI, 1e-12);
	// The identity has no axis of its own; X is returned so that callers still get a unit vector.
	EXPECT_TRUE(VectorsNear(FVector(1, 0, 0), FQuat::Identity.GetRotationAxis()));
}

TEST(MathQuat, EqualsAcceptsTheNegation)
{
	const FQuat Q = FRotator(10, 20, 30).Quaternion();
	const FQuat Negated(-Q.X, -Q.Y, -Q.Z, -Q.W);
	// Negating the four components gives the same rotation, because the quaternion enters twice
	// when it rotates a vector. Equals accepts either sign, operator== does not.
	EXPECT_TRUE(Q.Equals(Negated));
	EXPECT_TRUE(Q.Equals(-Q, 0.001));
	EXPECT_FALSE(Q == Negated);
	// One degree of roll moves the quaternion by about half a degree in radians, 0.0087, so it
	// fails at 0.001 and passes at 0.01.
	EXPECT_FALSE(Q.Equals(FRotator(10, 20, 31).Quaternion(), 0.001));
	EXPECT_TRUE(Q.Equals(FRotator(10, 20, 31).Quaternion(), 0.01));
	// Mixed signs are not the same rotation.
	EXPECT_FALSE(Q.Equals(FQuat(Q.X, -Q.Y, Q.Z, -Q.W)));
}

TEST(MathQuat, NormalizeAndAccessors)
{
	FQuat Q(0, 0, 2, 2);
	EXPECT_FALSE(Q.IsNormalized());
	// The squares give 4 + 4 = 8.
	EXPECT_DOUBLE_EQ(Q.SizeSquared(), 8.0);
	Q.Normalize();
	EXPECT_TRUE(Q.IsNormalized());
	EXPECT_NEAR(Q.Size(), 1.0, 1e-12);

	FQuat Zero(0, 0, 0, 0);
	// Zero length cannot be divided out, so Normalize falls back to the identity.
	Zero.Normalize();
	EXPECT_EQ(Zero, FQuat::Identity);
	EXPECT_EQ(FQuat(ForceInit), FQuat::Identity);
	// ForceInitToZero gives four zeros, which is no rotation; ForceInit gives the identity.
	EXPECT_EQ(FQuat(ForceInitToZero), FQuat(0, 0, 0, 0));

	const FQuat R = FRotator(0, 90, 0).Quaternion();
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), R.GetForwardVector()));
	EXPECT_TRUE(VectorsNear(FVector(-1, 0, 0), R.GetRightVector()));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), R.GetUpVector()));
	EXPECT_TRUE(VectorsNear(R.GetAxisX(), R.GetForwardVector()));
	EXPECT_NEAR(R | R, 1.0, 1e-12);
}

TEST(MathQuat, RotatorRoundTrips)
{
	// Pitch 89.9 is just short of the pole, where yaw and roll are still distinct and must come
	// back.
	const FRotator Cases[] = {
		FRotator(0, 0, 0),
		FRotator(30, 40, 50),
		FRotator(-30, -140, 170),
		FRotator(89.9, 10, 20),
		FRotator(-89.9, -10, -20),
		FRotator(10, 179.9, -179.9),
		FRotator(0, -90, 0),
		FRotator(45, 0, 90),
	};
	for (const FRotator& Rot : Cases)
	{
		SCOPED_TRACE(MathTest::Describe(Rot));
		const FQuat Q = Rot.Quaternion();
		EXPECT_TRUE(Q.IsNormalized());
		const FRotator Back = Q.Rotator();
		EXPECT_TRUE(Back.Equals(Rot, 1e-6)) << MathTest::Describe(Back);
		EXPECT_TRUE(QuatsSameRotation(Q, FQuat(Rot)));
		EXPECT_TRUE(FRotator(Q).Equals(Rot, 1e-6));
		EXPECT_TRUE(QuatsSameRotation(Q, FQuat::MakeFromEuler(Rot.Euler())));
		// The comparison is direct and not wrapped, so the angles have to return in the range they
		// were given in.
		EXPECT_TRUE(VectorsNear(Rot.Euler(), Q.Euler(), 1e-6));
	}
}

TEST(MathQuat, GimbalLockKeepsTheRotation)
{
	// At pitch +-90 yaw and roll share an axis; the rotator may change but the rotation must not.
	const FRotator Cases[] = {
		FRotator(90, 30, 10),
		FRotator(-90, 30, 10),
		FRotator(90, -120, 45),
		FRotator(-90, 0, 0),
		FRotator(90, 0, 0),
	};
	for (const FRotator& Rot : Cases)
	{
		SCOPED_TRACE(MathTest::Describe(Rot));
		const FQuat Q = Rot.Quaternion();
		const FRotator Back = Q.Rotator();
		// Pitch is the one angle still determined at the pole, so it is the only one compared.
		EXPECT_NEAR(Back.Pitch, Rot.Pitch, 1e-9);
		EXPECT_TRUE(QuatsSameRotation(Q, Back.Quaternion(), 1e-6));
		// A rotation is fixed by what it does to the three axes, so agreement on these probes
		// means the whole rotation agrees.
		for (const FVector& Probe : {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)})
		{
			EXPECT_TRUE(VectorsNear(Rot.RotateVector(Probe), Back.RotateVector(Probe), 1e-6));
		}
	}
}

TEST(MathQuat, SlerpAndDistances)
{
	const FQuat A = FQuat::Identity;
	const FQuat B = FRotator(0, 90, 0).Quaternion();
	// Slerp moves at a constant angle, so halfway to 90 degrees is 45.
	EXPECT_TRUE(QuatsSameRotation(FRotator(0, 45, 0).Quaternion(), FQuat::Slerp(A, B, 0.5)));
	EXPECT_TRUE(QuatsSameRotation(A, FQuat::Slerp(A, B, 0.0)));
	EXPECT_TRUE(QuatsSameRotation(B, FQuat::Slerp(A, B, 1.0)));
	// The shorter way: slerping towards -B goes the same way as towards B.
	EXPECT_TRUE(QuatsSameRotation(FRotator(0, 45, 0).Quaternion(), FQuat::Slerp(A, -B, 0.5)));
	EXPECT_NEAR(FQuat::Slerp_NotNormalized(A, B, 0.5).Size(), 1.0, 1e-9);
	// Nearly equal quaternions take the linear path without dividing by zero.
	const FQuat Near = FRotator(0, 0.001, 0).Quaternion();
	EXPECT_FALSE(FQuat::Slerp(A, Near, 0.5).ContainsNaN());

	EXPECT_NEAR(A.AngularDistance(B), UE_DOUBLE_HALF_PI, 1e-9);
	// The 4D distance between B and -B is the largest possible, yet they describe one rotation, so
	// the angle must be 0.
	EXPECT_NEAR(B.AngularDistance(-B), 0.0, 1e-6);

	FQuat Flipped = -B;
	// Changes the sign in place when the two point into opposite halves of 4D space. Only signs
	// change, so the comparison can be exact.
	Flipped.EnforceShortestArcWith(B);
	EXPECT_EQ(Flipped, B);
}

TEST(MathQuat, FindBetween)
{
	struct FCase
	{
		FVector From;
		FVector To;
	};
	// The last two pairs are opposite directions. Their cross product is zero and gives no axis,
	// so some perpendicular axis has to be chosen. The pair of equal vectors must give no
	// rotation, and several inputs are not unit length.
	const FCase Cases[] = {
		{FVector(1, 0, 0), FVector(0, 1, 0)},
		{FVector(1, 0, 0), FVector(0, 0, 1)},
		{FVector(1, 2, 3), FVector(-3, 1, 2)},
		{FVector(1, 0, 0), FVector(1, 0, 0)},
		{FVector(1, 0, 0), FVector(-1, 0, 0)},
		{FVector(0, 0, 2), FVector(0, 0, -5)},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(MathTest::Describe(Case.From) + " -> " + MathTest::Describe(Case.To));
		const FQuat Between = FQuat::FindBetweenVectors(Case.From, Case.To);
		EXPECT_TRUE(Between.IsNormalized());
		// Only the direction is mapped, so both vectors are normalized before comparing.
		EXPECT_TRUE(VectorsNear(Case.To.GetSafeNormal(), Between.RotateVector(Case.From.GetSafeNormal())));
		EXPECT_TRUE(QuatsSameRotation(Between, FQuat::FindBetween(Case.From, Case.To)));
		const FQuat BetweenNormals = FQuat::FindBetweenNormals(Case.From.GetSafeNormal(), Case.To.GetSafeNormal());
		EXPECT_TRUE(QuatsSameRotation(Between, BetweenNormals));
	}
}

TEST(MathQuat, MatrixRoundTrip)
{
	const FRotator Rot(20, 30, 40);
	const FQuat FromMatrix = FQuat(FRotationMatrix(Rot));
	EXPECT_TRUE(QuatsSameRotation(Rot.Quaternion(), FromMatrix));
	EXPECT_TRUE(QuatsSameRotation(Rot.Quaternion(), FRotationMatrix(Rot).ToQuat()));
	EXPECT_TRUE(MathTest::MatricesNear(FRotationMatrix(Rot), FQuatRotationMatrix(Rot.Quaternion())));
	EXPECT_TRUE(MathTest::MatricesNear(FRotationMatrix(Rot), Rot.Quaternion().ToMatrix()));

	// Large rotations exercise the branch for a negative trace.
	for (const FRotator& Big : {FRotator(0, 180, 0), FRotator(180, 0, 0), FRotator(0, 0, 180), FRotator(10, 170, -175)})
	{
		// The trace is 1 + 2 * cos(angle), which is -1 for a half turn. W is then 0 and cannot be
		// the divisor, so the largest of the other components has to be found first.
		SCOPED_TRACE(MathTest::Describe(Big));
		EXPECT_TRUE(QuatsSameRotation(Big.Quaternion(), FQuat(FRotationMatrix(Big))));
	}

	// A matrix that flattens an axis has no rotation to give.
	EXPECT_EQ(FQuat(FScaleMatrix(FVector(1, 0, 1))), FQuat::Identity);
}
