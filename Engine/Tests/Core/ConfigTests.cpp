/*
 * Tests the config cache and the property-text reader and writer by sending text through them and
 * comparing what comes back. In the GConfig tests the fixture first points the project and saved
 * folders at a temporary root. The test then puts any ini files it needs in place, and only after
 * that starts the config system, which reads them. Checks of saving go through a flush and a fresh
 * start, so they see what reached the disk and not what was still in memory. The
 * ConfigPropertyText tests at the end need no fixture and work on strings alone.
 */
#include "CoreMinimal.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "Misc/BufferedOutputDevice.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/ConfigPropertyText.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/OutputDeviceStdErr.h"
#include "Misc/Paths.h"
#include "LogCaptureTestHelpers.h"
#include "TextMutationTestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Some tests spell the same section name out in raw ini text, so a change here must be made there
// too, or those lookups land in a different section.
const TCHAR* const PresetSection = TEXT("/Script/Halvorin.HVGameUserSettings");

// A project folder and a saved folder of its own for each test, with GConfig reading them.
class ConfigTest : public ::testing::Test
{
protected:
	// The config system is deliberately not started here. Each test starts it itself, after
	// writing its ini files, because files written later would not be part of that load.
	void SetUp() override
	{
		// The command line is shared by the whole process and is replaced below, so TearDown needs
		// this copy to put it back.
		SavedCommandLine = FCommandLine::Get();
		// The generated name is used as a folder. The trailing slash matters because every path in
		// the fixture is built by plain concatenation, as in Root + "Project/".
		Root = FPaths::CreateTempFilename(FPlatformProcess::UserTempDir(), TEXT("HalvorinConfigTest-"), TEXT("")) + TEXT("/");
		ProjectDir = Root + TEXT("Project/");
		SavedDir = Root + TEXT("Saved/");
		IFileManager::Get().MakeDirectory(*(ProjectDir + TEXT("Config")), true);
		IFileManager::Get().MakeDirectory(*(ProjectDir + TEXT("Content")), true);
		FCommandLine::Set(*(FString(TEXT("-projectdir=")) + ProjectDir));
		FPaths::SetProjectSavedDir(SavedDir);
	}

	void TearDown() override
	{
		// The config system goes first, while the folders and the command line it was started with
		// are still in place.
		FConfigCacheIni::TearDownConfigSystem();
		FCommandLine::Set(*SavedCommandLine);
		FPaths::SetProjectSavedDir(FString());
		// With an error code, remove_all reports a failure through it instead of throwing, so a
		// file that cannot be deleted does not fail the test.
		std::error_code Error;
		std::filesystem::remove_all(FStringToUTF8(Root), Error);
	}

	// Writes the project's default layer: "Game" becomes Project/Config/DefaultGame.ini. The
	// Config folder already exists from SetUp.
	void WriteDefaults(const TCHAR* BaseName, const char* Utf8)
	{
		WriteBytes(ProjectDir + TEXT("Config/Default") + BaseName + TEXT(".ini"), std::string(Utf8));
	}

	// Writes the user layer, whose name has no "Default" prefix: "Game" becomes
	// Saved/Config/Game.ini. SetUp does not make this folder, so it is created here.
	void WriteUser(const TCHAR* BaseName, const char* Utf8)
	{
		IFileManager::Get().MakeDirectory(*(SavedDir + TEXT("Config")), true);
		WriteBytes(SavedDir + TEXT("Config/") + BaseName + TEXT(".ini"), std::string(Utf8));
	}

	static void WriteBytes(const FString& Path, const std::string& Bytes)
	{
		// Binary mode keeps line ends and byte order marks exactly as given; text mode would turn
		// \n into \r\n on Windows. The stream closes as the function returns, so the file is
		// complete before the caller starts the config system.
		std::ofstream Stream(FStringToUTF8(Path), std::ios::binary);
		Stream << Bytes;
	}

	// The result of the load is dropped, so a caller that must tell a missing file from an empty
	// one uses UserFileExists.
	FString ReadUser(const TCHAR* BaseName)
	{
		FString Text;
		FFileHelper::LoadFileToString(Text, *(SavedDir + TEXT("Config/") + BaseName + TEXT(".ini")));
		return Text;
	}

	bool UserFileExists(const TCHAR* BaseName)
	{
		return FPaths::FileExists(SavedDir + TEXT("Config/") + BaseName + TEXT(".ini"));
	}

	// Saves, forgets everything and reads the files again, as the next run of the program would.
	void Restart()
	{
		// The flush has to come first, since the next line reads the files from disk again. A
		// failing ASSERT returns from this helper only; the calling test carries on.
		ASSERT_TRUE(GConfig->Flush(false));
		FConfigCacheIni::InitializeConfigSystem();
	}

	FString GetString(const TCHAR* Section, const TCHAR* Key, const FString& File)
	{
		// The marker tells a missing key from one that holds an empty string. It relies on
		// GetString leaving Value alone when the key is not found.
		FString Value = TEXT("<unset>");
		GConfig->GetString(Section, Key, Value, File);
		return Value;
	}

	FString SavedCommandLine;
	FString Root;
	FString ProjectDir;
	FString SavedDir;
};

TArray<FString> Strings(std::initializer_list<const TCHAR*> Items)
{
	TArray<FString> Result;
	for (const TCHAR* Item : Items)
	{
		Result.Add(Item);
	}
	return Result;
}
} // namespace

