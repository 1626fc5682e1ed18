/*
 * Joins a local player to the game: it takes key and axis events, processes them in its tick,
 * follows a view target and converts between screen and world positions. Events go to PlayerInput,
 * which BeginPlay creates if it is missing; until it exists they are refused. Each tick hands it
 * the input stack and then closes the frame. Possessing a pawn moves the view to it and enables
 * its input, and releasing it undoes both. The two screen conversions build the same projection,
 * so their results agree with each other.
 */
#include "GameFramework/PlayerController.h"

#include "Camera/CameraComponent.h"
#include "Components/InputComponent.h"
#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/LocalPlayer.h"
#include "Engine/World.h"
#include "GameFramework/InputSettings.h"
#include "GameFramework/Pawn.h"
#include "GameFramework/PlayerInput.h"

namespace
{
struct FViewRect
{
	FVector2D Origin = FVector2D(0.0, 0.0);
	FVector2D Size = FVector2D(0.0, 0.0);
};

// The player's own viewport wins; the engine's game viewport serves a controller without one. The
// result can still be null, so callers must check it.
UGameViewportClient* ViewportOf(const ULocalPlayer* Player)
{
	if (Player && Player->ViewportClient)
	{
		return Player->ViewportClient;
	}
	return GEngine ? GEngine->GameViewport.Get() : nullptr;
}

/** The player's part of the viewport in pixels. */
bool GetViewRect(const ULocalPlayer* Player, FViewRect& Out)
{
	UGameViewportClient* Viewport = ViewportOf(Player);
	if (!Viewport)
	{
		return false;
	}
	const FVector2D Full(Viewport->GetViewportSizeInPixels());
	// Origin and size are fractions of the whole viewport: origin (0.5, 0) and size (0.5, 1) in
	// 1920 x 1080 give the right half, starting at 960 and 960 wide. Without a player the whole
	// viewport is used.
	const FVector2D Origin = Player ? Player->Origin : FVector2D(0.0, 0.0);
	const FVector2D Size = Player ? Player->Size : FVector2D(1.0, 1.0);
	Out.Origin = FVector2D(Origin.X * Full.X, Origin.Y * Full.Y);
	Out.Size = FVector2D(Size.X * Full.X, Size.Y * Full.Y);
	// An empty rectangle fails here because the callers go on to divide by its size.
	return Out.Size.X > 0.0 && Out.Size.Y > 0.0;
}

const UCameraComponent* FindCamera(const AActor* Target)
{
	return Target ? Target->FindComponentByClass<UCameraComponent>() : nullptr;
}

/** The player's view as the renderer draws it, fitted to the player's part of the viewport. */
struct FPlayerProjection
{
	FMinimalViewInfo View;
	FMatrix ViewProjection;
};

// Needs a rectangle that GetViewRect has accepted, since its height is a divisor here. With a
// camera on the view target the lens settings come from that camera; otherwise only the field of
// view is filled in.
FPlayerProjection GetPlayerProjection(const APlayerController& Controller, const FViewRect& Rect)
{
	FPlayerProjection Result;
	FMinimalViewInfo& View = Result.View;
	if (const UCameraComponent* Camera = FindCamera(Controller.GetViewTarget()))
	{
		// The view the renderer asks the camera for; it only settles the camera's own derived values.
		const_cast<UCameraComponent*>(Camera)->GetCameraView(0.0f, View);
	}
	else
	{
		View.FOV = Controller.GetViewFOV();
	}
	// Replaces the camera's location and rotation with the controller's view point, so both agree
	// when the camera follows the control rotation.
	Controller.GetPlayerViewPoint(View.Location, View.Rotation);
	// The shape of the player's rectangle decides, not the camera's own ratio: 960 x 1080 gives
	// about 0.89.
	View.AspectRatio = float(Rect.Size.X / Rect.Size.Y);
	// The scene is drawn without the lens shift, so picking must not apply it either.
	View.OffCenterProjectionOffset = FVector2D::ZeroVector;
	const ULocalPlayer* Player = Controller.GetLocalPlayer();
	const EAspectRatioAxisConstraint Fallback = Player ? Player->AspectRatioAxisConstraint.GetValue() : AspectRatio_MaintainXFOV;
	View.AspectRatioAxisConstraint = View.GetAspectRatioAxisConstraint(Fallback);
	Result.ViewProjection = View.CalculateViewProjectionMatrix();
	return Result;
}
} // namespace

APlayerController::APlayerController()
{
	bShowMouseCursor = false;
	// Input is processed in the controller's tick.
	PrimaryActorTick.bCanEverTick = true;
	// Input is handled before the physics step of the same frame.
	PrimaryActorTick.TickGroup = TG_PrePhysics;
}

