/*
 * Fixes the rules FPaths follows when it joins, splits, collapses, compares and cleans path text,
 * and when it works out the project's folders. The text tests run tables of inputs through a loop
 * and compare exact results. The folder tests depend on process-wide state, namely the command
 * line, the environment and an override for the saved folder. They share a fixture that puts the
 * command line back and clears the override, so that one test does not decide the folders of the
 * next.
 */
#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "Misc/CommandLine.h"
#include "Misc/Paths.h"
#include "Misc/ProjectDirSearch.h"

#include <gtest/gtest.h>
#include "Containers/StringConv.h"

namespace
{
// GoogleTest messages are narrow; engine text is UTF-16.
[[maybe_unused]] std::string Show(const FString& Text)
{
	return FStringToUTF8(Text);
}
} // namespace

TEST(Paths, CombinePutsExactlyOneSlashBetweenParts)
{
	struct FCase
	{
		FString Result;
		const TCHAR* Expected;
	};
	// Slashes that meet at a joint become one, and an empty part adds none, so a, empty, c gives
	// a/c. A leading slash on the first part and a trailing one on the last are kept. A backslash
	// already counts as a separator, so nothing is added after it.
	const FCase Cases[] = {
		{FPaths::Combine(TEXT("a"), TEXT("b")), TEXT("a/b")},
		{FPaths::Combine(TEXT("a/"), TEXT("b")), TEXT("a/b")},
		{FPaths::Combine(TEXT("a/"), TEXT("/b")), TEXT("a/b")},
		{FPaths::Combine(TEXT("a//"), TEXT("//b")), TEXT("a/b")},
		{FPaths::Combine(TEXT("/root"), TEXT("x"), TEXT("y.txt")), TEXT("/root/x/y.txt")},
		{FPaths::Combine(TEXT(""), TEXT("b")), TEXT("b")},
		{FPaths::Combine(TEXT("a"), TEXT(""), TEXT("c")), TEXT("a/c")},
		{FPaths::Combine(TEXT("/"), TEXT("etc")), TEXT("/etc")},
		{FPaths::Combine(FString(TEXT("a")), TEXT("b"), FString(TEXT("c/"))), TEXT("a/b/c/")},
		{FPaths::Combine(TEXT("a\\"), TEXT("b")), TEXT("a\\b")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Result, FString(Case.Expected));
	}
}

TEST(Paths, FileNamePartsIgnoreDotsInFolders)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* Clean;
		const TCHAR* Base;
		// The result of GetBaseFilename with false as second argument: the extension goes but the
		// folder stays.
		const TCHAR* BaseKeepingPath;
		const TCHAR* Extension;
		const TCHAR* Folder;
	};
	// The extension begins at the last dot after the last separator, so plan.v2/README has none
	// and archive.tar.gz has gz. A path ending in a slash has an empty file name. The leading dot
	// of .hidden counts as well, which leaves an empty base name and the extension hidden.
	const FCase Cases[] = {
		{TEXT("/home/u/plan.v2/room.json"), TEXT("room.json"), TEXT("room"), TEXT("/home/u/plan.v2/room"), TEXT("json"), TEXT("/home/u/plan.v2")},
		{TEXT("/home/u/plan.v2/README"), TEXT("README"), TEXT("README"), TEXT("/home/u/plan.v2/README"), TEXT(""), TEXT("/home/u/plan.v2")},
		{TEXT("archive.tar.gz"), TEXT("archive.tar.gz"), TEXT("archive.tar"), TEXT("archive.tar"), TEXT("gz"), TEXT("")},
		{TEXT("C:\\Levels\\Map.umap"), TEXT("Map.umap"), TEXT("Map"), TEXT("C:\\Levels\\Map"), TEXT("umap"), TEXT("C:\\Levels")},
		{TEXT("dir/"), TEXT(""), TEXT(""), TEXT("dir/"), TEXT(""), TEXT("dir")},
		{TEXT(".config/.hidden"), TEXT(".hidden"), TEXT(""), TEXT(".config/"), TEXT("hidden"), TEXT(".config")},
		{TEXT(""), TEXT(""), TEXT(""), TEXT(""), TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FPaths::GetCleanFilename(Case.Path), FString(Case.Clean)) << Show(Case.Path);
		EXPECT_EQ(FPaths::GetBaseFilename(Case.Path), FString(Case.Base)) << Show(Case.Path);
		EXPECT_EQ(FPaths::GetBaseFilename(Case.Path, false), FString(Case.BaseKeepingPath)) << Show(Case.Path);
		EXPECT_EQ(FPaths::GetExtension(Case.Path), FString(Case.Extension)) << Show(Case.Path);
		EXPECT_EQ(FPaths::GetPath(Case.Path), FString(Case.Folder)) << Show(Case.Path);
	}
	// With true the dot is part of the result.
	EXPECT_EQ(FPaths::GetExtension(TEXT("a/b.png"), true), FString(TEXT(".png")));
	// A trailing slash is ignored here, whereas GetCleanFilename gives an empty name for such a
	// path.
	EXPECT_EQ(FPaths::GetPathLeaf(TEXT("/a/b/c/")), FString(TEXT("c")));
	EXPECT_EQ(FPaths::GetPathLeaf(TEXT("/a/b/c")), FString(TEXT("c")));

	FString PathPart, NamePart, ExtensionPart;
	// Split follows the same rules in one call: the dot in x.y belongs to a folder, and the last
	// dot of file.name.txt is the one that counts.
	FPaths::Split(TEXT("/x.y/z/file.name.txt"), PathPart, NamePart, ExtensionPart);
	EXPECT_EQ(PathPart, FString(TEXT("/x.y/z")));
	EXPECT_EQ(NamePart, FString(TEXT("file.name")));
	EXPECT_EQ(ExtensionPart, FString(TEXT("txt")));
}