TEST_F(ConfigTest, ResolvesTheFourFilesInTheSavedFolder)
{
	FConfigCacheIni::InitializeConfigSystem();
	ASSERT_NE(GConfig, nullptr);
	EXPECT_EQ(GEngineIni, FPaths::GeneratedConfigDir() + TEXT("Engine.ini"));
	EXPECT_EQ(GGameIni, FPaths::GeneratedConfigDir() + TEXT("Game.ini"));
	EXPECT_EQ(GInputIni, FPaths::GeneratedConfigDir() + TEXT("Input.ini"));
	EXPECT_EQ(GGameUserSettingsIni, FPaths::GeneratedConfigDir() + TEXT("GameUserSettings.ini"));
	EXPECT_TRUE(GGameIni.StartsWith(SavedDir));
	// The short name and the full path must lead to the same file object. Two null results would
	// also compare equal, which is why the next line rules null out.
	EXPECT_EQ(GConfig->FindConfigFile(TEXT("Game")), GConfig->FindConfigFile(GGameIni));
	EXPECT_NE(GConfig->FindConfigFile(GGameIni), nullptr);
}

TEST_F(ConfigTest, ReadsSectionsCommentsArraysAndQuotedValues)
{
	WriteDefaults(TEXT("Game"),
				  "; a comment\n"
				  "# another comment\n"
				  "[/Script/Halvorin.HVProjectSettings]\n"
				  "LoadingScreenClass=/Game/UI/WBP_Loading.WBP_Loading_C\n"
				  "  Spaced  =  value with inner spaces  \n"
				  "Quoted=\"  keeps \\\"blanks\\\" ; and \\\\ \\n\"\n"
				  "Struct=(Name=\"a, b\",Nested=(A=1))\n"
				  "+Paths=/Game/A\n"
				  "+Paths=/Game/B\n"
				  "+Paths=/Game/A\n"
				  ".Paths=/Game/A\n"
				  "-Paths=/Game/B\n"
				  "+Cleared=1\n"
				  "!Cleared=ClearArray\n"
				  "Single=first\n"
				  "Single=second\n"
				  "[/Script/EngineSettings.GeneralProjectSettings]\r\n"
				  "ProjectVersion=1.2.3\r\n");
	FConfigCacheIni::InitializeConfigSystem();

	const TCHAR* Section = TEXT("/Script/Halvorin.HVProjectSettings");
	EXPECT_EQ(GetString(Section, TEXT("LoadingScreenClass"), GGameIni), TEXT("/Game/UI/WBP_Loading.WBP_Loading_C"));
	EXPECT_EQ(GetString(Section, TEXT("Spaced"), GGameIni), TEXT("value with inner spaces"));
	// Equals compares case by default, while Unreal's == on FString ignores it, so checks for
	// exact text go through Equals. Inside quotes the outer blanks and the semicolon are kept, and
	// the last two characters in the file, \n, become a real newline.
	EXPECT_TRUE(GetString(Section, TEXT("Quoted"), GGameIni).Equals(TEXT("  keeps \"blanks\" ; and \\ \n")));
	EXPECT_EQ(GetString(Section, TEXT("Struct"), GGameIni), TEXT("(Name=\"a, b\",Nested=(A=1))"));
	// A plain key given twice does not build an array; the later line replaces the earlier one.
	EXPECT_EQ(GetString(Section, TEXT("Single"), GGameIni), TEXT("second"));
	EXPECT_EQ(GetString(TEXT("/Script/EngineSettings.GeneralProjectSettings"), TEXT("ProjectVersion"), GGameIni), TEXT("1.2.3"));

	TArray<FString> Paths;
	// +A, +B, +A (already there), .A (added again), -B.
	EXPECT_EQ(GConfig->GetArray(Section, TEXT("Paths"), Paths, GGameIni), 2);
	EXPECT_EQ(Paths, Strings({TEXT("/Game/A"), TEXT("/Game/A")}));
	TArray<FString> Cleared;
	// "+Cleared=1" adds an element and "!Cleared" then empties the array, so nothing is left to
	// count.
	EXPECT_EQ(GConfig->GetArray(Section, TEXT("Cleared"), Cleared, GGameIni), 0);

	TArray<FString> Lines;
	ASSERT_TRUE(GConfig->GetSection(TEXT("/Script/EngineSettings.GeneralProjectSettings"), Lines, GGameIni));
	EXPECT_EQ(Lines, Strings({TEXT("ProjectVersion=1.2.3")}));
	EXPECT_TRUE(GConfig->DoesSectionExist(Section, GGameIni));
	EXPECT_FALSE(GConfig->DoesSectionExist(TEXT("/Script/Halvorin.Nothing"), GGameIni));
}

// The user file's operators work on the array the defaults built, not on an empty one: Recent
// starts as a, b; "-Recent=a" leaves b; "+Recent=c" gives b, c. SavedLengthUnit stands only in the
// defaults and must still be found, and the Internationalization section stands only in the user
// file.
TEST_F(ConfigTest, UserFileLayersOverTheDefaults)
{
	WriteDefaults(TEXT("GameUserSettings"),
				  "[/Script/Halvorin.HVGameUserSettings]\n"
				  "SavedLanguage=en\n"
				  "SavedLengthUnit=1\n"
				  "+Recent=a\n"
				  "+Recent=b\n");
	WriteUser(TEXT("GameUserSettings"),
			  "[/Script/Halvorin.HVGameUserSettings]\n"
			  "SavedLanguage=tr\n"
			  "-Recent=a\n"
			  "+Recent=c\n"
			  "[Internationalization]\n"
			  "Culture=tr\n");
	FConfigCacheIni::InitializeConfigSystem();

	EXPECT_EQ(GetString(PresetSection, TEXT("SavedLanguage"), GGameUserSettingsIni), TEXT("tr"));
	int32 Unit = -1;
	EXPECT_TRUE(GConfig->GetInt(PresetSection, TEXT("SavedLengthUnit"), Unit, GGameUserSettingsIni));
	EXPECT_EQ(Unit, 1);
	TArray<FString> Recent;
	GConfig->GetArray(PresetSection, TEXT("Recent"), Recent, GGameUserSettingsIni);
	EXPECT_EQ(Recent, Strings({TEXT("b"), TEXT("c")}));
	EXPECT_EQ(GetString(TEXT("Internationalization"), TEXT("Culture"), GGameUserSettingsIni), TEXT("tr"));
}

