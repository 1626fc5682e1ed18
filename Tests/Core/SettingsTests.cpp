/*
 * Checks the user settings, the ambiance record they store and the lookup of the service address.
 * The settings tests start an engine, act on one rooted settings object whose saves are counted,
 * and prove persistence by loading a second object from the saved config. The record tests need no
 * engine and pin defaults, field names and the save-game round trip. The address tests change
 * process-wide state (command line, environment variable, class default object), so their fixture
 * saves it before each test and restores it afterwards.
 */
#include "CoreMinimal.h"
#include "CoreTestTypes.h"
#include "Core/HVGameUserSettings.h"
#include "Core/TarvonelApiSettings.h"
#include "Engine/Engine.h"
#include "EngineTestHarness.h"
#include "Misc/CommandLine.h"
#include "Serialization/SaveGameArchive.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** A running engine (for the config system and a fresh saved folder) and user settings whose saves are counted. */
class HalvorinUserSettings : public ::testing::Test
{
protected:
	// Runs before each test. If the harness is not ready, the assertion leaves this function with
	// Settings still null; GoogleTest then skips the test body but still calls TearDown.
	void SetUp() override
	{
		ASSERT_TRUE(Harness.IsReady());
		// Comes before NewObject because a new object takes its initial property values from the
		// class defaults; values left there by an earlier test would otherwise reach this one.
		ResetUserSettingsDefaults();
		Settings = NewObject<UCountingUserSettings>();
		// The fixture is not a UObject, so the garbage collector does not see its raw pointer.
		// Rooting keeps the object alive until TearDown.
		Settings->AddToRoot();
		// Passing true forces the values to be re-read from config rather than taken from what is
		// already cached.
		Settings->LoadSettings(true);
	}

	void TearDown() override
	{
		// Settings is null when SetUp stopped at its readiness check.
		if (Settings)
		{
			Settings->RemoveFromRoot();
		}
		ResetUserSettingsDefaults();
	}

	/** Another settings object reading what the first one saved. */
	UCountingUserSettings* Reload()
	{
		// The object is not rooted, so use it at once and do not hold it across a garbage
		// collection. It has its own SaveCount, separate from that of Settings.
		UCountingUserSettings* Fresh = NewObject<UCountingUserSettings>();
		Fresh->LoadSettings(true);
		return Fresh;
	}

	// Fields other than these two keep the record's defaults. The mode flag matters most to
	// callers, since saving files a record under StudioPresets when it is true and under
	// SkylightPresets when it is false.
	static FAmbianceSaveData MakeRecord(float SkyLightIntensity, bool bHDR)
	{
		FAmbianceSaveData Data;
		Data.SkyLightIntensity = SkyLightIntensity;
		Data.bIsHDRMode = bHDR;
		return Data;
	}

	// Keeps order and duplicates, so a comparison of the result catches a preset that is misplaced
	// or listed twice.
	static TArray<FString> Names(const TArray<FAmbiancePreset>& Presets)
	{
		TArray<FString> Result;
		for (const FAmbiancePreset& Preset : Presets)
		{
			Result.Add(Preset.PresetName);
		}
		return Result;
	}

	// As a member, the harness is built before SetUp and destroyed after TearDown, so the engine
	// outlives the unrooting of Settings.
	FEngineTestHarness Harness;
	UCountingUserSettings* Settings = nullptr;
};

// Turns a list into one string so that a single comparison covers its content, order and length,
// and a failure prints the whole list.
FString Join(const TArray<FString>& Values)
{
	return FString::Join(Values, TEXT(","));
}
} // namespace

// Reads the object without calling LoadSettings, so these are the values a user starts from when
// nothing has been saved.
TEST_F(HalvorinUserSettings, DefaultsAreEnglishAndCentimetres)
{
	UHVGameUserSettings* Fresh = NewObject<UHVGameUserSettings>();
	EXPECT_EQ(Fresh->SavedLanguage, TEXT("en"));
	EXPECT_EQ(Fresh->SavedLengthUnit, EHVLengthUnit::Centimeters);
	EXPECT_TRUE(Fresh->SkylightPresets.IsEmpty());
	EXPECT_TRUE(Fresh->StudioPresets.IsEmpty());
}

