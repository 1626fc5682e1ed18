/*
 * Checks how user settings are loaded, limited, saved and fed by the hardware benchmark. Values
 * pass from the ini files through GConfig into a settings object, and SaveSettings writes them
 * back to the generated user file. The class defaults and GConfig are shared beyond a single
 * object, so SetUp resets the defaults before each test and then applies the config on top.
 */
#include "EngineTestHarness.h"

#include "Containers/StringConv.h"
#include "GameFramework/GameUserSettings.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UObject/ObjectConfig.h"

#include <gtest/gtest.h>

namespace
{
class GameUserSettings : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/SettingsProject");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		// The class default object outlives each test's engine; start it from the native defaults.
		UGameUserSettings* Defaults = GetMutableDefault<UGameUserSettings>();
		Defaults->SetOverallScalabilityLevel(3);
		Defaults->BenchmarkResultLevel = 3;
		// Comes after the native levels are written, so that values from the ini files win over
		// them.
		LoadConfigForAllClasses();
	}

	TUniquePtr<FEngineTestHarness> Harness;
};
} // namespace

TEST_F(GameUserSettings, TheEngineOwnsOneLoadedSettingsObject)
{
	UGameUserSettings* Settings = Harness->GetEngine()->GetGameUserSettings();
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings, Harness->GetEngine()->GetGameUserSettings());
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 3);
}

TEST_F(GameUserSettings, SavedSettingsReadBackInANewObjectAfterTheFileIsReread)
{
	UGameUserSettings* Settings = NewObject<UGameUserSettings>();
	Settings->LoadSettings();
	// The setter limits levels to 0 through 4: 9 becomes 4 and -5 becomes 0. The level finally
	// saved is 1, which differs from the default 3, so it can be recognised after the reload.
	Settings->SetOverallScalabilityLevel(9);
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 4);
	Settings->SetOverallScalabilityLevel(-5);
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 0);
	Settings->SetOverallScalabilityLevel(1);
	Settings->SaveSettings();

	FString UserText;
	ASSERT_TRUE(FFileHelper::LoadFileToString(UserText, *(FPaths::GeneratedConfigDir() + TEXT("GameUserSettings.ini"))));
	EXPECT_TRUE(UserText.Contains(TEXT("OverallScalabilityLevel=1"))) << FStringToUTF8(UserText);

	// Forget the saved value in memory: only the file on disk can bring it back.
	GetMutableDefault<UGameUserSettings>()->SetOverallScalabilityLevel(3);
	FConfigCacheIni::InitializeConfigSystem();
	UGameUserSettings* Reloaded = NewObject<UGameUserSettings>();
	// A new object copies the class defaults, so 3 here shows that the saved 1 did not survive in
	// memory and must come from the load below.
	EXPECT_EQ(Reloaded->GetOverallScalabilityLevel(), 3);
	Reloaded->LoadSettings(true);
	EXPECT_EQ(Reloaded->GetOverallScalabilityLevel(), 1);
}

TEST_F(GameUserSettings, AnOutOfRangeSavedLevelFallsBackToTheDefault)
{
	// Written straight into the config to get past the setter's limits. Loading has its own rule:
	// 12 is replaced by the default 3, while -1 is kept, though the setter would have raised it.
	GConfig->SetInt(TEXT("/Script/Engine.GameUserSettings"), TEXT("OverallScalabilityLevel"), 12, GGameUserSettingsIni);
	UGameUserSettings* Settings = NewObject<UGameUserSettings>();
	Settings->LoadSettings();
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 3);
	GConfig->SetInt(TEXT("/Script/Engine.GameUserSettings"), TEXT("OverallScalabilityLevel"), -1, GGameUserSettingsIni);
	Settings->LoadSettings();
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), -1) << "custom levels survive a load";
}

TEST_F(GameUserSettings, TheBenchmarkLevelComesFromTheSetting)
{
	UGameUserSettings* Settings = NewObject<UGameUserSettings>();
	Settings->LoadSettings();
	EXPECT_EQ(Settings->BenchmarkResultLevel, 1) << "from DefaultGameUserSettings.ini";
	// Taken as a baseline. Both later calls that apply a result must add one, including the first,
	// which has no benchmark result yet.
	const int32 ApplyCount = Settings->ApplySettingsCount;

	// Applying before any benchmark keeps the level.
	Settings->ApplyHardwareBenchmarkResults();
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 3);

	// The benchmark returns the configured level, 1 here, and holds it until it is applied.
	EXPECT_EQ(Settings->RunHardwareBenchmark(), 1);
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 3) << "the benchmark alone changes nothing";
	Settings->ApplyHardwareBenchmarkResults();
	EXPECT_EQ(Settings->GetOverallScalabilityLevel(), 1);
	EXPECT_EQ(Settings->ApplySettingsCount, ApplyCount + 2);

	GConfig->SetInt(TEXT("/Script/Engine.GameUserSettings"), TEXT("BenchmarkResultLevel"), 42, GGameUserSettingsIni);
	Settings->LoadSettings();
	EXPECT_EQ(Settings->RunHardwareBenchmark(), 4) << "clamped";
}
