/*
 * Exercises loading and saving of Config properties end to end, with real ini files on disk. A
 * test writes a project defaults file, sometimes with a user file layered over it, starts the
 * config system, and then checks class defaults or objects made from them. Class defaults, the
 * command line and the config system are shared by the whole process, so the fixture resets them
 * around each test. Files must be written before the config system starts, since a later change is
 * not seen until it is initialised again.
 */
#include "ConfigTestTypes.h"

#include "Containers/StringConv.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "Misc/BufferedOutputDevice.h"
#include "Misc/CommandLine.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/OutputDeviceRedirector.h"
#include "Misc/Paths.h"
#include "UObject/ObjectConfig.h"
#include "UObject/StrongObjectPtr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// Collects what is logged between its construction and destruction, so it has to be made before
// the step whose messages a test wants. The destructor must unregister the device, or GLog would
// keep a pointer to a dead member.
class FLogCapture
{
public:
	FLogCapture() { GLog->AddOutputDevice(&Device); }
	~FLogCapture() { GLog->RemoveOutputDevice(&Device); }
	// Puts a line feed after each buffered line, so that a test can search the whole log with one
	// Contains.
	FString AllText()
	{
		TArray<FBufferedLine> Lines;
		Device.GetContents(Lines);
		FString Text;
		for (const FBufferedLine& Line : Lines)
		{
			Text += Line.Data + TEXT("\n");
		}
		return Text;
	}

private:
	FBufferedOutputDevice Device;
};

// The gtest messages and the std file calls used here take narrow strings, hence the conversion.
std::string Utf8(const FString& Text)
{
	return FStringToUTF8(Text);
}

// A project folder and a saved folder of its own for each test; class defaults start from the code's values.
class ConfigProperties : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Kept for TearDown, because the whole command line is replaced below.
		SavedCommandLine = FCommandLine::Get();
		// The generated name is unique and has no extension; the added slash turns it into a
		// folder of this test's own.
		Root = FPaths::CreateTempFilename(FPlatformProcess::UserTempDir(), TEXT("HalvorinConfigProperties-"), TEXT("")) + TEXT("/");
		ProjectDir = Root + TEXT("Project/");
		SavedDir = Root + TEXT("Saved/");
		IFileManager::Get().MakeDirectory(*(ProjectDir + TEXT("Config")), true);
		FCommandLine::Set(*(FString(TEXT("-projectdir=")) + ProjectDir));
		FPaths::SetProjectSavedDir(SavedDir);
		UConfigTestUserSettings::ResetDefaults();
		UConfigTestProjectSettings::ResetDefaults();
		// Set by hand because ResetDefaults writes to the parent class's default object, not to
		// the child's.
		GetMutableDefault<UConfigTestChildSettings>()->ChildOnly = 1;
	}

	void TearDown() override
	{
		FConfigCacheIni::TearDownConfigSystem();
		UConfigTestUserSettings::ResetDefaults();
		UConfigTestProjectSettings::ResetDefaults();
		FCommandLine::Set(*SavedCommandLine);
		FPaths::SetProjectSavedDir(FString());
		// With an error_code, remove_all reports a failure instead of throwing, so a file that
		// can't be deleted does not fail the test.
		std::error_code Error;
		std::filesystem::remove_all(Utf8(Root), Error);
	}

	// A BaseName of Game gives Project/Config/DefaultGame.ini.
	void WriteDefaults(const TCHAR* BaseName, const char* Text) { WriteBytes(ProjectDir + TEXT("Config/Default") + BaseName + TEXT(".ini"), Text); }
	// The user layer carries no Default prefix: GameUserSettings gives
	// Saved/Config/GameUserSettings.ini. The folder is made here because SetUp creates only the
	// project's one.
	void WriteUser(const TCHAR* BaseName, const char* Text)
	{
		IFileManager::Get().MakeDirectory(*(SavedDir + TEXT("Config")), true);
		WriteBytes(SavedDir + TEXT("Config/") + BaseName + TEXT(".ini"), Text);
	}
	// Binary mode stops the platform from translating line feeds, so the file holds exactly the
	// given bytes.
	static void WriteBytes(const FString& Path, const std::string& Bytes)
	{
		std::ofstream Stream(Utf8(Path), std::ios::binary);
		Stream << Bytes;
	}
	FString ReadFile(const FString& Path)
	{
		FString Text;
		FFileHelper::LoadFileToString(Text, *Path);
		return Text;
	}
	FString ReadUser(const TCHAR* BaseName) { return ReadFile(SavedDir + TEXT("Config/") + BaseName + TEXT(".ini")); }

	/** The engine's start-up: the config system, then every class default reads it. */
	void StartUp()
	{
		FConfigCacheIni::InitializeConfigSystem();
		LoadConfigForAllClasses();
	}

	/** The next run of the program: the files are read again into fresh class defaults. */
	void Restart()
	{
		// Without this teardown and the resets, values still in memory could hide a save that
		// never reached the disk.
		FConfigCacheIni::TearDownConfigSystem();
		UConfigTestUserSettings::ResetDefaults();
		UConfigTestProjectSettings::ResetDefaults();
		StartUp();
	}

	FString SavedCommandLine;
	FString Root;
	FString ProjectDir;
	FString SavedDir;
};

