/*
 * Reads values, switches, tokens and commands from command-line style text. The Value overloads
 * rest on FindValueStart, which finds a key outside quotes and returns the text after it; numbers
 * are then copied to a narrow buffer and converted by the C library, while bool, FGuid and FName
 * take the FString route first. Token, Line and Command instead work from the caller's pointer and
 * move it forward, so repeated calls walk through the text. Nothing here keeps state between
 * calls.
 */
#include "Misc/Parse.h"
#include "Misc/Guid.h"

#include "UObject/NameTypes.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
bool IsBlank(TCHAR Ch)
{
	return Ch == TEXT(' ') || Ch == TEXT('\t') || Ch == TEXT('\r') || Ch == TEXT('\n');
}

int32 Length(const TCHAR* Text)
{
	int32 Count = 0;
	while (Text[Count])
	{
		++Count;
	}
	return Count;
}

bool MatchesAt(const TCHAR* Text, const TCHAR* Match, int32 MatchLength)
{
	for (int32 Index = 0; Index < MatchLength; ++Index)
	{
		if (Text[Index] == 0 || FChar::ToLower(Text[Index]) != FChar::ToLower(Match[Index]))
		{
			return false;
		}
	}
	return true;
}

// Case-insensitive search that skips quoted text and only matches at the start of a word.
const TCHAR* FindKey(const TCHAR* Stream, const TCHAR* Match)
{
	if (!Stream || !Match || !*Match)
	{
		return nullptr;
	}
	const int32 MatchLength = Length(Match);
	bool bInQuotes = false;
	bool bPreviousAlnum = false;
	for (const TCHAR* Char = Stream; *Char; ++Char)
	{
		// The previous character must not be a letter or digit: for "Port=", the text "-MyPort=1
		// -Port=2" matches at the second key.
		if (!bInQuotes && !bPreviousAlnum && MatchesAt(Char, Match, MatchLength))
		{
			return Char;
		}
		if (*Char == TEXT('"'))
		{
			bInQuotes = !bInQuotes;
		}
		bPreviousAlnum = FChar::IsAlnum(*Char);
	}
	return nullptr;
}

// The raw text right after the key, or null.
const TCHAR* FindValueStart(const TCHAR* Stream, const TCHAR* Match)
{
	const TCHAR* Found = FindKey(Stream, Match);
	// The value begins where the match ends, so callers include the "=" in the key.
	return Found ? Found + Length(Match) : nullptr;
}

// Reads a number with the C library into a wide buffer of only the characters a number may use.
std::string NumberText(const TCHAR* Start)
{
	std::string Text;
	const TCHAR* Char = Start;
	if (*Char == TEXT('"'))
	{
		++Char;
	}
	// Stops at the first character that no number uses, so "8080,Next" gives "8080". Blanks are
	// not skipped: "Port= 80" gives empty text, and the caller fails.
	for (; *Char && Text.size() < 64; ++Char)
	{
		const TCHAR Ch = *Char;
		if ((Ch >= TEXT('0') && Ch <= TEXT('9')) || Ch == TEXT('+') || Ch == TEXT('-') || Ch == TEXT('.') || Ch == TEXT('e') || Ch == TEXT('E') || Ch == TEXT('x') || Ch == TEXT('X') || (Ch >= TEXT('a') && Ch <= TEXT('f')) || (Ch >= TEXT('A') && Ch <= TEXT('F')))
		{
			Text += static_cast<char>(Ch);
		}
		else
		{
			break;
		}
	}
	return Text;
}

