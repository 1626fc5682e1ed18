#pragma once

#include "CoreMinimal.h"

/** Cryptographically secure random bytes, for ids, tokens and keys. */
struct FSecureRandom
{
	// False (Out unspecified) only when the system generator fails.
	static bool GetBytes(uint8* Out, int32 Count);
};
