/*
 * Opens web links and folders through xdg-open. A link is checked character by character and then
 * by scheme, port and host before anything starts; a folder path is first resolved to a real
 * directory. Both routes build an argument list for RunLauncher, which calls a launcher set for
 * tests or else starts the program in a detached process. Failure comes back as false, with a
 * reason from the step that failed. The replaceable launcher is shared between threads and guarded
 * by a mutex.
 */
#include "HAL/PlatformProcess.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformMisc.h"
#include "Logging/LogMacros.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

DEFINE_LOG_CATEGORY_STATIC(LogLaunch, Log, All);

namespace
{
// Long enough for any sign-in request with its query, short enough that nobody smuggles a document through.
constexpr int32 MaxLaunchURLLength = 16 * 1024;

// Guards LauncherForTesting, which one thread may replace while another is launching.
std::mutex LauncherMutex;
// While this is set it receives the argument list and no process is started.
TFunction<bool(const TArray<FString>& Argv)> LauncherForTesting;

bool IsAsciiLetter(char C)
{
	return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

bool IsAsciiDigit(char C)
{
	return C >= '0' && C <= '9';
}

bool IsHexDigit(char C)
{
	return IsAsciiDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// The characters a URL may hold unescaped. Backslashes, quotes and angle brackets are left out because
// browsers and the tools between us and them disagree about what they mean.
bool IsURLCharacter(TCHAR C)
{
	// This has to come before the narrowing below: U+0141 cut to one byte would read as 'A'.
	if (C >= 0x80)
	{
		return false;
	}
	const char A = static_cast<char>(C);
	// strchr also matches the terminating zero, so a caller must refuse control characters first,
	// as CheckURL does.
	return IsAsciiLetter(A) || IsAsciiDigit(A) || std::strchr("-._~:/?#[]@!$&'()*+,;=%", A) != nullptr;
}

// Changes A to Z only, so the result does not depend on the locale.
std::string ToLowerAscii(std::string Text)
{
	for (char& C : Text)
	{
		if (C >= 'A' && C <= 'Z')
		{
			C = static_cast<char>(C - 'A' + 'a');
		}
	}
	return Text;
}

bool IsLoopbackHost(const std::string& Host)
{
	const std::string Lower = ToLowerAscii(Host);
	return Lower == "127.0.0.1" || Lower == "[::1]" || Lower == "localhost";
}

bool IsValidHost(const std::string& Host)
{
	if (Host.empty())
	{
		return false;
	}
	if (Host.front() == '[')
	{
		// Three characters is the least that leaves something between the brackets.
		if (Host.size() < 3 || Host.back() != ']')
		{
			return false;
		}
		for (size_t Index = 1; Index + 1 < Host.size(); ++Index)
		{
			if (!IsHexDigit(Host[Index]) && Host[Index] != ':' && Host[Index] != '.')
			{
				return false;
			}
		}
		return true;
	}
	// Names and dotted addresses: labels of letters, digits and hyphens, none empty, none starting with a hyphen.
	size_t LabelStart = 0;
	// Runs one step past the last character so that the end closes the final label as a dot would.
	// In "a..b" the second dot finds Index and LabelStart both at 2, an empty label, and a
	// trailing dot fails the same way.
	for (size_t Index = 0; Index <= Host.size(); ++Index)
	{
		if (Index == Host.size() || Host[Index] == '.')
		{
			if (Index == LabelStart || Host[LabelStart] == '-')
			{
				return false;
			}
			LabelStart = Index + 1;
			continue;
		}
		const char C = Host[Index];
		if (!IsAsciiLetter(C) && !IsAsciiDigit(C) && C != '-')
		{
			return false;
		}
	}
	return true;
}

// Returns false in every case, so a check can store its reason and fail in one statement. A null
// OutReason drops the text.
bool Refuse(FString* OutReason, const TCHAR* Reason)
{
	if (OutReason)
	{
		*OutReason = Reason;
	}
	return false;
}

// The first pass limits the characters, the second splits the text into scheme, host and port.
// OutReason is written on refusal only and keeps its old content on success.
bool CheckURL(const FString& URL, FString* OutReason)
{
	if (URL.IsEmpty())
	{
		return Refuse(OutReason, TEXT("the URL is empty"));
	}
	if (URL.Len() > MaxLaunchURLLength)
	{
		return Refuse(OutReason, TEXT("the URL is too long"));
	}
	if (URL[0] == TEXT('-'))
	{
		return Refuse(OutReason, TEXT("the URL starts with '-' and would read as an option"));
	}
	for (int32 Index = 0; Index < URL.Len(); ++Index)
	{
		const TCHAR C = URL[Index];
		if (C < 0x20 || C == 0x7F)
		{
			return Refuse(OutReason, TEXT("the URL holds a control character"));
		}
		if (C == TEXT(' '))
		{
			return Refuse(OutReason, TEXT("the URL holds a space"));
		}
		if (!IsURLCharacter(C))
		{
			return Refuse(OutReason, TEXT("the URL holds a character that must be percent-encoded"));
		}
		// The length test comes first so the two look-ahead reads stay inside the string. A wide
		// character narrowed here may pass for a hex digit, but the loop refuses it when its own
		// turn comes.
		if (C == TEXT('%') && (Index + 2 >= URL.Len() || !IsHexDigit(static_cast<char>(URL[Index + 1])) || !IsHexDigit(static_cast<char>(URL[Index + 2]))))
		{
			return Refuse(OutReason, TEXT("the URL holds a malformed percent escape"));
		}
	}

	// Every character is ASCII now, so the narrow form is the same text.
	const std::string Text = FStringToUTF8(URL);
	const size_t SchemeEnd = Text.find("://");
	if (SchemeEnd == std::string::npos)
	{
		return Refuse(OutReason, TEXT("the URL has no scheme and host"));
	}
	const std::string Scheme = ToLowerAscii(Text.substr(0, SchemeEnd));
	if (Scheme != "https" && Scheme != "http")
	{
		return Refuse(OutReason, TEXT("only https and loopback http URLs are opened"));
	}

	const size_t AuthorityStart = SchemeEnd + 3;
	const size_t AuthorityEnd = std::min(Text.find_first_of("/?#", AuthorityStart), Text.size());
	const std::string Authority = Text.substr(AuthorityStart, AuthorityEnd - AuthorityStart);
	if (Authority.find('@') != std::string::npos)
	{
		// "https://trusted.example@elsewhere.example" shows one host and opens another.
		return Refuse(OutReason, TEXT("the URL carries user information"));
	}

	std::string Host = Authority;
	const size_t BracketEnd = Authority.find(']');
	// The search starts at the closing bracket because an IPv6 address has colons of its own. In
	// "[::1]:80" the bracket is at 4 and the port colon at 5.
	const size_t PortColon = Authority.find(':', BracketEnd == std::string::npos ? 0 : BracketEnd);
	if (PortColon != std::string::npos)
	{
		Host = Authority.substr(0, PortColon);
		const std::string Port = Authority.substr(PortColon + 1);
		// The order matters: std::stoi throws on text without digits or out of range, so it runs
		// only once the port is known to be one to five digits.
		if (Port.empty() || Port.size() > 5 || !std::all_of(Port.begin(), Port.end(), IsAsciiDigit) || std::stoi(Port) < 1 || std::stoi(Port) > 65535)
		{
			return Refuse(OutReason, TEXT("the URL has an invalid port"));
		}
	}
	if (!IsValidHost(Host))
	{
		return Refuse(OutReason, TEXT("the URL has an invalid host"));
	}
	if (Scheme == "http" && !IsLoopbackHost(Host))
	{
		return Refuse(OutReason, TEXT("plain http is only opened for this machine's own address"));
	}
	return true;
}

// Returns the first executable regular file named Program, or an empty string. With
// "/usr/bin:/bin" Start goes 0, 9, 14 and the loop ends, as 14 is past the length of 13.
std::string FindInPath(const char* Program)
{
	const FString PathVariable = FPlatformMisc::GetEnvironmentVariable(TEXT("PATH"));
	const std::string Path = FStringToUTF8(PathVariable.IsEmpty() ? FString(TEXT("/usr/local/bin:/usr/bin:/bin")) : PathVariable);
	size_t Start = 0;
	while (Start <= Path.size())
	{
		const size_t End = std::min(Path.find(':', Start), Path.size());
		const std::string Folder = Path.substr(Start, End - Start);
		// Relative entries would make the program depend on the working folder.
		if (!Folder.empty() && Folder.front() == '/')
		{
			const std::string Candidate = Folder + "/" + Program;
			struct stat Info;
			// Folders carry the execute bit too, so access() alone would accept a folder of that
			// name.
			if (stat(Candidate.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && access(Candidate.c_str(), X_OK) == 0)
			{
				return Candidate;
			}
		}
		Start = End + 1;
	}
	return std::string();
}

// Runs in the forked process. _exit skips the exit handlers and stdio buffers copied from the
// parent, which would otherwise run or be written twice. The parent learns of the failure from the
// pipe, not from status 127.
void WriteErrnoAndExit(int Pipe, int Error)
{
	const ssize_t Ignored = write(Pipe, &Error, sizeof(Error));
	(void)Ignored;
	_exit(127);
}

// Starts the program detached: an intermediate child starts it in a new session and exits at once, so the
// program is adopted by init and never lingers as our zombie. A close-on-exec pipe carries an exec failure
// back. Only async-signal-safe calls run between fork and exec, as the process has other threads.
bool SpawnDetached(const TArray<FString>& Argv, FString& OutError)
{
	// Argv must hold at least one entry. The search happens before the fork because it allocates
	// memory, and execve itself does not look at the PATH.
	const std::string Program = FindInPath(FStringToUTF8(Argv[0]).c_str());
	if (Program.empty())
	{
		OutError = FString::Printf(TEXT("%s was not found on the PATH"), *Argv[0]);
		return false;
	}
	std::vector<std::string> Arguments;
	for (const FString& Argument : Argv)
	{
		Arguments.push_back(FStringToUTF8(Argument));
	}
	std::vector<char*> ArgumentPointers;
	// Pointers are taken only after Arguments is complete, since a growing vector moves its
	// strings. Arguments must then stay alive and unchanged until execve.
	for (std::string& Argument : Arguments)
	{
		ArgumentPointers.push_back(Argument.data());
	}
	ArgumentPointers.push_back(nullptr);

	const int DevNull = open("/dev/null", O_RDWR | O_CLOEXEC);
	if (DevNull < 0)
	{
		OutError = TEXT("/dev/null could not be opened");
		return false;
	}
	int ErrorPipe[2];
	if (pipe2(ErrorPipe, O_CLOEXEC) != 0)
	{
		close(DevNull);
		OutError = TEXT("a pipe could not be created");
		return false;
	}
	char** Environment = environ;

	const pid_t Child = fork();
	if (Child < 0)
	{
		close(DevNull);
		close(ErrorPipe[0]);
		close(ErrorPipe[1]);
		OutError = TEXT("fork failed");
		return false;
	}
	if (Child == 0)
	{
		// The new session cuts the tie to our terminal. The second fork then yields a process that
		// is not the session leader and so cannot gain a controlling terminal.
		setsid();
		const pid_t Grandchild = fork();
		if (Grandchild != 0)
		{
			// A failed second fork writes nothing to the pipe, so exit status 1 is what tells the
			// parent.
			_exit(Grandchild < 0 ? 1 : 0);
		}
		// dup2 leaves close-on-exec off on the copies, so streams 0 and 1 survive the exec.
		// Standard error stays as inherited.
		if (dup2(DevNull, STDIN_FILENO) < 0 || dup2(DevNull, STDOUT_FILENO) < 0)
		{
			WriteErrnoAndExit(ErrorPipe[1], errno);
		}
		// Keep only the standard streams and the error pipe (moved to 3), so the browser holds none of our files.
		int Report = ErrorPipe[1];
		// dup3 fails when both descriptors are equal, hence the test. The flag is passed again
		// because a duplicate does not inherit it, and without it a successful exec would leave
		// the pipe open.
		if (Report != 3)
		{
			if (dup3(Report, 3, O_CLOEXEC) < 0)
			{
				WriteErrnoAndExit(Report, errno);
			}
			Report = 3;
		}
		close_range(4, ~0U, 0);
		execve(Program.c_str(), ArgumentPointers.data(), Environment);
		WriteErrnoAndExit(Report, errno);
	}

	close(DevNull);
	// The parent's write end must be closed before the read below, or the read would not see the
	// end of the pipe and would wait forever.
	close(ErrorPipe[1]);
	int Status = 0;
	// Reaps the intermediate child, which exits right after its fork, and retries when a signal
	// interrupts the wait.
	while (waitpid(Child, &Status, 0) < 0 && errno == EINTR)
	{
	}
	int ChildError = 0;
	ssize_t Read = 0;
	do
	{
		// Waits until the exec is decided: success closes the last write end and gives 0 bytes,
		// failure delivers one int holding errno.
		Read = read(ErrorPipe[0], &ChildError, sizeof(ChildError));
	} while (Read < 0 && errno == EINTR);
	close(ErrorPipe[0]);

	if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
	{
		OutError = TEXT("the launcher process could not be started");
		return false;
	}
	if (Read == static_cast<ssize_t>(sizeof(ChildError)))
	{
		OutError = FString::Printf(TEXT("%s could not be started: %s"), *Argv[0], *UTF8ToFString(std::strerror(ChildError)));
		return false;
	}
	return true;
}

// The launcher is copied under the lock and called outside it, so it may call
// SetLauncherForTesting itself without a deadlock.
bool RunLauncher(const TArray<FString>& Argv, FString& OutError)
{
	TFunction<bool(const TArray<FString>&)> Launcher;
	{
		std::lock_guard<std::mutex> Lock(LauncherMutex);
		Launcher = LauncherForTesting;
	}
	if (Launcher)
	{
		if (!Launcher(Argv))
		{
			OutError = TEXT("the launcher failed");
			return false;
		}
		return true;
	}
	return SpawnDetached(Argv, OutError);
}

// Unlike the check for links, this lets spaces and non-ASCII letters through, as folder names may
// hold them.
bool HasControlCharacter(const FString& Text)
{
	for (int32 Index = 0; Index < Text.Len(); ++Index)
	{
		if (Text[Index] < 0x20 || Text[Index] == 0x7F)
		{
			return true;
		}
	}
	return false;
}
} // namespace

// Runs the same check as LaunchURL without starting anything. A null URL counts as empty and is
// refused.
bool FPlatformProcess::CanLaunchURL(const TCHAR* URL, FString* OutReason)
{
	return CheckURL(URL ? FString(URL) : FString(), OutReason);
}

bool FPlatformProcess::LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error)
{
	FString Target = URL ? FString(URL) : FString();
	if (Parms && *Parms)
	{
		Target += Parms;
	}
	FString Reason;
	if (!CheckURL(Target, &Reason))
	{
		UE_LOG(LogLaunch, Warning, TEXT("A link was not opened: %s"), *Reason);
		if (Error)
		{
			*Error = Reason;
		}
		return false;
	}
	TArray<FString> Argv;
	Argv.Add(TEXT("xdg-open"));
	Argv.Add(Target);
	if (!RunLauncher(Argv, Reason))
	{
		UE_LOG(LogLaunch, Warning, TEXT("A link could not be opened: %s"), *Reason);
		if (Error)
		{
			*Error = Reason;
		}
		return false;
	}
	// Clears what an earlier failed call may have left in the caller's string.
	if (Error)
	{
		Error->Empty();
	}
	return true;
}

// Opens a folder itself, or the parent folder when given a file. The leading slash also keeps the
// path from being read as an option.
bool FPlatformProcess::ExploreFolder(const TCHAR* FilePath)
{
	const FString Path = FilePath ? FString(FilePath) : FString();
	if (!Path.StartsWith(TEXT("/")) || HasControlCharacter(Path))
	{
		UE_LOG(LogLaunch, Warning, TEXT("ExploreFolder takes an absolute path without control characters"));
		return false;
	}
	char Resolved[PATH_MAX];
	// realpath needs an existing path and resolves links, so a link to a file opens the folder of
	// its target.
	if (!realpath(FStringToUTF8(Path).c_str(), Resolved))
	{
		UE_LOG(LogLaunch, Warning, TEXT("ExploreFolder: %s does not exist"), *Path);
		return false;
	}
	std::string Folder = Resolved;
	struct stat Info;
	if (stat(Folder.c_str(), &Info) != 0)
	{
		UE_LOG(LogLaunch, Warning, TEXT("ExploreFolder: %s cannot be read"), *Path);
		return false;
	}
	if (!S_ISDIR(Info.st_mode))
	{
		const size_t Slash = Folder.find_last_of('/');
		// "/data/a.txt" gives "/data". For "/a.txt" the slash is at 0 and the cut would leave an
		// empty string, so the root is named directly.
		Folder = Slash == 0 ? std::string("/") : Folder.substr(0, Slash);
	}
	TArray<FString> Argv;
	Argv.Add(TEXT("xdg-open"));
	Argv.Add(UTF8ToFString(Folder));
	FString Reason;
	if (!RunLauncher(Argv, Reason))
	{
		UE_LOG(LogLaunch, Warning, TEXT("ExploreFolder: %s"), *Reason);
		return false;
	}
	return true;
}

// An empty function brings back real launching. A launch that has already copied the old launcher
// still finishes with it.
void FPlatformProcess::SetLauncherForTesting(TFunction<bool(const TArray<FString>& Argv)> Launcher)
{
	std::lock_guard<std::mutex> Lock(LauncherMutex);
	LauncherForTesting = MoveTemp(Launcher);
}