TEST_F(ConfigTest, SavingWritesOnlyWhatDiffersFromTheDefaults)
{
	WriteDefaults(TEXT("GameUserSettings"),
				  "[/Script/Halvorin.HVGameUserSettings]\n"
				  "SavedLanguage=en\n"
				  "SavedLengthUnit=1\n"
				  "+Recent=a\n"
				  "+Recent=b\n"
				  "Obsolete=x\n");
	FConfigCacheIni::InitializeConfigSystem();

	// Writing the default value back changes nothing and writes no file.
	GConfig->SetString(PresetSection, TEXT("SavedLanguage"), TEXT("en"), GGameUserSettingsIni);
	// A flush with nothing to write still counts as success.
	ASSERT_TRUE(GConfig->Flush(false));
	EXPECT_FALSE(UserFileExists(TEXT("GameUserSettings")));

	GConfig->SetString(PresetSection, TEXT("SavedLanguage"), TEXT("tr"), GGameUserSettingsIni);
	// The new array drops a, repeats b and adds c, compared with the default a, b. The check after
	// the restart covers both the order and the duplicate.
	GConfig->SetArray(PresetSection, TEXT("Recent"), Strings({TEXT("b"), TEXT("b"), TEXT("c")}), GGameUserSettingsIni);
	// The key comes from the defaults, so leaving it out of the user file would bring x back on
	// the next load. The removal has to be stored as a line of its own, which is the
	// "!Obsolete=ClearArray" looked for below.
	GConfig->RemoveKey(PresetSection, TEXT("Obsolete"), GGameUserSettingsIni);
	GConfig->SetBool(TEXT("/Script/Halvorin.Other"), TEXT("bShown"), true, GGameUserSettingsIni);
	Restart();

	const FString Saved = ReadUser(TEXT("GameUserSettings"));
	EXPECT_TRUE(Saved.Contains(TEXT("SavedLanguage=tr"))) << FStringToUTF8(Saved);
	// This key was never changed, so its value 1 must come from the defaults again after the
	// restart and not from the user file.
	EXPECT_FALSE(Saved.Contains(TEXT("SavedLengthUnit"))) << FStringToUTF8(Saved);
	EXPECT_TRUE(Saved.Contains(TEXT("!Obsolete=ClearArray"))) << FStringToUTF8(Saved);
	EXPECT_TRUE(Saved.Contains(TEXT("[/Script/Halvorin.Other]\nbShown=True"))) << FStringToUTF8(Saved);

	EXPECT_EQ(GetString(PresetSection, TEXT("SavedLanguage"), GGameUserSettingsIni), TEXT("tr"));
	EXPECT_EQ(GetString(PresetSection, TEXT("SavedLengthUnit"), GGameUserSettingsIni), TEXT("1"));
	EXPECT_EQ(GetString(PresetSection, TEXT("Obsolete"), GGameUserSettingsIni), TEXT("<unset>"));
	TArray<FString> Recent;
	GConfig->GetArray(PresetSection, TEXT("Recent"), Recent, GGameUserSettingsIni);
	EXPECT_EQ(Recent, Strings({TEXT("b"), TEXT("b"), TEXT("c")}));

	// Back to the defaults: the user file keeps nothing of that key.
	GConfig->SetString(PresetSection, TEXT("SavedLanguage"), TEXT("en"), GGameUserSettingsIni);
	Restart();
	// The value was tr in the user file and now equals the default en, so saving has to take the
	// old line out and not just skip writing a new one.
	EXPECT_FALSE(ReadUser(TEXT("GameUserSettings")).Contains(TEXT("SavedLanguage")));
	EXPECT_EQ(GetString(PresetSection, TEXT("SavedLanguage"), GGameUserSettingsIni), TEXT("en"));
}

