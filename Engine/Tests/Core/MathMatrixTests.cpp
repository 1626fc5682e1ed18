/*
 * Checks the matrix and plane types against the engine's row-vector convention, in which points
 * multiply from the left, axes are rows and translation is row 3. Products, inverses and scale
 * handling come first, then building frames from axes, then the composite, view and projection
 * matrices whose depth and frustum planes depend on the same layout. Most expected vectors can be
 * worked out by hand from a 90 degree turn or a simple offset. IsRotationFrame is the shared test
 * for a proper rotation, and the comparison helpers from MathTestHelpers.h take the expected value
 * first. The tests share no state.
 */
#include "CoreMinimal.h"

#include "MathTestHelpers.h"

#include <gtest/gtest.h>

using MathTest::MatricesNear;
using MathTest::VectorsNear;

namespace
{
::testing::AssertionResult IsRotationFrame(const FMatrix& M)
{
	// Tests the upper 3x3 in three steps, with a message for the first that fails. The order
	// matters for reading the result: once the rows are known to be unit length and orthogonal,
	// the determinant can only be near 1 or -1, and -1 means a mirrored frame.
	const FVector X = M.GetScaledAxis(EAxis::X);
	const FVector Y = M.GetScaledAxis(EAxis::Y);
	const FVector Z = M.GetScaledAxis(EAxis::Z);
	const double Tolerance = 1e-9;
	if (FMath::Abs(X.Size() - 1) > Tolerance || FMath::Abs(Y.Size() - 1) > Tolerance || FMath::Abs(Z.Size() - 1) > Tolerance)
	{
		return ::testing::AssertionFailure() << "axes not unit length";
	}
	if (FMath::Abs(X | Y) > Tolerance || FMath::Abs(Y | Z) > Tolerance || FMath::Abs(Z | X) > Tolerance)
	{
		return ::testing::AssertionFailure() << "axes not orthogonal";
	}
	if (FMath::Abs(M.RotDeterminant() - 1) > Tolerance)
	{
		return ::testing::AssertionFailure() << "not right-handed in the engine's sense: det " << M.RotDeterminant();
	}
	return ::testing::AssertionSuccess();
}
} // namespace

TEST(MathMatrix, RowVectorConventions)
{
	// The two matrices do not commute, which makes the order visible. Moving first takes (1, 0, 0)
	// to (11, 0, 0) and then to (0, 11, 0); turning first gives (0, 1, 0) and then (10, 1, 0).
	const FMatrix Translate = FTranslationMatrix(FVector(10, 0, 0));
	const FMatrix Turn = FRotationMatrix(FRotator(0, 90, 0));
	EXPECT_EQ(Translate.GetOrigin(), FVector(10, 0, 0));
	EXPECT_EQ(Translate.M[3][0], 10.0);

	// A * B applies A first.
	EXPECT_TRUE(VectorsNear(FVector(0, 11, 0), FVector((Translate * Turn).TransformPosition(FVector(1, 0, 0)))));
	EXPECT_TRUE(VectorsNear(FVector(10, 1, 0), FVector((Turn * Translate).TransformPosition(FVector(1, 0, 0)))));

	const FVector4 Point = Translate.TransformPosition(FVector(1, 2, 3));
	EXPECT_EQ(Point.W, 1.0);
	EXPECT_TRUE(VectorsNear(FVector(11, 2, 3), FVector(Point)));
	const FVector4 Direction = Translate.TransformVector(FVector(1, 2, 3));
	EXPECT_EQ(Direction.W, 0.0);
	EXPECT_TRUE(VectorsNear(FVector(1, 2, 3), FVector(Direction)));
	// Translation is weighted by W: 1 + 10 * 2 = 21. That is why positions go in with W = 1 and
	// directions with W = 0.
	EXPECT_EQ(Translate.TransformFVector4(FVector4(1, 2, 3, 2)), FVector4(21, 2, 3, 2));

	EXPECT_TRUE(VectorsNear(FVector(1, 2, 3), Translate.InverseTransformPosition(FVector(11, 2, 3))));
	EXPECT_TRUE(VectorsNear(FVector(1, 0, 0), Turn.InverseTransformVector(FVector(0, 1, 0))));

	EXPECT_EQ(FMatrix::Identity * Turn, Turn);
	EXPECT_TRUE(MatricesNear(Turn * 2.0, Turn + Turn));
	// The default constructor gives all zeros, not the identity.
	EXPECT_EQ(FMatrix(), FMatrix(FPlane(0, 0, 0, 0), FPlane(0, 0, 0, 0), FPlane(0, 0, 0, 0), FPlane(0, 0, 0, 0)));
}