TEST_F(HalvorinUserSettings, TheUnitIsSavedAndBroadcastOnlyWhenItChanges)
{
	// Nothing roots the listener and a dynamic delegate refers to it weakly, so the test relies on
	// no garbage collection happening before the checks.
	UUnitChangeListener* Listener = NewObject<UUnitChangeListener>();
	Settings->OnLengthUnitChanged.AddDynamic(Listener, &UUnitChangeListener::HandleLengthUnitChanged);

	// Centimeters is already the current unit, so this call must neither save nor notify.
	Settings->SetSavedLengthUnit(EHVLengthUnit::Centimeters);
	EXPECT_EQ(Settings->SaveCount, 0);
	EXPECT_TRUE(Listener->Received.IsEmpty());

	// Three calls, two changes: centimetres to metres, metres again (ignored), then metres to
	// inches. That gives two saves and two broadcasts, in that order.
	Settings->SetSavedLengthUnit(EHVLengthUnit::Meters);
	Settings->SetSavedLengthUnit(EHVLengthUnit::Meters);
	Settings->SetSavedLengthUnit(EHVLengthUnit::Inch);
	EXPECT_EQ(Settings->SaveCount, 2);
	ASSERT_EQ(Listener->Received.Num(), 2);
	EXPECT_EQ(Listener->Received[0], EHVLengthUnit::Meters);
	EXPECT_EQ(Listener->Received[1], EHVLengthUnit::Inch);
	EXPECT_EQ(Reload()->GetSavedLengthUnit(), EHVLengthUnit::Inch);
}

TEST_F(HalvorinUserSettings, UnitTextIsTheAbbreviation)
{
	const TPair<EHVLengthUnit, const TCHAR*> Cases[] = {
		{EHVLengthUnit::Millimeters, TEXT("mm")},
		{EHVLengthUnit::Centimeters, TEXT("cm")},
		{EHVLengthUnit::Meters, TEXT("m")},
		{EHVLengthUnit::Inch, TEXT("in")},
	};
	for (const auto& Case : Cases)
	{
		// Writes the field directly, bypassing the setter, because only the text conversion is
		// under test and no save is wanted.
		Settings->SavedLengthUnit = Case.Key;
		EXPECT_EQ(Settings->GetLengthUnitText().ToString(), Case.Value);
	}
}

// Storing the language and applying it are separate steps: the setter writes and saves the code
// but leaves the running culture alone. The last check presumes the process was not already
// running in that culture.
TEST_F(HalvorinUserSettings, TheLanguageIsStoredAndSavedWithoutSwitchingTheCulture)
{
	Settings->SetSavedLanguage(TEXT("tr"));
	EXPECT_EQ(Settings->SaveCount, 1);
	EXPECT_EQ(Settings->GetSavedLanguage(), TEXT("tr"));
	EXPECT_EQ(Reload()->GetSavedLanguage(), TEXT("tr"));
	EXPECT_NE(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("tr"));
}

