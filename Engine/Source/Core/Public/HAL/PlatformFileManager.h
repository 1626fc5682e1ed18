#pragma once

#include "CoreMinimal.h"

#include <atomic>

class IPlatformFile;

/** Owner of the process's platform file. */
class FPlatformFileManager
{
public:
	static FPlatformFileManager& Get();

	IPlatformFile& GetPlatformFile();
	// The file system of the operating system itself, whatever was installed with SetPlatformFile.
	IPlatformFile& GetPhysicalPlatformFile();
	// Installs a layer (for example a test's fault injection); null restores the physical file system.
	void SetPlatformFile(IPlatformFile* NewTopmostPlatformFile);

private:
	FPlatformFileManager() = default;
	std::atomic<IPlatformFile*> TopmostPlatformFile{nullptr};
};
