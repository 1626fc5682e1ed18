/*
 * Steers the 3D camera pawn with key events, direct input calls and timer time, then checks where
 * the camera stands, which way it looks and what it announces. The fixture opens the 3D view,
 * keeps the possessed pawn and adds a listener that records the position and rotation broadcasts,
 * so a test can compare the pawn's state with what others were told. Camera moves run as timed
 * steps: a test either lets the harness pass time or calls the step method itself when the exact
 * number of steps matters. Held keys decide what a look or zoom input means, so the order of
 * presses and releases is part of each scenario.
 */
#include "PlayerControllerTestFixture.h"

#include "CameraEventTestTypes.h"
#include "CineCameraComponent.h"
#include "Core/HVSpectatorPawn.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "GameFramework/FloatingPawnMovement.h"
#include "InputActionValue.h"
#include "InputCoreTypes.h"
#include "Engine/LocalPlayer.h"
#include "Managers/SelectionManager.h"
#include "PlayerControllerTestTypes.h"
#include "ProceduralMeshComponent.h"
#include "TimerManager.h"

namespace
{
/** The 3D view of the editing map, its pawn possessed, the pointer in the middle of the view. */
class FSpectatorPawnTest : public FPlayerControllerTest
{
protected:
	// A fatal failure here makes GoogleTest skip the test body, so the tests can use Pawn without
	// checking it again.
	void SetUp() override
	{
		FPlayerControllerTest::SetUp();
		Controller()->SwitchTo3DMode();
		TickFrame();
		Pawn = Cast<AHVSpectatorPawn>(Controller()->GetHVSpectatorPawn());
		ASSERT_NE(Pawn, nullptr);
		ASSERT_EQ(Controller()->GetPawn(), Pawn);
		const FIntPoint Size = GetViewportSize();
		PointAt(FVector2D(Size.X * 0.5, Size.Y * 0.5));
		Listener = NewObject<UCameraEventListener>();
		// Garbage collection does not see a plain pointer in a test class, and a dynamic delegate
		// refers to its object only weakly. The listener is therefore put into Keep as well.
		Keep.Emplace(Listener);
		Controller()->OnSpectatorCameraPositionChanged.AddDynamic(Listener, &UCameraEventListener::HandlePosition);
		Controller()->OnCameraRotationChanged.AddDynamic(Listener, &UCameraEventListener::HandleRotation);
	}

	// Sets the pointer both through the application and in the game viewport, so whichever of the
	// two a piece of code reads, it finds the same place.
	void PointAt(FVector2D Screen)
	{
		App().MoveMouse(Screen);
		Harness->GetEngine()->GameViewport->SetMousePosition(Screen);
	}

	/** Puts the camera at once where a move of one step takes it. */
	void Place(const FVector& Location, const FRotator& Rotation)
	{
		// With a duration of exactly one step, the single update called by hand finishes the move
		// and no world time has to pass. Going through the pawn's own move also brings its pitch
		// and the camera's tilt up to date, which the tilt tests rely on.
		Pawn->SmoothMoveCameraTo(Location, Rotation, AHVSpectatorPawn::SmoothMoveStep);
		Pawn->UpdateSmoothMovement();
	}

	FTimerManager& Timers() const { return Harness->GetWorld()->GetTimerManager(); }

	AHVSpectatorPawn* Pawn = nullptr;
	UCameraEventListener* Listener = nullptr;
};
} // namespace

