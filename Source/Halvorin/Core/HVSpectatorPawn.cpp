/*
 * Turns mouse, wheel and key input into movement of the 3D camera. CurrentYaw and CurrentPitch
 * hold the view; the look, orbit and smooth-move code changes them and calls ApplyRotation, which
 * passes them on to the actor, the camera and the controller. CheckCameraTransformChanged then
 * compares the camera with what was last announced and broadcasts the difference. The flags for
 * the orbit action, Alt and the right button decide whether a mouse move orbits, pans or looks.
 * Pivot picking, zooming and the broadcasts need the controller that PossessedBy stores.
 */
#include "Core/HVSpectatorPawn.h"

#include "Actors/RoomDynamic.h"
#include "CineCameraComponent.h"
#include "CollisionQueryParams.h"
#include "Components/SceneComponent.h"
#include "Core/HVPlayerController.h"
#include "Engine/HitResult.h"
#include "Engine/World.h"
#include "EngineUtils.h"
#include "EnhancedInputComponent.h"
#include "GameFramework/FloatingPawnMovement.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "InputAction.h"
#include "InputActionValue.h"
#include "Actors/WallDynamic.h"
#include "ProceduralMeshComponent.h"
#include "Utils/ProceduralShapeGenerator.h"
#include "Utils/HVUtils.h"

namespace
{
// Stops just short of 90 degrees, where the view direction would be vertical and yaw could no
// longer be told from roll.
constexpr float PitchLimit = 89.0f;
constexpr float InputTolerance = 1e-8f;
constexpr double PivotTraceLength = 10000.0;
constexpr double PivotFallbackDistance = 2000.0;
// A ground point this far away or farther is not used; the pivot then lies at
// PivotFallbackDistance on the ray.
constexpr double PivotGroundLimit = 4000.0;

/** A focal length below 1 mm is not a lens the factors can use; it counts as the normal 35 mm. */
float EffectiveFocalLength(const UCineCameraComponent* Camera)
{
	// A missing camera also counts as 35 mm, which makes the ratio 35 / focal length in both
	// factors equal to 1.
	const float Focal = Camera ? Camera->GetCurrentFocalLength() : 35.0f;
	return Focal < 1.0f ? 35.0f : Focal;
}

// Vectors shorter than 0.0001 (squared length below 1e-8) give zero. Testing this first allows
// GetSafeNormal to run with a tolerance of 0.
FVector SafeNormal(const FVector& Vector)
{
	return Vector.SizeSquared() < 1e-8 ? FVector::ZeroVector : Vector.GetSafeNormal(0.0);
}
} // namespace

AHVSpectatorPawn::AHVSpectatorPawn()
{
	PrimaryActorTick.bCanEverTick = true;
	// MainCamera and SceneRoot are used here without being created, so the base constructor must
	// have made them.
	MainCamera->SetupAttachment(SceneRoot);
	MainCamera->SetRelativeLocation(FVector::ZeroVector);
	MainCamera->SetRelativeRotation(FRotator::ZeroRotator);

	OrbitPivotVisualizer = CreateDefaultSubobject<UProceduralMeshComponent>(TEXT("OrbitPivotVisualizer"));
	OrbitPivotVisualizer->SetupAttachment(SceneRoot);
	// Absolute location, rotation and scale keep the marker at the pivot while the actor it is
	// attached to circles around it.
	OrbitPivotVisualizer->SetAbsolute(true, true, true);
	OrbitPivotVisualizer->SetCastShadow(false);
	// Without collision the marker can't be hit by the trace that looks for the next pivot.
	OrbitPivotVisualizer->SetCollisionEnabled(ECollisionEnabled::NoCollision);
	OrbitPivotVisualizer->SetHiddenInGame(true);

	MovementComponent = CreateDefaultSubobject<UFloatingPawnMovement>(TEXT("MovementComponent"));
	MovementComponent->MaxSpeed = MovementSpeed;
	MovementComponent->Acceleration = 4000.0f;
	MovementComponent->Deceleration = 8000.0f;
	MovementComponent->TurningBoost = 8.0f;
}

