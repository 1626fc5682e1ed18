#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Controller.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "Containers/EnumAsByte.h"
#include "Input/CursorReply.h"
#include "PlayerController.generated.h"

class ULocalPlayer;
class UInputComponent;
class UPlayer;
class UPlayerInput;

/** Which of the game and the user interface receive input, and what the mouse does meanwhile. */
enum class EMouseLockMode : uint8
{
	DoNotLock,
	LockOnCapture,
	LockAlways,
	LockInFullscreen,
};

enum class EInputModeKind : uint8
{
	GameAndUI,
	GameOnly,
	UIOnly,
};

struct FInputModeDataBase
{
	virtual ~FInputModeDataBase() = default;
	virtual EInputModeKind GetKind() const = 0;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	bool bHideCursorDuringCapture = true;
	/** The widget to focus (a Slate widget), kept opaque here. */
	const void* WidgetToFocus = nullptr;
};

struct FInputModeGameOnly : public FInputModeDataBase
{
	FInputModeGameOnly() { MouseLockMode = EMouseLockMode::LockOnCapture; }
	EInputModeKind GetKind() const override { return EInputModeKind::GameOnly; }
	FInputModeGameOnly& SetConsumeCaptureMouseDown(bool) { return *this; }
};

struct FInputModeUIOnly : public FInputModeDataBase
{
	EInputModeKind GetKind() const override { return EInputModeKind::UIOnly; }
	FInputModeUIOnly& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
};

struct FInputModeGameAndUI : public FInputModeDataBase
{
	EInputModeKind GetKind() const override { return EInputModeKind::GameAndUI; }
	FInputModeGameAndUI& SetLockMouseToViewportBehavior(EMouseLockMode InMouseLockMode)
	{
		MouseLockMode = InMouseLockMode;
		return *this;
	}
	FInputModeGameAndUI& SetHideCursorDuringCapture(bool bInHideCursorDuringCapture)
	{
		bHideCursorDuringCapture = bInHideCursorDuringCapture;
		return *this;
	}
};

/**
 * The local player's controller: possession, the view target, input mode and cursor, the mouse position in
 * viewport pixels, projection between the screen and the world, console commands, and the stack of input
 * components that receive input.
 */
UCLASS()
class APlayerController : public AController
{
	GENERATED_BODY()

public:
	APlayerController();

	ULocalPlayer* GetLocalPlayer() const { return Player; }
	void SetPlayer(ULocalPlayer* InPlayer);
	bool IsLocalPlayerController() const override { return Player != nullptr; }

	// View target.
	virtual void SetViewTarget(AActor* NewViewTarget);
	void SetViewTargetWithBlend(AActor* NewViewTarget, float BlendTime = 0.0f) { SetViewTarget(NewViewTarget); }
	AActor* GetViewTarget() const;
	/** Where the view is: the view target's camera component if it has one, else the view target. */
	virtual void GetPlayerViewPoint(FVector& OutLocation, FRotator& OutRotation) const;
	/** Horizontal field of view in degrees, or the ortho width when the camera is orthographic. */
	float GetViewFOV() const;

	// Input mode and cursor.
	void SetInputMode(const FInputModeDataBase& InData);
	EInputModeKind GetInputModeKind() const { return InputModeKind; }
	EMouseLockMode GetMouseLockMode() const { return MouseLockMode; }
	bool GetHideCursorDuringCapture() const { return bHideCursorDuringCapture; }
	void SetShowMouseCursor(bool bShow) { bShowMouseCursor = bShow; }
	virtual bool ShouldShowMouseCursor() const { return bShowMouseCursor; }
	uint8 bShowMouseCursor : 1 = 0;
	/** The cursor over the game view: None while the cursor is hidden, else CurrentMouseCursor. */
	virtual EMouseCursor::Type GetMouseCursor() const { return ShouldShowMouseCursor() ? CurrentMouseCursor.GetValue() : EMouseCursor::None; }
	/** What CurrentMouseCursor starts as when play begins. */
	TEnumAsByte<EMouseCursor::Type> DefaultMouseCursor = EMouseCursor::Default;
	TEnumAsByte<EMouseCursor::Type> CurrentMouseCursor = EMouseCursor::Default;
	uint8 bEnableClickEvents : 1 = 0;
	uint8 bEnableMouseOverEvents : 1 = 0;

	// Mouse and projection (viewport pixels, origin top-left).
	/** False when there is no mouse over the viewport. */
	bool GetMousePosition(float& LocationX, float& LocationY) const;
	bool GetMousePosition(double& LocationX, double& LocationY) const;
	void GetViewportSize(int32& SizeX, int32& SizeY) const;
	bool DeprojectScreenPositionToWorld(float ScreenX, float ScreenY, FVector& WorldLocation, FVector& WorldDirection) const;
	bool DeprojectMousePositionToWorld(FVector& WorldLocation, FVector& WorldDirection) const;
	bool ProjectWorldLocationToScreen(FVector WorldLocation, FVector2D& ScreenLocation, bool bPlayerViewportRelative = false) const;

	// Commands.
	/** Runs a console command (console variables and engine commands) and returns its output. */
	virtual FString ConsoleCommand(const FString& Command, bool bWriteToLog = true);

	// Input.
	void EnableInput(APlayerController* PlayerController) override;
	void DisableInput(APlayerController* PlayerController) override;
	void PushInputComponent(UInputComponent* Input);
	bool PopInputComponent(UInputComponent* Input);
	/** Top of the stack first. */
	TArray<UInputComponent*> GetInputStack() const;
	bool InputEnabled() const { return bInputEnabled; }
	/** A key event no widget handled; false when input is disabled or the viewport ignores input. */
	virtual bool InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed = 1.0f, bool bGamepad = false);
	virtual bool InputAxis(const FKey& Key, float Delta, float DeltaTime = 0.0f, int32 NumSamples = 1, bool bGamepad = false);
	virtual bool InputAxis2D(const FKey& Key, const FVector2D& Delta);
	/** Runs the input components with this frame's input (the controller's tick does it). */
	virtual void TickPlayerInput(float DeltaSeconds, bool bGamePaused);
	void Tick(float DeltaSeconds) override;
	/** Made at BeginPlay from [/Script/Engine.InputSettings] DefaultPlayerInputClass. */
	UPROPERTY()
	TObjectPtr<UPlayerInput> PlayerInput;
	/** Releases every held key, as when the window loses focus; the releases arrive with the next input frame. */
	virtual void FlushPressedKeys();
	bool IsInputKeyDown(const FKey& Key) const;
	bool WasInputKeyJustPressed(const FKey& Key) const;
	bool WasInputKeyJustReleased(const FKey& Key) const;

protected:
	void OnPossess(APawn* InPawn) override;
	void OnUnPossess() override;
	void BeginPlay() override;
	void EndPlay(const EEndPlayReason::Type EndPlayReason) override;
	virtual void SetupInputComponent() {}

private:
	UPROPERTY()
	TObjectPtr<ULocalPlayer> Player;
	UPROPERTY()
	TObjectPtr<AActor> ViewTarget;
	UPROPERTY()
	TArray<TObjectPtr<UInputComponent>> CurrentInputStack;
	EInputModeKind InputModeKind = EInputModeKind::GameAndUI;
	EMouseLockMode MouseLockMode = EMouseLockMode::DoNotLock;
	bool bHideCursorDuringCapture = false;
	bool bInputEnabled = true;
};
