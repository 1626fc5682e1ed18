/*
 * Shows open and save dialogs by running the zenity program and reading the paths it prints.
 * OpenFile and SaveFile turn the request into an argument list, Run executes it and returns the
 * exit status, and the printed lines become the selection or the save path. Status 0 leads on to
 * the output, 1 is a cancel and other values mean the dialog was unavailable. Run blocks until the
 * program ends; a Runner given to the constructor takes its place, so arguments and answers can be
 * handled without a process.
 */
#include "HAL/ZenityFileDialogs.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Logging/LogMacros.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

DEFINE_LOG_CATEGORY_STATIC(LogZenityFileDialogs, Log, All);

namespace
{
// Paths, not documents: anything longer is not an answer we could use.
constexpr size_t MaxOutputBytes = 1024 * 1024;

bool IsExecutableFile(const std::string& Path)
{
	struct stat Info;
	// access alone would also accept a folder, whose execute bit only means that it can be
	// entered. stat follows links, so a linked program counts.
	return stat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode) && access(Path.c_str(), X_OK) == 0;
}

bool Exists(const FString& Path)
{
	struct stat Info;
	return stat(FStringToUTF8(Path).c_str(), &Info) == 0;
}

// "--file-filter=Name | *.a *.b", the default filter first since zenity shows the first one.
void AddFilters(TArray<FString>& Argv, const TArray<FFileDialogFilter>& Filters, int32 FilterIndex)
{
	TArray<const FFileDialogFilter*> Ordered;
	// With three filters and index 2 the order becomes 2, 0, 1. An index out of range adds nothing
	// here, and the loop below then keeps the given order.
	if (Filters.IsValidIndex(FilterIndex))
	{
		Ordered.Add(&Filters[FilterIndex]);
	}
	for (int32 Index = 0; Index < Filters.Num(); ++Index)
	{
		if (Index != FilterIndex)
		{
			Ordered.Add(&Filters[Index]);
		}
	}
	for (const FFileDialogFilter* Filter : Ordered)
	{
		// "|" ends zenity's name, and spaces separate its patterns.
		const FString Name = Filter->Description.Replace(TEXT("|"), TEXT("/"));
		TArray<FString> Patterns;
		Filter->Patterns.ParseIntoArray(Patterns, TEXT(";"), true);
		FString Joined;
		for (const FString& Pattern : Patterns)
		{
			// "?" matches any one character, so "my file*.txt" becomes "my?file*.txt" and still
			// finds the file without being split in two.
			const FString Trimmed = Pattern.TrimStartAndEnd().Replace(TEXT(" "), TEXT("?"));
			if (!Trimmed.IsEmpty())
			{
				Joined += (Joined.IsEmpty() ? TEXT("") : TEXT(" ")) + Trimmed;
			}
		}
		// A filter with no pattern left is dropped, as there would be nothing after the "|".
		if (!Joined.IsEmpty())
		{
			Argv.Add(TEXT("--file-filter=") + Name + TEXT(" | ") + Joined);
		}
	}
}

TArray<FString> OutputLines(const FString& Output)
{
	TArray<FString> Lines;
	// Empty lines are skipped, so the line break after the last path does not count as another
	// path.
	Output.ParseIntoArray(Lines, TEXT("\n"), true);
	return Lines;
}

FString FileName(const FString& Path)
{
	int32 Slash = INDEX_NONE;
	return Path.FindLastChar(TEXT('/'), Slash) ? Path.RightChop(Slash + 1) : Path;
}
} // namespace

FZenityFileDialogs::FZenityFileDialogs(const FString& InZenityPath, FRunner InRunner)
	: ZenityPath(InZenityPath), Runner(MoveTemp(InRunner))
{
}