TEST_F(FSpectatorPawnTest, TheCameraHangsOnTheRootAndTheMarkerIsAHiddenSphere)
{
	EXPECT_EQ(Pawn->MainCamera->GetAttachParent(), Pawn->SceneRoot);
	// With no offset from the root, the actor's location is also the camera's location. Several
	// tests below read the one as the other.
	EXPECT_EQ(Pawn->MainCamera->GetRelativeLocation(), FVector::ZeroVector);
	EXPECT_EQ(Pawn->MovementComponent->MaxSpeed, 1500.0f);
	EXPECT_TRUE(Pawn->OrbitPivotVisualizer->bHiddenInGame);
	ASSERT_EQ(Pawn->OrbitPivotVisualizer->GetNumSections(), 1);
	// 16 rings of 17 columns, 15 bands of 16 quads.
	EXPECT_EQ(Pawn->OrbitPivotVisualizer->GetProcMeshSection(0)->ProcVertexBuffer.Num(), 16 * 17);
	// 16 quads round a ring need 17 columns, as the seam is stored twice. Two triangles for each
	// quad give 15 * 16 * 6 = 1440 indices over 272 vertices.
	EXPECT_EQ(Pawn->OrbitPivotVisualizer->GetProcMeshSection(0)->ProcIndexBuffer.Num(), 15 * 16 * 6);
	// Radius 5, from the south pole up to the north pole.
	const TArray<FProcMeshVertex>& Vertices = Pawn->OrbitPivotVisualizer->GetProcMeshSection(0)->ProcVertexBuffer;
	EXPECT_TRUE(Vertices[0].Position.Equals(FVector(0.0, 0.0, -5.0), 1e-4));
	EXPECT_TRUE(Vertices.Last().Position.Equals(FVector(0.0, 0.0, 5.0), 1e-4));
	// Index 8 * 17 + 4 = 140 is column 4 of ring 8, a quarter of the way round. On a sphere about
	// the origin the outward normal is the position divided by the radius.
	EXPECT_TRUE(Vertices[8 * 17 + 4].Normal.Equals(Vertices[8 * 17 + 4].Position / 5.0, 1e-4));
	// The start: the default place and a view 30 degrees down, held by the controller too.
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(FVector(0.0, 0.0, 150.0), 1e-3));
	EXPECT_FLOAT_EQ(Pawn->GetCurrentPitch(), -30.0f);
	EXPECT_NEAR(Pawn->MainCamera->GetComponentRotation().Pitch, -30.0, 1e-3);
}

TEST_F(FSpectatorPawnTest, LookSpeedFollowsTheFocalLength)
{
	struct FCase
	{
		float FocalLength;
		float LookFactor;
		float PanFactor;
	};
	// The expected values fit 35 / focal length, held between 0.1 and 1.5 for looking, and five
	// times that ratio, held between 1 and 6 for panning. A 10 mm lens gives 3.5 and 17.5, cut to
	// 1.5 and 6. A 350 mm lens gives 0.1, just on the limit, and 0.5, raised to 1. Taken
	// literally, 0.5 mm would hit the upper limits, so the last case tells the fallback apart from
	// the clamp.
	const FCase Cases[] = {
		{35.0f, 1.0f, 5.0f},
		{70.0f, 0.5f, 2.5f},
		{10.0f, 1.5f, 6.0f},  // both upper clamps
		{350.0f, 0.1f, 1.0f}, // both lower clamps
		{0.5f, 1.0f, 5.0f},	  // no usable lens: counted as 35 mm
	};
	for (const FCase& Case : Cases)
	{
		// Written directly: the lens limits would not let 0.5 mm through the setter.
		Pawn->MainCamera->CurrentFocalLength = Case.FocalLength;
		EXPECT_NEAR(Pawn->GetLookFactor(), Case.LookFactor, 1e-5) << Case.FocalLength;
		EXPECT_NEAR(Pawn->GetPanFactor(), Case.PanFactor, 1e-5) << Case.FocalLength;
	}
	// The sensitivity multiplies the lens factor: 2 * 35 / 70 = 1.
	Pawn->MouseSensitivity = 2.0f;
	Pawn->MainCamera->CurrentFocalLength = 70.0f;
	EXPECT_NEAR(Pawn->GetLookFactor(), 1.0f, 1e-5);
}

