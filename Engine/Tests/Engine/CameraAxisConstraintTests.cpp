/*
 * Checks how a camera view turns its field of view or orthographic width into horizontal and
 * vertical extents under each aspect ratio axis constraint. Views are built so that the
 * constrained half size is 500 cm at 500 cm ahead, which lets one table of expected sizes serve
 * both projections. Each size is then followed through projection to the screen, the
 * view-projection matrix and deprojection, which must agree. Further tests cover where the
 * constraint comes from and how a view for part of a frame is widened to the whole.
 */
#include "Camera/CameraComponent.h"
#include "Camera/CameraTypes.h"

#include <gtest/gtest.h>

namespace
{
const char* ConstraintName(EAspectRatioAxisConstraint Constraint)
{
	switch (Constraint)
	{
	case AspectRatio_MaintainYFOV:
		return "MaintainYFOV";
	case AspectRatio_MaintainXFOV:
		return "MaintainXFOV";
	// Takes in AspectRatio_MajorAxisFOV and any value without a case of its own. The text is used
	// only in failure messages.
	default:
		return "MajorAxisFOV";
	}
}

/** A view from the origin looking along +X (screen right is +Y, up is +Z) whose constrained half size is 500 cm at 500 cm ahead. */
FMinimalViewInfo ViewSpanning500(ECameraProjectionMode::Type Mode, const FIntRect& Rect)
{
	FMinimalViewInfo View;
	View.ProjectionMode = Mode;
	// Half of 90 degrees has a tangent of 1, so the half size equals the distance: 500 cm at 500
	// cm. The orthographic width of 1000 gives the same half size at any distance.
	View.FOV = 90.0f;
	View.OrthoWidth = 1000.0f;
	// The casts prevent integer division, which would turn a 400 x 800 window into a ratio of 0
	// instead of 0.5. The constraint is left unset for the caller to choose.
	View.AspectRatio = float(Rect.Width()) / float(Rect.Height());
	return View;
}
} // namespace

TEST(CameraAspectRatioAxis, EachConstraintSpansItsAxisInBothProjectionsAndWindowShapes)
{
	struct FCase
	{
		EAspectRatioAxisConstraint Constraint;
		bool bPortrait;
		// Half the view 500 cm ahead, in centimetres.
		FVector2D Half;
	};
	// The constrained axis gets 500 and the other follows from the window's shape, 800 x 400 or
	// 400 x 800. Holding X gives 500 / 2 = 250 vertically in landscape and 500 * 2 = 1000 in
	// portrait. MajorAxis gives the 500 to whichever side is longer.
	const FCase Cases[] = {
		{AspectRatio_MaintainXFOV, false, FVector2D(500, 250)},
		{AspectRatio_MaintainXFOV, true, FVector2D(500, 1000)},
		{AspectRatio_MaintainYFOV, false, FVector2D(1000, 500)},
		{AspectRatio_MaintainYFOV, true, FVector2D(250, 500)},
		{AspectRatio_MajorAxisFOV, false, FVector2D(500, 250)},
		{AspectRatio_MajorAxisFOV, true, FVector2D(250, 500)},
	};
	const ECameraProjectionMode::Type Modes[] = {ECameraProjectionMode::Orthographic, ECameraProjectionMode::Perspective};
	for (const ECameraProjectionMode::Type Mode : Modes)
	{
		for (const FCase& Case : Cases)
		{
			const bool bOrtho = Mode == ECameraProjectionMode::Orthographic;
			SCOPED_TRACE(testing::Message() << (bOrtho ? "orthographic " : "perspective ") << ConstraintName(Case.Constraint) << (Case.bPortrait ? " portrait" : " landscape"));
			// The rectangle starts at (20, 10) and not at zero, so code that forgets to add the
			// viewport's corner fails.
			const FIntRect Rect = Case.bPortrait ? FIntRect(20, 10, 420, 810) : FIntRect(20, 10, 820, 410);
			FMinimalViewInfo View = ViewSpanning500(Mode, Rect);
			View.AspectRatioAxisConstraint = Case.Constraint;

			// Perspective extents are tangents, the half size divided by the distance of 500,
			// while orthographic ones are plain centimetres. A half size of 250 gives 0.5 and an
			// angle of about 53.13 degrees; an orthographic view reports an angle of 0.
			const FVector2D Tangents = Case.Half / 500.0;
			EXPECT_TRUE(View.GetProjectionHalfExtents().Equals(bOrtho ? Case.Half : Tangents, 1e-4)) << View.GetProjectionHalfExtents().ToString();
			EXPECT_NEAR(View.GetHorizontalFieldOfView(), bOrtho ? 0.0 : FMath::RadiansToDegrees(2.0 * FMath::Atan(Tangents.X)), 1e-3);
			EXPECT_NEAR(View.GetVerticalFieldOfView(), bOrtho ? 0.0 : FMath::RadiansToDegrees(2.0 * FMath::Atan(Tangents.Y)), 1e-3);

			struct FEdge
			{
				FVector World;
				FVector2D Screen;
			};
			const FVector2D Centre(Rect.Min.X + Rect.Width() * 0.5, Rect.Min.Y + Rect.Height() * 0.5);
			// The right edge, the top left corner and a point inside. Screen Y grows downwards
			// while world Z grows upwards, so the negative height in the last one lands below the
			// centre: in landscape, at (620, 260) from a centre of (420, 210).
			const FEdge Edges[] = {
				{FVector(500, Case.Half.X, 0), FVector2D(Rect.Max.X, Centre.Y)},
				{FVector(500, -Case.Half.X, Case.Half.Y), FVector2D(Rect.Min.X, Rect.Min.Y)},
				{FVector(500, Case.Half.X * 0.5, -Case.Half.Y * 0.25), FVector2D(Centre.X + Rect.Width() * 0.25, Centre.Y + Rect.Height() * 0.125)},
			};
			const FMatrix ViewProjection = View.CalculateViewProjectionMatrix();
			for (const FEdge& Edge : Edges)
			{
				FVector2D Screen;
				ASSERT_TRUE(View.ProjectWorldToScreen(Edge.World, Rect, Screen));
				EXPECT_TRUE(Screen.Equals(Edge.Screen, 1e-3)) << Edge.World.ToString() << " landed at " << Screen.ToString();
				const FVector4 Clip = ViewProjection.TransformFVector4(FVector4(Edge.World, 1.0));
				// Converts the pixel to the -1 to 1 range with Y pointing up. Pixel (620, 260) in
				// landscape gives 0.5 and -0.25, the same fractions of the half size used to build
				// the world point.
				const FVector2D Normalized(2.0 * (Edge.Screen.X - Rect.Min.X) / Rect.Width() - 1.0, 1.0 - 2.0 * (Edge.Screen.Y - Rect.Min.Y) / Rect.Height());
				EXPECT_NEAR(Clip.X / Clip.W, Normalized.X, 1e-6) << "the matrix the renderer and picking share";
				EXPECT_NEAR(Clip.Y / Clip.W, Normalized.Y, 1e-6);

				FVector Origin, Direction;
				ASSERT_TRUE(View.DeprojectScreenToWorld(Edge.Screen, Rect, Origin, Direction));
				// A pixel gives a ray and not a point, so this takes the place on the ray nearest
				// to the original. The dot product is the distance along the ray only if Direction
				// has unit length.
				const FVector Back = Origin + Direction * ((Edge.World - Origin) | Direction);
				EXPECT_TRUE(Back.Equals(Edge.World, 1e-2)) << Edge.World.ToString() << " came back as " << Back.ToString();
				if (bOrtho)
				{
					// Orthographic rays are parallel, so the direction must be the view's own for
					// each pixel, and just the origin differs.
					EXPECT_TRUE(Direction.Equals(FVector(1, 0, 0), 1e-9));
				}
			}
		}
	}
}