TEST(Paths, ChangeAndSetExtension)
{
	EXPECT_EQ(FPaths::ChangeExtension(TEXT("a/b.txt"), TEXT("json")), FString(TEXT("a/b.json")));
	// The new extension may come with or without its dot. An empty one, as in the next line,
	// removes the old dot too.
	EXPECT_EQ(FPaths::ChangeExtension(TEXT("a/b.txt"), TEXT(".json")), FString(TEXT("a/b.json")));
	EXPECT_EQ(FPaths::ChangeExtension(TEXT("a/b.txt"), TEXT("")), FString(TEXT("a/b")));
	// Only an existing extension changes; a dot in a folder name is not one.
	EXPECT_EQ(FPaths::ChangeExtension(TEXT("a.d/b"), TEXT("json")), FString(TEXT("a.d/b")));
	// SetExtension adds an extension where there is none, which is where it differs from
	// ChangeExtension.
	EXPECT_EQ(FPaths::SetExtension(TEXT("a.d/b"), TEXT("json")), FString(TEXT("a.d/b.json")));
	EXPECT_EQ(FPaths::SetExtension(TEXT("a.d/b.txt"), TEXT(".png")), FString(TEXT("a.d/b.png")));
}

// The call rewrites the path in place and returns whether each ".." found a folder to remove. When
// one does not, the path keeps its original text.
TEST(Paths, CollapseRelativeDirectories)
{
	struct FCase
	{
		const TCHAR* Input;
		bool bSucceeds;
		const TCHAR* Expected;
	};
	// A ".." removes the folder before it, so /a/b/../c loses b. In a/../../b the first ".." uses
	// up a and the second has nothing left, so the call fails; the root and a drive such as C:
	// cannot be removed either. A name like ..b is an ordinary folder. On success backslashes come
	// out as slashes.
	const FCase Cases[] = {
		{TEXT("/a/b/../c"), true, TEXT("/a/c")},
		{TEXT("/a/./b/./c.txt"), true, TEXT("/a/b/c.txt")},
		{TEXT("a/b/../../c/"), true, TEXT("c/")},
		{TEXT("a/b/.."), true, TEXT("a")},
		{TEXT("/a/.."), true, TEXT("/")},
		{TEXT("./a"), true, TEXT("a")},
		{TEXT("/a/..b/c"), true, TEXT("/a/..b/c")},
		{TEXT("a\\b\\..\\c"), true, TEXT("a/c")},
		{TEXT("C:/x/../y"), true, TEXT("C:/y")},
		{TEXT(""), true, TEXT("")},
		// A doubled separator names no folder: ".." after it climbs past the folder before it.
		{TEXT("Saved//../x"), true, TEXT("x")},
		{TEXT("/s/Saved//../x"), true, TEXT("/s/x")},
		{TEXT("/s/Saved/.//../x"), true, TEXT("/s/x")},
		{TEXT("/s/Saved/Models//../../x"), true, TEXT("/s/x")},
		{TEXT("a//b"), true, TEXT("a/b")},
		{TEXT("//a"), true, TEXT("/a")},
		{TEXT("a//"), true, TEXT("a/")},
		{TEXT("a\\\\..\\b"), true, TEXT("b")},
		{TEXT("/a//..//../b"), false, TEXT("/a//..//../b")},
		{TEXT("/.."), false, TEXT("/..")},
		{TEXT("../a"), false, TEXT("../a")},
		{TEXT("a/../../b"), false, TEXT("a/../../b")},
		{TEXT("/a/b/../../../etc/passwd"), false, TEXT("/a/b/../../../etc/passwd")},
		{TEXT("C:/.."), false, TEXT("C:/..")},
	};
	for (const FCase& Case : Cases)
	{
		FString Path = Case.Input;
		EXPECT_EQ(FPaths::CollapseRelativeDirectories(Path), Case.bSucceeds) << Show(Case.Input);
		// For failing cases Expected repeats the input, so this also catches a path changed
		// halfway.
		EXPECT_EQ(Path, FString(Case.Expected)) << Show(Case.Input);
	}
}

