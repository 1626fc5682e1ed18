/*
 * Checks how camera components turn lens, sensor, focus and rotation settings into an
 * FMinimalViewInfo, and how that view maps world points to pixels and back. Most component tests
 * follow one path: change the settings, call GetCameraView, then read the view or the component.
 * That call matters because it also clamps directly written members and updates the focus
 * distance. The CameraViewProjection tests fill in a view by hand and need no world. The later
 * sensor-shift test joins both halves, from the filmback to a pixel.
 */
#include "WorldTestFixture.h"

#include "Camera/CameraActor.h"
#include "Camera/CameraComponent.h"
#include "CineCameraActor.h"
#include "CineCameraComponent.h"
#include "EngineFrameworkTypes.h"
#include "GameFramework/PlayerController.h"

namespace
{
// Recomputes the expected angle in degrees from the pinhole relation, independently of the
// component. Half the sensor over the focal length is the tangent of half the angle, so 23.76 and
// 35 give 2 * atan(0.3394), about 37.5 degrees. FocalLength must not be zero.
float HorizontalFov(float SensorWidth, float FocalLength)
{
	return FMath::RadiansToDegrees(2.0f * FMath::Atan(SensorWidth / (2.0f * FocalLength)));
}
} // namespace

using CineCamera = FWorldTest;

// Pins the defaults of a freshly spawned cine camera, then compares them with a plain camera
// actor. Other tests here build on these values, such as the 13.365 sensor height and the 16:9
// sensor shape.
TEST_F(CineCamera, StartsWithTheEngineLensAndSensor)
{
	ACineCameraActor* Actor = World->SpawnActor<ACineCameraActor>();
	ASSERT_NE(Actor, nullptr);
	UCineCameraComponent* Camera = Actor->GetCineCameraComponent();
	ASSERT_NE(Camera, nullptr);
	// Both accessors must give the same object, so code that knows only ACameraActor still reaches
	// the cine camera. It hangs below the root and is not the root itself.
	EXPECT_EQ(Actor->GetCameraComponent(), Camera);
	EXPECT_EQ(Camera->GetAttachParent(), Actor->GetRootComponent());

	EXPECT_FLOAT_EQ(Camera->CurrentFocalLength, 35.0f);
	EXPECT_FLOAT_EQ(Camera->CurrentAperture, 2.8f);
	EXPECT_FLOAT_EQ(Camera->Filmback.SensorWidth, 23.76f);
	EXPECT_FLOAT_EQ(Camera->Filmback.SensorHeight, 13.365f);
	// The ratio follows from the sensor size: 23.76 / 13.365 = 1.7778. The view's AspectRatio
	// starts out equal to it.
	EXPECT_NEAR(Camera->Filmback.SensorAspectRatio, 16.0f / 9.0f, 1e-4f);
	EXPECT_NEAR(Camera->AspectRatio, 16.0f / 9.0f, 1e-4f);
	EXPECT_TRUE(Camera->bConstrainAspectRatio);
	EXPECT_NEAR(Camera->FieldOfView, HorizontalFov(23.76f, 35.0f), 1e-4f);

	const FCameraFocusSettings& Focus = Camera->FocusSettings;
	EXPECT_EQ(Focus.FocusMethod, ECameraFocusMethod::Manual);
	EXPECT_FLOAT_EQ(Focus.ManualFocusDistance, 100000.0f);
	EXPECT_FALSE(Focus.bSmoothFocusChanges);
	EXPECT_FLOAT_EQ(Focus.FocusSmoothingInterpSpeed, 8.0f);
	EXPECT_FLOAT_EQ(Camera->LensSettings.MinFocalLength, 4.0f);
	EXPECT_FLOAT_EQ(Camera->LensSettings.MaxFStop, 22.0f);

	// The plain actor is the control case: its camera has a fixed 90 degree default, not one
	// derived from a lens, and no aspect constraint.
	ACameraActor* Plain = World->SpawnActor<ACameraActor>();
	ASSERT_NE(Plain, nullptr);
	EXPECT_FALSE(Plain->GetCameraComponent()->IsA<UCineCameraComponent>());
	EXPECT_FLOAT_EQ(Plain->GetCameraComponent()->FieldOfView, 90.0f);
	EXPECT_FALSE(Plain->GetCameraComponent()->bConstrainAspectRatio);
}