TEST(CameraAspectRatioAxis, AViewWithoutItsOwnConstraintTakesTheFallbackAndTheDefaultIsHorizontal)
{
	const FIntRect Rect(0, 0, 800, 400);
	FMinimalViewInfo View = ViewSpanning500(ECameraProjectionMode::Orthographic, Rect);
	ASSERT_FALSE(View.AspectRatioAxisConstraint.IsSet());
	EXPECT_TRUE(View.GetProjectionHalfExtents().Equals(FVector2D(500, 250), 1e-6)) << "the width spans the horizontal axis unless told";
	// The argument is a fallback, used because the view has no constraint of its own. Holding the
	// vertical axis at 500 doubles the width for this 2:1 window.
	EXPECT_TRUE(View.GetProjectionHalfExtents(AspectRatio_MaintainYFOV).Equals(FVector2D(1000, 500), 1e-6));
	FVector2D Screen;
	ASSERT_TRUE(View.ProjectWorldToScreen(FVector(500, 500, 0), Rect, Screen, AspectRatio_MaintainYFOV));
	// The centre is at 400 and half the window is 400 px wide, so 500 of 1000 cm gives 400 + 200 =
	// 600. Once the view holds X itself, the same point lies on the right edge at 800.
	EXPECT_NEAR(Screen.X, 600.0, 1e-3) << "half of the 1000 cm to the right edge";

	View.AspectRatioAxisConstraint = AspectRatio_MaintainXFOV;
	EXPECT_TRUE(View.GetProjectionHalfExtents(AspectRatio_MaintainYFOV).Equals(FVector2D(500, 250), 1e-6)) << "the view's own choice wins";
	ASSERT_TRUE(View.ProjectWorldToScreen(FVector(500, 500, 0), Rect, Screen, AspectRatio_MaintainYFOV));
	EXPECT_NEAR(Screen.X, 800.0, 1e-3);

	FMinimalViewInfo Other = View;
	EXPECT_TRUE(Other.Equals(View));
	Other.AspectRatioAxisConstraint = AspectRatio_MaintainYFOV;
	EXPECT_FALSE(Other.Equals(View)) << "views that project differently are different views";
}

