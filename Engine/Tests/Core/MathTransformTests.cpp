/*
 * These tests fix the conventions of FTransform: a point is scaled, then rotated, then translated,
 * and in A * B the left operand acts first. Most of them push a shared set of probe points through
 * a combined transform and through its separate steps, and require the same result. The rest cover
 * cases where that agreement is limited or needs care, such as non-uniform, negative, zero and
 * tiny scales, along with conversion to matrices, blending and validity.
 */
#include "CoreMinimal.h"

#include "MathTestHelpers.h"

#include <gtest/gtest.h>

using MathTest::QuatsSameRotation;
using MathTest::VectorsNear;

namespace
{
// The origin and the three unit points fix an affine map completely. The fifth point, with mixed
// signs and sizes, is an extra check.
const FVector Probes[] = {FVector(0, 0, 0), FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1), FVector(3, -4, 5)};
}

TEST(MathTransform, DefaultsAndConstructors)
{
	const FTransform Default;
	// The default transform is the identity, so its scale is one and not zero.
	EXPECT_TRUE(Default.Equals(FTransform::Identity));
	EXPECT_EQ(Default.GetScale3D(), FVector(1, 1, 1));
	EXPECT_EQ(Default.GetRotation(), FQuat::Identity);

	const FTransform Moved(FVector(1, 2, 3));
	EXPECT_EQ(Moved.GetLocation(), FVector(1, 2, 3));
	EXPECT_EQ(Moved.GetScale3D(), FVector(1, 1, 1));

	const FTransform Full(FRotator(0, 90, 0), FVector(10, 0, 0), FVector(2, 2, 2));
	EXPECT_TRUE(Full.Rotator().Equals(FRotator(0, 90, 0)));
	// Shows the order: (1,0,0) is scaled to (2,0,0), turned by 90 degrees of yaw to (0,2,0), then
	// moved to (10,2,0).
	EXPECT_TRUE(VectorsNear(FVector(10, 2, 0), Full.TransformPosition(FVector(1, 0, 0))));
	// Vectors skip the translation, and the NoScale forms skip the scale, so the same input gives
	// (0,2,0), (0,1,0) and, as a position, (10,1,0).
	EXPECT_TRUE(VectorsNear(FVector(0, 2, 0), Full.TransformVector(FVector(1, 0, 0))));
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), Full.TransformVectorNoScale(FVector(1, 0, 0))));
	EXPECT_TRUE(VectorsNear(FVector(10, 1, 0), Full.TransformPositionNoScale(FVector(1, 0, 0))));

	FTransform Edited;
	Edited.SetLocation(FVector(5, 0, 0));
	Edited.AddToTranslation(FVector(0, 1, 0));
	Edited.SetRotation(FRotator(0, 0, 90).Quaternion());
	Edited.SetScale3D(FVector(1, 2, 3));
	EXPECT_EQ(Edited.GetTranslation(), FVector(5, 1, 0));
	EXPECT_DOUBLE_EQ(Edited.GetMaximumAxisScale(), 3.0);
	EXPECT_DOUBLE_EQ(Edited.GetMinimumAxisScale(), 1.0);
	// The axis scale is compared by magnitude, so -5 counts as 5.
	EXPECT_DOUBLE_EQ(FTransform(FQuat::Identity, FVector::ZeroVector, FVector(-5, 2, 3)).GetMaximumAxisScale(), 5.0);
}

