/*
 * Tests the search that decides which folder is the project, mostly on small folder trees built
 * under /tmp. A fixture test lays out folders, fills FInputs with the places to look and calls
 * Run. The result tells the folder, the rule that found it, whether it holds a project and which
 * places were tried. The rules go from the command line through the environment, the installed
 * layout and the source folder to an upward walk from the executable. The last test starts from
 * the inputs of the running program instead.
 */
#include "CoreMinimal.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformProcess.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Misc/ProjectDirSearch.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

namespace
{
// A made-up disk: folders (a trailing "+" makes a project, Config/ and Content/ inside) and links under one root.
class ProjectDirSearchTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// mkdtemp writes the final name over the X characters, so it needs a buffer it can change.
		std::string Pattern = "/tmp/halvorin-projectdir-XXXXXX";
		ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
		char Real[PATH_MAX];
		// Results are compared as text, so links in the path to the root are resolved first.
		ASSERT_NE(realpath(Pattern.c_str(), Real), nullptr);
		Root = Real;
	}
	void TearDown() override
	{
		std::error_code Ignored;
		// With an error code the call reports trouble without throwing, so a failed cleanup does
		// not fail the test.
		std::filesystem::remove_all(Root, Ignored);
	}

	void Make(const std::vector<std::string>& Folders)
	{
		// Taken by copy because the "+" is cut off below.
		for (std::string Folder : Folders)
		{
			const bool bProject = !Folder.empty() && Folder.back() == '+';
			if (bProject)
			{
				Folder.pop_back();
			}
			// Creates missing parents and accepts folders that exist, so a list may name both
			// tree+ and folders inside tree.
			std::filesystem::create_directories(Root + "/" + Folder);
			if (bProject)
			{
				std::filesystem::create_directories(Root + "/" + Folder + "/Config");
				std::filesystem::create_directories(Root + "/" + Folder + "/Content");
			}
		}
	}
	void Link(const std::string& From, const std::string& To)
	{
		// The library takes the target first and the link second, the reverse of this method's own
		// order.
		std::filesystem::create_directory_symlink(Root + "/" + To, Root + "/" + From);
	}
	// The folder under the root, as the search writes it; "" stays empty.
	FString At(const std::string& Relative) const
	{
		// Without the empty case, an input left blank in a table row would turn into the root
		// folder itself.
		return Relative.empty() ? FString() : UTF8ToFString(Root + "/" + Relative + "/");
	}

	std::string Root;
};

// One row of the search table. Folders are relative to the root, and an empty input means that
// this source gives nothing.
struct FSearchCase
{
	const char* What;
	std::vector<std::string> Folders;
	const char* CommandLine;
	const char* Environment;
	const char* Executable;
	const char* Source;
	const char* Build;
	EProjectDirSource Expected;
	const char* ExpectedDir;
	// Kept apart from being found: a folder named on the command line is taken even when it holds
	// no project.
	bool bHoldsProject;
};
} // namespace

