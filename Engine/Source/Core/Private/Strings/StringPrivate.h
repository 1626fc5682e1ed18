#pragma once

#include "CoreTypes.h"

#include <locale.h>

namespace UE::Core::Private
{
// The "C" locale, so number text reads and writes with "." whatever the process locale says.
locale_t GetCLocale();
} // namespace UE::Core::Private

namespace UE::Core::Private
{
// Whole-text integer parsing: blanks around, optional sign, decimal digits, nothing else, within [Min, Max].
bool TryParseWholeSigned(const TCHAR* Str, int64 Min, int64 Max, int64& OutValue);
bool TryParseWholeUnsigned(const TCHAR* Str, uint64 Max, uint64& OutValue);
} // namespace UE::Core::Private
