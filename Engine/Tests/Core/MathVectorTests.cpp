/*
 * Checks the vector, integer point and rectangle types against literal expected results for
 * arithmetic, lengths, tolerances, projections, rotations and conversions. The tests share no
 * fixture or state, so they can run in any order. EXPECT_EQ is used mainly where the result is
 * exact in floating point, and VectorsNear or EXPECT_NEAR where rounding can creep in. Several
 * assertions come in pairs on either side of a threshold, so a changed default tolerance tends to
 * break one of the two.
 */
#include "CoreMinimal.h"

#include "MathTestHelpers.h"

#include <gtest/gtest.h>

using MathTest::VectorsNear;

TEST(MathVector, ConstantsFollowTheEngineAxes)
{
	EXPECT_EQ(FVector::ForwardVector, FVector(1, 0, 0));
	EXPECT_EQ(FVector::RightVector, FVector(0, 1, 0));
	EXPECT_EQ(FVector::UpVector, FVector(0, 0, 1));
	EXPECT_EQ(FVector::BackwardVector, -FVector::ForwardVector);
	EXPECT_EQ(FVector::LeftVector, -FVector::RightVector);
	EXPECT_EQ(FVector::DownVector, -FVector::UpVector);
	EXPECT_EQ(FVector::OneVector, FVector(1));
	EXPECT_EQ(FVector::ZeroVector, FVector(ForceInit));
	// Fixes the sign of the cross product: Z is 1*1 - 0*0 = 1, so swapping the operands would give
	// DownVector.
	EXPECT_EQ(FVector::XAxisVector ^ FVector::YAxisVector, FVector::ZAxisVector);
	EXPECT_EQ(FVector(), FVector::ZeroVector);
}

TEST(MathVector, ArithmeticDotAndCross)
{
	const FVector A(1, 2, 3);
	const FVector B(4, -5, 6);
	EXPECT_EQ(A + B, FVector(5, -3, 9));
	EXPECT_EQ(A - B, FVector(-3, 7, -3));
	EXPECT_EQ(A * B, FVector(4, -10, 18));
	EXPECT_EQ(B / FVector(2, -5, 3), FVector(2, 1, 2));
	EXPECT_EQ(A * 2, FVector(2, 4, 6));
	EXPECT_EQ(2.0f * A, FVector(2, 4, 6));
	EXPECT_TRUE(VectorsNear(FVector(0.5, 1, 1.5), A / 2));
	EXPECT_DOUBLE_EQ(A | B, 12.0);
	EXPECT_DOUBLE_EQ(FVector::DotProduct(A, B), 12.0);
	// X is 2*6 - 3*(-5) = 27, Y is 3*4 - 1*6 = 6 and Z is 1*(-5) - 2*4 = -13.
	EXPECT_EQ(A ^ B, FVector(27, 6, -13));
	EXPECT_EQ(FVector::CrossProduct(A, B), A ^ B);
	EXPECT_DOUBLE_EQ((A ^ B) | A, 0.0);

	FVector C = A;
	C += B;
	C -= FVector(1, 1, 1);
	C *= 2;
	C /= FVector(2, 1, 2);
	// C went through (5, -3, 9), (4, -4, 8) and (8, -8, 16) before the per-component division.
	EXPECT_EQ(C, FVector(4, -8, 8));
	EXPECT_DOUBLE_EQ(C[1], -8.0);
	C[2] = 1;
	EXPECT_EQ(C.Z, 1.0);
}