TEST(MathMatrix, InverseDeterminantAndTranspose)
{
	// The determinant is the volume scale 2 * 3 * 4 = 24; rotation contributes 1 and translation
	// nothing. With a last column of (0, 0, 0, 1), the 3x3 and 4x4 determinants agree.
	const FMatrix M = FScaleMatrix(FVector(2, 3, 4)) * FRotationTranslationMatrix(FRotator(10, 20, 30), FVector(5, 6, 7));
	EXPECT_NEAR(M.Determinant(), 24.0, 1e-9);
	EXPECT_NEAR(M.RotDeterminant(), 24.0, 1e-9);
	EXPECT_TRUE(MatricesNear(FMatrix::Identity, M * M.Inverse(), 1e-9));
	EXPECT_TRUE(MatricesNear(FMatrix::Identity, M.InverseFast() * M, 1e-9));
	EXPECT_TRUE(MatricesNear(M, M.GetTransposed().GetTransposed()));
	EXPECT_EQ(M.GetTransposed().M[0][3], M.M[3][0]);

	const FMatrix Rotation = FRotationMatrix(FRotator(10, 20, 30));
	// The transpose equals the inverse only for a pure rotation; it would not for M above, which
	// also scales and moves.
	EXPECT_TRUE(MatricesNear(Rotation.GetTransposed(), Rotation.Inverse(), 1e-12));
	EXPECT_TRUE(MatricesNear(FInverseRotationMatrix(FRotator(10, 20, 30)), Rotation.Inverse(), 1e-12));

	// Singular matrices give the identity rather than infinities.
	EXPECT_EQ(FMatrix().Inverse(), FMatrix::Identity);
	// One flattened axis is enough to make the determinant 0, and both inverse functions must
	// notice it before dividing.
	EXPECT_EQ(FScaleMatrix(FVector(1, 0, 1)).Inverse(), FMatrix::Identity);
	EXPECT_EQ(FScaleMatrix(FVector(1, 0, 1)).InverseFast(), FMatrix::Identity);
	EXPECT_FALSE(FScaleMatrix(0.0).Inverse().ContainsNaN());
}

