#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Misc/CString.h"

#include <functional>
#include <iosfwd>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace ESearchCase
{
enum Type
{
	CaseSensitive,
	IgnoreCase,
};
}

namespace ESearchDir
{
enum Type
{
	FromStart,
	FromEnd,
};
}

class FString;
struct FStringFormatArg;

// FString::Format's arguments; Containers/StringFormatArg.h defines the argument type.
using FStringFormatNamedArguments = TMap<FString, FStringFormatArg>;
using FStringFormatOrderedArguments = TArray<FStringFormatArg>;

namespace UE::Core::Private
{
// One argument of FString::Printf, captured with its real type so the formatter never reads
// memory as the wrong type, whatever the format string says.
struct FPrintfArg
{
	enum class EKind : uint8
	{
		Signed,
		Unsigned,
		Double,
		WideString,
		AnsiString,
		Pointer,
	};

	EKind Kind = EKind::Signed;
	// Byte size of an integer argument, so "%x" of int32(-1) gives "ffffffff" as in C.
	uint8 IntSize = 8;
	// A character type, which "%s" writes as the character rather than its code.
	bool bIsCharacter = false;
	union
	{
		int64 Signed;
		uint64 Unsigned;
		double Double;
		const TCHAR* WideString;
		const ANSICHAR* AnsiString;
		const void* Pointer;
	};

	FPrintfArg()
		: Signed(0) {}
};

template <typename T>
inline constexpr bool TAlwaysFalse = false;

template <typename T>
inline constexpr bool TIsCharType = std::is_same_v<T, TCHAR> || std::is_same_v<T, ANSICHAR>;

// A narrow character is one byte of UTF-8: only ASCII stands for itself.
constexpr TCHAR ToWideChar(TCHAR Ch)
{
	return Ch;
}
constexpr TCHAR ToWideChar(ANSICHAR Ch)
{
	return static_cast<uint8>(Ch) < 0x80 ? static_cast<TCHAR>(Ch) : TCHAR(0xFFFD);
}

template <typename T>
FPrintfArg MakePrintfArg(const T& Value);

FString FormatPrintf(const TCHAR* Format, const FPrintfArg* Args, int32 NumArgs);
} // namespace UE::Core::Private

/**
 * A dynamically sized UTF-16 string. Comparison with ==, != and < and GetTypeHash ignore ASCII case,
 * as the engine's do; Equals and Compare are case-sensitive unless told otherwise.
 */
class FString
{
public:
	using ElementType = TCHAR;

	FString() = default;
	FString(const FString&) = default;
	FString(FString&&) noexcept = default;
	FString& operator=(const FString&) = default;
	FString& operator=(FString&&) noexcept = default;

	FString(const TCHAR* Str);
	// Narrow text is read as UTF-8, a superset of ASCII, since every library edge we talk to speaks UTF-8.
	FString(const ANSICHAR* Str);
	FString(const UTF8CHAR* Str);
	FString(std::nullptr_t) {}
	FString(int32 Count, const TCHAR* Str);
	FString(const TCHAR* Str, int32 Count);
	explicit FString(std::u16string_view View);

	FString& operator=(const TCHAR* Str);

	static FString ConstructFromPtrSize(const TCHAR* Str, int32 Count) { return FString(Str, Count); }
	static FString Chr(TCHAR Ch);
	static FString ChrN(int32 NumCharacters, TCHAR Ch);

	// Never null: "" when the string is empty.
	const TCHAR* operator*() const { return Data.c_str(); }

	TCHAR& operator[](int32 Index)
	{
		check(IsValidIndex(Index));
		return Data[static_cast<size_t>(Index)];
	}
	const TCHAR& operator[](int32 Index) const
	{
		check(IsValidIndex(Index));
		return Data[static_cast<size_t>(Index)];
	}

	int32 Len() const { return static_cast<int32>(Data.size()); }
	bool IsEmpty() const { return Data.empty(); }
	bool IsValidIndex(int32 Index) const { return Index >= 0 && Index < Len(); }
	void Empty(int32 Slack = 0);
	void Reset(int32 NewReservedSize = 0);
	void Reserve(int32 CharacterCount);
	void Shrink() { Data.shrink_to_fit(); }

