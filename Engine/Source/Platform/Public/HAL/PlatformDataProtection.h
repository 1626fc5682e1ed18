#pragma once

#include "CoreMinimal.h"

/**
 * Per-user protection of small secrets (sign-in tokens): bytes protected here read back only for the same
 * user on the same machine. AES-256-GCM with a fresh 96-bit nonce per call; the output is a version byte,
 * the nonce, the cipher text and the 16-byte tag.
 *
 * The key is 32 random bytes in <user data folder>/Halvorin/Keys/protection.key ($XDG_DATA_HOME, else
 * ~/.local/share), made on first use with mode 0600 in a 0700 folder. It lives in a file because no Secret
 * Service (keyring) backend is wired in yet; a key file readable by others or owned by someone else is
 * refused, and then every call fails: nothing is ever left unprotected instead.
 *
 * Thread-safe. Failures are logged without the data.
 */
class FPlatformDataProtection
{
public:
	// OutProtected is empty on failure.
	static bool Protect(TArrayView<const uint8> Plain, TArray<uint8>& OutProtected);

	// Tampered, truncated, foreign or unknown-version input fails and OutPlain is left empty: a caller never
	// sees part of a message.
	static bool Unprotect(TArrayView<const uint8> Protected, TArray<uint8>& OutPlain);

	// Replaces Path atomically with a file of mode 0600 holding Bytes, making missing parent folders (0700).
	// A symbolic link at Path is replaced, not written through.
	static bool WritePrivateFile(const FString& Path, TArrayView<const uint8> Bytes);

	// The folder holding protection.key, ending with "/".
	static FString GetKeyFolder();

	// Tests keep their keys in a folder of their own; an empty folder restores the user's. Clears the cached key.
	static void SetKeyFolderForTesting(const FString& Folder);

	// Forgets the key held in memory, so the next call reads the key file again, as a new process would.
	static void ClearCachedKey();
};
