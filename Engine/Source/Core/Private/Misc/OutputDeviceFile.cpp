/*
 * Writes log lines to a file. The constructor makes the folder, moves an old log aside and opens
 * the file; Serialize then adds one line at a time until TearDown closes it. The mutex guards the
 * file handle, and a null handle means there is no file, in which case lines are dropped.
 */
#include "Misc/OutputDeviceFile.h"

#include "Containers/StringConv.h"
#include "Misc/DateTime.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace
{
std::filesystem::path BackupPathFor(const std::filesystem::path& Path)
{
	const FDateTime Stamp = FDateTime::UtcNow();
	const std::string Suffix = FStringToUTF8(FString::Printf(TEXT("-backup-%04d.%02d.%02d-%02d.%02d.%02d"), Stamp.GetYear(), Stamp.GetMonth(),
															 Stamp.GetDay(), Stamp.GetHour(), Stamp.GetMinute(), Stamp.GetSecond()));
	// Game.log becomes "Game-backup-", the UTC time and ".log", so the backup keeps its folder and
	// extension.
	std::filesystem::path Backup = Path.parent_path() / (Path.stem().string() + Suffix + Path.extension().string());
	// Two runs within one second must not overwrite each other's backup.
	for (int32 Attempt = 1; std::filesystem::exists(Backup) && Attempt < 1000; ++Attempt)
	{
		Backup = Path.parent_path() / (Path.stem().string() + Suffix + "_" + std::to_string(Attempt) + Path.extension().string());
	}
	return Backup;
}
} // namespace

FOutputDeviceFile::FOutputDeviceFile(const TCHAR* InFilename, bool bDisableBackup, bool bAppendIfExists)
	: Filename(InFilename ? InFilename : TEXT(""))
{
	if (Filename.IsEmpty())
	{
		return;
	}
	const std::filesystem::path Path(FStringToUTF8(Filename));
	std::error_code Error;
	if (Path.has_parent_path())
	{
		std::filesystem::create_directories(Path.parent_path(), Error);
	}
	// This has to come before the open, because mode "wb" empties an existing file. Appending
	// keeps the old log in place, so no backup is made then.
	if (!bAppendIfExists && !bDisableBackup && std::filesystem::exists(Path, Error))
	{
		std::filesystem::rename(Path, BackupPathFor(Path), Error);
	}
	// A failed open leaves File null, which IsOpened reports.
	File = std::fopen(Path.c_str(), bAppendIfExists ? "ab" : "wb");
}

FOutputDeviceFile::~FOutputDeviceFile()
{
	TearDown();
}

void FOutputDeviceFile::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
	Serialize(V, Verbosity, Category, -1.0);
}

void FOutputDeviceFile::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time)
{
	// Formatting happens before the lock is taken, so other threads wait just for the write. The
	// UTC format ignores Time.
	const FString Line = bSuppressEventTag ? FString(V) : FOutputDeviceHelper::FormatLogLine(Verbosity, Category, V, ELogTimes::UTC, Time);
	std::string Utf8 = FStringToUTF8(Line);
	if (bAutoEmitLineTerminator)
	{
		Utf8 += '\n';
	}
	std::lock_guard<std::mutex> Lock(Mutex);
	if (File)
	{
		std::fwrite(Utf8.data(), 1, Utf8.size(), File);
		// Each line reaches the file at once, so a crash right after it still leaves it there.
		std::fflush(File);
	}
}

void FOutputDeviceFile::Flush()
{
	std::lock_guard<std::mutex> Lock(Mutex);
	if (File)
	{
		std::fflush(File);
	}
}

void FOutputDeviceFile::TearDown()
{
	std::lock_guard<std::mutex> Lock(Mutex);
	if (File)
	{
		std::fclose(File);
		// Clearing the handle lets the destructor call this again after an explicit TearDown.
		File = nullptr;
	}
}

bool FOutputDeviceFile::IsOpened() const
{
	std::lock_guard<std::mutex> Lock(Mutex);
	return File != nullptr;
}
