#include "SaveGameTestTypes.h"
#include "EngineTestHarness.h"

#include "Containers/StringConv.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "UObject/ObjectConfig.h"

#include <gtest/gtest.h>

namespace
{
class DeveloperSettings : public ::testing::Test
{
protected:
	void SetUp() override
	{
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(ENGINE_TEST_FIXTURES_DIR)) + TEXT("/SettingsProject");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		ASSERT_TRUE(Harness->IsReady());
		// The class default object outlives each test's engine: start it from the native defaults and read
		// this test's config, so an earlier test's saved values do not leak in.
		UTestDeveloperSettings* Defaults = GetMutableDefault<UTestDeveloperSettings>();
		Defaults->GridSize = 10;
		Defaults->ProjectTitle.Empty();
		Defaults->Rooms.Empty();
		Defaults->bSnapToGrid = false;
		LoadConfigForAllClasses();
	}

	TUniquePtr<FEngineTestHarness> Harness;
};
} // namespace

TEST_F(DeveloperSettings, DefaultsReadTheProjectDefaultsFile)
{
	const UTestDeveloperSettings* Settings = GetDefault<UTestDeveloperSettings>();
	ASSERT_NE(Settings, nullptr);
	EXPECT_EQ(Settings->GridSize, 25);
	EXPECT_EQ(FStringToUTF8(Settings->ProjectTitle), "Kitchen plan");
	ASSERT_EQ(Settings->Rooms.Num(), 2);
	EXPECT_EQ(FStringToUTF8(Settings->Rooms[1]), "Hall");
	EXPECT_FALSE(Settings->bSnapToGrid);
	EXPECT_EQ(Settings->GetSectionName(), FName(TEXT("TestDeveloperSettings")));
	EXPECT_EQ(FStringToUTF8(Settings->GetDefaultConfigFilename()), FStringToUTF8(FPaths::ProjectConfigDir() + TEXT("DefaultGame.ini")));
	EXPECT_TRUE(UDeveloperSettings::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
}

TEST_F(DeveloperSettings, TheUserLayerOverridesTheDefaultsAndSurvivesAReload)
{
	UTestDeveloperSettings* Changed = NewObject<UTestDeveloperSettings>();
	EXPECT_EQ(Changed->GridSize, 25);
	Changed->GridSize = 40;
	Changed->bSnapToGrid = true;
	Changed->SaveConfig();
	EXPECT_EQ(GetDefault<UTestDeveloperSettings>()->GridSize, 40);

	const FString UserFile = FPaths::GeneratedConfigDir() + TEXT("Game.ini");
	FString UserText;
	ASSERT_TRUE(FFileHelper::LoadFileToString(UserText, *UserFile)) << FStringToUTF8(UserFile);
	EXPECT_TRUE(UserText.Contains(TEXT("GridSize=40"))) << FStringToUTF8(UserText);
	// Only what differs from the defaults reaches the user layer.
	EXPECT_FALSE(UserText.Contains(TEXT("Kitchen plan"))) << FStringToUTF8(UserText);

	// A fresh config system reads the user layer back from disk over the defaults.
	FConfigCacheIni::InitializeConfigSystem();
	GetMutableDefault<UTestDeveloperSettings>()->GridSize = 0;
	LoadConfigForAllClasses();
	const UTestDeveloperSettings* Reloaded = GetDefault<UTestDeveloperSettings>();
	EXPECT_EQ(Reloaded->GridSize, 40);
	EXPECT_TRUE(Reloaded->bSnapToGrid);
	EXPECT_EQ(FStringToUTF8(Reloaded->ProjectTitle), "Kitchen plan");
}
