/*
 * Provides a clipboard and a screen pixel reader whose real work can be plugged in through
 * handlers. Without handlers the clipboard is a string held inside the process, and pixels read as
 * black. The clipboard's text and both its handlers share one lock, which is held while a handler
 * runs, so a slow handler makes other clipboard callers wait.
 */
#include "HAL/PlatformApplicationMisc.h"

#include "HAL/CriticalSection.h"
#include "Misc/ScopeLock.h"

namespace
{
struct FClipboard
{
	FCriticalSection Lock;
	FString Text;
	TFunction<void(const FString&)> Copy;
	TFunction<FString()> Paste;
};

FClipboard& Clipboard()
{
	static FClipboard Instance;
	return Instance;
}
}

void FPlatformApplicationMisc::ClipboardCopy(const TCHAR* Str)
{
	FClipboard& Board = Clipboard();
	FScopeLock ScopeLock(&Board.Lock);
	// Stored even when a handler is set, so that pasting still works if only a copy handler was
	// given.
	Board.Text = Str ? FString(Str) : FString();
	if (Board.Copy)
	{
		Board.Copy(Board.Text);
	}
}

void FPlatformApplicationMisc::ClipboardPaste(FString& Dest)
{
	FClipboard& Board = Clipboard();
	FScopeLock ScopeLock(&Board.Lock);
	Dest = Board.Paste ? Board.Paste() : Board.Text;
}

// Replaces both handlers together; passing an empty function brings back the internal text for
// that direction.
void FPlatformApplicationMisc::SetClipboardHandlers(TFunction<void(const FString&)> Copy, TFunction<FString()> Paste)
{
	FClipboard& Board = Clipboard();
	FScopeLock ScopeLock(&Board.Lock);
	Board.Copy = MoveTemp(Copy);
	Board.Paste = MoveTemp(Paste);
}

namespace
{
TFunction<FLinearColor(const FVector2D&)>& ScreenPixelHandler()
{
	static TFunction<FLinearColor(const FVector2D&)> Handler;
	return Handler;
}
} // namespace

FLinearColor FPlatformApplicationMisc::GetScreenPixelColor(const FVector2D& InScreenPos, float InGamma)
{
	const TFunction<FLinearColor(const FVector2D&)>& Handler = ScreenPixelHandler();
	FLinearColor Color = Handler ? Handler(InScreenPos) : FLinearColor::Black;
	// The handler answers in linear colour; a gamma other than 1 asks for the shown value raised to it.
	if (InGamma > 0.0f && InGamma != 1.0f)
	{
		// Negative channels are raised to zero first, because a fractional power of a negative
		// number is NaN. With a gamma of 2, 0.5 becomes 0.25; alpha is left as it was.
		Color.R = FMath::Pow(FMath::Max(Color.R, 0.0f), InGamma);
		Color.G = FMath::Pow(FMath::Max(Color.G, 0.0f), InGamma);
		Color.B = FMath::Pow(FMath::Max(Color.B, 0.0f), InGamma);
	}
	return Color;
}

void FPlatformApplicationMisc::SetScreenPixelColorHandler(TFunction<FLinearColor(const FVector2D&)> Handler)
{
	ScreenPixelHandler() = MoveTemp(Handler);
}
