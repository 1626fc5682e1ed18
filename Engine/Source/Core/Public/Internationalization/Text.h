#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Culture.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

#include <iosfwd>
#include <memory>
#include <type_traits>
#include <utility>

enum class ERoundingMode : uint8
{
	// 2.5 -> 2, 3.5 -> 4
	HalfToEven,
	// 2.5 -> 3, -2.5 -> -3
	HalfFromZero,
	// 2.5 -> 2, -2.5 -> -2
	HalfToZero,
	// 2.1 -> 3, -2.1 -> -3
	FromZero,
	// 2.9 -> 2, -2.9 -> -2
	ToZero,
	// 2.9 -> 2, -2.1 -> -3
	ToNegativeInfinity,
	// 2.1 -> 3, -2.9 -> -2
	ToPositiveInfinity,
};

struct FNumberFormattingOptions
{
	bool AlwaysSign = false;
	bool UseGrouping = true;
	ERoundingMode RoundingMode = ERoundingMode::HalfToEven;
	int32 MinimumIntegralDigits = 1;
	int32 MaximumIntegralDigits = 324;
	int32 MinimumFractionalDigits = 0;
	int32 MaximumFractionalDigits = 3;

	FNumberFormattingOptions& SetAlwaysSign(bool bInValue)
	{
		AlwaysSign = bInValue;
		return *this;
	}
	FNumberFormattingOptions& SetUseGrouping(bool bInValue)
	{
		UseGrouping = bInValue;
		return *this;
	}
	FNumberFormattingOptions& SetRoundingMode(ERoundingMode InValue)
	{
		RoundingMode = InValue;
		return *this;
	}
	FNumberFormattingOptions& SetMinimumIntegralDigits(int32 InValue)
	{
		MinimumIntegralDigits = InValue;
		return *this;
	}
	FNumberFormattingOptions& SetMaximumIntegralDigits(int32 InValue)
	{
		MaximumIntegralDigits = InValue;
		return *this;
	}
	FNumberFormattingOptions& SetMinimumFractionalDigits(int32 InValue)
	{
		MinimumFractionalDigits = InValue;
		return *this;
	}
	FNumberFormattingOptions& SetMaximumFractionalDigits(int32 InValue)
	{
		MaximumFractionalDigits = InValue;
		return *this;
	}

	bool IsIdentical(const FNumberFormattingOptions& Other) const;

	static const FNumberFormattingOptions& DefaultWithGrouping();
	static const FNumberFormattingOptions& DefaultNoGrouping();
};

struct FNumberParsingOptions
{
	// Accept the culture's grouping separator between groups of digits ("1.234,5" in Turkish).
	bool UseGrouping = true;
	// Fail, rather than clamp or overflow, when the value is outside the target type (for callers that convert).
	bool InsideLimits = false;
	bool UseClamping = false;

	FNumberParsingOptions& SetUseGrouping(bool bInValue)
	{
		UseGrouping = bInValue;
		return *this;
	}
	FNumberParsingOptions& SetInsideLimits(bool bInValue)
	{
		InsideLimits = bInValue;
		return *this;
	}
	FNumberParsingOptions& SetUseClamping(bool bInValue)
	{
		UseClamping = bInValue;
		return *this;
	}

	static const FNumberParsingOptions& DefaultWithGrouping();
	static const FNumberParsingOptions& DefaultNoGrouping();
};

// Accepted for the engine's spelling; tables are registered before use, so every policy only finds.
enum class EStringTableLoadingPolicy : uint8
{
	Find,
	FindOrLoad,
	FindOrFullyLoad,
};

// Units of FText::AsMemory: SI steps by 1000 ("KB", "MB"), IEC by 1024 ("KiB", "MiB").
enum class EMemoryUnitStandard : uint8
{
	IEC,
	SI,
};

namespace ETextComparisonLevel
{
enum Type
{
	Default,
	// Base letters only: "a" equals "A".
	Primary,
	Secondary,
	// Case matters.
	Tertiary,
	Quaternary,
	Quinary,
};
}

enum class ETextIdenticalModeFlags : uint8
{
	None = 0,
	// Texts made by the same operation from identical inputs count as identical.
	DeepCompare = 1 << 0,
	// Two culture-invariant texts with the same string count as identical.
	LexicalCompareInvariants = 1 << 1,
};

inline ETextIdenticalModeFlags operator|(ETextIdenticalModeFlags A, ETextIdenticalModeFlags B)
{
	return static_cast<ETextIdenticalModeFlags>(static_cast<uint8>(A) | static_cast<uint8>(B));
}
inline bool EnumHasAnyFlags(ETextIdenticalModeFlags Flags, ETextIdenticalModeFlags Contains)
{
	return (static_cast<uint8>(Flags) & static_cast<uint8>(Contains)) != 0;
}