template <typename IntType>
bool ParseInteger(const TCHAR* Stream, const TCHAR* Match, IntType& OutValue)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start)
	{
		return false;
	}
	const std::string Text = NumberText(Start);
	// A digit must come first, or a sign and then a digit, so the C functions have something to
	// convert and words such as "eff" are refused.
	if (Text.empty() || !(std::isdigit(static_cast<unsigned char>(Text[0])) || ((Text[0] == '-' || Text[0] == '+') && Text.size() > 1 && std::isdigit(static_cast<unsigned char>(Text[1])))))
	{
		return false;
	}
	// strtoll and strtoull set errno on overflow but do not clear it on success, so an old ERANGE
	// must be wiped first.
	errno = 0;
	char* End = nullptr;
	if constexpr (std::is_signed_v<IntType>)
	{
		const long long Parsed = std::strtoll(Text.c_str(), &End, 10);
		// ERANGE covers values beyond 64 bits; the two comparisons cover narrower types, so 200
		// for an int8 fails and leaves OutValue alone.
		if (errno == ERANGE || Parsed < std::numeric_limits<IntType>::min() || Parsed > std::numeric_limits<IntType>::max())
		{
			return false;
		}
		OutValue = static_cast<IntType>(Parsed);
	}
	else
	{
		// strtoull would accept "-1" and wrap it to the largest value.
		if (Text[0] == '-')
		{
			return false;
		}
		const unsigned long long Parsed = std::strtoull(Text.c_str(), &End, 10);
		if (errno == ERANGE || Parsed > std::numeric_limits<IntType>::max())
		{
			return false;
		}
		OutValue = static_cast<IntType>(Parsed);
	}
	return true;
}