	// Range-for over the characters.
	TCHAR* begin() { return Data.data(); }
	TCHAR* end() { return Data.data() + Data.size(); }
	const TCHAR* begin() const { return Data.data(); }
	const TCHAR* end() const { return Data.data() + Data.size(); }

	// The storage as a standard string, for code at library edges.
	const std::u16string& GetStdString() const { return Data; }

	FString& Append(const FString& Text);
	FString& Append(const TCHAR* Text);
	FString& Append(const TCHAR* Text, int32 Count);
	FString& AppendChars(const TCHAR* Text, int32 Count) { return Append(Text, Count); }
	FString& AppendChar(TCHAR Ch);
	FString& AppendInt(int32 Value);

	template <typename... ArgTypes>
	FString& Appendf(const TCHAR* Format, const ArgTypes&... Args)
	{
		return Append(Printf(Format, Args...));
	}

	FString& operator+=(const FString& Text) { return Append(Text); }
	FString& operator+=(const TCHAR* Text) { return Append(Text); }
	// Characters only: an int does not silently become a character.
	template <typename CharType>
	requires UE::Core::Private::TIsCharType<CharType>
		FString& operator+=(CharType Ch)
	{
		return AppendChar(UE::Core::Private::ToWideChar(Ch));
	}

	friend FString operator+(const FString& Lhs, const FString& Rhs);
	friend FString operator+(FString&& Lhs, const FString& Rhs);
	friend FString operator+(const FString& Lhs, const TCHAR* Rhs);
	friend FString operator+(FString&& Lhs, const TCHAR* Rhs);
	friend FString operator+(const TCHAR* Lhs, const FString& Rhs);
	template <typename CharType>
	requires UE::Core::Private::TIsCharType<CharType>
	friend FString operator+(const FString& Lhs, CharType Rhs)
	{
		FString Result(Lhs);
		Result.AppendChar(UE::Core::Private::ToWideChar(Rhs));
		return Result;
	}
	template <typename CharType>
	requires UE::Core::Private::TIsCharType<CharType>
	friend FString operator+(FString&& Lhs, CharType Rhs)
	{
		Lhs.AppendChar(UE::Core::Private::ToWideChar(Rhs));
		return std::move(Lhs);
	}
	template <typename CharType>
	requires UE::Core::Private::TIsCharType<CharType>
	friend FString operator+(CharType Lhs, const FString& Rhs)
	{
		FString Result = Chr(UE::Core::Private::ToWideChar(Lhs));
		Result.Append(Rhs);
		return Result;
	}

	// Path join: exactly one "/" between the parts ("a/" / "/b" is "a/b"); an empty left side gives the right side.
	FString& operator/=(const FString& Rhs) { return PathAppend(*Rhs, Rhs.Len()); }
	FString& operator/=(const TCHAR* Rhs);
	friend FString operator/(const FString& Lhs, const FString& Rhs);
	friend FString operator/(const FString& Lhs, const TCHAR* Rhs);
	friend FString operator/(const TCHAR* Lhs, const FString& Rhs);

	// Case-insensitive (ASCII only), as the engine's.
	friend bool operator==(const FString& Lhs, const FString& Rhs) { return Lhs.Compare(Rhs, ESearchCase::IgnoreCase) == 0; }
	friend bool operator==(const FString& Lhs, const TCHAR* Rhs);
	friend bool operator!=(const FString& Lhs, const FString& Rhs) { return !(Lhs == Rhs); }
	friend bool operator!=(const FString& Lhs, const TCHAR* Rhs) { return !(Lhs == Rhs); }
	friend bool operator<(const FString& Lhs, const FString& Rhs) { return Lhs.Compare(Rhs, ESearchCase::IgnoreCase) < 0; }
	friend bool operator>(const FString& Lhs, const FString& Rhs) { return Lhs.Compare(Rhs, ESearchCase::IgnoreCase) > 0; }
	friend bool operator<=(const FString& Lhs, const FString& Rhs) { return Lhs.Compare(Rhs, ESearchCase::IgnoreCase) <= 0; }
	friend bool operator>=(const FString& Lhs, const FString& Rhs) { return Lhs.Compare(Rhs, ESearchCase::IgnoreCase) >= 0; }