// Checks the link in both directions: a focal length sets the field of view, and a field of view
// sets the focal length. Requests outside the lens limits are clamped, not rejected.
TEST_F(CineCamera, FocalLengthAndApertureStayWithinTheLensAndSetTheFieldOfView)
{
	// The component has no actor or world here, so the setters and GetCameraView must work without
	// an owner.
	UCineCameraComponent* Camera = NewObject<UCineCameraComponent>();
	struct FCase
	{
		float Requested;
		float Kept;
	};
	// The cases cover a value in range, one below the minimum of 4, one above the maximum of 1000
	// and a negative one. The negative length ends at 4 like any other value that is too short.
	const FCase FocalCases[] = {{50.0f, 50.0f}, {2.0f, 4.0f}, {4000.0f, 1000.0f}, {-5.0f, 4.0f}};
	for (const FCase& Case : FocalCases)
	{
		Camera->SetCurrentFocalLength(Case.Requested);
		EXPECT_FLOAT_EQ(Camera->GetCurrentFocalLength(), Case.Kept) << "focal length " << Case.Requested;
		// The angle is compared with the kept length, not the requested one: asking for 2 must
		// give the field of view of a 4 lens.
		EXPECT_NEAR(Camera->FieldOfView, HorizontalFov(Camera->Filmback.SensorWidth, Case.Kept), 1e-4f) << "focal length " << Case.Requested;
	}
	// The aperture is held between 1.2 and 22 in the same way, so 0.5 becomes 1.2 and 64 becomes
	// 22.
	const FCase ApertureCases[] = {{5.6f, 5.6f}, {0.5f, 1.2f}, {64.0f, 22.0f}};
	for (const FCase& Case : ApertureCases)
	{
		Camera->SetCurrentAperture(Case.Requested);
		EXPECT_FLOAT_EQ(Camera->GetCurrentAperture(), Case.Kept) << "aperture " << Case.Requested;
	}

	// Setting the angle solves the lens equation for the focal length: 11.88 / tan(30 degrees) is
	// about 20.58, which lies within the lens limits, so the 60 degrees survive unchanged.
	Camera->SetFieldOfView(60.0f);
	EXPECT_NEAR(Camera->FieldOfView, 60.0f, 1e-3f);
	EXPECT_NEAR(Camera->CurrentFocalLength, (Camera->Filmback.SensorWidth * 0.5f) / FMath::Tan(FMath::DegreesToRadians(30.0f)), 1e-3f);
	Camera->SetFieldOfView(400.0f);
	EXPECT_FLOAT_EQ(Camera->CurrentFocalLength, 4.0f) << "no focal length gives a view that wide: the shortest lens";

	// Written directly, as the members are public: the next view applies the limits.
	Camera->CurrentFocalLength = 2000.0f;
	// GetCameraView writes the clamped length back to the member as well as using it for the view.
	// At 1000 the field of view is about 1.36 degrees.
	FMinimalViewInfo View;
	Camera->GetCameraView(0.0f, View);
	EXPECT_FLOAT_EQ(Camera->CurrentFocalLength, 1000.0f);
	EXPECT_NEAR(View.FOV, HorizontalFov(Camera->Filmback.SensorWidth, 1000.0f), 1e-4f);
}

// SetFilmback must tell a moved sensor from a reshaped one. Moving it leaves a hand-picked
// AspectRatio alone; a new width-to-height ratio replaces it.
TEST_F(CineCamera, ShiftingTheSensorKeepsTheChosenAspectRatio)
{
	UCineCameraComponent* Camera = NewObject<UCineCameraComponent>();
	Camera->SetConstraintAspectRatio(true);
	Camera->SetAspectRatio(4.0f / 3.0f);
	// Starts from the camera's current filmback so that the offset is the sole difference. The
	// sensor stays 16:9 while the chosen view ratio is 4:3.
	FCameraFilmbackSettings Shifted = Camera->GetFilmback();
	Shifted.SensorVerticalOffset = 3.5f;
	Camera->SetFilmback(Shifted);
	EXPECT_FLOAT_EQ(Camera->Filmback.SensorVerticalOffset, 3.5f);
	EXPECT_FLOAT_EQ(Camera->AspectRatio, 4.0f / 3.0f) << "tilt correction must not undo the aspect-ratio buttons";

	FMinimalViewInfo View;
	Camera->GetCameraView(0.0f, View);
	// The view holds the shift as a fraction of half the sensor height, not as a length: 3.5 /
	// 6.6825 is about 0.524.
	EXPECT_NEAR(View.OffCenterProjectionOffset.Y, 3.5 / (13.365 * 0.5), 1e-5);
	EXPECT_TRUE(View.bConstrainAspectRatio);
	EXPECT_FLOAT_EQ(View.AspectRatio, 4.0f / 3.0f);

	// SensorAspectRatio is not filled in here, yet it must read 1 afterwards, so SetFilmback
	// derives it from width and height.
	FCameraFilmbackSettings Square;
	Square.SensorWidth = 20.0f;
	Square.SensorHeight = 20.0f;
	Camera->SetFilmback(Square);
	EXPECT_FLOAT_EQ(Camera->Filmback.SensorAspectRatio, 1.0f);
	EXPECT_FLOAT_EQ(Camera->AspectRatio, 1.0f) << "a sensor of a new shape brings its own ratio";
	// A new sensor width changes the angle at an unchanged focal length. With the default 35 it is
	// 2 * atan(20 / 70), about 31.9 degrees, and a square image has the same angle vertically.
	EXPECT_NEAR(Camera->FieldOfView, HorizontalFov(20.0f, Camera->CurrentFocalLength), 1e-4f);
	EXPECT_NEAR(Camera->GetVerticalFieldOfView(), Camera->GetHorizontalFieldOfView(), 1e-4f);
}

