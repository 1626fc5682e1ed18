/*
 * Checks the desktop file dialogs at three levels: the encoding of the selection buffer,
 * application-style calls answered by a scripted service, and the zenity service run against a
 * fake runner or a fake program on the PATH. The application-style calls go through
 * FDesktopFileDialogs, whose service the fixture replaces, so answers must be queued before the
 * calls that use them. Whether an answer is accepted depends on what exists on disk, which is why
 * the answers name places under a temporary Root.
 */
#include "CoreMinimal.h"
#include "Containers/StringConv.h"
#include "HAL/DesktopFileDialogs.h"
#include "HAL/PlatformMisc.h"
#include "HAL/ScriptedFileDialogs.h"
#include "HAL/ZenityFileDialogs.h"
#include "../Core/LogCaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Copies one code unit at a time, so the zeros that separate and end the names survive; going
// through a zero-terminated string would stop at the first of them.
TArray<TCHAR> BufferOf(std::u16string_view Text)
{
	TArray<TCHAR> Buffer;
	for (char16_t Char : Text)
	{
		Buffer.Add(Char);
	}
	return Buffer;
}

// Turns a list into one string so that a failed comparison prints readably. The bar is only a
// separator for the eye: zenity's filter arguments contain bars of their own, so the result cannot
// be split back reliably.
std::string Join(const TArray<FString>& Items)
{
	std::string Joined;
	for (const FString& Item : Items)
	{
		Joined += (Joined.empty() ? "" : "|") + FStringToUTF8(Item);
	}
	return Joined;
}

// The application's calls, written as the application makes them.
struct FApplicationCalls
{
	// The GLB export's save dialog.
	static bool ShowSaveDialog(const FString& Title, const FString& DefaultFileName, FString& OutPath)
	{
		FSaveFileDialogRequest Request;
		Request.Title = Title;
		Request.DefaultFileName = DefaultFileName;
		Request.DefaultExtension = TEXT("glb");
		Request.Filters = {{TEXT("GLB Dosyası (*.glb)"), TEXT("*.glb")}, {TEXT("Tüm Dosyalar (*.*)"), TEXT("*.*")}};
		Request.bOverwritePrompt = true;
		// OutPath is left entirely to SaveFile, on failure too; SaveDialogOfTheExport expects it
		// to come back empty then.
		return FDesktopFileDialogs::SaveFile(Request, OutPath);
	}

	// The model library's import.
	static bool PickModelFile(FString& OutPath)
	{
		FOpenFileDialogRequest Request;
		Request.Filters = {{TEXT("GLB Dosyası"), TEXT("*.glb")}};
		FFileDialogSelection Selection;
		if (!FDesktopFileDialogs::OpenFile(Request, Selection))
		{
			return false;
		}
		// Taking the first path is enough because the request does not ask for multiple selection,
		// and an answer with several files is then refused before this point.
		OutPath = Selection.ToPaths()[0];
		return true;
	}

	// The image-to-3D panel's photographs: one name is the file; more are the folder and then the names in it.
	static bool PickImageFiles(TArray<FString>& OutPaths)
	{
		// Emptied before asking, so the return value speaks for this call alone and a cancel
		// cannot hand back the paths of an earlier one.
		OutPaths.Reset();
		FOpenFileDialogRequest Request;
		Request.Filters = {{TEXT("Image Files"), TEXT("*.png;*.jpg;*.jpeg;*.webp")}, {TEXT("All Files"), TEXT("*.*")}};
		Request.bAllowMultipleSelection = true;
		FFileDialogSelection Selection;
		if (FDesktopFileDialogs::OpenFile(Request, Selection))
		{
			const TArray<FString> Names = Selection.GetEntries();
			if (Names.Num() == 1)
			{
				OutPaths.Add(Names[0]);
			}
			// Starts at 1 because entry 0 is the folder. The entries "/p", "a.png", "b.png" give
			// "/p/a.png" and "/p/b.png"; with a single entry the loop does not run, so the file
			// added above is not added twice.
			for (int32 Index = 1; Index < Names.Num(); ++Index)
			{
				OutPaths.Add(Names[0] + TEXT("/") + Names[Index]);
			}
		}
		return OutPaths.Num() > 0;
	}
};