FString FZenityFileDialogs::FindZenity()
{
	TArray<FString> Folders;
	FPlatformMisc::GetEnvironmentVariable(TEXT("PATH")).ParseIntoArray(Folders, TEXT(":"), true);
	for (const FString& Folder : Folders)
	{
		// A relative PATH entry would run whatever the current folder holds.
		const FString Candidate = Folder + (Folder.EndsWith(TEXT("/")) ? TEXT("") : TEXT("/")) + TEXT("zenity");
		if (Folder.StartsWith(TEXT("/")) && IsExecutableFile(FStringToUTF8(Candidate)))
		{
			return Candidate;
		}
	}
	return FString();
}

TArray<FString> FZenityFileDialogs::MakeOpenArguments(const FOpenFileDialogRequest& Request) const
{
	TArray<FString> Argv = {ZenityPath, TEXT("--file-selection")};
	if (!Request.Title.IsEmpty())
	{
		Argv.Add(TEXT("--title=") + Request.Title);
	}
	if (Request.bAllowMultipleSelection)
	{
		Argv.Add(TEXT("--multiple"));
		// Puts each path on a line of its own, as OutputLines expects; zenity's default separator,
		// "|", may also occur in a file name.
		Argv.Add(TEXT("--separator=\n"));
	}
	if (Request.DefaultFolder.StartsWith(TEXT("/")))
	{
		// The slash at the end makes zenity open inside the folder instead of selecting it in its
		// parent.
		Argv.Add(TEXT("--filename=") + Request.DefaultFolder + (Request.DefaultFolder.EndsWith(TEXT("/")) ? TEXT("") : TEXT("/")));
	}
	AddFilters(Argv, Request.Filters, Request.FilterIndex);
	return Argv;
}

TArray<FString> FZenityFileDialogs::MakeSaveArguments(const FSaveFileDialogRequest& Request) const
{
	TArray<FString> Argv = {ZenityPath, TEXT("--file-selection"), TEXT("--save")};
	if (Request.bOverwritePrompt)
	{
		Argv.Add(TEXT("--confirm-overwrite"));
	}
	if (!Request.Title.IsEmpty())
	{
		Argv.Add(TEXT("--title=") + Request.Title);
	}
	if (!Request.DefaultFileName.IsEmpty())
	{
		const FString Start = Request.DefaultFileName.StartsWith(TEXT("/")) ? Request.DefaultFileName : FString(FPlatformProcess::UserDir()) + Request.DefaultFileName;
		Argv.Add(TEXT("--filename=") + Start);
	}
	AddFilters(Argv, Request.Filters, Request.FilterIndex);
	return Argv;
}

EFileDialogResult FZenityFileDialogs::OpenFile(const FOpenFileDialogRequest& Request, FFileDialogSelection& OutSelection)
{
	OutSelection = FFileDialogSelection();
	FString Output;
	const int32 Status = Run(MakeOpenArguments(Request), Output);
	if (Status != 0)
	{
		return Status == 1 ? EFileDialogResult::Cancelled : EFileDialogResult::Unavailable;
	}
	const TArray<FString> Paths = OutputLines(Output);
	// When one file was asked for, several lines cannot be told apart from a name with a line
	// break in it, so no path is guessed.
	if (Paths.Num() == 0 || (!Request.bAllowMultipleSelection && Paths.Num() != 1))
	{
		return EFileDialogResult::Cancelled;
	}
	OutSelection = FFileDialogSelection::FromPaths(Paths);
	return EFileDialogResult::Accepted;
}