TEST(MathVector, SizesAndDistances)
{
	// Picked for whole-number lengths: 9 + 16 = 25 in the XY plane, and 25 + 144 = 169 in 3D.
	const FVector V(3, 4, 12);
	EXPECT_DOUBLE_EQ(V.Size(), 13.0);
	EXPECT_DOUBLE_EQ(V.Length(), 13.0);
	EXPECT_DOUBLE_EQ(V.SizeSquared(), 169.0);
	EXPECT_DOUBLE_EQ(V.Size2D(), 5.0);
	EXPECT_DOUBLE_EQ(V.SizeSquared2D(), 25.0);
	EXPECT_DOUBLE_EQ(FVector::Dist(FVector(1, 1, 1), FVector(4, 5, 13)), 13.0);
	EXPECT_DOUBLE_EQ(FVector::DistSquared(FVector(1, 1, 1), FVector(4, 5, 13)), 169.0);
	// The Z values differ by 103, which must not count; only the 3 and 4 in X and Y do.
	EXPECT_DOUBLE_EQ(FVector::Dist2D(FVector(1, 1, 100), FVector(4, 5, -3)), 5.0);
	EXPECT_DOUBLE_EQ(FVector::DistXY(FVector(1, 1, 100), FVector(4, 5, -3)), 5.0);
	EXPECT_DOUBLE_EQ(FVector::DistSquaredXY(FVector(1, 1, 100), FVector(4, 5, -3)), 25.0);
	EXPECT_DOUBLE_EQ(V.GetMax(), 12.0);
	EXPECT_DOUBLE_EQ(FVector(-20, 1, 2).GetAbsMax(), 20.0);
	EXPECT_DOUBLE_EQ(FVector(-20, 1, 2).GetMin(), -20.0);
	EXPECT_EQ(FVector(-1, 2, -3).GetAbs(), FVector(1, 2, 3));
	EXPECT_EQ(FVector(1, 5, 3).ComponentMax(FVector(2, 4, 3)), FVector(2, 5, 3));
	EXPECT_EQ(FVector(1, 5, 3).ComponentMin(FVector(2, 4, 3)), FVector(1, 4, 3));
}

TEST(MathVector, NormalsRespectTheirTolerance)
{
	EXPECT_TRUE(VectorsNear(FVector(0.6, 0.8, 0), FVector(3, 4, 0).GetSafeNormal()));
	// The squared length, 1e-10, falls under the default tolerance, while the 1e-6 of the next
	// case is above it.
	EXPECT_EQ(FVector(1e-5, 0, 0).GetSafeNormal(), FVector::ZeroVector);
	EXPECT_TRUE(VectorsNear(FVector(1, 0, 0), FVector(1e-3, 0, 0).GetSafeNormal()));
	// The tolerance is on the squared length.
	EXPECT_EQ(FVector(0.01, 0, 0).GetSafeNormal(1e-3), FVector::ZeroVector);
	// The second argument replaces the zero vector as the result for input too short to normalise.
	EXPECT_EQ(FVector(0, 0, 0).GetSafeNormal(UE_SMALL_NUMBER, FVector::UpVector), FVector::UpVector);
	EXPECT_TRUE(VectorsNear(FVector(0.6, 0.8, 0), FVector(3, 4, 99).GetSafeNormal2D()));
	EXPECT_EQ(FVector(0, 0, 5).GetSafeNormal2D(), FVector::ZeroVector);
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), FVector(0, 0, 5).GetUnsafeNormal()));

	// Normalize reports failure through its return value and leaves a short vector as it was,
	// whereas GetSafeNormal returns zero for the same input.
	FVector Short(1e-5, 0, 0);
	EXPECT_FALSE(Short.Normalize());
	EXPECT_EQ(Short, FVector(1e-5, 0, 0));
	FVector Long(0, 3, 4);
	EXPECT_TRUE(Long.Normalize());
	EXPECT_TRUE(VectorsNear(FVector(0, 0.6, 0.8), Long));
	EXPECT_TRUE(Long.IsNormalized());
	EXPECT_TRUE(Long.IsUnit());
	EXPECT_FALSE(FVector(1, 1, 0).IsNormalized());

	EXPECT_TRUE(FVector(1e-5, -1e-5, 0).IsNearlyZero());
	EXPECT_FALSE(FVector(1e-3, 0, 0).IsNearlyZero());
	// IsZero has no tolerance, so 1e-30 fails it; negative zero passes because it compares equal
	// to zero.
	EXPECT_FALSE(FVector(1e-30, 0, 0).IsZero());
	EXPECT_TRUE(FVector(0, -0.0, 0).IsZero());
	EXPECT_TRUE(FVector(1, 2, 3).Equals(FVector(1.00005, 2, 3)));
	EXPECT_FALSE(FVector(1, 2, 3).Equals(FVector(1.001, 2, 3)));
}