// Gives each test its own file tree, scripted service and log capture. Dialogs is the same object
// that FDesktopFileDialogs is given, so a test queues answers on it and afterwards reads back the
// requests that the calls made.
class FFileDialogTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		char Template[] = "/tmp/HalvorinFileDialogs-XXXXXX";
		ASSERT_NE(mkdtemp(Template), nullptr);
		Root = Template;
		std::filesystem::create_directories(Root + "/Photos/Kitchen");
		// The names cover the shapes the tests need: a space, a file one folder deeper than its
		// neighbours, and a second dot before the extension.
		for (const char* Name : {"/Photos/chair.jpg", "/Photos/table 2.png", "/Photos/Kitchen/sink.webp", "/Sofa.Large.glb"})
		{
			std::ofstream(Root + Name) << "x";
		}
		Dialogs = MakeShared<FScriptedFileDialogs>();
		FDesktopFileDialogs::SetServiceForTesting(Dialogs);
		SavedPath = FPlatformMisc::GetEnvironmentVariable(TEXT("PATH"));
	}

	void TearDown() override
	{
		// Some tests point PATH into Root. Without this, later tests in the process would search a
		// folder that is about to be deleted.
		FPlatformMisc::SetEnvironmentVar(TEXT("PATH"), *SavedPath);
		// Drops the scripted service, so its leftover answers and recorded requests do not reach
		// another test.
		FDesktopFileDialogs::SetServiceForTesting(nullptr);
		std::error_code Error;
		std::filesystem::remove_all(Root, Error);
	}

	FString Path(const char* Relative) const
	{
		return UTF8ToFString(Root + Relative);
	}

	// A stand-in zenity that records its arguments one per line and prints Answer; exits with Status.
	FString InstallFakeZenity(const std::string& Answer, int32 Status)
	{
		const std::string Folder = Root + "/bin";
		std::filesystem::create_directories(Folder);
		const std::string Program = Folder + "/zenity";
		// Root and Answer are pasted between single quotes, so neither may contain one. The quoted
		// "$@" keeps an argument with spaces on one line, and printf '%s' adds no newline, so a
		// caller that wants one puts it in Answer.
		std::ofstream(Program) << "#!/bin/sh\nfor A in \"$@\"; do printf '%s\\n' \"$A\"; done > '" << Root << "/arguments'\nprintf '%s' '" << Answer << "'\nexit " << Status << "\n";
		chmod(Program.c_str(), 0755);
		// The relative entry comes first, so the lookup has to pass over it to reach Folder, which
		// in turn stands before any zenity installed in /usr/bin.
		FPlatformMisc::SetEnvironmentVar(TEXT("PATH"), *UTF8ToFString("relative/bin:" + Folder + ":/usr/bin:/bin"));
		return UTF8ToFString(Program);
	}

	// Gives an empty string when the fake was never started, because its arguments file does not
	// exist then. Each run of the fake overwrites the file, so only the last call is seen.
	std::string RecordedArguments() const
	{
		std::ifstream File(Root + "/arguments");
		return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
	}

	std::string Root;
	FString SavedPath;
	TSharedPtr<FScriptedFileDialogs> Dialogs;
	FTestLogCapture Log;
};
} // namespace

TEST(FileDialogSelection, ClassicFormRoundTrips)
{
	struct FCase
	{
		TArray<FString> Paths;
		std::u16string Buffer;
	};
	// Lengths are spelled out because a string built from the pointer alone would end at the first
	// zero. The third buffer counts 7 + 1 + 5 + 1 + 7 + 2 = 23. In the last case the paths share
	// nothing but "/", so that becomes the folder entry and the names keep "a/" and "b/".
	const FCase Cases[] = {
		{{}, std::u16string(1, u'\0')},
		{{TEXT("/home/u/a.png")}, std::u16string(u"/home/u/a.png\0\0", 15)},
		{{TEXT("/home/u/a.png"), TEXT("/home/u/b c.jpg")}, std::u16string(u"/home/u\0a.png\0b c.jpg\0\0", 23)},
		// Files of different folders keep the rest of their path in the name.
		{{TEXT("/home/u/a.png"), TEXT("/home/u/Kitchen/b.jpg")}, std::u16string(u"/home/u\0a.png\0Kitchen/b.jpg\0\0", 29)},
		{{TEXT("/a/x.png"), TEXT("/b/y.png")}, std::u16string(u"/\0a/x.png\0b/y.png\0\0", 19)},
	};
	for (const FCase& Case : Cases)
	{
		const FFileDialogSelection Selection = FFileDialogSelection::FromPaths(Case.Paths);
		EXPECT_TRUE(Selection.Buffer == BufferOf(Case.Buffer)) << Join(Case.Paths);
		EXPECT_EQ(Join(Selection.ToPaths()), Join(Case.Paths));
	}
}