TEST_F(FSpectatorPawnTest, LookingTurnsOnlyWhileTheRightButtonIsHeldAndKeepsThePitchWithin89Degrees)
{
	// Without the right button the same kind of input must leave both angles at their opening
	// values.
	Pawn->InputLook(FInputActionValue(FVector2D(10.0, 10.0)));
	EXPECT_FLOAT_EQ(Pawn->GetCurrentYaw(), 0.0f);
	EXPECT_FLOAT_EQ(Pawn->GetCurrentPitch(), -30.0f);

	Key(EKeys::RightMouseButton, IE_Pressed);
	ASSERT_TRUE(Pawn->IsLooking());
	EXPECT_FALSE(Controller()->ShouldShowMouseCursor());
	// The opening lens turns the view one degree for each unit of input: yaw 0 + 10 = 10 and pitch
	// -30 + 5 = -25.
	Pawn->InputLook(FInputActionValue(FVector2D(10.0, 5.0)));
	EXPECT_FLOAT_EQ(Pawn->GetCurrentYaw(), 10.0f);
	EXPECT_FLOAT_EQ(Pawn->GetCurrentPitch(), -25.0f);
	// The actor carries the yaw, the camera the pitch.
	EXPECT_NEAR(Pawn->GetActorRotation().Yaw, 10.0, 1e-4);
	EXPECT_NEAR(Pawn->GetActorRotation().Pitch, 0.0, 1e-4);
	EXPECT_NEAR(Pawn->MainCamera->GetRelativeRotation().Pitch, -25.0, 1e-4);
	ASSERT_FALSE(Listener->Rotations.IsEmpty());
	EXPECT_NEAR(Listener->Rotations.Last().Yaw, 10.0, 1e-3);

	// Both inputs overshoot by far: -25 - 1000 stops at -89, and the next one starts from there
	// and stops at 89. Straight up or down, yaw and roll would turn about the same axis, which the
	// limit keeps out of reach.
	Pawn->InputLook(FInputActionValue(FVector2D(0.0, -1000.0)));
	EXPECT_FLOAT_EQ(Pawn->GetCurrentPitch(), -89.0f);
	Pawn->InputLook(FInputActionValue(FVector2D(0.0, 5000.0)));
	EXPECT_FLOAT_EQ(Pawn->GetCurrentPitch(), 89.0f);

	Key(EKeys::RightMouseButton, IE_Released);
	EXPECT_FALSE(Pawn->IsLooking());
	EXPECT_TRUE(Controller()->ShouldShowMouseCursor());
}

TEST_F(FSpectatorPawnTest, ZoomMovesAlongTheCursorRayAQuarterStepWithoutShift)
{
	FVector Origin, Direction;
	ASSERT_TRUE(Controller()->DeprojectMousePositionToWorld(Origin, Direction));
	const FVector Start = Pawn->GetActorLocation();
	Pawn->InputZoom(FInputActionValue(1.0f));
	// 37.5 is a quarter of the full step of 150 that the shifted zoom below takes.
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Start + Direction * 37.5, 1e-3));
	ASSERT_FALSE(Listener->Positions.IsEmpty());

	Key(EKeys::LeftShift, IE_Pressed);
	const FVector Shifted = Pawn->GetActorLocation();
	// The ray is taken afresh because the camera has moved since the first one. The negative input
	// then goes backwards along it by the full 150.
	ASSERT_TRUE(Controller()->DeprojectMousePositionToWorld(Origin, Direction));
	Pawn->InputZoom(FInputActionValue(-1.0f));
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Shifted - Direction * 150.0, 1e-3));
	Key(EKeys::LeftShift, IE_Released);
}

TEST_F(FSpectatorPawnTest, ZoomWhileLookingChangesTheSpeedWithin100To10000)
{
	Key(EKeys::RightMouseButton, IE_Pressed);
	const FVector Start = Pawn->GetActorLocation();
	// While looking, the wheel changes the speed and not the place: one unit raises 1500 to 1750.
	// The inputs of plus and minus 1000 are large enough to run into both limits. The movement
	// component's maximum has to follow each time, as it is what bounds the flight.
	Pawn->InputZoom(FInputActionValue(1.0f));
	EXPECT_FLOAT_EQ(Pawn->MovementSpeed, 1750.0f);
	EXPECT_FLOAT_EQ(Pawn->MovementComponent->MaxSpeed, 1750.0f);
	EXPECT_EQ(Pawn->GetActorLocation(), Start);
	Pawn->InputZoom(FInputActionValue(1000.0f));
	EXPECT_FLOAT_EQ(Pawn->MovementSpeed, 10000.0f);
	Pawn->InputZoom(FInputActionValue(-1000.0f));
	EXPECT_FLOAT_EQ(Pawn->MovementSpeed, 100.0f);
	EXPECT_FLOAT_EQ(Pawn->MovementComponent->MaxSpeed, 100.0f);
}