class FText;
class FFormatArgumentValue;
class FTextFormat;

typedef TArray<FFormatArgumentValue> FFormatOrderedArguments;
// Names match ignoring ASCII case, as FString keys do.
typedef TMap<FString, FFormatArgumentValue> FFormatNamedArguments;

namespace UE::Core::Private
{
enum class ETextFlags : uint32
{
	None = 0,
	CultureInvariant = 1 << 0,
	// Made from other texts (Format, AsNumber, ToUpper): not a source for translation.
	Transient = 1 << 1,
	Localizable = 1 << 2,
	FromStringTable = 1 << 3,
};

// Shared by copies of one FText, so IdenticalTo can tell a copy from an equal-looking text. The
// namespace and key of a localizable literal, and the table id and key of string-table text, are kept
// so that translations and live string-table lookups can resolve the display string later.
struct FTextData
{
	// String-table texts refresh it when the tables or the culture changed (see ResolvedRevision).
	mutable FString DisplayString;
	FString Namespace;
	FString Key;
	FName TableId;
	uint32 Flags = 0;
	// Identifies texts made by the same generating operation, for DeepCompare.
	FString GeneratorKey;
	// The string-table revision DisplayString was resolved for; 0 before the first lookup.
	mutable uint32 ResolvedRevision = 0;
};
} // namespace UE::Core::Private

/**
 * Text shown to the user. Unlike FString it knows where it came from (a literal with a namespace and key,
 * a string table, or generated by Format/AsNumber) and formats numbers with the current culture.
 */
class FText
{
public:
	FText() = default;

	static const FText& GetEmpty();
	static FText FromString(const FString& String);
	static FText FromString(FString&& String);
	static FText FromName(const FName& Name);
	static FText AsCultureInvariant(const FString& String);
	static FText AsCultureInvariant(FString&& String);
	static FText AsCultureInvariant(FText Text);
	// What NSLOCTEXT and LOCTEXT make: the source string with its namespace and key.
	static FText AsLocalizable_Advanced(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* String);
	/**
	 * The entry Key of the registered string table TableId, shown in the current culture and looked up again
	 * whenever the culture or the tables change. A missing table or key shows the key itself.
	 */
	static FText FromStringTable(const FName InTableId, const FString& InKey, const EStringTableLoadingPolicy InLoadingPolicy = EStringTableLoadingPolicy::FindOrLoad);

	const FString& ToString() const;
	bool IsEmpty() const { return ToString().IsEmpty(); }
	bool IsEmptyOrWhitespace() const;
	bool IsCultureInvariant() const;
	bool IsTransient() const;
	bool IsFromStringTable() const;
	// The namespace and key of a localizable literal; false for other texts.
	bool GetNamespaceAndKey(FString& OutNamespace, FString& OutKey) const;

