#pragma once

#include "CoreMinimal.h"
#include "Policies/JsonPrintPolicy.h"

/**
 * The engine's indented layout: tabs, one member or element per line, "key": value, and an object
 * that is a member's value opening on the line after its key. Lines end with LF.
 */
template <class CharType>
struct TPrettyJsonPrintPolicy : public TJsonPrintPolicy<CharType>
{
	static void WriteLineTerminator(FString& Stream) { Stream.AppendChar(TEXT('\n')); }
	static void WriteTabs(FString& Stream, int32 Count)
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Stream.AppendChar(TEXT('\t'));
		}
	}
	static void WriteSpace(FString& Stream) { Stream.AppendChar(TEXT(' ')); }
};

/** The same layout with CR LF line ends, for files that Windows tools read. */
template <class CharType>
struct TPrettyJsonPrintPolicyCRLF : public TPrettyJsonPrintPolicy<CharType>
{
	static void WriteLineTerminator(FString& Stream) { Stream.Append(TEXT("\r\n")); }
};