TEST(FileDialogSelection, BuffersParseDefensively)
{
	// In the last case the folder entry already ends in a slash, so the joined path must be
	// "/a.png" and not "//a.png".
	const std::pair<std::u16string, const char*> Cases[] = {
		{std::u16string(), ""},
		{std::u16string(u"\0\0", 2), ""},
		{std::u16string(u"/x/a.png\0", 9), "/x/a.png"},
		// Everything after the empty entry is left over from a longer earlier answer.
		{std::u16string(u"/x\0a.png\0b.png\0\0stale\0\0", 23), "/x/a.png|/x/b.png"},
		// No final zeros: the buffer ends the list.
		{std::u16string(u"/x\0a.png\0b.png", 14), "/x/a.png|/x/b.png"},
		{std::u16string(u"/\0a.png\0", 8), "/a.png"},
	};
	for (const auto& [Buffer, Expected] : Cases)
	{
		FFileDialogSelection Selection;
		Selection.Buffer = BufferOf(Buffer);
		EXPECT_EQ(Join(Selection.ToPaths()), Expected);
	}
}

TEST_F(FFileDialogTest, SaveDialogOfTheExport)
{
	FString Chosen = TEXT("stale");
	Dialogs->AddSaveAnswer(Path("/Design.glb"));
	ASSERT_TRUE(FApplicationCalls::ShowSaveDialog(TEXT("Save Level As"), TEXT("Untitled.glb"), Chosen));
	EXPECT_EQ(FStringToUTF8(Chosen), Root + "/Design.glb");
	ASSERT_EQ(Dialogs->GetSaveRequests().Num(), 1);
	const FSaveFileDialogRequest& Request = Dialogs->GetSaveRequests()[0];
	EXPECT_TRUE(Request.Title.Equals(TEXT("Save Level As")));
	EXPECT_TRUE(Request.DefaultFileName.Equals(TEXT("Untitled.glb")));
	EXPECT_TRUE(Request.bOverwritePrompt);
	ASSERT_EQ(Request.Filters.Num(), 2);
	EXPECT_TRUE(Request.Filters[0].Patterns.Equals(TEXT("*.glb")));

	// Cancel, no dialog, and answers that are no place to write all end the export.
	Dialogs->AddCancel();
	Dialogs->AddUnavailable();
	Dialogs->AddSaveAnswer(Path("/Missing/Design.glb"));
	Dialogs->AddSaveAnswer(Path("/Photos"));
	Dialogs->AddSaveAnswer(TEXT("relative.glb"));
	// An answer scripted for an open dialog does not satisfy a save call, yet it is used up, as
	// the pending count of zero at the end shows.
	Dialogs->AddOpenAnswer({Path("/Sofa.Large.glb")});
	// One pass for each of the six queued answers; fewer would leave one over for the check below
	// that needs an empty queue.
	for (int32 Call = 0; Call < 6; ++Call)
	{
		// On the first pass Chosen still holds the path accepted above, so finding it empty shows
		// that a failed call clears it.
		EXPECT_FALSE(FApplicationCalls::ShowSaveDialog(TEXT("Save Model"), TEXT("Sofa.glb"), Chosen)) << Call;
		EXPECT_TRUE(Chosen.IsEmpty()) << Call;
	}
	// The caller gets the same false for a missing dialog as for a cancel; the log is where the
	// two differ.
	EXPECT_TRUE(Log.Contains(TEXT("No file dialog is available")));
	// Nothing scripted is a cancel, never a real dialog.
	EXPECT_FALSE(FApplicationCalls::ShowSaveDialog(TEXT("Save Model"), TEXT("Sofa.glb"), Chosen));
	EXPECT_EQ(Dialogs->NumPendingAnswers(), 0);
}

TEST_F(FFileDialogTest, SingleFileImports)
{
	FString Chosen;
	Dialogs->AddOpenAnswer({Path("/Sofa.Large.glb")});
	ASSERT_TRUE(FApplicationCalls::PickModelFile(Chosen));
	EXPECT_EQ(FStringToUTF8(Chosen), Root + "/Sofa.Large.glb");
	const FOpenFileDialogRequest& Request = Dialogs->GetOpenRequests()[0];
	EXPECT_FALSE(Request.bAllowMultipleSelection);
	ASSERT_EQ(Request.Filters.Num(), 1);
	EXPECT_TRUE(Request.Filters[0].Description.Equals(TEXT("GLB Dosyası")));

	// A missing file, a folder, a relative name, or several files where one was asked for are refused.
	Dialogs->AddOpenAnswer({Path("/Gone.glb")});
	Dialogs->AddOpenAnswer({Path("/Photos")});
	// The raw buffer delivers a bare name with no folder in front: 14 characters and two zeros
	// make 16.
	Dialogs->AddOpenBuffer(BufferOf(std::u16string(u"Sofa.Large.glb\0\0", 16)));
	Dialogs->AddOpenAnswer({Path("/Photos/chair.jpg"), Path("/Photos/table 2.png")});
	Dialogs->AddCancel();
	for (int32 Call = 0; Call < 5; ++Call)
	{
		EXPECT_FALSE(FApplicationCalls::PickModelFile(Chosen)) << Call;
	}
}

