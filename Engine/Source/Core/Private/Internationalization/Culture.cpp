/*
 * Builds a culture from its names and its separate decimal and percent rules, storing them as
 * given with no check or lookup.
 */
#include "Internationalization/Culture.h"

FCulture::FCulture(const FString& InName, const FString& InLanguage, const FString& InRegion, const FString& InEnglishName, const FString& InNativeName, const FDecimalNumberFormattingRules& InDecimalRules, const FDecimalNumberFormattingRules& InPercentRules)
	: Name(InName), Language(InLanguage), Region(InRegion), EnglishName(InEnglishName), NativeName(InNativeName), DecimalRules(InDecimalRules), PercentRules(InPercentRules)
{
}
