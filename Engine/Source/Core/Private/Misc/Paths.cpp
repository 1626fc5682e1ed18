/*
 * Works out the program's standard folders and edits path text. The folder methods build on two
 * roots: ProjectDir, found by a search whose result is cached, and ProjectSavedDir, taken from an
 * override, the command line or the user's settings folder. Names are added straight onto these
 * roots, so they must end in "/". The other methods mostly work on strings, turning backslashes
 * into "/" and folding "..", with relative paths resolved against the executable's folder unless a
 * base is given. The override and the project cache share one mutex.
 */
#include "Misc/Paths.h"
#include "Containers/StringConv.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/ProjectDirSearch.h"
#include "Misc/SecureRandom.h"

#include <mutex>
#include <unistd.h>

namespace
{
bool IsSlash(TCHAR Ch)
{
	return Ch == TEXT('/') || Ch == TEXT('\\');
}

int32 FindLastSlash(const FString& Path)
{
	return Path.FindLastCharByPredicate(IsSlash);
}

FString WithTrailingSlash(FString Path)
{
	if (!Path.IsEmpty() && !Path.EndsWith(TEXT("/")))
	{
		Path += TEXT('/');
	}
	return Path;
}

FString CurrentWorkingDir()
{
	char Buffer[4096];
	if (getcwd(Buffer, sizeof(Buffer)))
	{
		return WithTrailingSlash(UTF8ToFString(Buffer));
	}
	// Used when getcwd fails, for example because the folder was deleted or its path does not fit
	// the buffer.
	return TEXT("/");
}

// Captured when the program starts, before anything can change the working directory.
const FString& GetLaunchDir()
{
	static const FString LaunchDir = CurrentWorkingDir();
	return LaunchDir;
}
[[maybe_unused]] const FString& InitLaunchDirEarly = GetLaunchDir();

// An absolute folder with "/" at the end, resolved against the working directory.
FString ToAbsoluteDirectory(const FString& Directory)
{
	FString Result = Directory;
	FPaths::NormalizeFilename(Result);
	if (FPaths::IsRelative(Result))
	{
		// These folders are taken relative to the working directory, whereas the one-argument
		// ConvertRelativePathToFull uses the executable's folder.
		Result = FPaths::ConvertRelativePathToFull(CurrentWorkingDir(), Result);
	}
	else
	{
		// The branch above already folds ".." during its conversion; absolute input needs it done
		// here.
		FPaths::CollapseRelativeDirectories(Result);
	}
	FPaths::RemoveDuplicateSlashes(Result);
	return WithTrailingSlash(Result);
}

struct FPathsState
{
	std::mutex Mutex;
	FString SavedDirOverride;
	// The project folder is looked up once per distinct command line and environment value.
	FString CachedProjectKey;
	FString CachedProjectDir;
	bool bHasCachedProjectDir = false;
};

FPathsState& GetState()
{
	static FPathsState State;
	return State;
}

// A missing key and an empty value both come back as empty text, which the callers treat as not
// given.
FString CommandLineValue(const TCHAR* Key)
{
	FString Value;
	return FParse::Value(FCommandLine::Get(), Key, Value) ? Value : FString();
}

const TCHAR* const InvalidFileNameChars = TEXT("/?:&\\*\"<>|%#@^");
} // namespace

FString FPaths::LaunchDir()
{
	return GetLaunchDir();
}

// Searches with the lock released, so a slow search does not block other path calls; two threads
// may search at once, and both then store a result. The key is built anew on each call, so a
// changed command line or environment is noticed.
FString FPaths::ProjectDir()
{
	const FProjectDirSearch::FInputs Inputs = FProjectDirSearch::GetCurrentInputs();
	const FString Key = Inputs.CommandLineValue + TEXT("|") + Inputs.EnvironmentValue;

	FPathsState& State = GetState();
	{
		std::lock_guard<std::mutex> Lock(State.Mutex);
		if (State.bHasCachedProjectDir && State.CachedProjectKey.Equals(Key))
		{
			return State.CachedProjectDir;
		}
	}

	// Without a project the executable's folder stands in, so paths stay absolute; the program refuses to start.
	const FProjectDirSearch Search = FProjectDirSearch::Run(Inputs);
	const FString Result = Search.IsFound() ? Search.Directory : FString(FPlatformProcess::BaseDir());

	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.CachedProjectKey = Key;
	State.CachedProjectDir = Result;
	State.bHasCachedProjectDir = true;
	return Result;
}

