/*
 * Offers mouse and keyboard input to Slate first and passes buttons, keys and wheel steps to the
 * first player controller when Slate does not handle them. Mouse movement goes to both. The return
 * value tells whether Slate handled the input, so false may still mean that the player received
 * it; it is also returned when Slate is not initialized or the input is not valid.
 */
#include "Blueprint/ViewportInputRouter.h"

#include "Engine/Engine.h"
#include "Engine/GameViewportClient.h"
#include "Engine/World.h"
#include "Framework/Application/SlateApplication.h"
#include "GameFramework/PlayerController.h"

APlayerController* FViewportInputRouter::GetReceivingPlayer()
{
	// Each link may be missing, for example before a game viewport exists, and the result is then
	// null and the input goes to no player.
	UGameViewportClient* Viewport = GEngine ? GEngine->GameViewport.Get() : nullptr;
	UWorld* World = Viewport ? Viewport->GetWorld() : nullptr;
	return World ? World->GetFirstPlayerController() : nullptr;
}

bool FViewportInputRouter::MoveMouse(FVector2D ScreenPosition)
{
	if (!FSlateApplication::IsInitialized())
	{
		return false;
	}
	FSlateApplication& Slate = FSlateApplication::Get();
	// Taken before Slate moves the cursor, or the difference would be lost. Moving from (100, 100)
	// to (110, 95) gives (10, -5), which the player receives as MouseX 10 and MouseY 5.
	const FVector2D Delta = ScreenPosition - Slate.GetCursorPos();
	const bool bHandled = Slate.MoveMouse(ScreenPosition);
	if (GEngine && GEngine->GameViewport)
	{
		GEngine->GameViewport->SetMousePosition(ScreenPosition);
	}
	// This does not depend on bHandled: the player gets the movement even while the pointer is
	// over a widget.
	if (APlayerController* Player = GetReceivingPlayer())
	{
		// The engine's mouse axes: right and up are positive.
		Player->InputAxis(EKeys::MouseX, float(Delta.X));
		Player->InputAxis(EKeys::MouseY, float(-Delta.Y));
		Player->InputAxis2D(EKeys::Mouse2D, FVector2D(Delta.X, -Delta.Y));
	}
	return bHandled;
}

bool FViewportInputRouter::PressMouseButton(FKey Button)
{
	if (!FSlateApplication::IsInitialized() || !Button.IsValid())
	{
		return false;
	}
	// A click that a widget handles ends here, so it does not also act in the game.
	if (FSlateApplication::Get().PressMouseButton(Button))
	{
		return true;
	}
	if (APlayerController* Player = GetReceivingPlayer())
	{
		Player->InputKey(Button, IE_Pressed);
	}
	return false;
}

bool FViewportInputRouter::ReleaseMouseButton(FKey Button)
{
	if (!FSlateApplication::IsInitialized() || !Button.IsValid())
	{
		return false;
	}
	// The release is routed by Slate's answer to the release itself; the answer to the press is
	// not remembered.
	if (FSlateApplication::Get().ReleaseMouseButton(Button))
	{
		return true;
	}
	if (APlayerController* Player = GetReceivingPlayer())
	{
		Player->InputKey(Button, IE_Released);
	}
	return false;
}

bool FViewportInputRouter::ScrollWheel(float Delta)
{
	// A zero delta has no direction and would otherwise count as a step down below.
	if (!FSlateApplication::IsInitialized() || Delta == 0.0f)
	{
		return false;
	}
	if (FSlateApplication::Get().ScrollWheel(Delta))
	{
		return true;
	}
	if (APlayerController* Player = GetReceivingPlayer())
	{
		// The wheel is an axis and, per step, a key that is pressed and released at once.
		const FKey Step = Delta > 0.0f ? EKeys::MouseScrollUp : EKeys::MouseScrollDown;
		// The axis carries the full amount, while the key is sent once per call: a Delta of 2
		// gives an axis value of 2 and one press and release of MouseScrollUp.
		Player->InputAxis(EKeys::MouseWheelAxis, Delta);
		Player->InputKey(Step, IE_Pressed);
		Player->InputKey(Step, IE_Released);
	}
	return false;
}

bool FViewportInputRouter::PressKey(FKey Key, bool bIsRepeat)
{
	if (!FSlateApplication::IsInitialized() || !Key.IsValid())
	{
		return false;
	}
	if (FSlateApplication::Get().PressKey(Key, bIsRepeat))
	{
		return true;
	}
	if (APlayerController* Player = GetReceivingPlayer())
	{
		// Slate and the player both learn whether this is a held key repeating, so game code can
		// tell a repeat from a fresh press.
		Player->InputKey(Key, bIsRepeat ? IE_Repeat : IE_Pressed);
	}
	return false;
}

bool FViewportInputRouter::ReleaseKey(FKey Key)
{
	if (!FSlateApplication::IsInitialized() || !Key.IsValid())
	{
		return false;
	}
	if (FSlateApplication::Get().ReleaseKey(Key))
	{
		return true;
	}
	if (APlayerController* Player = GetReceivingPlayer())
	{
		Player->InputKey(Key, IE_Released);
	}
	return false;
}