void AHVSpectatorPawn::BeginPlay()
{
	Super::BeginPlay();
	// The content may give another speed than the constructor saw.
	MovementComponent->MaxSpeed = MovementSpeed;
	// Taken before the move to the start location, so the next check sees that move as a change
	// and announces it.
	LastCameraLocation = MainCamera->GetComponentLocation();
	SetActorLocation(DefaultStartLocation);
	CurrentYaw = static_cast<float>(DefaultStartRotation.Yaw);
	CurrentPitch = static_cast<float>(DefaultStartRotation.Pitch);
	ApplyRotation();

	TArray<FVector> Vertices;
	TArray<int32> Triangles;
	TArray<FVector> Normals;
	TArray<FVector2D> UV0;
	TArray<FProcMeshTangent> Tangents;
	FProceduralShapeGenerator::GenerateSphere(5.0f, 16, 16, Vertices, Triangles, Normals, UV0, Tangents);
	// The mesh is built once, without collision; later code only moves, shows or hides it.
	OrbitPivotVisualizer->CreateMeshSection(0, Vertices, Triangles, Normals, UV0, TArray<FColor>(), Tangents, false);
}

void AHVSpectatorPawn::PossessedBy(AController* NewController)
{
	Super::PossessedBy(NewController);
	PlayerController = Cast<AHVPlayerController>(NewController);
	// With another kind of controller no events are bound, and PlayerController stays null, which
	// the methods using it check for.
	if (!PlayerController)
	{
		return;
	}
	// UnPossessed removes these six bindings again, so taking the pawn over repeatedly does not
	// bind them twice.
	PlayerController->OnRightMousePressed.AddDynamic(this, &AHVSpectatorPawn::OnRightClickPressed);
	PlayerController->OnRightMouseReleased.AddDynamic(this, &AHVSpectatorPawn::OnRightClickReleased);
	PlayerController->OnShiftButtonPressed.AddDynamic(this, &AHVSpectatorPawn::OnShiftPressed);
	PlayerController->OnShiftButtonReleased.AddDynamic(this, &AHVSpectatorPawn::OnShiftReleased);
	PlayerController->OnAltButtonPressed.AddDynamic(this, &AHVSpectatorPawn::OnAltPressed);
	PlayerController->OnAltButtonReleased.AddDynamic(this, &AHVSpectatorPawn::OnAltReleased);
	// Kept while the plan pawn is possessed: the switch to the plan view is announced after this pawn is left.
	PlayerController->OnPawnModeChanged.AddUniqueDynamic(this, &AHVSpectatorPawn::OnPawnModeChanged);
	PlayerController->SetControlRotation(DefaultStartRotation);
	if (PlayerController->OverlayMaterial)
	{
		OrbitPivotVisualizer->SetMaterial(0, PlayerController->OverlayMaterial);
	}
}

void AHVSpectatorPawn::UnPossessed()
{
	// PlayerController is not cleared here: OnPawnModeChanged stays bound and needs it to announce
	// the plan view's rotation.
	if (PlayerController)
	{
		PlayerController->OnRightMousePressed.RemoveDynamic(this, &AHVSpectatorPawn::OnRightClickPressed);
		PlayerController->OnRightMouseReleased.RemoveDynamic(this, &AHVSpectatorPawn::OnRightClickReleased);
		PlayerController->OnShiftButtonPressed.RemoveDynamic(this, &AHVSpectatorPawn::OnShiftPressed);
		PlayerController->OnShiftButtonReleased.RemoveDynamic(this, &AHVSpectatorPawn::OnShiftReleased);
		PlayerController->OnAltButtonPressed.RemoveDynamic(this, &AHVSpectatorPawn::OnAltPressed);
		PlayerController->OnAltButtonReleased.RemoveDynamic(this, &AHVSpectatorPawn::OnAltReleased);
	}
	Super::UnPossessed();
}