TEST(MathTransform, CompositionAppliesTheLeftOperandFirst)
{
	const FTransform Move(FVector(10, 0, 0));
	const FTransform Turn(FRotator(0, 90, 0));

	// Move first takes the origin to (10,0,0), and the turn then swings it to (0,10,0). In the
	// other order the turn leaves the origin in place and only the move shows.
	EXPECT_TRUE(VectorsNear(FVector(0, 10, 0), (Move * Turn).TransformPosition(FVector::ZeroVector)));
	EXPECT_TRUE(VectorsNear(FVector(10, 0, 0), (Turn * Move).TransformPosition(FVector::ZeroVector)));

	// Child relative to parent, then the parent: world = Child * Parent.
	const FTransform Child(FRotator(10, 20, 30), FVector(1, 2, 3), FVector(1.5, 1.5, 1.5));
	const FTransform Parent(FRotator(-40, 70, 5), FVector(-7, 8, 9), FVector(2, 2, 2));
	const FTransform World = Child * Parent;
	// Both scales are uniform, so the composed transform must match the two separate steps at each
	// probe.
	for (const FVector& P : Probes)
	{
		EXPECT_TRUE(VectorsNear(Parent.TransformPosition(Child.TransformPosition(P)), World.TransformPosition(P), 1e-9));
	}
	EXPECT_TRUE(MathTest::MatricesNear(Child.ToMatrixWithScale() * Parent.ToMatrixWithScale(), World.ToMatrixWithScale(), 1e-9));

	FTransform Accumulated = Child;
	Accumulated *= Parent;
	EXPECT_TRUE(Accumulated.Equals(World, 1e-9));
	// Quaternion products run the other way round from transform products: the child's rotation,
	// applied first, stands on the right.
	EXPECT_TRUE(QuatsSameRotation(Parent.GetRotation() * Child.GetRotation(), World.GetRotation()));
}

TEST(MathTransform, NonUniformScaleComposesPerAxisAsTheEngine)
{
	// A rotated child under a stretched parent would need shear; the engine multiplies the scales instead.
	const FTransform Child(FRotator(0, 45, 0), FVector(1, 0, 0));
	const FTransform Parent(FQuat::Identity, FVector::ZeroVector, FVector(2, 1, 1));
	const FTransform World = Child * Parent;
	// The scales are multiplied per axis, (1,1,1) by (2,1,1), whatever the child's rotation. Only
	// the child's translation is stretched exactly, from (1,0,0) to (2,0,0).
	EXPECT_TRUE(VectorsNear(FVector(2, 1, 1), World.GetScale3D()));
	EXPECT_TRUE(QuatsSameRotation(FRotator(0, 45, 0).Quaternion(), World.GetRotation()));
	EXPECT_TRUE(VectorsNear(FVector(2, 0, 0), World.GetTranslation()));

	// Without rotation in between, per-axis scales compose exactly.
	const FTransform Stretch(FQuat::Identity, FVector(1, 1, 1), FVector(1, 3, 1));
	const FTransform Lift(FRotator(0, 90, 0), FVector(0, 0, 5), FVector(2, 1, 0.5));
	const FTransform Both = Stretch * Lift;
	// Stretch has no rotation, so its axes line up with the scale of Lift. The scales combine to
	// (2,3,0.5) without any shear, and the probes agree.
	for (const FVector& P : Probes)
	{
		EXPECT_TRUE(VectorsNear(Lift.TransformPosition(Stretch.TransformPosition(P)), Both.TransformPosition(P), 1e-9));
	}
}

TEST(MathTransform, NegativeScaleGoesThroughMatrices)
{
	const FTransform Mirror(FQuat::Identity, FVector(1, 0, 0), FVector(-1, 1, 1));
	const FTransform Turn(FRotator(0, 90, 0), FVector(0, 0, 3));
	const FTransform World = Mirror * Turn;
	for (const FVector& P : Probes)
	{
		// For the origin, Mirror gives (1,0,0) and Turn then gives (0,1,3). Checking points keeps
		// the test independent of how the mirroring is split between scale and rotation.
		EXPECT_TRUE(VectorsNear(Turn.TransformPosition(Mirror.TransformPosition(P)), World.TransformPosition(P), 1e-9));
	}
	// The mirroring must survive as a negative scale, since a rotation alone cannot express it.
	EXPECT_LT(World.GetScale3D().X, 0.0);
	EXPECT_TRUE(World.IsValid());
}

