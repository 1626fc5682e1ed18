#pragma once

#include "CoreMinimal.h"
#include "Internationalization/StringTableCore.h"
#include "Internationalization/StringTableRegistry.h"

// Core's string tables without the object model; the table asset comes with the object model.
