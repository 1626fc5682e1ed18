#pragma once

// The umbrella of core types that every engine and game header starts with.
// Each area adds its headers in its own block.

#include "CoreTypes.h"

// Templates and containers
#include "Templates/UnrealTypeTraits.h"
#include "Templates/UnrealTemplate.h"
#include "Templates/TypeHash.h"
#include "Templates/Less.h"
#include "Templates/Greater.h"
#include "Templates/Invoke.h"
#include "Templates/Sorting.h"
#include "Containers/ContainerAllocationPolicies.h"
#include "Containers/ContainersFwd.h"
#include "Containers/ArrayView.h"
#include "Containers/Array.h"
#include "Templates/Tuple.h"
#include "Containers/Set.h"
#include "Containers/Map.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"
#include "Templates/UniquePtr.h"
#include "Templates/Function.h"
#include "Misc/EnumClassFlags.h"
#include "HAL/UnrealMemory.h"
#include "Containers/EnumAsByte.h"

// Strings, names and text
#include "Misc/Char.h"
#include "Misc/CString.h"
#include "Containers/UnrealString.h"
#include "Containers/StringConv.h"
#include "Containers/StringFormatArg.h"
#include "UObject/NameTypes.h"
#include "Internationalization/Culture.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/Text.h"

// Math

// Misc: GUIDs, time, paths, files, command line
#include "Misc/Timespan.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "HAL/PlatformTime.h"

// Delegates, logging, tasks
#include "CoreGlobals.h"
#include "Delegates/Delegate.h"
#include "Logging/LogMacros.h"
#include "Misc/OutputDevice.h"