TEST(MathVector, ClampingAndBounding)
{
	// The length 5 is raised to the minimum of 10, which doubles each component; the next case
	// halves them to get down to 2.5.
	EXPECT_TRUE(VectorsNear(FVector(6, 8, 0), FVector(3, 4, 0).GetClampedToSize(10, 20)));
	EXPECT_TRUE(VectorsNear(FVector(1.5, 2, 0), FVector(3, 4, 0).GetClampedToSize(0, 2.5)));
	// A zero vector has no direction to stretch along, so it stays zero even with a minimum of 1.
	EXPECT_EQ(FVector::ZeroVector.GetClampedToSize(1, 2), FVector::ZeroVector);
	EXPECT_TRUE(VectorsNear(FVector(1.5, 2, 0), FVector(3, 4, 0).GetClampedToMaxSize(2.5)));
	EXPECT_EQ(FVector(3, 4, 0).GetClampedToMaxSize(10), FVector(3, 4, 0));
	EXPECT_EQ(FVector(3, 4, 0).GetClampedToMaxSize(0), FVector::ZeroVector);
	// Only X and Y are scaled, by 2.5 / 5, and Z keeps its 7.
	EXPECT_TRUE(VectorsNear(FVector(1.5, 2, 7), FVector(3, 4, 7).GetClampedToMaxSize2D(2.5)));
	EXPECT_EQ(FVector(5, -5, 0.5).BoundToBox(FVector(0, 0, 0), FVector(1, 1, 1)), FVector(1, 0, 0.5));
	EXPECT_EQ(FVector(5, -5, 0.5).BoundToCube(2), FVector(2, -2, 0.5));
	// Halfway values snap towards positive infinity, so 15 goes to 20 but -15 goes to -10.
	EXPECT_EQ(FVector(14, 15, -15).GridSnap(10), FVector(10, 20, -10));
}

TEST(MathVector, ProjectionsAndMirrors)
{
	const FVector V(3, 4, 5);
	// The target need not be unit length: 6 / 4 = 1.5 times (2, 0, 0) gives (3, 0, 0).
	EXPECT_TRUE(VectorsNear(FVector(3, 0, 0), V.ProjectOnTo(FVector(2, 0, 0))));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 5), V.ProjectOnToNormal(FVector(0, 0, 1))));
	EXPECT_TRUE(VectorsNear(FVector(3, 4, -5), V.MirrorByVector(FVector(0, 0, 1))));
	EXPECT_TRUE(VectorsNear(FVector(3, 4, 0), FVector::VectorPlaneProject(V, FVector(0, 0, 1))));
	EXPECT_TRUE(VectorsNear(FVector(3, 4, 2), FVector::PointPlaneProject(V, FVector(0, 0, 2), FVector(0, 0, 1))));
	// The fourth plane value is the distance along the normal, so this is the same Z = 2 plane as
	// in the cases around it.
	EXPECT_TRUE(VectorsNear(FVector(3, 4, 2), FVector::PointPlaneProject(V, FPlane(0, 0, 1, 2))));
	EXPECT_TRUE(VectorsNear(FVector(3, 4, 2), FVector::PointPlaneProject(V, FVector(0, 0, 2), FVector(1, 0, 2), FVector(0, 1, 2))));
	EXPECT_DOUBLE_EQ(FVector::PointPlaneDist(V, FVector(0, 0, 2), FVector(0, 0, 1)), 3.0);
	// The point lies 3 above the plane and ends 3 below it: 5 - 2*3 = -1.
	EXPECT_TRUE(VectorsNear(FVector(3, 4, -1), V.MirrorByPlane(FPlane(0, 0, 1, 2))));
}

TEST(MathVector, RotateAngleAxisTurnsForwardTowardsRight)
{
	// A positive angle about up turns forward (X) towards right (Y), as a positive yaw does.
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), FVector(1, 0, 0).RotateAngleAxis(90, FVector(0, 0, 1))));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 1), FVector(0, 1, 0).RotateAngleAxis(90, FVector(1, 0, 0))));
	EXPECT_TRUE(VectorsNear(FVector(-1, 0, 0), FVector(1, 0, 0).RotateAngleAxis(180, FVector(0, 1, 0))));
	// Ties the axis-angle form to FRotator, so the two cannot drift apart in yaw direction.
	EXPECT_TRUE(VectorsNear(FRotator(0, 37, 0).RotateVector(FVector(2, 3, 4)), FVector(2, 3, 4).RotateAngleAxis(37, FVector(0, 0, 1))));
}

