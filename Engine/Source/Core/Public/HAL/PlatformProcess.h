#pragma once

#include "CoreMinimal.h"

/**
 * Facts about the running process and the user's folders. Folder names end with "/". The strings stay
 * valid for the life of the process (ExecutablePath, BaseDir) or until the same function is next called
 * on the same thread (the folders derived from the environment, which tests may change).
 */
struct FPlatformProcess
{
	static const TCHAR* ExecutablePath();
	static const TCHAR* ExecutableName(bool bRemoveExtension = true);
	// The folder holding the executable.
	static const TCHAR* BaseDir();
	static const TCHAR* UserHomeDir();
	// The XDG documents folder, else ~/Documents/.
	static const TCHAR* UserDir();
	// $XDG_CONFIG_HOME, else ~/.config/.
	static const TCHAR* UserSettingsDir();
	// $XDG_DATA_HOME, else ~/.local/share/.
	static const TCHAR* ApplicationSettingsDir();
	// $TMPDIR, else /tmp/.
	static const TCHAR* UserTempDir();
	static uint32 GetCurrentProcessId();
	// Real time, whatever the process clock says: for waiting on other threads, never for pacing simulated time.
	static void Sleep(float Seconds);
	static void SleepNoStats(float Seconds) { Sleep(Seconds); }
};