void AHVSpectatorPawn::SetupPlayerInputComponent(UInputComponent* PlayerInputComponent)
{
	Super::SetupPlayerInputComponent(PlayerInputComponent);
	UEnhancedInputComponent* Input = Cast<UEnhancedInputComponent>(PlayerInputComponent);
	if (!Input)
	{
		return;
	}
	// Every possession sets the bindings up again; the previous ones would fire twice.
	Input->ClearActionEventBindings();
	// Each action is optional; one that isn't set simply stays unbound.
	if (MoveAction)
	{
		Input->BindAction(MoveAction, ETriggerEvent::Triggered, this, &AHVSpectatorPawn::InputTranslate);
	}
	if (LookAction)
	{
		Input->BindAction(LookAction, ETriggerEvent::Triggered, this, &AHVSpectatorPawn::InputLook);
	}
	if (ZoomAction)
	{
		Input->BindAction(ZoomAction, ETriggerEvent::Triggered, this, &AHVSpectatorPawn::InputZoom);
	}
	if (ToCenterAction)
	{
		// Started fires once per press, where Triggered could restart the move while the key is
		// held.
		Input->BindAction(ToCenterAction, ETriggerEvent::Started, this, &AHVSpectatorPawn::MoveCameraToStart);
	}
	if (OrbitAction)
	{
		Input->BindAction(OrbitAction, ETriggerEvent::Started, this, &AHVSpectatorPawn::InputOrbitPressed);
		Input->BindAction(OrbitAction, ETriggerEvent::Completed, this, &AHVSpectatorPawn::InputOrbitReleased);
	}
}

float AHVSpectatorPawn::GetLookFactor() const
{
	// A longer lens shows a narrower view and so turns more slowly: 70 mm gives 0.5, while 20 mm
	// gives 1.75 and is held at 1.5.
	return FMath::Clamp(35.0f / EffectiveFocalLength(MainCamera), 0.1f, 1.5f) * MouseSensitivity;
}

float AHVSpectatorPawn::GetPanFactor() const
{
	// The result lies between 1 and 6: 35 mm gives 5, 70 mm gives 2.5. With a PanSpeed of 2, one
	// input unit at 35 mm moves the camera 10 units.
	return FMath::Clamp(35.0f / EffectiveFocalLength(MainCamera), 0.2f, 1.2f) * 0.5f * 10.0f;
}

void AHVSpectatorPawn::ApplyRotation()
{
	SetActorRotation(FRotator(0.0, CurrentYaw, 0.0));
	if (MainCamera)
	{
		MainCamera->SetRelativeRotation(FRotator(CurrentPitch, 0.0, 0.0));
	}
	if (AController* Owner = GetController())
	{
		// The controller gets the whole rotation because the actor has only the yaw;
		// SmoothMoveCameraTo reads its starting pitch from here.
		Owner->SetControlRotation(FRotator(CurrentPitch, CurrentYaw, 0.0));
	}
	// Has to come after the camera's pitch is set above, as the correction replaces that pitch
	// with its own share.
	if (bTiltCorrectionEnabled)
	{
		UpdateTiltCorrection();
	}
}

