#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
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
};