TEST_F(FSpectatorPawnTest, OrbitingStartsAndEndsWithAltWhileTheOrbitActionIsHeld)
{
	// The action is pressed before Alt, so the orbit has to begin on the Alt press. The end of the
	// test covers the opposite order.
	Key(EKeys::MiddleMouseButton, IE_Pressed);
	ASSERT_TRUE(Pawn->IsOrbitActionHeld());
	EXPECT_FALSE(Pawn->IsOrbiting());

	// Held alone the action pans: the view keeps its direction.
	const FVector Start = Pawn->GetActorLocation();
	Pawn->InputLook(FInputActionValue(FVector2D(1.0, 0.0)));
	EXPECT_FLOAT_EQ(Pawn->GetCurrentYaw(), 0.0f);
	EXPECT_NEAR(FVector::Dist(Pawn->GetActorLocation(), Start), 10.0, 1e-3);

	Key(EKeys::LeftAlt, IE_Pressed);
	ASSERT_TRUE(Pawn->IsOrbiting());
	ASSERT_TRUE(Pawn->HasOrbitPivot());
	EXPECT_FALSE(Pawn->OrbitPivotVisualizer->bHiddenInGame);
	EXPECT_TRUE(Pawn->OrbitPivotVisualizer->GetComponentLocation().Equals(Pawn->GetOrbitPivot(), 1e-3));

	// An orbit step keeps the distance to the pivot and turns the view with it.
	const double Distance = FVector::Dist(Pawn->GetActorLocation(), Pawn->GetOrbitPivot());
	// Yaw goes from 0 to 20 and pitch from -30 to -20, while the camera travels on a sphere round
	// the pivot. A step that only turned the view would leave the distance alone too, but the
	// pivot would drift out of sight.
	Pawn->InputLook(FInputActionValue(FVector2D(20.0, 10.0)));
	EXPECT_FLOAT_EQ(Pawn->GetCurrentYaw(), 20.0f);
	EXPECT_FLOAT_EQ(Pawn->GetCurrentPitch(), -20.0f);
	EXPECT_NEAR(FVector::Dist(Pawn->GetActorLocation(), Pawn->GetOrbitPivot()), Distance, 1e-3);
	// Right-clicking during an orbit is ignored.
	Key(EKeys::RightMouseButton, IE_Pressed);
	EXPECT_FALSE(Pawn->IsLooking());
	Key(EKeys::RightMouseButton, IE_Released);

	// Letting go of Alt ends the orbit and drops its pivot but leaves the action held, so the next
	// Alt press can start a new orbit without another middle click.
	Key(EKeys::LeftAlt, IE_Released);
	EXPECT_FALSE(Pawn->IsOrbiting());
	EXPECT_FALSE(Pawn->HasOrbitPivot());
	EXPECT_TRUE(Pawn->OrbitPivotVisualizer->bHiddenInGame);
	EXPECT_TRUE(Pawn->IsOrbitActionHeld());

	Key(EKeys::LeftAlt, IE_Pressed);
	EXPECT_TRUE(Pawn->IsOrbiting());
	// Ending the orbit by the other key must clean up in the same way. Alt stays down here, which
	// the last part of the test needs.
	Key(EKeys::MiddleMouseButton, IE_Released);
	EXPECT_FALSE(Pawn->IsOrbitActionHeld());
	EXPECT_FALSE(Pawn->IsOrbiting());
	EXPECT_TRUE(Pawn->OrbitPivotVisualizer->bHiddenInGame);
	EXPECT_TRUE(Controller()->ShouldShowMouseCursor());

	// Alt already down: the orbit starts with the action.
	Key(EKeys::MiddleMouseButton, IE_Pressed);
	EXPECT_TRUE(Pawn->IsOrbiting());
	Key(EKeys::MiddleMouseButton, IE_Released);
	Key(EKeys::LeftAlt, IE_Released);
}

