/*
 * Makes the generic URL helpers available under the name FPlatformHttp.
 */
#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericPlatformHttp.h"

typedef FGenericPlatformHttp FPlatformHttp;
