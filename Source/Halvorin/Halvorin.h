#pragma once

#include "CoreMinimal.h"

// The module's general log category; subsystems declare their own beside their classes.
DECLARE_LOG_CATEGORY_EXTERN(LogHalvorin, Log, All);
