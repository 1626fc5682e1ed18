/*
 * Parses integers and floating-point numbers from wide or narrow strings, independently of the
 * process locale. ScanInteger does the shared integer work, producing a sign, a magnitude and an
 * overflow flag, and its callers fit these to their range. The Parse functions clamp out-of-range
 * integers and report where they stopped, in the manner of strtoull, while the TryParseWhole
 * functions demand that the entire string be one decimal number in range. Floating-point text is
 * narrowed and passed to the C library.
 */
#include "Misc/CString.h"

#include "Strings/StringPrivate.h"

#include <cstdlib>
#include <string>

namespace
{
template <typename CharType>
int32 DigitValue(CharType Ch)
{
	if (Ch >= '0' && Ch <= '9')
	{
		return static_cast<int32>(Ch - '0');
	}
	if (Ch >= 'a' && Ch <= 'z')
	{
		return static_cast<int32>(Ch - 'a') + 10;
	}
	if (Ch >= 'A' && Ch <= 'Z')
	{
		return static_cast<int32>(Ch - 'A') + 10;
	}
	// Larger than any allowed base, so the digit loop stops at other characters, including the
	// terminator.
	return 99;
}

// The digits after blanks, sign and base prefix, as strtoull reads them; saturates at UINT64_MAX.
template <typename CharType>
bool ScanInteger(const CharType* Str, const CharType** OutEnd, int32 Base, bool& bOutNegative, uint64& OutMagnitude, bool& bOutOverflow)
{
	const CharType* Cursor = Str;
	while (TChar<CharType>::IsWhitespace(*Cursor))
	{
		++Cursor;
	}
	bOutNegative = false;
	if (*Cursor == '-' || *Cursor == '+')
	{
		bOutNegative = *Cursor == '-';
		++Cursor;
	}
	if (Base != 0 && (Base < 2 || Base > 36))
	{
		*OutEnd = Str;
		return false;
	}
	// The prefix is skipped only if a hex digit follows; "0xg" therefore parses as 0 and stops at
	// the x. Testing the characters in order keeps the lookahead from reading past the terminator.
	if ((Base == 0 || Base == 16) && Cursor[0] == '0' && (Cursor[1] == 'x' || Cursor[1] == 'X') && DigitValue(Cursor[2]) < 16)
	{
		Cursor += 2;
		Base = 16;
	}
	else if (Base == 0)
	{
		// The leading zero is not skipped, so a lone "0" still counts as a digit.
		Base = Cursor[0] == '0' ? 8 : 10;
	}

	OutMagnitude = 0;
	bOutOverflow = false;
	const CharType* DigitsStart = Cursor;
	for (int32 Digit = DigitValue(*Cursor); Digit < Base; Digit = DigitValue(*++Cursor))
	{
		// The largest magnitude that can take this digit without wrapping. In base 10,
		// 1844674407370955161 can still take a 5 but not a 6. After an overflow the loop goes on,
		// so that the end pointer lands behind the whole number.
		const uint64 Limit = (UINT64_MAX - static_cast<uint64>(Digit)) / static_cast<uint64>(Base);
		if (OutMagnitude > Limit)
		{
			bOutOverflow = true;
		}
		else
		{
			OutMagnitude = OutMagnitude * static_cast<uint64>(Base) + static_cast<uint64>(Digit);
		}
	}
	// Without digits the end goes back to the very start, before any blanks or sign, which tells
	// the caller that nothing was read.
	if (Cursor == DigitsStart)
	{
		*OutEnd = Str;
		return false;
	}
	*OutEnd = Cursor;
	return true;
}

template <typename CharType>
int64 ParseSignedImpl(const CharType* Str, const CharType** OutEnd, int32 Base, int64 Min, int64 Max)
{
	const CharType* End = Str;
	bool bNegative = false;
	bool bOverflow = false;
	uint64 Magnitude = 0;
	const bool bParsed = ScanInteger(Str, &End, Base, bNegative, Magnitude, bOverflow);
	if (OutEnd)
	{
		*OutEnd = End;
	}
	if (!bParsed)
	{
		return 0;
	}
	if (bNegative)
	{
		// Adding 1 before negating avoids overflow when Min is the lowest int64. For Min -128 this
		// gives 127 + 1 = 128, so "-200" returns -128. Because a magnitude equal to the limit also
		// returns Min, the negation on the next line stays in range.
		const uint64 MinMagnitude = static_cast<uint64>(-(Min + 1)) + 1;
		return (bOverflow || Magnitude >= MinMagnitude) ? Min : -static_cast<int64>(Magnitude);
	}
	// Max must not be negative, or the cast would turn it into a huge limit.
	return (bOverflow || Magnitude > static_cast<uint64>(Max)) ? Max : static_cast<int64>(Magnitude);
}

template <typename CharType>
uint64 ParseUnsignedImpl(const CharType* Str, const CharType** OutEnd, int32 Base)
{
	const CharType* End = Str;
	bool bNegative = false;
	bool bOverflow = false;
	uint64 Magnitude = 0;
	const bool bParsed = ScanInteger(Str, &End, Base, bNegative, Magnitude, bOverflow);
	if (OutEnd)
	{
		*OutEnd = End;
	}
	if (!bParsed)
	{
		return 0;
	}
	// Saturates: a negative value is below the range rather than wrapping round as strtoull would.
	if (bNegative)
	{
		return 0;
	}
	return bOverflow ? UINT64_MAX : Magnitude;
}

// Copies the ASCII run that could belong to a number and lets the C library (in the "C" locale) read it.
template <typename CharType, typename ResultType>
ResultType ParseFloatingImpl(const CharType* Str, const CharType** OutEnd)
{
	const CharType* Cursor = Str;
	while (TChar<CharType>::IsWhitespace(*Cursor))
	{
		++Cursor;
	}
	std::string Narrow;
	for (const CharType* Scan = Cursor; *Scan; ++Scan)
	{
		const CharType Ch = *Scan;
		// Letters, brackets and underscores are admitted for exponents, hex floats, "inf" and
		// "nan(...)". The run may be longer than the number, since the C library stops by itself:
		// "1.5f" consumes three characters.
		const bool bNumberChar = (Ch >= '0' && Ch <= '9') || (Ch >= 'a' && Ch <= 'z') || (Ch >= 'A' && Ch <= 'Z') || Ch == '+' || Ch == '-' || Ch == '.' || Ch == '(' || Ch == ')' || Ch == '_';
		if (!bNumberChar)
		{
			break;
		}
		Narrow.push_back(static_cast<char>(Ch));
	}
	char* NarrowEnd = nullptr;
	ResultType Value = 0;
	if constexpr (std::is_same_v<ResultType, float>)
	{
		Value = strtof_l(Narrow.c_str(), &NarrowEnd, UE::Core::Private::GetCLocale());
	}
	else
	{
		Value = strtod_l(Narrow.c_str(), &NarrowEnd, UE::Core::Private::GetCLocale());
	}
	// Each source character became exactly one char, so this count is also a valid offset from
	// Cursor in the original string.
	const SIZE_T Consumed = static_cast<SIZE_T>(NarrowEnd - Narrow.c_str());
	if (OutEnd)
	{
		*OutEnd = Consumed == 0 ? Str : Cursor + Consumed;
	}
	return Consumed == 0 ? ResultType(0) : Value;
}
} // namespace

