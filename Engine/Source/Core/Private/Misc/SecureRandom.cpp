/*
 * Fills a buffer from OpenSSL's RAND_bytes; zero Count succeeds, even with null Out.
 */
#include "Misc/SecureRandom.h"

#include <openssl/rand.h>

bool FSecureRandom::GetBytes(uint8* Out, int32 Count)
{
	if (Count <= 0)
	{
		return Count == 0;
	}
	if (!Out)
	{
		return false;
	}
	return RAND_bytes(Out, Count) == 1;
}