TEST(Paths, NormalizingAndFullPaths)
{
	FString Path = TEXT("a\\b\\c/");
	// Turns backslashes into slashes but keeps the one at the end; NormalizeDirectoryName below
	// removes that too.
	FPaths::NormalizeFilename(Path);
	EXPECT_EQ(Path, FString(TEXT("a/b/c/")));
	FPaths::NormalizeDirectoryName(Path);
	EXPECT_EQ(Path, FString(TEXT("a/b/c")));
	FString Root = TEXT("/");
	FPaths::NormalizeDirectoryName(Root);
	// The root keeps its slash, since without it the path would be empty and count as relative.
	EXPECT_EQ(Root, FString(TEXT("/")));

	FString Slashes = TEXT("/a//b///c");
	FPaths::RemoveDuplicateSlashes(Slashes);
	EXPECT_EQ(Slashes, FString(TEXT("/a/b/c")));

	EXPECT_TRUE(FPaths::IsRelative(TEXT("a/b")));
	EXPECT_TRUE(FPaths::IsRelative(TEXT("")));
	EXPECT_FALSE(FPaths::IsRelative(TEXT("/a")));
	EXPECT_FALSE(FPaths::IsRelative(TEXT("C:/a")));
	EXPECT_TRUE(FPaths::IsDrive(TEXT("/")));
	EXPECT_TRUE(FPaths::IsDrive(TEXT("D:")));
	EXPECT_TRUE(FPaths::IsDrive(TEXT("D:\\")));
	// A drive with anything after its separator is a path, not a drive.
	EXPECT_FALSE(FPaths::IsDrive(TEXT("D:/x")));

	// The ".." removes dir from the base, giving /base/x/y.txt. An absolute path, as in the next
	// line, ignores the base.
	EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("/base/dir/"), TEXT("../x/./y.txt")), FString(TEXT("/base/x/y.txt")));
	EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("/base"), TEXT("/abs/z")), FString(TEXT("/abs/z")));
	// Without a base the program's own folder is used. The expected text is joined without a
	// slash, so it relies on BaseDir ending in one.
	EXPECT_EQ(FPaths::ConvertRelativePathToFull(TEXT("sub/file")), FString(FPlatformProcess::BaseDir()) + TEXT("sub/file"));

	EXPECT_TRUE(FPaths::IsSamePath(TEXT("/a/b/../c/"), TEXT("/a//c")));
	// Letter case matters when paths are compared.
	EXPECT_FALSE(FPaths::IsSamePath(TEXT("/a/C"), TEXT("/a/c")));
	EXPECT_TRUE(FPaths::IsUnderDirectory(TEXT("/a/b/c.txt"), TEXT("/a/b")));
	// A folder counts as being under itself, with or without the trailing slash.
	EXPECT_TRUE(FPaths::IsUnderDirectory(TEXT("/a/b"), TEXT("/a/b/")));
	// The match must end at a separator: /a/bc begins with the text /a/b but is another folder.
	EXPECT_FALSE(FPaths::IsUnderDirectory(TEXT("/a/bc/d"), TEXT("/a/b")));
	// Collapsing comes before the comparison, and this path is really /etc.
	EXPECT_FALSE(FPaths::IsUnderDirectory(TEXT("/a/b/../../etc"), TEXT("/a/b")));
}

