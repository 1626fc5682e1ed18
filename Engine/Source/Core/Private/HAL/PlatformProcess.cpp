/*
 * Finds the executable and the user's standard folders on Linux, and wraps sleeping and the
 * process id. Executable paths are computed once and stay valid until static destruction. User
 * folders are worked out on each call into a buffer per function and thread, so a returned pointer
 * lasts only until the same thread calls that function again. XDG variables count only when they
 * hold absolute paths; otherwise a default under the home folder is used. Directory results end in
 * a slash, so callers can append a name directly.
 */
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformMisc.h"
#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <fstream>
#include <pwd.h>
#include <string>
#include <string_view>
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
	// readlink writes no terminating zero, so the length has to be passed along.
	return UTF8ToFString(std::string_view(Buffer, static_cast<size_t>(Length)));
}

// Takes HOME, then the password database, then "/". The trailing slash is relied upon: callers
// append names directly, and ParseUserDirValue chops exactly one character.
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

// One assignment's value as the shell reads it when xdg-user-dir sources user-dirs.dirs: quotes group, a
// backslash escapes, a leading $HOME or ${HOME} is the home folder, unquoted white space or ";" ends the value.
FString ParseUserDirValue(std::string_view Text, const FString& Home)
{
	FString Value;
	std::string Bytes;
	// Bytes are converted in one go rather than singly, because a UTF-8 character may span several
	// of them.
	auto Flush = [&]
	{
		Value += UTF8ToFString(Bytes);
		Bytes.clear();
	};
	char Quote = 0;
	for (size_t Index = 0; Index < Text.size(); ++Index)
	{
		const char Char = Text[Index];
		// Handled before everything else because nothing is special inside single quotes except
		// the closing one; "$" and backslash stay literal.
		if (Quote == '\'')
		{
			if (Char == '\'')
			{
				Quote = 0;
			}
			else
			{
				Bytes.push_back(Char);
			}
			continue;
		}
		if (Char == '"')
		{
			Quote = Quote == '"' ? 0 : '"';
			continue;
		}
		if (Char == '\'' && Quote == 0)
		{
			Quote = '\'';
			continue;
		}
		if (Char == '\\' && Index + 1 < Text.size())
		{
			// Inside double quotes only these characters are escaped; elsewhere every one is.
			const char Next = Text[Index + 1];
			if (Quote == 0 || Next == '$' || Next == '`' || Next == '"' || Next == '\\')
			{
				Bytes.push_back(Next);
				++Index;
				continue;
			}
		}
		if (Quote == 0 && (Char == ' ' || Char == '\t' || Char == ';'))
		{
			break;
		}
		// Expanded only while nothing has been collected, so a later "$" is an ordinary character.
		// For "$HOME/Docs" with the home folder "/home/u/", the value becomes "/home/u", the name
		// is skipped and "/Docs" follows, giving "/home/u/Docs".
		if (Char == '$' && Value.IsEmpty() && Bytes.empty())
		{
			const std::string_view Rest = Text.substr(Index + 1);
			const size_t Length = Rest.rfind("{HOME}", 0) == 0 ? 6 : (Rest.rfind("HOME", 0) == 0 ? 4 : 0);
			// Keeps "$HOMEPAGE" from being read as "$HOME" followed by "PAGE". The size test comes
			// first so that Rest is not indexed past its end.
			const bool bNameEnds = Length == 6 || Rest.size() == Length || !(std::isalnum(static_cast<unsigned char>(Rest[Length])) || Rest[Length] == '_');
			if (Length > 0 && bNameEnds)
			{
				Value = Home.LeftChop(1);
				Index += Length;
				continue;
			}
		}
		Bytes.push_back(Char);
	}
	Flush();
	return Value;
}

// XDG_DOCUMENTS_DIR as user-dirs.dirs sets it, the last assignment winning; empty when it sets none or an empty
// one, or the value is not an absolute path.
FString ReadXdgDocumentsDir(const FString& Home)
{
	FString ConfigHome = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_CONFIG_HOME"));
	if (!ConfigHome.StartsWith(TEXT("/")))
	{
		ConfigHome = Home + TEXT(".config");
	}
	std::ifstream File(FStringToUTF8(WithTrailingSlash(ConfigHome) + TEXT("user-dirs.dirs")));
	std::string Line;
	FString Value;
	// A file that cannot be opened skips the loop and leaves the value empty, which makes UserDir
	// try its other sources.
	while (File && std::getline(File, Line))
	{
		const size_t First = Line.find_first_not_of(" \t");
		const std::string_view Key = "XDG_DOCUMENTS_DIR=";
		if (First == std::string::npos || std::string_view(Line).substr(First, Key.size()) != Key)
		{
			continue;
		}
		Value = ParseUserDirValue(std::string_view(Line).substr(First + Key.size()), Home);
	}
	return Value.StartsWith(TEXT("/")) ? Value : FString();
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
		// For "/opt/app/game" this gives "/opt/app/"; if the link cannot be read, the current
		// directory stands in.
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
	// As xdg-user-dir: the file overrides the variable, which serves when the file says nothing.
	FString Documents = ReadXdgDocumentsDir(Home);
	if (Documents.IsEmpty())
	{
		Documents = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_DOCUMENTS_DIR"));
	}
	// Catches both an unset variable and a relative path.
	if (!Documents.StartsWith(TEXT("/")))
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
	// Zero, negative and NaN durations merely yield the rest of the time slice.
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
