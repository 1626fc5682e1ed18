/*
 * Checks that layout and render transforms nest, invert and carry through to painting and
 * clipping. The geometry tests place a child under a root and compare points worked out by hand,
 * in both directions between local and absolute space; the others apply a render transform
 * directly to a point. Layout position and rendered position are asserted separately, because a
 * render transform changes where points land and what is hit but leaves the layout position alone.
 */
#include "Layout/Geometry.h"
#include "Layout/Clipping.h"
#include "Rendering/SlateRenderTransform.h"

#include <gtest/gtest.h>

namespace
{
// The default tolerance absorbs the rounding left by sines and cosines, which exact equality would
// reject.
void ExpectNear(const FVector2D& Actual, const FVector2D& Expected, double Tolerance = 1e-6)
{
	EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
	EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
}
} // namespace

TEST(SlateGeometry, LayoutChildrenAccumulateOffsetAndScale)
{
	const FGeometry Root = FGeometry::MakeRoot(FVector2D(800, 600), FSlateLayoutTransform(2.0f, FVector2D(10, 20)));
	// This overload takes the offset first and the size second; the one with a layout transform,
	// used below, takes the size first.
	const FGeometry Child = Root.MakeChild(FVector2D(30, 40), FVector2D(100, 50));
	EXPECT_EQ(Child.GetLocalSize(), FVector2D(100, 50));
	EXPECT_EQ(Child.Scale, 2.0f);
	// The offset is scaled by the root before the root's own offset is added: 2 * 30 + 10 = 70 and
	// 2 * 40 + 20 = 100.
	ExpectNear(Child.GetAbsolutePosition(), FVector2D(70, 100));
	ExpectNear(Child.LocalToAbsolute(FVector2D(5, 5)), FVector2D(80, 110));
	ExpectNear(Child.AbsoluteToLocal(FVector2D(80, 110)), FVector2D(5, 5));
	ExpectNear(Child.GetAbsoluteSize(), FVector2D(200, 100));
	EXPECT_TRUE(Child.IsUnderLocation(FVector2D(71, 101)));
	EXPECT_FALSE(Child.IsUnderLocation(FVector2D(69, 101)));
	// The child spans 70 to 270 across, and the right edge itself counts as outside.
	EXPECT_FALSE(Child.IsUnderLocation(FVector2D(270, 101)));
}

TEST(SlateGeometry, RenderTransformActsAboutThePivotAndInverts)
{
	const FGeometry Root = FGeometry::MakeRoot(FVector2D(800, 600), FSlateLayoutTransform());
	// A 100x50 child at (200, 100), turned 90 degrees about its centre.
	const FGeometry Rotated = Root.MakeChild(FVector2D(100, 50), FSlateLayoutTransform(FVector2D(200, 100)), FSlateRenderTransform::MakeRotation(90.0f), FVector2D(0.5, 0.5));
	ExpectNear(Rotated.LocalToAbsolute(FVector2D(50, 25)), FVector2D(250, 125));
	// +X turns into +Y.
	ExpectNear(Rotated.LocalToAbsolute(FVector2D(100, 25)), FVector2D(250, 175));
	ExpectNear(Rotated.AbsoluteToLocal(FVector2D(250, 175)), FVector2D(100, 25));
	// Layout is not moved by the render transform.
	ExpectNear(Rotated.GetAbsolutePosition(), FVector2D(200, 100));
	// Turned, the box covers 225 to 275 by 75 to 175. This point is inside that but below the
	// unturned box; the next one is the reverse.
	EXPECT_TRUE(Rotated.IsUnderLocation(FVector2D(240, 170)));
	EXPECT_FALSE(Rotated.IsUnderLocation(FVector2D(295, 110)));

	const FSlateRenderTransform Accumulated = Rotated.GetAccumulatedRenderTransform();
	const FVector2D Point(13, 7);
	ExpectNear(Accumulated.Inverse().TransformPoint(Accumulated.TransformPoint(Point)), Point);
}

TEST(SlateGeometry, WidgetTransformComposesScaleShearAngleTranslation)
{
	const FWidgetTransform Transform(FVector2D(5, 0), FVector2D(2, 3), FVector2D::ZeroVector, 0.0f);
	// Scale comes before translation: (1, 1) becomes (2, 3), then (7, 3).
	ExpectNear(Transform.ToSlateRenderTransform().TransformPoint(FVector2D(1, 1)), FVector2D(7, 3));

	const FWidgetTransform Sheared(FVector2D::ZeroVector, FVector2D(1, 1), FVector2D(45, 0), 0.0f);
	// A 45 degree shear adds tan(45) * Y, here 10, to X.
	ExpectNear(Sheared.ToSlateRenderTransform().TransformPoint(FVector2D(0, 10)), FVector2D(10, 10));

	const FWidgetTransform Turned(FVector2D(0, 0), FVector2D(2, 2), FVector2D::ZeroVector, 90.0f);
	ExpectNear(Turned.ToSlateRenderTransform().TransformPoint(FVector2D(1, 0)), FVector2D(0, 2));
	EXPECT_TRUE(FWidgetTransform().IsIdentity());
}

TEST(SlateGeometry, SingularTransformInvertsToZeroInsteadOfInfinity)
{
	const FSlateRenderTransform Flat = FSlateRenderTransform::MakeScale(FVector2D(0, 1));
	// The determinant is 0, so a plain division by it would give infinities or NaN.
	const FVector2D Result = Flat.Inverse().TransformPoint(FVector2D(10, 10));
	EXPECT_TRUE(FMath::IsFinite(Result.X) && FMath::IsFinite(Result.Y));
}

TEST(SlateGeometry, PaintGeometryAndClipZoneFollowTheTransform)
{
	const FGeometry Root = FGeometry::MakeRoot(FVector2D(800, 600), FSlateLayoutTransform(FVector2D(100, 0)));
	const FGeometry Child = Root.MakeChild(FVector2D(40, 20), FSlateLayoutTransform(FVector2D(10, 10)), FSlateRenderTransform(2.0f), FVector2D::ZeroVector);
	const FPaintGeometry Paint = Child.ToPaintGeometry(FVector2D(10, 10), FSlateLayoutTransform(FVector2D(5, 0)));
	// The child's origin is at (110, 10). Its render scale doubles the paint offset of 5 to 10 and
	// the size of 10 to 20.
	ExpectNear(Paint.GetTopLeft(), FVector2D(120, 10));
	ExpectNear(Paint.GetBottomRight(), FVector2D(140, 30));

	const FSlateClippingZone Zone(Child);
	EXPECT_TRUE(Zone.IsAxisAligned());
	EXPECT_EQ(Zone.GetBoundingBox(), FSlateRect(110, 10, 190, 50));
	EXPECT_TRUE(Zone.IsPointInside(FVector2D(150, 30)));
	EXPECT_FALSE(Zone.IsPointInside(FVector2D(195, 30)));
}
