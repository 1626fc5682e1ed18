#include "CoreMinimal.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "LogCaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
std::string Show(const FString& Text)
{
	return FStringToUTF8(Text);
}

std::vector<std::string> Narrow(const TArray<FString>& Argv)
{
	std::vector<std::string> Result;
	for (const FString& Argument : Argv)
	{
		Result.push_back(FStringToUTF8(Argument));
	}
	return Result;
}

// Records what would have been started, keeps warnings off the console, and restores the real launcher.
class FLaunchTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FPlatformProcess::SetLauncherForTesting([this](const TArray<FString>& Argv)
												{
			Calls.push_back(Narrow(Argv));
			return bLauncherSucceeds; });
		Root = std::filesystem::temp_directory_path() / ("HalvorinLaunchTests-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Root / "Folder");
		std::ofstream(Root / "Folder" / "Plan.txt") << "plan";
	}

	void TearDown() override
	{
		FPlatformProcess::SetLauncherForTesting(nullptr);
		std::error_code Error;
		std::filesystem::remove_all(Root, Error);
	}

	int32 CountWarnings()
	{
		int32 Count = 0;
		for (const FBufferedLine& Line : Log.TakeLines())
		{
			Count += Line.Verbosity == ELogVerbosity::Warning ? 1 : 0;
		}
		return Count;
	}

	FString PathOf(const std::filesystem::path& Path) const
	{
		return UTF8ToFString(Path.string());
	}

	FTestLogCapture Log;
	std::vector<std::vector<std::string>> Calls;
	bool bLauncherSucceeds = true;
	std::filesystem::path Root;
};

struct FURLCase
{
	const TCHAR* URL;
	bool bAccepted;
};

const FURLCase URLCases[] = {
	{TEXT("https://example.com"), true},
	{TEXT("https://example.com/"), true},
	{TEXT("HTTPS://Example.COM/Path"), true},
	{TEXT("https://shop.example.com:8443/catalog/item?id=42&lang=tr#top"), true},
	{TEXT("https://example.com/sign-in?state=a%2Fb&code_challenge=abc-_~"), true},
	{TEXT("https://[2001:db8::1]/"), true},
	{TEXT("https://192.0.2.7/"), true},
	{TEXT("http://127.0.0.1:51234/callback?code=x"), true},
	{TEXT("http://localhost:8080/"), true},
	{TEXT("http://LOCALHOST/"), true},
	{TEXT("http://[::1]:9000/"), true},

	{nullptr, false},
	{TEXT(""), false},
	{TEXT("http://example.com/"), false},
	{TEXT("http://127.0.0.2/"), false},
	{TEXT("http://localhost.example.com/"), false},
	{TEXT("http://127.0.0.1.example.com/"), false},
	{TEXT("http://[::2]/"), false},
	{TEXT("file:///etc/passwd"), false},
	{TEXT("file://localhost/etc/passwd"), false},
	{TEXT("javascript:alert(1)"), false},
	{TEXT("javascript://example.com/%0Aalert(1)"), false},
	{TEXT("data:text/html,<script>alert(1)</script>"), false},
	{TEXT("halvorin://open?project=1"), false},
	{TEXT("ftp://example.com/"), false},
	{TEXT("mailto:someone@example.com"), false},
	{TEXT("example.com"), false},
	{TEXT("//example.com/"), false},
	{TEXT("https:example.com"), false},
	{TEXT("https:/example.com"), false},
	{TEXT("https://"), false},
	{TEXT("https:///path"), false},
	{TEXT("https://example.com/a b"), false},
	{TEXT(" https://example.com/"), false},
	{TEXT("https://example.com/\n--new-window"), false},
	{TEXT("https://example.com/\t"), false},
	{TEXT("https://example.com/\x7F"), false},
	{TEXT("https://example.com/\x1B[31m"), false},
	{TEXT("-https://example.com/"), false},
	{TEXT("--help"), false},
	{TEXT("https://example.com@evil.example/"), false},
	{TEXT("https://user:pass@example.com/"), false},
	{TEXT("https://example.com\\@evil.example/"), false},
	{TEXT("https://example.com/\"onmouseover"), false},
	{TEXT("https://example.com/<x>"), false},
	{TEXT("https://exa\u0301mple.com/"), false},
	{TEXT("https://\u0435xample.com/"), false},
	{TEXT("https://example.com/%"), false},
	{TEXT("https://example.com/%zz"), false},
	{TEXT("https://example.com/%4"), false},
	{TEXT("https://ex_ample.com/"), false},
	{TEXT("https://-example.com/"), false},
	{TEXT("https://example..com/"), false},
	{TEXT("https://example.com:/"), false},
	{TEXT("https://example.com:0/"), false},
	{TEXT("https://example.com:65536/"), false},
	{TEXT("https://example.com:443x/"), false},
	{TEXT("https://[::1/"), false},
	{TEXT("https://[example.com]/"), false},
	{TEXT("https://%65xample.com/"), false},
};