TEST_F(HalvorinUserSettings, BuiltInPresetsAreAddedOnceWithTheirValuesAndNotSaved)
{
	// Placed before the built-ins are added, to show that an existing entry wins. FString map keys
	// compare without regard to case, so this entry takes the place of Noon and the total is
	// three, not four.
	Settings->SkylightPresets.Add(TEXT("noon"), MakeRecord(7.0f, false));
	Settings->InitializeBuiltInPresets();
	EXPECT_EQ(Settings->SaveCount, 0);
	EXPECT_TRUE(Settings->StudioPresets.IsEmpty());
	ASSERT_EQ(Settings->SkylightPresets.Num(), 3);
	// A stored entry of that name (in any case) is kept as it is.
	EXPECT_FLOAT_EQ(Settings->SkylightPresets[TEXT("Noon")].SkyLightIntensity, 7.0f);

	// These references point into the map's storage. Adding to this map while they are in use
	// could move the elements and leave them dangling; the later Fresh object has a map of its
	// own.
	const FAmbianceSaveData& Morning = Settings->SkylightPresets[TEXT("Morning")];
	const FAmbianceSaveData& Evening = Settings->SkylightPresets[TEXT("Evening")];
	struct FFieldCase
	{
		const TCHAR* Field;
		float Morning;
		float Evening;
		// A pointer to member lets one loop read a different field for each row, from both
		// records.
		float FAmbianceSaveData::*Member;
	};
	const FFieldCase Fields[] = {
		{TEXT("TimeOfDay"), 800.0f, 1900.0f, &FAmbianceSaveData::TimeOfDay},
		{TEXT("NorthOffset"), 0.0f, 0.0f, &FAmbianceSaveData::NorthOffset},
		{TEXT("CloudCoverage"), 2.0f, 3.0f, &FAmbianceSaveData::CloudCoverage},
		{TEXT("SunLightIntensity"), 8.0f, 6.0f, &FAmbianceSaveData::SunLightIntensity},
		{TEXT("SunYaw"), 0.0f, 0.0f, &FAmbianceSaveData::SunYaw},
		{TEXT("SunPitch"), 0.0f, 0.0f, &FAmbianceSaveData::SunPitch},
		{TEXT("SkyLightIntensity"), 1.0f, 0.8f, &FAmbianceSaveData::SkyLightIntensity},
		{TEXT("SkyLightAngle"), 0.0f, 0.0f, &FAmbianceSaveData::SkyLightAngle},
		{TEXT("SkyLightTemperature"), 5500.0f, 4500.0f, &FAmbianceSaveData::SkyLightTemperature},
		{TEXT("HighlightContrast"), 1.0f, 0.9f, &FAmbianceSaveData::HighlightContrast},
		{TEXT("VignetteIntensity"), 0.0f, 0.2f, &FAmbianceSaveData::VignetteIntensity},
		{TEXT("Sharpen"), 0.0f, 0.0f, &FAmbianceSaveData::Sharpen},
		{TEXT("ColorSaturation"), 1.1f, 1.2f, &FAmbianceSaveData::ColorSaturation},
		{TEXT("ColorContrast"), 1.0f, 1.1f, &FAmbianceSaveData::ColorContrast},
		{TEXT("ColorGamma"), 1.0f, 1.0f, &FAmbianceSaveData::ColorGamma},
		{TEXT("ColorGain"), 1.0f, 0.95f, &FAmbianceSaveData::ColorGain},
		{TEXT("ShadowConstrast"), 0.5f, 0.6f, &FAmbianceSaveData::ShadowConstrast},
	};
	for (const FFieldCase& Field : Fields)
	{
		// The field name is streamed into the message because the expression text is the same for
		// every row.
		EXPECT_FLOAT_EQ(Morning.*Field.Member, Field.Morning) << FStringToUTF8(Field.Field);
		EXPECT_FLOAT_EQ(Evening.*Field.Member, Field.Evening) << FStringToUTF8(Field.Field);
	}
	for (const FAmbianceSaveData* Record : {&Morning, &Evening})
	{
		EXPECT_TRUE(Record->bIsSimulateRealSun);
		EXPECT_FALSE(Record->bIsHDRMode);
		EXPECT_TRUE(Record->SelectedCubemapName.IsEmpty());
		// A built-in does not carry its own name here: the field stays at its default, and the map
		// key is what identifies the preset.
		EXPECT_EQ(Record->SelectedPresetName, TEXT("Default"));
	}

	// Noon as the built-in table gives it, from an object that never had one.
	UCountingUserSettings* Fresh = Reload();
	// Nothing was saved above, so the reloaded object has no stored noon entry with 7.0 and
	// receives the built-in values.
	Fresh->InitializeBuiltInPresets();
	const FAmbianceSaveData& Noon = Fresh->SkylightPresets[TEXT("Noon")];
	EXPECT_FLOAT_EQ(Noon.TimeOfDay, 1200.0f);
	EXPECT_FLOAT_EQ(Noon.CloudCoverage, 0.5f);
	EXPECT_FLOAT_EQ(Noon.SunLightIntensity, 15.0f);
	EXPECT_FLOAT_EQ(Noon.SkyLightIntensity, 1.2f);
	EXPECT_FLOAT_EQ(Noon.SkyLightTemperature, 6500.0f);
	EXPECT_FLOAT_EQ(Noon.HighlightContrast, 1.1f);
	EXPECT_FLOAT_EQ(Noon.Sharpen, 0.1f);
	EXPECT_FLOAT_EQ(Noon.ColorContrast, 1.05f);
	EXPECT_FLOAT_EQ(Noon.ShadowConstrast, 0.5f);
}

// The default preset is not looked up in a map. It is a copy of the caller's record with the mode
// flag replaced by the requested mode: the input here is false with 3.5, the request is HDR, and
// the result is true with 3.5. Out starts at 9.0 to show that it is overwritten.
TEST_F(HalvorinUserSettings, DefaultIsTheCallersDataInTheAskedModeInAnyCase)
{
	FAmbianceSaveData Defaults = MakeRecord(3.5f, false);
	Defaults.SelectedCubemapName = TEXT("Studio");
	FAmbianceSaveData Out = MakeRecord(9.0f, false);
	ASSERT_TRUE(Settings->FindAmbiancePreset(TEXT("default"), true, Defaults, Out));
	EXPECT_TRUE(Out.bIsHDRMode);
	EXPECT_FLOAT_EQ(Out.SkyLightIntensity, 3.5f);
	EXPECT_EQ(Out.SelectedCubemapName, TEXT("Studio"));

	// The opposite direction: an HDR record requested for sky-light mode must come back with the
	// flag cleared.
	Defaults.bIsHDRMode = true;
	ASSERT_TRUE(Settings->FindAmbiancePreset(TEXT("DEFAULT"), false, Defaults, Out));
	EXPECT_FALSE(Out.bIsHDRMode);
}

