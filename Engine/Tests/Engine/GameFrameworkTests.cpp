/*
 * Checks how a player controller, its pawn and the game viewport work together: screen projection
 * and picking, input modes, possession, movement and interface scale. The fixture starts an engine
 * on the test map and sets a 1000 x 500 viewport, and the pixel numbers in the projection tests
 * follow from the 800 x 400 player view inside it. The life-cycle log returned by FrameworkEvents
 * is shared, so it has to be emptied before a test compares it as a whole. The config test starts
 * its own harness instead, because its setting has to be in the options before the engine is
 * built.
 */
#include "EngineFrameworkTypes.h"
#include "EngineTestHarness.h"

#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "GameFramework/PlayerInput.h"

#include <gtest/gtest.h>

namespace
{
// Googletest builds a new fixture object for each test, so each one gets its own engine. Harness
// owns that engine; the three raw pointers are borrowed from it and must not be used once Harness
// is reset.
class GameFramework : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Emptied before the harness starts, so the log holds nothing from an earlier test.
		FrameworkEvents().Empty();
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
		Options.Map = TEXT("TestMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		// A fatal failure in SetUp keeps the test body from running, so the tests can use
		// Controller, Pawn and Viewport without checking them again.
		ASSERT_TRUE(Harness->IsReady());
		Controller = Harness->GetPlayerController();
		ASSERT_NE(Controller, nullptr);
		Pawn = Controller->GetPawn<ATestPawn>();
		ASSERT_NE(Pawn, nullptr);
		Viewport = Harness->GetEngine()->GameViewport;
		// 1000 x 500 pixels; the test viewport client gives the player the middle 80%: 800 x 400 at (100, 50).
		Viewport->SetViewportSize(FIntPoint(1000, 500));
	}

	TUniquePtr<FEngineTestHarness> Harness;
	APlayerController* Controller = nullptr;
	ATestPawn* Pawn = nullptr;
	UGameViewportClient* Viewport = nullptr;
};
} // namespace

TEST_F(GameFramework, ProjectionAndDeprojectionAgreeInsideThePaddedView)
{
	// The eye is at height 100 and looks along +X, which makes +Y right and +Z up on the screen.
	// The centre pixel is 100 + 800 / 2 = 500 across and 50 + 400 / 2 = 250 down.
	Pawn->SetActorLocation(FVector(0, 0, 100));
	Pawn->SetActorRotation(FRotator(0, 0, 0));
	FVector Origin, Direction;
	ASSERT_TRUE(Controller->DeprojectScreenPositionToWorld(500.0f, 250.0f, Origin, Direction));
	EXPECT_TRUE(Origin.Equals(FVector(0, 0, 100), 1e-3));
	EXPECT_TRUE(Direction.Equals(FVector(1, 0, 0), 1e-4)) << "the centre of the player's view looks straight ahead";

	// 90 degrees of horizontal view: the right edge of the view is 45 degrees off the axis.
	ASSERT_TRUE(Controller->DeprojectScreenPositionToWorld(900.0f, 250.0f, Origin, Direction));
	// Pixel 900 is the view's right edge, 100 + 800. It lies 400 pixels from the centre, and at 45
	// degrees a ray goes as far right as forward, hence (1, 1, 0) normalised.
	EXPECT_TRUE(Direction.Equals(FVector(1, 1, 0).GetSafeNormal(), 1e-4)) << Direction.ToString();

	// All three lie in front of the eye. The first is 500 ahead, 120 right and 40 up; with 400
	// pixels per unit of slope it lands at 500 + 400 * 120 / 500 = 596 across and 250 - 400 * 40 /
	// 500 = 218 down.
	const FVector Points[] = {FVector(500, 120, 140), FVector(300, -80, 60), FVector(1000, 0, 100)};
	for (const FVector& Point : Points)
	{
		FVector2D Screen;
		ASSERT_TRUE(Controller->ProjectWorldLocationToScreen(Point, Screen));
		ASSERT_TRUE(Controller->DeprojectScreenPositionToWorld(Screen.X, Screen.Y, Origin, Direction));
		// Projection drops the depth, so the known distance from the ray's origin is put back to
		// compare whole points. This relies on Direction having unit length.
		const FVector Back = Origin + Direction * ((Point - Origin).Size());
		EXPECT_TRUE(Back.Equals(Point, 1e-2)) << Point.ToString() << " came back as " << Back.ToString();
	}
	FVector2D Relative;
	// The last argument asks for coordinates inside the player's view, so its corner (100, 50) is
	// taken off the centre pixel: (500, 250) becomes (400, 200).
	ASSERT_TRUE(Controller->ProjectWorldLocationToScreen(FVector(1000, 0, 100), Relative, true));
	EXPECT_TRUE(Relative.Equals(FVector2D(400, 200), 1e-3)) << "relative to the player's own view";
	FVector2D Behind;
	// The eye is at X = 0 and looks along +X, so this point is behind it and must be refused, not
	// mirrored onto the screen.
	EXPECT_FALSE(Controller->ProjectWorldLocationToScreen(FVector(-100, 0, 100), Behind));
}