TEST_F(FLaunchTest, URLTableDecidesWhatIsOpened)
{
	for (const FURLCase& Case : URLCases)
	{
		const std::string Label = Case.URL ? Show(Case.URL) : std::string("(null)");
		Calls.clear();
		const int32 WarningsBefore = CountWarnings();
		FString Reason;
		EXPECT_EQ(FPlatformProcess::CanLaunchURL(Case.URL, &Reason), Case.bAccepted) << Label;
		FString Error = TEXT("stale");
		EXPECT_EQ(FPlatformProcess::LaunchURL(Case.URL, nullptr, &Error), Case.bAccepted) << Label;
		if (Case.bAccepted)
		{
			EXPECT_TRUE(Error.IsEmpty()) << Label;
			ASSERT_EQ(Calls.size(), 1u) << Label;
			EXPECT_EQ(Calls[0], (std::vector<std::string>{"xdg-open", Show(Case.URL)})) << Label;
		}
		else
		{
			EXPECT_FALSE(Reason.IsEmpty()) << Label;
			EXPECT_EQ(Error, Reason) << Label;
			EXPECT_TRUE(Calls.empty()) << Label;
			EXPECT_EQ(CountWarnings(), WarningsBefore + 1) << Label;
		}
	}
}

TEST_F(FLaunchTest, RefusalNeverLogsTheURL)
{
	EXPECT_FALSE(FPlatformProcess::LaunchURL(TEXT("http://example.com/?token=SECRET-TOKEN"), nullptr, nullptr));
	const TArray<FBufferedLine> Lines = Log.TakeLines();
	ASSERT_EQ(Lines.Num(), 1);
	EXPECT_FALSE(Lines[0].Data.Contains(TEXT("SECRET-TOKEN"))) << Show(Lines[0].Data);
}

TEST_F(FLaunchTest, ParmsAreAppendedAndCheckedWithTheURL)
{
	EXPECT_TRUE(FPlatformProcess::LaunchURL(TEXT("https://example.com/search"), TEXT("?q=rug"), nullptr));
	ASSERT_EQ(Calls.size(), 1u);
	EXPECT_EQ(Calls[0], (std::vector<std::string>{"xdg-open", "https://example.com/search?q=rug"}));

	FString Error;
	EXPECT_FALSE(FPlatformProcess::LaunchURL(TEXT("https://example.com/search"), TEXT("?q=a rug"), &Error));
	EXPECT_FALSE(Error.IsEmpty());
	EXPECT_FALSE(FPlatformProcess::LaunchURL(TEXT("https://example.com"), TEXT("@evil.example/"), &Error));
	EXPECT_EQ(Calls.size(), 1u);
}

TEST_F(FLaunchTest, LauncherFailureIsReported)
{
	bLauncherSucceeds = false;
	FString Error;
	EXPECT_FALSE(FPlatformProcess::LaunchURL(TEXT("https://example.com/"), nullptr, &Error));
	EXPECT_FALSE(Error.IsEmpty());
	EXPECT_EQ(Calls.size(), 1u);
	EXPECT_FALSE(FPlatformProcess::ExploreFolder(*PathOf(Root / "Folder")));
}

TEST_F(FLaunchTest, ExploreFolderOpensOnlyExistingLocalFolders)
{
	const std::string Folder = (Root / "Folder").string();
	struct FCase
	{
		std::string Path;
		bool bOpened;
		std::string Opened;
	};
	const FCase Cases[] = {
		{Folder, true, Folder},
		{Folder + "/", true, Folder},
		{Folder + "/Plan.txt", true, Folder},
		{Folder + "/../Folder/./Plan.txt", true, Folder},
		{"/", true, "/"},
		{Folder + "/Missing", false, ""},
		{Folder + "/Missing/Plan.txt", false, ""},
		{Folder + "/Plan.txt/", false, ""},
		{"Folder", false, ""},
		{"./Folder", false, ""},
		{"", false, ""},
		{"-" + Folder, false, ""},
		{"file://" + Folder, false, ""},
		{Folder + "\n", false, ""},
	};
	for (const FCase& Case : Cases)
	{
		Calls.clear();
		EXPECT_EQ(FPlatformProcess::ExploreFolder(*UTF8ToFString(Case.Path)), Case.bOpened) << Case.Path;
		if (Case.bOpened)
		{
			ASSERT_EQ(Calls.size(), 1u) << Case.Path;
			EXPECT_EQ(Calls[0], (std::vector<std::string>{"xdg-open", Case.Opened})) << Case.Path;
		}
		else
		{
			EXPECT_TRUE(Calls.empty()) << Case.Path;
		}
	}
	EXPECT_FALSE(FPlatformProcess::ExploreFolder(nullptr));
}