TEST(MathVector, ParallelCoincidentOrthogonal)
{
	const FVector X(1, 0, 0);
	// Opposite directions count as parallel; Coincident below also requires the same sense.
	EXPECT_TRUE(FVector::Parallel(X, FVector(-1, 0, 0)));
	// The cosine here is about 0.99995 and in the next case about 0.995, so the default threshold
	// has to lie between them.
	EXPECT_TRUE(FVector::Parallel(X, FVector(1, 0.01, 0).GetSafeNormal()));
	EXPECT_FALSE(FVector::Parallel(X, FVector(1, 0.1, 0).GetSafeNormal()));
	EXPECT_TRUE(FVector::Coincident(X, FVector(1, 0, 0)));
	EXPECT_FALSE(FVector::Coincident(X, FVector(-1, 0, 0)));
	EXPECT_TRUE(FVector::Orthogonal(X, FVector(0, 0, 1)));
	EXPECT_FALSE(FVector::Orthogonal(X, FVector(0.1, 0, 1).GetSafeNormal()));
	// The second base point is 0.05 off the first plane, which is tolerated, and the normals may
	// be opposed. A full unit off fails in the next case.
	EXPECT_TRUE(FVector::Coplanar(FVector(0, 0, 0), FVector(0, 0, 1), FVector(5, 5, 0.05), FVector(0, 0, -1)));
	EXPECT_FALSE(FVector::Coplanar(FVector(0, 0, 0), FVector(0, 0, 1), FVector(5, 5, 1), FVector(0, 0, 1)));
}

TEST(MathVector, AnglesAndHeading)
{
	// The Z of 50 is ignored; otherwise the cosine would be close to zero.
	EXPECT_NEAR(FVector(1, 0, 0).CosineAngle2D(FVector(1, 1, 50)), UE_DOUBLE_INV_SQRT_2, 1e-9);
	EXPECT_NEAR(FVector(0, 1, 0).HeadingAngle(), UE_DOUBLE_HALF_PI, 1e-9);
	EXPECT_NEAR(FVector(0, -1, 3).HeadingAngle(), -UE_DOUBLE_HALF_PI, 1e-9);
	// Straight backwards gives positive pi, the upper end of the heading range.
	EXPECT_NEAR(FVector(-1, 0, 0).HeadingAngle(), UE_DOUBLE_PI, 1e-9);
}

TEST(MathVector, RotationOfDirections)
{
	// Expected angles are in degrees. Roll has no field because a direction alone does not
	// determine it, and the loop expects exactly zero.
	struct FCase
	{
		FVector Direction;
		double Pitch;
		double Yaw;
	};
	// Straight up and down have no heading of their own, so yaw is expected to be 0. The last case
	// shows that the input need not be normalised and that yaw is signed, -135 and not 225.
	const FCase Cases[] = {
		{FVector(1, 0, 0), 0, 0},
		{FVector(0, 1, 0), 0, 90},
		{FVector(0, -1, 0), 0, -90},
		{FVector(-1, 0, 0), 0, 180},
		{FVector(0, 0, 1), 90, 0},
		{FVector(0, 0, -1), -90, 0},
		{FVector(1, 1, 0), 0, 45},
		{FVector(1, 0, 1), 45, 0},
		{FVector(-3, -3, 0), 0, -135},
	};
	for (const FCase& Case : Cases)
	{
		// All cases fail on the same source lines, so the trace tells which direction was being
		// tested.
		SCOPED_TRACE(MathTest::Describe(Case.Direction));
		const FRotator Rotation = Case.Direction.Rotation();
		EXPECT_NEAR(Rotation.Pitch, Case.Pitch, 1e-9);
		EXPECT_NEAR(Rotation.Yaw, Case.Yaw, 1e-9);
		EXPECT_EQ(Rotation.Roll, 0.0);
		EXPECT_TRUE(Case.Direction.ToOrientationRotator().Equals(Rotation));
		EXPECT_TRUE(VectorsNear(Case.Direction.GetSafeNormal(), Rotation.Vector()));
		// A quaternion and its negation describe the same rotation, so comparing components
		// directly could reject a correct result.
		EXPECT_TRUE(MathTest::QuatsSameRotation(Rotation.Quaternion(), Case.Direction.ToOrientationQuat()));
	}
}