TEST_F(HalvorinUserSettings, PresetsAreFoundInTheirModesMapOnly)
{
	// The record's own flag picks the map, so this one goes to StudioPresets and the next to
	// SkylightPresets. The built-ins join the sky-light map only.
	Settings->SaveAmbiancePreset(TEXT("Warm Studio"), MakeRecord(2.0f, true));
	Settings->SaveAmbiancePreset(TEXT("Soft"), MakeRecord(0.7f, false));
	Settings->InitializeBuiltInPresets();

	const FAmbianceSaveData Defaults;
	FAmbianceSaveData Out = MakeRecord(42.0f, false);
	EXPECT_TRUE(Settings->FindAmbiancePreset(TEXT("warm studio"), true, Defaults, Out));
	EXPECT_FLOAT_EQ(Out.SkyLightIntensity, 2.0f);
	EXPECT_TRUE(Settings->FindAmbiancePreset(TEXT("SOFT"), false, Defaults, Out));
	EXPECT_FLOAT_EQ(Out.SkyLightIntensity, 0.7f);
	EXPECT_TRUE(Settings->FindAmbiancePreset(TEXT("evening"), false, Defaults, Out));
	EXPECT_FLOAT_EQ(Out.SkyLightTemperature, 4500.0f);

	// 42 is a marker found in no preset. Four failed lookups follow, three of them for names that
	// exist in the other mode, and the marker must survive them all: a failed lookup leaves Out
	// untouched.
	Out = MakeRecord(42.0f, false);
	EXPECT_FALSE(Settings->FindAmbiancePreset(TEXT("Warm Studio"), false, Defaults, Out));
	EXPECT_FALSE(Settings->FindAmbiancePreset(TEXT("Soft"), true, Defaults, Out));
	EXPECT_FALSE(Settings->FindAmbiancePreset(TEXT("Evening"), true, Defaults, Out));
	EXPECT_FALSE(Settings->FindAmbiancePreset(TEXT("Missing"), false, Defaults, Out));
	EXPECT_FLOAT_EQ(Out.SkyLightIntensity, 42.0f);
}

TEST_F(HalvorinUserSettings, ListsByModeKeepThePartsOrder)
{
	// The flag is set to true on purpose, so that the sky-light list below has to clear it for its
	// default entry.
	FAmbianceSaveData Defaults = MakeRecord(1.5f, true);
	Settings->SaveAmbiancePreset(TEXT("Zeta"), MakeRecord(1.0f, false));
	Settings->SaveAmbiancePreset(TEXT("Alpha"), MakeRecord(1.0f, false));
	Settings->SaveAmbiancePreset(TEXT("Loft"), MakeRecord(1.0f, true));
	// Entries that reached the file by hand under reserved names are not listed twice.
	Settings->SkylightPresets.Add(TEXT("default"), MakeRecord(5.0f, false));
	// Written straight into the map because SaveAmbiancePreset refuses this name.
	Settings->StudioPresets.Add(TEXT("Default"), MakeRecord(5.0f, true));

	// Before the built-ins exist, the list is the default followed by user presets in the order
	// they were added, not alphabetically.
	EXPECT_EQ(Join(Names(Settings->GetAmbiancePresetsByMode(false, Defaults))), TEXT("Default,Zeta,Alpha"));
	Settings->InitializeBuiltInPresets();
	Settings->StudioPresets.Add(TEXT("Noon"), MakeRecord(2.0f, true));

	const TArray<FAmbiancePreset> Sky = Settings->GetAmbiancePresetsByMode(false, Defaults);
	// Built-ins were added to the map after Zeta and Alpha yet are listed before them, so the list
	// is not simply the map's order: default, built-ins from morning to evening, then user
	// presets.
	EXPECT_EQ(Join(Names(Sky)), TEXT("Default,Morning,Noon,Evening,Zeta,Alpha"));
	EXPECT_FALSE(Sky[0].Data.bIsHDRMode);
	// 1.5 comes from the caller's record; 5.0 would mean the stray stored entry had been used
	// instead.
	EXPECT_FLOAT_EQ(Sky[0].Data.SkyLightIntensity, 1.5f);
	EXPECT_FLOAT_EQ(Sky[2].Data.SkyLightIntensity, 1.2f);

	// The HDR list never holds the sky-light built-ins except as a user's studio preset of that name.
	const TArray<FAmbiancePreset> Hdr = Settings->GetAmbiancePresetsByMode(true, Defaults);
	// Studio presets get no built-in ordering, so Noon stays behind Loft, where it was added.
	EXPECT_EQ(Join(Names(Hdr)), TEXT("Default,Loft,Noon"));
	EXPECT_TRUE(Hdr[0].Data.bIsHDRMode);
}

// Reserved names are refused in both modes, even though the built-ins live only in the sky-light
// map. Six spellings give twelve refused saves and six refused removals, none of which may reach
// the file or alter a value.
TEST_F(HalvorinUserSettings, BuiltInNamesAreRefusedInAnyCase)
{
	Settings->InitializeBuiltInPresets();
	const TCHAR* const Reserved[] = {TEXT("Default"), TEXT("default"), TEXT("MORNING"), TEXT("noon"), TEXT("Noon"), TEXT("eVeNiNg")};
	for (const TCHAR* Name : Reserved)
	{
		Settings->SaveAmbiancePreset(Name, MakeRecord(9.0f, false));
		Settings->SaveAmbiancePreset(Name, MakeRecord(9.0f, true));
		EXPECT_FALSE(Settings->RemoveAmbiancePreset(Name)) << FStringToUTF8(Name);
	}
	EXPECT_EQ(Settings->SaveCount, 0);
	EXPECT_TRUE(Settings->StudioPresets.IsEmpty());
	EXPECT_EQ(Settings->SkylightPresets.Num(), 3);
	EXPECT_FLOAT_EQ(Settings->SkylightPresets[TEXT("Noon")].SkyLightIntensity, 1.2f);
}