TEST_F(FSpectatorPawnTest, ThePivotFallsBackAlongTheRayWhenNothingIsHit)
{
	struct FCase
	{
		const char* Name;
		double Height;
		double Pitch;
		double ExpectedDistance;
	};
	// A negative ExpectedDistance means that the distance is worked out from the ray. With a pitch
	// of -30 the way to the ground is height / sin(30): 2500 gives 5000, too far, so the pivot
	// falls back to 2000, while 500 gives 1000, which is used.
	const FCase Cases[] = {
		{"upward ray", 100.0, 30.0, 2000.0},
		{"ground 5000 away", 2500.0, -30.0, 2000.0},
		{"ground 1000 away", 500.0, -30.0, -1.0}, // where the ray meets the ground
	};
	for (const FCase& Case : Cases)
	{
		// Far from anything the map holds, so the trace meets nothing.
		Place(FVector(100000.0, 100000.0, Case.Height), FRotator(Case.Pitch, 0.0, 0.0));
		// The frame lets the player's view catch up with the new place before the ray is read from
		// it.
		TickFrame();
		FVector Origin, Direction;
		ASSERT_TRUE(Controller()->DeprojectMousePositionToWorld(Origin, Direction)) << Case.Name;
		Key(EKeys::LeftAlt, IE_Pressed);
		Key(EKeys::MiddleMouseButton, IE_Pressed);
		ASSERT_TRUE(Pawn->HasOrbitPivot()) << Case.Name;
		// Solves Origin.Z + Distance * Direction.Z = 0 for the ground at height 0, for example 500
		// / 0.5 = 1000. The check against 1000 allows 10 units, because the ray need not start
		// exactly at the camera's own place.
		const double Distance = Case.ExpectedDistance > 0.0 ? Case.ExpectedDistance : -(Origin.Z / Direction.Z);
		EXPECT_TRUE(Pawn->GetOrbitPivot().Equals(Origin + Direction * Distance, 1e-2)) << Case.Name;
		EXPECT_NEAR(Distance, Case.ExpectedDistance > 0.0 ? Case.ExpectedDistance : 1000.0, 10.0) << Case.Name;
		// Both keys go up in each round, so the next case starts a new orbit and with it a new
		// pivot.
		Key(EKeys::MiddleMouseButton, IE_Released);
		Key(EKeys::LeftAlt, IE_Released);
	}
}

TEST_F(FSpectatorPawnTest, WithoutRoomsFramingGoesToTheStartOverOneSecond)
{
	Place(FVector(500.0, -300.0, 800.0), FRotator(-60.0, 45.0, 0.0));
	Pawn->MoveCameraToStart();
	// Half a second is too early to have arrived. With the 0.6 seconds below, 1.1 seconds have
	// passed, which leaves room for the last timer step to fall slightly after the full second.
	Harness->AdvanceSeconds(0.5);
	EXPECT_FALSE(Pawn->GetActorLocation().Equals(FVector(0.0, 0.0, 150.0), 1.0));
	Harness->AdvanceSeconds(0.6);
	EXPECT_FALSE(Timers().IsTimerActive(Pawn->GetSmoothMoveTimerHandle()));
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(FVector(0.0, 0.0, 150.0), 1e-3));
	EXPECT_NEAR(Controller()->GetControlRotation().Pitch, -30.0, 1e-3);
	// Control rotation may come back as 0 to 360, where a tiny negative yaw reads as almost 360.
	// Normalizing brings it back next to 0 before the comparison.
	EXPECT_NEAR(FRotator::NormalizeAxis(Controller()->GetControlRotation().Yaw), 0.0, 1e-3);
}

