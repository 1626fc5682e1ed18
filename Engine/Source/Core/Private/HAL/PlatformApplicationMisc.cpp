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

void FPlatformApplicationMisc::SetClipboardHandlers(TFunction<void(const FString&)> Copy, TFunction<FString()> Paste)
{
	FClipboard& Board = Clipboard();
	FScopeLock ScopeLock(&Board.Lock);
	Board.Copy = MoveTemp(Copy);
	Board.Paste = MoveTemp(Paste);
}