TEST(MathTransform, InverseAndInverseTransforms)
{
	const FTransform Uniform(FRotator(10, 20, 30), FVector(1, 2, 3), FVector(2, 2, 2));
	const FTransform Inverse = Uniform.Inverse();
	for (const FVector& P : Probes)
	{
		// With a uniform scale the inverse is itself a transform, so Inverse() and the
		// InverseTransform calls must both lead back to the probe.
		EXPECT_TRUE(VectorsNear(P, Inverse.TransformPosition(Uniform.TransformPosition(P)), 1e-9));
		EXPECT_TRUE(VectorsNear(P, Uniform.InverseTransformPosition(Uniform.TransformPosition(P)), 1e-9));
		EXPECT_TRUE(VectorsNear(P, Uniform.InverseTransformVector(Uniform.TransformVector(P)), 1e-9));
	}
	EXPECT_TRUE((Uniform * Inverse).Equals(FTransform::Identity, 1e-9));

	// InverseTransform* undo a non-uniform scale exactly, rotation included.
	const FTransform Stretched(FRotator(35, -60, 15), FVector(-4, 5, 6), FVector(1, 2, 4));
	// The InverseTransform calls can undo the steps in reverse order: translation, rotation, then
	// scale. A single FTransform scales before it rotates, so it cannot hold that reversed order
	// in general when the scale is non-uniform.
	for (const FVector& P : Probes)
	{
		EXPECT_TRUE(VectorsNear(P, Stretched.InverseTransformPosition(Stretched.TransformPosition(P)), 1e-9));
		EXPECT_TRUE(VectorsNear(P, Stretched.InverseTransformVector(Stretched.TransformVector(P)), 1e-9));
		EXPECT_TRUE(VectorsNear(P, Stretched.InverseTransformPositionNoScale(Stretched.TransformPositionNoScale(P)), 1e-9));
		EXPECT_TRUE(VectorsNear(P, Stretched.InverseTransformVectorNoScale(Stretched.TransformVectorNoScale(P)), 1e-9));
	}
	// Inverse() still maps the origin back and inverts scale and rotation.
	const FTransform StretchedInverse = Stretched.Inverse();
	EXPECT_TRUE(VectorsNear(FVector::ZeroVector, StretchedInverse.TransformPosition(Stretched.GetTranslation()), 1e-9));
	// Each axis is inverted separately: 1, 2, 4 become 1, 0.5, 0.25.
	EXPECT_TRUE(VectorsNear(FVector(1, 0.5, 0.25), StretchedInverse.GetScale3D()));
	EXPECT_TRUE(QuatsSameRotation(Stretched.GetRotation().Inverse(), StretchedInverse.GetRotation()));

	const FQuat Q = FRotator(5, 6, 7).Quaternion();
	EXPECT_TRUE(QuatsSameRotation(Q, Stretched.InverseTransformRotation(Stretched.TransformRotation(Q))));
	// The transform's rotation multiplies from the left, so Q is applied first.
	EXPECT_TRUE(QuatsSameRotation(Stretched.GetRotation() * Q, Stretched.TransformRotation(Q)));
}

TEST(MathTransform, ZeroScaleNeverProducesInfinityOrNaN)
{
	// A zero scale gives a reciprocal of 0 rather than infinity, while 2 and -4 give 0.5 and
	// -0.25.
	EXPECT_EQ(FTransform::GetSafeScaleReciprocal(FVector(0, 2, -4)), FVector(0, 0.5, -0.25));
	// Values close to zero count as zero too. The tolerance can be passed in: with 0.6, even a
	// scale of 0.5 gives 0.
	EXPECT_EQ(FTransform::GetSafeScaleReciprocal(FVector(1e-9, 1, 1)), FVector(0, 1, 1));
	EXPECT_EQ(FTransform::GetSafeScaleReciprocal(FVector(0.5, 0.5, 0.5), 0.6), FVector(0, 0, 0));

	// The scale of 0 on Y would make a plain division produce infinity or NaN in each of the calls
	// below.
	const FTransform Flat(FRotator(0, 30, 0), FVector(1, 2, 3), FVector(1, 0, 1));
	EXPECT_FALSE(Flat.Inverse().ContainsNaN());
	EXPECT_FALSE(Flat.InverseTransformPosition(FVector(5, 5, 5)).ContainsNaN());
	EXPECT_FALSE(Flat.InverseTransformVector(FVector(5, 5, 5)).ContainsNaN());
	EXPECT_FALSE(FTransform(FVector(1, 1, 1)).GetRelativeTransform(Flat).ContainsNaN());
	// The flattened axis stays at 0 in the inverse, so its lost extent is not restored.
	EXPECT_EQ(Flat.Inverse().GetScale3D(), FVector(1, 0, 1));
}