TEST_F(FSpectatorPawnTest, AOneSecondMoveTakes63StepsAndANewMoveReplacesTheRunningOne)
{
	const FVector Target(1000.0, 0.0, 150.0);
	Pawn->SmoothMoveCameraTo(Target, FRotator(-30.0, 90.0, 0.0), 1.0f);
	const FTimerHandle First = Pawn->GetSmoothMoveTimerHandle();
	ASSERT_TRUE(Timers().IsTimerActive(First));
	// Runs steps 1 to 62 by hand. No world time passes meanwhile, so the timer adds no steps of
	// its own and the count is exact. At 62/63 of the time a quadratic ease-out has covered 1 -
	// (1/63)^2 of the way, about 999.75 of 1000: past the 999 checked below, yet still short of
	// the target.
	for (int32 Step = 1; Step < 63; ++Step)
	{
		Pawn->UpdateSmoothMovement();
	}
	EXPECT_TRUE(Timers().IsTimerActive(First));
	EXPECT_FALSE(Pawn->GetActorLocation().Equals(Target, 1e-3));
	// Ease-out: after half the time three quarters of the way would be covered; at the 62nd step nearly all.
	EXPECT_GT(Pawn->GetActorLocation().X, 999.0);
	Pawn->UpdateSmoothMovement();
	EXPECT_FALSE(Timers().IsTimerActive(First));
	// Compared without tolerance: the last step has to land on the target itself, not on an
	// interpolated value close to it.
	EXPECT_EQ(Pawn->GetActorLocation(), Target);
	EXPECT_FLOAT_EQ(Pawn->GetCurrentYaw(), 90.0f);

	Pawn->SmoothMoveCameraTo(FVector::ZeroVector, FRotator(-30.0, 0.0, 0.0), 1.0f);
	const FTimerHandle Second = Pawn->GetSmoothMoveTimerHandle();
	Harness->AdvanceSeconds(0.2);
	// Starts 0.2 seconds into the previous move. If the old timer kept running, two moves would
	// pull the camera towards different targets, so its handle must be dead while the new one is
	// active.
	Pawn->SmoothMoveCameraTo(Target, FRotator(-30.0, 0.0, 0.0), 1.0f);
	EXPECT_FALSE(Timers().IsTimerActive(Second));
	EXPECT_TRUE(Timers().IsTimerActive(Pawn->GetSmoothMoveTimerHandle()));
	Harness->AdvanceSeconds(1.2);
	EXPECT_TRUE(Pawn->GetActorLocation().Equals(Target, 1e-3));
	EXPECT_FALSE(Timers().IsTimerActive(Pawn->GetSmoothMoveTimerHandle()));
}

TEST_F(FSpectatorPawnTest, TiltCorrectionIsFullUpTo30DegreesAndFadesOutBy50)
{
	// The expected sensor shift below is tan(angle) * 35, so the lens is fixed at 35 mm first.
	Pawn->SetFocalLength(35.0f);
	struct FCase
	{
		double Pitch;
		double CameraPitch;
		double ShiftPitch;
	};
	// The pitch is split between turning the camera and shifting the sensor, and the two parts add
	// up to the pitch asked for. At 40 degrees the correction is at (50 - 40) / (50 - 30) = 0.5,
	// so 20 degrees go to each. At 20 degrees the shift takes it all, at 60 nothing.
	const FCase Cases[] = {
		{-20.0, 0.0, -20.0},
		{-40.0, -20.0, -20.0},
		{-60.0, -60.0, 0.0},
	};
	Pawn->SetTiltCorrectionEnabled(true);
	for (const FCase& Case : Cases)
	{
		Place(Pawn->GetActorLocation(), FRotator(Case.Pitch, 0.0, 0.0));
		EXPECT_NEAR(Pawn->MainCamera->GetRelativeRotation().Pitch, Case.CameraPitch, 1e-3) << Case.Pitch;
		// For a shift of -20 degrees the offset is tan(-20) * 35, about -12.74.
		EXPECT_NEAR(Pawn->MainCamera->GetFilmback().SensorVerticalOffset, FMath::Tan(FMath::DegreesToRadians(Case.ShiftPitch)) * 35.0, 0.011) << Case.Pitch;
	}
	// Puts the camera back where the correction is full, so that switching it off has something to
	// undo: the pitch must return and the offset vanish without another move.
	Place(Pawn->GetActorLocation(), FRotator(-20.0, 0.0, 0.0));
	Pawn->SetTiltCorrectionEnabled(false);
	EXPECT_NEAR(Pawn->MainCamera->GetRelativeRotation().Pitch, -20.0, 1e-3);
	EXPECT_EQ(Pawn->MainCamera->GetFilmback().SensorVerticalOffset, 0.0f);
}

