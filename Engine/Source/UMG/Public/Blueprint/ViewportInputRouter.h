#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"

class APlayerController;

/**
 * The game window's input as the engine's game viewport passes it on: every pointer and key event goes to the
 * Slate application first, and what the user interface leaves unhandled goes on to the first local player's
 * input, as a press that no widget took reaches the viewport beneath the widgets. Pointer moves always reach the
 * player's mouse axes and the viewport's mouse position, whoever takes them. The window and the tests drive the
 * editor through this, so both see the same routing. Screen positions are viewport pixels (the game window lies
 * at the screen's origin).
 */
class FViewportInputRouter
{
public:
	/** True when the user interface took the event. */
	static bool MoveMouse(FVector2D ScreenPosition);
	static bool PressMouseButton(FKey Button);
	static bool ReleaseMouseButton(FKey Button);
	/** One wheel step: positive away from the user. */
	static bool ScrollWheel(float Delta);
	static bool PressKey(FKey Key, bool bIsRepeat = false);
	static bool ReleaseKey(FKey Key);

	/** The player that receives what the interface leaves: the game viewport's world's first controller. */
	static APlayerController* GetReceivingPlayer();
};
