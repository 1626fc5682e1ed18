/*
 * Checks axis-aligned boxes in three and two dimensions and bounding spheres, mostly against
 * values worked out by hand. Results from small whole numbers are compared exactly, while those
 * that pass through rotation or rounding get a tolerance. Transformed boxes are instead checked
 * against CornerBox, which takes the long way over the eight corners. Boxes made with ForceInit
 * start invalid and take over the first point or box added, and many cases rest on that rule.
 */
#include "CoreMinimal.h"

#include "MathTestHelpers.h"

#include <gtest/gtest.h>

using MathTest::VectorsNear;

namespace
{
// The reference: the box around the eight transformed corners.
FBox CornerBox(const FBox& Box, const FTransform& Transform)
{
	FVector Corners[8];
	Box.GetVertices(Corners);
	// Starting invalid makes the first corner set both Min and Max; a box starting at the origin
	// would wrongly include the origin.
	FBox Result(ForceInit);
	for (const FVector& Corner : Corners)
	{
		Result += Transform.TransformPosition(Corner);
	}
	return Result;
}
} // namespace

TEST(MathBox, ValidityAndAccumulation)
{
	FBox Box(ForceInit);
	EXPECT_FALSE(Box.IsValid);
	Box += FVector(1, 2, 3);
	EXPECT_TRUE(Box.IsValid);
	EXPECT_EQ(Box.Min, FVector(1, 2, 3));
	EXPECT_EQ(Box.Max, FVector(1, 2, 3));
	// Min and Max grow on each axis separately: X lowers Min to -1, Y raises Max to 5, Z lowers
	// Min to 0.
	Box += FVector(-1, 5, 0);
	EXPECT_EQ(Box.Min, FVector(-1, 2, 0));
	EXPECT_EQ(Box.Max, FVector(1, 5, 3));

	// An invalid box adds nothing, and adding to an invalid box copies.
	FBox Copy = Box;
	Copy += FBox(ForceInit);
	EXPECT_EQ(Copy, Box);
	FBox Empty(ForceInit);
	Empty += Box;
	EXPECT_TRUE(Empty.IsValid);
	EXPECT_EQ(Empty, Box);
	// The plus operator returns the joined box and leaves Box as it was, which the next line
	// relies on.
	EXPECT_EQ(Box + FBox(FVector(0, 0, 0), FVector(10, 1, 1)), FBox(FVector(-1, 0, 0), FVector(10, 5, 3)));
	EXPECT_EQ(Box + FVector(7, 7, 7), FBox(FVector(-1, 2, 0), FVector(7, 7, 7)));
	EXPECT_TRUE(FBox(FVector(0, 0, 0), FVector(1, 1, 1)).IsValid);

	TArray<FVector> Points;
	Points.Add(FVector(1, 1, 1));
	Points.Add(FVector(-2, 4, 0));
	Points.Add(FVector(0, 0, 9));
	const FBox FromArray(Points);
	EXPECT_EQ(FromArray, FBox(FVector(-2, 0, 0), FVector(1, 4, 9)));
	EXPECT_EQ(FBox(Points.GetData(), Points.Num()), FromArray);
	// No points give an invalid box, not a box of zero size at the origin.
	EXPECT_FALSE(FBox(Points.GetData(), 0).IsValid);
	EXPECT_FALSE(FBox(TArray<FVector>()).IsValid);
}

TEST(MathBox, Measurements)
{
	const FBox Box(FVector(-1, 0, 2), FVector(3, 4, 8));
	EXPECT_EQ(Box.GetCenter(), FVector(1, 2, 5));
	// The extent is half the size, measured from the center.
	EXPECT_EQ(Box.GetExtent(), FVector(2, 2, 3));
	EXPECT_EQ(Box.GetSize(), FVector(4, 4, 6));
	EXPECT_DOUBLE_EQ(Box.GetVolume(), 96.0);
	FVector Center, Extent;
	Box.GetCenterAndExtents(Center, Extent);
	EXPECT_EQ(Center, FVector(1, 2, 5));
	EXPECT_EQ(Extent, FVector(2, 2, 3));
	EXPECT_EQ(FBox::BuildAABB(FVector(1, 2, 5), FVector(2, 2, 3)), Box);
	// Each axis is clamped to the box: 10 becomes 3, 1 stays, -5 becomes 2.
	EXPECT_EQ(Box.GetClosestPointTo(FVector(10, 1, -5)), FVector(3, 1, 2));
	// The offsets from the closest point are 7, 0 and -7, which gives 98.
	EXPECT_DOUBLE_EQ(Box.ComputeSquaredDistanceToPoint(FVector(10, 1, -5)), 49.0 + 49.0);
	EXPECT_DOUBLE_EQ(Box.ComputeSquaredDistanceToPoint(FVector(0, 1, 3)), 0.0);
	// The Z values differ by 0.00001, which the default tolerance accepts.
	EXPECT_TRUE(Box.Equals(FBox(FVector(-1, 0, 2.00001), FVector(3, 4, 8))));
	EXPECT_EQ(Box[0], Box.Min);
	EXPECT_EQ(Box[1], Box.Max);
}

