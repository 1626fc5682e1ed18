#include "HAL/PlatformProcess.h"
#include "HAL/PlatformMisc.h"
#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"

#include <chrono>
#include <climits>
#include <fstream>
#include <pwd.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
FString WithTrailingSlash(FString Path)
{
	if (!Path.EndsWith(TEXT("/")))
	{
		Path += TEXT('/');
	}
	return Path;
}

FString ReadExecutablePath()
{
	char Buffer[PATH_MAX + 1];
	const ssize_t Length = readlink("/proc/self/exe", Buffer, PATH_MAX);
	if (Length <= 0)
	{
		return FString();
	}
	return UTF8ToFString(std::string_view(Buffer, static_cast<size_t>(Length)));
}

FString HomeDir()
{
	FString Home = FPlatformMisc::GetEnvironmentVariable(TEXT("HOME"));
	if (Home.IsEmpty())
	{
		if (const passwd* Entry = getpwuid(getuid()))
		{
			Home = UTF8ToFString(Entry->pw_dir ? Entry->pw_dir : "/");
		}
	}
	return WithTrailingSlash(Home.IsEmpty() ? FString(TEXT("/")) : Home);
}

// XDG_DOCUMENTS_DIR from user-dirs.dirs: a line such as XDG_DOCUMENTS_DIR="$HOME/Documents".
FString ReadXdgDocumentsDir(const FString& Home)
{
	FString ConfigHome = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_CONFIG_HOME"));
	if (ConfigHome.IsEmpty())
	{
		ConfigHome = Home + TEXT(".config");
	}
	std::ifstream File(FStringToUTF8(WithTrailingSlash(ConfigHome) + TEXT("user-dirs.dirs")));
	std::string Line;
	while (File && std::getline(File, Line))
	{
		const std::string Key = "XDG_DOCUMENTS_DIR=";
		if (Line.compare(0, Key.size(), Key) != 0)
		{
			continue;
		}
		FString Value = UTF8ToFString(std::string_view(Line).substr(Key.size())).TrimStartAndEnd().TrimQuotes();
		if (Value.StartsWith(TEXT("$HOME")))
		{
			Value = Home + Value.RightChop(5).TrimChar(TEXT('/'));
		}
		return Value.StartsWith(TEXT("/")) ? Value : FString();
	}
	return FString();
}
} // namespace

const TCHAR* FPlatformProcess::ExecutablePath()
{
	static const FString Path = ReadExecutablePath();
	return *Path;
}

const TCHAR* FPlatformProcess::ExecutableName(bool bRemoveExtension)
{
	static const FString Name = []
	{
		const FString Path = ReadExecutablePath();
		int32 Slash = INDEX_NONE;
		return Path.FindLastChar(TEXT('/'), Slash) ? Path.RightChop(Slash + 1) : Path;
	}();
	// Linux executables carry no extension to remove.
	return *Name;
}

const TCHAR* FPlatformProcess::BaseDir()
{
	static const FString Dir = []
	{
		const FString Path = ReadExecutablePath();
		int32 Slash = INDEX_NONE;
		return Path.FindLastChar(TEXT('/'), Slash) ? Path.Left(Slash + 1) : FString(TEXT("./"));
	}();
	return *Dir;
}

const TCHAR* FPlatformProcess::UserHomeDir()
{
	thread_local FString Buffer;
	Buffer = HomeDir();
	return *Buffer;
}

const TCHAR* FPlatformProcess::UserDir()
{
	thread_local FString Buffer;
	const FString Home = HomeDir();
	FString Documents = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_DOCUMENTS_DIR"));
	if (Documents.IsEmpty())
	{
		Documents = ReadXdgDocumentsDir(Home);
	}
	if (Documents.IsEmpty())
	{
		Documents = Home + TEXT("Documents");
	}
	Buffer = WithTrailingSlash(Documents);
	return *Buffer;
}

const TCHAR* FPlatformProcess::UserSettingsDir()
{
	thread_local FString Buffer;
	const FString ConfigHome = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_CONFIG_HOME"));
	Buffer = WithTrailingSlash(ConfigHome.StartsWith(TEXT("/")) ? ConfigHome : HomeDir() + TEXT(".config"));
	return *Buffer;
}

const TCHAR* FPlatformProcess::ApplicationSettingsDir()
{
	thread_local FString Buffer;
	const FString DataHome = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_DATA_HOME"));
	Buffer = WithTrailingSlash(DataHome.StartsWith(TEXT("/")) ? DataHome : HomeDir() + TEXT(".local/share"));
	return *Buffer;
}

const TCHAR* FPlatformProcess::UserTempDir()
{
	thread_local FString Buffer;
	const FString TempDir = FPlatformMisc::GetEnvironmentVariable(TEXT("TMPDIR"));
	Buffer = WithTrailingSlash(TempDir.StartsWith(TEXT("/")) ? TempDir : FString(TEXT("/tmp")));
	return *Buffer;
}

void FPlatformProcess::Sleep(float Seconds)
{
	if (Seconds > 0.0f)
	{
		std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
	}
	else
	{
		std::this_thread::yield();
	}
}

uint32 FPlatformProcess::GetCurrentProcessId()
{
	return static_cast<uint32>(getpid());
}
