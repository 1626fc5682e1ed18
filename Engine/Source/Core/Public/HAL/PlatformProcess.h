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

	// Links come from project files, replies and users, so only web pages are handed to the desktop:
	// https anywhere, http only on this machine (127.0.0.1, ::1, localhost, for sign-in redirects). No user
	// info, no control characters, spaces or characters outside a URL's alphabet. OutReason says why not.
	static bool CanLaunchURL(const TCHAR* URL, FString* OutReason = nullptr);
	// Opens URL (with Parms appended, when given) in the user's browser through xdg-open. A refused URL is
	// logged without its text (it may carry sign-in state) and Error, when given, says why.
	static bool LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error);
	// Opens the file manager on an existing folder, or on the folder holding an existing file, given as an
	// absolute path.
	static bool ExploreFolder(const TCHAR* FilePath);
	// Tests see the argument vector ({"xdg-open", Target}) instead of a program being started; the function's
	// result stands for whether the start succeeded. An empty function restores the real launcher.
	static void SetLauncherForTesting(TFunction<bool(const TArray<FString>& Argv)> Launcher);
};