TEST(MathVector, FloatAndDoubleConvertExplicitly)
{
	const FVector3f Small(1.5f, 2.5f, 3.5f);
	const FVector Big(Small);
	EXPECT_EQ(Big, FVector(1.5, 2.5, 3.5));
	const FVector3f Back(Big);
	EXPECT_EQ(Back, Small);
	// Checked at compile time: making either constructor implicit stops this file from building.
	static_assert(!std::is_convertible_v<FVector3f, FVector>);
	static_assert(!std::is_convertible_v<double, FVector>);
	// The normalising is done in float, so the comparison needs a wider tolerance than double
	// results would.
	EXPECT_TRUE(VectorsNear(FVector(0.6, 0.8, 0), FVector(FVector3f(3, 4, 0).GetSafeNormal()), 1e-6));
	EXPECT_EQ(FVector(FIntVector(1, -2, 3)), FVector(1, -2, 3));
	EXPECT_EQ(FVector(FVector2D(1, 2), 3), FVector(1, 2, 3));
	// Conversion to integers truncates towards zero, so -1.9 becomes -1 and not -2.
	EXPECT_EQ(FIntVector(FVector(1.9, -1.9, 0.5)), FIntVector(1, -1, 0));
}

TEST(MathVector, ContainsNaNAndHash)
{
	EXPECT_FALSE(FVector(1, 2, 3).ContainsNaN());
	EXPECT_TRUE(FVector(1, std::numeric_limits<double>::quiet_NaN(), 3).ContainsNaN());
	// Infinity is reported too, so the check really covers every non-finite value.
	EXPECT_TRUE(FVector(std::numeric_limits<double>::infinity(), 0, 0).ContainsNaN());
	// The two vectors compare equal, so they must hash alike or lookups in hashed containers would
	// miss.
	EXPECT_EQ(GetTypeHash(FVector(0.0, 1, 2)), GetTypeHash(FVector(-0.0, 1, 2)));
	EXPECT_NE(GetTypeHash(FVector(1, 2, 3)), GetTypeHash(FVector(3, 2, 1)));
}

TEST(MathVector2D, BasicsAndRotation)
{
	const FVector2D A(3, 4);
	EXPECT_DOUBLE_EQ(A.Size(), 5.0);
	// In 2D the cross product is a scalar, X1*Y2 - Y1*X2.
	EXPECT_DOUBLE_EQ(FVector2D::CrossProduct(FVector2D(1, 0), FVector2D(0, 1)), 1.0);
	EXPECT_DOUBLE_EQ(FVector2D(1, 0) ^ FVector2D(0, 1), 1.0);
	EXPECT_DOUBLE_EQ(A | FVector2D(2, 1), 10.0);
	EXPECT_DOUBLE_EQ(FVector2D::Distance(FVector2D(1, 1), FVector2D(4, 5)), 5.0);
	EXPECT_DOUBLE_EQ(FVector2D::DistSquared(FVector2D(1, 1), FVector2D(4, 5)), 25.0);
	EXPECT_EQ(A * FVector2D(2, 0.5), FVector2D(6, 2));
	EXPECT_EQ(A / FVector2D(3, 2), FVector2D(1, 2));
	EXPECT_EQ(0.5 * A, FVector2D(1.5, 2));
	EXPECT_TRUE(FVector2D(0, 1).Equals(FVector2D(1, 0).GetRotated(90)));
	EXPECT_TRUE(FVector2D(-1, 0).Equals(FVector2D(0, 1).GetRotated(90)));
	EXPECT_TRUE(FVector2D(0.6, 0.8).Equals(A.GetSafeNormal()));
	EXPECT_EQ(FVector2D(1e-5, 0).GetSafeNormal(), FVector2D::ZeroVector);
	// Halves round towards positive infinity, so 2.5 and -2.5 do not round symmetrically.
	EXPECT_EQ(FVector2D(2.5, -2.5).RoundToVector(), FVector2D(3, -2));
	EXPECT_EQ(FVector2D(2.5, -2.5).IntPoint(), FIntPoint(3, -2));
	EXPECT_EQ(FVector2D(5, -5).ClampAxes(-1, 2), FVector2D(2, -1));
	EXPECT_TRUE(FVector2D(1, 2) < FVector2D(2, 3));
	// Both components must be smaller. Here 1 < 2 but 4 > 3, so this operator is not a
	// lexicographic order fit for sorting.
	EXPECT_FALSE(FVector2D(1, 4) < FVector2D(2, 3));
	EXPECT_EQ(FVector2D(FIntPoint(3, 4)), FVector2D(3, 4));
	EXPECT_EQ(FVector2D(FVector(7, 8, 9)), FVector2D(7, 8));
	EXPECT_EQ(FVector2f(FVector2D(1.5, 2.5)), FVector2f(1.5f, 2.5f));

	// Unlike the 3D form, a too-short vector normalises to zero.
	FVector2D Tiny(1e-5, 1e-5);
	Tiny.Normalize();
	EXPECT_EQ(Tiny, FVector2D::ZeroVector);
}