namespace UE::Core::Private
{
locale_t GetCLocale()
{
	// Created once on first use and kept for the life of the process. It fixes the decimal point
	// as '.' whatever locale is set.
	static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
	return CLocale;
}

int64 ParseSignedInteger(const TCHAR* Str, const TCHAR** OutEnd, int32 Base, int64 Min, int64 Max)
{
	return ParseSignedImpl(Str, OutEnd, Base, Min, Max);
}
int64 ParseSignedInteger(const ANSICHAR* Str, const ANSICHAR** OutEnd, int32 Base, int64 Min, int64 Max)
{
	return ParseSignedImpl(Str, OutEnd, Base, Min, Max);
}
uint64 ParseUnsignedInteger(const TCHAR* Str, const TCHAR** OutEnd, int32 Base)
{
	return ParseUnsignedImpl(Str, OutEnd, Base);
}
uint64 ParseUnsignedInteger(const ANSICHAR* Str, const ANSICHAR** OutEnd, int32 Base)
{
	return ParseUnsignedImpl(Str, OutEnd, Base);
}
double ParseDouble(const TCHAR* Str, const TCHAR** OutEnd)
{
	return ParseFloatingImpl<TCHAR, double>(Str, OutEnd);
}
double ParseDouble(const ANSICHAR* Str, const ANSICHAR** OutEnd)
{
	return ParseFloatingImpl<ANSICHAR, double>(Str, OutEnd);
}
float ParseFloat(const TCHAR* Str, const TCHAR** OutEnd)
{
	return ParseFloatingImpl<TCHAR, float>(Str, OutEnd);
}
float ParseFloat(const ANSICHAR* Str, const ANSICHAR** OutEnd)
{
	return ParseFloatingImpl<ANSICHAR, float>(Str, OutEnd);
}
} // namespace UE::Core::Private