TEST(MathTransform, RelativeTransforms)
{
	const FTransform Parent(FRotator(0, 90, 0), FVector(100, 0, 0), FVector(2, 2, 2));
	const FTransform ChildWorld(FRotator(0, 135, 0), FVector(100, 20, 0), FVector(4, 4, 4));

	// This relative to Other: Result * Other == this.
	const FTransform Relative = ChildWorld.GetRelativeTransform(Parent);
	// The child is (0,20,0) from the parent in the world. Undoing 90 degrees of yaw gives
	// (20,0,0), and dividing by the parent's scale of 2 gives (10,0,0). Yaw and scale follow as
	// 135 - 90 = 45 and 4 / 2 = 2.
	EXPECT_TRUE(VectorsNear(FVector(10, 0, 0), Relative.GetTranslation()));
	EXPECT_TRUE(Relative.Rotator().Equals(FRotator(0, 45, 0), 1e-6));
	EXPECT_TRUE(VectorsNear(FVector(2, 2, 2), Relative.GetScale3D()));
	EXPECT_TRUE((Relative * Parent).Equals(ChildWorld, 1e-9));
	for (const FVector& P : Probes)
	{
		EXPECT_TRUE(VectorsNear(Parent.InverseTransformPosition(ChildWorld.TransformPosition(P)), Relative.TransformPosition(P), 1e-9));
	}

	// The reverse: this * Result == Other.
	const FTransform Reverse = Parent.GetRelativeTransformReverse(ChildWorld);
	EXPECT_TRUE((Parent * Reverse).Equals(ChildWorld, 1e-9));

	FTransform InPlace = ChildWorld;
	// The in-place form must give the same result as GetRelativeTransform with the same argument.
	InPlace.SetToRelativeTransform(Parent);
	EXPECT_TRUE(InPlace.Equals(Relative, 1e-9));

	// A negative scale takes the matrix path and still composes back.
	const FTransform MirroredChild(FRotator(0, 10, 0), FVector(1, 2, 3), FVector(-1, 1, 1));
	const FTransform MirroredRelative = MirroredChild.GetRelativeTransform(Parent);
	for (const FVector& P : Probes)
	{
		// Compared through points, because one mirroring can be written in several ways: a
		// negative X scale equals a negative Y scale combined with a half turn about Z.
		EXPECT_TRUE(VectorsNear(MirroredChild.TransformPosition(P), Parent.TransformPosition(MirroredRelative.TransformPosition(P)), 1e-9));
	}
}

TEST(MathTransform, MatrixRoundTrips)
{
	const FTransform T(FRotator(12, -34, 56), FVector(7, 8, 9), FVector(1, 2, 3));
	const FMatrix M = T.ToMatrixWithScale();
	// The scale matrix stands on the left because matrix products also apply the left operand
	// first.
	EXPECT_TRUE(MathTest::MatricesNear(FScaleMatrix(T.GetScale3D()) * FQuatRotationTranslationMatrix(T.GetRotation(), T.GetTranslation()), M, 1e-9));
	EXPECT_TRUE(VectorsNear(T.TransformPosition(FVector(1, 1, 1)), FVector(M.TransformPosition(FVector(1, 1, 1))), 1e-9));
	EXPECT_TRUE(FTransform(M).Equals(T, 1e-9));
	EXPECT_TRUE(MathTest::MatricesNear(FQuatRotationTranslationMatrix(T.GetRotation(), T.GetTranslation()), T.ToMatrixNoScale(), 1e-9));

	// A mirroring matrix comes back as a negative X scale with the same effect.
	const FMatrix Mirrored = FScaleMatrix(FVector(1, -2, 1)) * FRotationTranslationMatrix(FRotator(0, 30, 0), FVector(1, 2, 3));
	FTransform FromMirrored;
	FromMirrored.SetFromMatrix(Mirrored);
	// The mirroring was built with -2 on Y but is reported on X, so the scale and rotation differ
	// from the inputs. Only the full matrices can be compared.
	EXPECT_LT(FromMirrored.GetScale3D().X, 0.0);
	EXPECT_TRUE(MathTest::MatricesNear(Mirrored, FromMirrored.ToMatrixWithScale(), 1e-9));

	// A tiny scale is still a scale: a model of integer positions under a scale of 6e-5 keeps its size.
	const FTransform Tiny(FRotator(0, 90, 0), FVector(1, 2, 3), FVector(6e-5, 6e-5, 1e-7));
	const FTransform FromTiny(Tiny.ToMatrixWithScale());
	// The default tolerance of 1e-6 would accept 0 in place of 1e-7, hence 1e-15 here.
	EXPECT_TRUE(VectorsNear(FromTiny.GetScale3D(), FVector(6e-5, 6e-5, 1e-7), 1e-15));
	// 10000 units shrink to 0.6, which yaw turns onto Y, giving (1,2.6,3). Losing the scale would
	// collapse the point onto the translation.
	EXPECT_TRUE(VectorsNear(FromTiny.TransformPosition(FVector(10000, 0, 0)), Tiny.TransformPosition(FVector(10000, 0, 0)), 1e-9));
}