TEST(MathMatrix, ScaleAndAxes)
{
	// After the 90 degree yaw the rows are (0, 2, 0), (-3, 0, 0) and (0, 0, 4), so a row's length
	// is its scale and its direction the turned axis.
	FMatrix M = FScaleMatrix(FVector(2, 3, 4)) * FRotationTranslationMatrix(FRotator(0, 90, 0), FVector(1, 2, 3));
	EXPECT_TRUE(VectorsNear(FVector(2, 3, 4), M.GetScaleVector()));
	EXPECT_TRUE(VectorsNear(FVector(0, 2, 0), M.GetScaledAxis(EAxis::X)));
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), M.GetUnitAxis(EAxis::X)));
	FVector X, Y, Z;
	M.GetScaledAxes(X, Y, Z);
	EXPECT_TRUE(VectorsNear(FVector(-3, 0, 0), Y));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 4), Z));
	EXPECT_NEAR(M.GetMaximumAxisScale(), 4.0, 1e-12);
	EXPECT_NEAR(M.GetMinimumAxisScale(), 2.0, 1e-12);

	EXPECT_TRUE(IsRotationFrame(M.GetMatrixWithoutScale()));
	EXPECT_TRUE(VectorsNear(FVector(1, 2, 3), M.GetMatrixWithoutScale().GetOrigin()));
	// ExtractScaling returns the scale and strips it from the matrix it is called on, so it works
	// on a copy and M keeps its scale.
	FMatrix Extracted = M;
	EXPECT_TRUE(VectorsNear(FVector(2, 3, 4), Extracted.ExtractScaling()));
	EXPECT_TRUE(IsRotationFrame(Extracted));
	// Two of the rows have zero length here; their scale must read as 0.
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 4), FScaleMatrix(FVector(0, 0, 4)).GetScaleVector()));

	M.SetOrigin(FVector(9, 9, 9));
	EXPECT_EQ(M.GetOrigin(), FVector(9, 9, 9));
	// SetAxis overwrites row 0 as given, without normalizing it or adjusting the other rows.
	M.SetAxis(0, FVector(1, 0, 0));
	EXPECT_EQ(M.GetScaledAxis(EAxis::X), FVector(1, 0, 0));
	EXPECT_EQ(M.RemoveTranslation().GetOrigin(), FVector::ZeroVector);
	EXPECT_EQ(FMatrix::Identity.ConcatTranslation(FVector(1, 2, 3)).GetOrigin(), FVector(1, 2, 3));
	// ApplyScale acts before the existing transform, so the translation stays at (1, 0, 0) and is
	// not doubled.
	EXPECT_TRUE(MatricesNear(FScaleMatrix(2.0) * FTranslationMatrix(FVector(1, 0, 0)), FTranslationMatrix(FVector(1, 0, 0)).ApplyScale(2.0)));
	// A column is returned without its fourth entry, so the 1 in the identity's corner does not
	// appear.
	EXPECT_EQ(FMatrix::Identity.GetColumn(3), FVector(0, 0, 0));
}

TEST(MathMatrix, MirrorFlipsColumnAndRow)
{
	FMatrix M = FTranslationMatrix(FVector(1, 2, 3));
	// The first argument flips a column, which negates X after the transform: (1, 0, 0) moves to
	// (2, 2, 3) and ends at (-2, 2, 3). This turns the frame inside out, hence the negative
	// determinant.
	M.Mirror(EAxis::X, EAxis::None);
	EXPECT_TRUE(VectorsNear(FVector(-2, 2, 3), FVector(M.TransformPosition(FVector(1, 0, 0)))));
	EXPECT_LT(M.Determinant(), 0.0);
	// The second argument flips a row, the input side. Two flips cancel in the determinant, so the
	// frame is proper again.
	M.Mirror(EAxis::None, EAxis::X);
	EXPECT_GT(M.Determinant(), 0.0);
}

TEST(MathMatrix, RotatorAndQuatFromMatrix)
{
	// Pitch stays inside -90 to 90 and the other angles inside half a turn, so the matrix gives
	// back the same three angles and they can be compared directly.
	const FRotator Cases[] = {FRotator(0, 0, 0), FRotator(10, 20, 30), FRotator(-45, 170, -100), FRotator(80, -90, 10)};
	for (const FRotator& Rot : Cases)
	{
		SCOPED_TRACE(MathTest::Describe(Rot));
		const FMatrix M = FRotationMatrix(Rot);
		EXPECT_TRUE(IsRotationFrame(M));
		EXPECT_TRUE(M.Rotator().Equals(Rot, 1e-6)) << MathTest::Describe(M.Rotator());
		EXPECT_TRUE(MathTest::QuatsSameRotation(Rot.Quaternion(), M.ToQuat()));
		EXPECT_TRUE(VectorsNear(Rot.Vector(), M.GetUnitAxis(EAxis::X)));
		// A uniform scale does not change the rotator.
		EXPECT_TRUE((FScaleMatrix(3.0) * M).Rotator().Equals(Rot, 1e-6));
	}
	EXPECT_TRUE(MatricesNear(FRotationMatrix::Make(FRotator(1, 2, 3)), FRotationMatrix::Make(FRotator(1, 2, 3).Quaternion())));
}

