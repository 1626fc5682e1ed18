#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

// How a culture writes numbers: the data FText::AsNumber, AsPercent and FText::Format use.
struct FDecimalNumberFormattingRules
{
	FString NaNString = TEXT("NaN");
	FString InfinityString = TEXT("\u221E");
	FString NegativePrefixString = TEXT("-");
	FString NegativeSuffixString;
	FString PositivePrefixString;
	FString PositiveSuffixString;
	FString PlusString = TEXT("+");
	FString MinusString = TEXT("-");
	TCHAR GroupingSeparatorCharacter = TEXT(',');
	TCHAR DecimalSeparatorCharacter = TEXT('.');
	uint8 PrimaryGroupingSize = 3;
	uint8 SecondaryGroupingSize = 3;
	// Grouping starts only when the integer part has more than this many digits beyond the first group.
	uint8 MinimumGroupingDigits = 1;
};

/** A culture the application ships: its names and its number format. */
class FCulture
{
public:
	FCulture(const FString& InName, const FString& InLanguage, const FString& InRegion, const FString& InEnglishName, const FString& InNativeName, const FDecimalNumberFormattingRules& InDecimalRules, const FDecimalNumberFormattingRules& InPercentRules);

	// "en", "en-US", "tr-TR".
	const FString& GetName() const { return Name; }
	const FString& GetTwoLetterISOLanguageName() const { return Language; }
	// The region code, empty for a neutral culture such as "en".
	const FString& GetRegion() const { return Region; }
	// In English: "Turkish (Turkey)".
	const FString& GetDisplayName() const { return EnglishName; }
	const FString& GetEnglishName() const { return EnglishName; }
	// In the culture's own language: "Türkçe (Türkiye)".
	const FString& GetNativeName() const { return NativeName; }

	const FDecimalNumberFormattingRules& GetDecimalNumberFormattingRules() const { return DecimalRules; }
	// Same separators as the decimal rules; the "%" goes in the prefix or suffix strings.
	const FDecimalNumberFormattingRules& GetPercentFormattingRules() const { return PercentRules; }

	// Turkish maps i <-> İ and ı <-> I when text is upper- or lower-cased.
	bool UsesTurkicCaseMapping() const { return Language == TEXT("tr") || Language == TEXT("az"); }

private:
	FString Name;
	FString Language;
	FString Region;
	FString EnglishName;
	FString NativeName;
	FDecimalNumberFormattingRules DecimalRules;
	FDecimalNumberFormattingRules PercentRules;
};

typedef TSharedRef<FCulture, ESPMode::ThreadSafe> FCultureRef;
typedef TSharedPtr<FCulture, ESPMode::ThreadSafe> FCulturePtr;