TEST_F(HalvorinUserSettings, SavingFilesByModeReplacesAndPersists)
{
	Settings->SaveAmbiancePreset(TEXT("Loft"), MakeRecord(2.0f, true));
	Settings->SaveAmbiancePreset(TEXT("Cosy"), MakeRecord(0.6f, false));
	Settings->SaveAmbiancePreset(TEXT("Bright"), MakeRecord(1.6f, false));
	// Matches Cosy despite the different case, so it replaces 0.6 with 0.4 rather than adding an
	// entry. It still counts as a save: four saves, but two sky-light presets and one studio
	// preset.
	Settings->SaveAmbiancePreset(TEXT("cosy"), MakeRecord(0.4f, false));
	EXPECT_EQ(Settings->SaveCount, 4);
	ASSERT_EQ(Settings->SkylightPresets.Num(), 2);
	EXPECT_FLOAT_EQ(Settings->SkylightPresets[TEXT("Cosy")].SkyLightIntensity, 0.4f);
	ASSERT_EQ(Settings->StudioPresets.Num(), 1);
	// Saving over a preset keeps its place in the list.
	EXPECT_EQ(Join(Names(Settings->GetAmbiancePresetsByMode(false, FAmbianceSaveData()))), TEXT("Default,cosy,Bright"));

	UCountingUserSettings* Fresh = Reload();
	ASSERT_TRUE(Fresh->StudioPresets.Contains(TEXT("Loft")));
	EXPECT_TRUE(Fresh->StudioPresets[TEXT("Loft")].bIsHDRMode);
	EXPECT_FLOAT_EQ(Fresh->StudioPresets[TEXT("Loft")].SkyLightIntensity, 2.0f);
	ASSERT_TRUE(Fresh->SkylightPresets.Contains(TEXT("cosy")));
	EXPECT_FLOAT_EQ(Fresh->SkylightPresets[TEXT("cosy")].SkyLightIntensity, 0.4f);
}

TEST_F(HalvorinUserSettings, RemovingTakesTheNameFromBothMapsAndSavesOnce)
{
	// Filled directly so that nothing is saved yet and the later count of one belongs to the
	// removal alone, although it takes an entry out of two maps.
	Settings->SkylightPresets.Add(TEXT("Twin"), MakeRecord(1.0f, false));
	Settings->StudioPresets.Add(TEXT("twin"), MakeRecord(1.0f, true));
	Settings->StudioPresets.Add(TEXT("Other"), MakeRecord(1.0f, true));
	EXPECT_TRUE(Settings->RemoveAmbiancePreset(TEXT("TWIN")));
	EXPECT_EQ(Settings->SaveCount, 1);
	EXPECT_TRUE(Settings->SkylightPresets.IsEmpty());
	EXPECT_EQ(Settings->StudioPresets.Num(), 1);

	// The name is gone by now, so the call reports false and must not write the file again.
	EXPECT_FALSE(Settings->RemoveAmbiancePreset(TEXT("Twin")));
	EXPECT_EQ(Settings->SaveCount, 1);
	EXPECT_FALSE(Reload()->StudioPresets.Contains(TEXT("Twin")));
}

TEST_F(HalvorinUserSettings, PresetNamesThatCouldBreakTheFileRoundTripOrAreRefused)
{
	// Quotes, commas, brackets, equals signs and semicolons all have a meaning in config text, and
	// the non-ASCII letters test the encoding. The name must survive as a map key, not just as a
	// value.
	const FString Tricky = TEXT("Akşam \"ışığı\" (sıcak), a=b; [x]");
	Settings->SaveAmbiancePreset(Tricky, MakeRecord(0.3f, false));
	// A line break and a name of blanks are refused without saving, which leaves the count at one
	// and a single preset in the file.
	Settings->SaveAmbiancePreset(TEXT("Line\nBreak"), MakeRecord(0.3f, false));
	Settings->SaveAmbiancePreset(TEXT("   "), MakeRecord(0.3f, false));
	EXPECT_EQ(Settings->SaveCount, 1);

	UCountingUserSettings* Fresh = Reload();
	ASSERT_EQ(Fresh->SkylightPresets.Num(), 1);
	ASSERT_TRUE(Fresh->SkylightPresets.Contains(Tricky));
	EXPECT_FLOAT_EQ(Fresh->SkylightPresets[Tricky].SkyLightIntensity, 0.3f);
}