void APlayerController::Tick(float DeltaSeconds)
{
	Super::Tick(DeltaSeconds);
	UWorld* World = GetWorld();
	TickPlayerInput(DeltaSeconds, World && World->IsPaused());
}

void APlayerController::TickPlayerInput(float DeltaSeconds, bool bGamePaused)
{
	if (!PlayerInput)
	{
		return;
	}
	if (bInputEnabled)
	{
		PlayerInput->ProcessInputStack(GetInputStack(), DeltaSeconds, bGamePaused);
	}
	// The frame is closed even while input is disabled; only the processing of the stack is
	// skipped.
	PlayerInput->FinishFrame();
}

void APlayerController::FlushPressedKeys()
{
	if (PlayerInput)
	{
		PlayerInput->FlushPressedKeys();
	}
}

bool APlayerController::InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed, bool bGamepad)
{
	UGameViewportClient* Viewport = ViewportOf(Player);
	// Releases get through even while the viewport ignores input; otherwise a key held down when
	// the mode changed would stay pressed.
	if (!PlayerInput || (Viewport && Viewport->IgnoreInput() && Event != IE_Released))
	{
		return false;
	}
	return PlayerInput->InputKey(Key, Event, AmountDepressed, bGamepad);
}

bool APlayerController::InputAxis(const FKey& Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	UGameViewportClient* Viewport = ViewportOf(Player);
	if (!PlayerInput || (Viewport && Viewport->IgnoreInput()))
	{
		return false;
	}
	return PlayerInput->InputAxis(Key, Delta, DeltaTime, NumSamples, bGamepad);
}

bool APlayerController::InputAxis2D(const FKey& Key, const FVector2D& Delta)
{
	UGameViewportClient* Viewport = ViewportOf(Player);
	if (!PlayerInput || (Viewport && Viewport->IgnoreInput()))
	{
		return false;
	}
	return PlayerInput->InputAxis2D(Key, Delta);
}

bool APlayerController::IsInputKeyDown(const FKey& Key) const
{
	return PlayerInput && PlayerInput->IsPressed(Key);
}

bool APlayerController::WasInputKeyJustPressed(const FKey& Key) const
{
	return PlayerInput && PlayerInput->WasJustPressed(Key);
}

bool APlayerController::WasInputKeyJustReleased(const FKey& Key) const
{
	return PlayerInput && PlayerInput->WasJustReleased(Key);
}

void APlayerController::SetPlayer(ULocalPlayer* InPlayer)
{
	// The former player is let go only if it still points here, so a controller that has since
	// taken it over is not cut off.
	if (Player && Player->PlayerController == this)
	{
		Player->PlayerController = nullptr;
	}
	Player = InPlayer;
	if (InPlayer)
	{
		InPlayer->PlayerController = this;
	}
}

void APlayerController::BeginPlay()
{
	Super::BeginPlay();
	CurrentMouseCursor = DefaultMouseCursor;
	if (!PlayerInput)
	{
		PlayerInput = Cast<UPlayerInput>(NewObjectOfClass(UPlayerInput::StaticClass(), this, UInputSettings::GetDefaultPlayerInputClass(), NAME_None, RF_Transient));
	}
	// A component that already exists is left alone, and is then neither set up nor pushed here.
	if (!InputComponent)
	{
		InputComponent = Cast<UInputComponent>(NewObjectOfClass(UInputComponent::StaticClass(), this, UInputSettings::GetDefaultInputComponentClass(), TEXT("PC_InputComponent0"), RF_Transient));
		if (InputComponent)
		{
			InputComponent->RegisterComponent();
			SetupInputComponent();
			PushInputComponent(InputComponent);
		}
	}
}

void APlayerController::EndPlay(const EEndPlayReason::Type EndPlayReason)
{
	CurrentInputStack.Empty();
	Super::EndPlay(EndPlayReason);
}

void APlayerController::OnPossess(APawn* InPawn)
{
	// The base call links the pair first, so the pawn already knows its controller when its input
	// is enabled and set up.
	Super::OnPossess(InPawn);
	SetViewTarget(InPawn);
	if (InPawn)
	{
		InPawn->EnableInput(this);
		if (InPawn->InputComponent)
		{
			InPawn->SetupPlayerInputComponent(InPawn->InputComponent);
		}
	}
}