void AHVSpectatorPawn::InputLook(const FInputActionValue& Value)
{
	const FVector2D Axis = Value.Get<FVector2D>();
	if ((Axis.X == 0.0 && Axis.Y == 0.0) || !GetController() || !MainCamera)
	{
		return;
	}
	const float Factor = GetLookFactor();
	const float YawStep = static_cast<float>(Axis.X) * Factor;
	// The orbit action takes precedence over looking, so with both buttons down the mouse orbits
	// or pans.
	if (bIsOrbitActionHeld)
	{
		if (bIsOrbiting && bHasOrbitPivot)
		{
			// The step that is left after the limit: at 88 degrees an input of 3 gives a step of
			// 1. Turning the offset by the full 3 would move the camera on while the view had
			// stopped.
			const float PitchStep = FMath::Clamp(CurrentPitch + static_cast<float>(Axis.Y) * Factor, -PitchLimit, PitchLimit) - CurrentPitch;
			FVector Offset = GetActorLocation() - OrbitPivot;
			Offset = Offset.RotateAngleAxis(YawStep, FVector(0.0, 0.0, 1.0));
			// The right axis is taken at the new yaw, because the offset has already been turned
			// by YawStep.
			const FVector RightAxis = FRotator(0.0, CurrentYaw + YawStep, 0.0).RotateVector(FVector(0.0, 1.0, 0.0));
			// Turning the offset by the same yaw and pitch as the view keeps the pivot at its
			// place in the picture. The sign is reversed because a positive turn about the right
			// axis points forward down, while positive pitch points it up.
			Offset = Offset.RotateAngleAxis(-PitchStep, RightAxis);
			SetActorLocation(OrbitPivot + Offset);
			CurrentYaw += YawStep;
			CurrentPitch += PitchStep;
			ApplyRotation();
		}
		else
		{
			// Also reached while orbiting if no pivot was found, so the mouse still has an effect.
			PanCamera(static_cast<float>(Axis.X), static_cast<float>(Axis.Y));
		}
	}
	else if (bIsLooking)
	{
		CurrentYaw += YawStep;
		CurrentPitch = FMath::Clamp(CurrentPitch + static_cast<float>(Axis.Y) * Factor, -PitchLimit, PitchLimit);
		ApplyRotation();
	}
	CheckCameraTransformChanged();
}

void AHVSpectatorPawn::PanCamera(float X, float Y)
{
	if (!MainCamera)
	{
		return;
	}
	// Built from the stored angles and not from the camera, whose own pitch may be reduced by tilt
	// correction.
	const FQuat View = FRotator(CurrentPitch, CurrentYaw, 0.0).Quaternion();
	const FVector Right = SafeNormal(View.GetRightVector());
	const FVector Up = SafeNormal(View.GetUpVector());
	// The camera moves against the input, so the scene appears to follow the mouse.
	const FVector Offset = (-(Right * X) - (Up * Y)) * (PanSpeed * GetPanFactor());
	SetActorLocation(GetActorLocation() + Offset);
}

void AHVSpectatorPawn::InputTranslate(const FInputActionValue& Value)
{
	// Flying would change the distance to the pivot, so it is off while the orbit action is held.
	if (bIsOrbitActionHeld || bIsOrbiting)
	{
		return;
	}
	const FVector2D Axis = Value.Get<FVector2D>();
	const FRotator View(CurrentPitch, CurrentYaw, 0.0);
	// The flight follows the pitch, so looking down and moving forward descends.
	const FVector Direction = View.Vector();
	const FVector Right = SafeNormal(View.Quaternion().GetRightVector());
	bool bMoved = false;
	if (Axis.Y != 0.0)
	{
		// This only queues the input; MovementComponent moves the actor in its own tick, limited
		// by MaxSpeed.
		AddMovementInput(Direction, static_cast<float>(Axis.Y));
		bMoved = true;
	}
	if (Axis.X != 0.0)
	{
		AddMovementInput(Right, static_cast<float>(Axis.X));
		bMoved = true;
	}
	if (bMoved)
	{
		CheckCameraTransformChanged();
	}
}

