/*
 * Keeps one state record per key, written by InputKey and the two axis methods as events arrive
 * and read back by the query methods. FinishFrame drops the one-frame edges and the values that
 * must not carry over, so it has to run after the frame's readers. A key that has had no input has
 * no record and reads as up, with value zero.
 */
#include "GameFramework/PlayerInput.h"

#include "GameFramework/PlayerController.h"

bool UPlayerInput::InputKey(const FKey& Key, EInputEvent Event, float AmountDepressed, bool bGamepad)
{
	if (!Key.IsValid())
	{
		return false;
	}
	FKeyState& State = KeyStates.FindOrAdd(Key.GetFName());
	switch (Event)
	{
	case IE_Pressed:
	case IE_DoubleClick:
		// A press while the key is already down raises no new edge, so WasJustPressed reports each
		// hold once.
		if (!State.bDown)
		{
			State.bJustPressed = true;
		}
		State.bDown = true;
		State.bTappedThisFrame = false;
		State.Value = FVector(AmountDepressed, 0.0, 0.0);
		break;
	case IE_Released:
		if (State.bDown)
		{
			State.bJustReleased = true;
		}
		State.bDown = false;
		// Input is read once a frame: a key let go within the frame it went down in (a quick tap on a slow frame)
		// keeps its value until that reading, or its actions would never see it.
		if (State.bJustPressed)
		{
			State.bTappedThisFrame = true;
		}
		else
		{
			State.Value = FVector::ZeroVector;
		}
		break;
	case IE_Repeat:
		break;
	case IE_Axis:
		State.bAnalog = true;
		State.Value.X += AmountDepressed;
		break;
	default:
		return false;
	}
	return true;
}

bool UPlayerInput::InputAxis(const FKey& Key, float Delta, float DeltaTime, int32 NumSamples, bool bGamepad)
{
	// One NaN or infinity added to the running sum would spoil the later samples of the frame too.
	if (!Key.IsValid() || !FMath::IsFinite(Delta))
	{
		return false;
	}
	FKeyState& State = KeyStates.FindOrAdd(Key.GetFName());
	State.bAnalog = true;
	// Samples add up within a frame: 0.25 and then 0.5 read as 0.75.
	State.Value.X += Delta;
	return true;
}

bool UPlayerInput::InputAxis2D(const FKey& Key, const FVector2D& Delta)
{
	if (!Key.IsValid() || !FMath::IsFinite(Delta.X) || !FMath::IsFinite(Delta.Y))
	{
		return false;
	}
	FKeyState& State = KeyStates.FindOrAdd(Key.GetFName());
	State.bAnalog = true;
	State.Value.X += Delta.X;
	State.Value.Y += Delta.Y;
	return true;
}

void UPlayerInput::FinishFrame()
{
	for (auto& Pair : KeyStates)
	{
		Pair.Value.bJustPressed = false;
		Pair.Value.bJustReleased = false;
		// A held button keeps its value from frame to frame, while an axis starts its sum again
		// from zero and a tap has now been read.
		if (Pair.Value.bAnalog || Pair.Value.bTappedThisFrame)
		{
			Pair.Value.Value = FVector::ZeroVector;
		}
		Pair.Value.bTappedThisFrame = false;
	}
}

void UPlayerInput::FlushPressedKeys()
{
	for (auto& Pair : KeyStates)
	{
		// Keys that were already up get no release edge.
		if (Pair.Value.bDown)
		{
			Pair.Value.bJustReleased = true;
		}
		Pair.Value.bDown = false;
		Pair.Value.bTappedThisFrame = false;
		Pair.Value.Value = FVector::ZeroVector;
	}
}

bool UPlayerInput::IsPressed(const FKey& Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State && State->bDown;
}

bool UPlayerInput::WasJustPressed(const FKey& Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State && State->bJustPressed;
}

bool UPlayerInput::WasJustReleased(const FKey& Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State && State->bJustReleased;
}

float UPlayerInput::GetKeyValue(const FKey& Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State ? (float)State->Value.X : 0.0f;
}

FVector UPlayerInput::GetRawVectorKeyValue(const FKey& Key) const
{
	const FKeyState* State = FindKeyState(Key);
	return State ? State->Value : FVector::ZeroVector;
}

APlayerController* UPlayerInput::GetOuterAPlayerController() const
{
	return Cast<APlayerController>(GetOuter());
}