TEST_F(GameFramework, OrthographicCamerasDeprojectParallelRays)
{
	Pawn->Camera->SetProjectionMode(ECameraProjectionMode::Orthographic);
	Pawn->Camera->SetOrthoWidth(1000.0f);
	Pawn->SetActorLocation(FVector(0, 0, 1000));
	// Looking straight down leaves the camera's right along world +Y, so the right edge of the
	// view shows up in Origin.Y.
	Pawn->SetActorRotation(FRotator(-90, 0, 0));
	FVector Origin, Direction;
	ASSERT_TRUE(Controller->DeprojectScreenPositionToWorld(900.0f, 250.0f, Origin, Direction));
	EXPECT_TRUE(Direction.Equals(FVector(0, 0, -1), 1e-4));
	EXPECT_NEAR(Origin.Y, 500.0, 1e-2) << "the right edge is half the ortho width away";
	FVector2D Screen;
	// Parallel rays keep their pixel at any depth, so 300 units further along the ray must project
	// back to the pixel it came from.
	ASSERT_TRUE(Controller->ProjectWorldLocationToScreen(Origin + Direction * 300.0, Screen));
	EXPECT_TRUE(Screen.Equals(FVector2D(900, 250), 1e-2));
}

// A camera that overrides the aspect ratio axis wins over the player's choice; otherwise the
// player's choice applies. Each case compares the controller's projection with a view built by
// hand with the constraint that should have been used, then sends the pixel back into the world.
TEST_F(GameFramework, PickingProjectsTheViewWithTheAxisTheCameraOrElseThePlayerChooses)
{
	ULocalPlayer* Player = Controller->GetLocalPlayer();
	ASSERT_NE(Player, nullptr);
	EXPECT_EQ(Player->AspectRatioAxisConstraint, AspectRatio_MaintainXFOV) << "the engine's default";
	struct FCase
	{
		const char* Name;
		ECameraProjectionMode::Type Mode;
		EAspectRatioAxisConstraint PlayerConstraint;
		bool bCameraOverrides;
		EAspectRatioAxisConstraint CameraConstraint;
		EAspectRatioAxisConstraint Used;
	};
	// Where the camera does not override, its own constraint still differs from the player's in
	// the player Y and major axis cases. Using the camera's value by mistake would therefore give
	// the wrong constraint.
	const FCase Cases[] = {
		{"ortho, default", ECameraProjectionMode::Orthographic, AspectRatio_MaintainXFOV, false, AspectRatio_MaintainXFOV, AspectRatio_MaintainXFOV},
		{"ortho, player Y", ECameraProjectionMode::Orthographic, AspectRatio_MaintainYFOV, false, AspectRatio_MaintainXFOV, AspectRatio_MaintainYFOV},
		{"ortho, camera X over player Y", ECameraProjectionMode::Orthographic, AspectRatio_MaintainYFOV, true, AspectRatio_MaintainXFOV, AspectRatio_MaintainXFOV},
		{"ortho, camera Y over player X", ECameraProjectionMode::Orthographic, AspectRatio_MaintainXFOV, true, AspectRatio_MaintainYFOV, AspectRatio_MaintainYFOV},
		{"perspective, player major axis", ECameraProjectionMode::Perspective, AspectRatio_MajorAxisFOV, false, AspectRatio_MaintainXFOV, AspectRatio_MajorAxisFOV},
		{"perspective, camera Y", ECameraProjectionMode::Perspective, AspectRatio_MaintainXFOV, true, AspectRatio_MaintainYFOV, AspectRatio_MaintainYFOV},
	};
	// The player's part of the viewport: 800 x 400 at (100, 50).
	const FIntRect PlayerRect(100, 50, 900, 450);
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Name);
		const bool bOrtho = Case.Mode == ECameraProjectionMode::Orthographic;
		// Player and camera are shared by all cases, so each pass writes every setting again,
		// including those the current projection mode does not use.
		Player->AspectRatioAxisConstraint = Case.PlayerConstraint;
		Pawn->Camera->SetProjectionMode(Case.Mode);
		Pawn->Camera->SetOrthoWidth(1000.0f);
		Pawn->Camera->SetFieldOfView(90.0f);
		Pawn->Camera->bOverrideAspectRatioAxisConstraint = Case.bCameraOverrides;
		Pawn->Camera->AspectRatioAxisConstraint = Case.CameraConstraint;
		// The perspective view is both pitched and turned, so swapped or flipped axes cannot
		// cancel out as they might in an axis-aligned view.
		Pawn->SetActorLocation(bOrtho ? FVector(0, 0, 1000) : FVector(0, 0, 100));
		Pawn->SetActorRotation(bOrtho ? FRotator(-90, 0, 0) : FRotator(-10, 30, 0));

		FMinimalViewInfo Expected;
		// The camera supplies position, rotation and lens; the aspect ratio of the player's view,
		// 800 / 400 = 2, and the expected constraint are then forced in to make the reference.
		Pawn->Camera->GetCameraView(0.0f, Expected);
		Expected.AspectRatio = 2.0f;
		Expected.AspectRatioAxisConstraint = Case.Used;
		// Perspective half extents are measured at unit distance, so they are scaled to the 500
		// units at which the first point lies. Orthographic ones are already world units.
		const double HalfWidth = Expected.GetProjectionHalfExtents().X * (bOrtho ? 1.0 : 500.0);
		// Holding X gives half of the 1000 ortho width, or tan(45) * 500, so 500 either way.
		// Holding Y applies that 500 to the height, and the 2:1 view doubles it to 1000 across.
		// The major axis of this view is the horizontal one, so that case also gives 500.
		EXPECT_NEAR(HalfWidth, Case.Used == AspectRatio_MaintainYFOV ? 1000.0 : 500.0, 1e-3);

		const FMatrix Axes = FRotationMatrix(Expected.Rotation);
		const FVector Forward = Axes.GetScaledAxis(EAxis::X), Right = Axes.GetScaledAxis(EAxis::Y), Up = Axes.GetScaledAxis(EAxis::Z);
		// The first point sits exactly on the right edge. In the major axis case the third lies
		// below the view, 210 down where the half height at 300 units is 150, so projection must
		// also accept points outside the rectangle.
		const FVector Points[] = {
			Expected.Location + Forward * 500.0 + Right * HalfWidth,
			Expected.Location + Forward * 700.0 - Right * 240.0 + Up * 130.0,
			Expected.Location + Forward * 300.0 + Right * 35.0 - Up * 210.0,
		};
		for (const FVector& Point : Points)
		{
			FVector2D Screen, ExpectedScreen;
			ASSERT_TRUE(Controller->ProjectWorldLocationToScreen(Point, Screen));
			ASSERT_TRUE(Expected.ProjectWorldToScreen(Point, PlayerRect, ExpectedScreen));
			EXPECT_TRUE(Screen.Equals(ExpectedScreen, 1e-3)) << Point.ToString() << ": " << Screen.ToString() << " instead of " << ExpectedScreen.ToString();
			FVector Origin, Direction;
			ASSERT_TRUE(Controller->DeprojectScreenPositionToWorld(Screen.X, Screen.Y, Origin, Direction));
			// The dot product gives the distance along the ray. Unlike the plain distance it does
			// not depend on where the ray starts, so one formula serves both projection modes.
			const FVector Back = Origin + Direction * ((Point - Origin) | Direction);
			EXPECT_TRUE(Back.Equals(Point, 1e-2)) << Point.ToString() << " came back as " << Back.ToString();
			if (bOrtho)
			{
				// What lies behind an orthographic camera is in view, so a trace along the ray must find it.
				EXPECT_GT((Expected.Location - Origin) | Direction, 1.0e5) << "the ray starts behind the camera";
			}
		}
		// HalfWidth already reflects the constraint, so this point lands on pixel 900 in each
		// case; a wrong axis would put it at half or twice the distance from the centre.
		FVector2D Edge;
		ASSERT_TRUE(Controller->ProjectWorldLocationToScreen(Points[0], Edge));
		EXPECT_NEAR(Edge.X, 900.0, 1e-3) << "half the width to the right lands on the player's right edge";
	}
}