TEST(MathMatrix, MakeFromAxesKeepsTheFirstAxisExact)
{
	// Neither vector has unit length (about 3.74 and 4.15), so the builders have to normalize
	// both.
	const FVector First(3, -1, 2);
	const FVector Second(1, 4, 0.5);
	struct FCase
	{
		const char* Name;
		FMatrix M;
		// Exact names the axis that must follow First without change, Guided the one derived from
		// Second.
		EAxis::Type Exact;
		EAxis::Type Guided;
	};
	const FCase Cases[] = {
		{"XY", FRotationMatrix::MakeFromXY(First, Second), EAxis::X, EAxis::Y},
		{"XZ", FRotationMatrix::MakeFromXZ(First, Second), EAxis::X, EAxis::Z},
		{"YX", FRotationMatrix::MakeFromYX(First, Second), EAxis::Y, EAxis::X},
		{"YZ", FRotationMatrix::MakeFromYZ(First, Second), EAxis::Y, EAxis::Z},
		{"ZX", FRotationMatrix::MakeFromZX(First, Second), EAxis::Z, EAxis::X},
		{"ZY", FRotationMatrix::MakeFromZY(First, Second), EAxis::Z, EAxis::Y},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		// The third axis is not an input. Its sign has to differ between orders such as XY and YX,
		// or the frame would come out mirrored.
		EXPECT_TRUE(IsRotationFrame(Case.M));
		EXPECT_TRUE(VectorsNear(First.GetSafeNormal(), Case.M.GetScaledAxis(Case.Exact), 1e-12));
		// The second axis is the input made orthogonal: in the same plane, on the same side.
		const FVector Guided = Case.M.GetScaledAxis(Case.Guided);
		const FVector Expected = FVector::VectorPlaneProject(Second, First.GetSafeNormal()).GetSafeNormal();
		EXPECT_TRUE(VectorsNear(Expected, Guided, 1e-9));
	}

	// The list has a vector that is not unit length and both vertical directions, for which world
	// up is parallel to the input and cannot help to build the other axes.
	for (const FVector& Axis : {FVector(1, 0, 0), FVector(0.3, -0.2, 0.9), FVector(0, 0, 5), FVector(0, 0, -1)})
	{
		SCOPED_TRACE(MathTest::Describe(Axis));
		const FMatrix FromX = FRotationMatrix::MakeFromX(Axis);
		const FMatrix FromY = FRotationMatrix::MakeFromY(Axis);
		const FMatrix FromZ = FRotationMatrix::MakeFromZ(Axis);
		EXPECT_TRUE(IsRotationFrame(FromX));
		EXPECT_TRUE(IsRotationFrame(FromY));
		EXPECT_TRUE(IsRotationFrame(FromZ));
		EXPECT_TRUE(VectorsNear(Axis.GetSafeNormal(), FromX.GetScaledAxis(EAxis::X)));
		EXPECT_TRUE(VectorsNear(Axis.GetSafeNormal(), FromY.GetScaledAxis(EAxis::Y)));
		EXPECT_TRUE(VectorsNear(Axis.GetSafeNormal(), FromZ.GetScaledAxis(EAxis::Z)));
	}

	// MakeFromX keeps the horizon level: no roll, so the rotator matches the direction's.
	const FVector Direction(2, 3, 1);
	// Direction.Rotation() has no roll of its own, so equal rotators mean that the frame is not
	// tilted sideways.
	EXPECT_TRUE(FRotationMatrix::MakeFromX(Direction).Rotator().Equals(Direction.Rotation(), 1e-6));
	EXPECT_NEAR(FRotationMatrix::MakeFromX(Direction).GetScaledAxis(EAxis::Y).Z, 0.0, 1e-12);
}

