/*
 * Implements file and folder access on POSIX calls and chooses which platform file the program
 * uses. Paths are converted to narrow strings on entry, with null becoming empty, and most queries
 * go through StatPath, which follows symbolic links. Opening a file yields a handle that owns its
 * descriptor. Folder walks share one loop that uses lstat instead, so links are not followed
 * there. The manager hands out the topmost platform file when one is set and the physical one
 * otherwise.
 */
#include "HAL/PlatformFileManager.h"
#include "GenericPlatform/GenericPlatformFile.h"
#include "Containers/StringConv.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace
{
// Null becomes an empty string, which callers test for or which the system call then rejects.
std::string ToNative(const TCHAR* Path)
{
	return Path ? TCHARToUTF8String(Path) : std::string();
}

FDateTime FromTimespec(const timespec& Time)
{
	// The division drops what is finer than a tick: 1234567 nanoseconds become 12345 ticks of 100.
	return FDateTime::FromUnixTimestamp(static_cast<int64>(Time.tv_sec)) + FTimespan(static_cast<int64>(Time.tv_nsec) / ETimespan::NanosecondsPerTick);
}

timespec ToTimespec(const FDateTime& DateTime)
{
	const int64 UnixTicks = DateTime.GetTicks() - FDateTime::FromUnixTimestamp(0).GetTicks();
	int64 Seconds = UnixTicks / ETimespan::TicksPerSecond;
	int64 Remainder = UnixTicks % ETimespan::TicksPerSecond;
	// Division truncates towards zero, but tv_nsec may not be negative. One tick before 1970 gives
	// Seconds 0 and Remainder -1, which becomes second -1 with 9999999 ticks.
	if (Remainder < 0)
	{
		--Seconds;
		Remainder += ETimespan::TicksPerSecond;
	}
	timespec Result{};
	Result.tv_sec = static_cast<time_t>(Seconds);
	Result.tv_nsec = static_cast<long>(Remainder * ETimespan::NanosecondsPerTick);
	return Result;
}

// Follows symbolic links, so a link whose target is gone counts as missing. Out may be read only
// after a true result.
bool StatPath(const TCHAR* Path, struct stat& Out)
{
	const std::string Native = ToNative(Path);
	return !Native.empty() && stat(Native.c_str(), &Out) == 0;
}

// Stops at one character so the root stays "/": "a//" becomes "a" and "//" becomes "/".
FString TrimTrailingSlashes(const TCHAR* Path)
{
	FString Result(Path ? Path : TEXT(""));
	while (Result.Len() > 1 && Result.EndsWith(TEXT("/")))
	{
		Result.LeftChopInline(1);
	}
	return Result;
}

// Owns one open descriptor and closes it on destruction. Reads and writes go straight to the
// system and share the descriptor's single file position.
class FPosixFileHandle final : public IFileHandle
{
public:
	explicit FPosixFileHandle(int InDescriptor)
		: Descriptor(InDescriptor) {}
	~FPosixFileHandle() override { close(Descriptor); }

	int64 Tell() override { return static_cast<int64>(lseek(Descriptor, 0, SEEK_CUR)); }
	bool Seek(int64 NewPosition) override { return NewPosition >= 0 && lseek(Descriptor, static_cast<off_t>(NewPosition), SEEK_SET) != -1; }
	// Takes zero or a negative offset: -10 lands ten bytes before the end. An offset reaching
	// before the start makes lseek fail.
	bool SeekFromEnd(int64 NewPositionRelativeToEnd) override
	{
		return NewPositionRelativeToEnd <= 0 && lseek(Descriptor, static_cast<off_t>(NewPositionRelativeToEnd), SEEK_END) != -1;
	}

	// Succeeds only when all bytes arrive, looping because read may return fewer than asked. On
	// failure the buffer may be partly filled and the position already moved.
	bool Read(uint8* Destination, int64 BytesToRead) override
	{
		if (BytesToRead < 0 || (BytesToRead > 0 && !Destination))
		{
			return false;
		}
		while (BytesToRead > 0)
		{
			const ssize_t Count = read(Descriptor, Destination, static_cast<size_t>(BytesToRead));
			if (Count < 0 && errno == EINTR)
			{
				continue;
			}
			// Zero means the file ended before the request was met, which counts as failure.
			if (Count <= 0)
			{
				return false;
			}
			Destination += Count;
			BytesToRead -= Count;
		}
		return true;
	}

	// Loops over partial writes as Read does. After a failure, part of the data may already be in
	// the file.
	bool Write(const uint8* Source, int64 BytesToWrite) override
	{
		if (BytesToWrite < 0 || (BytesToWrite > 0 && !Source))
		{
			return false;
		}
		while (BytesToWrite > 0)
		{
			const ssize_t Count = write(Descriptor, Source, static_cast<size_t>(BytesToWrite));
			if (Count < 0 && errno == EINTR)
			{
				continue;
			}
			if (Count <= 0)
			{
				return false;
			}
			Source += Count;
			BytesToWrite -= Count;
		}
		return true;
	}

	// This class buffers nothing, so a plain flush has no work; a full flush waits for fsync.
	bool Flush(const bool bFullFlush) override { return !bFullFlush || fsync(Descriptor) == 0; }
	// Growing the file fills the gap with zeros, and the file position stays where it was.
	bool Truncate(int64 NewSize) override { return NewSize >= 0 && ftruncate(Descriptor, static_cast<off_t>(NewSize)) == 0; }

	// Asks the open descriptor and not a path, so the answer holds even after the file is renamed
	// or deleted.
	int64 Size() override
	{
		struct stat Info;
		return fstat(Descriptor, &Info) == 0 ? static_cast<int64>(Info.st_size) : -1;
	}

private:
	int Descriptor;
};

class FPosixPlatformFile final : public IPlatformFile
{
public:
	using IPlatformFile::IterateDirectory;

	const TCHAR* GetName() const override { return TEXT("PhysicalFile"); }

	// Anything that is not a folder counts, devices and pipes included.
	bool FileExists(const TCHAR* Filename) override
	{
		struct stat Info;
		return StatPath(Filename, Info) && !S_ISDIR(Info.st_mode);
	}

	int64 FileSize(const TCHAR* Filename) override
	{
		struct stat Info;
		return StatPath(Filename, Info) && !S_ISDIR(Info.st_mode) ? static_cast<int64>(Info.st_size) : -1;
	}

	// Uses lstat so that a link is removed and not its target, even when the target is missing or
	// is a folder.
	bool DeleteFile(const TCHAR* Filename) override
	{
		struct stat Info;
		const std::string Native = ToNative(Filename);
		if (Native.empty() || lstat(Native.c_str(), &Info) != 0 || S_ISDIR(Info.st_mode))
		{
			return false;
		}
		return unlink(Native.c_str()) == 0;
	}

	bool IsReadOnly(const TCHAR* Filename) override
	{
		// The mode bits and not access(): a process running as root may write anything, yet the file is still marked read-only.
		struct stat Info;
		return StatPath(Filename, Info) && (Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
	}

	bool SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue) override
	{
		struct stat Info;
		if (!StatPath(Filename, Info))
		{
			return false;
		}
		// Keeps the permission and special bits and drops the file type. Clearing read-only
		// restores the owner's write bit alone: 0664 becomes 0444 and then 0644.
		mode_t Mode = Info.st_mode & 07777;
		Mode = bNewReadOnlyValue ? (Mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (Mode | S_IWUSR);
		return chmod(ToNative(Filename).c_str(), Mode) == 0;
	}

	// rename replaces an existing destination in one step but cannot cross file systems. That case
	// alone falls back to copy and delete; if the delete fails, the result is false and both files
	// exist.
	bool MoveFile(const TCHAR* To, const TCHAR* From) override
	{
		const std::string NativeTo = ToNative(To);
		const std::string NativeFrom = ToNative(From);
		if (NativeTo.empty() || NativeFrom.empty())
		{
			return false;
		}
		if (rename(NativeFrom.c_str(), NativeTo.c_str()) == 0)
		{
			return true;
		}
		if (errno != EXDEV)
		{
			return false;
		}
		return CopyFile(To, From) && DeleteFile(From);
	}

	bool CopyFile(const TCHAR* To, const TCHAR* From) override
	{
		// Opening the destination truncates it, so copying a file onto itself (by another spelling or a
		// hard link) would destroy it.
		struct stat FromInfo;
		struct stat ToInfo;
		// Inode numbers are unique only within one device, so both must match. A destination that
		// does not exist yet skips the test.
		if (StatPath(From, FromInfo) && StatPath(To, ToInfo) && FromInfo.st_dev == ToInfo.st_dev && FromInfo.st_ino == ToInfo.st_ino)
		{
			return false;
		}
		return IPlatformFile::CopyFile(To, From);
	}

	FDateTime GetTimeStamp(const TCHAR* Filename) override
	{
		struct stat Info;
		return StatPath(Filename, Info) ? FromTimespec(Info.st_mtim) : FDateTime::MinValue();
	}

	void SetTimeStamp(const TCHAR* Filename, FDateTime DateTime) override
	{
		timespec Times[2];
		Times[0].tv_sec = 0;
		// Leaves the access time as it is; only the modification time in the second slot is set.
		Times[0].tv_nsec = UTIME_OMIT;
		Times[1] = ToTimespec(DateTime);
		utimensat(AT_FDCWD, ToNative(Filename).c_str(), Times, 0);
	}

	FDateTime GetAccessTimeStamp(const TCHAR* Filename) override
	{
		struct stat Info;
		return StatPath(Filename, Info) ? FromTimespec(Info.st_atim) : FDateTime::MinValue();
	}

	FFileStatData GetStatData(const TCHAR* FilenameOrDirectory) override
	{
		FFileStatData Data;
		struct stat Info;
		if (!StatPath(FilenameOrDirectory, Info))
		{
			return Data;
		}
		// Linux keeps no creation time in stat; the change time is the nearest it offers.
		Data.CreationTime = FromTimespec(Info.st_ctim);
		Data.AccessTime = FromTimespec(Info.st_atim);
		Data.ModificationTime = FromTimespec(Info.st_mtim);
		Data.bIsDirectory = S_ISDIR(Info.st_mode);
		Data.FileSize = Data.bIsDirectory ? -1 : static_cast<int64>(Info.st_size);
		Data.bIsReadOnly = (Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
		Data.bIsValid = true;
		return Data;
	}

	IFileHandle* OpenRead(const TCHAR* Filename, bool bAllowWrite) override
	{
		const std::string Native = ToNative(Filename);
		if (Native.empty())
		{
			return nullptr;
		}
		const int Descriptor = open(Native.c_str(), O_RDONLY | O_CLOEXEC);
		if (Descriptor < 0)
		{
			return nullptr;
		}
		struct stat Info;
		// Opening a folder read-only succeeds on Linux, so it has to be turned away here. The
		// descriptor must be closed by hand, as no handle owns it yet.
		if (fstat(Descriptor, &Info) != 0 || S_ISDIR(Info.st_mode))
		{
			close(Descriptor);
			return nullptr;
		}
		return new FPosixFileHandle(Descriptor);
	}

	// Creates the file if needed and empties it unless appending. The caller receives a new handle
	// and must delete it to close the file.
	IFileHandle* OpenWrite(const TCHAR* Filename, bool bAppend, bool bAllowRead) override
	{
		const std::string Native = ToNative(Filename);
		if (Native.empty())
		{
			return nullptr;
		}
		const int Flags = (bAllowRead ? O_RDWR : O_WRONLY) | O_CREAT | O_CLOEXEC | (bAppend ? 0 : O_TRUNC);
		const int Descriptor = open(Native.c_str(), Flags, 0644);
		if (Descriptor < 0)
		{
			return nullptr;
		}
		// Append only starts at the end; O_APPEND is not set, so a later Seek can still move where
		// writes land.
		if (bAppend && lseek(Descriptor, 0, SEEK_END) == -1)
		{
			close(Descriptor);
			return nullptr;
		}
		return new FPosixFileHandle(Descriptor);
	}

	bool DirectoryExists(const TCHAR* Directory) override
	{
		struct stat Info;
		return StatPath(Directory, Info) && S_ISDIR(Info.st_mode);
	}

	bool CreateDirectory(const TCHAR* Directory) override
	{
		const std::string Native = ToNative(*TrimTrailingSlashes(Directory));
		if (Native.empty())
		{
			return false;
		}
		// Creates one level only. An existing folder counts as success, but a file of that name
		// does not.
		return mkdir(Native.c_str(), 0755) == 0 || (errno == EEXIST && DirectoryExists(Directory));
	}

	bool DeleteDirectory(const TCHAR* Directory) override
	{
		const std::string Native = ToNative(*TrimTrailingSlashes(Directory));
		return !Native.empty() && rmdir(Native.c_str()) == 0;
	}

	bool DeleteDirectoryRecursively(const TCHAR* Directory) override
	{
		// A folder that is a symbolic link goes as the link: walking it would empty the folder it points to.
		struct stat Info;
		// The slashes must go first, since lstat on "link/" would look at the folder behind the
		// link.
		const std::string Native = ToNative(*TrimTrailingSlashes(Directory));
		if (!Native.empty() && lstat(Native.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode))
		{
			// DirectoryExists follows the link, so a link to a file or to nothing is left in place
			// and reported as failure.
			return DirectoryExists(Directory) && unlink(Native.c_str()) == 0;
		}
		return IPlatformFile::DeleteDirectoryRecursively(Directory);
	}

	bool IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor) override
	{
		return Iterate(Directory, [&Visitor](const FString& Path, const struct stat& Info)
					   { return Visitor.Visit(*Path, S_ISDIR(Info.st_mode)); });
	}

	bool IterateDirectoryStat(const TCHAR* Directory, FDirectoryStatVisitor& Visitor) override
	{
		return Iterate(Directory, [this, &Visitor](const FString& Path, const struct stat& Info)
					   { return Visitor.Visit(*Path, GetStatData(*Path)); });
	}

private:
	// Returns false only when the folder cannot be opened; a callback that stops the walk early
	// still gives true.
	template <typename CallbackType>
	bool Iterate(const TCHAR* Directory, CallbackType&& Callback)
	{
		const FString Base = TrimTrailingSlashes(Directory);
		const std::string Native = ToNative(*Base);
		DIR* Handle = Native.empty() ? nullptr : opendir(Native.c_str());
		if (!Handle)
		{
			return false;
		}
		bool bContinue = true;
		while (bContinue)
		{
			const dirent* Entry = readdir(Handle);
			if (!Entry)
			{
				break;
			}
			// Copied because the entry belongs to the directory stream and the next readdir may
			// overwrite it.
			const std::string Name = Entry->d_name;
			if (Name == "." || Name == "..")
			{
				continue;
			}
			// The root already ends in a slash, so adding another would give "//name".
			const FString Path = (Base == TEXT("/") ? Base : Base + TEXT("/")) + UTF8ToFString(Name);
			struct stat Info;
			// A symbolic link is reported as a file and never entered, so recursive walks (and deletes)
			// stay inside the tree and cannot loop.
			if (lstat(FStringToUTF8(Path).c_str(), &Info) != 0)
			{
				continue;
			}
			bContinue = Callback(Path, Info);
		}
		closedir(Handle);
		return true;
	}
};
} // namespace

IPlatformFile& IPlatformFile::GetPlatformPhysical()
{
	return FPlatformFileManager::Get().GetPhysicalPlatformFile();
}

FPlatformFileManager& FPlatformFileManager::Get()
{
	static FPlatformFileManager Manager;
	return Manager;
}

IPlatformFile& FPlatformFileManager::GetPlatformFile()
{
	// Loaded once so that the null test and the use see the same pointer, even if another thread
	// replaces it in between.
	IPlatformFile* Topmost = TopmostPlatformFile.load();
	return Topmost ? *Topmost : GetPhysicalPlatformFile();
}

IPlatformFile& FPlatformFileManager::GetPhysicalPlatformFile()
{
	static FPosixPlatformFile PhysicalFile;
	return PhysicalFile;
}

// Keeps the bare pointer, so the object must outlive its use here. Null returns to the physical
// file.
void FPlatformFileManager::SetPlatformFile(IPlatformFile* NewTopmostPlatformFile)
{
	TopmostPlatformFile.store(NewTopmostPlatformFile);
}