TEST(MathVector4, ComponentsAndCross)
{
	const FVector4 P(FVector(1, 2, 3));
	EXPECT_EQ(P.W, 1.0);
	EXPECT_EQ(FVector4(FVector(1, 0, 0), 0) ^ FVector4(0, 1, 0, 0), FVector4(0, 0, 1, 0));
	EXPECT_DOUBLE_EQ(Dot3(FVector4(1, 2, 3, 4), FVector4(1, 1, 1, 1)), 6.0);
	EXPECT_DOUBLE_EQ(Dot4(FVector4(1, 2, 3, 4), FVector4(1, 1, 1, 1)), 10.0);
	EXPECT_DOUBLE_EQ(FVector4(2, 3, 6, 100).Size3(), 7.0);
	// The conversion drops W without dividing by it.
	const FVector AsVector = FVector4(1, 2, 3, 4);
	EXPECT_EQ(AsVector, FVector(1, 2, 3));
	EXPECT_DOUBLE_EQ(FVector4(0, 0, 1, 0).Rotation().Pitch, 90.0);
}

TEST(MathIntTypes, PointVectorRect)
{
	const FIntPoint A(3, 4);
	EXPECT_EQ(A + FIntPoint(1, 1), FIntPoint(4, 5));
	EXPECT_EQ(A * 2, FIntPoint(6, 8));
	EXPECT_EQ(A / FIntPoint(3, 2), FIntPoint(1, 2));
	EXPECT_EQ(A.Size(), 5);
	EXPECT_EQ(A.SizeSquared(), 25);
	EXPECT_EQ(A.GetMax(), 4);
	// 7 / 2 is rounded up to 4, while 8 / 2 is already exact.
	EXPECT_EQ(FIntPoint::DivideAndRoundUp(FIntPoint(7, 8), 2), FIntPoint(4, 4));
	EXPECT_EQ(FIntPoint::ZeroValue, FIntPoint(0, 0));
	EXPECT_EQ(FIntPoint::NoneValue, FIntPoint(-1, -1));
	EXPECT_NE(GetTypeHash(FIntPoint(1, 2)), GetTypeHash(FIntPoint(2, 1)));

	EXPECT_EQ(FIntVector(1, 2, 3) + FIntVector(1, 1, 1), FIntVector(2, 3, 4));
	EXPECT_EQ(FIntVector(1, -7, 3).GetMin(), -7);

	FIntRect Rect(0, 0, 10, 5);
	EXPECT_EQ(Rect.Width(), 10);
	EXPECT_EQ(Rect.Height(), 5);
	EXPECT_EQ(Rect.Area(), 50);
	EXPECT_TRUE(Rect.Contains(FIntPoint(0, 0)));
	// The minimum corner belongs to the rectangle and the maximum does not, so X runs from 0 to 9.
	// For the same reason, rectangles that only share an edge do not intersect.
	EXPECT_FALSE(Rect.Contains(FIntPoint(10, 0)));
	EXPECT_TRUE(Rect.Intersect(FIntRect(9, 4, 20, 20)));
	EXPECT_FALSE(Rect.Intersect(FIntRect(10, 0, 20, 5)));
	Rect.Clip(FIntRect(5, 2, 20, 20));
	EXPECT_EQ(Rect, FIntRect(5, 2, 10, 5));
	// With no overlap the area must come out as 0. Unclamped corners would give -40 * -45, a
	// misleading positive 1800.
	Rect.Clip(FIntRect(50, 50, 60, 60));
	EXPECT_EQ(Rect.Area(), 0);
	FIntRect Union(0, 0, 1, 1);
	// The union is the bounding rectangle, so it also covers the gap between the two.
	Union.Union(FIntRect(5, 5, 6, 7));
	EXPECT_EQ(Union, FIntRect(0, 0, 6, 7));
}
