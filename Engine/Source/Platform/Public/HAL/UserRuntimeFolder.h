#pragma once

#include "CoreMinimal.h"

/**
 * The per-user folder for the files that only live while the application runs: the single-instance lock and
 * the socket that a second start hands its link to. It is "Halvorin/" inside $XDG_RUNTIME_DIR, or
 * <user data folder>/Halvorin/Runtime/ when the session has no usable runtime folder. Both are mode 0700 and
 * owned by the user, so no other user can take the lock, squat the socket name or read what is sent.
 */
class FUserRuntimeFolder
{
public:
	// Makes the folder when missing and checks it: a real folder (no symbolic link), owned by this user,
	// closed to group and others. Returns false when it cannot be made safe; OutFolder ends with "/".
	static bool Ensure(FString& OutFolder);

	// The folder Ensure would use, without touching the disk.
	static FString GetPath();

	// Tests run against a folder of their own; an empty folder restores the user's.
	static void SetOverrideForTesting(const FString& Folder);
};