TEST_F(FFileDialogTest, SeveralPhotographsComeAsFolderAndNames)
{
	TArray<FString> Paths;
	// The three files share the Photos folder, so the entries are that folder, "table 2.png",
	// "chair.jpg" and "Kitchen/sink.webp". PickImageFiles puts the folder back in front, and the
	// order of choosing is kept.
	Dialogs->AddOpenAnswer({Path("/Photos/table 2.png"), Path("/Photos/chair.jpg"), Path("/Photos/Kitchen/sink.webp")});
	ASSERT_TRUE(FApplicationCalls::PickImageFiles(Paths));
	EXPECT_EQ(Join(Paths), Join({Path("/Photos/table 2.png"), Path("/Photos/chair.jpg"), Path("/Photos/Kitchen/sink.webp")}));
	EXPECT_TRUE(Dialogs->GetOpenRequests()[0].bAllowMultipleSelection);

	// A single photograph takes the one-entry branch, where the name is already the whole path.
	// Paths still holds three items from the call before, so this also shows that the list is
	// reset.
	Dialogs->AddOpenAnswer({Path("/Photos/chair.jpg")});
	ASSERT_TRUE(FApplicationCalls::PickImageFiles(Paths));
	EXPECT_EQ(Join(Paths), FStringToUTF8(Path("/Photos/chair.jpg")));

	// One name in the set that is not a file refuses the whole answer.
	FFileDialogSelection Mixed = FFileDialogSelection::FromPaths({Path("/Photos/chair.jpg"), Path("/Photos/none.jpg")});
	Dialogs->AddOpenBuffer(Mixed.Buffer);
	Dialogs->AddCancel();
	EXPECT_FALSE(FApplicationCalls::PickImageFiles(Paths));
	EXPECT_FALSE(FApplicationCalls::PickImageFiles(Paths));
	EXPECT_EQ(Paths.Num(), 0);
}