void AHVSpectatorPawn::InputZoom(const FInputActionValue& Value)
{
	float Amount = Value.Get<float>();
	if (bIsOrbiting || FMath::Abs(Amount) <= InputTolerance)
	{
		return;
	}
	// While looking, the wheel sets the flight speed instead of zooming: an amount of 1 takes 1500
	// to 1750, within the minimum and maximum.
	if (bIsLooking)
	{
		MovementSpeed = FMath::Clamp(MovementSpeed + Amount * SpeedAdjustmentStep, MinMovementSpeed, MaxMovementSpeed);
		// The component keeps its own speed limit, so both values have to change together.
		MovementComponent->MaxSpeed = MovementSpeed;
		return;
	}
	// Without Shift the zoom is a quarter as strong: an amount of 1 moves 0.25 * 150 = 37.5 along
	// the ray, with Shift 150.
	if (!bIsShiftDown)
	{
		Amount *= 0.25f;
	}
	if (FMath::Abs(Amount) > InputTolerance && PlayerController && MainCamera)
	{
		HVUtils::WithPointerRay(PlayerController, {}, [this, Amount](const FVector&, const FVector& Direction)
								{ SetActorLocation(GetActorLocation() + Direction * (Amount * ZoomSpeed)); });
	}
	CheckCameraTransformChanged();
}

void AHVSpectatorPawn::CalculateOrbitPivot()
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	const bool bRay = HVUtils::WithPointerRay(PlayerController, {}, [this, World](const FVector& Origin, const FVector& Direction)
											  {
		FHitResult Hit;
		// The first choice is the surface under the pointer; the pawn itself is ignored so the ray
		// can't stop at its own components.
		if (HVUtils::TracePlacementRay(World, Origin, Direction, {.Length = PivotTraceLength, .Channel = ECC_Visibility, .bTraceComplex = true, .IgnoredActors = {this}}, Hit))
		{
			OrbitPivot = Hit.ImpactPoint;
			return;
		}
		double Distance = PivotFallbackDistance;
		// A nearly level ray would divide by almost zero and keeps the fallback distance.
		if (FMath::Abs(Direction.Z) > 0.0001)
		{
			// Distance along the ray to the plane Z = 0: from a height of 150 with a Direction.Z
			// of -0.5 it is 300. A negative result means the plane lies behind the ray.
			const double GroundDistance = -(Origin.Z / Direction.Z);
			if (GroundDistance > 0.0 && GroundDistance < PivotGroundLimit)
			{
				Distance = GroundDistance;
			}
		}
		OrbitPivot = Origin + Direction * Distance; });
	// Without a pointer ray bHasOrbitPivot stays unset, and InputLook pans instead of turning
	// about an old point.
	if (!bRay)
	{
		return;
	}
	bHasOrbitPivot = true;
	OrbitPivotVisualizer->SetWorldLocation(OrbitPivot);
	ShowOrbitPivot(true);
}

void AHVSpectatorPawn::ShowOrbitPivot(bool bShow)
{
	OrbitPivotVisualizer->SetHiddenInGame(!bShow);
}

void AHVSpectatorPawn::CapturePointerInput()
{
	if (!PlayerController)
	{
		return;
	}
	PlayerController->SetShowMouseCursor(false);
	PlayerController->SetInputMode(FInputModeGameOnly());
}

void AHVSpectatorPawn::RestorePointerInput()
{
	// SetInputModeGameAndUI leaves a UI-only scope alone, and shows the cursor otherwise.
	if (PlayerController)
	{
		PlayerController->SetInputModeGameAndUI();
	}
}

void AHVSpectatorPawn::InputOrbitPressed()
{
	bIsOrbitActionHeld = true;
	CapturePointerInput();
	// Alt may go down before or after the orbit action: this handles the first order, OnAltPressed
	// the second.
	if (bIsAltDown)
	{
		bIsOrbiting = true;
		CalculateOrbitPivot();
	}
}

void AHVSpectatorPawn::InputOrbitReleased()
{
	bIsOrbitActionHeld = false;
	// The next orbit has to find its own pivot, under wherever the pointer is then.
	bHasOrbitPivot = false;
	RestorePointerInput();
	if (bIsOrbiting)
	{
		bIsOrbiting = false;
		ShowOrbitPivot(false);
	}
}

void AHVSpectatorPawn::OnAltPressed()
{
	bIsAltDown = true;
	// Turns a running pan into an orbit. An orbit already under way keeps its pivot.
	if (bIsOrbitActionHeld && !bIsOrbiting)
	{
		bIsOrbiting = true;
		CalculateOrbitPivot();
	}
}