TEST_F(ConfigTest, HostileValuesRoundTripExactlyAndInjectNothing)
{
	// Each value would be misread if it were written raw. The one with [Injected] would open a new
	// section, and the one with "+SavedLanguage=evil" would add a key to the current one. Others
	// would lose outer blanks, pass for comments or have their backslashes taken as escapes.
	const TCHAR* const Hostile[] = {
		TEXT(""),
		TEXT("plain"),
		TEXT("\"quoted\""),
		TEXT("\"starts with a quote"),
		TEXT("ends with a quote\""),
		TEXT("a=b=c"),
		TEXT("comma, separated, (parens) [brackets]"),
		TEXT("line one\nline two"),
		TEXT("\n[Injected]\nKey=1\n"),
		TEXT("x\r\n+SavedLanguage=evil"),
		TEXT("tab\there"),
		TEXT("  leading and trailing  "),
		TEXT("; looks like a comment"),
		TEXT("# also"),
		TEXT("back\\slash \\n not a newline"),
		TEXT("\\"),
		TEXT("control \x01\x1f\x7f"),
		TEXT("Türkçe ıİşŞğĞ — ✓ 日本"),
		TEXT("(Name=\"x\"),(Broken"),
		TEXT("\")\nKey=Value"),
	};
	FConfigCacheIni::InitializeConfigSystem();
	int32 Index = 0;
	for (const TCHAR* Value : Hostile)
	{
		// The names run from Value0 to Value19 in the order of the list. The loop after the
		// restart counts the same way, so each key is compared with the value it was given.
		GConfig->SetString(PresetSection, *FString::Printf(TEXT("Value%d"), Index++), Value, GGameUserSettingsIni);
	}
	// The same strings as map keys of a struct map, the form user-named presets take.
	FConfigPropertyValue Map = FConfigPropertyValue::MakeGroup();
	for (const TCHAR* Value : Hostile)
	{
		// Each map entry is a group of two: the key text, then a struct. For "plain" it takes the
		// form ("plain",(Intensity=1.5,Label="plain")). Passing true marks the text as quoted,
		// which keys and labels with commas or brackets need.
		FConfigPropertyValue Entry = FConfigPropertyValue::MakeGroup();
		Entry.Add(FConfigPropertyValue::MakeText(Value, true));
		FConfigPropertyValue Struct = FConfigPropertyValue::MakeGroup();
		Struct.Add(TEXT("Intensity"), FConfigPropertyValue::MakeText(TEXT("1.5")));
		Struct.Add(TEXT("Label"), FConfigPropertyValue::MakeText(Value, true));
		Entry.Add(MoveTemp(Struct));
		Map.Add(MoveTemp(Entry));
	}
	FString MapText;
	ASSERT_TRUE(ConfigPropertyText::Write(Map, MapText));
	// The map text already has quotes and escapes of its own and is now stored as an ini value, so
	// both layers have to be undone in turn when it is read back.
	GConfig->SetString(PresetSection, TEXT("StudioPresets"), *MapText, GGameUserSettingsIni);
	Restart();

	Index = 0;
	for (const TCHAR* Value : Hostile)
	{
		const FString Key = FString::Printf(TEXT("Value%d"), Index++);
		EXPECT_TRUE(GetString(PresetSection, *Key, GGameUserSettingsIni).Equals(Value)) << FStringToUTF8(Key);
	}
	EXPECT_EQ(GConfig->GetSectionNames(GGameUserSettingsIni), Strings({PresetSection}));
	TArray<FString> Lines;
	GConfig->GetSection(PresetSection, Lines, GGameUserSettingsIni);
	// Index is 20 after the loop, one for each value, and StudioPresets adds one more, so 21 lines
	// are expected. A value that broke out of its line would change this number.
	EXPECT_EQ(Lines.Num(), Index + 1);
	EXPECT_EQ(GetString(PresetSection, TEXT("SavedLanguage"), GGameUserSettingsIni), TEXT("<unset>"));

	FConfigPropertyValue ReadBack;
	FString Error;
	ASSERT_TRUE(ConfigPropertyText::Parse(GetString(PresetSection, TEXT("StudioPresets"), GGameUserSettingsIni), ReadBack, &Error)) << FStringToUTF8(Error);
	EXPECT_TRUE(ReadBack == Map);
	// The round trip must also keep the shape that marks a map, a group of key and value pairs,
	// and not only the texts in it.
	EXPECT_TRUE(ReadBack.IsMap());
}

TEST_F(ConfigTest, RefusesKeysAndSectionsThatWouldBreakTheFile)
{
	FConfigCacheIni::InitializeConfigSystem();
	FTestLogCapture Log;
	// Each of these would read back as something else: "A=B" would split at the first equals sign,
	// "+Add" and "!Clear" would act as array operators, ";Comment" would be skipped, "[Section]"
	// would be a header, and the blank before Padded would be trimmed.
	const TCHAR* const BadKeys[] = {TEXT(""), TEXT("A=B"), TEXT("A\nB"), TEXT("+Add"), TEXT("!Clear"), TEXT(";Comment"), TEXT("[Section]"), TEXT(" Padded"), TEXT("Quote\"")};
	for (const TCHAR* Key : BadKeys)
	{
		GConfig->SetString(PresetSection, Key, TEXT("value"), GGameUserSettingsIni);
	}
	GConfig->SetString(TEXT("Bad]\n[Section"), TEXT("Key"), TEXT("value"), GGameUserSettingsIni);
	GConfig->SetString(TEXT(""), TEXT("Key"), TEXT("value"), GGameUserSettingsIni);
	Restart();
	// Every write above was refused, so there is nothing to save and the user file must not appear
	// at all.
	EXPECT_FALSE(UserFileExists(TEXT("GameUserSettings")));
	EXPECT_TRUE(Log.AllText().Contains(TEXT("refused")));
}

TEST_F(ConfigTest, MalformedLinesAreLoggedWithFileAndLineAndSkipped)
{
	WriteDefaults(TEXT("Game"),
				  "Orphan=before any section\n"
				  "[Good]\n"
				  "NoEqualsSign\n"
				  "Unterminated=\"no closing quote\n"
				  "Trailing=\"closed\" junk\n"
				  "=no key\n"
				  "BadEscape=\"\\q\"\n"
				  "Kept=yes\n"
				  "[Unclosed\n"
				  "Lost=1\n"
				  "[Good]\n"
				  "AlsoKept=yes\n");
	// The capture has to exist before the config system starts, because the lines are parsed, and
	// the bad ones logged, during that start.
	FTestLogCapture Log;
	FConfigCacheIni::InitializeConfigSystem();

	EXPECT_EQ(GetString(TEXT("Good"), TEXT("Kept"), GGameIni), TEXT("yes"));
	EXPECT_EQ(GetString(TEXT("Good"), TEXT("AlsoKept"), GGameIni), TEXT("yes"));
	EXPECT_EQ(GetString(TEXT("Good"), TEXT("Unterminated"), GGameIni), TEXT("<unset>"));
	EXPECT_EQ(GetString(TEXT("Good"), TEXT("Trailing"), GGameIni), TEXT("<unset>"));
	EXPECT_EQ(GetString(TEXT("Good"), TEXT("BadEscape"), GGameIni), TEXT("<unset>"));
	EXPECT_EQ(GetString(TEXT("Good"), TEXT("Lost"), GGameIni), TEXT("<unset>"));
	// The second [Good] header continues the first section, so the name is listed once.
	EXPECT_EQ(GConfig->GetSectionNames(GGameIni), Strings({TEXT("Good")}));

	const FString Logged = Log.AllText();
	const FString File = ProjectDir + TEXT("Config/DefaultGame.ini");
	for (const int32 Line : {1, 3, 4, 5, 6, 7, 9, 10})
	{
		EXPECT_TRUE(Logged.Contains(FString::Printf(TEXT("%s(%d)"), *File, Line))) << Line << "\n"
																				   << FStringToUTF8(Logged);
	}
	EXPECT_FALSE(Logged.Contains(FString::Printf(TEXT("%s(8)"), *File)));
}

