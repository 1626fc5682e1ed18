#pragma once

#include "CoreMinimal.h"
#include "Core/HVBasePawn.h"
#include "Core/HVPawnMode.h"
#include "TimerManager.h"
#include "HVSpectatorPawn.generated.h"

class AHVPlayerController;
class UFloatingPawnMovement;
class UInputAction;
class UProceduralMeshComponent;
struct FInputActionValue;

/**
 * The free camera of the 3D view: flies, looks while the right button is held, pans or orbits about the point
 * under the cursor while the orbit action is held, zooms along the cursor ray and glides to framed positions. The
 * actor carries the view's yaw, the camera its pitch, so tilt correction can take the pitch off the camera alone.
 * Every change of the camera's place or rotation is announced through the controller's two events.
 */
UCLASS()
class AHVSpectatorPawn : public AHVBasePawn
{
	GENERATED_BODY()

public:
	AHVSpectatorPawn();

	void PossessedBy(AController* NewController) override;
	void UnPossessed() override;
	void SetupPlayerInputComponent(UInputComponent* PlayerInputComponent) override;

	UFUNCTION()
	void MoveCameraToStart();
	UFUNCTION()
	void OnAltPressed();
	UFUNCTION()
	void OnAltReleased();
	UFUNCTION()
	void OnRightClickPressed();
	UFUNCTION()
	void OnRightClickReleased();
	UFUNCTION()
	void OnShiftPressed();
	UFUNCTION()
	void OnShiftReleased();
	UFUNCTION()
	void OnPawnModeChanged(EPawnMode NewMode);
	/** Sets the focal length in millimetres (the name is the panels'). */
	UFUNCTION()
	void SetFocalLength(float NewFOV);
	/** 0 gives f/22, 10 or more f/1.2. */
	UFUNCTION()
	void SetFocusStrength(float InValue);
	UFUNCTION()
	void UpdateSmoothMovement();
	UFUNCTION()
	void UpdateTiltCorrection();

	/** The requested focal length (current + Delta); 0 without a camera. */
	float ChangeFocalLength(float Delta);
	void SetTiltCorrectionEnabled(bool bEnabled);
	void SmoothMoveCameraTo(const FVector& Location, const FRotator& Rotation, float Duration);
	void CheckCameraTransformChanged();

	void InputTranslate(const FInputActionValue& Value);
	void InputLook(const FInputActionValue& Value);
	void InputZoom(const FInputActionValue& Value);
	void InputOrbitPressed();
	void InputOrbitReleased();

	/** Degrees per look unit at the camera's focal length. */
	float GetLookFactor() const;
	/** Pan distance per input unit at the camera's focal length, before PanSpeed. */
	float GetPanFactor() const;

	bool IsOrbiting() const { return bIsOrbiting; }
	bool IsOrbitActionHeld() const { return bIsOrbitActionHeld; }
	bool IsLooking() const { return bIsLooking; }
	bool HasOrbitPivot() const { return bHasOrbitPivot; }
	bool IsTiltCorrectionEnabled() const { return bTiltCorrectionEnabled; }
	const FVector& GetOrbitPivot() const { return OrbitPivot; }
	float GetCurrentYaw() const { return CurrentYaw; }
	float GetCurrentPitch() const { return CurrentPitch; }
	const FTimerHandle& GetSmoothMoveTimerHandle() const { return SmoothMoveTimerHandle; }

	/** The seconds between two steps of a smooth move; each step advances it by exactly this much. */
	static constexpr float SmoothMoveStep = 0.016f;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Camera")
	TObjectPtr<UProceduralMeshComponent> OrbitPivotVisualizer;

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Movement")
	TObjectPtr<UFloatingPawnMovement> MovementComponent;

	UPROPERTY(BlueprintReadOnly, Category = "Input")
	TObjectPtr<AHVPlayerController> PlayerController;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Input")
	TObjectPtr<UInputAction> MoveAction;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Input")
	TObjectPtr<UInputAction> LookAction;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Input")
	TObjectPtr<UInputAction> ZoomAction;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Input")
	TObjectPtr<UInputAction> ToCenterAction;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Input")
	TObjectPtr<UInputAction> OrbitAction;

	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Movement")
	float MovementSpeed = 1500.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Movement")
	float ZoomSpeed = 150.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Movement")
	float MouseSensitivity = 1.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Movement")
	float PanSpeed = 2.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Movement")
	float MinMovementSpeed = 100.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Movement")
	float MaxMovementSpeed = 10000.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Movement")
	float SpeedAdjustmentStep = 250.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Camera")
	FVector DefaultStartLocation = FVector(0.0, 0.0, 150.0);
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Camera")
	FRotator DefaultStartRotation = FRotator(-30.0, 0.0, 0.0);
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Camera")
	float MaxCorrectionAngle = 30.0f;
	UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Camera")
	float CorrectionFalloffRange = 20.0f;

protected:
	void BeginPlay() override;

	void ApplyRotation();
	void PanCamera(float X, float Y);
	void CalculateOrbitPivot();
	void ShowOrbitPivot(bool bShow);
	/** Game-and-UI input with a visible cursor, unless a UI-only scope holds the input. */
	void RestorePointerInput();
	void CapturePointerInput();

private:
	FTimerHandle SmoothMoveTimerHandle;
	FVector SmoothMoveStartLocation = FVector::ZeroVector;
	FVector SmoothMoveTargetLocation = FVector::ZeroVector;
	FRotator SmoothMoveStartRotation = FRotator::ZeroRotator;
	FRotator SmoothMoveTargetRotation = FRotator::ZeroRotator;
	float SmoothMoveDuration = 0.0f;
	float SmoothMoveElapsed = 0.0f;
	FVector LastCameraLocation = FVector::ZeroVector;
	FRotator LastCameraRotation = FRotator::ZeroRotator;
	bool bTiltCorrectionEnabled = false;
	bool bIsLooking = false;
	bool bIsShiftDown = false;
	bool bIsOrbitActionHeld = false;
	bool bIsAltDown = false;
	bool bIsOrbiting = false;
	bool bHasOrbitPivot = false;
	FVector OrbitPivot = FVector::ZeroVector;
	float CurrentYaw = 0.0f;
	float CurrentPitch = 0.0f;
};
