#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Text.h"

namespace UE::Core::Private
{
// Number to text with the culture's rules. Rounding works on decimal digits, never on binary products,
// so the result matches what the value's shortest decimal text says.
FString FormatDecimalInteger(bool bNegative, uint64 Magnitude, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options);
// bFromFloat: the value was a float, so its float spelling ("2.675", not "2.674999952...") is rounded.
FString FormatDecimalFloating(double Value, bool bFromFloat, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options);
} // namespace UE::Core::Private