// A map is written as bracketed (key,value) pairs and a struct as (Field=value,...). The Day label
// holds a comma, escaped quotes and brackets, so a reader that split on those inside a quoted
// string would break.
const char* const DefaultUserSettings =
	"[/Script/ConfigPropertiesTests.ConfigTestUserSettings]\n"
	"SavedLanguage=en\n"
	"Volume=30\n"
	"+RecentProjects=a\n"
	"+RecentProjects=b\n"
	"SkylightPresets=((\"Day\",(Intensity=2.5,Tint=(R=1.0,G=0.5,B=0.0,A=1.0),Label=\"Sunny, \\\"warm\\\" (noon)\")),(\"Night\",(Intensity=0.1)))\n";
} // namespace

// The user's tr wins over en, while Volume stays 30 because the user file does not name it. Array
// lines apply in turn across the layers: a and b are added, -a takes out a, +c appends c, which
// leaves b, c.
TEST_F(ConfigProperties, ClassDefaultsReadTheDefaultsFileUnderTheUserLayer)
{
	WriteDefaults(TEXT("GameUserSettings"), DefaultUserSettings);
	WriteUser(TEXT("GameUserSettings"),
			  "[/Script/ConfigPropertiesTests.ConfigTestUserSettings]\n"
			  "SavedLanguage=tr\n"
			  "SavedLengthUnit=Meters\n"
			  "-RecentProjects=a\n"
			  "+RecentProjects=c\n"
			  "bShowGrid=False\n"
			  "NotConfig=5\n");
	StartUp();

	const UConfigTestUserSettings* Defaults = GetDefault<UConfigTestUserSettings>();
	EXPECT_EQ(Defaults->SavedLanguage, TEXT("tr"));
	EXPECT_EQ(Defaults->SavedLengthUnit, EConfigTestUnit::Meters);
	EXPECT_EQ(Defaults->Volume, 30);
	EXPECT_FALSE(Defaults->bShowGrid);
	EXPECT_EQ(Defaults->Scale, 1.0f) << "keys no file has keep the code's value";
	EXPECT_EQ(Defaults->NotConfig, 0) << "only Config properties are read";
	EXPECT_EQ(Defaults->RecentProjects, (TArray<FString>{TEXT("b"), TEXT("c")}));
	ASSERT_EQ(Defaults->SkylightPresets.Num(), 2);
	const FConfigTestAmbiance& Day = Defaults->SkylightPresets[TEXT("Day")];
	EXPECT_EQ(Day.Intensity, 2.5f);
	EXPECT_EQ(Day.Tint, FLinearColor(1.0f, 0.5f, 0.0f, 1.0f));
	EXPECT_EQ(Day.Label, TEXT("Sunny, \"warm\" (noon)"));
	// The Night entry gives only an Intensity, so its Tint is the struct's own white.
	EXPECT_EQ(Defaults->SkylightPresets[TEXT("Night")].Tint, FLinearColor(1.0f, 1.0f, 1.0f, 1.0f));

	// The strong pointer keeps the object from being garbage collected, which a raw local pointer
	// would not do.
	TStrongObjectPtr<UConfigTestUserSettings> Object(NewObject<UConfigTestUserSettings>());
	EXPECT_EQ(Object->SavedLanguage, TEXT("tr")) << "objects start from their class default";
	EXPECT_EQ(Object->SkylightPresets.Num(), 2);
}

