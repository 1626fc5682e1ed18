#pragma once

#include "CoreTypes.h"
#include "Misc/OutputDevice.h"

#include <cstdio>
#include <mutex>

/**
 * Writes formatted lines as UTF-8 to a file, flushing each one so that nothing is lost if the process stops.
 * The program chooses the path (the saved folder's Logs/); missing folders are created. An existing file is
 * renamed to "<Name>-backup-<UTC time stamp>.<ext>" first unless backups are disabled or the file is appended to.
 * A file that cannot be opened makes the device do nothing (IsOpened() says so).
 */
class FOutputDeviceFile : public FOutputDevice
{
public:
	explicit FOutputDeviceFile(const TCHAR* InFilename, bool bDisableBackup = false, bool bAppendIfExists = false);
	~FOutputDeviceFile() override;

	FOutputDeviceFile(const FOutputDeviceFile&) = delete;
	FOutputDeviceFile& operator=(const FOutputDeviceFile&) = delete;

	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
	void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category, const double Time) override;
	void Flush() override;
	void TearDown() override;

	bool CanBeUsedOnAnyThread() const override
	{
		return true;
	}

	bool CanBeUsedOnMultipleThreads() const override
	{
		return true;
	}

	bool IsOpened() const;

	const FString& GetFilename() const
	{
		return Filename;
	}

private:
	FString Filename;
	mutable std::mutex Mutex;
	std::FILE* File = nullptr;
};