TEST_F(HalvorinUserSettings, EveryFieldOfARecordRoundTripsThroughTheFile)
{
	// Every field gets a value different from its default, so one that is dropped on the way would
	// come back as its default and fail the comparison. A new field must be set here too, or its
	// loss would go unnoticed.
	FAmbianceSaveData Data;
	Data.bIsSimulateRealSun = false;
	Data.TimeOfDay = 930.5f;
	Data.NorthOffset = 12.25f;
	Data.CloudCoverage = 1.75f;
	Data.SunLightIntensity = 4.5f;
	Data.SunYaw = -30.0f;
	Data.SunPitch = 45.0f;
	Data.bIsHDRMode = true;
	Data.SelectedCubemapName = TEXT("Loft, 4K");
	// Differs from the key used for saving below, which shows that saving does not write the
	// preset's name into the record.
	Data.SelectedPresetName = TEXT("Mine");
	Data.SkyLightIntensity = 2.5f;
	Data.SkyLightAngle = 90.0f;
	Data.SkyLightTemperature = 5200.0f;
	Data.HighlightContrast = 0.8f;
	Data.VignetteIntensity = 0.4f;
	Data.Sharpen = 0.3f;
	Data.ColorSaturation = 1.3f;
	Data.ColorContrast = 1.2f;
	Data.ColorGamma = 0.9f;
	Data.ColorGain = 1.1f;
	Data.ShadowConstrast = 0.7f;
	Settings->SaveAmbiancePreset(TEXT("Everything"), Data);

	UCountingUserSettings* Fresh = Reload();
	ASSERT_TRUE(Fresh->StudioPresets.Contains(TEXT("Everything")));
	const FAmbianceSaveData& Read = Fresh->StudioPresets[TEXT("Everything")];
	// Compares all reflected properties of the struct, so the list of fields need not be repeated
	// here.
	EXPECT_TRUE(FAmbianceSaveData::StaticStruct()->CompareScriptStruct(&Read, &Data, 0));
	EXPECT_EQ(Read.SelectedCubemapName, TEXT("Loft, 4K"));
	EXPECT_FLOAT_EQ(Read.ShadowConstrast, 0.7f);
}

TEST(HalvorinAmbianceRecord, DefaultsAreTheStartOfANewDesign)
{
	const FAmbianceSaveData Data;
	EXPECT_TRUE(Data.bIsSimulateRealSun);
	EXPECT_FALSE(Data.bIsHDRMode);
	EXPECT_EQ(Data.SelectedPresetName, TEXT("Default"));
	EXPECT_TRUE(Data.SelectedCubemapName.IsEmpty());
	EXPECT_FLOAT_EQ(Data.TimeOfDay, 1600.0f);
	EXPECT_FLOAT_EQ(Data.SunLightIntensity, 10.0f);
	EXPECT_FLOAT_EQ(Data.SkyLightIntensity, 1.0f);
	EXPECT_FLOAT_EQ(Data.SkyLightTemperature, 6500.0f);
	EXPECT_FLOAT_EQ(Data.HighlightContrast, 1.0f);
	EXPECT_FLOAT_EQ(Data.ShadowConstrast, 0.5f);
	for (float Value : {Data.ColorSaturation, Data.ColorContrast, Data.ColorGamma, Data.ColorGain})
	{
		EXPECT_FLOAT_EQ(Value, 1.0f);
	}
	for (float Value : {Data.NorthOffset, Data.CloudCoverage, Data.SunYaw, Data.SunPitch, Data.SkyLightAngle, Data.VignetteIntensity, Data.Sharpen})
	{
		EXPECT_FLOAT_EQ(Value, 0.0f);
	}
	// The saved form is these 21 fields under these names.
	TArray<FString> Fields;
	// Visits properties in declaration order, so renaming, adding, removing or reordering a field
	// fails the comparison below. Saved data is matched by these names, which makes a rename a
	// loss of stored values.
	for (TFieldIterator<FProperty> It(FAmbianceSaveData::StaticStruct()); It; ++It)
	{
		Fields.Add(It->GetName());
	}
	EXPECT_EQ(Join(Fields), TEXT("bIsSimulateRealSun,TimeOfDay,NorthOffset,CloudCoverage,SunLightIntensity,SunYaw,SunPitch,bIsHDRMode,")
								TEXT("SelectedCubemapName,SelectedPresetName,SkyLightIntensity,SkyLightAngle,SkyLightTemperature,HighlightContrast,")
									TEXT("VignetteIntensity,Sharpen,ColorSaturation,ColorContrast,ColorGamma,ColorGain,ShadowConstrast"));
}

