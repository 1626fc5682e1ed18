#pragma once

#include "CoreTypes.h"

#include <type_traits>

/**
 * Character classification. Case mapping is ASCII only, deliberately: the Turkish dotted and dotless i
 * must never fold into the Latin ones, so identifiers compare the same in every culture.
 */
template <typename CharType>
struct TChar
{
	static constexpr bool IsUpper(CharType Ch) { return Ch >= 'A' && Ch <= 'Z'; }
	static constexpr bool IsLower(CharType Ch) { return Ch >= 'a' && Ch <= 'z'; }
	static constexpr CharType ToUpper(CharType Ch) { return IsLower(Ch) ? static_cast<CharType>(Ch - ('a' - 'A')) : Ch; }
	static constexpr CharType ToLower(CharType Ch) { return IsUpper(Ch) ? static_cast<CharType>(Ch + ('a' - 'A')) : Ch; }
	static constexpr bool IsDigit(CharType Ch) { return Ch >= '0' && Ch <= '9'; }
	static constexpr bool IsOctDigit(CharType Ch) { return Ch >= '0' && Ch <= '7'; }
	static constexpr bool IsHexDigit(CharType Ch) { return IsDigit(Ch) || (Ch >= 'a' && Ch <= 'f') || (Ch >= 'A' && Ch <= 'F'); }

	// ASCII letters plus the letters of Latin-1, Latin Extended, Greek and Cyrillic, which covers the languages we ship.
	static constexpr bool IsAlpha(CharType Ch)
	{
		const uint32 Code = static_cast<uint32>(static_cast<std::make_unsigned_t<CharType>>(Ch));
		if (Code < 0x80)
		{
			return IsUpper(Ch) || IsLower(Ch);
		}
		if constexpr (sizeof(CharType) == 1)
		{
			return false;
		}
		else
		{
			return (Code >= 0xC0 && Code <= 0x24F && Code != 0xD7 && Code != 0xF7) || (Code >= 0x370 && Code <= 0x3FF && Code != 0x37E && Code != 0x387) || (Code >= 0x400 && Code <= 0x52F) || Code == 0xAA || Code == 0xB5 || Code == 0xBA;
		}
	}
	static constexpr bool IsAlnum(CharType Ch) { return IsAlpha(Ch) || IsDigit(Ch); }
	static constexpr bool IsPunct(CharType Ch)
	{
		return (Ch >= '!' && Ch <= '/') || (Ch >= ':' && Ch <= '@') || (Ch >= '[' && Ch <= '`') || (Ch >= '{' && Ch <= '~');
	}
	static constexpr bool IsPrint(CharType Ch)
	{
		const uint32 Code = static_cast<uint32>(static_cast<std::make_unsigned_t<CharType>>(Ch));
		return Code >= 0x20 && Code != 0x7F && !(Code >= 0x80 && Code < 0xA0);
	}

	// The Unicode White_Space characters (the zero-width space is not one).
	static constexpr bool IsWhitespace(CharType Ch)
	{
		const uint32 Code = static_cast<uint32>(static_cast<std::make_unsigned_t<CharType>>(Ch));
		if (Code == ' ' || (Code >= 0x09 && Code <= 0x0D))
		{
			return true;
		}
		if constexpr (sizeof(CharType) == 1)
		{
			return false;
		}
		else
		{
			return Code == 0x85 || Code == 0xA0 || Code == 0x1680 || (Code >= 0x2000 && Code <= 0x200A) || Code == 0x2028 || Code == 0x2029 || Code == 0x202F || Code == 0x205F || Code == 0x3000;
		}
	}

	static constexpr bool IsLinebreak(CharType Ch)
	{
		const uint32 Code = static_cast<uint32>(static_cast<std::make_unsigned_t<CharType>>(Ch));
		if (Code >= 0x0A && Code <= 0x0D)
		{
			return true;
		}
		if constexpr (sizeof(CharType) == 1)
		{
			return false;
		}
		else
		{
			return Code == 0x85 || Code == 0x2028 || Code == 0x2029;
		}
	}

	static constexpr int32 ConvertCharDigitToInt(CharType Ch) { return static_cast<int32>(Ch) - '0'; }
};

typedef TChar<TCHAR> FChar;
typedef TChar<WIDECHAR> FCharWide;
typedef TChar<ANSICHAR> FCharAnsi;