void AHVSpectatorPawn::OnAltReleased()
{
	bIsAltDown = false;
	// Letting go of Alt alone falls back to panning, since the orbit action is still held and the
	// input stays captured.
	if (bIsOrbitActionHeld && bIsOrbiting)
	{
		bIsOrbiting = false;
		ShowOrbitPivot(false);
		bHasOrbitPivot = false;
		ApplyRotation();
	}
}

void AHVSpectatorPawn::OnRightClickPressed()
{
	// An orbit or pan under way is not interrupted by the right button.
	if (bIsOrbitActionHeld)
	{
		return;
	}
	bIsLooking = true;
	CapturePointerInput();
}

void AHVSpectatorPawn::OnRightClickReleased()
{
	bIsLooking = false;
	RestorePointerInput();
}

void AHVSpectatorPawn::OnShiftPressed()
{
	bIsShiftDown = true;
}

void AHVSpectatorPawn::OnShiftReleased()
{
	bIsShiftDown = false;
}

void AHVSpectatorPawn::OnPawnModeChanged(EPawnMode NewMode)
{
	if (NewMode == EPawnMode::Spectator)
	{
		// Possession hands the controller the actor's rotation, which has no pitch: the view's own rotation goes
		// back to it, or framing and smooth moves would start from a level camera instead of what is shown.
		ApplyRotation();
		CheckCameraTransformChanged();
		return;
	}
	// The plan view always looks straight down with north up; the compass shows that.
	LastCameraRotation = FRotator(0.0, -90.0, 0.0);
	// With the plan rotation stored as the last one, the first check after returning to the 3D
	// view finds a difference and announces the real rotation.
	if (PlayerController)
	{
		PlayerController->OnCameraRotationChanged.Broadcast(LastCameraRotation);
	}
}

void AHVSpectatorPawn::SetFocalLength(float NewFOV)
{
	if (!MainCamera)
	{
		return;
	}
	MainCamera->SetCurrentFocalLength(NewFOV);
	// The sensor shift grows with the focal length, so a new lens needs a new shift.
	if (bTiltCorrectionEnabled)
	{
		UpdateTiltCorrection();
	}
}

void AHVSpectatorPawn::SetFocusStrength(float InValue)
{
	if (MainCamera)
	{
		// Linear between the two ends: 5 gives 22 - 0.5 * 20.8 = f/11.6. Values below 0 count as
		// 0, those above 10 as 10.
		MainCamera->SetCurrentAperture(22.0f - FMath::Clamp(InValue * 0.1f, 0.0f, 1.0f) * 20.8f);
	}
}

float AHVSpectatorPawn::ChangeFocalLength(float Delta)
{
	if (!MainCamera)
	{
		return 0.0f;
	}
	const float Requested = MainCamera->GetCurrentFocalLength() + Delta;
	MainCamera->SetCurrentFocalLength(Requested);
	if (bTiltCorrectionEnabled)
	{
		UpdateTiltCorrection();
	}
	// This is the sum asked for, not read back from the camera, so a limit set by the lens would
	// not show in it.
	return Requested;
}

void AHVSpectatorPawn::SetTiltCorrectionEnabled(bool bEnabled)
{
	bTiltCorrectionEnabled = bEnabled;
	// Called when switching off as well, since that branch gives the camera its pitch back and
	// clears the sensor shift.
	UpdateTiltCorrection();
}