// The record travels two ways in one save object: as a typed property and inside an
// FInstancedStruct, which stores its struct type along with the data. Both must come back equal to
// the source.
TEST(HalvorinAmbianceRecord, SaveGamesCarryEveryFieldDirectlyAndAsAnInstancedStruct)
{
	FAmbianceSaveData Data;
	Data.bIsSimulateRealSun = false;
	Data.TimeOfDay = 615.0f;
	Data.bIsHDRMode = true;
	Data.SelectedCubemapName = TEXT("Çatı katı");
	Data.SelectedPresetName = TEXT("Akşam");
	Data.SkyLightAngle = 200.0f;
	Data.ColorGain = 0.85f;
	Data.ShadowConstrast = 0.55f;

	UAmbianceTestSaveGame* Saved = NewObject<UAmbianceTestSaveGame>();
	Saved->Ambiance = Data;
	Saved->Carried = FInstancedStruct::Make(Data);
	TArray<uint8> Bytes;
	ASSERT_TRUE(SaveObjectToBytes(Saved, Bytes));
	UAmbianceTestSaveGame* Loaded = Cast<UAmbianceTestSaveGame>(LoadObjectFromBytes(Bytes, UAmbianceTestSaveGame::StaticClass()));
	// The cast gives null if loading failed or produced another class, and the checks below
	// dereference the result.
	ASSERT_TRUE(Loaded != nullptr);
	EXPECT_TRUE(FAmbianceSaveData::StaticStruct()->CompareScriptStruct(&Loaded->Ambiance, &Data, 0));
	// GetPtr returns null when the container is empty or holds another type, so this also proves
	// that the struct type was restored.
	const FAmbianceSaveData* Carried = Loaded->Carried.GetPtr<FAmbianceSaveData>();
	ASSERT_TRUE(Carried != nullptr);
	EXPECT_TRUE(FAmbianceSaveData::StaticStruct()->CompareScriptStruct(Carried, &Data, 0));
	EXPECT_EQ(Carried->SelectedCubemapName, TEXT("Çatı katı"));

	// Copies are independent values.
	FAmbianceSaveData Copy = Loaded->Ambiance;
	Copy.SelectedPresetName = TEXT("Changed");
	EXPECT_EQ(Loaded->Ambiance.SelectedPresetName, TEXT("Akşam"));
}

// Uses no harness, and needs any engine started by an earlier test in the process to be gone. The
// assertion states that precondition before Get is asked for its null result.
TEST(HalvorinSettings, WithoutAnEngineThereAreNoUserSettings)
{
	ASSERT_TRUE(GEngine == nullptr);
	EXPECT_TRUE(UHVGameUserSettings::Get() == nullptr);
}

// ---------------------------------------------------------------------------------------------------------
// Service roots.

namespace
{
/** Puts the command line, the environment and the API settings back as they were. */
class HalvorinServiceRoot : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Copied into an FString because Get returns a pointer to the process-wide buffer that Set
		// overwrites below.
		PreviousCommandLine = FCommandLine::Get();
		const char* Env = std::getenv("HALVORIN_SERVICE_ROOT");
		// Kept apart from the text so that a variable set to an empty value can be told from one
		// that was not set.
		bHadEnv = Env != nullptr;
		// The text is copied before unsetenv, after which the pointer from getenv may no longer be
		// valid.
		PreviousEnv = Env ? Env : "";
		unsetenv("HALVORIN_SERVICE_ROOT");
		FCommandLine::Set(TEXT(""));
		// The class default object lives as long as the process, so a change made by a test would
		// otherwise carry over to later ones.
		PreviousApiBaseUrl = GetMutableDefault<UTarvonelApiSettings>()->ApiBaseUrl;
	}

	void TearDown() override
	{
		FCommandLine::Set(*PreviousCommandLine);
		if (bHadEnv)
		{
			setenv("HALVORIN_SERVICE_ROOT", PreviousEnv.c_str(), 1);
		}
		else
		{
			unsetenv("HALVORIN_SERVICE_ROOT");
		}
		GetMutableDefault<UTarvonelApiSettings>()->ApiBaseUrl = PreviousApiBaseUrl;
	}

	FString PreviousCommandLine;
	std::string PreviousEnv;
	bool bHadEnv = false;
	FString PreviousApiBaseUrl;
};
} // namespace

TEST_F(HalvorinServiceRoot, TheBuiltInRootIsTheDefaultOfApiBaseUrl)
{
	// With both overrides cleared by SetUp, the constant, a new object's property and the two
	// lookup functions must agree.
	EXPECT_EQ(UTarvonelApiSettings::GetBuiltInServiceRoot(), TEXT("https://api.tarvonel.example"));
	EXPECT_EQ(NewObject<UTarvonelApiSettings>()->ApiBaseUrl, TEXT("https://api.tarvonel.example"));
	EXPECT_EQ(GetServiceRoot(), TEXT("https://api.tarvonel.example"));
	EXPECT_EQ(GetApiBaseUrl(), TEXT("https://api.tarvonel.example"));
}