// Both soft properties are compared as path text, while WidgetClass has to resolve to the class
// itself.
TEST_F(ConfigProperties, ArraysStructsPathsAndChildSections)
{
	WriteDefaults(TEXT("Game"),
				  "[/Script/ConfigPropertiesTests.ConfigTestProjectSettings]\n"
				  "ApiBaseUrl=https://api.tarvonel.example\n"
				  "DefaultCubemap=/Game/Textures/Studio.Studio\n"
				  "LoadingScreenClass=/Script/ConfigPropertiesTests.ConfigTestEditorSettings\n"
				  "WidgetClass=/Script/ConfigPropertiesTests.ConfigTestPerObject\n"
				  "+Presets=(Intensity=3.0,Label=\"One\")\n"
				  "+Presets=(Label=\"Two, with (brackets)\")\n"
				  "+Numbers=1\n"
				  "+Numbers=2\n"
				  "Title=NSLOCTEXT(\"Settings\", \"Title\", \"Design studio\")\n"
				  "[/Script/ConfigPropertiesTests.ConfigTestChildSettings]\n"
				  "ApiBaseUrl=https://child.example\n"
				  "ChildOnly=9\n");
	StartUp();

	const UConfigTestProjectSettings* Settings = GetDefault<UConfigTestProjectSettings>();
	EXPECT_EQ(Settings->ApiBaseUrl, TEXT("https://api.tarvonel.example"));
	EXPECT_EQ(Settings->DefaultCubemap.ToString(), TEXT("/Game/Textures/Studio.Studio"));
	EXPECT_EQ(Settings->LoadingScreenClass.ToString(), TEXT("/Script/ConfigPropertiesTests.ConfigTestEditorSettings"));
	EXPECT_EQ(Settings->WidgetClass.Get(), UConfigTestPerObject::StaticClass());
	ASSERT_EQ(Settings->Presets.Num(), 2);
	EXPECT_EQ(Settings->Presets[0].Intensity, 3.0f);
	EXPECT_EQ(Settings->Presets[1].Label, TEXT("Two, with (brackets)"));
	EXPECT_EQ(Settings->Numbers, (TArray<int32>{1, 2}));
	FString Namespace;
	FString Key;
	// A true result shows that the NSLOCTEXT form was parsed into a localisable text and not
	// stored as a raw string.
	EXPECT_TRUE(Settings->Title.GetNamespaceAndKey(Namespace, Key));
	EXPECT_EQ(Settings->Title.ToString(), TEXT("Design studio"));

	// A child reads its own section first and inherits the rest from its parent's.
	const UConfigTestChildSettings* Child = GetDefault<UConfigTestChildSettings>();
	EXPECT_EQ(Child->ApiBaseUrl, TEXT("https://child.example"));
	EXPECT_EQ(Child->ChildOnly, 9);
	EXPECT_EQ(Child->Numbers, (TArray<int32>{1, 2}));

	// Per-object config reads the object's own section.
	WriteDefaults(TEXT("Game"), "[Kitchen ConfigTestPerObject]\nValue=tiles\n");
	// Initialised again so that the rewritten DefaultGame.ini is read.
	FConfigCacheIni::InitializeConfigSystem();
	// The object's name is part of the section name, as in [Kitchen ConfigTestPerObject]. Hall has
	// no section and therefore keeps the code's value.
	TStrongObjectPtr<UConfigTestPerObject> Kitchen(NewObject<UConfigTestPerObject>(GetTransientPackage(), FName(TEXT("Kitchen"))));
	TStrongObjectPtr<UConfigTestPerObject> Hall(NewObject<UConfigTestPerObject>(GetTransientPackage(), FName(TEXT("Hall"))));
	EXPECT_EQ(Kitchen->Value, TEXT("tiles"));
	EXPECT_EQ(Hall->Value, TEXT("code"));
}