TEST(MathMatrix, MakeFromAxesWithDegenerateInput)
{
	// Parallel or zero second axes fall back to world up (or world X for a vertical first axis).
	const FMatrix Parallel = FRotationMatrix::MakeFromXZ(FVector(1, 0, 0), FVector(2, 0, 0));
	EXPECT_TRUE(IsRotationFrame(Parallel));
	// (1, 0, 0) and (2, 0, 0) span no plane, so world up supplies the Z axis.
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), Parallel.GetScaledAxis(EAxis::Z)));

	// Second and world up are both parallel to the first axis, so only the world X fallback can
	// complete this frame.
	const FMatrix Vertical = FRotationMatrix::MakeFromXZ(FVector(0, 0, 1), FVector(0, 0, -1));
	EXPECT_TRUE(IsRotationFrame(Vertical));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), Vertical.GetScaledAxis(EAxis::X)));

	const FMatrix ZeroSecond = FRotationMatrix::MakeFromXZ(FVector(0, 1, 0), FVector::ZeroVector);
	EXPECT_TRUE(IsRotationFrame(ZeroSecond));
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), ZeroSecond.GetScaledAxis(EAxis::X)));

	EXPECT_TRUE(IsRotationFrame(FRotationMatrix::MakeFromZX(FVector(0, 0, 1), FVector(0, 0, 1))));
	EXPECT_TRUE(IsRotationFrame(FRotationMatrix::MakeFromYZ(FVector(0, 0, 1), FVector(0, 0, 1))));
	EXPECT_TRUE(IsRotationFrame(FRotationMatrix::MakeFromX(FVector(0, 0, -3))));
}

TEST(MathMatrix, CompositeMatrices)
{
	const FVector Scale(2, 3, 4);
	const FRotator Rot(10, 20, 30);
	const FVector Origin(5, 6, 7);
	// Read left to right, a composite scales, then rotates, then translates. In another order the
	// scale would stretch the offset or the rotation would swing it.
	EXPECT_TRUE(MatricesNear(FScaleMatrix(Scale) * FRotationTranslationMatrix(Rot, Origin), FScaleRotationTranslationMatrix(Scale, Rot, Origin), 1e-12));
	EXPECT_TRUE(MatricesNear(FRotationMatrix(Rot) * FTranslationMatrix(Origin), FRotationTranslationMatrix(Rot, Origin), 1e-12));
	EXPECT_TRUE(MatricesNear(FQuatRotationTranslationMatrix(Rot.Quaternion(), Origin), FRotationTranslationMatrix(Rot, Origin), 1e-12));

	// Rotating about a point leaves the point where it is.
	const FMatrix AboutPoint = FRotationAboutPointMatrix(FRotator(0, 90, 0), FVector(10, 0, 0));
	EXPECT_TRUE(VectorsNear(FVector(10, 0, 0), FVector(AboutPoint.TransformPosition(FVector(10, 0, 0)))));
	// The offset from the pivot, (1, 0, 0), turns into (0, 1, 0) and is added back to (10, 0, 0).
	EXPECT_TRUE(VectorsNear(FVector(10, 1, 0), FVector(AboutPoint.TransformPosition(FVector(11, 0, 0)))));

	const FMatrix Mirror = FMirrorMatrix(FPlane(FVector(0, 0, 5), FVector(0, 0, 1)));
	// The plane is at height 5 and the point 2 below it, so its image is 2 above, at 7.
	EXPECT_TRUE(VectorsNear(FVector(1, 2, 7), FVector(Mirror.TransformPosition(FVector(1, 2, 3)))));
}