TEST_F(FSpectatorPawnTest, LensSettersAndThePlanViewAnnouncement)
{
	const float Before = Pawn->MainCamera->GetCurrentFocalLength();
	EXPECT_FLOAT_EQ(Pawn->ChangeFocalLength(2.5f), Before + 2.5f);
	EXPECT_FLOAT_EQ(Pawn->MainCamera->GetCurrentFocalLength(), Before + 2.5f);
	// Strength runs against the f-number: 0 closes the aperture to 22, and 25 opens it to 1.2.
	Pawn->SetFocusStrength(0.0f);
	EXPECT_FLOAT_EQ(Pawn->MainCamera->GetCurrentAperture(), 22.0f);
	Pawn->SetFocusStrength(25.0f);
	EXPECT_NEAR(Pawn->MainCamera->GetCurrentAperture(), 1.2f, 1e-5);

	// Emptied first, so that the last entry can only come from the switch to the plan. FRotator
	// takes pitch, yaw and roll in that order, so the plan is announced as yaw -90.
	Listener->Rotations.Reset();
	Controller()->SwitchTo2DMode();
	ASSERT_FALSE(Listener->Rotations.IsEmpty());
	EXPECT_EQ(Listener->Rotations.Last(), FRotator(0.0, -90.0, 0.0));
}

TEST_F(FSpectatorPawnTest, TheRotateKeysFlyUpUnlessTheOrbitActionIsHeld)
{
	// Nothing takes the rotate keys for an object here, so they move the camera vertically.
	const double Height = Pawn->GetActorLocation().Z;
	Key(EKeys::E, IE_Pressed);
	Harness->AdvanceSeconds(0.5);
	Key(EKeys::E, IE_Released);
	// Floating movement slows down over time after the key is released. This wait lets the camera
	// come to rest, so that the height read for the second half of the test no longer changes by
	// itself.
	Harness->AdvanceSeconds(0.5);
	EXPECT_GT(Pawn->GetActorLocation().Z, Height + 10.0);
	ASSERT_FALSE(Listener->Positions.IsEmpty());
	EXPECT_GT(Listener->Positions.Last().Z, Height);

	Key(EKeys::MiddleMouseButton, IE_Pressed);
	const double Held = Pawn->GetActorLocation().Z;
	Key(EKeys::Q, IE_Pressed);
	Harness->AdvanceSeconds(0.5);
	Key(EKeys::Q, IE_Released);
	Harness->AdvanceSeconds(0.5);
	EXPECT_NEAR(Pawn->GetActorLocation().Z, Held, 1e-3);
	Key(EKeys::MiddleMouseButton, IE_Released);
}