TEST_F(ConfigTest, MissingFilesKeepTheCallersDefaults)
{
	// Takes away the folder that SetUp made, so none of the default files can be found.
	std::filesystem::remove_all(FStringToUTF8(ProjectDir + TEXT("Config")));
	FTestLogCapture Log;
	FConfigCacheIni::InitializeConfigSystem();
	EXPECT_TRUE(Log.AllText().Contains(TEXT("DefaultEngine.ini")));

	int32 Level = 3;
	// A failed read must return false and leave the caller's variable alone, so Level keeps its 3.
	EXPECT_FALSE(GConfig->GetInt(TEXT("ScalabilityGroups"), TEXT("sg.ResolutionQuality"), Level, GGameUserSettingsIni));
	EXPECT_EQ(Level, 3);
	FString Text = TEXT("kept");
	EXPECT_FALSE(GConfig->GetString(TEXT("Any"), TEXT("Key"), Text, TEXT("/no/such/file.ini")));
	EXPECT_EQ(Text, TEXT("kept"));

	GConfig->SetInt(TEXT("ScalabilityGroups"), TEXT("sg.ResolutionQuality"), 4, GGameUserSettingsIni);
	// A name that is no path is kept in memory but never written into the working folder.
	GConfig->SetString(TEXT("Section"), TEXT("Key"), TEXT("Value"), TEXT("NotLoaded"));
	EXPECT_EQ(GetString(TEXT("Section"), TEXT("Key"), TEXT("NotLoaded")), TEXT("Value"));
	// The file lives in memory under a name that is no path, so a flush of it alone reports
	// failure.
	EXPECT_FALSE(GConfig->Flush(true, TEXT("NotLoaded")));
	EXPECT_FALSE(FPaths::FileExists(TEXT("NotLoaded")));
	Restart();
	EXPECT_TRUE(GConfig->GetInt(TEXT("ScalabilityGroups"), TEXT("sg.ResolutionQuality"), Level, GGameUserSettingsIni));
	// Level was still 3 before the restart, so 4 can only have come from the saved file. This test
	// never calls WriteUser, so the Saved/Config folder was not made by the fixture.
	EXPECT_EQ(Level, 4);
}

TEST_F(ConfigTest, ReadsUtf8AndUtf16FilesWithByteOrderMarks)
{
	// The e at the end of Türkçe is written as \x65 because a hex escape takes in every hex digit
	// that follows: "\xA7e" would be read as one oversized character.
	WriteDefaults(TEXT("Game"), "\xEF\xBB\xBF[Names]\nTurkish=T\xC3\xBCrk\xC3\xA7\x65\n");
	// "[Names]\nLanguage=Türkçe\n" in UTF-16 LE.
	std::string Utf16 = "\xFF\xFE";
	for (const char16_t Ch : std::u16string(u"[Names]\nLanguage=T\u00FCrk\u00E7e\n"))
	{
		// Little-endian means the low byte goes first: ü, U+00FC, becomes FC 00.
		Utf16 += static_cast<char>(Ch & 0xFF);
		Utf16 += static_cast<char>(Ch >> 8);
	}
	// Called for the folder it creates; the empty file is overwritten by the next line. The UTF-16
	// bytes cannot go through WriteUser, because its C string would end at the first zero byte,
	// right after the "[".
	WriteUser(TEXT("Game"), "");
	WriteBytes(SavedDir + TEXT("Config/Game.ini"), Utf16);
	FConfigCacheIni::InitializeConfigSystem();
	EXPECT_TRUE(GetString(TEXT("Names"), TEXT("Turkish"), GGameIni).Equals(TEXT("Türkçe")));
	EXPECT_TRUE(GetString(TEXT("Names"), TEXT("Language"), GGameIni).Equals(TEXT("Türkçe")));
}