	// Same string (Tertiary: case matters; Primary: ASCII and the common Latin, Greek and Cyrillic letters fold).
	bool EqualTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel = ETextComparisonLevel::Default) const;
	bool EqualToCaseIgnored(const FText& Other) const { return EqualTo(Other, ETextComparisonLevel::Primary); }
	// Orders ignoring case first, then by case; -1, 0 or 1.
	int32 CompareTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel = ETextComparisonLevel::Default) const;
	int32 CompareToCaseIgnored(const FText& Other) const { return CompareTo(Other, ETextComparisonLevel::Primary); }
	// A copy of the same text, the same literal (namespace and key) or the same string-table entry.
	bool IdenticalTo(const FText& Other, ETextIdenticalModeFlags CompareModeFlags = ETextIdenticalModeFlags::None) const;

	// Case mapping for the current culture: Turkish maps i to İ and ı to I.
	FText ToUpper() const;
	FText ToLower() const;

	// "{0}" takes the ordered arguments, "{Name}" the named ones; "`{" writes a literal brace and "``" a
	// backquote. A placeholder without an argument stays in the text as written. "{N}|plural(one=...,other=...)"
	// picks a form by the number. Numbers are written with the current culture.
	static FText Format(FTextFormat Fmt, FFormatOrderedArguments Arguments);
	static FText Format(FTextFormat Fmt, FFormatNamedArguments Arguments);
	template <typename... ArgTypes>
	requires(!(std::is_same_v<std::decay_t<ArgTypes>, FFormatOrderedArguments> || ...) && !(std::is_same_v<std::decay_t<ArgTypes>, FFormatNamedArguments> || ...)) static FText Format(FTextFormat Fmt, ArgTypes&&... Args);
	template <typename... ArgTypes>
	static FText FormatOrdered(FTextFormat Fmt, ArgTypes&&... Args);
	// FormatNamed(Fmt, TEXT("Name"), Value, TEXT("Other"), Value2)
	template <typename... ArgTypes>
	static FText FormatNamed(FTextFormat Fmt, ArgTypes&&... Args);

	static FText Join(const FText& Delimiter, const TArray<FText>& Texts);

	/**
	 * A number in the culture's format: grouping and decimal separator, rounding of the value's shortest
	 * decimal text (so 2.675 to two digits with HalfToEven gives 2.68), integral and fractional digit limits.
	 * Null options mean the culture's default: grouping, at most three fractional digits.
	 */
	template <typename T>
	requires(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) static FText AsNumber(T Value, const FNumberFormattingOptions* const Options = nullptr, const FCulturePtr& TargetCulture = nullptr)
	{
		if constexpr (std::is_floating_point_v<T>)
		{
			return AsNumberFloating(static_cast<double>(Value), sizeof(T) == sizeof(float), Options, TargetCulture, false);
		}
		else if constexpr (std::is_signed_v<T>)
		{
			return AsNumberInteger(static_cast<int64>(Value) < 0, static_cast<int64>(Value) < 0 ? 0 - static_cast<uint64>(static_cast<int64>(Value)) : static_cast<uint64>(Value), Options, TargetCulture, false);
		}
		else
		{
			return AsNumberInteger(false, static_cast<uint64>(Value), Options, TargetCulture, false);
		}
	}

	// 0.25 -> "25%" ("%25" in Turkish). Null options mean no fractional digits.
	template <typename T>
	requires std::is_floating_point_v<T>
	static FText AsPercent(T Value, const FNumberFormattingOptions* const Options = nullptr, const FCulturePtr& TargetCulture = nullptr)
	{
		return AsNumberFloating(static_cast<double>(Value) * 100.0, sizeof(T) == sizeof(float), Options, TargetCulture, true);
	}

	/**
	 * A size in bytes with a unit: "512 B", "1.5 KB", "2 MB" in SI steps of 1000 ("1,5 KB" in Turkish), or
	 * "1.5 KiB" in IEC steps of 1024. The number uses Options (null: the culture's default).
	 */
	static FText AsMemory(uint64 NumBytes, const FNumberFormattingOptions* const Options = nullptr, const FCulturePtr& TargetCulture = nullptr, EMemoryUnitStandard UnitStandard = EMemoryUnitStandard::SI);
	static FText AsMemory(uint64 NumBytes, EMemoryUnitStandard UnitStandard)
	{
		return AsMemory(NumBytes, nullptr, nullptr, UnitStandard);
	}

private:
	explicit FText(std::shared_ptr<const UE::Core::Private::FTextData> InData)
		: Data(std::move(InData))
	{
	}

	static FText MakeGenerated(FString&& String, const FString& GeneratorKey);
	static FText AsNumberInteger(bool bNegative, uint64 Magnitude, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture, bool bPercent);
	static FText AsNumberFloating(double Value, bool bFromFloat, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture, bool bPercent);

	std::shared_ptr<const UE::Core::Private::FTextData> Data;

	friend class FFormatArgumentValue;
	friend class FStringTableRegistry;
};

namespace FastDecimalFormat
{
/**
 * Reads a number written with a culture's rules from the start of InStr: an optional sign, digits (with the
 * grouping separator only between whole groups when the options allow grouping) and an optional decimal
 * separator with digits. OutParsedLen is how many characters were used. False when no digits were read.
 * "2,5" in Turkish is 2.5; in English "2,5" stops at the comma, since "," there only separates groups of three.
 */
bool StringToNumber(const TCHAR* InStr, int32 InStrLen, const FDecimalNumberFormattingRules& InFormattingRules, const FNumberParsingOptions& InParsingOptions, double& OutVal, int32* OutParsedLen = nullptr);
// The whole string (blanks around it allowed) as a number in the culture (null: the current one).
bool StringToNumber(const FString& InStr, double& OutVal, const FNumberParsingOptions& InParsingOptions = FNumberParsingOptions::DefaultWithGrouping(), const FCulturePtr& InCulture = nullptr);
} // namespace FastDecimalFormat

/** One argument of FText::Format: a number (formatted with the culture), a text or a string. */
class FFormatArgumentValue
{
public:
	enum class EType : uint8
	{
		Int,
		UInt,
		Float,
		Double,
		Text,
	};

