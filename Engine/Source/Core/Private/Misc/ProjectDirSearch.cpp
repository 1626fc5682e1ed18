/*
 * Picks the folder to use as the project, trying places in a fixed order and returning at the
 * first one accepted. Values from the command line and the environment are accepted as given,
 * while the installed layout, the configured source folder and the climb from the executable must
 * first pass HoldsProject. Places passed over leave an entry in Tried, so a result also tells why
 * earlier ones were not used. Folders are compared and climbed as text, which relies on their
 * closing slash.
 */
#include "Misc/ProjectDirSearch.h"
#include "Containers/StringConv.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

// The build writes these in; a build that does not leaves the installed and upward rules only.
#ifndef HALVORIN_CONFIGURED_SOURCE_DIR
#define HALVORIN_CONFIGURED_SOURCE_DIR ""
#endif
#ifndef HALVORIN_CONFIGURED_BUILD_DIR
#define HALVORIN_CONFIGURED_BUILD_DIR ""
#endif
#ifndef HALVORIN_INSTALLED_DATA_FROM_BIN
#define HALVORIN_INSTALLED_DATA_FROM_BIN "../share/halvorin"
#endif

namespace
{
// An empty path stays empty, because callers use it to mean "no folder" and a lone slash would
// turn it into the root.
FString WithTrailingSlash(FString Path)
{
	if (!Path.IsEmpty() && !Path.EndsWith(TEXT("/")))
	{
		Path += TEXT('/');
	}
	return Path;
}

FString WorkingDir()
{
	char Buffer[PATH_MAX];
	return getcwd(Buffer, sizeof(Buffer)) ? WithTrailingSlash(UTF8ToFString(Buffer)) : FString(TEXT("/"));
}

// Absolute, "." and ".." resolved, "/" at the end; relative paths are taken from BaseDir.
FString AbsoluteDirectory(const FString& BaseDir, const FString& Directory)
{
	FString Result = Directory;
	FPaths::NormalizeFilename(Result);
	Result = FPaths::ConvertRelativePathToFull(BaseDir, Result);
	FPaths::RemoveDuplicateSlashes(Result);
	return WithTrailingSlash(Result);
}

// Symbolic links resolved, so that a build folder reached through a link still contains its programs.
FString RealDirectory(const FString& Directory)
{
	char Buffer[PATH_MAX];
	// realpath fails on a path that does not exist, so such a folder comes back empty.
	if (Directory.IsEmpty() || !realpath(FStringToUTF8(Directory).c_str(), Buffer))
	{
		return FString();
	}
	return WithTrailingSlash(UTF8ToFString(Buffer));
}

// The closing slashes keep "/work/build2/" from counting as inside "/work/build/"; a folder counts
// as inside itself. If either path cannot be resolved, the answer is false.
bool IsInsideDirectory(const FString& Path, const FString& Directory)
{
	const FString RealPath = RealDirectory(Path);
	const FString RealParent = RealDirectory(Directory);
	return !RealPath.IsEmpty() && !RealParent.IsEmpty() && RealPath.StartsWith(RealParent, ESearchCase::CaseSensitive);
}

// Expects a closing slash on Directory. From "/a/b/" that slash is cut, the last one left is at
// index 2, and Left(3) gives "/a/"; the next round gives "/", which is tested too before the loop
// ends.
FString FindUpward(FString Directory)
{
	while (!Directory.IsEmpty())
	{
		if (FProjectDirSearch::HoldsProject(Directory))
		{
			return Directory;
		}
		if (Directory == TEXT("/"))
		{
			break;
		}
		const FString Parent = Directory.LeftChop(1);
		const int32 Slash = Parent.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
		if (Slash == INDEX_NONE)
		{
			break;
		}
		Directory = Parent.Left(Slash + 1);
	}
	return FString();
}
} // namespace

FProjectDirSearch::FInputs FProjectDirSearch::GetCurrentInputs()
{
	FInputs Inputs;
	FParse::Value(FCommandLine::Get(), TEXT("projectdir="), Inputs.CommandLineValue);
	Inputs.EnvironmentValue = FPlatformMisc::GetEnvironmentVariable(TEXT("HALVORIN_PROJECT_DIR"));
	Inputs.ExecutableDir = FPlatformProcess::BaseDir();
	Inputs.InstalledDataFromExecutable = UTF8ToFString(HALVORIN_INSTALLED_DATA_FROM_BIN);
	Inputs.ConfiguredSourceDir = UTF8ToFString(HALVORIN_CONFIGURED_SOURCE_DIR);
	Inputs.ConfiguredBuildDir = UTF8ToFString(HALVORIN_CONFIGURED_BUILD_DIR);
	return Inputs;
}