namespace UE::Core::Private
{
namespace
{
// Accepts blanks around the number but nothing else: "12 " passes, while "12a", an empty string
// and null fail.
bool ScanWholeDecimal(const TCHAR* Str, bool& bOutNegative, uint64& OutMagnitude, bool& bOutOverflow)
{
	if (!Str)
	{
		return false;
	}
	const TCHAR* Cursor = Str;
	while (FChar::IsWhitespace(*Cursor))
	{
		++Cursor;
	}
	const TCHAR* Start = Cursor;
	if (*Start == '-' || *Start == '+')
	{
		++Start;
	}
	// Only decimal digits: no base prefix, no octal reading of a leading zero.
	if (!FChar::IsDigit(*Start))
	{
		return false;
	}
	const TCHAR* End = Cursor;
	// Scanning restarts at the sign, not at the first digit, so that ScanInteger can record it.
	if (!ScanInteger(Cursor, &End, 10, bOutNegative, OutMagnitude, bOutOverflow))
	{
		return false;
	}
	while (FChar::IsWhitespace(*End))
	{
		++End;
	}
	return *End == 0;
}
} // namespace

bool TryParseWholeSigned(const TCHAR* Str, int64 Min, int64 Max, int64& OutValue)
{
	bool bNegative = false;
	bool bOverflow = false;
	uint64 Magnitude = 0;
	// Overflow and range errors fail here instead of clamping, and OutValue is written only on
	// success.
	if (!ScanWholeDecimal(Str, bNegative, Magnitude, bOverflow) || bOverflow)
	{
		return false;
	}
	if (bNegative)
	{
		// When Min is zero or more the limit is 0, so "-0" is the only negative text accepted.
		const uint64 MinMagnitude = Min < 0 ? static_cast<uint64>(-(Min + 1)) + 1 : 0;
		if (Magnitude > MinMagnitude)
		{
			return false;
		}
		// Negating one less and then subtracting 1 reaches the lowest int64 without overflow: a
		// magnitude of 2^63 becomes -(2^63 - 1) - 1.
		OutValue = Magnitude == 0 ? 0 : -static_cast<int64>(Magnitude - 1) - 1;
		return true;
	}
	// Max must not be negative here either, because it is compared as unsigned.
	if (Magnitude > static_cast<uint64>(Max))
	{
		return false;
	}
	OutValue = static_cast<int64>(Magnitude);
	return true;
}

bool TryParseWholeUnsigned(const TCHAR* Str, uint64 Max, uint64& OutValue)
{
	bool bNegative = false;
	bool bOverflow = false;
	uint64 Magnitude = 0;
	if (!ScanWholeDecimal(Str, bNegative, Magnitude, bOverflow) || bOverflow || Magnitude > Max)
	{
		return false;
	}
	// "-0" is accepted as zero, but other negative numbers fail.
	if (bNegative && Magnitude != 0)
	{
		return false;
	}
	OutValue = Magnitude;
	return true;
}
} // namespace UE::Core::Private