// The real launcher, with a stand-in xdg-open that reports its arguments and standard streams through a FIFO.
class FLaunchProcessTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FPlatformProcess::SetLauncherForTesting(nullptr);
		SavedPath = FPlatformMisc::GetEnvironmentVariable(TEXT("PATH"));
		Root = std::filesystem::temp_directory_path() / ("HalvorinLaunchProcessTests-" + std::to_string(::getpid()));
		std::filesystem::create_directories(Root / "bin");
		std::filesystem::create_directories(Root / "empty");
		Fifo = Root / "report";
		ASSERT_EQ(mkfifo(Fifo.c_str(), 0600), 0);
	}

	void TearDown() override
	{
		FPlatformMisc::SetEnvironmentVar(TEXT("PATH"), *SavedPath);
		std::error_code Error;
		std::filesystem::remove_all(Root, Error);
	}

	void InstallFakeOpener()
	{
		const std::filesystem::path Script = Root / "bin" / "xdg-open";
		std::ofstream(Script) << "#!/bin/sh\n"
								 "PATH=/usr/bin:/bin\n"
								 "IN=$(readlink /proc/$$/fd/0); OUT=$(readlink /proc/$$/fd/1)\n"
								 "{ echo \"$#\"; for A in \"$@\"; do echo \"$A\"; done; echo \"$IN\"; echo \"$OUT\"; } > '"
							  << Fifo.string() << "'\n";
		std::filesystem::permissions(Script, std::filesystem::perms::owner_all);
		FPlatformMisc::SetEnvironmentVar(TEXT("PATH"), *UTF8ToFString((Root / "bin").string()));
	}

	// Waits, with a generous time-out, for the stand-in to write its report and close the FIFO.
	std::string ReadReport(int ReadEnd)
	{
		std::string Report;
		for (;;)
		{
			pollfd Poll{ReadEnd, POLLIN, 0};
			if (poll(&Poll, 1, 20000) <= 0)
			{
				ADD_FAILURE() << "the launched program did not report in time";
				return Report;
			}
			char Buffer[512];
			const ssize_t Count = read(ReadEnd, Buffer, sizeof(Buffer));
			if (Count > 0)
			{
				Report.append(Buffer, static_cast<size_t>(Count));
			}
			else if (Count == 0 && !Report.empty())
			{
				return Report;
			}
			else if (Count < 0 && errno != EAGAIN && errno != EINTR)
			{
				ADD_FAILURE() << "reading the report failed";
				return Report;
			}
		}
	}

	FString SavedPath;
	std::filesystem::path Root;
	std::filesystem::path Fifo;
};

TEST_F(FLaunchProcessTest, StartsXdgOpenDetachedWithTheArgumentVector)
{
	InstallFakeOpener();
	const int ReadEnd = open(Fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
	ASSERT_GE(ReadEnd, 0);
	// Characters a shell would act on reach the program as they are.
	const char* URL = "https://example.com/a?b=c&d='e'$(id);ls*";
	FString Error;
	ASSERT_TRUE(FPlatformProcess::LaunchURL(*UTF8ToFString(URL), nullptr, &Error)) << Show(Error);
	const std::string Report = ReadReport(ReadEnd);
	close(ReadEnd);
	EXPECT_EQ(Report, std::string("1\n") + URL + "\n/dev/null\n/dev/null\n");

	// The intermediate child was reaped and the program itself belongs to init, so nothing is left to wait for.
	int Status = 0;
	EXPECT_EQ(waitpid(-1, &Status, WNOHANG), -1);
	EXPECT_EQ(errno, ECHILD);
}

TEST_F(FLaunchProcessTest, MissingXdgOpenFailsWithAReason)
{
	FPlatformMisc::SetEnvironmentVar(TEXT("PATH"), *UTF8ToFString((Root / "empty").string()));
	GLog->RemoveOutputDevice(FOutputDeviceStdErr::Get());
	FString Error;
	EXPECT_FALSE(FPlatformProcess::LaunchURL(TEXT("https://example.com/"), nullptr, &Error));
	GLog->AddOutputDevice(FOutputDeviceStdErr::Get());
	EXPECT_TRUE(Error.Contains(TEXT("xdg-open"))) << Show(Error);
}
} // namespace