// Steps one camera through manual, tracking, disabled and non-overriding focus, and reads the
// result from the post-process settings of the view.
TEST_F(CineCamera, FocusMethodsDriveTheViewsDepthOfField)
{
	ACineCameraActor* Actor = World->SpawnActor<ACineCameraActor>();
	// Placed 500 along +X from the camera and turned 90 degrees, so that an offset in the
	// subject's own space differs from the same offset in world space.
	ATestActor* Subject = World->SpawnActor<ATestActor>(FVector(500.0, 0.0, 0.0), FRotator(0.0, 90.0, 0.0));
	ASSERT_TRUE(Actor && Subject);
	UCineCameraComponent* Camera = Actor->GetCineCameraComponent();
	Camera->SetCurrentAperture(4.0f);

	FCameraFocusSettings Focus;
	// The offset is added to the distance the method yields: 250 + 10 = 260.
	Focus.ManualFocusDistance = 250.0f;
	Focus.FocusOffset = 10.0f;
	Camera->SetFocusSettings(Focus);
	FMinimalViewInfo View;
	Camera->GetCameraView(0.016f, View);
	EXPECT_TRUE(View.PostProcessSettings.bOverride_DepthOfFieldFocalDistance);
	EXPECT_FLOAT_EQ(View.PostProcessSettings.DepthOfFieldFocalDistance, 260.0f);
	EXPECT_TRUE(View.PostProcessSettings.bOverride_DepthOfFieldFstop);
	EXPECT_FLOAT_EQ(View.PostProcessSettings.DepthOfFieldFstop, 4.0f);
	EXPECT_FLOAT_EQ(Camera->GetFocusDistance(), 260.0f);
	EXPECT_FALSE(Camera->PostProcessSettings.bOverride_DepthOfFieldFstop) << "the lens goes into the view, not into the camera's own settings";

	// Cleared so that the tracked distances below are the bare ones, without the 10 from the
	// manual case.
	Focus.FocusOffset = 0.0f;
	Focus.FocusMethod = ECameraFocusMethod::Tracking;
	Focus.TrackingFocusSettings.ActorToTrack = Subject;
	Focus.TrackingFocusSettings.RelativeOffset = FVector(0.0, 0.0, 0.0);
	Camera->SetFocusSettings(Focus);
	FMinimalViewInfo Tracked;
	Camera->GetCameraView(0.016f, Tracked);
	EXPECT_NEAR(Tracked.PostProcessSettings.DepthOfFieldFocalDistance, 500.0f, 1e-3f);
	// The offset is in the tracked actor's space: its X points along world +Y here.
	Focus.TrackingFocusSettings.RelativeOffset = FVector(300.0, 0.0, 0.0);
	Camera->SetFocusSettings(Focus);
	Camera->GetCameraView(0.016f, Tracked);
	// The tracked point is now (500, 300, 0), and sqrt(500² + 300²) = 583.0952. Focus is therefore
	// the straight-line distance to the point; depth along the view axis would still be 500.
	EXPECT_NEAR(Tracked.PostProcessSettings.DepthOfFieldFocalDistance, 583.0952f, 1e-2f);

	// Disable still overrides the focal distance, with 0. A blend that looks at the override flag
	// thus receives the zero, unlike with DoNotOverride below.
	Camera->SetFocusMethod(ECameraFocusMethod::Disable);
	FMinimalViewInfo Disabled;
	Camera->GetCameraView(0.016f, Disabled);
	EXPECT_TRUE(Disabled.PostProcessSettings.bOverride_DepthOfFieldFocalDistance);
	EXPECT_FLOAT_EQ(Disabled.PostProcessSettings.DepthOfFieldFocalDistance, 0.0f);
	EXPECT_FLOAT_EQ(Camera->GetFocusDistance(), 0.0f);

	Camera->SetFocusMethod(ECameraFocusMethod::DoNotOverride);
	// A fresh view, so that a flag set by an earlier call cannot be mistaken for the result of
	// this one.
	FMinimalViewInfo Untouched;
	Camera->GetCameraView(0.016f, Untouched);
	EXPECT_FALSE(Untouched.PostProcessSettings.bOverride_DepthOfFieldFocalDistance);
}