TEST(CameraAspectRatioAxis, ACameraPutsItsConstraintIntoTheViewOnlyWhenItOverrides)
{
	UCameraComponent* Camera = NewObject<UCameraComponent>();
	FMinimalViewInfo View;
	// The view is filled by a camera that has no actor, so the constraint can come only from the
	// camera's own properties.
	Camera->GetCameraView(0.0f, View);
	EXPECT_FALSE(View.AspectRatioAxisConstraint.IsSet()) << "without an override the player decides";

	Camera->bOverrideAspectRatioAxisConstraint = true;
	Camera->AspectRatioAxisConstraint = AspectRatio_MaintainYFOV;
	Camera->GetCameraView(0.0f, View);
	ASSERT_TRUE(View.AspectRatioAxisConstraint.IsSet());
	EXPECT_EQ(View.AspectRatioAxisConstraint.GetValue(), AspectRatio_MaintainYFOV);

	// A view used again must not keep the choice of the camera that filled it before.
	Camera->bOverrideAspectRatioAxisConstraint = false;
	Camera->GetCameraView(0.0f, View);
	EXPECT_FALSE(View.AspectRatioAxisConstraint.IsSet());
}

TEST(CameraAspectRatioAxis, AViewWidenedToTheWholeFrameShowsEveryPointWhereThePlayersPartOfTheFrameDoes)
{
	// A 1280 x 720 frame whose player keeps 64 px free on the left, 48 on top and 56 at the bottom, as the
	// editor's bars do; what is drawn over the whole frame must sit where picking in that part finds it.
	const FIntRect Frame(0, 0, 1280, 720);
	// The part measures 1216 x 616 and is centred on (672, 356), while the frame's centre is (640,
	// 360). Widening therefore has to change the extents and also shift the projection off centre.
	const FIntRect Part(64, 48, 1280, 664);
	const FVector Points[] = {{500, 0, 0}, {800, 300, -120}, {350, -200, 150}, {1200, 900, 400}, {90, 10, -5}};
	struct FCase
	{
		ECameraProjectionMode::Type Mode;
		EAspectRatioAxisConstraint Constraint;
		FVector2D LensShift;
	};
	// One case for each projection starts with a lens shift, so the shift needed for widening must
	// be combined with the existing one and not replace it.
	const FCase Cases[] = {
		{ECameraProjectionMode::Perspective, AspectRatio_MaintainXFOV, FVector2D(0, 0)},
		{ECameraProjectionMode::Perspective, AspectRatio_MaintainYFOV, FVector2D(0, 0)},
		{ECameraProjectionMode::Perspective, AspectRatio_MajorAxisFOV, FVector2D(0.1, -0.05)},
		{ECameraProjectionMode::Orthographic, AspectRatio_MaintainXFOV, FVector2D(0, 0)},
		{ECameraProjectionMode::Orthographic, AspectRatio_MaintainYFOV, FVector2D(-0.2, 0.1)},
	};
	for (const FCase& Case : Cases)
	{
		FMinimalViewInfo View = ViewSpanning500(Case.Mode, Part);
		// A moved and turned camera makes sure the comparison does not depend on a view from the
		// origin along X.
		View.Location = FVector(-100, 20, 30);
		View.Rotation = FRotator(-10, 15, 0);
		View.OffCenterProjectionOffset = Case.LensShift;
		View.AspectRatioAxisConstraint = Case.Constraint;
		const FMinimalViewInfo Widened = View.ExtendedToFrame(FVector2D(Part.Min), FVector2D(Part.Size()), FVector2D(Frame.Size()));
		EXPECT_FLOAT_EQ(Widened.AspectRatio, 1280.0f / 720.0f);
		for (const FVector& Point : Points)
		{
			FVector2D InPart, InFrame;
			ASSERT_TRUE(View.ProjectWorldToScreen(Point, Part, InPart));
			ASSERT_TRUE(Widened.ProjectWorldToScreen(Point, Frame, InFrame));
			// Both results can be compared directly, because projecting into Part already includes
			// its corner and so gives pixels of the whole frame.
			EXPECT_TRUE(InFrame.Equals(InPart, 1e-3)) << ConstraintName(Case.Constraint) << (Case.Mode == ECameraProjectionMode::Orthographic ? " orthographic" : " perspective")
													  << ": " << InPart.ToString() << " against " << InFrame.ToString();
		}
	}

	// The whole frame for the player changes nothing.
	FMinimalViewInfo View = ViewSpanning500(ECameraProjectionMode::Perspective, Frame);
	// With a part equal to the frame there is nothing to widen or shift, so the angle must stay
	// the same and no offset may appear.
	const FMinimalViewInfo Same = View.ExtendedToFrame(FVector2D(0, 0), FVector2D(Frame.Size()), FVector2D(Frame.Size()));
	EXPECT_NEAR(Same.FOV, View.FOV, 1e-4);
	EXPECT_TRUE(Same.OffCenterProjectionOffset.IsNearlyZero(1e-9));
}