TEST(MathBox, InsideIsStrictAndTouchingIntersects)
{
	const FBox Box(FVector(0, 0, 0), FVector(10, 10, 10));
	EXPECT_TRUE(Box.IsInside(FVector(5, 5, 5)));
	// A point on a face is not inside; IsInsideOrOn is the form that includes the surface.
	EXPECT_FALSE(Box.IsInside(FVector(10, 5, 5)));
	EXPECT_TRUE(Box.IsInsideOrOn(FVector(10, 5, 5)));
	EXPECT_FALSE(Box.IsInsideOrOn(FVector(10.001, 5, 5)));
	// The XY form ignores Z, so a height of 500 does not matter.
	EXPECT_TRUE(Box.IsInsideXY(FVector(5, 5, 500)));
	EXPECT_FALSE(Box.IsInsideXY(FVector(0, 5, 5)));
	EXPECT_TRUE(Box.IsInside(FBox(FVector(1, 1, 1), FVector(9, 9, 9))));
	// Sharing the face at X = 0 is enough to fail the strict test.
	EXPECT_FALSE(Box.IsInside(FBox(FVector(0, 1, 1), FVector(9, 9, 9))));

	struct FCase
	{
		FBox Other;
		bool bIntersect;
		bool bIntersectXY;
	};
	// Touching at a face or a single corner counts as meeting, while a gap of 0.0001 does not. The
	// box raised to Z = 20 overlaps in XY alone.
	const FCase Cases[] = {
		{FBox(FVector(5, 5, 5), FVector(15, 15, 15)), true, true},
		{FBox(FVector(10, 0, 0), FVector(20, 10, 10)), true, true},
		{FBox(FVector(10, 10, 10), FVector(20, 20, 20)), true, true},
		{FBox(FVector(10.0001, 0, 0), FVector(20, 10, 10)), false, false},
		{FBox(FVector(0, 0, 20), FVector(10, 10, 30)), false, true},
		{FBox(FVector(-5, -5, -5), FVector(-1, 20, 20)), false, false},
		{FBox(FVector(2, 2, 2), FVector(3, 3, 3)), true, true},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(MathTest::Describe(Case.Other.Min) + MathTest::Describe(Case.Other.Max));
		EXPECT_EQ(Box.Intersect(Case.Other), Case.bIntersect);
		// Intersection must not depend on which box asks.
		EXPECT_EQ(Case.Other.Intersect(Box), Case.bIntersect);
		EXPECT_EQ(Box.IntersectXY(Case.Other), Case.bIntersectXY);
	}

	// Takes the larger Min and the smaller Max on each axis.
	EXPECT_EQ(Box.Overlap(FBox(FVector(5, -5, 2), FVector(15, 5, 3))), FBox(FVector(5, 0, 2), FVector(10, 5, 3)));
	// The shared face runs from X = 10 to X = 10: a valid box without volume. Separated boxes give
	// an invalid one.
	const FBox Touch = Box.Overlap(FBox(FVector(10, 0, 0), FVector(20, 10, 10)));
	EXPECT_TRUE(Touch.IsValid);
	EXPECT_DOUBLE_EQ(Touch.GetVolume(), 0.0);
	EXPECT_FALSE(Box.Overlap(FBox(FVector(11, 0, 0), FVector(20, 10, 10))).IsValid);
}