TEST_F(FFileDialogTest, ZenityGetsAnArgumentVector)
{
	TArray<FString> Seen;
	FString Answer;
	int32 Status = 0;
	// The runner takes the place of starting a process: it records the argument vector and returns
	// a canned output and exit status. It captures the three variables by reference, so changing
	// them between calls is enough to script the next run.
	FZenityFileDialogs Zenity(TEXT("/usr/bin/zenity"), [&](const TArray<FString>& Argv, FString& OutOutput)
							  {
		Seen = Argv;
		OutOutput = Answer;
		return Status; });

	FOpenFileDialogRequest Open;
	Open.Title = TEXT("Fotoğraflar");
	Open.Filters = {{TEXT("Image Files"), TEXT("*.png;*.jpg")}, {TEXT("All | Files"), TEXT("*.*")}};
	// Selects the second filter, which is expected first in the arguments. Its description
	// contains a bar, which zenity uses to part the name from the patterns, so a slash is expected
	// there; the semicolons between patterns become spaces.
	Open.FilterIndex = 1;
	Open.bAllowMultipleSelection = true;
	// One path per line, matching the newline separator that the request asks zenity for.
	Answer = Path("/Photos/chair.jpg") + TEXT("\n") + Path("/Photos/table 2.png") + TEXT("\n");
	FFileDialogSelection Selection;
	ASSERT_EQ(Zenity.OpenFile(Open, Selection), EFileDialogResult::Accepted);
	EXPECT_EQ(Join(Seen), "/usr/bin/zenity|--file-selection|--title=Fotoğraflar|--multiple|--separator=\n|--file-filter=All / Files | *.*|--file-filter=Image Files | *.png *.jpg");
	EXPECT_EQ(Join(Selection.ToPaths()), Join({Path("/Photos/chair.jpg"), Path("/Photos/table 2.png")}));

	// Answer still holds two valid paths during these runs, so an empty Selection shows that the
	// output of a run that did not exit with 0 is not used.
	const std::pair<int32, EFileDialogResult> Statuses[] = {{1, EFileDialogResult::Cancelled}, {5, EFileDialogResult::Unavailable}, {-1, EFileDialogResult::Unavailable}};
	for (const auto& [ExitStatus, Expected] : Statuses)
	{
		Status = ExitStatus;
		EXPECT_EQ(Zenity.OpenFile(Open, Selection), Expected) << ExitStatus;
		EXPECT_TRUE(Selection.IsEmpty()) << ExitStatus;
	}

	// A chosen name without extension gets the default one, and a file of that name needs its own consent.
	FSaveFileDialogRequest Save;
	Save.DefaultFileName = Path("/Design.glb");
	Save.DefaultExtension = TEXT("glb");
	Save.Filters = {{TEXT("GLB"), TEXT("*.glb")}};
	// The loop above left the status at -1, which would make the save unavailable.
	Status = 0;
	Answer = Path("/New") + TEXT("\n");
	FString Chosen;
	ASSERT_EQ(Zenity.SaveFile(Save, Chosen), EFileDialogResult::Accepted);
	EXPECT_EQ(Join(Seen), "/usr/bin/zenity|--file-selection|--save|--confirm-overwrite|--filename=" + Root + "/Design.glb|--file-filter=GLB | *.glb");
	EXPECT_EQ(FStringToUTF8(Chosen), Root + "/New.glb");

	// A dot in the name already counts as an extension, as in the classic dialog.
	Answer = Path("/Sofa.Large") + TEXT("\n");
	ASSERT_EQ(Zenity.SaveFile(Save, Chosen), EFileDialogResult::Accepted);
	EXPECT_EQ(FStringToUTF8(Chosen), Root + "/Sofa.Large");

	// Zenity's own overwrite check would see "Kept", which does not exist. Only the added
	// extension turns the answer into the existing Kept.glb, so a second question has to be asked.
	std::ofstream(Root + "/Kept.glb") << "x";
	Answer = Path("/Kept") + TEXT("\n");
	TArray<TArray<FString>> Calls;
	FZenityFileDialogs Refusing(TEXT("/usr/bin/zenity"), [&](const TArray<FString>& Argv, FString& OutOutput)
								{
		Calls.Add(Argv);
		OutOutput = Answer;
		// The call is recorded before the count is read, so the first run, the choice, exits with
		// 0 and the second, the question, with 1, which refuses.
		return Calls.Num() == 1 ? 0 : 1; });
	EXPECT_EQ(Refusing.SaveFile(Save, Chosen), EFileDialogResult::Cancelled);
	ASSERT_EQ(Calls.Num(), 2);
	EXPECT_EQ(FStringToUTF8(Calls[1][1]), "--question");
	EXPECT_TRUE(Chosen.IsEmpty());
}

TEST_F(FFileDialogTest, RealZenityProcessIsStartedWithoutAShell)
{
	// Arguments that a shell would expand reach the program unchanged.
	const FString Program = InstallFakeZenity(FStringToUTF8(Path("/Photos/chair.jpg")) + "\n", 0);
	EXPECT_EQ(FZenityFileDialogs::FindZenity(), Program);
	FOpenFileDialogRequest Request;
	Request.Title = TEXT("$(touch pwned) 'quoted' \"double\"");
	// Removes the scripted service, so the request goes through the PATH lookup and starts the
	// fake program as a real process.
	FDesktopFileDialogs::SetServiceForTesting(nullptr);
	FFileDialogSelection Selection;
	ASSERT_TRUE(FDesktopFileDialogs::OpenFile(Request, Selection));
	EXPECT_EQ(Join(Selection.ToPaths()), FStringToUTF8(Path("/Photos/chair.jpg")));
	EXPECT_EQ(RecordedArguments(), "--file-selection\n--title=$(touch pwned) 'quoted' \"double\"\n");
	// A shell would have run the touch in the title and left this file in the working directory.
	EXPECT_FALSE(std::filesystem::exists("pwned"));

	InstallFakeZenity("", 1);
	EXPECT_FALSE(FDesktopFileDialogs::OpenFile(Request, Selection));

	// Without zenity the caller sees a cancel and the log says why.
	FPlatformMisc::SetEnvironmentVar(TEXT("PATH"), *UTF8ToFString(Root + "/Photos"));
	EXPECT_TRUE(FZenityFileDialogs::FindZenity().IsEmpty());
	FString Chosen;
	EXPECT_FALSE(FApplicationCalls::ShowSaveDialog(TEXT("Save Level As"), TEXT("Untitled.glb"), Chosen));
	EXPECT_TRUE(Log.Contains(TEXT("No file dialog is available")));
}