TEST(LocalPlayerConfig, TheAspectRatioAxisComesFromTheEngineConfig)
{
	FEngineTestOptions Options;
	Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/Project");
	Options.Map = TEXT("TestMap");
	// The entry holds section, key and value. The value must differ from the default,
	// AspectRatio_MaintainXFOV, or the test would pass without the config being read.
	Options.EngineConfig.Add(MakeTuple(FString(TEXT("/Script/Engine.LocalPlayer")), FString(TEXT("AspectRatioAxisConstraint")), FString(TEXT("AspectRatio_MaintainYFOV"))));
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	ULocalPlayer* Player = Harness.GetPlayerController() ? Harness.GetPlayerController()->GetLocalPlayer() : nullptr;
	ASSERT_NE(Player, nullptr);
	EXPECT_EQ(Player->AspectRatioAxisConstraint, AspectRatio_MaintainYFOV);
}

TEST_F(GameFramework, MouseInputModesAndCursorAreRecorded)
{
	float X = 0, Y = 0;
	EXPECT_FALSE(Controller->GetMousePosition(X, Y)) << "no mouse over the viewport yet";
	Viewport->SetMousePosition(FVector2D(320, 240));
	ASSERT_TRUE(Controller->GetMousePosition(X, Y));
	EXPECT_FLOAT_EQ(X, 320.0f);
	EXPECT_FLOAT_EQ(Y, 240.0f);
	FVector Origin, Direction;
	EXPECT_TRUE(Controller->DeprojectMousePositionToWorld(Origin, Direction));

	// Interface-only input makes the viewport ignore input, so the key press below is refused.
	// Switching to game and interface lifts that, and the same press is accepted and held down.
	Controller->SetInputMode(FInputModeUIOnly().SetLockMouseToViewportBehavior(EMouseLockMode::DoNotLock));
	EXPECT_EQ(Controller->GetInputModeKind(), EInputModeKind::UIOnly);
	EXPECT_TRUE(Viewport->IgnoreInput());
	EXPECT_FALSE(Controller->InputKey(EKeys::A, IE_Pressed));
	Controller->SetInputMode(FInputModeGameAndUI().SetHideCursorDuringCapture(false));
	EXPECT_EQ(Controller->GetInputModeKind(), EInputModeKind::GameAndUI);
	EXPECT_FALSE(Controller->GetHideCursorDuringCapture());
	EXPECT_FALSE(Viewport->IgnoreInput());
	EXPECT_TRUE(Controller->InputKey(EKeys::A, IE_Pressed));
	EXPECT_TRUE(Controller->IsInputKeyDown(EKeys::A));
	EXPECT_EQ(Controller->GetMouseCursor(), EMouseCursor::None) << "a hidden cursor has no shape";
	Controller->SetShowMouseCursor(true);
	EXPECT_TRUE(Controller->ShouldShowMouseCursor());
	EXPECT_EQ(Controller->GetMouseCursor(), EMouseCursor::Default);
	// The chosen shape is reported only while the cursor is shown, so this has to follow
	// SetShowMouseCursor.
	Controller->CurrentMouseCursor = EMouseCursor::Crosshairs;
	EXPECT_EQ(Controller->GetMouseCursor(), EMouseCursor::Crosshairs);
}

