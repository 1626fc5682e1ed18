#pragma once

#include "CoreMinimal.h"
#include "UObject/UObjectGlobals.h"