// With smoothing on, the focus distance is state kept between GetCameraView calls and advanced by
// the delta time passed in.
TEST_F(CineCamera, SmoothedFocusMovesTowardsItsTargetOverTime)
{
	UCineCameraComponent* Camera = NewObject<UCineCameraComponent>();
	FCameraFocusSettings Focus;
	Focus.ManualFocusDistance = 100.0f;
	Focus.bSmoothFocusChanges = 1;
	Camera->SetFocusSettings(Focus);
	FMinimalViewInfo View;
	Camera->GetCameraView(0.1f, View);
	// There is no earlier distance to move from on the first view, so it takes the target directly
	// instead of easing in from some default.
	EXPECT_FLOAT_EQ(Camera->GetFocusDistance(), 100.0f) << "the first view focuses at once";

	// Written to the member, so that GetCameraView alone can be what moves the focus.
	Camera->FocusSettings.ManualFocusDistance = 500.0f;
	Camera->GetCameraView(0.1f, View);
	const float Step = Camera->GetFocusDistance();
	EXPECT_GT(Step, 100.0f);
	EXPECT_LT(Step, 500.0f);
	// One step must land strictly between 100 and 500. The 100 further steps cover 10 seconds,
	// enough to settle within 0.01 of the target.
	for (int32 Frame = 0; Frame < 100; ++Frame)
	{
		Camera->GetCameraView(0.1f, View);
	}
	EXPECT_NEAR(Camera->GetFocusDistance(), 500.0f, 1e-2f);
}

using CameraViews = FWorldTest;

// Checks that transform, projection and post-process values are carried from a plain camera into
// its view.
TEST_F(CameraViews, TheViewCarriesProjectionAndPostProcess)
{
	ACameraActor* Actor = World->SpawnActor<ACameraActor>(FVector(10.0, 20.0, 30.0), FRotator(-90.0, -90.0, 0.0));
	ASSERT_NE(Actor, nullptr);
	UCameraComponent* Camera = Actor->GetCameraComponent();
	Camera->SetProjectionMode(ECameraProjectionMode::Orthographic);
	Camera->SetOrthoWidth(1080.0f);
	// An angle of zero or less has no usable projection, so the setter raises it to 0.001.
	Camera->SetFieldOfView(-3.0f);
	EXPECT_FLOAT_EQ(Camera->GetFieldOfView(), 0.001f);
	Camera->SetFieldOfView(75.0f);
	Camera->PostProcessSettings.bOverride_VignetteIntensity = 1;
	Camera->PostProcessSettings.VignetteIntensity = 0.2f;

	FMinimalViewInfo View;
	Camera->GetCameraView(0.0f, View);
	EXPECT_TRUE(View.Location.Equals(FVector(10.0, 20.0, 30.0), 1e-6));
	EXPECT_TRUE(View.Rotation.Equals(FRotator(-90.0, -90.0, 0.0), 1e-4));
	EXPECT_EQ(View.ProjectionMode, ECameraProjectionMode::Orthographic);
	EXPECT_FLOAT_EQ(View.OrthoWidth, 1080.0f);
	EXPECT_FLOAT_EQ(View.FOV, 75.0f);
	EXPECT_FLOAT_EQ(View.PostProcessBlendWeight, 1.0f);
	EXPECT_TRUE(View.PostProcessSettings.bOverride_VignetteIntensity);
	EXPECT_FLOAT_EQ(View.PostProcessSettings.VignetteIntensity, 0.2f);
	EXPECT_FLOAT_EQ(View.GetVerticalFieldOfView(), 0.0f) << "an orthographic view has no angle";

	Camera->SetProjectionMode(ECameraProjectionMode::Perspective);
	Camera->SetFieldOfView(90.0f);
	Camera->SetAspectRatio(2.0f);
	Camera->GetCameraView(0.0f, View);
	// The field of view is horizontal and the aspect ratio derives the vertical one: tan(45
	// degrees) / 2 = 0.5, giving about 53.13 degrees.
	EXPECT_NEAR(View.GetVerticalFieldOfView(), FMath::RadiansToDegrees(2.0f * FMath::Atan(0.5f)), 1e-4f);
}