TEST(MathTransform, AxesEqualsBlendAndValidity)
{
	const FTransform T(FRotator(0, 90, 0), FVector(1, 2, 3), FVector(2, 3, 4));
	// Yaw of 90 degrees takes X to Y and Y to -X. The scale of the source axis goes along, so Y
	// gives -3 on X. The unit axes below leave the scale out.
	EXPECT_TRUE(VectorsNear(FVector(0, 2, 0), T.GetScaledAxis(EAxis::X)));
	EXPECT_TRUE(VectorsNear(FVector(-3, 0, 0), T.GetScaledAxis(EAxis::Y)));
	EXPECT_TRUE(VectorsNear(FVector(0, 0, 4), T.GetScaledAxis(EAxis::Z)));
	EXPECT_TRUE(VectorsNear(FVector(0, 1, 0), T.GetUnitAxis(EAxis::X)));
	EXPECT_TRUE(VectorsNear(FVector(-1, 0, 0), T.GetUnitAxis(EAxis::Y)));

	FTransform Close = T;
	// The shift of 0.00005 lies between the default tolerance of Equals and the explicit 1e-6, so
	// the two comparisons must disagree.
	Close.AddToTranslation(FVector(0.00005, 0, 0));
	EXPECT_TRUE(T.Equals(Close));
	EXPECT_FALSE(T.Equals(Close, 1e-6));
	FTransform Rescaled = T;
	Rescaled.SetScale3D(FVector(1, 1, 1));
	EXPECT_FALSE(T.Equals(Rescaled));
	EXPECT_TRUE(T.EqualsNoScale(Rescaled));
	FTransform Negated = T;
	// Negating all four components keeps the rotation the same, so Equals must accept the pair.
	Negated.SetRotation(-T.GetRotation());
	EXPECT_TRUE(T.Equals(Negated));

	const FTransform From(FRotator(0, 0, 0), FVector(0, 0, 0), FVector(1, 1, 1));
	const FTransform To(FRotator(0, 90, 0), FVector(10, 0, 0), FVector(3, 3, 3));
	FTransform Half;
	// Half way, translation and scale are the averages 5 and 2, and the rotation has covered 45 of
	// the 90 degrees.
	Half.Blend(From, To, 0.5);
	EXPECT_TRUE(VectorsNear(FVector(5, 0, 0), Half.GetTranslation()));
	EXPECT_TRUE(VectorsNear(FVector(2, 2, 2), Half.GetScale3D()));
	EXPECT_TRUE(Half.Rotator().Equals(FRotator(0, 45, 0), 1e-6));
	FTransform End;
	End.Blend(From, To, 1.0);
	EXPECT_TRUE(End.Equals(To));

	EXPECT_TRUE(T.IsValid());
	// A quaternion of (0,0,2,2) has length of about 2.83. It must have unit length to count as a
	// valid rotation.
	EXPECT_FALSE(FTransform(FQuat(0, 0, 2, 2), FVector::ZeroVector).IsValid());
	EXPECT_FALSE(FTransform(FVector(std::numeric_limits<double>::quiet_NaN(), 0, 0)).IsValid());

	FTransform Sum(FVector(1, 0, 0));
	// Accumulate adds the translations, giving (1,1,0). Composing with * would scale and turn the
	// first one and give (0,3,0).
	Sum.Accumulate(FTransform(FRotator(0, 90, 0), FVector(0, 1, 0), FVector(2, 2, 2)));
	EXPECT_TRUE(VectorsNear(FVector(1, 1, 0), Sum.GetTranslation()));
	EXPECT_TRUE(VectorsNear(FVector(2, 2, 2), Sum.GetScale3D()));
	EXPECT_TRUE(Sum.Rotator().Equals(FRotator(0, 90, 0), 1e-6));
}