TEST_F(ConfigTest, TypedValuesReadStrictlyAndWriteExactly)
{
	WriteDefaults(TEXT("Engine"),
				  "[Values]\n"
				  "Int=42\n"
				  "BadInt=12abc\n"
				  "Huge=99999999999\n"
				  "Float=0.25\n"
				  "Yes=True\n"
				  "No=off\n"
				  "Maybe=perhaps\n"
				  "Loc=NSLOCTEXT(\"Menu\", \"Quit\", \"Quit, now\")\n"
				  "Table=LOCTABLE(\"UI_Strings\", \"ST_COUNT\")\n"
				  "Inv=INVTEXT(\"Fixed\")\n"
				  "Raw=Just text\n");
	FConfigCacheIni::InitializeConfigSystem();
	int32 Int = -1;
	EXPECT_TRUE(GConfig->GetInt(TEXT("Values"), TEXT("Int"), Int, GEngineIni));
	EXPECT_EQ(Int, 42);
	Int = -1;
	EXPECT_FALSE(GConfig->GetInt(TEXT("Values"), TEXT("BadInt"), Int, GEngineIni));
	// 99999999999 is above the int32 limit of 2147483647. It must be refused, not cut down or
	// clamped, while GetInt64 below reads the same text in full.
	EXPECT_FALSE(GConfig->GetInt(TEXT("Values"), TEXT("Huge"), Int, GEngineIni));
	// Neither refused read may touch Int. Taking the leading digits of "12abc" would have left 12
	// here.
	EXPECT_EQ(Int, -1);
	int64 Big = 0;
	EXPECT_TRUE(GConfig->GetInt64(TEXT("Values"), TEXT("Huge"), Big, GEngineIni));
	EXPECT_EQ(Big, 99999999999LL);
	float Float = 0.0f;
	EXPECT_TRUE(GConfig->GetFloat(TEXT("Values"), TEXT("Float"), Float, GEngineIni));
	EXPECT_EQ(Float, 0.25f);
	bool bValue = false;
	EXPECT_TRUE(GConfig->GetBool(TEXT("Values"), TEXT("Yes"), bValue, GEngineIni));
	EXPECT_TRUE(bValue);
	EXPECT_TRUE(GConfig->GetBool(TEXT("Values"), TEXT("No"), bValue, GEngineIni));
	EXPECT_FALSE(bValue);
	// Set to true first, so that a reader which turned unknown words into false would be noticed.
	bValue = true;
	EXPECT_FALSE(GConfig->GetBool(TEXT("Values"), TEXT("Maybe"), bValue, GEngineIni));
	EXPECT_TRUE(bValue);

	FText Text;
	ASSERT_TRUE(GConfig->GetText(TEXT("Values"), TEXT("Loc"), Text, GEngineIni));
	FString Namespace;
	FString Key;
	EXPECT_TRUE(Text.GetNamespaceAndKey(Namespace, Key));
	EXPECT_EQ(Namespace, TEXT("Menu"));
	EXPECT_EQ(Key, TEXT("Quit"));
	EXPECT_EQ(Text.ToString(), TEXT("Quit, now"));
	ASSERT_TRUE(GConfig->GetText(TEXT("Values"), TEXT("Table"), Text, GEngineIni));
	// Checks that the text refers to a string table and leaves the string it would resolve to
	// unchecked.
	EXPECT_TRUE(Text.IsFromStringTable());
	ASSERT_TRUE(GConfig->GetText(TEXT("Values"), TEXT("Inv"), Text, GEngineIni));
	EXPECT_TRUE(Text.IsCultureInvariant());
	EXPECT_EQ(Text.ToString(), TEXT("Fixed"));
	ASSERT_TRUE(GConfig->GetText(TEXT("Values"), TEXT("Raw"), Text, GEngineIni));
	// Text without one of the macro forms is taken as it stands.
	EXPECT_EQ(Text.ToString(), TEXT("Just text"));

	// The values are compared with == after a trip through the file, so they must be written with
	// enough digits to give back the same bits; 17 significant digits are enough for a double. 0.1
	// and 1/3 have no exact binary form, and -2.5e-300 needs an exponent.
	const double Doubles[] = {0.1, 1.0 / 3.0, -2.5e-300, 123456789.125};
	for (const double Value : Doubles)
	{
		GConfig->SetDouble(TEXT("Values"), TEXT("Double"), Value, GEngineIni);
		Restart();
		double ReadBack = 0.0;
		EXPECT_TRUE(GConfig->GetDouble(TEXT("Values"), TEXT("Double"), ReadBack, GEngineIni));
		EXPECT_EQ(ReadBack, Value);
	}
	GConfig->SetFloat(TEXT("Values"), TEXT("Float"), 0.1f, GEngineIni);
	GConfig->SetText(TEXT("Values"), TEXT("Said"), FText::FromString(TEXT("He said \"hi\", then left")), GEngineIni);
	Restart();
	EXPECT_TRUE(GConfig->GetFloat(TEXT("Values"), TEXT("Float"), Float, GEngineIni));
	EXPECT_EQ(Float, 0.1f);
	ASSERT_TRUE(GConfig->GetText(TEXT("Values"), TEXT("Said"), Text, GEngineIni));
	EXPECT_EQ(Text.ToString(), TEXT("He said \"hi\", then left"));
}

TEST_F(ConfigTest, KeysIgnoreAsciiCaseButNotTurkishCase)
{
	FConfigCacheIni::InitializeConfigSystem();
	GConfig->SetString(TEXT("Section"), TEXT("Title"), TEXT("value"), GGameIni);
	EXPECT_EQ(GetString(TEXT("SECTION"), TEXT("TITLE"), GGameIni), TEXT("value"));
	EXPECT_EQ(GetString(TEXT("section"), TEXT("title"), GGameIni), TEXT("value"));
	// Turkish casing pairs i with İ and ı with I. Neither letter may match the plain i in Title,
	// so only ASCII letters are folded.
	EXPECT_EQ(GetString(TEXT("Section"), TEXT("T\u0130TLE"), GGameIni), TEXT("<unset>"));
	EXPECT_EQ(GetString(TEXT("Section"), TEXT("t\u0131tle"), GGameIni), TEXT("<unset>"));
	// Looks up the same key under Turkish culture, where culture-aware casing would no longer
	// match TITLE with Title.
	FInternationalization::Get().SetCurrentCulture(TEXT("tr"));
	EXPECT_EQ(GetString(TEXT("SECTION"), TEXT("TITLE"), GGameIni), TEXT("value"));
	// The culture is shared by the process, so without this the tests that follow would run under
	// tr.
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
}

