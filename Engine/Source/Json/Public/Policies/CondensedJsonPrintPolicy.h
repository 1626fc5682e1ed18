#pragma once

#include "CoreMinimal.h"
#include "Policies/JsonPrintPolicy.h"

/** No whitespace at all: {"a":1,"b":[true,null]}. */
template <class CharType>
struct TCondensedJsonPrintPolicy : public TJsonPrintPolicy<CharType>
{
};