// LoadConfigForAllClasses is left out on purpose: 25 instead of the code's 10 has to come from the
// read done when GetDefault first makes the class default.
TEST_F(ConfigProperties, AClassDefaultMadeLaterReadsAFileLoadedOnDemand)
{
	WriteDefaults(TEXT("Editor"), "[/Script/ConfigPropertiesTests.ConfigTestEditorSettings]\nGridSize=25\n");
	FConfigCacheIni::InitializeConfigSystem();
	EXPECT_EQ(GetDefault<UConfigTestEditorSettings>()->GridSize, 25);
	EXPECT_EQ(GetDefault<UConfigTestEditorSettings>()->GetDefaultConfigFilename(), ProjectDir + TEXT("Config/DefaultEditor.ini"));
	EXPECT_EQ(GetDefault<UConfigTestEditorSettings>()->GetConfigSection(), TEXT("/Script/ConfigPropertiesTests.ConfigTestEditorSettings"));
}

// Saves an object, inspects the raw text of both files, then restarts so that the final comparison
// uses values read back from disk.
TEST_F(ConfigProperties, SaveConfigWritesOnlyDifferencesToTheUserLayerAndValuesRoundTripExactly)
{
	WriteDefaults(TEXT("GameUserSettings"), DefaultUserSettings);
	StartUp();
	// Compared after the save, which must leave the project's file untouched.
	const FString DefaultsBefore = ReadFile(ProjectDir + TEXT("Config/DefaultGameUserSettings.ini"));

	TStrongObjectPtr<UConfigTestUserSettings> Settings(NewObject<UConfigTestUserSettings>());
	Settings->SavedLanguage = TEXT("tr");
	Settings->SavedLengthUnit = EConfigTestUnit::Inch;
	// Outer spaces, quotes, brackets, a comma, an equals sign, a backslash, a line break and
	// non-ASCII letters could each be trimmed, split or lost. The text serves as map key and as
	// label, so both are tested.
	const FString Tricky = TEXT(" \"Akşam\" = (mavi), \\ son\nikinci satır ");
	FConfigTestAmbiance Evening;
	Evening.Intensity = 0.75f;
	Evening.Tint = FLinearColor(0.2f, 0.3f, 0.4f, 1.0f);
	Evening.Label = Tricky;
	Settings->SkylightPresets.Add(Tricky, Evening);
	// These replace a and b from the defaults file. The reload expects exactly three entries, so
	// the saved text must also express that the old two are gone.
	Settings->RecentProjects = {TEXT("\"quoted\""), TEXT(" padded "), TEXT("x=y")};
	// 0.1 has no exact binary form, so the exact comparison after the restart fails if too few
	// digits are written.
	Settings->Scale = 0.1f;
	Settings->SaveConfig();

	const FString User = ReadUser(TEXT("GameUserSettings"));
	EXPECT_TRUE(User.Contains(TEXT("SavedLanguage=tr"))) << Utf8(User);
	EXPECT_TRUE(User.Contains(TEXT("SavedLengthUnit=Inch"))) << Utf8(User);
	EXPECT_FALSE(User.Contains(TEXT("Volume"))) << "unchanged from the defaults file: " << Utf8(User);
	EXPECT_FALSE(User.Contains(TEXT("NotConfig"))) << Utf8(User);
	EXPECT_EQ(ReadFile(ProjectDir + TEXT("Config/DefaultGameUserSettings.ini")), DefaultsBefore);
	EXPECT_EQ(GetDefault<UConfigTestUserSettings>()->SavedLanguage, TEXT("tr")) << "objects made later see the saved values";

	Restart();
	const UConfigTestUserSettings* Loaded = GetDefault<UConfigTestUserSettings>();
	// FString's == ignores case, so an exact round trip needs the case-sensitive Equals.
	EXPECT_TRUE(Loaded->SavedLanguage.Equals(TEXT("tr"), ESearchCase::CaseSensitive));
	EXPECT_EQ(Loaded->SavedLengthUnit, EConfigTestUnit::Inch);
	EXPECT_EQ(Loaded->Volume, 30);
	EXPECT_EQ(Loaded->Scale, 0.1f);
	// Day and Night from the defaults file plus the entry added above.
	ASSERT_EQ(Loaded->SkylightPresets.Num(), 3);
	const FConfigTestAmbiance* Read = Loaded->SkylightPresets.Find(Tricky);
	ASSERT_TRUE(Read);
	EXPECT_EQ(*Read, Evening);
	ASSERT_EQ(Loaded->RecentProjects.Num(), 3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_TRUE(Loaded->RecentProjects[Index].Equals(Settings->RecentProjects[Index], ESearchCase::CaseSensitive)) << Utf8(Loaded->RecentProjects[Index]);
	}

	// Saving the values the files already give writes nothing new.
	TStrongObjectPtr<UConfigTestUserSettings> Again(NewObject<UConfigTestUserSettings>());
	const FString Before = ReadUser(TEXT("GameUserSettings"));
	Again->SaveConfig();
	EXPECT_EQ(ReadUser(TEXT("GameUserSettings")), Before);
}

