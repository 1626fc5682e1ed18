/*
 * Switches the culture with and without saving and checks the current culture, the saved one and
 * the user settings file against each other. The steps build on one another: later checks expect
 * the "tr" saved by the first switch.
 */
#include "EngineTestHarness.h"

#include "Kismet/KismetInternationalizationLibrary.h"
#include "Misc/ConfigCacheIni.h"
#include "Misc/FileHelper.h"

#include <gtest/gtest.h>

TEST(CultureSetting, SavedCultureReachesTheUserFileAndUnknownOnesChangeNothing)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	// Starts from a known culture so that the switch to "tr" is a real change.
	ASSERT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("en")));

	EXPECT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("tr"), true));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("tr"));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetSavedCulture(), TEXT("tr"));
	FString UserFile;
	// Reads the file from disk, which shows that the choice was written out and not just held in
	// memory.
	ASSERT_TRUE(FFileHelper::LoadFileToString(UserFile, *GGameUserSettingsIni));
	EXPECT_TRUE(UserFile.Contains(TEXT("[Internationalization]")));
	EXPECT_TRUE(UserFile.Contains(TEXT("Culture=tr")));

	// Saving is requested here too, but a refused culture must replace neither the current nor the
	// saved one.
	EXPECT_FALSE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("xx-Nowhere"), true));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("tr"));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetSavedCulture(), TEXT("tr"));

	// Switching without saving leaves the saved choice alone.
	EXPECT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("en")));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetSavedCulture(), TEXT("tr"));
}