TEST(MathMatrix, LookAtAndProjections)
{
	// The view looks down +Z with X to the right and Y up.
	const FMatrix View = FLookAtMatrix(FVector(0, 0, 0), FVector(10, 0, 0), FVector(0, 0, 1));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 10), FVector(View.TransformPosition(FVector(10, 0, 0)))));
	EXPECT_TRUE(VectorsNear(FVector(5, 0, 0), FVector(View.TransformPosition(FVector(0, 5, 0)))));
	EXPECT_TRUE(VectorsNear(FVector(0, 5, 0), FVector(View.TransformPosition(FVector(0, 0, 5)))));
	const FMatrix Moved = FLookAtMatrix(FVector(0, 0, 100), FVector(10, 0, 100), FVector(0, 0, 1));
	// The eye position is subtracted first, so the same relative target gives the same view
	// coordinates as before.
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 10), FVector(Moved.TransformPosition(FVector(10, 0, 100)))));

	// The matrices take half the field of view: 45 degrees here means a 90 degree view, whose 1 /
	// tan(45) = 1 gives M[0][0] below.
	const float HalfFOV = FMath::DegreesToRadians(45.0f);
	const auto Depth = [](const FMatrix& Projection, double Z)
	{
		// A projected point carries its distance in W, so depth is known only after the divide.
		const FVector4 Clip = Projection.TransformFVector4(FVector4(0, 0, Z, 1));
		return Clip.Z / Clip.W;
	};
	const FMatrix Perspective = FPerspectiveMatrix(HalfFOV, 1920.0f, 1080.0f, 10.0f, 1000.0f);
	EXPECT_NEAR(Depth(Perspective, 10.0), 0.0, 1e-9);
	EXPECT_NEAR(Depth(Perspective, 1000.0), 1.0, 1e-9);
	EXPECT_NEAR(Perspective.M[0][0], 1.0, 1e-6);
	// Y is scaled up by width / height, about 1.78, so that a square stays square on a 1920 x 1080
	// target.
	EXPECT_NEAR(Perspective.M[1][1], 1920.0 / 1080.0, 1e-6);

	const FMatrix Reversed = FReversedZPerspectiveMatrix(HalfFOV, 1.0f, 1.0f, 10.0f, 1000.0f);
	EXPECT_NEAR(Depth(Reversed, 10.0), 1.0, 1e-9);
	EXPECT_NEAR(Depth(Reversed, 1000.0), 0.0, 1e-9);
	const FMatrix ReversedInfinite = FReversedZPerspectiveMatrix(HalfFOV, 1.0f, 1.0f, 10.0f);
	EXPECT_NEAR(Depth(ReversedInfinite, 10.0), 1.0, 1e-9);
	// With no far plane, depth is near / distance: 10 / 1e9 = 1e-8, which approaches 0 without
	// reaching it.
	EXPECT_LT(Depth(ReversedInfinite, 1e9), 1e-7);

	const FMatrix Ortho = FOrthoMatrix(100.0f, 50.0f, 0.001f, 0.0f);
	// Width and height are half extents, so (100, 50) lands on the corner (1, 1). Depth is (500 +
	// 0) * 0.001 = 0.5.
	EXPECT_TRUE(VectorsNear(FVector(1, 1, 0.5), FVector(Ortho.TransformPosition(FVector(100, 50, 500))), 1e-6));
	const FMatrix ReversedOrtho = FReversedZOrthoMatrix(100.0f, 50.0f, 0.001f, 0.0f);
	EXPECT_NEAR(ReversedOrtho.TransformPosition(FVector(0, 0, 0)).Z, 1.0, 1e-9);
	// A zero width must not be divided by; the scale falls back to 1.
	EXPECT_EQ(FOrthoMatrix(0.0f, 0.0f, 1.0f, 0.0f).M[0][0], 1.0);
}

TEST(MathMatrix, FrustumPlanesPointOutwards)
{
	const FMatrix Projection = FPerspectiveMatrix(FMath::DegreesToRadians(45.0f), 1.0f, 1.0f, 10.0f, 1000.0f);
	FPlane Near, Far, Left, Right, Top, Bottom;
	// ASSERT ends the test if a plane cannot be extracted, since the checks below would mean
	// nothing without it.
	ASSERT_TRUE(Projection.GetFrustumNearPlane(Near));
	ASSERT_TRUE(Projection.GetFrustumFarPlane(Far));
	ASSERT_TRUE(Projection.GetFrustumLeftPlane(Left));
	ASSERT_TRUE(Projection.GetFrustumRightPlane(Right));
	ASSERT_TRUE(Projection.GetFrustumTopPlane(Top));
	ASSERT_TRUE(Projection.GetFrustumBottomPlane(Bottom));

	const FPlane Planes[] = {Near, Far, Left, Right, Top, Bottom};
	const auto IsInside = [&Planes](const FVector& Point)
	{
		for (const FPlane& Plane : Planes)
		{
			// The normals face out of the volume, so a single positive distance puts the point
			// outside. A point on a plane counts as inside.
			if (Plane.PlaneDot(Point) > 0.0)
			{
				return false;
			}
		}
		return true;
	};
	EXPECT_TRUE(IsInside(FVector(0, 0, 50)));
	// With a 45 degree half angle and square aspect, the half width equals the distance. At 50 the
	// limit is 50, so 40 is inside and 60, used below, is outside.
	EXPECT_TRUE(IsInside(FVector(40, -40, 50)));
	EXPECT_FALSE(IsInside(FVector(0, 0, 5)));
	EXPECT_FALSE(IsInside(FVector(0, 0, 1500)));
	EXPECT_FALSE(IsInside(FVector(-60, 0, 50)));
	EXPECT_FALSE(IsInside(FVector(60, 0, 50)));
	EXPECT_FALSE(IsInside(FVector(0, 60, 50)));
	EXPECT_FALSE(IsInside(FVector(0, -60, 50)));
	EXPECT_NEAR(Near.PlaneDot(FVector(0, 0, 10)), 0.0, 1e-9);
	// A zero matrix gives a plane without a normal, which is reported by the return value.
	EXPECT_FALSE(FMatrix().GetFrustumNearPlane(Near));
}