TEST_F(ConfigTest, EmptySectionRemovesEveryKeyForGood)
{
	WriteDefaults(TEXT("Input"), "[/Script/Engine.InputSettings]\nDoubleClickTime=0.2\n+Axis=A\n");
	FConfigCacheIni::InitializeConfigSystem();
	// Both keys come from the defaults, so emptying the section in memory is not enough. The
	// removal must reach the user file, or the next load would bring DoubleClickTime and Axis
	// back.
	EXPECT_TRUE(GConfig->EmptySection(TEXT("/Script/Engine.InputSettings"), GInputIni));
	Restart();
	EXPECT_EQ(GetString(TEXT("/Script/Engine.InputSettings"), TEXT("DoubleClickTime"), GInputIni), TEXT("<unset>"));
	TArray<FString> Axis;
	EXPECT_EQ(GConfig->GetArray(TEXT("/Script/Engine.InputSettings"), TEXT("Axis"), Axis, GInputIni), 0);
}

TEST_F(ConfigTest, ManyThreadsReadAndWriteAtOnce)
{
	FConfigCacheIni::InitializeConfigSystem();
	std::vector<std::thread> Threads;
	for (int32 Thread = 0; Thread < 4; ++Thread)
	{
		// Thread is captured by value because the loop changes it while earlier threads are
		// running. Each thread writes to its own section, so it must read back exactly what it
		// wrote even though all four share one file.
		Threads.emplace_back([Thread]()
							 {
			for (int32 Index = 0; Index < 300; ++Index)
			{
				const FString Section = FString::Printf(TEXT("Thread%d"), Thread);
				const FString Key = FString::Printf(TEXT("Key%d"), Index);
				GConfig->SetInt(*Section, *Key, Index, GGameIni);
				int32 Value = -1;
				EXPECT_TRUE(GConfig->GetInt(*Section, *Key, Value, GGameIni));
				EXPECT_EQ(Value, Index);
				if (Index % 100 == 0)
				{
					// Runs at Index 0, 100 and 200, so saving overlaps with the other threads'
					// reads and writes.
					GConfig->Flush(false, GGameIni);
				}
			} });
	}
	// All threads must be done before Restart replaces the state they use. Destroying a
	// std::thread that has not been joined would also end the program.
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	Restart();
	int32 Value = -1;
	EXPECT_TRUE(GConfig->GetInt(TEXT("Thread3"), TEXT("Key299"), Value, GGameIni));
	EXPECT_EQ(Value, 299);
	// One section for each thread. A lost or garbled section name would change the count.
	EXPECT_EQ(GConfig->GetSectionNames(GGameIni).Num(), 4);
}

namespace
{
struct FPropertyTextCase
{
	const TCHAR* Text;
	// The text the parsed tree writes back as; null when it is the input itself.
	const TCHAR* Written;
};
} // namespace

TEST(ConfigPropertyText, ParsesAndWritesStructsArraysAndMaps)
{
	// Rows with a second text show what writing normalizes: blanks outside quotes go, and an empty
	// bare value comes out as "". A value with a comma keeps its quotes, since without them it
	// would split into two elements.
	const FPropertyTextCase Cases[] = {
		{TEXT("(A=1,B=2)"), nullptr},
		{TEXT("( A = 1 , B = \"x, y\" )"), TEXT("(A=1,B=\"x, y\")")},
		{TEXT("(Name=\"a \\\"b\\\" (c)\",Nested=(X=1.5,Y=(Deep=True)))"), nullptr},
		{TEXT("(1,2,3)"), nullptr},
		{TEXT("()"), nullptr},
		{TEXT("(Values[0]=1,Values[1]=2)"), nullptr},
		{TEXT("((\"Studio A\",(Intensity=2)),(\"B=C\",(Intensity=3)))"), nullptr},
		{TEXT("(Class=/Script/Halvorin.HVBeam,Asset=/Game/Meshes/SM_Beam.SM_Beam)"), nullptr},
		{TEXT("(Empty=,Quoted=\"\")"), TEXT("(Empty=\"\",Quoted=\"\")")},
		{TEXT("(Line=\"one\\ntwo\\t\\u0001\")"), nullptr},
	};
	for (const FPropertyTextCase& Case : Cases)
	{
		FConfigPropertyValue Value;
		FString Error;
		ASSERT_TRUE(ConfigPropertyText::Parse(Case.Text, Value, &Error)) << FStringToUTF8(Case.Text) << ": " << FStringToUTF8(Error);
		FString Written;
		ASSERT_TRUE(ConfigPropertyText::Write(Value, Written));
		EXPECT_TRUE(Written.Equals(Case.Written ? Case.Written : Case.Text)) << FStringToUTF8(Written);
		FConfigPropertyValue Again;
		ASSERT_TRUE(ConfigPropertyText::Parse(Written, Again));
		// For the row with "Empty=", this also requires the tree read from the bare empty value to
		// equal the one read from Empty="".
		EXPECT_TRUE(Again == Value) << FStringToUTF8(Case.Text);
	}

	FConfigPropertyValue Struct;
	ASSERT_TRUE(ConfigPropertyText::Parse(TEXT("(Name=\"Kırmızı, koyu\",Nested=(A=1))"), Struct));
	// Field names are found regardless of case: "name" finds Name. The ASSERT also guards the
	// lines below, which follow the pointer.
	ASSERT_NE(Struct.FindField(TEXT("name")), nullptr);
	EXPECT_TRUE(Struct.FindField(TEXT("Name"))->Text.Equals(TEXT("Kırmızı, koyu")));
	EXPECT_TRUE(Struct.FindField(TEXT("Name"))->bQuoted);
	ASSERT_NE(Struct.FindField(TEXT("Nested")), nullptr);
	EXPECT_EQ(Struct.FindField(TEXT("Nested"))->FindField(TEXT("A"))->Text, TEXT("1"));
	EXPECT_FALSE(Struct.IsMap());

	FConfigPropertyValue Bare;
	// Text without brackets parses as a plain value, with the blanks around it trimmed.
	ASSERT_TRUE(ConfigPropertyText::Parse(TEXT("  /Game/Path.Path  "), Bare));
	EXPECT_TRUE(Bare.IsText());
	EXPECT_EQ(Bare.Text, TEXT("/Game/Path.Path"));
}