TEST_F(FSpectatorPawnTest, FFramesTheSelectionInTheMiddleOfTheViewWithoutTurningTheCamera)
{
	AHVPlayerController* PC = Controller();
	ATestSelectable* Object = Harness->GetWorld()->SpawnActor<ATestSelectable>();
	ASSERT_NE(Object, nullptr);
	Object->Type = ESelectableTypes::FloorPlaceable;
	const FVector Centre(400.0, 120.0, 40.0);
	// The half sizes are 50, 30 and 40. The largest, 50, decides the framing distance worked out
	// below.
	Object->Bounds = FBox(Centre - FVector(50.0, 30.0, 40.0), Centre + FVector(50.0, 30.0, 40.0));
	PC->HandleObjectSelection(TScriptInterface<IInteractable>(Object));
	ASSERT_EQ(PC->UnderMouseActor.GetObject(), Object);

	struct FView
	{
		const TCHAR* Name;
		FVector2D Look;
		/** Whether the plan view is shown and left again before the key. */
		bool bRevisit;
		/** Whether the left button is pressed and released on the selection's gizmo before the key. */
		bool bGizmoPress;
	};
	// The first view is the one the 3D view opens with; the others were turned before, one of them followed by a
	// visit to the plan, which hands the pawn to the controller anew. A press on the gizmo (moving the object with
	// it) keeps the selection, and so what F frames.
	const FView Views[] = {
		{TEXT("as the 3D view opens"), FVector2D(0.0, 0.0), false, false},
		{TEXT("turned"), FVector2D(25.0, 18.0), false, false},
		{TEXT("turned, then back from the plan"), FVector2D(-40.0, -12.0), true, false},
		{TEXT("after a press on the gizmo"), FVector2D(0.0, 0.0), false, true},
	};
	const ULocalPlayer* Player = PC->GetLocalPlayer();
	const FIntPoint Pixels = GetViewportSize();
	// 0.008726646 is pi / 360, which turns the full field of view in degrees into half of it in
	// radians. At 90 degrees the tangent is 1 and the distance 50 * 2.5 = 125, which the clamp
	// raises to 300.
	const double TanHalf = FMath::Tan(Pawn->MainCamera->FieldOfView * 0.008726646);
	const double Distance = FMath::Clamp(50.0 * 2.5 / TanHalf, 300.0, 5000.0);
	for (const FView& View : Views)
	{
		SCOPED_TRACE(FStringToUTF8(View.Name));
		if (!View.Look.IsZero())
		{
			// Look input counts only while the right button is held. The turns add up over the
			// rounds: the second view is at yaw 25 and pitch -12, and the third reaches yaw -15
			// and pitch -24 before the plan is visited.
			Key(EKeys::RightMouseButton, IE_Pressed);
			Pawn->InputLook(FInputActionValue(View.Look));
			Key(EKeys::RightMouseButton, IE_Released);
		}
		if (View.bRevisit)
		{
			PC->SwitchTo2DMode();
			TickFrame();
			PC->SwitchTo3DMode();
			TickFrame();
		}
		if (View.bGizmoPress)
		{
			// As the gizmo marks it while one of its handles is under the pointer.
			PC->bIsGizmoInteracting = true;
			Key(EKeys::LeftMouseButton, IE_Pressed);
			Key(EKeys::LeftMouseButton, IE_Released);
			PC->bIsGizmoInteracting = false;
			ASSERT_EQ(PC->SelectionManager->SingleSelectedObject.GetObject(), Object) << "the gizmo keeps the selection";
			// The round before has already framed the object from this direction. Without moving
			// the camera away, the checks below would pass even if F did nothing.
			Pawn->SmoothMoveCameraTo(FVector(-200.0, 0.0, 300.0), PC->GetControlRotation(), AHVSpectatorPawn::SmoothMoveStep);
			Pawn->UpdateSmoothMovement();
		}
		// Read before the key, as the reference for the claim that framing leaves the direction
		// alone.
		const FRotator Shown = Pawn->MainCamera->GetComponentRotation();
		EXPECT_TRUE(PC->GetControlRotation().Equals(Shown, 1e-3)) << "the controller holds the view that is shown";

		Key(EKeys::F, IE_Pressed);
		Key(EKeys::F, IE_Released);
		Harness->AdvanceSeconds(0.6);
		ASSERT_FALSE(Timers().IsTimerActive(Pawn->GetSmoothMoveTimerHandle()));

		EXPECT_TRUE(Pawn->MainCamera->GetComponentRotation().Equals(Shown, 1e-3)) << "framing only moves the camera";
		const FVector Camera = Pawn->MainCamera->GetComponentLocation();
		EXPECT_NEAR(FVector::Dist(Camera, Centre), Distance, 1e-2);
		// The dot product of two unit vectors is 1 when the centre lies straight ahead. A
		// tolerance of 1e-6 allows an angle of about 0.08 degrees.
		EXPECT_NEAR(FVector::DotProduct((Centre - Camera).GetSafeNormal(), Shown.Vector()), 1.0, 1e-6);
		FVector2D Screen;
		ASSERT_TRUE(PC->ProjectWorldLocationToScreen(Centre, Screen));
		// A local player's origin and size are fractions of the viewport. The middle of the 3D
		// view is therefore worked out from them and need not be the middle of the whole window.
		const FVector2D Middle = (Player->Origin + Player->Size * 0.5) * FVector2D(Pixels);
		EXPECT_NEAR(Screen.X, Middle.X, 0.5) << "the object's centre is in the middle of the 3D view";
		EXPECT_NEAR(Screen.Y, Middle.Y, 0.5);
	}
}