TEST_F(ProjectDirSearchTest, RulesAreTriedInOrder)
{
	// Most rows offer later rules a folder too, so the order is what is tested. From opt/hv/bin
	// the path ../share/halvorin leads to opt/hv/share/halvorin, which wins over src and over
	// opt/hv itself. With copy/bin outside the build folder out, checkout is passed over. The
	// folder gone is never created, so that row goes on to the upward walk.
	const FSearchCase Cases[] = {
		{"the command line wins over everything", {"given+", "usr/bin", "usr/share/halvorin+", "src+", "build/bin"}, "given", "src", "usr/bin", "src", "build", EProjectDirSource::CommandLine, "given", true},
		{"a folder given on the command line is taken even without a project", {"empty", "usr/bin", "usr/share/halvorin+"}, "empty", "", "usr/bin", "", "", EProjectDirSource::CommandLine, "empty", false},
		{"the environment comes next", {"given+", "usr/bin", "usr/share/halvorin+"}, "", "given", "usr/bin", "", "", EProjectDirSource::Environment, "given", true},
		{"then the installed layout beside bin/", {"opt/hv/bin", "opt/hv/share/halvorin+", "src+", "opt/hv+"}, "", "", "opt/hv/bin", "src", "opt", EProjectDirSource::Installed, "opt/hv/share/halvorin", true},
		{"an installed layout without Content/ does not count", {"build/bin", "build/share/halvorin/Config", "src+"}, "", "", "build/bin", "src", "build", EProjectDirSource::SourceTree, "src", true},
		{"the source folder serves programs anywhere in its build folder", {"out/Engine/Tests/Core", "checkout+"}, "", "", "out/Engine/Tests/Core", "checkout", "out", EProjectDirSource::SourceTree, "checkout", true},
		{"a program outside the build folder ignores its source folder", {"copy/bin", "checkout+", "out"}, "", "", "copy/bin", "checkout", "out", EProjectDirSource::None, "", false},
		{"a removed checkout leaves the upward search", {"tree+", "tree/Build/Test/Programs"}, "", "", "tree/Build/Test/Programs", "gone", "tree/Build/Test", EProjectDirSource::Executable, "tree", true},
		{"upward from the executable when nothing was recorded", {"tree+", "tree/Build/Programs"}, "", "", "tree/Build/Programs", "", "", EProjectDirSource::Executable, "tree", true},
		{"nothing anywhere", {"lonely/bin"}, "", "", "lonely/bin", "", "", EProjectDirSource::None, "", false},
	};
	for (const FSearchCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// Gives the row an empty disk. Projects left from an earlier row, such as src, could
		// otherwise be found by this one.
		TearDown();
		SetUp();
		Make(Case.Folders);
		FProjectDirSearch::FInputs Inputs;
		Inputs.CommandLineValue = At(Case.CommandLine);
		Inputs.EnvironmentValue = At(Case.Environment);
		Inputs.ExecutableDir = At(Case.Executable);
		Inputs.InstalledDataFromExecutable = TEXT("../share/halvorin");
		Inputs.ConfiguredSourceDir = At(Case.Source);
		Inputs.ConfiguredBuildDir = At(Case.Build);
		const FProjectDirSearch Search = FProjectDirSearch::Run(Inputs);
		EXPECT_EQ(Search.Source, Case.Expected) << FStringToUTF8(Search.DescribeTried());
		EXPECT_EQ(Search.Directory, At(Case.ExpectedDir)) << FStringToUTF8(Search.Directory);
		EXPECT_EQ(Search.bHoldsProject, Case.bHoldsProject);
		// A search counts as found exactly when some rule supplied the folder.
		EXPECT_EQ(Search.IsFound(), Case.Expected != EProjectDirSource::None);
	}
}

TEST_F(ProjectDirSearchTest, NothingFoundNamesEveryPlaceTried)
{
	// Without a "+" checkout holds no project, and copy/bin lies outside out, so no rule can
	// succeed.
	Make({"copy/bin", "checkout", "out"});
	FProjectDirSearch::FInputs Inputs;
	Inputs.ExecutableDir = At("copy/bin");
	Inputs.InstalledDataFromExecutable = TEXT("../share/halvorin");
	Inputs.ConfiguredSourceDir = At("checkout");
	Inputs.ConfiguredBuildDir = At("out");
	const FProjectDirSearch Search = FProjectDirSearch::Run(Inputs);
	ASSERT_FALSE(Search.IsFound());
	EXPECT_EQ(Search.Directory, FString());
	// One entry for each of the five rules, including the two whose input was left empty.
	ASSERT_EQ(Search.Tried.Num(), 5);
	const FString Tried = Search.DescribeTried();
	for (const FString& Expected : {FString(TEXT("-projectdir=")), FString(TEXT("HALVORIN_PROJECT_DIR")), At("copy/share/halvorin"), At("checkout"), At("copy/bin")})
	{
		EXPECT_TRUE(Tried.Contains(Expected)) << FStringToUTF8(Expected) << " missing from: " << FStringToUTF8(Tried);
	}
	// The reason matters as much as the place: the program is outside the recorded build folder.
	EXPECT_TRUE(Tried.Contains(TEXT("outside"))) << "says why the source folder was passed over";
}