FString FPaths::RootDir()
{
	return ProjectDir();
}

FString FPaths::EngineDir()
{
	return RootDir() + TEXT("Engine/");
}

FString FPaths::ProjectContentDir()
{
	return ProjectDir() + TEXT("Content/");
}

FString FPaths::ProjectConfigDir()
{
	return ProjectDir() + TEXT("Config/");
}

// Three sources in order: the folder given to SetProjectSavedDir, then "saveddir=" on the command
// line, then a folder below the user's application settings.
FString FPaths::ProjectSavedDir()
{
	{
		FPathsState& State = GetState();
		std::lock_guard<std::mutex> Lock(State.Mutex);
		if (!State.SavedDirOverride.IsEmpty())
		{
			return State.SavedDirOverride;
		}
	}
	const FString FromCommandLine = CommandLineValue(TEXT("saveddir="));
	if (!FromCommandLine.IsEmpty())
	{
		return ToAbsoluteDirectory(FromCommandLine);
	}
	return FString(FPlatformProcess::ApplicationSettingsDir()) + TEXT("Halvorin/");
}

// The folder is made absolute at once, so a later change of working directory does not move it; an
// empty string removes the override. Paths handed out earlier keep their old value.
void FPaths::SetProjectSavedDir(const FString& Directory)
{
	const FString Resolved = Directory.IsEmpty() ? FString() : ToAbsoluteDirectory(Directory);
	FPathsState& State = GetState();
	std::lock_guard<std::mutex> Lock(State.Mutex);
	State.SavedDirOverride = Resolved;
}

FString FPaths::GeneratedConfigDir()
{
	return ProjectSavedDir() + TEXT("Config/");
}

FString FPaths::ProjectLogDir()
{
	return ProjectSavedDir() + TEXT("Logs/");
}

FString FPaths::ProjectPersistentDownloadDir()
{
	return ProjectSavedDir() + TEXT("PersistentDownloadDir/");
}

// Falls back to the project folder, not the saved folder, when "userdir=" is absent.
FString FPaths::ProjectUserDir()
{
	const FString FromCommandLine = CommandLineValue(TEXT("userdir="));
	return FromCommandLine.IsEmpty() ? ProjectDir() : ToAbsoluteDirectory(FromCommandLine);
}

FString FPaths::ProjectIntermediateDir()
{
	return ProjectDir() + TEXT("Intermediate/");
}

FString FPaths::ScreenShotDir()
{
	return ProjectSavedDir() + TEXT("Screenshots/Linux/");
}

FString FPaths::EngineContentDir()
{
	return EngineDir() + TEXT("Content/");
}

FString FPaths::EngineConfigDir()
{
	return EngineDir() + TEXT("Config/");
}

bool FPaths::FileExists(const FString& InPath)
{
	return IFileManager::Get().FileExists(*InPath);
}

bool FPaths::DirectoryExists(const FString& InPath)
{
	return IFileManager::Get().DirectoryExists(*InPath);
}

// Joins parts with one separator at each seam, whatever slashes the parts bring: "a//" and "/b"
// give "a/b". Empty parts add nothing, and the first part keeps its leading slash, so an absolute
// path stays absolute.
FString FPaths::Combine(std::initializer_list<FString> Parts)
{
	FString Result;
	for (const FString& Part : Parts)
	{
		if (Part.IsEmpty())
		{
			continue;
		}
		if (Result.IsEmpty())
		{
			Result = Part;
			continue;
		}
		const bool bLeftSlash = IsSlash(Result[Result.Len() - 1]);
		int32 Skip = 0;
		while (Skip < Part.Len() && IsSlash(Part[Skip]))
		{
			++Skip;
		}
		if (!bLeftSlash)
		{
			Result += TEXT('/');
		}
		else
		{
			while (Result.Len() > 1 && IsSlash(Result[Result.Len() - 2]))
			{
				Result.LeftChopInline(1);
			}
		}
		Result += Part.RightChop(Skip);
	}
	return Result;
}