// Projects known points to pixels, then turns those pixels back into rays. GoogleTest fails a
// suite that mixes TEST and TEST_F, so this one needs a name apart from the fixture-based suites.
TEST(CameraViewProjection, PointsLandWhereTheViewLooksAndRaysComeBackThroughThem)
{
	FMinimalViewInfo View;
	View.Location = FVector(100.0, 200.0, 300.0);
	View.Rotation = FRotator(-20.0, 35.0, 0.0);
	View.FOV = 90.0f;
	View.AspectRatio = 2.0f;
	// The rectangle does not start at zero, so a projection that forgets its minimum corner is
	// caught. It is 800 by 400 with its centre at (410, 220), matching the view's aspect of 2.
	const FIntRect Rect(10, 20, 810, 420);
	const FVector Forward = View.Rotation.Vector();
	const FVector Right = FRotationMatrix(View.Rotation).GetScaledAxis(EAxis::Y);
	const FVector Up = FRotationMatrix(View.Rotation).GetScaledAxis(EAxis::Z);

	struct FCase
	{
		const char* Name;
		FVector Offset;
		FVector2D Expected;
	};
	// 500 ahead, a 90 degree view spans 500 to either side and, at aspect 2, 250 up and down.
	const FCase Cases[] = {
		{"ahead", Forward * 500.0, FVector2D(410.0, 220.0)},
		{"right edge", Forward * 500.0 + Right * 500.0, FVector2D(810.0, 220.0)},
		{"top edge", Forward * 500.0 + Up * 250.0, FVector2D(410.0, 20.0)},
		{"lower left quarter", Forward * 1000.0 - Right * 500.0 - Up * 250.0, FVector2D(210.0, 320.0)},
	};
	// For the last case, 1000 ahead the view spans 1000 sideways and 500 vertically. Going 500
	// left and 250 down is half of each, so the pixel is (410 - 200, 220 + 100) = (210, 320).
	for (const FCase& Case : Cases)
	{
		const FVector World = View.Location + Case.Offset;
		FVector2D Screen;
		ASSERT_TRUE(View.ProjectWorldToScreen(World, Rect, Screen)) << Case.Name;
		EXPECT_NEAR(Screen.X, Case.Expected.X, 1e-3) << Case.Name;
		EXPECT_NEAR(Screen.Y, Case.Expected.Y, 1e-3) << Case.Name;

		FVector Origin, Direction;
		ASSERT_TRUE(View.DeprojectScreenToWorld(Screen, Rect, Origin, Direction)) << Case.Name;
		// Compares directions rather than positions, since depth is lost in projection and the
		// ray's origin need not be the camera's location.
		const FVector ToPoint = (World - Origin).GetSafeNormal();
		EXPECT_TRUE(ToPoint.Equals(Direction, 1e-5)) << Case.Name << ": the ray passes through the point";
	}
	// Projection reports failure through its return value, both for a point behind the camera and
	// for a rectangle without area.
	FVector2D Behind;
	EXPECT_FALSE(View.ProjectWorldToScreen(View.Location - Forward * 100.0, Rect, Behind));
	EXPECT_FALSE(View.ProjectWorldToScreen(View.Location + Forward * 100.0, FIntRect(), Behind)) << "an empty rectangle";
}