TEST_F(GameFramework, PossessionMovesTheViewAndInputBetweenPawns)
{
	ATestPawn* Other = Harness->GetWorld()->SpawnActor<ATestPawn>(FVector(500, 0, 0), FRotator::ZeroRotator);
	ASSERT_NE(Other, nullptr);
	// Drops what start-up and the spawn above logged, so the list can be compared as a whole.
	FrameworkEvents().Empty();
	Controller->Possess(Other);
	// The old pawn is let go before the new one is taken, so the two never share the controller.
	const TArray<FString> Expected = {Pawn->GetName() + TEXT(":UnPossessed"), Other->GetName() + TEXT(":PossessedBy")};
	EXPECT_EQ(FrameworkEvents(), Expected);
	EXPECT_EQ(Pawn->GetController(), nullptr);
	EXPECT_EQ(Other->GetController(), Controller);
	EXPECT_EQ(Controller->GetViewTarget(), Other);
	TArray<UInputComponent*> Stack = Controller->GetInputStack();
	// Guards the index below, and expects at least one more input component under the pawn's.
	ASSERT_GE(Stack.Num(), 2);
	EXPECT_EQ(Stack[0], Other->InputComponent) << "the possessed pawn's input is on top";
	EXPECT_FALSE(Stack.Contains(Pawn->InputComponent.Get()));

	FVector ViewLocation;
	FRotator ViewRotation;
	Controller->GetPlayerViewPoint(ViewLocation, ViewRotation);
	EXPECT_TRUE(ViewLocation.Equals(FVector(500, 0, 0)));

	// Destroying the possessed pawn must clear the controller's pawn and turn the view back to the
	// controller itself, so neither keeps pointing at a destroyed actor.
	Other->Destroy();
	EXPECT_EQ(Controller->GetPawn(), nullptr);
	EXPECT_EQ(Controller->GetViewTarget(), Controller);
}

