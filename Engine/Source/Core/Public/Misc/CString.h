/*
 * Provides string measuring, comparing, searching, copying and number parsing for zero-terminated
 * text of several character types. One template holds the code: the public comparisons and
 * searches are thin wrappers that choose a limit and case handling for a shared private loop.
 * Number functions deal with null themselves, then hand the text to the parsers declared first.
 * Copying functions write into the caller's buffer and allocate nothing, so the caller must supply
 * the room.
 */
#pragma once

#include "CoreTypes.h"
#include "Misc/Char.h"

namespace UE::Core::Private
{
// C-runtime number parsing independent of the process locale ("." is the decimal point): leading blanks,
// sign, digits, stop at the first character that does not fit. Out-of-range values saturate.
// *OutEnd (when given) points after the last character used, or at Str when nothing was parsed.
int64 ParseSignedInteger(const TCHAR* Str, const TCHAR** OutEnd, int32 Base, int64 Min, int64 Max);
int64 ParseSignedInteger(const ANSICHAR* Str, const ANSICHAR** OutEnd, int32 Base, int64 Min, int64 Max);
uint64 ParseUnsignedInteger(const TCHAR* Str, const TCHAR** OutEnd, int32 Base);
uint64 ParseUnsignedInteger(const ANSICHAR* Str, const ANSICHAR** OutEnd, int32 Base);
double ParseDouble(const TCHAR* Str, const TCHAR** OutEnd);
double ParseDouble(const ANSICHAR* Str, const ANSICHAR** OutEnd);
float ParseFloat(const TCHAR* Str, const TCHAR** OutEnd);
float ParseFloat(const ANSICHAR* Str, const ANSICHAR** OutEnd);
} // namespace UE::Core::Private

/** The engine's C string functions. Null pointers are treated as empty strings rather than faults. */
template <typename CharType>
struct TCString
{
	using CharT = CharType;

	static int32 Strlen(const CharType* Str)
	{
		if (!Str)
		{
			return 0;
		}
		int32 Length = 0;
		while (Str[Length])
		{
			++Length;
		}
		return Length;
	}

	// A count of -1 means no limit: the comparison runs until a difference or the terminator.
	static int32 Strcmp(const CharType* A, const CharType* B) { return CompareImpl(A, B, -1, false); }
	// Case folding covers ASCII letters only, so an accented capital and its small form still
	// compare as different.
	static int32 Stricmp(const CharType* A, const CharType* B) { return CompareImpl(A, B, -1, true); }
	// A count of 0 compares nothing and returns 0. One too large for int64 turns negative and so
	// means no limit.
	static int32 Strncmp(const CharType* A, const CharType* B, SIZE_T Count) { return CompareImpl(A, B, static_cast<int64>(Count), false); }
	static int32 Strnicmp(const CharType* A, const CharType* B, SIZE_T Count) { return CompareImpl(A, B, static_cast<int64>(Count), true); }

	static const CharType* Strstr(const CharType* Str, const CharType* Find) { return FindImpl(Str, Find, false); }
	static CharType* Strstr(CharType* Str, const CharType* Find) { return const_cast<CharType*>(FindImpl(Str, Find, false)); }
	static const CharType* Stristr(const CharType* Str, const CharType* Find) { return FindImpl(Str, Find, true); }
	static CharType* Stristr(CharType* Str, const CharType* Find) { return const_cast<CharType*>(FindImpl(Str, Find, true)); }

	static const CharType* Strchr(const CharType* Str, CharType Ch)
	{
		if (!Str)
		{
			return nullptr;
		}
		for (; *Str; ++Str)
		{
			if (*Str == Ch)
			{
				return Str;
			}
		}
		// Searching for 0 finds the terminator itself, as strchr does, which gives a pointer to
		// the end of the text.
		return Ch == 0 ? Str : nullptr;
	}
	static const CharType* Strrchr(const CharType* Str, CharType Ch)
	{
		if (!Str)
		{
			return nullptr;
		}
		const CharType* Last = nullptr;
		for (; *Str; ++Str)
		{
			if (*Str == Ch)
			{
				Last = Str;
			}
		}
		return Ch == 0 ? Str : Last;
	}