// Works like a shift lens: the camera is turned towards level so that verticals stay parallel, and
// the sensor is moved to show what the pitch would have shown. Strength is the share of the pitch
// handled this way; the camera keeps the rest. The stored CurrentPitch is not changed.
void AHVSpectatorPawn::UpdateTiltCorrection()
{
	if (!MainCamera)
	{
		return;
	}
	const float Pitch = CurrentPitch;
	FCameraFilmbackSettings Filmback = MainCamera->GetFilmback();
	if (!bTiltCorrectionEnabled)
	{
		MainCamera->SetRelativeRotation(FRotator(Pitch, 0.0, 0.0));
		if (Filmback.SensorVerticalOffset != 0.0f)
		{
			Filmback.SensorVerticalOffset = 0.0f;
			MainCamera->SetFilmback(Filmback);
		}
		return;
	}
	const float AbsPitch = FMath::Abs(Pitch);
	float Strength = 1.0f;
	// Full strength up to MaxCorrectionAngle, then a linear fall to 0 over the range. With 30 and
	// 20, a pitch of 40 gives 0.5: the camera keeps 20 degrees and the shift replaces the other
	// 20.
	if (AbsPitch > MaxCorrectionAngle)
	{
		// A zero fall-off range would divide by zero; the correction then stops at the angle.
		Strength = CorrectionFalloffRange > 0.0f ? FMath::Clamp(1.0f - (AbsPitch - MaxCorrectionAngle) / CorrectionFalloffRange, 0.0f, 1.0f) : 0.0f;
	}
	MainCamera->SetRelativeRotation(FRotator((1.0f - Strength) * Pitch, 0.0, 0.0));
	// The shift in millimetres: a pitch of -30 at full strength with a 35 mm lens gives about
	// -20.2.
	const float Shift = FMath::Tan(FMath::DegreesToRadians(Strength * Pitch)) * MainCamera->GetCurrentFocalLength();
	// Differences up to 0.01 mm are left alone, which saves setting the filmback again for
	// nothing.
	if (FMath::Abs(Shift - Filmback.SensorVerticalOffset) > 0.01f)
	{
		Filmback.SensorVerticalOffset = Shift;
		MainCamera->SetFilmback(Filmback);
	}
}

void AHVSpectatorPawn::SmoothMoveCameraTo(const FVector& Location, const FRotator& Rotation, float Duration)
{
	UWorld* World = GetWorld();
	if (!World)
	{
		return;
	}
	FTimerManager& Timers = World->GetTimerManager();
	// A new move replaces a running one and starts from wherever the camera has got to.
	if (Timers.IsTimerActive(SmoothMoveTimerHandle))
	{
		Timers.ClearTimer(SmoothMoveTimerHandle);
	}
	SmoothMoveStartLocation = GetRootComponent() ? GetRootComponent()->GetComponentLocation() : FVector::ZeroVector;
	SmoothMoveStartRotation = GetController() ? GetController()->GetControlRotation() : GetActorRotation();
	SmoothMoveTargetLocation = Location;
	SmoothMoveTargetRotation = Rotation;
	SmoothMoveDuration = Duration;
	SmoothMoveElapsed = 0.0f;
	Timers.SetTimer(SmoothMoveTimerHandle, this, &AHVSpectatorPawn::UpdateSmoothMovement, SmoothMoveStep, true);
}

void AHVSpectatorPawn::UpdateSmoothMovement()
{
	SmoothMoveElapsed += SmoothMoveStep;
	// A zero duration arrives at once instead of dividing by zero.
	const float Progress = SmoothMoveDuration > 0.0f ? FMath::Clamp(SmoothMoveElapsed / SmoothMoveDuration, 0.0f, 1.0f) : 1.0f;
	// Starts fast and slows towards the end: halfway through the time, 0.75 of the way is done.
	const float Alpha = 1.0f - (1.0f - Progress) * (1.0f - Progress);
	SetActorLocation(SmoothMoveStartLocation + (SmoothMoveTargetLocation - SmoothMoveStartLocation) * Alpha);
	if (GetController())
	{
		// Interpolating quaternions takes the short way round, so a move from 170 to -170 degrees
		// of yaw turns by 20 and not by 340.
		const FRotator Rotation = FQuat::Slerp(SmoothMoveStartRotation.Quaternion(), SmoothMoveTargetRotation.Quaternion(), Alpha).GetNormalized().Rotator();
		CurrentYaw = static_cast<float>(Rotation.Yaw);
		CurrentPitch = static_cast<float>(Rotation.Pitch);
		ApplyRotation();
	}
	CheckCameraTransformChanged();
	if (bTiltCorrectionEnabled)
	{
		UpdateTiltCorrection();
	}
	// A move of 1 s ends at the 63rd step (1.008 s). The exact target is then set, so no rounding
	// from the interpolation remains.
	if (SmoothMoveElapsed >= SmoothMoveDuration)
	{
		if (UWorld* World = GetWorld())
		{
			World->GetTimerManager().ClearTimer(SmoothMoveTimerHandle);
		}
		SetActorLocation(SmoothMoveTargetLocation);
		CurrentYaw = static_cast<float>(SmoothMoveTargetRotation.Yaw);
		CurrentPitch = static_cast<float>(SmoothMoveTargetRotation.Pitch);
		ApplyRotation();
		CheckCameraTransformChanged();
	}
}