TEST(Paths, UnderDirectoryJudgesTheSpellingTheSystemResolves)
{
	struct FCase
	{
		const TCHAR* Path;
		bool bUnder;
	};
	// Paths here begin with the text /s/Saved, yet some lead out of it. In /s/Saved//../x the
	// doubled slash names no folder, so ".." removes Saved and leaves /s/x. In
	// /s/Saved/Models/..//x it removes just Models, and the path stays inside.
	const FCase Cases[] = {
		{TEXT("/s/Saved/x"), true},
		{TEXT("/s/Saved//x"), true},
		{TEXT("/s/Saved/Models//x/./y"), true},
		{TEXT("/s/Saved/Models/..//x"), true},
		{TEXT("/s/Saved//../x"), false},
		{TEXT("/s/Saved/.//../x"), false},
		{TEXT("/s/Saved/Models//../../x"), false},
		{TEXT("/s/Saved\\\\..\\x"), false},
		// Beyond the root ".." stays at "/", so this is /etc/passwd: it cannot be judged by its prefix.
		{TEXT("/s/Saved/a/../../../../../etc/passwd"), false},
		{TEXT("/s/SavedX/y"), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FPaths::IsUnderDirectory(Case.Path, TEXT("/s/Saved")), Case.bUnder) << Show(Case.Path);
		// The folder is cleaned up as well, so a doubled or trailing slash in it must not change
		// the answer.
		EXPECT_EQ(FPaths::IsUnderDirectory(Case.Path, TEXT("/s//Saved/")), Case.bUnder) << Show(Case.Path);
	}
}

TEST(Paths, MakePathRelativeTo)
{
	struct FCase
	{
		const TCHAR* Path;
		const TCHAR* RelativeTo;
		const TCHAR* Expected;
	};
	// RelativeTo counts up to its last slash, so /a/b/e.txt stands for the folder /a/b. From
	// /a/b/c/ to /a/x/y the common part is /a; leaving c and b takes two "..", giving ../../x/y. A
	// path equal to the folder gives empty text.
	const FCase Cases[] = {
		{TEXT("/a/b/c/d.txt"), TEXT("/a/b/"), TEXT("c/d.txt")},
		{TEXT("/a/b/c/d.txt"), TEXT("/a/b/e.txt"), TEXT("c/d.txt")},
		{TEXT("/a/x/y"), TEXT("/a/b/c/"), TEXT("../../x/y")},
		{TEXT("/a/b"), TEXT("/a/b/"), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		FString Path = Case.Path;
		EXPECT_TRUE(FPaths::MakePathRelativeTo(Path, Case.RelativeTo)) << Show(Case.Path);
		EXPECT_EQ(Path, FString(Case.Expected)) << Show(Case.Path);
	}
	FString OtherDrive = TEXT("D:/x");
	// No relative path leads from one drive to another, so the call has to report failure.
	EXPECT_FALSE(FPaths::MakePathRelativeTo(OtherDrive, TEXT("C:/y/")));
}

TEST(Paths, MakeValidFileNameAndValidatePath)
{
	// Without a replacement, forbidden characters are dropped: the colon, slash, star and the rest
	// vanish while the spaces stay.
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("Living: Room/1*?\"<>|")), FString(TEXT("Living Room1")));
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("a/b\\c:d"), TEXT('_')), FString(TEXT("a_b_c_d")));
	// Control characters such as a tab are forbidden too.
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("tab\there"), TEXT('_')), FString(TEXT("tab_here")));
	// A forbidden replacement character would defeat the purpose.
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("a:b"), TEXT('/')), FString(TEXT("ab")));
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("Salon Halısı #2")), FString(TEXT("Salon Halısı 2")));
	// Nothing is left here, so a caller must be ready for an empty name.
	EXPECT_EQ(FPaths::MakeValidFileName(TEXT("%@^&")), FString());

	FString Reason;
	// The colon of the drive, spaces and letters beyond ASCII are accepted.
	EXPECT_TRUE(FPaths::ValidatePath(TEXT("C:/Projects/Ev Planı/plan.json"), &Reason));
	EXPECT_FALSE(FPaths::ValidatePath(TEXT("/tmp/a|b"), &Reason));
	// The reason names the offending character. The argument can be left out, as the next line
	// does.
	EXPECT_TRUE(Reason.Contains(TEXT("|")));
	EXPECT_FALSE(FPaths::ValidatePath(TEXT("/tmp/what?")));
}

class FPathsFolders : public ::testing::Test
{
protected:
	// Keeps a copy, because the tests replace the command line of the whole process.
	void SetUp() override { SavedCommandLine = FCommandLine::Get(); }
	void TearDown() override
	{
		FCommandLine::Set(*SavedCommandLine);
		// Empty text means no override, so later tests fall back to the other sources.
		FPaths::SetProjectSavedDir(FString());
	}

	FString SavedCommandLine;
};