// Accepted values lose surrounding whitespace and trailing slashes but keep their case, port and
// path, so a value with a tab in front and three slashes after v2 ends at v2. Anything rejected
// gives the built-in root, not an empty string or a partly repaired address.
TEST_F(HalvorinServiceRoot, ApiBaseUrlIsTrimmedOrFallsBackToTheBuiltInRoot)
{
	struct FCase
	{
		const TCHAR* Configured;
		const TCHAR* Expected;
	};
	const TCHAR* const BuiltIn = TEXT("https://api.tarvonel.example");
	const FCase Cases[] = {
		{TEXT("https://ai.example.com"), TEXT("https://ai.example.com")},
		{TEXT("  https://ai.example.com/  "), TEXT("https://ai.example.com")},
		{TEXT("\thttps://ai.example.com/v2///\n"), TEXT("https://ai.example.com/v2")},
		{TEXT("HTTPS://AI.example.com:8443"), TEXT("HTTPS://AI.example.com:8443")},
		{TEXT("http://127.0.0.1:8080/"), TEXT("http://127.0.0.1:8080")},
		{TEXT("http://localhost:9000"), TEXT("http://localhost:9000")},
		{TEXT(""), BuiltIn},
		{TEXT("   "), BuiltIn},
		{TEXT("ai.example.com"), BuiltIn},
		{TEXT("://ai.example.com"), BuiltIn},
		{TEXT("https://"), BuiltIn},
		{TEXT("https:///"), BuiltIn},
		{TEXT("/"), BuiltIn},
		// The extraction request carries the user's token: no plain http to other machines, no other schemes.
		{TEXT("http://ai.example.com"), BuiltIn},
		{TEXT("ftp://ai.example.com"), BuiltIn},
		{TEXT("file:///etc"), BuiltIn},
		{TEXT("https://user:pw@ai.example.com"), BuiltIn},
		{TEXT("https://ai.example.com/?x=1"), BuiltIn},
		{TEXT("https://ai example.com"), BuiltIn},
		{TEXT("https://ai.example.com:port"), BuiltIn},
	};
	// Changes the shared default object, since that is where GetApiBaseUrl reads the setting;
	// TearDown puts the old value back.
	UTarvonelApiSettings* Api = GetMutableDefault<UTarvonelApiSettings>();
	for (const FCase& Case : Cases)
	{
		Api->ApiBaseUrl = Case.Configured;
		EXPECT_EQ(GetApiBaseUrl(), Case.Expected) << "configured: \"" << FStringToUTF8(Case.Configured) << "\"";
	}
}

TEST_F(HalvorinServiceRoot, TheCommandLineComesBeforeTheEnvironmentAndBadOverridesAreIgnored)
{
	// No command line is set yet, so the environment value is used, with its trailing slash
	// removed.
	setenv("HALVORIN_SERVICE_ROOT", "http://127.0.0.1:4100/", 1);
	EXPECT_EQ(GetServiceRoot(), TEXT("http://127.0.0.1:4100"));

	// The switch is found among others and in lower case. It wins although the environment
	// variable is still set.
	FCommandLine::Set(TEXT("-saveddir=/tmp/x -serviceroot=http://localhost:4200/ -ExitAfter=1"));
	EXPECT_EQ(GetServiceRoot(), TEXT("http://localhost:4200"));
	FCommandLine::Set(TEXT("-ServiceRoot=\"https://staging.example.net/\""));
	EXPECT_EQ(GetServiceRoot(), TEXT("https://staging.example.net"));

	// An override that could leak the token falls through to the next source.
	FCommandLine::Set(TEXT("-ServiceRoot=http://evil.example"));
	EXPECT_EQ(GetServiceRoot(), TEXT("http://127.0.0.1:4100"));
	// The rejected command-line value is still in place, so both overrides are now unusable and
	// the search ends at the built-in root.
	setenv("HALVORIN_SERVICE_ROOT", "not a url", 1);
	EXPECT_EQ(GetServiceRoot(), TEXT("https://api.tarvonel.example"));
}

TEST_F(HalvorinServiceRoot, ApiBaseUrlLeftAtTheBuiltInRootFollowsAnOverriddenServiceRoot)
{
	FCommandLine::Set(TEXT("-ServiceRoot=http://127.0.0.1:4300"));
	UTarvonelApiSettings* Api = GetMutableDefault<UTarvonelApiSettings>();
	// The added slash shows that the comparison with the built-in root happens after trimming. A
	// setting equal to that root counts as not configured and follows the override.
	Api->ApiBaseUrl = UTarvonelApiSettings::GetBuiltInServiceRoot() + TEXT("/");
	EXPECT_EQ(GetApiBaseUrl(), TEXT("http://127.0.0.1:4300"));
	Api->ApiBaseUrl = TEXT("");
	EXPECT_EQ(GetApiBaseUrl(), TEXT("http://127.0.0.1:4300"));
	// A different address counts as a deliberate choice and wins over the service-root override,
	// which is still set.
	Api->ApiBaseUrl = TEXT("https://ai.example.com");
	EXPECT_EQ(GetApiBaseUrl(), TEXT("https://ai.example.com"));
}