template <typename FloatType>
bool ParseFloat(const TCHAR* Stream, const TCHAR* Match, FloatType& OutValue)
{
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start)
	{
		return false;
	}
	const std::string Text = NumberText(Start);
	// Plain decimal notation only: no hex floats, infinities or NaN from a command line.
	std::string Decimal;
	for (const char Ch : Text)
	{
		// Cuts the text at a letter other than e: "1.5f" is read as 1.5 and "1.5e3" as 1500.
		if (Ch == 'x' || Ch == 'X' || (std::isalpha(static_cast<unsigned char>(Ch)) && Ch != 'e' && Ch != 'E'))
		{
			break;
		}
		Decimal += Ch;
	}
	char* End = nullptr;
	const double Parsed = std::strtod(Decimal.c_str(), &End);
	// End has not moved when there was no number to read; a number too large for a double comes
	// back as infinity.
	if (End == Decimal.c_str() || !std::isfinite(Parsed))
	{
		return false;
	}
	OutValue = static_cast<FloatType>(Parsed);
	return true;
}
} // namespace

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator, const TCHAR** OptStreamGotTo)
{
	if (OptStreamGotTo)
	{
		*OptStreamGotTo = nullptr;
	}
	const TCHAR* Start = FindValueStart(Stream, Match);
	if (!Start)
	{
		return false;
	}
	const TCHAR* End = nullptr;
	if (*Start == TEXT('"'))
	{
		++Start;
		End = Start;
		// Inside quotes, blanks, commas and brackets belong to the value; without a closing quote
		// it runs to the end of the text.
		while (*End && *End != TEXT('"'))
		{
			++End;
		}
		Value = FString(Start, static_cast<int32>(End - Start));
		if (*End == TEXT('"'))
		{
			++End;
		}
	}
	else
	{
		while (IsBlank(*Start))
		{
			++Start;
		}
		End = Start;
		// With the separator flag, "(X=1,Y=2)" gives "1" for "X=", and End rests on the comma. A
		// key with nothing after it succeeds with an empty value.
		while (*End && !IsBlank(*End) && !(bShouldStopOnSeparator && (*End == TEXT(',') || *End == TEXT(')'))))
		{
			++End;
		}
		Value = FString(Start, static_cast<int32>(End - Start));
	}
	if (OptStreamGotTo)
	{
		*OptStreamGotTo = End;
	}
	return true;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int8& Value)
{
	return ParseInteger(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint8& Value)
{
	return ParseInteger(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int16& Value)
{
	return ParseInteger(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint16& Value)
{
	return ParseInteger(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int32& Value)
{
	return ParseInteger(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint32& Value)
{
	return ParseInteger(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, int64& Value)
{
	return ParseInteger(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, uint64& Value)
{
	return ParseInteger(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, float& Value)
{
	return ParseFloat(Stream, Match, Value);
}
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, double& Value)
{
	return ParseFloat(Stream, Match, Value);
}

// The return value says whether a known word was found, not what it meant; an unknown word such as
// "maybe" returns false and leaves Value unchanged.
bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, bool& Value)
{
	FString Text;
	if (!FParse::Value(Stream, Match, Text))
	{
		return false;
	}
	for (const TCHAR* True : {TEXT("true"), TEXT("yes"), TEXT("on"), TEXT("1")})
	{
		if (Text.Equals(True, ESearchCase::IgnoreCase))
		{
			Value = true;
			return true;
		}
	}
	for (const TCHAR* False : {TEXT("false"), TEXT("no"), TEXT("off"), TEXT("0")})
	{
		if (Text.Equals(False, ESearchCase::IgnoreCase))
		{
			Value = false;
			return true;
		}
	}
	return false;
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FGuid& Value)
{
	FString Text;
	return FParse::Value(Stream, Match, Text) && FGuid::Parse(Text, Value);
}

bool FParse::Value(const TCHAR* Stream, const TCHAR* Match, FName& Value)
{
	FString Text;
	if (!FParse::Value(Stream, Match, Text))
	{
		return false;
	}
	Value = FName(*Text);
	return true;
}

bool FParse::Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff)
{
	return FParse::Value(Stream, Match, OnOff);
}

bool FParse::Param(const TCHAR* Stream, const TCHAR* Param)
{
	if (!Stream || !Param || !*Param)
	{
		return false;
	}
	const int32 ParamLength = Length(Param);
	bool bInQuotes = false;
	for (const TCHAR* Char = Stream; *Char; ++Char)
	{
		const bool bWordStart = Char == Stream || IsBlank(Char[-1]);
		if (!bInQuotes && bWordStart)
		{
			const TCHAR* Name = (*Char == TEXT('-') || *Char == TEXT('/')) ? Char + 1 : Char;
			// The whole word has to match: "log" finds "-log", "/log" or "log", but not "-logfile"
			// or "-log=1".
			if (MatchesAt(Name, Param, ParamLength) && (Name[ParamLength] == 0 || IsBlank(Name[ParamLength])))
			{
				return true;
			}
		}
		if (*Char == TEXT('"'))
		{
			bInQuotes = !bInQuotes;
		}
	}
	return false;
}

// Takes the next word and leaves Str just after it. It returns false at the end of the text, and
// also for an empty pair of quotes, where Str has still moved on.
bool FParse::Token(const TCHAR*& Str, FString& Arg, bool UseEscape)
{
	Arg.Reset();
	if (!Str)
	{
		return false;
	}
	while (IsBlank(*Str))
	{
		++Str;
	}
	if (*Str == TEXT('"'))
	{
		++Str;
		while (*Str && *Str != TEXT('"'))
		{
			// The escaping backslash is dropped and the character after it copied as it is, so an
			// escaped quote does not end the token.
			if (UseEscape && *Str == TEXT('\\') && (Str[1] == TEXT('"') || Str[1] == TEXT('\\')))
			{
				++Str;
			}
			Arg += *Str++;
		}
		if (*Str == TEXT('"'))
		{
			++Str;
		}
	}
	else
	{
		// A quoted part inside a word (-Key="a b") stays with the word, quotes and all.
		bool bInQuotes = false;
		while (*Str && (bInQuotes || !IsBlank(*Str)))
		{
			if (*Str == TEXT('"'))
			{
				bInQuotes = !bInQuotes;
			}
			Arg += *Str++;
		}
	}
	return !Arg.IsEmpty();
}

FString FParse::Token(const TCHAR*& Str, bool UseEscape)
{
	FString Result;
	Token(Str, Result, UseEscape);
	return Result;
}

bool FParse::QuotedString(const TCHAR* Buffer, FString& Value, int32* OutNumCharsRead)
{
	if (OutNumCharsRead)
	{
		*OutNumCharsRead = 0;
	}
	if (!Buffer || *Buffer != TEXT('"'))
	{
		return false;
	}
	FString Result;
	const TCHAR* Char = Buffer + 1;
	while (*Char && *Char != TEXT('"'))
	{
		if (*Char == TEXT('\\'))
		{
			++Char;
			switch (*Char)
			{
			case TEXT('"'):
			case TEXT('\\'):
			case TEXT('\''):
				Result += *Char;
				break;
			case TEXT('n'):
				Result += TEXT('\n');
				break;
			case TEXT('r'):
				Result += TEXT('\r');
				break;
			case TEXT('t'):
				Result += TEXT('\t');
				break;
			case 0:
				// The text ended after a backslash; stepping on would run past the terminator, so
				// the string counts as unterminated.
				return false;
			default:
				// An unknown escape keeps its backslash: \q stays \q.
				Result += TEXT('\\');
				Result += *Char;
				break;
			}
			++Char;
		}
		else
		{
			Result += *Char++;
		}
	}
	if (*Char != TEXT('"'))
	{
		return false;
	}
	++Char;
	Value = MoveTemp(Result);
	// The count takes in both quotes, so the quoted text "ab" counts as 4.
	if (OutNumCharsRead)
	{
		*OutNumCharsRead = static_cast<int32>(Char - Buffer);
	}
	return true;
}

// Reads one line and moves the caller's pointer past it. Unless bExact is set, text after // is
// dropped and a | ends the line early, both outside quotes: "a|b // c" gives "a" and then "b ". A
// blank line returns true with an empty Result; false means the end of the text.
bool FParse::Line(const TCHAR** Stream, FString& Result, bool bExact)
{
	Result.Reset();
	if (!Stream || !*Stream || **Stream == 0)
	{
		return false;
	}
	bool bInQuotes = false;
	bool bInComment = false;
	const TCHAR*& Char = *Stream;
	while (*Char && *Char != TEXT('\n') && *Char != TEXT('\r'))
	{
		if (!bInQuotes && !bExact && Char[0] == TEXT('/') && Char[1] == TEXT('/'))
		{
			bInComment = true;
		}
		if (!bInQuotes && !bExact && !bInComment && *Char == TEXT('|'))
		{
			++Char;
			return true;
		}
		if (*Char == TEXT('"'))
		{
			bInQuotes = !bInQuotes;
		}
		if (!bInComment)
		{
			Result += *Char;
		}
		++Char;
	}
	// \r\n counts as one line end; testing \r first is what makes that work.
	if (*Char == TEXT('\r'))
	{
		++Char;
	}
	if (*Char == TEXT('\n'))
	{
		++Char;
	}
	return true;
}

uint64 FParse::HexNumber64(const TCHAR* HexString)
{
	if (!HexString)
	{
		return 0;
	}
	if (HexString[0] == TEXT('0') && (HexString[1] == TEXT('x') || HexString[1] == TEXT('X')))
	{
		HexString += 2;
	}
	uint64 Result = 0;
	for (; FChar::IsHexDigit(*HexString); ++HexString)
	{
		// Four bits per digit; past 16 digits the leading ones are shifted out. No digits at all
		// gives 0.
		Result = (Result << 4) | ParseHexDigit(*HexString);
	}
	return Result;
}

uint32 FParse::HexNumber(const TCHAR* HexString)
{
	// Keeps the low 32 bits: "123456789" gives 0x23456789.
	return static_cast<uint32>(HexNumber64(HexString));
}

bool FParse::Command(const TCHAR** Stream, const TCHAR* Match, bool bParseMightTriggerExecution)
{
	if (!Stream || !*Stream || !Match)
	{
		return false;
	}
	// A local copy, so the caller's stream stays put when nothing matches; after a match it lands
	// on the first argument.
	const TCHAR* Char = *Stream;
	while (IsBlank(*Char))
	{
		++Char;
	}
	const int32 MatchLength = Length(Match);
	// The word must end here, so "STAT" does not match "STATS" or "STAT_X".
	if (!MatchesAt(Char, Match, MatchLength) || FChar::IsAlnum(Char[MatchLength]) || Char[MatchLength] == TEXT('_'))
	{
		return false;
	}
	Char += MatchLength;
	while (IsBlank(*Char))
	{
		++Char;
	}
	*Stream = Char;
	return true;
}