TEST(MathBox, ExpandShiftMove)
{
	const FBox Box(FVector(0, 0, 0), FVector(2, 2, 2));
	EXPECT_EQ(Box.ExpandBy(1), FBox(FVector(-1, -1, -1), FVector(3, 3, 3)));
	EXPECT_EQ(Box.ExpandBy(FVector(1, 2, 3)), FBox(FVector(-1, -2, -3), FVector(3, 4, 5)));
	// With two vectors the first moves Min outward and the second moves Max.
	EXPECT_EQ(Box.ExpandBy(FVector(1, 0, 0), FVector(0, 0, 5)), FBox(FVector(-1, 0, 0), FVector(2, 2, 7)));
	EXPECT_EQ(Box.ShiftBy(FVector(10, 0, 0)), FBox(FVector(10, 0, 0), FVector(12, 2, 2)));
	// Places the center, not the Min corner, so a box of size 2 moved to the origin runs from -1
	// to 1.
	EXPECT_EQ(Box.MoveTo(FVector(0, 0, 0)), FBox(FVector(-1, -1, -1), FVector(1, 1, 1)));
}

TEST(MathBox, TransformByEncloses8Corners)
{
	const FBox Box(FVector(-1, -2, -3), FVector(4, 5, 6));
	// The last case mirrors X, which swaps the low and high sides, so Min and Max have to be
	// sorted again.
	const FTransform Cases[] = {
		FTransform::Identity,
		FTransform(FRotator(0, 45, 0), FVector(10, 0, 0)),
		FTransform(FRotator(30, -60, 20), FVector(1, 2, 3), FVector(2, 0.5, 3)),
		FTransform(FRotator(0, 90, 0), FVector::ZeroVector, FVector(-1, 1, 1)),
	};
	for (const FTransform& Transform : Cases)
	{
		SCOPED_TRACE(MathTest::Describe(Transform.Rotator()));
		const FBox Expected = CornerBox(Box, Transform);
		const FBox Actual = Box.TransformBy(Transform);
		EXPECT_TRUE(Actual.IsValid);
		EXPECT_TRUE(VectorsNear(Expected.Min, Actual.Min, 1e-9));
		EXPECT_TRUE(VectorsNear(Expected.Max, Actual.Max, 1e-9));
		// The route through a matrix must agree with the direct one, scale included.
		const FBox ByMatrix = Box.TransformBy(Transform.ToMatrixWithScale());
		EXPECT_TRUE(ByMatrix.Equals(Actual, 1e-9));

		// Back again: the inverse of the grown box contains the original.
		const FBox Back = Actual.InverseTransformBy(Transform);
		// Boxing a turned box can only enlarge it, so the way back need only contain the original.
		// The slight shrink absorbs rounding.
		EXPECT_TRUE(Back.IsInsideOrOn(Box.ExpandBy(-1e-6)));
	}

	const FBox Unit(FVector(-1, -1, -1), FVector(1, 1, 1));
	const FBox Turned = Unit.TransformBy(FTransform(FRotator(0, 45, 0)));
	// Turned 45 degrees around Z, the corner at (1, 1) reaches the square root of 2 along X, while
	// the height stays 1.
	EXPECT_NEAR(Turned.Max.X, UE_DOUBLE_SQRT_2, 1e-9);
	EXPECT_NEAR(Turned.Max.Z, 1.0, 1e-9);
	// An invalid box stays invalid and does not turn into one around the translation.
	EXPECT_FALSE(FBox(ForceInit).TransformBy(FTransform(FVector(5, 5, 5))).IsValid);
}