TEST_F(FPathsFolders, ProjectDirComesFromTheCommandLineFirst)
{
	// The quotes let the value contain a space, and it ends at the closing quote, so -log is not
	// part of it.
	FCommandLine::Set(TEXT("-projectdir=\"/opt/Some Project\" -log"));
	EXPECT_EQ(FPaths::ProjectDir(), FString(TEXT("/opt/Some Project/")));
	// The other folders are built from the project folder and move along with it.
	EXPECT_EQ(FPaths::ProjectContentDir(), FString(TEXT("/opt/Some Project/Content/")));
	EXPECT_EQ(FPaths::ProjectConfigDir(), FString(TEXT("/opt/Some Project/Config/")));
	EXPECT_EQ(FPaths::EngineDir(), FString(TEXT("/opt/Some Project/Engine/")));
	EXPECT_EQ(FPaths::EngineContentDir(), FString(TEXT("/opt/Some Project/Engine/Content/")));
	EXPECT_EQ(FPaths::ProjectIntermediateDir(), FString(TEXT("/opt/Some Project/Intermediate/")));
	FCommandLine::Set(TEXT("-projectdir=/opt/other/./x/.."));
	// The value is collapsed: ".." removes x and "." names nothing. The second command line takes
	// effect at once, so the first answer must not be remembered.
	EXPECT_EQ(FPaths::ProjectDir(), FString(TEXT("/opt/other/")));
}

TEST_F(FPathsFolders, ProjectDirWithoutACommandLineIsWhatTheSearchFinds)
{
	FCommandLine::Set(TEXT(""));
	// A folder from the environment would be taken before the places this test is about, so there
	// is nothing to check when it is set.
	if (!FPlatformMisc::GetEnvironmentVariable(TEXT("HALVORIN_PROJECT_DIR")).IsEmpty())
	{
		GTEST_SKIP() << "HALVORIN_PROJECT_DIR is set";
	}
	const FString Project = FPaths::ProjectDir();
	EXPECT_TRUE(Project.EndsWith(TEXT("/")));
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*(Project + TEXT("Config"))));
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*(Project + TEXT("Content"))));
	EXPECT_EQ(Project, FProjectDirSearch::Run().Directory);
}

// Walks down the order of sources: the override set in code, then -saveddir, then XDG_DATA_HOME,
// and at last the home folder.
TEST_F(FPathsFolders, SavedDirOverrideCommandLineAndDefault)
{
	FCommandLine::Set(TEXT("-saveddir=/var/tmp/hv-saved"));
	EXPECT_EQ(FPaths::ProjectSavedDir(), FString(TEXT("/var/tmp/hv-saved/")));
	EXPECT_EQ(FPaths::GeneratedConfigDir(), FString(TEXT("/var/tmp/hv-saved/Config/")));
	EXPECT_EQ(FPaths::ProjectLogDir(), FString(TEXT("/var/tmp/hv-saved/Logs/")));
	EXPECT_EQ(FPaths::ProjectPersistentDownloadDir(), FString(TEXT("/var/tmp/hv-saved/PersistentDownloadDir/")));
	// The last folder names the platform, so this expectation holds on Linux.
	EXPECT_EQ(FPaths::ScreenShotDir(), FString(TEXT("/var/tmp/hv-saved/Screenshots/Linux/")));

	FPaths::SetProjectSavedDir(TEXT("/srv/test-saved"));
	EXPECT_EQ(FPaths::ProjectSavedDir(), FString(TEXT("/srv/test-saved/")));
	// Empty text clears the override, and the command line counts again.
	FPaths::SetProjectSavedDir(FString());
	EXPECT_EQ(FPaths::ProjectSavedDir(), FString(TEXT("/var/tmp/hv-saved/")));

	FCommandLine::Set(TEXT(""));
	const FString DataHome = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_DATA_HOME"));
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DATA_HOME"), TEXT("/xdg/data"));
	EXPECT_EQ(FPaths::ProjectSavedDir(), FString(TEXT("/xdg/data/Halvorin/")));
	// A null value removes the variable, which brings the default under the home folder into play.
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DATA_HOME"), nullptr);
	EXPECT_EQ(FPaths::ProjectSavedDir(), FString(FPlatformProcess::UserHomeDir()) + TEXT(".local/share/Halvorin/"));
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DATA_HOME"), *DataHome);
}

// The call makes up a name and creates no file. Two calls in a row must still differ, although the
// first leaves nothing on disk to clash with.
TEST(Paths, CreateTempFilenameIsFreshAndInTheFolder)
{
	const FString First = FPaths::CreateTempFilename(TEXT("/tmp"), TEXT("hv-"), TEXT(".bin"));
	const FString Second = FPaths::CreateTempFilename(TEXT("/tmp"), TEXT("hv-"), TEXT(".bin"));
	EXPECT_TRUE(First.StartsWith(TEXT("/tmp/hv-")));
	EXPECT_TRUE(First.EndsWith(TEXT(".bin")));
	EXPECT_NE(First, Second);
	EXPECT_FALSE(FPaths::FileExists(First));
}
