/*
 * Chooses the per-user folder for runtime files and makes it private. GetPath tries the test
 * override, then the session's runtime folder, then a folder under the application settings, and
 * creates nothing; Ensure takes its answer and makes the folder. Paths handed out end with a
 * slash, while the helpers that look at the disk are given them without one. The override is
 * shared state, so it is read and written under the mutex.
 */
#include "HAL/UserRuntimeFolder.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Logging/LogMacros.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogUserRuntimeFolder, Log, All);

namespace
{
std::mutex OverrideMutex;
FString FolderOverride;

FString WithTrailingSlash(FString Path)
{
	if (!Path.EndsWith(TEXT("/")))
	{
		Path += TEXT('/');
	}
	return Path;
}

// With a slash at the end, lstat would follow a symbolic link and report its target, hiding the
// link the checks must refuse. The size test keeps "/" from becoming empty.
std::string WithoutTrailingSlash(std::string Path)
{
	while (Path.size() > 1 && Path.back() == '/')
	{
		Path.pop_back();
	}
	return Path;
}

// A folder only this user can enter: not a link, ours, no group or other bits.
bool IsPrivateFolder(const std::string& Folder)
{
	struct stat Info;
	return lstat(Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode) && Info.st_uid == geteuid() && (Info.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& Folder)
{
	// Makes the parents in turn: "/a/b" gives "/a", then "/a/b". The search starts at 1 to pass
	// over the leading slash. A part that exists already is accepted here, and only the last one
	// is checked below.
	for (size_t Slash = Folder.find('/', 1);; Slash = Folder.find('/', Slash + 1))
	{
		const std::string Part = Slash == std::string::npos ? Folder : Folder.substr(0, Slash);
		if (!Part.empty() && mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST)
		{
			UE_LOG(LogUserRuntimeFolder, Warning, TEXT("The folder %s could not be made: %s"), *UTF8ToFString(Part), *UTF8ToFString(std::strerror(errno)));
			return false;
		}
		if (Slash == std::string::npos)
		{
			break;
		}
	}
	struct stat Info;
	if (lstat(Folder.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode) || Info.st_uid != geteuid())
	{
		UE_LOG(LogUserRuntimeFolder, Warning, TEXT("%s is not a folder of this user"), *UTF8ToFString(Folder));
		return false;
	}
	// An older folder of ours with looser rights is tightened rather than refused.
	if ((Info.st_mode & 077) != 0 && chmod(Folder.c_str(), 0700) != 0)
	{
		UE_LOG(LogUserRuntimeFolder, Warning, TEXT("%s could not be made private"), *UTF8ToFString(Folder));
		return false;
	}
	return IsPrivateFolder(Folder);
}
} // namespace

FString FUserRuntimeFolder::GetPath()
{
	{
		std::lock_guard<std::mutex> Lock(OverrideMutex);
		if (!FolderOverride.IsEmpty())
		{
			return FolderOverride;
		}
	}
	// The session's runtime folder is only trusted when it is what the login manager makes: ours and private.
	const FString RuntimeDir = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_RUNTIME_DIR"));
	if (RuntimeDir.StartsWith(TEXT("/")) && IsPrivateFolder(WithoutTrailingSlash(FStringToUTF8(RuntimeDir))))
	{
		return WithTrailingSlash(RuntimeDir) + TEXT("Halvorin/");
	}
	return FString(FPlatformProcess::ApplicationSettingsDir()) + TEXT("Halvorin/Runtime/");
}

bool FUserRuntimeFolder::Ensure(FString& OutFolder)
{
	OutFolder = GetPath();
	return MakePrivateFolder(WithoutTrailingSlash(FStringToUTF8(OutFolder)));
}

void FUserRuntimeFolder::SetOverrideForTesting(const FString& Folder)
{
	std::lock_guard<std::mutex> Lock(OverrideMutex);
	// An empty folder has to stay empty to clear the override; with a slash added it would become
	// "/" and be used as the folder.
	FolderOverride = Folder.IsEmpty() ? FString() : WithTrailingSlash(Folder);
}
