#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

/**
 * Bringing the application's main window forward when a second start hands over to this one. The window
 * belongs to the renderer's module, which installs the handler when it makes the window; until then a request
 * is only logged.
 */
class FMainWindowActivation
{
public:
	// Game thread. An empty function removes the handler.
	static void SetRaiseHandler(TFunction<void()> Handler);

	// Game thread. Restores a minimised main window and raises it; returns whether a handler ran.
	static bool RaiseMainWindow();
};