TEST_F(ProjectDirSearchTest, BuildFolderReachedThroughALinkStillHoldsItsPrograms)
{
	Make({"disk/build/Programs", "checkout+"});
	// As text, build is no prefix of disk/build/Programs. The link must be resolved before the two
	// are compared, or the source folder would be passed over.
	Link("build", "disk/build");
	FProjectDirSearch::FInputs Inputs;
	// The executable's own path is always resolved; the recorded build folder may be a link.
	Inputs.ExecutableDir = At("disk/build/Programs");
	Inputs.ConfiguredSourceDir = At("checkout");
	Inputs.ConfiguredBuildDir = At("build");
	const FProjectDirSearch Search = FProjectDirSearch::Run(Inputs);
	EXPECT_EQ(Search.Source, EProjectDirSource::SourceTree);
	EXPECT_EQ(Search.Directory, At("checkout"));
}

TEST_F(ProjectDirSearchTest, RelativeFoldersAreTakenFromTheWorkingDirectory)
{
	Make({"work/given+", "elsewhere"});
	char Previous[PATH_MAX];
	ASSERT_NE(getcwd(Previous, sizeof(Previous)), nullptr);
	// The working directory belongs to the whole process, so both searches run first and it is put
	// back before their results are checked.
	ASSERT_EQ(chdir((Root + "/work").c_str()), 0);
	FProjectDirSearch::FInputs Inputs;
	Inputs.CommandLineValue = TEXT("./given/../given");
	const FProjectDirSearch FromCommandLine = FProjectDirSearch::Run(Inputs);
	// Emptied so that the environment gets its turn; the command line would win again.
	Inputs.CommandLineValue.Empty();
	Inputs.EnvironmentValue = TEXT("../elsewhere");
	const FProjectDirSearch FromEnvironment = FProjectDirSearch::Run(Inputs);
	ASSERT_EQ(chdir(Previous), 0);
	EXPECT_EQ(FromCommandLine.Directory, At("work/given"));
	EXPECT_TRUE(FromCommandLine.bHoldsProject);
	EXPECT_EQ(FromEnvironment.Directory, At("elsewhere"));
	// Like the command line, the environment is believed even when its folder holds no project.
	EXPECT_FALSE(FromEnvironment.bHoldsProject);
}

TEST(ProjectDirSearch, ThisBuildFindsTheProjectWhereverItsFolderIs)
{
	const FString SavedCommandLine = FCommandLine::Get();
	// This and the emptied environment value below remove the two sources that outrank the folders
	// recorded for the build.
	FCommandLine::Set(TEXT(""));
	FProjectDirSearch::FInputs Inputs = FProjectDirSearch::GetCurrentInputs();
	Inputs.EnvironmentValue.Empty();
	const FProjectDirSearch Search = FProjectDirSearch::Run(Inputs);
	// Restored before the assertion, which leaves the test at once when it fails.
	FCommandLine::Set(*SavedCommandLine);
	ASSERT_TRUE(Search.IsFound()) << FStringToUTF8(Search.DescribeTried());
	EXPECT_EQ(Search.Source, EProjectDirSource::SourceTree) << "a test program lives in its build folder, in the tree or not";
	EXPECT_TRUE(Search.bHoldsProject);
	// Looks for a real file, which shows that the folder is this project and not just one with the
	// right subfolders.
	EXPECT_TRUE(FPaths::FileExists(Search.Directory + TEXT("Config/DefaultEngine.ini")));
}
