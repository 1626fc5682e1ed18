/*
 * Holds an exclusive flock on a file in the user's runtime folder for as long as the descriptor is
 * kept. TryAcquire makes the folder, opens the file and locks it, and stores the descriptor only
 * once the lock is taken, so FileDescriptor alone tells whether the lock is held. Release, which
 * the destructor also calls, gives the lock up and does nothing when none is held.
 */
#include "HAL/SingleInstanceLock.h"
#include "Containers/StringConv.h"
#include "HAL/UserRuntimeFolder.h"
#include "Logging/LogMacros.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogSingleInstance, Log, All);

FSingleInstanceLock::FSingleInstanceLock(const FString& InName)
	: Name(InName)
{
}

FSingleInstanceLock::~FSingleInstanceLock()
{
	Release();
}

FString FSingleInstanceLock::GetLockFilePath() const
{
	return FUserRuntimeFolder::GetPath() + Name + TEXT(".lock");
}

ESingleInstanceLockResult FSingleInstanceLock::TryAcquire()
{
	if (IsHeld())
	{
		return ESingleInstanceLockResult::Acquired;
	}
	FString Folder;
	// A slash in the name would put the file in another folder. The name is tested first, so a bad
	// one makes no folder.
	if (Name.IsEmpty() || Name.Contains(TEXT("/")) || !FUserRuntimeFolder::Ensure(Folder))
	{
		UE_LOG(LogSingleInstance, Warning, TEXT("No private runtime folder for the single-instance lock; running without it"));
		return ESingleInstanceLockResult::Unavailable;
	}
	const std::string Path = FStringToUTF8(Folder + Name + TEXT(".lock"));
	const int Descriptor = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
	if (Descriptor < 0)
	{
		UE_LOG(LogSingleInstance, Warning, TEXT("The lock file %s could not be opened: %s"), *UTF8ToFString(Path), *UTF8ToFString(std::strerror(errno)));
		return ESingleInstanceLockResult::Unavailable;
	}
	int Result;
	do
	{
		Result = flock(Descriptor, LOCK_EX | LOCK_NB);
	} while (Result != 0 && errno == EINTR);
	if (Result != 0)
	{
		// Saved at once because close may change errno, which the test and the log line below
		// depend on.
		const int Error = errno;
		close(Descriptor);
		if (Error == EWOULDBLOCK)
		{
			return ESingleInstanceLockResult::HeldByAnotherInstance;
		}
		UE_LOG(LogSingleInstance, Warning, TEXT("The lock file %s could not be locked: %s"), *UTF8ToFString(Path), *UTF8ToFString(std::strerror(Error)));
		return ESingleInstanceLockResult::Unavailable;
	}
	FileDescriptor = Descriptor;
	return ESingleInstanceLockResult::Acquired;
}

void FSingleInstanceLock::Release()
{
	// The file stays: were it removed, a start that had opened the old file and one that makes a new file could
	// both lock theirs, and two primaries would run.
	if (FileDescriptor >= 0)
	{
		// Unlocking explicitly frees the lock even if a forked child still has a copy of the
		// descriptor, where close alone would not.
		flock(FileDescriptor, LOCK_UN);
		close(FileDescriptor);
		FileDescriptor = -1;
	}
}
