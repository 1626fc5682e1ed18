/*
 * Points the process environment at a temporary configuration folder, writes user-dirs.dirs texts
 * into it and checks which documents folder FPlatformProcess::UserDir reports. The environment is
 * shared by the whole process, so SetUp saves three variables before changing them and TearDown
 * puts them back. The expected precedence is the file's assignment, then XDG_DOCUMENTS_DIR from
 * the environment, then Documents under HOME.
 */
#include "CoreMinimal.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// The environment the documents folder is read from, restored afterwards.
class FDocumentsFolderTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// TearDown pairs Saved with Names by index, so the old values are read in that order and
		// before the calls below overwrite them.
		for (const TCHAR* Name : Names)
		{
			Saved.Add(FPlatformMisc::GetEnvironmentVariable(Name));
		}
		// mkdtemp replaces the X's in place, so this has to be a writable array.
		char Template[] = "/tmp/HalvorinDocuments-XXXXXX";
		ASSERT_NE(mkdtemp(Template), nullptr);
		Root = Template;
		FPlatformMisc::SetEnvironmentVar(TEXT("HOME"), TEXT("/home/tester"));
		FPlatformMisc::SetEnvironmentVar(TEXT("XDG_CONFIG_HOME"), *UTF8ToFString(Root));
		FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DOCUMENTS_DIR"), nullptr);
	}

	void TearDown() override
	{
		for (int32 Index = 0; Index < Saved.Num(); ++Index)
		{
			// An empty saved value goes back as nullptr, the argument SetUp uses to clear
			// XDG_DOCUMENTS_DIR.
			FPlatformMisc::SetEnvironmentVar(Names[Index], Saved[Index].IsEmpty() ? nullptr : *Saved[Index]);
		}
		std::error_code Error;
		std::filesystem::remove_all(Root, Error);
	}

	void WriteUserDirs(const std::string& Text)
	{
		// The temporary stream closes at the end of the statement, so the text is on disk before
		// UserDir is asked, and opening it truncates the previous case.
		std::ofstream(Root + "/user-dirs.dirs") << Text;
	}

	static std::string Documents()
	{
		return FStringToUTF8(FPlatformProcess::UserDir());
	}

	const TCHAR* Names[3] = {TEXT("HOME"), TEXT("XDG_CONFIG_HOME"), TEXT("XDG_DOCUMENTS_DIR")};
	TArray<FString> Saved;
	std::string Root;
};
} // namespace

TEST_F(FDocumentsFolderTest, ReadsUserDirsAsTheShellWould)
{
	// Once C++ has unescaped it, the second value reads "${HOME}/Dok\"um\$", and the shell's own
	// escapes then give /home/tester/Dok"um$/.
	const std::pair<std::string, std::string> Cases[] = {
		{"XDG_DOCUMENTS_DIR=\"$HOME/Belgeler\"\n", "/home/tester/Belgeler/"},
		{"XDG_DOCUMENTS_DIR=\"${HOME}/Dok\\\"um\\$\"\n", "/home/tester/Dok\"um$/"},
		{"XDG_DOCUMENTS_DIR='/data/My Documents'\n", "/data/My Documents/"},
		{"XDG_DOCUMENTS_DIR=/data/Belgeler # moved\n", "/data/Belgeler/"},
		{"  XDG_DOCUMENTS_DIR=\"/data/Çalışma\"\n", "/data/Çalışma/"},
		// The last assignment wins, comments and other folders aside.
		{"XDG_DOCUMENTS_DIR=\"/first\"\n# XDG_DOCUMENTS_DIR=\"/commented\"\nXDG_DESKTOP_DIR=\"/desk\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/second/"},
		// "$HOME" alone is the disabled form: the home folder itself.
		{"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/tester/"},
		// $HOMEDIR is some other variable, and relative or empty values are no folder: the default serves.
		{"XDG_DOCUMENTS_DIR=\"$HOMEDIR/x\"\n", "/home/tester/Documents/"},
		{"XDG_DOCUMENTS_DIR=\"Documents\"\n", "/home/tester/Documents/"},
		{"XDG_DOCUMENTS_DIR=\"\"\n", "/home/tester/Documents/"},
		{"XDG_DOCUMENTS_DIR=\"/unterminated\n", "/unterminated/"},
		{"", "/home/tester/Documents/"},
	};
	for (const auto& [File, Expected] : Cases)
	{
		WriteUserDirs(File);
		EXPECT_EQ(Documents(), Expected) << File;
	}
}

TEST_F(FDocumentsFolderTest, FileOverridesTheVariable)
{
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DOCUMENTS_DIR"), TEXT("/from/environment"));
	EXPECT_EQ(Documents(), "/from/environment/");
	WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Belgeler\"\n");
	EXPECT_EQ(Documents(), "/home/tester/Belgeler/");
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DOCUMENTS_DIR"), TEXT("relative"));
	// With the file gone, the relative variable is the one candidate left, and it gives way to the
	// default.
	std::filesystem::remove(Root + "/user-dirs.dirs");
	EXPECT_EQ(Documents(), "/home/tester/Documents/");
}