FString FPaths::GetCleanFilename(const FString& InPath)
{
	const int32 Slash = FindLastSlash(InPath);
	return Slash == INDEX_NONE ? InPath : InPath.RightChop(Slash + 1);
}

FString FPaths::GetBaseFilename(const FString& InPath, bool bRemovePath)
{
	FString Result = bRemovePath ? GetCleanFilename(InPath) : InPath;
	// The last dot counts: "a.tar.gz" becomes "a.tar", and ".config" becomes empty.
	const int32 Dot = Result.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (Dot != INDEX_NONE)
	{
		const int32 Slash = bRemovePath ? INDEX_NONE : FindLastSlash(Result);
		// With the folder kept, a dot in a folder name must not be cut: "v1.2/readme" stays whole.
		if (Slash == INDEX_NONE || Dot > Slash)
		{
			Result.LeftInline(Dot);
		}
	}
	return Result;
}

FString FPaths::GetExtension(const FString& InPath, bool bIncludeDot)
{
	const FString Filename = GetCleanFilename(InPath);
	const int32 Dot = Filename.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	if (Dot == INDEX_NONE)
	{
		return FString();
	}
	return Filename.Mid(Dot + (bIncludeDot ? 0 : 1));
}

FString FPaths::GetPath(const FString& InPath)
{
	const int32 Slash = FindLastSlash(InPath);
	return Slash == INDEX_NONE ? FString() : InPath.Left(Slash);
}

FString FPaths::GetPathLeaf(const FString& InPath)
{
	FString Path = InPath;
	// Trailing slashes go first, so "a/b/" gives "b" where GetCleanFilename would give empty text.
	while (Path.Len() > 0 && IsSlash(Path[Path.Len() - 1]))
	{
		Path.LeftChopInline(1);
	}
	return GetCleanFilename(Path);
}

