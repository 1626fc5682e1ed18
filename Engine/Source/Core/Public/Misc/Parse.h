#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"

struct FGuid;
class FName;

/**
 * Reading values out of command lines and command strings such as `-Key=Value -Flag Name="two words"`.
 * Keys match case-insensitively and only at the start of a word (a letter or digit before the match
 * rules it out), and text inside double quotes is never taken as a key.
 */
struct FParse
{
	/**
	 * The value after Match (which normally ends with "="): a quoted value without its quotes, else the text
	 * up to white space, or also up to "," and ")" when bShouldStopOnSeparator.
	 */
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator = true, const TCHAR** OptStreamGotTo = nullptr);
	// Numbers must start right after Match; false (Value untouched) when no digit follows or the number is out of range.
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int8& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint8& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int16& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint16& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, int64& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, uint64& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);
	// true/yes/on/1 and false/no/off/0, any case; other text fails.
	static bool Value(const TCHAR* Stream, const TCHAR* Match, bool& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FGuid& Value);
	static bool Value(const TCHAR* Stream, const TCHAR* Match, FName& Value);

	/** True when Name stands as its own word, alone or after "-" or "/": "-Verbose", "Verbose". */
	static bool Param(const TCHAR* Stream, const TCHAR* Param);
	/** As Value for bool, with the engine's name. */
	static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff);

	/** The next word, or quoted text without its quotes; advances Str. With UseEscape, \" inside quotes is a quote. */
	static bool Token(const TCHAR*& Str, FString& Arg, bool UseEscape);
	static FString Token(const TCHAR*& Str, bool UseEscape);
	/** Buffer must start with a quote: reads to the closing quote, resolving \" \\ \n \r \t \' escapes. */
	static bool QuotedString(const TCHAR* Buffer, FString& Value, int32* OutNumCharsRead = nullptr);
	/**
	 * One line, advancing Stream past its end. Unless bExact, "//" starts a comment and "|" ends the line.
	 * False at the end of the stream.
	 */
	static bool Line(const TCHAR** Stream, FString& Result, bool bExact = false);
	/** Hex digits (with an optional "0x"), to the first other character. */
	static uint32 HexNumber(const TCHAR* HexString);
	static uint64 HexNumber64(const TCHAR* HexString);
	/** When Stream starts with the word Match (blanks before it allowed), advances past it and the blanks after it. */
	static bool Command(const TCHAR** Stream, const TCHAR* Match, bool bParseMightTriggerExecution = true);
};
