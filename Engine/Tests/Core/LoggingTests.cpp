/*
 * Exercises logging from the UE_LOG macros through the global redirector down to the buffered and
 * file devices. Most tests put an FTestLogCapture on the stack, log a few lines, then take back
 * what came through GLog and compare text, category and verbosity. The file tests write real logs
 * inside an FTempFolder and read them back as bytes. Category verbosities, GLog's device list, the
 * process clock and GFrameCounter are shared by the whole process, so tests that change them put
 * them back for those that follow.
 */
#include "CoreMinimal.h"
#include "CoreGlobals.h"
#include "HAL/ProcessClock.h"
#include "Logging/LogMacros.h"
#include "Misc/BufferedOutputDevice.h"
#include "Misc/DateTime.h"
#include "Misc/OutputDeviceFile.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/OutputDeviceStdErr.h"
#include "LogCaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

// The second argument is the verbosity a category starts with, the third the ceiling compiled into
// it. This one starts at Warning but can be raised to any level at run time.
DEFINE_LOG_CATEGORY_STATIC(LogTestWarnings, Warning, All);
// The starting Log lies above the Warning ceiling, so the ceiling has to win.
DEFINE_LOG_CATEGORY_STATIC(LogTestCompiledToWarning, Log, Warning);
// The command tests return this category to its starting Log by naming it without a verbosity.
DEFINE_LOG_CATEGORY_STATIC(LogTestCommands, Log, All);

namespace
{
// gtest compares and prints std::string, so engine text is converted before it meets a narrow
// literal.
std::string ToUtf8(const FString& Text)
{
	return FStringToUTF8(Text);
}

// A temporary folder removed with the fixture.
class FTempFolder
{
public:
	FTempFolder()
	{
		// The process id keeps test processes running side by side apart; the counter does the
		// same for several folders within one process.
		Path = std::filesystem::temp_directory_path() / ("HalvorinLoggingTests-" + std::to_string(::getpid()) + "-" + std::to_string(NextId++));
		std::filesystem::create_directories(Path);
	}

	~FTempFolder()
	{
		// With an error code remove_all reports failure instead of throwing, and an exception
		// leaving a destructor would end the whole test run.
		std::error_code Error;
		std::filesystem::remove_all(Path, Error);
	}

