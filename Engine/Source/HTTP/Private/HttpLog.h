#pragma once

#include "CoreMinimal.h"
#include "Logging/LogMacros.h"

// Only verb, scheme, host, path, status and duration are ever logged: never a query, a header or a body.
DECLARE_LOG_CATEGORY_EXTERN(LogHttp, Log, All);