TEST(MathPlane, ConstructionDistanceAndTransform)
{
	// The winding sets the side: the edges run along X and Y, so the normal is +Z. W is the
	// distance along the normal, and PlaneDot subtracts it: 8 - 5 = 3 above, 2 - 5 = -3 below.
	const FPlane FromPoints(FVector(0, 0, 5), FVector(1, 0, 5), FVector(0, 1, 5));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), FromPoints.GetNormal()));
	EXPECT_NEAR(FromPoints.W, 5.0, 1e-12);
	EXPECT_NEAR(FromPoints.PlaneDot(FVector(3, 3, 8)), 3.0, 1e-12);
	EXPECT_NEAR(FromPoints.PlaneDot(FVector(3, 3, 2)), -3.0, 1e-12);
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 5), FromPoints.GetOrigin()));
	EXPECT_EQ(FPlane(FVector(0, 0, 5), FVector(0, 0, 1)), FPlane(0, 0, 1, 5));
	EXPECT_EQ(FromPoints.Flip(), FPlane(-FromPoints.X, -FromPoints.Y, -FromPoints.Z, -FromPoints.W));
	EXPECT_TRUE(FromPoints.IsValid());
	// Three points on one line have a zero cross product and define no plane.
	EXPECT_FALSE(FPlane(FVector(0, 0, 0), FVector(1, 0, 0), FVector(2, 0, 0)).IsValid());

	FPlane Unnormalized(0, 0, 2, 10);
	// W is divided by the normal's length as well, 10 / 2 = 5; otherwise the plane would move.
	EXPECT_TRUE(Unnormalized.Normalize());
	EXPECT_EQ(Unnormalized, FPlane(0, 0, 1, 5));

	const FMatrix M = FRotationTranslationMatrix(FRotator(0, 0, 90), FVector(0, 0, 10));
	const FPlane Moved = FromPoints.TransformBy(M);
	const FVector OnPlane(2, -3, 5);
	// The roll and offset take (2, -3, 5) to (2, 5, 13), and the plane becomes Y = 5, so the point
	// is still on it.
	EXPECT_NEAR(Moved.PlaneDot(FVector(M.TransformPosition(OnPlane))), 0.0, 1e-9);
	EXPECT_TRUE(VectorsNear(FVector(M.TransformVector(FVector(0, 0, 1))), Moved.GetNormal(), 1e-9));
	// A mirroring transform keeps the normal pointing to the mirrored positive side.
	const FMatrix Mirror = FScaleMatrix(FVector(1, 1, -1));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, -1), FromPoints.TransformBy(Mirror).GetNormal()));
	// The mirrored plane is at Z = -5 and faces down, so a point at -8 is 8 - 5 = 3 in front of
	// it.
	EXPECT_NEAR(FromPoints.TransformBy(Mirror).PlaneDot(FVector(0, 0, -8)), 3.0, 1e-9);
}