void AHVSpectatorPawn::MoveCameraToStart()
{
	// ForceInit leaves the box invalid until a wall is added, which is how the code below tells a
	// scene without walls.
	FBox Bounds(ForceInit);
	if (UWorld* World = GetWorld())
	{
		for (TActorIterator<ARoomDynamic> It(World); It; ++It)
		{
			for (const TObjectPtr<UGUIWallBase>& Wall : It->GetRoomData().Walls)
			{
				if (Wall && Wall->WallActor)
				{
					// The first argument includes components without collision, the second leaves
					// out child actors.
					const FBox WallBox = Wall->WallActor->GetComponentsBoundingBox(true, false);
					if (WallBox.IsValid)
					{
						Bounds += WallBox;
					}
				}
			}
		}
	}
	// Without any wall bounds the camera goes to the default start location.
	FVector Target = DefaultStartLocation;
	if (Bounds.IsValid)
	{
		const FVector Extent = Bounds.GetExtent();
		const double Half = FMath::Max3(Extent.X, Extent.Y, Extent.Z);
		const double FieldOfView = MainCamera ? MainCamera->FieldOfView : 90.0;
		const double TanHalf = FMath::Tan(FMath::DegreesToRadians(FieldOfView * 0.5));
		// Backs off far enough to fit the largest half extent, with a margin of 2.5: a half extent
		// of 300 at a 90 degree view gives 750. The result stays between 300 and 10000, and a view
		// angle near zero takes the upper limit.
		const double Distance = TanHalf > UE_SMALL_NUMBER ? FMath::Clamp(2.5 * Half / TanHalf, 300.0, 10000.0) : 10000.0;
		// Going back against the start direction puts the centre of the walls in the middle of the
		// view.
		Target = Bounds.GetCenter() - DefaultStartRotation.Vector() * Distance;
	}
	SmoothMoveCameraTo(Target, DefaultStartRotation, 1.0f);
}

void AHVSpectatorPawn::CheckCameraTransformChanged()
{
	if (!PlayerController || !MainCamera)
	{
		return;
	}
	const FVector Location = MainCamera->GetComponentLocation();
	// Compared with the last announced place and not the last frame's, so slow movement adds up
	// until it passes 0.1 and is announced.
	if (!Location.Equals(LastCameraLocation, 0.1))
	{
		LastCameraLocation = Location;
		PlayerController->OnSpectatorCameraPositionChanged.Broadcast(Location);
	}
	const FRotator Rotation = MainCamera->GetComponentRotation();
	// Normalising handles the wrap at 180 degrees: from 179 to -179 the raw difference is -358,
	// the normalised one 2.
	const FRotator Delta = (Rotation - LastCameraRotation).GetNormalized();
	if (FMath::Abs(Delta.Pitch) > 0.01 || FMath::Abs(Delta.Yaw) > 0.01 || FMath::Abs(Delta.Roll) > 0.01)
	{
		LastCameraRotation = Rotation;
		PlayerController->OnCameraRotationChanged.Broadcast(Rotation);
	}
}