void APlayerController::OnUnPossess()
{
	// Remembered before the base call, which clears the pawn pointer; the view target test below
	// still needs it.
	APawn* OldPawn = GetPawn();
	if (OldPawn)
	{
		OldPawn->DisableInput(this);
	}
	Super::OnUnPossess();
	// The view falls back to the controller only if it was on the old pawn; a target chosen
	// elsewhere stays.
	if (ViewTarget == OldPawn)
	{
		SetViewTarget(this);
	}
}

void APlayerController::SetViewTarget(AActor* NewViewTarget)
{
	ViewTarget = NewViewTarget ? NewViewTarget : this;
}

AActor* APlayerController::GetViewTarget() const
{
	AActor* Target = ViewTarget;
	// A target destroyed in the meantime is replaced by the controller in the answer alone; the
	// stored pointer is not changed. Callers can therefore use the result without a null check.
	return (Target && IsValid(Target)) ? Target : const_cast<APlayerController*>(this);
}

void APlayerController::GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const
{
	const AActor* Target = GetViewTarget();
	if (const UCameraComponent* Camera = FindCamera(Target))
	{
		OutLocation = Camera->GetComponentLocation();
		// A camera that follows the control rotation is read from the controller directly,
		// whatever rotation the component has at the moment.
		OutRotation = Camera->bUsePawnControlRotation ? GetControlRotation() : Camera->GetComponentRotation();
		return;
	}
	OutLocation = Target->GetActorLocation();
	// When the controller views itself, its control rotation counts, not its actor rotation.
	OutRotation = Target == this ? GetControlRotation() : Target->GetActorRotation();
}

float APlayerController::GetViewFOV() const
{
	const UCameraComponent* Camera = FindCamera(GetViewTarget());
	if (Camera)
	{
		// For an orthographic camera the result is a width in world units, not an angle.
		return Camera->ProjectionMode == ECameraProjectionMode::Orthographic ? Camera->OrthoWidth : Camera->FieldOfView;
	}
	return 90.0f;
}

void APlayerController::SetInputMode(const FInputModeDataBase& InData)
{
	InputModeKind = InData.GetKind();
	MouseLockMode = InData.MouseLockMode;
	bHideCursorDuringCapture = InData.bHideCursorDuringCapture;
	UGameViewportClient* Viewport = ViewportOf(Player);
	if (Viewport)
	{
		// Choosing any mode other than UIOnly lifts the block again.
		Viewport->SetIgnoreInput(InputModeKind == EInputModeKind::UIOnly);
	}
}

bool APlayerController::GetMousePosition(float& LocationX, float& LocationY) const
{
	// The overload leaves its outputs alone on failure, so these zeros are what a failed call
	// writes to the caller.
	double X = 0.0, Y = 0.0;
	const bool bResult = GetMousePosition(X, Y);
	LocationX = (float)X;
	LocationY = (float)Y;
	return bResult;
}

bool APlayerController::GetMousePosition(double& LocationX, double& LocationY) const
{
	UGameViewportClient* Viewport = ViewportOf(Player);
	FVector2D Position;
	if (!Viewport || !Viewport->GetMousePosition(Position))
	{
		return false;
	}
	LocationX = Position.X;
	LocationY = Position.Y;
	return true;
}

void APlayerController::GetViewportSize(int32& SizeX, int32& SizeY) const
{
	UGameViewportClient* Viewport = ViewportOf(Player);
	const FIntPoint Size = Viewport ? Viewport->GetViewportSizeInPixels() : FIntPoint(0, 0);
	SizeX = Size.X;
	SizeY = Size.Y;
}

