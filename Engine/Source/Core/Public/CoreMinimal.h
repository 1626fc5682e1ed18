#pragma once

// The umbrella of core types that every engine and game header starts with.
// Each area adds its headers in its own block.

#include "CoreTypes.h"

// Templates and containers

// Strings, names and text
#include "Misc/Char.h"
#include "Misc/CString.h"
#include "Containers/UnrealString.h"
#include "Containers/StringConv.h"

// Math

// Misc: GUIDs, time, paths, files, command line

// Delegates, logging, tasks