FProjectDirSearch FProjectDirSearch::Run()
{
	return Run(GetCurrentInputs());
}

bool FProjectDirSearch::HoldsProject(const FString& Directory)
{
	IFileManager& FileManager = IFileManager::Get();
	const FString Folder = WithTrailingSlash(Directory);
	return FileManager.DirectoryExists(*(Folder + TEXT("Config"))) && FileManager.DirectoryExists(*(Folder + TEXT("Content")));
}

FProjectDirSearch FProjectDirSearch::Run(const FInputs& Inputs)
{
	FProjectDirSearch Search;
	// Returns a copy of Search with the reasons gathered so far. bHoldsProject is tested here
	// because the first two sources arrive unchecked and may name a folder without a project.
	const auto Take = [&Search](const FString& Directory, EProjectDirSource Source)
	{
		Search.Directory = Directory;
		Search.Source = Source;
		Search.bHoldsProject = HoldsProject(Directory);
		return Search;
	};

	// A given value ends the search even if it is wrong, so a mistyped folder shows up as
	// bHoldsProject being false instead of another project being picked silently.
	if (!Inputs.CommandLineValue.IsEmpty())
	{
		return Take(AbsoluteDirectory(WorkingDir(), Inputs.CommandLineValue), EProjectDirSource::CommandLine);
	}
	Search.Tried.Add(TEXT("-projectdir= (not given)"));
	if (!Inputs.EnvironmentValue.IsEmpty())
	{
		return Take(AbsoluteDirectory(WorkingDir(), Inputs.EnvironmentValue), EProjectDirSource::Environment);
	}
	Search.Tried.Add(TEXT("HALVORIN_PROJECT_DIR (not set)"));

	const FString ExecutableDir = Inputs.ExecutableDir.IsEmpty() ? FString() : AbsoluteDirectory(TEXT("/"), Inputs.ExecutableDir);
	if (!ExecutableDir.IsEmpty() && !Inputs.InstalledDataFromExecutable.IsEmpty())
	{
		// With the default setting, an executable in "/opt/x/bin/" leads to
		// "/opt/x/share/halvorin/".
		const FString Installed = AbsoluteDirectory(ExecutableDir, Inputs.InstalledDataFromExecutable);
		if (HoldsProject(Installed))
		{
			return Take(Installed, EProjectDirSource::Installed);
		}
		Search.Tried.Add(Installed + TEXT(" (installed layout)"));
	}

	if (!Inputs.ConfiguredSourceDir.IsEmpty())
	{
		const FString SourceDir = AbsoluteDirectory(TEXT("/"), Inputs.ConfiguredSourceDir);
		// An empty BuildDir rules the source folder out, and so does an empty ExecutableDir, which
		// IsInsideDirectory cannot resolve.
		const FString BuildDir = Inputs.ConfiguredBuildDir.IsEmpty() ? FString() : AbsoluteDirectory(TEXT("/"), Inputs.ConfiguredBuildDir);
		// A program copied or installed elsewhere must not quietly run on whatever the build's checkout holds now.
		if (BuildDir.IsEmpty() || !IsInsideDirectory(ExecutableDir, BuildDir))
		{
			Search.Tried.Add(SourceDir + TEXT(" (source folder of the build in ") + BuildDir + TEXT("; not used, the program lies outside it)"));
		}
		else if (HoldsProject(SourceDir))
		{
			return Take(SourceDir, EProjectDirSource::SourceTree);
		}
		else
		{
			Search.Tried.Add(SourceDir + TEXT(" (source folder of the build)"));
		}
	}

	if (!ExecutableDir.IsEmpty())
	{
		const FString Upward = FindUpward(ExecutableDir);
		if (!Upward.IsEmpty())
		{
			return Take(Upward, EProjectDirSource::Executable);
		}
		Search.Tried.Add(TEXT("every folder upward from ") + ExecutableDir);
	}
	// No place was accepted: Directory and Source were not assigned here, and Tried holds the
	// reasons.
	return Search;
}

FString FProjectDirSearch::DescribeSource() const
{
	switch (Source)
	{
	case EProjectDirSource::CommandLine:
		return TEXT("-projectdir=");
	case EProjectDirSource::Environment:
		return TEXT("HALVORIN_PROJECT_DIR");
	case EProjectDirSource::Installed:
		return TEXT("the installed layout");
	case EProjectDirSource::SourceTree:
		return TEXT("the build's source folder");
	case EProjectDirSource::Executable:
		return TEXT("upward from the executable");
	case EProjectDirSource::None:
		break;
	}
	return TEXT("nowhere");
}

FString FProjectDirSearch::DescribeTried() const
{
	return FString::Join(Tried, TEXT("; "));
}