EFileDialogResult FZenityFileDialogs::SaveFile(const FSaveFileDialogRequest& Request, FString& OutPath)
{
	OutPath.Reset();
	FString Output;
	const int32 Status = Run(MakeSaveArguments(Request), Output);
	if (Status != 0)
	{
		return Status == 1 ? EFileDialogResult::Cancelled : EFileDialogResult::Unavailable;
	}
	const TArray<FString> Lines = OutputLines(Output);
	if (Lines.Num() != 1)
	{
		return EFileDialogResult::Cancelled;
	}
	FString Path = Lines[0];
	// Only the last part of the path is searched for a dot: with the extension "png",
	// "/home/a.b/plan" becomes "/home/a.b/plan.png", while "plan.v2" stays as it is.
	if (!Request.DefaultExtension.IsEmpty() && !FileName(Path).Contains(TEXT(".")))
	{
		Path += TEXT(".") + Request.DefaultExtension;
		// The dialog only asked about the name as typed; the name we made may exist too.
		if (Request.bOverwritePrompt && Exists(Path))
		{
			FString Ignored;
			const TArray<FString> Question = {ZenityPath, TEXT("--question"), TEXT("--no-markup"),
											  TEXT("--text=") + FileName(Path) + TEXT(" already exists. Do you want to replace it?")};
			// A status other than 0 counts as a no, even when the question could not be shown, so
			// a file is replaced only after a clear yes.
			if (Run(Question, Ignored) != 0)
			{
				return EFileDialogResult::Cancelled;
			}
		}
	}
	OutPath = Path;
	return EFileDialogResult::Accepted;
}

int32 FZenityFileDialogs::Run(const TArray<FString>& Argv, FString& OutOutput) const
{
	OutOutput.Reset();
	if (Runner)
	{
		return Runner(Argv, OutOutput);
	}
	std::vector<std::string> Arguments;
	for (const FString& Argument : Argv)
	{
		Arguments.push_back(FStringToUTF8(Argument));
	}
	std::vector<char*> Pointers;
	// The pointers lead into the strings of Arguments, so that vector must be complete before this
	// loop and stay unchanged until the spawn. Each argument reaches zenity as it is, with no
	// shell to quote for.
	for (std::string& Argument : Arguments)
	{
		Pointers.push_back(Argument.data());
	}
	Pointers.push_back(nullptr);

	int Pipe[2];
	// Close-on-exec keeps both pipe ends out of the started program; the copy that dup2 makes on
	// its standard output does not carry the flag and stays open.
	if (Arguments.empty() || pipe2(Pipe, O_CLOEXEC) != 0)
	{
		return -1;
	}
	posix_spawn_file_actions_t Actions;
	posix_spawn_file_actions_init(&Actions);
	posix_spawn_file_actions_addopen(&Actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
	pid_t Pid = -1;
	// posix_spawn returns its error number instead of setting errno, and takes the program's path
	// as given without searching PATH.
	const int Error = posix_spawn(&Pid, Arguments[0].c_str(), &Actions, nullptr, Pointers.data(), environ);
	posix_spawn_file_actions_destroy(&Actions);
	// Our copy of the write end must go before the reading starts, or read would never see the end
	// of the output and the loop would hang.
	close(Pipe[1]);
	if (Error != 0)
	{
		close(Pipe[0]);
		UE_LOG(LogZenityFileDialogs, Warning, TEXT("zenity could not be started: %s"), *UTF8ToFString(std::strerror(Error)));
		return -1;
	}
	std::string Output;
	char Buffer[4096];
	for (;;)
	{
		const ssize_t Got = read(Pipe[0], Buffer, sizeof(Buffer));
		if (Got < 0 && errno == EINTR)
		{
			continue;
		}
		if (Got <= 0)
		{
			break;
		}
		// Read on past the cap so zenity never blocks on a full pipe.
		if (Output.size() < MaxOutputBytes)
		{
			Output.append(Buffer, static_cast<size_t>(Got));
		}
	}
	close(Pipe[0]);
	int Status = 0;
	// Collects the child even when its output will be refused, so no zombie stays behind; a signal
	// only restarts the wait.
	while (waitpid(Pid, &Status, 0) < 0 && errno == EINTR)
	{
	}
	// Output cut at the cap could end in the middle of a path, so the whole answer is refused.
	if (Output.size() >= MaxOutputBytes)
	{
		return -1;
	}
	OutOutput = UTF8ToFString(Output);
	// A program ended by a signal has no exit code; -1 makes the callers report it as unavailable,
	// not as a cancel.
	return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}
