/*
 * Produces the JSON text of strings and numbers. FormatNumber passes moderate whole numbers to
 * FormatSigned, and the number formatters use to_chars, so the locale has no effect.
 */
#include "Serialization/JsonWriter.h"

#include "Containers/StringConv.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace UE::Json::Private
{
void AppendQuotedString(FString& Out, const FString& Value)
{
	static const TCHAR HexDigits[] = TEXT("0123456789abcdef");
	// A lower bound for text plus quotes; escapes can make it grow further.
	Out.Reserve(Out.Len() + Value.Len() + 2);
	Out.AppendChar(TEXT('"'));
	for (const TCHAR Char : Value)
	{
		switch (Char)
		{
		case TEXT('"'):
			Out.Append(TEXT("\\\""));
			break;
		case TEXT('\\'):
			Out.Append(TEXT("\\\\"));
			break;
		case TEXT('\b'):
			Out.Append(TEXT("\\b"));
			break;
		case TEXT('\f'):
			Out.Append(TEXT("\\f"));
			break;
		case TEXT('\n'):
			Out.Append(TEXT("\\n"));
			break;
		case TEXT('\r'):
			Out.Append(TEXT("\\r"));
			break;
		case TEXT('\t'):
			Out.Append(TEXT("\\t"));
			break;
		default:
			if (Char < 0x20)
			{
				Out.Append(TEXT("\\u00"));
				Out.AppendChar(HexDigits[(Char >> 4) & 0xF]);
				Out.AppendChar(HexDigits[Char & 0xF]);
			}
			else
			{
				Out.AppendChar(Char);
			}
			break;
		}
	}
	Out.AppendChar(TEXT('"'));
}

FString FormatNumber(double Value)
{
	if (!std::isfinite(Value))
	{
		return FString(TEXT("null"));
	}
	// Keeps whole numbers in plain digits where to_chars might choose an exponent, as in 1e+16.
	// The bound also keeps the int64 cast in range, and negative zero comes out as "0".
	if (std::trunc(Value) == Value && std::fabs(Value) < 1e17)
	{
		return FormatSigned(static_cast<int64>(Value));
	}
	char Buffer[64];
	// Gives the shortest text that reads back as the same double, such as 0.1.
	const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	return UTF8ToFString(std::string_view(Buffer, static_cast<size_t>(Result.ptr - Buffer)));
}

FString FormatSigned(int64 Value)
{
	char Buffer[32];
	const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	return UTF8ToFString(std::string_view(Buffer, static_cast<size_t>(Result.ptr - Buffer)));
}

FString FormatUnsigned(uint64 Value)
{
	char Buffer[32];
	const std::to_chars_result Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value);
	return UTF8ToFString(std::string_view(Buffer, static_cast<size_t>(Result.ptr - Buffer)));
}
} // namespace UE::Json::Private