// Finds the ray under a screen point by taking the point back to the world at two depths and
// joining the results. Both outputs are zeroed first, so an early failure does not leave old
// values in them.
bool APlayerController::DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation, FVector& WorldDirection) const
{
	WorldLocation = FVector::ZeroVector;
	WorldDirection = FVector::ZeroVector;
	FViewRect Rect;
	if (!GetViewRect(Player, Rect))
	{
		return false;
	}
	const FPlayerProjection Projection = GetPlayerProjection(*this, Rect);
	// Normalised device coordinates of the player's own view: -1..1, up positive.
	const double NX = 2.0 * (ScreenX - Rect.Origin.X) / Rect.Size.X - 1.0;
	// Screen Y grows downwards and is flipped: 270 pixels below the top of a rectangle 1080 high
	// gives 1 - 0.5 = 0.5.
	const double NY = 1.0 - 2.0 * (ScreenY - Rect.Origin.Y) / Rect.Size.Y;
	const FMatrix InverseViewProjection = Projection.ViewProjection.Inverse();
	// Reversed Z: depth 1 is the near plane; one half lies beyond it in both projections.
	const FVector4 Near = InverseViewProjection.TransformFVector4(FVector4(NX, NY, 1.0, 1.0));
	const FVector4 Farther = InverseViewProjection.TransformFVector4(FVector4(NX, NY, 0.5, 1.0));
	// Both W values are divisors in the next step, so values near zero have to fail here.
	if (FMath::Abs(Near.W) <= UE_SMALL_NUMBER || FMath::Abs(Farther.W) <= UE_SMALL_NUMBER)
	{
		return false;
	}
	const FVector NearPoint(Near.X / Near.W, Near.Y / Near.W, Near.Z / Near.W);
	const FVector FartherPoint(Farther.X / Farther.W, Farther.Y / Farther.W, Farther.Z / Farther.W);
	WorldDirection = (FartherPoint - NearPoint).GetSafeNormal();
	// A perspective ray starts at the eye, on the same line as the near-plane point. An orthographic view shows
	// what lies behind its camera too, so its ray starts that far back (half the classic world size).
	constexpr double OrthoRayBackDistance = 524288.0;
	WorldLocation = Projection.View.ProjectionMode == ECameraProjectionMode::Orthographic ? NearPoint - WorldDirection * OrthoRayBackDistance : Projection.View.Location;
	return !WorldDirection.IsZero();
}

bool APlayerController::DeprojectMousePositionToWorld(FVector& WorldLocation, FVector& WorldDirection) const
{
	float X = 0.0f, Y = 0.0f;
	if (!GetMousePosition(X, Y))
	{
		return false;
	}
	return DeprojectScreenPositionToWorld(X, Y, WorldLocation, WorldDirection);
}

bool APlayerController::ProjectWorldLocationToScreen(FVector WorldLocation, FVector2D& ScreenLocation, bool bPlayerViewportRelative) const
{
	FViewRect Rect;
	if (!GetViewRect(Player, Rect))
	{
		return false;
	}
	const FPlayerProjection Projection = GetPlayerProjection(*this, Rect);
	const FVector4 Clip = Projection.ViewProjection.TransformFVector4(FVector4(WorldLocation, 1.0));
	if (Clip.W <= UE_SMALL_NUMBER)
	{
		// Behind the camera.
		return false;
	}
	const double NX = Clip.X / Clip.W;
	const double NY = Clip.Y / Clip.W;
	// Reverses the mapping used for deprojection: NX 0 and NY 0.5 in a 960 x 1080 rectangle give
	// 480 and 270. Points outside the view are not rejected: NX 1.5 gives 1200 and still returns
	// true.
	ScreenLocation.X = (NX + 1.0) * 0.5 * Rect.Size.X;
	ScreenLocation.Y = (1.0 - NY) * 0.5 * Rect.Size.Y;
	if (!bPlayerViewportRelative)
	{
		// Moves the result from the player's rectangle to the whole viewport: 480 in a right half
		// that starts at 960 becomes 1440.
		ScreenLocation += Rect.Origin;
	}
	return true;
}

FString APlayerController::ConsoleCommand(const FString& Command, bool bWriteToLog)
{
	if (GEngine)
	{
		GEngine->Exec(GetWorld(), *Command);
	}
	return FString();
}

void APlayerController::EnableInput(APlayerController* PlayerController)
{
	// Null addresses every controller, while a call meant for another controller is ignored.
	if (PlayerController == this || !PlayerController)
	{
		bInputEnabled = true;
	}
}

void APlayerController::DisableInput(APlayerController* PlayerController)
{
	if (PlayerController == this || !PlayerController)
	{
		bInputEnabled = false;
	}
}

void APlayerController::PushInputComponent(UInputComponent* Input)
{
	if (Input)
	{
		// Removing it first moves a component that is already listed to the top instead of listing
		// it twice.
		CurrentInputStack.Remove(Input);
		CurrentInputStack.Add(Input);
	}
}

bool APlayerController::PopInputComponent(UInputComponent* Input)
{
	// Takes the component out from wherever it stands, not just from the top; false means null or
	// not listed.
	return Input && CurrentInputStack.Remove(Input) > 0;
}

TArray<UInputComponent*> APlayerController::GetInputStack() const
{
	TArray<UInputComponent*> Result;
	// The newest component is at the end, so reading backwards puts it first: pushing A, then B
	// gives B, A. Destroyed components are left out of the result but stay in the stored stack.
	for (int32 Index = CurrentInputStack.Num() - 1; Index >= 0; --Index)
	{
		if (UInputComponent* Input = CurrentInputStack[Index]; Input && IsValid(Input))
		{
			Result.Add(Input);
		}
	}
	return Result;
}