	FFormatArgumentValue()
		: Type(EType::Text)
	{
	}
	template <typename T>
	requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
		FFormatArgumentValue(T Value)
	{
		if constexpr (std::is_signed_v<T>)
		{
			Type = EType::Int;
			IntValue = static_cast<int64>(Value);
		}
		else
		{
			Type = EType::UInt;
			UIntValue = static_cast<uint64>(Value);
		}
	}
	FFormatArgumentValue(float Value)
		: Type(EType::Float), DoubleValue(Value)
	{
	}
	FFormatArgumentValue(double Value)
		: Type(EType::Double), DoubleValue(Value)
	{
	}
	FFormatArgumentValue(const FText& Value)
		: Type(EType::Text), TextValue(Value)
	{
	}
	FFormatArgumentValue(FText&& Value)
		: Type(EType::Text), TextValue(std::move(Value))
	{
	}
	FFormatArgumentValue(const FString& Value)
		: Type(EType::Text), TextValue(FText::FromString(Value))
	{
	}

	EType GetType() const { return Type; }
	int64 GetIntValue() const { return IntValue; }
	uint64 GetUIntValue() const { return UIntValue; }
	double GetDoubleValue() const { return DoubleValue; }
	const FText& GetTextValue() const { return TextValue; }

	// The value as the current culture writes it.
	FString ToFormattedString() const;
	// The value as a number for plural forms; false for text.
	bool GetNumericValue(double& OutValue, bool& bOutIsInteger) const;

private:
	EType Type = EType::Int;
	union
	{
		int64 IntValue = 0;
		uint64 UIntValue;
		double DoubleValue;
	};
	FText TextValue;
};

/** A format pattern; made from an FText implicitly, as FText::Format's first argument. */
class FTextFormat
{
public:
	FTextFormat() = default;
	FTextFormat(const FText& InText)
		: Text(InText)
	{
	}
	static FTextFormat FromString(const FString& InString) { return FTextFormat(FText::FromString(InString)); }

	const FText& GetSourceText() const { return Text; }

private:
	FText Text;
};

template <typename... ArgTypes>
requires(!(std::is_same_v<std::decay_t<ArgTypes>, FFormatOrderedArguments> || ...) && !(std::is_same_v<std::decay_t<ArgTypes>, FFormatNamedArguments> || ...))
	FText FText::Format(FTextFormat Fmt, ArgTypes&&... Args)
{
	return FormatOrdered(std::move(Fmt), std::forward<ArgTypes>(Args)...);
}

template <typename... ArgTypes>
FText FText::FormatOrdered(FTextFormat Fmt, ArgTypes&&... Args)
{
	FFormatOrderedArguments Arguments;
	Arguments.Reserve(static_cast<int32>(sizeof...(ArgTypes)));
	(Arguments.Add(FFormatArgumentValue(std::forward<ArgTypes>(Args))), ...);
	return Format(std::move(Fmt), std::move(Arguments));
}

namespace UE::Core::Private
{
inline void AddNamedArguments(FFormatNamedArguments&)
{
}
template <typename NameType, typename ValueType, typename... RestTypes>
void AddNamedArguments(FFormatNamedArguments& Arguments, NameType&& Name, ValueType&& Value, RestTypes&&... Rest)
{
	Arguments.Add(FString(std::forward<NameType>(Name)), FFormatArgumentValue(std::forward<ValueType>(Value)));
	AddNamedArguments(Arguments, std::forward<RestTypes>(Rest)...);
}
} // namespace UE::Core::Private

template <typename... ArgTypes>
FText FText::FormatNamed(FTextFormat Fmt, ArgTypes&&... Args)
{
	static_assert(sizeof...(ArgTypes) % 2 == 0, "FText::FormatNamed takes name and value pairs");
	FFormatNamedArguments Arguments;
	UE::Core::Private::AddNamedArguments(Arguments, std::forward<ArgTypes>(Args)...);
	return Format(std::move(Fmt), std::move(Arguments));
}

// Readable GoogleTest failure messages (UTF-8).
void PrintTo(const FText& Text, std::ostream* Stream);
std::ostream& operator<<(std::ostream& Stream, const FText& Text);

// Localizable literals. String tables and translations resolve through the namespace and key later;
// until then the text is the literal itself.
#define NSLOCTEXT(InNamespace, InKey, InTextLiteral) FText::AsLocalizable_Advanced(TEXT(InNamespace), TEXT(InKey), TEXT(InTextLiteral))
#define LOCTEXT(InKey, InTextLiteral) NSLOCTEXT(LOCTEXT_NAMESPACE, InKey, InTextLiteral)
#define INVTEXT(InTextLiteral) FText::AsCultureInvariant(FString(TEXT(InTextLiteral)))