	std::filesystem::path Path;

private:
	static inline int32 NextId = 0;
};

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, which the
// callers notice as a wrong line count.
std::string ReadFile(const std::filesystem::path& Path)
{
	std::ifstream Stream(Path, std::ios::binary);
	return std::string(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

// Splits at newlines and drops them. A final newline adds no empty entry, so "a\nb\n" gives two
// lines and the size equals the number of log lines written.
std::vector<std::string> SplitLines(const std::string& Text)
{
	std::vector<std::string> Lines;
	std::stringstream Stream(Text);
	for (std::string Line; std::getline(Stream, Line);)
	{
		Lines.push_back(Line);
	}
	return Lines;
}
} // namespace

// Logs one line at each level from Error to VeryVerbose for every row and compares the set of
// levels that arrived. Fatal is left out because it would stop the process.
TEST(Logging, CategoryPrintsOnlyUpToItsVerbosity)
{
	struct FCase
	{
		ELogVerbosity::Type CategoryVerbosity;
		std::set<ELogVerbosity::Type> Printed;
	};
	// In the Log row, for example, e, w, d and l must arrive while v and vv are dropped.
	const FCase Cases[] = {
		{ELogVerbosity::Warning, {ELogVerbosity::Error, ELogVerbosity::Warning}},
		{ELogVerbosity::Log, {ELogVerbosity::Error, ELogVerbosity::Warning, ELogVerbosity::Display, ELogVerbosity::Log}},
		{ELogVerbosity::VeryVerbose,
		 {ELogVerbosity::Error, ELogVerbosity::Warning, ELogVerbosity::Display, ELogVerbosity::Log, ELogVerbosity::Verbose, ELogVerbosity::VeryVerbose}},
		{ELogVerbosity::NoLogging, {}},
	};
	EXPECT_EQ(LogTestWarnings.GetVerbosity(), ELogVerbosity::Warning);
	for (const FCase& Case : Cases)
	{
		// A new capture for each row keeps the lines of earlier rows out of the set.
		FTestLogCapture Capture;
		LogTestWarnings.SetVerbosity(Case.CategoryVerbosity);
		UE_LOG(LogTestWarnings, Error, TEXT("e"));
		UE_LOG(LogTestWarnings, Warning, TEXT("w"));
		UE_LOG(LogTestWarnings, Display, TEXT("d"));
		UE_LOG(LogTestWarnings, Log, TEXT("l"));
		UE_LOG(LogTestWarnings, Verbose, TEXT("v"));
		UE_LOG(LogTestWarnings, VeryVerbose, TEXT("vv"));
		std::set<ELogVerbosity::Type> Printed;
		for (const FBufferedLine& Line : Capture.TakeLines())
		{
			Printed.insert(Line.Verbosity);
		}
		EXPECT_EQ(Printed, Case.Printed) << "category at " << ToUtf8(ToString(Case.CategoryVerbosity));
	}
	// SuppressedLinesDoNotEvaluateTheirArguments needs this category back at Warning.
	LogTestWarnings.ResetFromDefault();
	EXPECT_EQ(LogTestWarnings.GetVerbosity(), ELogVerbosity::Warning);
}

TEST(Logging, RuntimeVerbosityNeverExceedsCompileTimeVerbosity)
{
	FTestLogCapture Capture;
	// Asks for everything, yet the category must stay clamped to the Warning it was compiled with.
	LogTestCompiledToWarning.SetVerbosity(ELogVerbosity::All);
	EXPECT_EQ(LogTestCompiledToWarning.GetVerbosity(), ELogVerbosity::Warning);
	EXPECT_TRUE(LogTestCompiledToWarning.IsSuppressed(ELogVerbosity::Log));
	UE_LOG(LogTestCompiledToWarning, Log, TEXT("never"));
	UE_LOG(LogTestCompiledToWarning, Warning, TEXT("kept"));
	TArray<FBufferedLine> Lines = Capture.TakeLines();
	ASSERT_EQ(Lines.Num(), 1);
	EXPECT_EQ(ToUtf8(Lines[0].Data), "kept");
}

TEST(Logging, LineCarriesFormattedTextCategoryAndVerbosity)
{
	FTestLogCapture Capture;
	// The dotless i lies outside ASCII, so text damaged on its way through %s would no longer
	// compare equal.
	const FString Name(TEXT("halı"));
	UE_LOG(LogTemp, Warning, TEXT("%s has %d items at %.1f%%"), *Name, 3, 12.5);
	UE_LOG(LogCore, Display, TEXT("no arguments"));
	TArray<FBufferedLine> Lines = Capture.TakeLines();
	ASSERT_EQ(Lines.Num(), 2);
	EXPECT_EQ(ToUtf8(Lines[0].Data), "halı has 3 items at 12.5%");
	EXPECT_EQ(Lines[0].Category, FName(TEXT("LogTemp")));
	EXPECT_EQ(Lines[0].Verbosity, ELogVerbosity::Warning);
	EXPECT_EQ(Lines[1].Category, FName(TEXT("LogCore")));
}

namespace
{
class FClassWithCategory
{
public:
	// Starting at Verbose lets the line from Report through without a SetVerbosity call.
	DECLARE_LOG_CATEGORY_CLASS(LogTestClassCategory, Verbose, All);

	static void Report()
	{
		UE_LOG(LogTestClassCategory, Verbose, TEXT("from the class"));
	}
};

// The macro in the class only declares the static category; this supplies the object, once, at
// namespace scope.
DEFINE_LOG_CATEGORY_CLASS(FClassWithCategory, LogTestClassCategory);
} // namespace

// The category is recorded under its bare name, without the class in front.
TEST(Logging, ClassCategoriesLogLikeOthers)
{
	FTestLogCapture Capture;
	FClassWithCategory::Report();
	TArray<FBufferedLine> Lines = Capture.TakeLines();
	ASSERT_EQ(Lines.Num(), 1);
	EXPECT_EQ(Lines[0].Category, FName(TEXT("LogTestClassCategory")));
	EXPECT_EQ(Lines[0].Verbosity, ELogVerbosity::Verbose);
}

TEST(Logging, SuppressedLinesDoNotEvaluateTheirArguments)
{
	FTestLogCapture Capture;
	int32 Evaluations = 0;
	// Each call leaves a trace in Evaluations, which tells whether the macro touched its
	// arguments.
	auto Expensive = [&Evaluations]()
	{ return ++Evaluations; };
	// Verbose is more detailed than the category's Warning, so the macro must stop before it
	// evaluates the arguments.
	UE_LOG(LogTestWarnings, Verbose, TEXT("%d"), Expensive());
	EXPECT_EQ(Evaluations, 0);
	// An Error would pass the category here; the false condition alone holds it back.
	UE_CLOG(false, LogTestWarnings, Error, TEXT("%d"), Expensive());
	EXPECT_EQ(Evaluations, 0);
	UE_CLOG(true, LogTestWarnings, Error, TEXT("%d"), Expensive());
	EXPECT_EQ(Evaluations, 1);
	EXPECT_EQ(Capture.TakeLines().Num(), 1);
}

TEST(Logging, LogCommandsSetCategoriesNowAndLater)
{
	// The first command finds a registered category and acts at once. The second names a category
	// that does not exist yet, so the request has to be kept until one registers.
	ApplyLogCommands(TEXT("LogTestCommands Verbose, LogTestLateCategory off"));
	EXPECT_EQ(LogTestCommands.GetVerbosity(), ELogVerbosity::Verbose);
	{
		// Constructing the category registers it, and the waiting "off" overrides its own default
		// of Log.
		FLogCategory<ELogVerbosity::Log, ELogVerbosity::All> LateCategory(TEXT("LogTestLateCategory"));
		EXPECT_EQ(LateCategory.GetVerbosity(), ELogVerbosity::NoLogging);
		EXPECT_EQ(FindLogCategory(FName(TEXT("LogTestLateCategory"))), &LateCategory);
	}
	// The destructor must unregister the category, or the lookup would return a pointer to a dead
	// object.
	EXPECT_EQ(FindLogCategory(FName(TEXT("LogTestLateCategory"))), nullptr);

	// A name without a verbosity goes back to the default, here from Verbose to Log, and the name
	// matches in spite of its case.
	ApplyLogCommands(TEXT("logtestcommands"));
	EXPECT_EQ(LogTestCommands.GetVerbosity(), ELogVerbosity::Log);

	// Hostile or malformed commands change nothing and never crash.
	const TCHAR* Garbage[] = {TEXT(""), TEXT(",,,"), TEXT("LogTestCommands Loud"), TEXT("LogTestCommands Verbose Extra"), TEXT("   ,  LogTestCommands   ")};
	// "Loud" is no verbosity and "Verbose Extra" has a word too many, so both are refused whole.
	// The last entry is a proper reset, which also ends at Log.
	for (const TCHAR* Commands : Garbage)
	{
		ApplyLogCommands(Commands);
		EXPECT_EQ(LogTestCommands.GetVerbosity(), ELogVerbosity::Log) << ToUtf8(Commands);
	}
	// No category of this name is alive any more, so the reset runs with a name that finds
	// nothing.
	ApplyLogCommands(TEXT("LogTestLateCategory"));
}

TEST(Logging, LogCommandsComeFromTheCommandLine)
{
	// The value is quoted because it holds spaces; the switches around it must not leak into the
	// commands.
	EXPECT_TRUE(ApplyLogCommandsFromCommandLine(TEXT("Halvorin -windowed -LogCmds=\"LogTestCommands VeryVerbose, LogTemp Warning\" -nosound")));
	EXPECT_EQ(LogTestCommands.GetVerbosity(), ELogVerbosity::VeryVerbose);
	EXPECT_EQ(LogTemp.GetVerbosity(), ELogVerbosity::Warning);
	EXPECT_FALSE(ApplyLogCommandsFromCommandLine(TEXT("Halvorin -windowed")));
	// Resets both categories. Later tests log to LogTemp at Display and Log, which would be
	// dropped if it stayed at Warning.
	ApplyLogCommands(TEXT("LogTestCommands, LogTemp"));
	EXPECT_EQ(LogTestCommands.GetVerbosity(), ELogVerbosity::Log);
	EXPECT_EQ(LogTemp.GetVerbosity(), ELogVerbosity::Log);
}

TEST(Logging, VerbosityNamesRoundTrip)
{
	const ELogVerbosity::Type All[] = {ELogVerbosity::NoLogging, ELogVerbosity::Fatal, ELogVerbosity::Error, ELogVerbosity::Warning,
									   ELogVerbosity::Display, ELogVerbosity::Log, ELogVerbosity::Verbose, ELogVerbosity::VeryVerbose};
	for (ELogVerbosity::Type Verbosity : All)
	{
		EXPECT_EQ(ParseLogVerbosityFromString(FString(ToString(Verbosity))), Verbosity) << ToUtf8(ToString(Verbosity));
	}
	// Parsing ignores surrounding spaces and case.
	EXPECT_EQ(ParseLogVerbosityFromString(TEXT("  warning ")), ELogVerbosity::Warning);
	EXPECT_EQ(ParseLogVerbosityFromString(TEXT("OFF")), ELogVerbosity::NoLogging);
	// NumVerbosity is the answer for an unknown word, so callers can tell it from a real level.
	EXPECT_EQ(ParseLogVerbosityFromString(TEXT("Loud")), ELogVerbosity::NumVerbosity);
	// A value outside the enum gets a fixed text instead of an index past the known names.
	EXPECT_EQ(std::u16string(ToString(static_cast<ELogVerbosity::Type>(12))), u"UnknownVerbosity");
}

TEST(Logging, FormatsLinesAsTheEngine)
{
	const int64 Ticks = FDateTime(2026, 12, 21, 14, 0, 30, 123).GetTicks();
	// With the clock frozen, the time stamp can be compared as exact text, down to the 123
	// milliseconds.
	FProcessClock::UseSimulatedTime(Ticks);
	const uint64 SavedFrameCounter = GFrameCounter;
	// The prefix shows the frame modulo 1000, padded to three places: 1007 becomes "[  7]".
	GFrameCounter = 1007;
	struct FCase
	{
		ELogVerbosity::Type Verbosity;
		const TCHAR* Category;
		ELogTimes::Type Times;
		const char* Expected;
	};
	// Log is the one level here printed without its name. A line with no category loses the
	// category prefix, and ELogTimes::None drops both the time and the frame.
	const FCase Cases[] = {
		{ELogVerbosity::Warning, TEXT("LogTemp"), ELogTimes::UTC, "[2026.12.21-14.00.30:123][  7]LogTemp: Warning: text"},
		{ELogVerbosity::Log, TEXT("LogTemp"), ELogTimes::UTC, "[2026.12.21-14.00.30:123][  7]LogTemp: text"},
		{ELogVerbosity::Display, TEXT("LogCore"), ELogTimes::None, "LogCore: Display: text"},
		{ELogVerbosity::Error, nullptr, ELogTimes::None, "Error: text"},
		{ELogVerbosity::Log, nullptr, ELogTimes::None, "text"},
	};
	for (const FCase& Case : Cases)
	{
		const FName Category = Case.Category ? FName(Case.Category) : FName(NAME_None);
		EXPECT_EQ(ToUtf8(FOutputDeviceHelper::FormatLogLine(Case.Verbosity, Category, TEXT("text"), Case.Times)), Case.Expected);
	}
	// Nothing above returns early, so the counter and the clock are always restored.
	GFrameCounter = SavedFrameCounter;
	FProcessClock::UseRealTime();
}

TEST(Logging, FileDeviceWritesUtf8LinesAndKeepsABackup)
{
	FTempFolder Temp;
	// The Logs folder does not exist yet, so the device has to create it before the file.
	const std::filesystem::path LogPath = Temp.Path / "Logs" / "Halvorin.log";
	const FString LogPathText = UTF8ToFString(LogPath.string());
	{
		// The braces close each device before the next one opens the same path.
		FOutputDeviceFile Device(*LogPathText);
		ASSERT_TRUE(Device.IsOpened());
		Device.Serialize(TEXT("Kırmızı halı ✓"), ELogVerbosity::Warning, FName(TEXT("LogTemp")));
		Device.Log(TEXT("plain"));
		// Flushed per line: the text is on disk before the device closes.
		const std::vector<std::string> Lines = SplitLines(ReadFile(LogPath));
		ASSERT_EQ(Lines.size(), 2u);
		// The pattern leaves the date and frame open, as this device runs on the real clock, but
		// fixes their layout.
		EXPECT_TRUE(std::regex_match(Lines[0], std::regex(R"(\[\d{4}\.\d\d\.\d\d-\d\d\.\d\d\.\d\d:\d{3}\]\[ *\d+\]LogTemp: Warning: Kırmızı halı ✓)"))) << Lines[0];
		EXPECT_TRUE(Lines[1].ends_with("]plain")) << Lines[1];
	}
	{
		// Opening an existing log moves it aside as a backup and starts an empty file. So the
		// backup keeps the first run's two lines and the log holds one.
		FOutputDeviceFile Second(*LogPathText);
		Second.Log(TEXT("second run"));
	}
	int32 NumBackups = 0;
	for (const auto& Entry : std::filesystem::directory_iterator(LogPath.parent_path()))
	{
		const std::string Name = Entry.path().filename().string();
		if (Name.starts_with("Halvorin-backup-") && Name.ends_with(".log"))
		{
			++NumBackups;
			EXPECT_EQ(SplitLines(ReadFile(Entry.path())).size(), 2u);
		}
	}
	EXPECT_EQ(NumBackups, 1);
	EXPECT_EQ(SplitLines(ReadFile(LogPath)).size(), 1u);

	{
		// With the last argument true the existing file is continued: one line from the second run
		// and this one make two.
		FOutputDeviceFile Appender(*LogPathText, false, true);
		Appender.Log(TEXT("appended"));
	}
	EXPECT_EQ(SplitLines(ReadFile(LogPath)).size(), 2u);
}

TEST(Logging, FileDeviceThatCannotOpenDoesNothing)
{
	FTempFolder Temp;
	// A folder in the way of the file.
	std::filesystem::create_directories(Temp.Path / "Taken.log");
	FOutputDeviceFile Device(*UTF8ToFString((Temp.Path / "Taken.log").string()), true);
	EXPECT_FALSE(Device.IsOpened());
	// Passing means that both calls return quietly although there is no file behind the device.
	Device.Log(TEXT("lost"));
	Device.Flush();
	FOutputDeviceFile Empty(TEXT(""));
	EXPECT_FALSE(Empty.IsOpened());
}

TEST(Logging, LinesFromManyThreadsArriveWhole)
{
	FTempFolder Temp;
	const std::filesystem::path LogPath = Temp.Path / "Threads.log";
	FOutputDeviceFile File(*UTF8ToFString(LogPath.string()));
	FTestLogCapture Capture;
	// The file and the capture both receive every line, so whole lines are checked on disk and the
	// total in memory.
	GLog->AddOutputDevice(&File);

	constexpr int32 NumThreads = 8;
	constexpr int32 NumLines = 200;
	std::vector<std::thread> Threads;
	for (int32 ThreadIndex = 0; ThreadIndex < NumThreads; ++ThreadIndex)
	{
		// ThreadIndex is captured by value, because the loop changes it while the threads run.
		Threads.emplace_back(
			[ThreadIndex]()
			{
				for (int32 Index = 0; Index < NumLines; ++Index)
				{
					UE_LOG(LogTemp, Display, TEXT("thread %d line %d %s"), ThreadIndex, Index, TEXT("with a tail long enough to be written in pieces"));
				}
			});
	}
	// All threads must finish before the file device is removed, or the last lines could miss it.
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// GLog holds only a pointer to this local, so it has to be removed before the device goes out
	// of scope.
	GLog->RemoveOutputDevice(&File);

	EXPECT_EQ(Capture.TakeLines().Num(), NumThreads * NumLines);
	const std::vector<std::string> Lines = SplitLines(ReadFile(LogPath));
	ASSERT_EQ(Lines.size(), static_cast<size_t>(NumThreads * NumLines));
	// The match covers the entire line, so pieces of two lines mixed together fail. One digit for
	// the thread is enough for up to ten threads.
	const std::regex Whole(R"(\[[^\]]+\]\[ *\d+\]LogTemp: Display: thread (\d) line (\d+) with a tail long enough to be written in pieces)");
	// Holds the line number expected next from each thread. Lines of different threads may
	// interleave freely.
	std::vector<int32> NextLine(NumThreads, 0);
	for (const std::string& Line : Lines)
	{
		std::smatch Match;
		ASSERT_TRUE(std::regex_match(Line, Match, Whole)) << Line;
		const int32 ThreadIndex = std::stoi(Match[1]);
		// Each thread's lines keep their order.
		EXPECT_EQ(std::stoi(Match[2]), NextLine[ThreadIndex]++);
	}
}

TEST(Logging, RedirectorStopsCallingARemovedDeviceAndIgnoresDuplicates)
{
	FTestLogCapture Capture;
	FBufferedOutputDevice Extra;
	GLog->AddOutputDevice(&Extra);
	// The second add must change nothing: "one" arrives once, and a single removal is enough to
	// detach the device.
	GLog->AddOutputDevice(&Extra);
	EXPECT_TRUE(GLog->IsRedirectingTo(&Extra));
	UE_LOG(LogTemp, Log, TEXT("one"));
	GLog->RemoveOutputDevice(&Extra);
	EXPECT_FALSE(GLog->IsRedirectingTo(&Extra));
	UE_LOG(LogTemp, Log, TEXT("two"));
	EXPECT_EQ(Extra.Num(), 1);
	EXPECT_EQ(Capture.TakeLines().Num(), 2);
}

TEST(Logging, DeviceMayLogWhileHandlingALine)
{
	// A device that reports through the log itself must not deadlock the redirector.
	class FEchoDevice : public FOutputDevice
	{
	public:
		void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override
		{
			// The echo goes out under LogCore, so it fails this test when it comes back. Without
			// the check each echo would cause another without end.
			if (Category == FName(TEXT("LogTemp")))
			{
				UE_LOG(LogCore, Log, TEXT("echo: %s"), V);
			}
		}
	};
	FTestLogCapture Capture;
	FEchoDevice Echo;
	GLog->AddOutputDevice(&Echo);
	UE_LOG(LogTemp, Log, TEXT("hello"));
	GLog->RemoveOutputDevice(&Echo);
	TArray<FBufferedLine> Lines = Capture.TakeLines();
	ASSERT_EQ(Lines.Num(), 2);
	EXPECT_EQ(ToUtf8(Lines[1].Data), "echo: hello");
}

TEST(Logging, OutputDeviceLogfUsesNoCategory)
{
	// This device is never added to GLog; it is called directly.
	FBufferedOutputDevice Device;
	Device.Logf(TEXT("%d-%s"), 4, TEXT("x"));
	Device.Logf(ELogVerbosity::Error, TEXT("bad %d"), 1);
	// The filter belongs to the device itself. Log writes at Log level, which is more detailed
	// than Warning, so the next line is dropped.
	Device.SetVerbosity(ELogVerbosity::Warning);
	Device.Log(TEXT("dropped by the filter"));
	TArray<FBufferedLine> Lines;
	Device.GetContents(Lines);
	ASSERT_EQ(Lines.Num(), 2);
	EXPECT_EQ(ToUtf8(Lines[0].Data), "4-x");
	EXPECT_TRUE(Lines[0].Category.IsNone());
	EXPECT_EQ(Lines[1].Verbosity, ELogVerbosity::Error);
	// GetContents hands the lines over and empties the buffer, so a second read would find
	// nothing.
	EXPECT_EQ(Device.Num(), 0);
}

// The death check matches what the dying child process writes to stderr. An FTestLogCapture would
// detach the stderr device and hide that line, so none is used here.
TEST(LoggingDeathTest, FatalWritesTheLineThenStopsEvenWhenSuppressed)
{
	// This runs in the parent process, not in the child that dies, so it has to be undone below.
	LogTestCommands.SetVerbosity(ELogVerbosity::NoLogging);
	EXPECT_DEATH(UE_LOG(LogTestCommands, Fatal, TEXT("cannot continue: %d"), 42), "LogTestCommands: Fatal: cannot continue: 42");
	LogTestCommands.ResetFromDefault();
}