namespace
{
// The index of the file name's dot, or INDEX_NONE.
int32 FindExtensionDot(const FString& InPath)
{
	const int32 Dot = InPath.Find(TEXT("."), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	// Without a slash FindLastSlash returns INDEX_NONE, which is below each valid index, so plain
	// file names pass the test.
	return (Dot != INDEX_NONE && Dot > FindLastSlash(InPath)) ? Dot : INDEX_NONE;
}

FString WithDot(const FString& Extension)
{
	// Lets callers pass "txt" or ".txt". Empty stays empty, so an empty extension removes the old
	// one with its dot.
	return (Extension.IsEmpty() || Extension.StartsWith(TEXT("."))) ? Extension : TEXT(".") + Extension;
}
} // namespace

// Replaces an extension but adds none: given "txt", "readme" stays as it is, where SetExtension
// gives "readme.txt".
FString FPaths::ChangeExtension(const FString& InPath, const FString& InNewExtension)
{
	const int32 Dot = FindExtensionDot(InPath);
	if (Dot == INDEX_NONE)
	{
		return InPath;
	}
	return InPath.Left(Dot) + WithDot(InNewExtension);
}

FString FPaths::SetExtension(const FString& InPath, const FString& InNewExtension)
{
	const int32 Dot = FindExtensionDot(InPath);
	return (Dot == INDEX_NONE ? InPath : InPath.Left(Dot)) + WithDot(InNewExtension);
}

void FPaths::Split(const FString& InPath, FString& PathPart, FString& FilenamePart, FString& ExtensionPart)
{
	PathPart = GetPath(InPath);
	FilenamePart = GetBaseFilename(InPath);
	ExtensionPart = GetExtension(InPath);
}

bool FPaths::IsRelative(const FString& InPath)
{
	if (InPath.StartsWith(TEXT("/")) || InPath.StartsWith(TEXT("\\")))
	{
		return false;
	}
	const bool bDriveLetter = InPath.Len() >= 2 && FChar::IsAlpha(InPath[0]) && InPath[1] == TEXT(':');
	return !bDriveLetter;
}

bool FPaths::IsDrive(const FString& InPath)
{
	if (InPath == TEXT("/") || InPath == TEXT("\\"))
	{
		return true;
	}
	const bool bDriveLetter = InPath.Len() >= 2 && FChar::IsAlpha(InPath[0]) && InPath[1] == TEXT(':');
	// "C:" and "C:/" are drives; "C:/a" is longer and is not.
	return bDriveLetter && (InPath.Len() == 2 || (InPath.Len() == 3 && IsSlash(InPath[2])));
}

FString FPaths::ConvertRelativePathToFull(const FString& InPath)
{
	return ConvertRelativePathToFull(FPlatformProcess::BaseDir(), InPath);
}

// An absolute InPath ignores BasePath. A relative base is not resolved any further, so the result
// may itself be relative.
FString FPaths::ConvertRelativePathToFull(const FString& BasePath, const FString& InPath)
{
	FString FullPath = IsRelative(InPath) ? Combine(BasePath, InPath) : InPath;
	NormalizeFilename(FullPath);
	CollapseRelativeDirectories(FullPath);
	if (FullPath.IsEmpty())
	{
		FullPath = TEXT("/");
	}
	return FullPath;
}

void FPaths::NormalizeFilename(FString& InPath)
{
	InPath.ReplaceCharInline(TEXT('\\'), TEXT('/'), ESearchCase::CaseSensitive);
}

void FPaths::NormalizeDirectoryName(FString& InPath)
{
	NormalizeFilename(InPath);
	// The slash stays where it carries meaning: a lone "/", a drive root such as "C:/" and a name
	// ending in "//" are left as they are.
	while (InPath.EndsWith(TEXT("/")) && InPath.Len() > 1 && !InPath.EndsWith(TEXT(":/")) && !InPath.EndsWith(TEXT("//")))
	{
		InPath.LeftChopInline(1);
	}
}

// Folds "." and ".." by keeping a stack of folder names: "/a/b/../c" leaves a and c, giving
// "/a/c". It works on a copy, so when a ".." has nothing left to remove, it returns false and
// InPath stays unchanged. Doubled slashes disappear as well.
bool FPaths::CollapseRelativeDirectories(FString& InPath)
{
	FString Path = InPath;
	NormalizeFilename(Path);

	// The root part that ".." may never remove: "/", "C:" or "C:/".
	FString Root;
	if (Path.Len() >= 2 && FChar::IsAlpha(Path[0]) && Path[1] == TEXT(':'))
	{
		Root = Path.Left(2);
		Path.RightChopInline(2);
	}
	if (Path.StartsWith(TEXT("/")))
	{
		Root += TEXT('/');
		Path.RightChopInline(1);
	}

	// Empty parts are kept by the split, so a final slash yields an empty last one; it is removed
	// and remembered in this flag instead.
	const bool bTrailingSlash = Path.EndsWith(TEXT("/"));
	TArray<FString> Components;
	Path.ParseIntoArray(Components, TEXT("/"), false);
	if (bTrailingSlash && Components.Num() > 0)
	{
		Components.Pop();
	}

	TArray<FString> Kept;
	bool bEndsInDirectory = bTrailingSlash;
	for (int32 Index = 0; Index < Components.Num(); ++Index)
	{
		const FString& Component = Components[Index];
		const bool bLast = Index == Components.Num() - 1;
		// A doubled separator names no folder, so ".." after it must climb past the folder before it, as
		// the system resolves it ("Saved//../x" is "x" beside Saved, not "Saved/x").
		if (Component.IsEmpty())
		{
			if (bLast && !Kept.IsEmpty())
			{
				bEndsInDirectory = true;
			}
			continue;
		}
		if (Component.Equals(TEXT(".")))
		{
			// A path that ends in "." names a folder, so "a/." becomes "a/".
			if (bLast && !Kept.IsEmpty())
			{
				bEndsInDirectory = true;
			}
			continue;
		}
		if (Component.Equals(TEXT("..")))
		{
			if (Kept.IsEmpty())
			{
				return false;
			}
			Kept.Pop();
			continue;
		}
		Kept.Add(Component);
	}

	FString Result = Root + FString::Join(Kept, TEXT("/"));
	// With nothing kept, a slash in the root is already there, and an empty relative path must not
	// turn into "/".
	if (bEndsInDirectory && !Kept.IsEmpty())
	{
		Result += TEXT('/');
	}
	InPath = Result;
	return true;
}

// Repeats because one pass can leave pairs behind: "////" becomes "//" and then "/".
void FPaths::RemoveDuplicateSlashes(FString& InPath)
{
	while (InPath.Contains(TEXT("//"), ESearchCase::CaseSensitive))
	{
		InPath.ReplaceInline(TEXT("//"), TEXT("/"), ESearchCase::CaseSensitive);
	}
}

// Makes both paths full, skips the folders they share, adds one "../" for each remaining folder of
// the base and then the rest of the target. For "/a/b/c.txt" against "/a/d/e.txt" the shared part
// is "a", which gives "../b/c.txt".
bool FPaths::MakePathRelativeTo(FString& InPath, const TCHAR* InRelativeTo)
{
	FString Target = ConvertRelativePathToFull(InPath);
	// GetPath drops what follows the last slash, so a base folder has to end in "/"; without it,
	// its last name is taken for a file.
	FString Source = GetPath(ConvertRelativePathToFull(InRelativeTo ? InRelativeTo : TEXT("")));
	NormalizeFilename(Target);
	NormalizeFilename(Source);

	TArray<FString> TargetParts;
	TArray<FString> SourceParts;
	Target.ParseIntoArray(TargetParts, TEXT("/"), true);
	Source.ParseIntoArray(SourceParts, TEXT("/"), true);

	if (TargetParts.Num() > 0 && SourceParts.Num() > 0)
	{
		const FString& TargetFirst = TargetParts[0];
		const FString& SourceFirst = SourceParts[0];
		const bool bTargetDrive = TargetFirst.Len() == 2 && TargetFirst[1] == TEXT(':');
		const bool bSourceDrive = SourceFirst.Len() == 2 && SourceFirst[1] == TEXT(':');
		// No chain of "../" leads from one drive to another, so InPath is left alone. Drive
		// letters compare without regard to case.
		if ((bTargetDrive || bSourceDrive) && !TargetFirst.Equals(SourceFirst, ESearchCase::IgnoreCase))
		{
			return false;
		}
	}

	int32 Common = 0;
	while (Common < TargetParts.Num() && Common < SourceParts.Num() && TargetParts[Common].Equals(SourceParts[Common]))
	{
		++Common;
	}
	FString Result;
	for (int32 Index = Common; Index < SourceParts.Num(); ++Index)
	{
		Result += TEXT("../");
	}
	for (int32 Index = Common; Index < TargetParts.Num(); ++Index)
	{
		Result += TargetParts[Index];
		if (Index + 1 < TargetParts.Num())
		{
			Result += TEXT('/');
		}
	}
	InPath = Result;
	return true;
}

// Paths under the root folder come out relative to the executable's folder, others as full paths;
// empty input stands for the executable's folder itself.
void FPaths::MakeStandardFilename(FString& InPath)
{
	if (InPath.IsEmpty())
	{
		InPath = FPlatformProcess::BaseDir();
	}
	FString Full = ConvertRelativePathToFull(InPath);
	NormalizeDirectoryName(Full);
	FString Root = RootDir();
	NormalizeDirectoryName(Root);
	if (!IsUnderDirectory(Full, Root))
	{
		InPath = Full;
		return;
	}
	FString Relative = Full;
	if (MakePathRelativeTo(Relative, FPlatformProcess::BaseDir()))
	{
		InPath = Relative;
	}
	else
	{
		InPath = Full;
	}
}

FString FPaths::MakeValidFileName(const FString& InString, TCHAR InReplacementChar)
{
	const FString& Invalid = GetInvalidFileSystemChars();
	const auto IsInvalid = [&Invalid](TCHAR Ch)
	{
		int32 Unused = INDEX_NONE;
		return Ch < 32 || Ch == 127 || Invalid.FindChar(Ch, Unused);
	};
	// A replacement that is itself forbidden would defeat the purpose, so it removes instead.
	const bool bReplace = InReplacementChar != 0 && !IsInvalid(InReplacementChar);
	FString Result;
	Result.Reserve(InString.Len());
	for (const TCHAR Ch : InString)
	{
		if (!IsInvalid(Ch))
		{
			Result += Ch;
		}
		else if (bReplace)
		{
			Result += InReplacementChar;
		}
	}
	return Result;
}

// Compares the text of both resolved paths without asking the file system, so symbolic links are
// not followed. A final slash makes no difference: "/a/b/" equals "/a/b".
bool FPaths::IsSamePath(const FString& PathA, const FString& PathB)
{
	FString FullA = ConvertRelativePathToFull(PathA);
	FString FullB = ConvertRelativePathToFull(PathB);
	RemoveDuplicateSlashes(FullA);
	RemoveDuplicateSlashes(FullB);
	NormalizeDirectoryName(FullA);
	NormalizeDirectoryName(FullB);
	return FullA.Equals(FullB, ESearchCase::CaseSensitive);
}

bool FPaths::IsUnderDirectory(const FString& InPath, const FString& InDirectory)
{
	// ConvertRelativePathToFull keeps a ".." it cannot resolve, and such a spelling would pass a prefix test
	// while naming a folder far outside; only paths that resolve completely are compared.
	FString Path = IsRelative(InPath) ? Combine(FPlatformProcess::BaseDir(), InPath) : InPath;
	FString Directory = IsRelative(InDirectory) ? Combine(FPlatformProcess::BaseDir(), InDirectory) : InDirectory;
	if (!CollapseRelativeDirectories(Path) || !CollapseRelativeDirectories(Directory))
	{
		return false;
	}
	RemoveDuplicateSlashes(Path);
	RemoveDuplicateSlashes(Directory);
	if (Directory.EndsWith(TEXT("/")))
	{
		Directory.LeftChopInline(1);
	}
	if (Directory.IsEmpty())
	{
		return Path.StartsWith(TEXT("/"));
	}
	// The character after the prefix must be a slash, or "/a/bc" would count as lying under
	// "/a/b". The directory itself counts as under it.
	return Path.StartsWith(Directory, ESearchCase::CaseSensitive) && (Path.Len() == Directory.Len() || Path[Directory.Len()] == TEXT('/'));
}

bool FPaths::ValidatePath(const FString& InPath, FString* OutReason)
{
	// Separators and a drive colon belong in a path; the other forbidden file-name characters do not.
	FString Path = InPath;
	NormalizeFilename(Path);
	if (Path.Len() >= 2 && FChar::IsAlpha(Path[0]) && Path[1] == TEXT(':'))
	{
		// Just the drive's own colon is skipped; a later colon is still refused.
		Path.RightChopInline(2);
	}
	FString Found;
	for (const TCHAR Ch : Path)
	{
		int32 Unused = INDEX_NONE;
		if (Ch == TEXT('/'))
		{
			continue;
		}
		if (Ch < 32 || GetInvalidFileSystemChars().FindChar(Ch, Unused))
		{
			if (!Found.FindChar(Ch, Unused))
			{
				Found += Ch < 32 ? TEXT('?') : Ch;
			}
		}
	}
	if (Found.IsEmpty())
	{
		return true;
	}
	if (OutReason)
	{
		*OutReason = FString(TEXT("Path may not contain the following characters: ")) + Found;
	}
	return false;
}

// Sixteen random bytes give 32 hex digits between the prefix and the extension, which must bring
// its own dot. A name already in use leads to another draw; the file itself is not created here.
FString FPaths::CreateTempFilename(const TCHAR* Path, const TCHAR* Prefix, const TCHAR* Extension)
{
	const FString Directory(Path ? Path : TEXT(""));
	for (;;)
	{
		uint8 Random[16] = {};
		FSecureRandom::GetBytes(Random, sizeof(Random));
		const FString Name = FString(Prefix ? Prefix : TEXT("")) + BytesToHex(Random, sizeof(Random)) + (Extension ? Extension : TEXT(""));
		const FString Candidate = Combine(Directory, Name);
		if (!IFileManager::Get().FileExists(*Candidate))
		{
			return Candidate;
		}
	}
}

const FString& FPaths::GetInvalidFileSystemChars()
{
	static const FString Invalid(InvalidFileNameChars);
	return Invalid;
}