// Covers the two projections that differ from a centred perspective: parallel rays, and an image
// moved by OffCenterProjectionOffset.
TEST(CameraViewProjection, OrthographicAndShiftedViews)
{
	FMinimalViewInfo View;
	View.ProjectionMode = ECameraProjectionMode::Orthographic;
	View.OrthoWidth = 1080.0f;
	View.AspectRatio = 1.5f;
	View.Location = FVector(0.0, 0.0, 2000.0);
	View.Rotation = FRotator(-90.0, -90.0, 0.0);
	// At 1080 pixels for an OrthoWidth of 1080 one pixel is one world unit, and 1080 / 1.5 = 720
	// gives the same scale vertically. Offsets from the centre (540, 360) can be read directly as
	// world units.
	const FIntRect Rect(0, 0, 1080, 720);
	FVector2D Screen;
	// Looking straight down with screen right along world +X and screen down along world +Y.
	ASSERT_TRUE(View.ProjectWorldToScreen(FVector(270.0, 180.0, 0.0), Rect, Screen));
	EXPECT_NEAR(Screen.X, 540.0 + 270.0, 1e-3);
	EXPECT_NEAR(Screen.Y, 360.0 + 180.0, 1e-3);
	FVector Origin, Direction;
	ASSERT_TRUE(View.DeprojectScreenToWorld(FVector2D(810.0, 540.0), Rect, Origin, Direction));
	// In an orthographic view the direction is the same for different pixels; the origin is what
	// moves with the pixel.
	EXPECT_TRUE(Direction.Equals(FVector(0.0, 0.0, -1.0), 1e-6));
	EXPECT_NEAR(Origin.X, 270.0, 1e-3);
	EXPECT_NEAR(Origin.Y, 180.0, 1e-3);

	FMinimalViewInfo Shifted;
	Shifted.FOV = 90.0f;
	Shifted.AspectRatio = 1.0f;
	Shifted.OffCenterProjectionOffset = FVector2D(0.0, 0.5);
	ASSERT_TRUE(Shifted.ProjectWorldToScreen(FVector(500.0, 0.0, 0.0), FIntRect(0, 0, 100, 100), Screen));
	EXPECT_NEAR(Screen.X, 50.0, 1e-3);
	// The offset is a fraction of half the image: 50 + 0.5 * 50 = 75.
	EXPECT_NEAR(Screen.Y, 75.0, 1e-3) << "shifting the lens up moves what is ahead down the image";
}

// Follows a sensor shift from the filmback through GetCameraView to a pixel, which ties the sign
// and scale of both steps together.
TEST_F(CineCamera, ASensorShiftReachesTheViewsProjection)
{
	UCineCameraComponent* Camera = NewObject<UCineCameraComponent>();
	FCameraFilmbackSettings Filmback = Camera->GetFilmback();
	Filmback.SensorVerticalOffset = Filmback.SensorHeight * 0.25f;
	Camera->SetFilmback(Filmback);
	FMinimalViewInfo View;
	Camera->GetCameraView(0.0f, View);
	FVector2D Screen;
	ASSERT_TRUE(View.ProjectWorldToScreen(FVector(1000.0, 0.0, 0.0), FIntRect(0, 0, 1920, 1080), Screen));
	EXPECT_NEAR(Screen.X, 960.0, 1e-2);
	// A quarter of the sensor height is half of the half height, so the offset is 0.5. That moves
	// the point by 0.5 * 540 = 270 pixels, to 810.
	EXPECT_NEAR(Screen.Y, 540.0 + 0.5 * 0.5 * 1080.0, 1e-2);
}

// The view takes the controller's rotation only if bUsePawnControlRotation is set and the pawn has
// a controller; otherwise it keeps the component's own rotation.
TEST_F(CameraViews, APawnCameraCanLookWithItsControllersRotation)
{
	ATestPawn* Pawn = World->SpawnActor<ATestPawn>(FVector::ZeroVector, FRotator(0.0, 45.0, 0.0));
	APlayerController* Controller = World->SpawnActor<APlayerController>();
	ASSERT_TRUE(Pawn && Controller);
	Controller->Possess(Pawn);
	// Set after possessing, so that nothing Possess does to the control rotation can replace it.
	Controller->SetControlRotation(FRotator(-30.0, 120.0, 0.0));
	FMinimalViewInfo View;
	Pawn->Camera->GetCameraView(0.0f, View);
	EXPECT_TRUE(View.Rotation.Equals(FRotator(0.0, 45.0, 0.0), 1e-4)) << "the camera's own rotation by default";
	Pawn->Camera->bUsePawnControlRotation = true;
	Pawn->Camera->GetCameraView(0.0f, View);
	EXPECT_TRUE(View.Rotation.Equals(FRotator(-30.0, 120.0, 0.0), 1e-4));
	// The flag stays on here, so the return to 45 degrees comes from the missing controller alone.
	Controller->UnPossess();
	Pawn->Camera->GetCameraView(0.0f, View);
	EXPECT_TRUE(View.Rotation.Equals(FRotator(0.0, 45.0, 0.0), 1e-4)) << "without a controller there is no control rotation";
}