TEST(ConfigPropertyText, RefusesMalformedText)
{
	const TCHAR* const Bad[] = {
		TEXT("("),
		TEXT("(A=1"),
		TEXT("(A=1))"),
		TEXT("(A=\"open)"),
		TEXT("(A=\"bad \\q escape\")"),
		TEXT("(A=\"\\u12\")"),
		TEXT("(A=1,,B=2)"),
		TEXT("(A=1 B=2)"),
		TEXT("(A=x(y))"),
		TEXT("(A=\"x\"y)"),
		TEXT("\"unterminated"),
		TEXT("\"done\" trailing"),
		TEXT("(A=1) trailing"),
	};
	for (const TCHAR* Text : Bad)
	{
		// Filled beforehand to show that a failed Parse leaves the output as it was and does not
		// hand back half a tree.
		FConfigPropertyValue Value = FConfigPropertyValue::MakeText(TEXT("untouched"));
		FString Error;
		EXPECT_FALSE(ConfigPropertyText::Parse(Text, Value, &Error)) << FStringToUTF8(Text);
		EXPECT_FALSE(Error.IsEmpty());
		EXPECT_EQ(Value.Text, TEXT("untouched"));
	}

	FString Deep;
	for (int32 Index = 0; Index < 100000; ++Index)
	{
		Deep += TEXT("(");
	}
	FConfigPropertyValue Value;
	// A reader that recursed once for each bracket without a limit could run out of stack here. It
	// has to give up with an ordinary failure; the error text is optional and left out.
	EXPECT_FALSE(ConfigPropertyText::Parse(Deep, Value));

	FConfigPropertyValue BadName = FConfigPropertyValue::MakeGroup();
	BadName.Add(TEXT("A=B"), FConfigPropertyValue::MakeText(TEXT("1")));
	FString Written;
	// A field named "A=B" would be written as (A=B=1) and read back as field A, so Write must
	// refuse it.
	EXPECT_FALSE(ConfigPropertyText::Write(BadName, Written));
}

TEST(ConfigPropertyText, RandomAndMutatedTextNeverBreaksTheReaders)
{
	// Characters the grammars care about, plus ordinary and non-ASCII ones.
	const TCHAR Alphabet[] = {'(', ')', ',', '=', '"', '\\', 'n', 'u', '0', 'A', '[', ']', ';', '#', '+', '-', '.', '!', ' ', '\t', '\n', '\r', 0x0131, 0x00E7, 0x7F, 0x01};
	// Starting from an ini text, a property map and comma-separated rows lets small mutations
	// reach deeper into the readers than random characters usually do.
	const FString Seeds[] = {
		TEXT("[S]\nKey=(A=1,B=\"x, y\",C=(D=2))\n+Arr=\"q\\\"\"\n!Arr=ClearArray\n"),
		TEXT("((\"k\",(A=1)),(\"l\",(B=\"\\u0041\")))"),
		TEXT("Key,SourceString\n\"a,b\",\"c\"\"d\"\nx,\"y\nz\"\n"),
	};
	FTestLogCapture Log;
	// The fixed seed gives the same inputs on every run, so a failure can be repeated.
	FRandomStream Random(20261221);
	// RandRange includes both ends, so the upper bound is the last index: 25 for the 26
	// characters, 2 for the 3 seeds.
	const int32 AlphabetLast = static_cast<int32>(UE_ARRAY_COUNT(Alphabet)) - 1;
	const int32 SeedsLast = static_cast<int32>(UE_ARRAY_COUNT(Seeds)) - 1;
	for (int32 Round = 0; Round < 3000; ++Round)
	{
		FString Text;
		// Even rounds build up to 80 random characters, possibly none; odd rounds alter one of the
		// seeds.
		if (Round % 2 == 0)
		{
			const int32 Length = Random.RandRange(0, 80);
			for (int32 Index = 0; Index < Length; ++Index)
			{
				Text.AppendChar(Alphabet[Random.RandRange(0, AlphabetLast)]);
			}
		}
		else
		{
			Text = Seeds[Random.RandRange(0, SeedsLast)];
			MutateText(Text, Random, Random.RandRange(1, 4), Alphabet);
		}

		FConfigPropertyValue Value;
		// Being refused is a fine outcome for such input. What matters is that neither reader
		// crashes and that accepted text survives the round trip.
		if (ConfigPropertyText::Parse(Text, Value))
		{
			// Whatever parses writes back into text that parses into the same tree.
			FString Written;
			// Write may turn down a tree, as it does for unusable field names, and then there is
			// nothing to compare.
			if (ConfigPropertyText::Write(Value, Written))
			{
				FConfigPropertyValue Again;
				ASSERT_TRUE(ConfigPropertyText::Parse(Written, Again)) << FStringToUTF8(Written);
				EXPECT_TRUE(Again == Value) << FStringToUTF8(Text);
			}
		}

		FConfigFile File;
		// The name is only a label: the text is handed over directly and this test puts no such
		// file on disk.
		File.ProcessInputFileContents(Text, TEXT("fuzz.ini"));
		// What the reader kept is written so that it reads back the same.
		FConfigFile ReadBack;
		ReadBack.ProcessInputFileContents(File.WriteAll(), TEXT("fuzz-written.ini"));
		// Compares the written text with itself after one more read and write. Lines the first
		// read rejected are already gone, so only what was kept has to stay stable.
		EXPECT_EQ(ReadBack.WriteAll(), File.WriteAll()) << FStringToUTF8(Text);
	}
}
