#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "Engine/EngineBaseTypes.h"
#include "InputCoreTypes.h"
#include "PlayerInput.generated.h"

class UInputComponent;
class APlayerController;

/**
 * A player controller's raw input: which keys are down and the analogue values of this frame. Key events
 * arrive here only when no widget handled them. Once per frame the controller asks it to process its stack of
 * input components; the base does nothing, input systems override ProcessInputStack.
 */
UCLASS()
class UPlayerInput : public UObject
{
	GENERATED_BODY()

public:
	/** A key pressed, released or repeated; returns whether the event was taken. */
	virtual bool InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed = 1.0f, bool bGamepad = false);
	/** An analogue input this frame (mouse movement, wheel); values of one frame add up. */
	virtual bool InputAxis(const FKey& Key, float Delta, float DeltaTime = 0.0f, int32 NumSamples = 1, bool bGamepad = false);
	/** A two-dimensional analogue input this frame (Mouse2D). */
	virtual bool InputAxis2D(const FKey& Key, const FVector2D& Delta);

	virtual void ProcessInputStack(const TArray<UInputComponent*>& InputComponentStack, float DeltaTime, bool bGamePaused) {}
	/** Ends the frame: analogue values reset, just-pressed and just-released flags clear. */
	void FinishFrame();
	/** Releases every key, as when focus leaves the game. */
	virtual void FlushPressedKeys();

	bool IsPressed(const FKey& Key) const;
	bool WasJustPressed(const FKey& Key) const;
	bool WasJustReleased(const FKey& Key) const;
	/** 1 for a pressed digital key, the frame's value for an axis. */
	float GetKeyValue(const FKey& Key) const;
	FVector GetRawVectorKeyValue(const FKey& Key) const;

	APlayerController* GetOuterAPlayerController() const;

protected:
	struct FKeyState
	{
		FVector Value = FVector::ZeroVector;
		bool bDown = false;
		bool bJustPressed = false;
		bool bJustReleased = false;
		/** Analogue values reset every frame; held digital keys keep their value. */
		bool bAnalog = false;
		/** Pressed and released again before the frame's input was read: the value stays for that one reading. */
		bool bTappedThisFrame = false;
	};
	const FKeyState* FindKeyState(const FKey& Key) const { return KeyStates.Find(Key.GetFName()); }
	const TMap<FName, FKeyState>& GetKeyStates() const { return KeyStates; }

private:
	TMap<FName, FKeyState> KeyStates;
};