	bool Equals(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;
	int32 Compare(const FString& Other, ESearchCase::Type SearchCase = ESearchCase::CaseSensitive) const;

	bool Contains(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}
	bool Contains(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const
	{
		return Find(SubStr, SearchCase, SearchDir) != INDEX_NONE;
	}

	bool StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool StartsWith(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool EndsWith(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;

	/**
	 * Index of the first (or, from the end, last) occurrence of SubStr, or INDEX_NONE.
	 * StartPosition is where the search begins: from the start it looks at matches at or after StartPosition,
	 * from the end at matches that end at or before it. INDEX_NONE searches everything.
	 */
	int32 Find(const TCHAR* SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;
	int32 Find(const FString& SubStr, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart, int32 StartPosition = INDEX_NONE) const;

	bool FindChar(TCHAR Ch, int32& OutIndex) const;
	bool FindLastChar(TCHAR Ch, int32& OutIndex) const;

	template <typename PredicateType>
	int32 FindCharByPredicate(PredicateType Pred) const
	{
		for (int32 Index = 0; Index < Len(); ++Index)
		{
			if (Pred(Data[static_cast<size_t>(Index)]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}

	// Searches the first Count characters backwards.
	template <typename PredicateType>
	int32 FindLastCharByPredicate(PredicateType Pred, int32 Count) const
	{
		for (int32 Index = (Count < Len() ? Count : Len()) - 1; Index >= 0; --Index)
		{
			if (Pred(Data[static_cast<size_t>(Index)]))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	template <typename PredicateType>
	int32 FindLastCharByPredicate(PredicateType Pred) const
	{
		return FindLastCharByPredicate(Pred, Len());
	}

	UE_NODISCARD FString Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	// Returns the number of replacements.
	int32 ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	void ReplaceCharInline(TCHAR From, TCHAR To, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

	// Counts are clamped to the string, so out-of-range arguments give a shorter or empty result, never a fault.
	UE_NODISCARD FString Left(int32 Count) const;
	UE_NODISCARD FString LeftChop(int32 Count) const;
	UE_NODISCARD FString Right(int32 Count) const;
	UE_NODISCARD FString RightChop(int32 Count) const;
	UE_NODISCARD FString Mid(int32 Start, int32 Count = std::numeric_limits<int32>::max()) const;
	void LeftInline(int32 Count, bool bAllowShrinking = true);
	void LeftChopInline(int32 Count, bool bAllowShrinking = true);
	void RightInline(int32 Count, bool bAllowShrinking = true);
	void RightChopInline(int32 Count, bool bAllowShrinking = true);
	void MidInline(int32 Start, int32 Count = std::numeric_limits<int32>::max(), bool bAllowShrinking = true);

	// Splits around the first (or last) occurrence of InS; either output may be null. False, outputs untouched, when absent.
	bool Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase, ESearchDir::Type SearchDir = ESearchDir::FromStart) const;

	// Replaces OutArray's contents and returns its size. Delimiters match case-sensitively; an empty string gives
	// no elements, and an empty delimiter gives the whole string as one.
	int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delimiter, bool bInCullEmpty = true) const;
	int32 ParseIntoArray(TArray<FString>& OutArray, const TCHAR* const* DelimArray, int32 NumDelims, bool bInCullEmpty = true) const;
	// Splits at "\r\n", "\r" and "\n".
	int32 ParseIntoArrayLines(TArray<FString>& OutArray, bool bInCullEmpty = true) const;
	// Splits at spaces, tabs, line breaks and the optional extra delimiter.
	int32 ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelimiter = nullptr, bool bInCullEmpty = true) const;

	UE_NODISCARD FString TrimStart() const;
	UE_NODISCARD FString TrimEnd() const;
	UE_NODISCARD FString TrimStartAndEnd() const;
	void TrimStartInline();
	void TrimEndInline();
	void TrimStartAndEndInline();
	// Removes one pair of surrounding double quotes (a quote at either end on its own is removed too, as in the engine).
	UE_NODISCARD FString TrimQuotes(bool* bQuotesRemoved = nullptr) const;
	void TrimQuotesInline(bool* bQuotesRemoved = nullptr);
	// Removes one occurrence of Ch at each end.
	UE_NODISCARD FString TrimChar(TCHAR Ch, bool* bCharRemoved = nullptr) const;
	void TrimCharInline(TCHAR Ch, bool* bCharRemoved = nullptr);

	// ASCII only, deliberately: "ı" and "İ" stay themselves whatever the culture.
	UE_NODISCARD FString ToUpper() const;
	UE_NODISCARD FString ToLower() const;
	void ToUpperInline();
	void ToLowerInline();

	UE_NODISCARD FString Reverse() const;
	void ReverseString();

	// Optional sign, digits, at most one "."; a lone sign counts (as in the engine); empty does not.
	bool IsNumeric() const;

	bool RemoveFromStart(const TCHAR* Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromEnd(const TCHAR* Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);
	bool RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase);

	void InsertAt(int32 Index, TCHAR Ch);
	void InsertAt(int32 Index, const FString& Text);
	void RemoveAt(int32 Index, int32 Count = 1, bool bAllowShrinking = true);

	// Pads with spaces to at least ChCount characters.
	UE_NODISCARD FString LeftPad(int32 ChCount) const;
	UE_NODISCARD FString RightPad(int32 ChCount) const;

	template <typename RangeType>
	static FString Join(const RangeType& Range, const TCHAR* Separator)
	{
		FString Result;
		bool bFirst = true;
		for (const auto& Element : Range)
		{
			if (!bFirst)
			{
				Result += Separator;
			}
			Result += Element;
			bFirst = false;
		}
		return Result;
	}

	template <typename RangeType, typename ProjectionType>
	static FString JoinBy(const RangeType& Range, const TCHAR* Separator, ProjectionType Projection)
	{
		FString Result;
		bool bFirst = true;
		for (const auto& Element : Range)
		{
			if (!bFirst)
			{
				Result += Separator;
			}
			Result += std::invoke(Projection, Element);
			bFirst = false;
		}
		return Result;
	}

	static FString FromInt(int32 Value);
	// "%f" with the trailing zeros removed, keeping at least MinFractionalDigits: "1.0", "0.5", "1.25".
	static FString SanitizeFloat(double Value, int32 MinFractionalDigits = 1);
	// 1234567 -> "1,234,567".
	static FString FormatAsNumber(int32 Value);

	// "*" matches any run, "?" one character.
	bool MatchesWildcard(const TCHAR* Wildcard, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;
	bool MatchesWildcard(const FString& Wildcard, ESearchCase::Type SearchCase = ESearchCase::IgnoreCase) const;

	// Removes empty strings; returns the new size.
	static int32 CullArray(TArray<FString>* InArray);

	// "true", "yes", "on" (any case) or a non-zero number.
	bool ToBool() const;

	/**
	 * Printf with a type-checked argument list: flags "-+ 0#", width and precision (also "*"),
	 * d i u x X o c s f F e E g G p %. Length modifiers are accepted and ignored since each argument's
	 * type is known. "%s" takes const TCHAR* (nullptr prints "(null)") or an FString; "." is always the
	 * decimal separator. A missing argument leaves its conversion in the text as written.
	 */
	template <typename... ArgTypes>
	static FString Printf(const TCHAR* Format, const ArgTypes&... Args)
	{
		if constexpr (sizeof...(ArgTypes) == 0)
		{
			return UE::Core::Private::FormatPrintf(Format, nullptr, 0);
		}
		else
		{
			const UE::Core::Private::FPrintfArg Packed[] = {UE::Core::Private::MakePrintfArg(Args)...};
			return UE::Core::Private::FormatPrintf(Format, Packed, static_cast<int32>(sizeof...(ArgTypes)));
		}
	}

	/**
	 * "{0}" takes the ordered arguments and "{Name}" the named ones (names ignore ASCII case); "`{" and "`}"
	 * write literal braces. A placeholder without an argument stays as written.
	 */
	static FString Format(const TCHAR* InFormatString, const FStringFormatOrderedArguments& InOrderedArguments);
	static FString Format(const TCHAR* InFormatString, const FStringFormatNamedArguments& InNamedArguments);

private:
	FString& PathAppend(const TCHAR* Str, int32 Count);

	std::u16string Data;
};

uint32 GetTypeHash(const FString& Text);

// Readable GoogleTest failure messages (UTF-8). Streaming writes the text without quotes, so
// EXPECT_TRUE(...) << MyString works; a raw const TCHAR* cannot be streamed (the standard library forbids it).
void PrintTo(const FString& Text, std::ostream* Stream);
std::ostream& operator<<(std::ostream& Stream, const FString& Text);

// Upper-case hex, two characters per byte.
FString BytesToHex(const uint8* Bytes, int32 Count);
FString BytesToHexLower(const uint8* Bytes, int32 Count);
// Writes (Len + 1) / 2 bytes (an odd length reads the first digit alone); returns that count.
// A character that is not a hex digit counts as 0.
int32 HexToBytes(const FString& HexString, uint8* OutBytes);
uint8 ParseHexDigit(TCHAR Ch);

template <typename T>
std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, FString> LexToString(T Value)
{
	if constexpr (std::is_signed_v<T>)
	{
		return FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
	}
	else
	{
		return FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(Value));
	}
}
// "%f" form, as the engine: 1.5 -> "1.500000".
FString LexToString(float Value);
FString LexToString(double Value);
inline FString LexToString(bool Value)
{
	return Value ? FString(TEXT("true")) : FString(TEXT("false"));
}
inline FString LexToString(const FString& Value)
{
	return Value;
}
inline FString LexToString(FString&& Value)
{
	return std::move(Value);
}
inline FString LexToString(const TCHAR* Value)
{
	return FString(Value);
}
inline FString LexToSanitizedString(float Value)
{
	return FString::SanitizeFloat(Value);
}
inline FString LexToSanitizedString(double Value)
{
	return FString::SanitizeFloat(Value);
}

// C-runtime parsing rules: a value that is not a number gives 0.
void LexFromString(int8& OutValue, const TCHAR* Buffer);
void LexFromString(int16& OutValue, const TCHAR* Buffer);
void LexFromString(int32& OutValue, const TCHAR* Buffer);
void LexFromString(int64& OutValue, const TCHAR* Buffer);
void LexFromString(uint8& OutValue, const TCHAR* Buffer);
void LexFromString(uint16& OutValue, const TCHAR* Buffer);
void LexFromString(uint32& OutValue, const TCHAR* Buffer);
void LexFromString(uint64& OutValue, const TCHAR* Buffer);
void LexFromString(float& OutValue, const TCHAR* Buffer);
void LexFromString(double& OutValue, const TCHAR* Buffer);
void LexFromString(bool& OutValue, const TCHAR* Buffer);
void LexFromString(FString& OutValue, const TCHAR* Buffer);
template <typename T>
void LexFromString(T& OutValue, const FString& Buffer)
{
	LexFromString(OutValue, *Buffer);
}

// True only when the whole text (surrounding blanks allowed) is a value of the type and in its range;
// OutValue is untouched otherwise.
bool LexTryParseString(int8& OutValue, const TCHAR* Buffer);
bool LexTryParseString(int16& OutValue, const TCHAR* Buffer);
bool LexTryParseString(int32& OutValue, const TCHAR* Buffer);
bool LexTryParseString(int64& OutValue, const TCHAR* Buffer);
bool LexTryParseString(uint8& OutValue, const TCHAR* Buffer);
bool LexTryParseString(uint16& OutValue, const TCHAR* Buffer);
bool LexTryParseString(uint32& OutValue, const TCHAR* Buffer);
bool LexTryParseString(uint64& OutValue, const TCHAR* Buffer);
bool LexTryParseString(float& OutValue, const TCHAR* Buffer);
bool LexTryParseString(double& OutValue, const TCHAR* Buffer);
bool LexTryParseString(bool& OutValue, const TCHAR* Buffer);
template <typename T>
bool LexTryParseString(T& OutValue, const FString& Buffer)
{
	return LexTryParseString(OutValue, *Buffer);
}

namespace UE::Core::Private
{
template <typename T>
FPrintfArg MakePrintfArg(const T& Value)
{
	using DecayedType = std::decay_t<T>;
	FPrintfArg Arg;
	if constexpr (std::is_array_v<T>)
	{
		return MakePrintfArg(static_cast<const std::remove_extent_t<T>*>(Value));
	}
	else if constexpr (std::is_same_v<DecayedType, bool>)
	{
		Arg.Kind = FPrintfArg::EKind::Signed;
		Arg.IntSize = 4;
		Arg.Signed = Value ? 1 : 0;
	}
	else if constexpr (std::is_enum_v<DecayedType>)
	{
		return MakePrintfArg(static_cast<std::underlying_type_t<DecayedType>>(Value));
	}
	else if constexpr (std::is_integral_v<DecayedType>)
	{
		Arg.IntSize = static_cast<uint8>(sizeof(DecayedType));
		Arg.bIsCharacter = std::is_same_v<DecayedType, char> || std::is_same_v<DecayedType, char8_t> || std::is_same_v<DecayedType, char16_t> || std::is_same_v<DecayedType, char32_t> || std::is_same_v<DecayedType, wchar_t>;
		if constexpr (std::is_signed_v<DecayedType>)
		{
			Arg.Kind = FPrintfArg::EKind::Signed;
			Arg.Signed = static_cast<int64>(Value);
		}
		else
		{
			Arg.Kind = FPrintfArg::EKind::Unsigned;
			Arg.Unsigned = static_cast<uint64>(Value);
		}
	}
	else if constexpr (std::is_floating_point_v<DecayedType>)
	{
		Arg.Kind = FPrintfArg::EKind::Double;
		Arg.Double = static_cast<double>(Value);
	}
	else if constexpr (std::is_same_v<DecayedType, const TCHAR*> || std::is_same_v<DecayedType, TCHAR*>)
	{
		Arg.Kind = FPrintfArg::EKind::WideString;
		Arg.WideString = Value;
	}
	else if constexpr (std::is_same_v<DecayedType, const ANSICHAR*> || std::is_same_v<DecayedType, ANSICHAR*>)
	{
		Arg.Kind = FPrintfArg::EKind::AnsiString;
		Arg.AnsiString = Value;
	}
	else if constexpr (std::is_same_v<DecayedType, const UTF8CHAR*> || std::is_same_v<DecayedType, UTF8CHAR*>)
	{
		Arg.Kind = FPrintfArg::EKind::AnsiString;
		Arg.AnsiString = reinterpret_cast<const ANSICHAR*>(Value);
	}
	else if constexpr (std::is_same_v<DecayedType, FString>)
	{
		Arg.Kind = FPrintfArg::EKind::WideString;
		Arg.WideString = *Value;
	}
	else if constexpr (std::is_same_v<DecayedType, std::string>)
	{
		Arg.Kind = FPrintfArg::EKind::AnsiString;
		Arg.AnsiString = Value.c_str();
	}
	else if constexpr (std::is_same_v<DecayedType, std::u16string>)
	{
		Arg.Kind = FPrintfArg::EKind::WideString;
		Arg.WideString = Value.c_str();
	}
	else if constexpr (std::is_same_v<DecayedType, std::nullptr_t>)
	{
		Arg.Kind = FPrintfArg::EKind::WideString;
		Arg.WideString = nullptr;
	}
	else if constexpr (std::is_pointer_v<DecayedType>)
	{
		Arg.Kind = FPrintfArg::EKind::Pointer;
		Arg.Pointer = static_cast<const void*>(Value);
	}
	else
	{
		static_assert(TAlwaysFalse<T>, "FString::Printf takes integers, enums, floating values, const TCHAR* (use *MyString), FString, std::string and pointers");
	}
	return Arg;
}
} // namespace UE::Core::Private