TEST(MathBox2D, BasicsMatchTheBox)
{
	FBox2D Box(ForceInit);
	EXPECT_FALSE(Box.bIsValid);
	Box += FVector2D(1, 2);
	Box += FVector2D(-3, 4);
	EXPECT_TRUE(Box.bIsValid);
	EXPECT_EQ(Box, FBox2D(FVector2D(-3, 2), FVector2D(1, 4)));
	EXPECT_EQ(Box.GetCenter(), FVector2D(-1, 3));
	EXPECT_EQ(Box.GetExtent(), FVector2D(2, 1));
	EXPECT_EQ(Box.GetSize(), FVector2D(4, 2));
	EXPECT_DOUBLE_EQ(Box.GetArea(), 8.0);
	EXPECT_TRUE(Box.IsInside(FVector2D(0, 3)));
	EXPECT_FALSE(Box.IsInside(FVector2D(1, 3)));
	EXPECT_TRUE(Box.IsInsideOrOn(FVector2D(1, 3)));
	// The two boxes share only the corner (1, 4), which still counts; moving it to 1.1 separates
	// them.
	EXPECT_TRUE(Box.Intersect(FBox2D(FVector2D(1, 4), FVector2D(5, 5))));
	EXPECT_FALSE(Box.Intersect(FBox2D(FVector2D(1.1, 4), FVector2D(5, 5))));
	EXPECT_EQ(Box.Overlap(FBox2D(FVector2D(0, 0), FVector2D(5, 3))), FBox2D(FVector2D(0, 2), FVector2D(1, 3)));
	EXPECT_FALSE(Box.Overlap(FBox2D(FVector2D(10, 10), FVector2D(11, 11))).bIsValid);
	EXPECT_EQ(Box.ExpandBy(1), FBox2D(FVector2D(-4, 1), FVector2D(2, 5)));
	EXPECT_EQ(Box.ShiftBy(FVector2D(1, 1)), FBox2D(FVector2D(-2, 3), FVector2D(2, 5)));
	EXPECT_EQ(Box.GetClosestPointTo(FVector2D(5, 0)), FVector2D(1, 2));
	// The closest point is (1, 2), so the offsets are 4 and 2.
	EXPECT_DOUBLE_EQ(Box.ComputeSquaredDistanceToPoint(FVector2D(5, 0)), 16.0 + 4.0);

	FBox2D Sum(ForceInit);
	// Adding invalid to invalid must not make the sum valid.
	Sum += FBox2D(ForceInit);
	EXPECT_FALSE(Sum.bIsValid);
	Sum += Box;
	EXPECT_EQ(Sum, Box);

	TArray<FVector2D> Points;
	Points.Add(FVector2D(0, 0));
	Points.Add(FVector2D(2, -1));
	EXPECT_EQ(FBox2D(Points), FBox2D(FVector2D(0, -1), FVector2D(2, 0)));
}

TEST(MathSphere, ContainmentAndGrowth)
{
	const FVector Points[] = {FVector(-1, 0, 0), FVector(1, 0, 0), FVector(0, 2, 0)};
	// The test asks only that the sphere contain the points, not that it be the smallest one.
	const FSphere FromPoints(Points, 3);
	for (const FVector& Point : Points)
	{
		EXPECT_TRUE(FromPoints.IsInside(Point));
	}

	const FSphere Small(FVector(0, 0, 0), 1);
	const FSphere Big(FVector(0, 0, 0), 5);
	// Reads the other way round from the box method: this asks whether Small lies within Big,
	// whereas FBox::IsInside asks whether the argument lies within the box.
	EXPECT_TRUE(Small.IsInside(Big));
	EXPECT_FALSE(Big.IsInside(Small));
	// The centers are 2 apart and the radii add up to 2, so touching counts.
	EXPECT_TRUE(Small.Intersects(FSphere(FVector(2, 0, 0), 1)));
	EXPECT_FALSE(Small.Intersects(FSphere(FVector(2.1, 0, 0), 1)));
	EXPECT_NEAR(Small.GetVolume(), 4.0 / 3.0 * UE_DOUBLE_PI, 1e-12);

	FSphere Grown = Small;
	// Together the spheres span X from -1 to 11, which gives center 5 and radius 6.
	Grown += FSphere(FVector(10, 0, 0), 1);
	EXPECT_TRUE(VectorsNear(FVector(5, 0, 0), Grown.Center));
	EXPECT_NEAR(Grown.W, 6.0, 1e-12);
	FSphere Inside = Big;
	// A sphere already contained must leave the larger one unchanged.
	Inside += Small;
	EXPECT_TRUE(Inside.Equals(Big));

	// A sphere cannot stretch along one axis, so the radius grows by the largest scale, 3, to keep
	// everything enclosed.
	const FSphere Moved = Small.TransformBy(FTransform(FRotator(0, 90, 0), FVector(1, 2, 3), FVector(1, 3, 2)));
	EXPECT_TRUE(VectorsNear(FVector(1, 2, 3), Moved.Center));
	EXPECT_NEAR(Moved.W, 3.0, 1e-12);
	EXPECT_NEAR(Small.TransformBy(FScaleMatrix(FVector(1, 4, 2))).W, 4.0, 1e-12);
}