	// Dest needs room for Strlen(Src) + 1 characters, as no size is checked. A null Src writes
	// just the terminator.
	static CharType* Strcpy(CharType* Dest, const CharType* Src)
	{
		CharType* Out = Dest;
		if (Src)
		{
			while (*Src)
			{
				*Out++ = *Src++;
			}
		}
		*Out = 0;
		return Dest;
	}
	static CharType* Strcpy(CharType* Dest, SIZE_T DestCount, const CharType* Src) { return Strncpy(Dest, Src, static_cast<int32>(DestCount)); }

	// Copies at most MaxLen - 1 characters and always terminates, unlike strncpy.
	static CharType* Strncpy(CharType* Dest, const CharType* Src, int32 MaxLen)
	{
		// With no room even for a terminator, Dest is left untouched.
		if (MaxLen <= 0)
		{
			return Dest;
		}
		int32 Index = 0;
		if (Src)
		{
			// One place is held back for the terminator: MaxLen 4 turns "hello" into "hel".
			for (; Index < MaxLen - 1 && Src[Index]; ++Index)
			{
				Dest[Index] = Src[Index];
			}
		}
		Dest[Index] = 0;
		return Dest;
	}

	// Dest must already be terminated and have room for both texts and one terminator.
	static CharType* Strcat(CharType* Dest, const CharType* Src)
	{
		Strcpy(Dest + Strlen(Dest), Src);
		return Dest;
	}

	// The limits passed down make the parser saturate before the cast, so "3000000000" gives
	// 2147483647 instead of wrapping round.
	static int32 Atoi(const CharType* Str) { return static_cast<int32>(ParseSigned(Str, nullptr, 10, INT32_MIN, INT32_MAX)); }
	static int64 Atoi64(const CharType* Str) { return ParseSigned(Str, nullptr, 10, INT64_MIN, INT64_MAX); }
	// Null is answered here, so the parser always gets real text from this call.
	static float Atof(const CharType* Str) { return Str ? UE::Core::Private::ParseFloat(Str, nullptr) : 0.0f; }
	static double Atod(const CharType* Str) { return Str ? UE::Core::Private::ParseDouble(Str, nullptr) : 0.0; }

	// Base 0 detects "0x" (hex) and a leading "0" (octal) as strtol does.
	static int32 Strtoi(const CharType* Start, CharType** End, int32 Base) { return static_cast<int32>(ParseSigned(Start, End, Base, INT32_MIN, INT32_MAX)); }
	static int64 Strtoi64(const CharType* Start, CharType** End, int32 Base) { return ParseSigned(Start, End, Base, INT64_MIN, INT64_MAX); }
	static uint64 Strtoui64(const CharType* Start, CharType** End, int32 Base)
	{
		if (!Start)
		{
			SetEnd(End, Start);
			return 0;
		}
		// The parser needs a pointer to const text while End is not one, so the stop position goes
		// through this local. It is also valid when the caller passes no End.
		const CharType* Stop = Start;
		const uint64 Value = UE::Core::Private::ParseUnsignedInteger(Start, &Stop, Base);
		SetEnd(End, Stop);
		return Value;
	}
	static double Strtod(const CharType* Start, CharType** End)
	{
		if (!Start)
		{
			SetEnd(End, Start);
			return 0.0;
		}
		const CharType* Stop = Start;
		const double Value = UE::Core::Private::ParseDouble(Start, &Stop);
		SetEnd(End, Stop);
		return Value;
	}

	// Optional sign, digits and at most one "."; a lone sign counts, as in the engine. Empty does not.
	static bool IsNumeric(const CharType* Str)
	{
		// Must come before the sign is skipped, since that is what separates an empty text from a
		// lone sign.
		if (!Str || !*Str)
		{
			return false;
		}
		if (*Str == '-' || *Str == '+')
		{
			++Str;
		}
		// "1.5" and "." pass, while "1.2.3" fails at its second dot. Blanks and exponents such as
		// "1e5" fail as non-digits.
		bool bHasDot = false;
		for (; *Str; ++Str)
		{
			if (*Str == '.')
			{
				if (bHasDot)
				{
					return false;
				}
				bHasDot = true;
			}
			else if (!TChar<CharType>::IsDigit(*Str))
			{
				return false;
			}
		}
		return true;
	}