TEST_F(GameFramework, FloatingMovementIntegratesInputAndStops)
{
	Pawn->SetActorLocation(FVector::ZeroVector);
	for (int32 Frame = 0; Frame < 60; ++Frame)
	{
		// Input lasts for one tick and has to be added again each frame; the 60 frames of 1/60
		// second make up one second. Once the loop ends, the pawn slows down.
		Pawn->AddMovementInput(FVector(1, 0, 0), 1.0f);
		Harness->Tick(1.0f / 60.0f);
	}
	EXPECT_NEAR(Pawn->GetVelocity().X, Pawn->Movement->MaxSpeed, 1.0) << "reaches the top speed in well under a second";
	const double Moved = Pawn->GetActorLocation().X;
	// More than 900 units in one second means an average speed above 900, so acceleration may use
	// up only a small part of that second.
	EXPECT_GT(Moved, 900.0);
	Harness->AdvanceSeconds(1.0);
	EXPECT_TRUE(Pawn->GetVelocity().IsNearlyZero()) << "decelerates to a stop without input";
	EXPECT_LT(Pawn->GetActorLocation().X - Moved, 200.0);
}

TEST_F(GameFramework, TheViewportScaleRuleCountsNonPositiveResultsAsOne)
{
	struct FCase
	{
		FIntPoint Size;
		float Scale;
	};
	// The default curve over the shortest side.
	const FCase Cases[] = {{FIntPoint(1920, 1080), 1.0f}, {FIntPoint(1280, 720), 0.666f}, {FIntPoint(3840, 2160), 1.0f + 7.0f * 1080.0f / 7560.0f}, {FIntPoint(200, 100), 0.444f}};
	// For 3840 x 2160 the shortest side is 2160, which is 1080 past the 1080 mark, so the curve
	// gives 1 + 7 * 1080 / 7560 = 2.
	for (const FCase& Case : Cases)
	{
		Viewport->SetViewportSize(Case.Size);
		EXPECT_NEAR(Viewport->GetDPIScale(), Case.Scale, 1e-4) << Case.Size.X;
	}
	// Replaces the default curve for the rest of the test: 2160 / 1080 gives 2. An empty viewport
	// gives 0 / 1080 = 0, which must be reported as 1.
	Viewport->SetDPIScaleRule([](FIntPoint Size)
							  { return FMath::Min(Size.X, Size.Y) / 1080.0f; });
	Viewport->SetViewportSize(FIntPoint(3840, 2160));
	EXPECT_FLOAT_EQ(Viewport->GetDPIScale(), 2.0f);
	Viewport->SetViewportSize(FIntPoint(0, 0));
	EXPECT_FLOAT_EQ(Viewport->GetDPIScale(), 1.0f);
	FVector2D Origin, Size;
	// The custom rule is still set and gives about 0.46 here, yet the view rectangle stays in
	// unscaled pixels: a tenth of the size as margin on each side.
	Viewport->SetViewportSize(FIntPoint(1000, 500));
	ASSERT_TRUE(Viewport->GetFirstPlayerViewRect(Origin, Size));
	EXPECT_EQ(Origin, FVector2D(100, 50));
	EXPECT_EQ(Size, FVector2D(800, 400));
}