// Each case puts one bad line in the file and expects the code's value for that key. 12abc and
// 1.5x begin with valid numbers, so a parser that merely stopped at the first odd character would
// accept them.
TEST_F(ConfigProperties, AMalformedValueIsLoggedWithItsKeyAndTheDefaultKept)
{
	struct FCase
	{
		const char* Line;
		const TCHAR* Key;
	};
	// Of the two map cases, the first lacks two closing brackets and the second is balanced but
	// has a field that is not a number. Both must leave the map empty.
	const FCase Cases[] = {
		{"Volume=loud", TEXT("Volume")},
		{"Volume=12abc", TEXT("Volume")},
		{"Scale=1.5x", TEXT("Scale")},
		{"bShowGrid=maybe", TEXT("bShowGrid")},
		{"SavedLengthUnit=Furlongs", TEXT("SavedLengthUnit")},
		{"SkylightPresets=((\"Day\",(Intensity=2.5)", TEXT("SkylightPresets")},
		{"SkylightPresets=((\"Day\",(Intensity=bright)))", TEXT("SkylightPresets")},
	};
	for (const FCase& Case : Cases)
	{
		// The previous case left SavedLanguage at tr; without a reset the check for it would pass
		// even if nothing was read.
		UConfigTestUserSettings::ResetDefaults();
		WriteDefaults(TEXT("GameUserSettings"), (std::string("[/Script/ConfigPropertiesTests.ConfigTestUserSettings]\n") + Case.Line + "\nSavedLanguage=tr\n").c_str());
		// Lives for one pass of the loop, so each case searches only its own messages.
		FLogCapture Log;
		StartUp();
		const UConfigTestUserSettings* Defaults = GetDefault<UConfigTestUserSettings>();
		EXPECT_EQ(Defaults->Volume, 50) << Case.Line;
		EXPECT_EQ(Defaults->Scale, 1.0f) << Case.Line;
		EXPECT_TRUE(Defaults->bShowGrid) << Case.Line;
		EXPECT_EQ(Defaults->SavedLengthUnit, EConfigTestUnit::Centimeters) << Case.Line;
		EXPECT_EQ(Defaults->SkylightPresets.Num(), 0) << Case.Line;
		EXPECT_EQ(Defaults->SavedLanguage, TEXT("tr")) << "the other keys still read: " << Case.Line;
		EXPECT_TRUE(Log.AllText().Contains(FString(Case.Key) + TEXT(": "))) << Utf8(Log.AllText());
	}

	// One bad entry keeps the whole array as it was.
	UConfigTestProjectSettings::ResetDefaults();
	// 7 is neither in the file nor the code's empty default, so finding it afterwards proves the
	// array was not cleared or half filled.
	GetMutableDefault<UConfigTestProjectSettings>()->Numbers = {7};
	WriteDefaults(TEXT("Game"), "[/Script/ConfigPropertiesTests.ConfigTestProjectSettings]\n+Numbers=1\n+Numbers=two\n+Numbers=3\n");
	FLogCapture Log;
	StartUp();
	EXPECT_EQ(GetDefault<UConfigTestProjectSettings>()->Numbers, (TArray<int32>{7}));
	// Entries count from zero, so the second line, two, is entry 1.
	EXPECT_TRUE(Log.AllText().Contains(TEXT("Numbers, entry 1"))) << Utf8(Log.AllText());
}
