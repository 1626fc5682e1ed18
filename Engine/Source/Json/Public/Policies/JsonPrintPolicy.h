#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"

/** How a JSON writer lays out its text; the base writes characters and leaves whitespace out. */
template <class CharType>
struct TJsonPrintPolicy
{
	static void WriteChar(FString& Stream, TCHAR Char) { Stream.AppendChar(Char); }
	static void WriteString(FString& Stream, const FString& String) { Stream.Append(String); }
	static void WriteLineTerminator(FString& Stream) {}
	static void WriteTabs(FString& Stream, int32 Count) {}
	static void WriteSpace(FString& Stream) {}
};