	// "true", "yes", "on" are true and "false", "no", "off" false, in any case; anything else is its number != 0.
	static bool ToBool(const CharType* Str)
	{
		if (!Str)
		{
			return false;
		}
		// Spelled out by character because a string literal has one fixed character type, while
		// these must match CharType.
		static constexpr CharType True[] = {'t', 'r', 'u', 'e', 0};
		static constexpr CharType Yes[] = {'y', 'e', 's', 0};
		static constexpr CharType On[] = {'o', 'n', 0};
		static constexpr CharType False[] = {'f', 'a', 'l', 's', 'e', 0};
		static constexpr CharType No[] = {'n', 'o', 0};
		static constexpr CharType Off[] = {'o', 'f', 'f', 0};
		if (Stricmp(Str, True) == 0 || Stricmp(Str, Yes) == 0 || Stricmp(Str, On) == 0)
		{
			return true;
		}
		if (Stricmp(Str, False) == 0 || Stricmp(Str, No) == 0 || Stricmp(Str, Off) == 0)
		{
			return false;
		}
		// The words are tested first because they would parse as 0. Parsing stops at a dot, so "2"
		// is true but "0.5" is false.
		return Atoi(Str) != 0;
	}

private:
	// The cast follows strtol's interface, which takes const text but hands back a non-const
	// pointer. Callers must not write through it if the text was const.
	static void SetEnd(CharType** End, const CharType* Where)
	{
		if (End)
		{
			*End = const_cast<CharType*>(Where);
		}
	}

	// Min and Max set the range in which the value saturates, which lets the 32-bit callers narrow
	// the result without loss.
	static int64 ParseSigned(const CharType* Start, CharType** End, int32 Base, int64 Min, int64 Max)
	{
		if (!Start)
		{
			SetEnd(End, Start);
			return 0;
		}
		const CharType* Stop = Start;
		const int64 Value = UE::Core::Private::ParseSignedInteger(Start, &Stop, Base, Min, Max);
		SetEnd(End, Stop);
		return Value;
	}

	static int32 CompareImpl(const CharType* A, const CharType* B, int64 Count, bool bIgnoreCase)
	{
		// Null takes the place of an empty text, so null equals "" and sorts before any other
		// text.
		static constexpr CharType Empty[] = {0};
		A = A ? A : Empty;
		B = B ? B : Empty;
		for (int64 Index = 0; Count < 0 || Index < Count; ++Index)
		{
			CharType CharA = A[Index];
			CharType CharB = B[Index];
			if (bIgnoreCase)
			{
				CharA = TChar<CharType>::ToLower(CharA);
				CharB = TChar<CharType>::ToLower(CharB);
			}
			if (CharA != CharB)
			{
				using UnsignedType = std::make_unsigned_t<CharType>;
				// Unsigned values keep characters above 127 after ASCII: as a signed byte 0xE9
				// would be -23 and sort before 'a', but here it gives 233 - 97 = 136.
				return static_cast<int32>(static_cast<UnsignedType>(CharA)) - static_cast<int32>(static_cast<UnsignedType>(CharB));
			}
			// Both texts end here, as the characters are known to be equal; going on would read
			// past the terminators.
			if (CharA == 0)
			{
				break;
			}
		}
		return 0;
	}

	static const CharType* FindImpl(const CharType* Str, const CharType* Find, bool bIgnoreCase)
	{
		if (!Str || !Find)
		{
			return nullptr;
		}
		// An empty Find matches at the start, even when Str is empty too; the loop below would
		// return null for that.
		if (!*Find)
		{
			return Str;
		}
		for (; *Str; ++Str)
		{
			int32 Index = 0;
			// Compares Find with the text at this start. In "aab", "ab" fails at the second
			// character from start 0, then matches from start 1.
			while (Find[Index] && Str[Index])
			{
				const CharType CharA = bIgnoreCase ? TChar<CharType>::ToLower(Str[Index]) : Str[Index];
				const CharType CharB = bIgnoreCase ? TChar<CharType>::ToLower(Find[Index]) : Find[Index];
				if (CharA != CharB)
				{
					break;
				}
				++Index;
			}
			// Tested before the end of Str, because a match at the very end of the text exhausts
			// both at once.
			if (!Find[Index])
			{
				return Str;
			}
			// The text ran out before Find did, so later starts, having even fewer characters
			// left, cannot match either.
			if (!Str[Index])
			{
				return nullptr;
			}
		}
		return nullptr;
	}
};

typedef TCString<TCHAR> FCString;
typedef TCString<ANSICHAR> FCStringAnsi;
typedef TCString<WIDECHAR> FCStringWide;
