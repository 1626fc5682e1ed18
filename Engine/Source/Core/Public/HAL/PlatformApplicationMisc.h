#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Math/Color.h"
#include "Math/Vector2D.h"
#include "Templates/Function.h"

/**
 * The clipboard. The desktop window installs the window system's clipboard; without one (headless runs, tests)
 * the text lives in the process, so copy and paste still work between the application's own fields.
 */
struct FPlatformApplicationMisc
{
	static void ClipboardCopy(const TCHAR* Str);
	static void ClipboardPaste(FString& Dest);
	/** Null handlers go back to the process clipboard. */
	static void SetClipboardHandlers(TFunction<void(const FString&)> Copy, TFunction<FString()> Paste);

	/**
	 * The colour shown at a point of the screen (the user interface's screen space), for eye-droppers. The desktop
	 * window installs a reader of what it last showed; without one every point reads as black.
	 */
	static FLinearColor GetScreenPixelColor(const FVector2D& InScreenPos, float InGamma = 1.0f);
	/** Null goes back to reading black. */
	static void SetScreenPixelColorHandler(TFunction<FLinearColor(const FVector2D&)> Handler);
};
