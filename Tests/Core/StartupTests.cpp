/*
 * Starts the engine inside the test process and checks what the application's start-up leaves
 * behind: the classes named by configuration, the interface string table, the culture, the user
 * settings and the padding of the first player's view. A test that needs other defaults builds a
 * temporary project, appends to its config and hands its folder to the harness, in that order,
 * because the harness is given the folder when it is constructed. Registry, culture and class
 * defaults are shared by the whole process, so the fixture puts them back around its tests. The
 * padding tests set margins through the function library and read the result from the local
 * player.
 */
#include "CoreMinimal.h"
#include "CoreTestTypes.h"
#include "Core/HVBlueprintFunctionLibrary.h"
#include "Core/HVGameInstance.h"
#include "Core/HVGameModeBase.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVGameViewportClient.h"
#include "Core/HVProjectSettings.h"
#include "Core/TarvonelApiSettings.h"
#include "Engine/Engine.h"
#include "Engine/LocalPlayer.h"
#include "EngineTestHarness.h"
#include "Framework/Notifications/NotificationManager.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/StringTableRegistry.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Misc/ConfigCacheIni.h"
#include "TestProject.h"

#include <gtest/gtest.h>

namespace
{
// Must be the id that start-up registers the table under; the fixture, the lookups and ShowKey all
// go through it.
const FName UIStrings(TEXT("UI_Strings"));

// Looks the key up afresh on each call, so a test can switch the culture and ask again to see the
// other translation of the same entry.
FString ShowKey(const TCHAR* Key)
{
	return FText::FromStringTable(UIStrings, Key).ToString();
}

/** Start-up state is process-wide (the table registry, the culture): each test starts from none and English. */
class HalvorinStartup : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// A table left by an earlier test would be kept by the next start-up, as
		// AnAlreadyRegisteredTableIsNeitherLoadedNorReplaced shows, and its contents would then
		// decide the outcome here.
		FStringTableRegistry::Get().UnregisterStringTable(UIStrings);
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		// Runs before the test body constructs its harness, so settings changed by an earlier test
		// do not count as this one's defaults.
		ResetUserSettingsDefaults();
	}

	// The string table is not unregistered here. It outlives the test, and whoever needs an empty
	// registry has to drop it first, as SetUp does.
	void TearDown() override
	{
		FInternationalization::Get().SetCurrentCulture(TEXT("en"));
		ResetUserSettingsDefaults();
	}
};
} // namespace

TEST_F(HalvorinStartup, TheProjectConfigurationNamesTheApplicationsClasses)
{
	// Switched on first, so that the false expected below can come from start-up alone and not
	// from an earlier test that had already switched it off.
	FSlateNotificationManager::Get().SetAllowNotifications(true);
	FEngineTestHarness Harness;
	// ASSERT leaves the test at once on failure; the lines below use the harness's objects and
	// would be meaningless without a started engine.
	ASSERT_TRUE(Harness.IsReady());
	// Cast yields null for an object of another class, so a non-null result proves that the
	// configured class was the one created.
	EXPECT_TRUE(Cast<UHVGameInstance>(Harness.GetGameInstance()) != nullptr);
	EXPECT_TRUE(UHVBlueprintFunctionLibrary::GetHVGameViewportClient() != nullptr);
	EXPECT_TRUE(UHVGameUserSettings::Get() != nullptr);
	// The application shows its messages as its own toasts.
	EXPECT_FALSE(FSlateNotificationManager::Get().AreNotificationsAllowed());

	ASSERT_TRUE(Harness.OpenMap(TEXT("EntryMap")));
	EXPECT_EQ(Harness.GetWorld()->MapName, TEXT("EntryMap"));
}

TEST_F(HalvorinStartup, TheEditingMapUsesTheApplicationsGameMode)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	ASSERT_TRUE(Harness.OpenMap(TEXT("L_FloorPlan")));
	const AGameModeBase* GameMode = Harness.GetWorld()->GetAuthGameMode();
	ASSERT_TRUE(GameMode != nullptr);
	// IsA also accepts subclasses, so a Blueprint derived from the native game mode would pass.
	EXPECT_TRUE(GameMode->IsA<AHVGameModeBase>());
	ASSERT_TRUE(GameMode->PlayerControllerClass.Get() != nullptr);
	// Unreal's reflected names leave out the A prefix of actor classes, hence no prefix in the
	// expected text.
	EXPECT_EQ(GameMode->PlayerControllerClass->GetName(), TEXT("HVPlayerController"));
	ASSERT_TRUE(Harness.GetPlayerController() != nullptr);
	// Compares class pointers, so the spawned controller has to be of exactly the class the game
	// mode names; a subclass would fail.
	EXPECT_EQ(Harness.GetPlayerController()->GetClass(), GameMode->PlayerControllerClass.Get());
}

TEST_F(HalvorinStartup, InitRegistersTheInterfaceTableWithItsTranslations)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	FStringTableConstPtr Table = FStringTableRegistry::Get().FindStringTable(UIStrings);
	ASSERT_TRUE(Table.IsValid());
	// A lower bound, not the exact count, so that entries can be added to the table without
	// touching this test.
	EXPECT_GT(Table->Num(), 80);
	EXPECT_EQ(ShowKey(TEXT("ST_SAVE")), TEXT("Save"));

	// The default language is English, so nothing switches and the culture stays as it started.
	EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("en"));
	// Switching the culture is enough: the table is not registered again, so the translations must
	// already have come with the one registration done by Init.
	ASSERT_TRUE(UKismetInternationalizationLibrary::SetCurrentCulture(TEXT("tr")));
	EXPECT_EQ(ShowKey(TEXT("ST_SAVE")), TEXT("Kaydet"));
}

TEST_F(HalvorinStartup, AnAlreadyRegisteredTableIsNeitherLoadedNorReplaced)
{
	FStringTableRef Existing = FStringTable::NewStringTable();
	Existing->SetSourceString(TEXT("ST_SAVE"), TEXT("Keep me"));
	// Has to happen before the harness is constructed, since start-up looks for an existing table
	// while the harness comes up.
	FStringTableRegistry::Get().RegisterStringTable(UIStrings, Existing);

	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	FStringTableConstPtr Table = FStringTableRegistry::Get().FindStringTable(UIStrings);
	ASSERT_TRUE(Table.IsValid());
	// Compares addresses: a fresh table with equal contents would not pass.
	EXPECT_EQ(Table.Get(), &Existing.Get());
	// One entry is what was put in above; a higher count would mean that the asset's entries had
	// been merged in.
	EXPECT_EQ(Table->Num(), 1);
	EXPECT_EQ(ShowKey(TEXT("ST_SAVE")), TEXT("Keep me"));
}

TEST_F(HalvorinStartup, AMissingTableAssetLeavesNoTableAndStartUpGoesOn)
{
	// Passing false leaves Content/ empty, so start-up finds no string table asset to load.
	FTemporaryProject Project(false);
	ASSERT_TRUE(Project.IsValid());
	// The saved language serves as a marker: if the culture ends up Turkish, start-up did not stop
	// at the table it could not load.
	ASSERT_TRUE(Project.AppendToConfig(TEXT("DefaultGameUserSettings.ini"), TEXT("[/Script/Halvorin.HVGameUserSettings]\nSavedLanguage=tr")));
	FEngineTestOptions Options;
	Options.ProjectDir = Project.GetDir();
	// Declared after Project on purpose. Locals are destroyed in reverse order, so the engine is
	// shut down before the folder it runs on is deleted.
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	EXPECT_FALSE(FStringTableRegistry::Get().FindStringTable(UIStrings).IsValid());
	EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("tr"));
	EXPECT_FALSE(FSlateNotificationManager::Get().AreNotificationsAllowed());
}

TEST_F(HalvorinStartup, TheSavedLanguageBecomesTheCultureAndIsSavedForTheNextStart)
{
	FTemporaryProject Project;
	ASSERT_TRUE(Project.IsValid());
	ASSERT_TRUE(Project.AppendToConfig(TEXT("DefaultGameUserSettings.ini"), TEXT("[/Script/Halvorin.HVGameUserSettings]\nSavedLanguage=tr")));
	FEngineTestOptions Options;
	Options.ProjectDir = Project.GetDir();
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());

	EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("tr"));
	// The culture is not merely switched for this run but also stored, which is the half of the
	// behaviour that the next start depends on.
	EXPECT_EQ(UKismetInternationalizationLibrary::GetSavedCulture(), TEXT("tr"));
	EXPECT_EQ(ShowKey(TEXT("ST_SAVE")), TEXT("Kaydet"));
	// The last letter but two lies outside ASCII, so this also shows that the translation file's
	// encoding survives loading.
	EXPECT_EQ(ShowKey(TEXT("ST_CREATE_NEW_PROJECT")), TEXT("Yeni Proje Oluştur"));
}

TEST_F(HalvorinStartup, AnEmptyOrUnknownSavedLanguageKeepsTheStartCulture)
{
	// An empty value and a culture that does not exist must end alike: the start culture stays and
	// nothing is stored as the saved culture.
	const TCHAR* const Values[] = {TEXT("SavedLanguage="), TEXT("SavedLanguage=xx-Nowhere")};
	for (const TCHAR* Value : Values)
	{
		// Project and harness are rebuilt for each value. SetUp does not run between the two
		// rounds, so what the first engine leaves in the process is still there for the second.
		FTemporaryProject Project;
		ASSERT_TRUE(Project.IsValid());
		ASSERT_TRUE(Project.AppendToConfig(TEXT("DefaultGameUserSettings.ini"), FString(TEXT("[/Script/Halvorin.HVGameUserSettings]\n")) + Value));
		FEngineTestOptions Options;
		Options.ProjectDir = Project.GetDir();
		FEngineTestHarness Harness(Options);
		ASSERT_TRUE(Harness.IsReady()) << FStringToUTF8(Value);
		EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("en")) << FStringToUTF8(Value);
		EXPECT_TRUE(UKismetInternationalizationLibrary::GetSavedCulture().IsEmpty()) << FStringToUTF8(Value);
	}
}

TEST_F(HalvorinStartup, InitReadsTheUsersFileAgain)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	ASSERT_TRUE(Settings != nullptr);
	EXPECT_EQ(Settings->GetSavedLanguage(), TEXT("en"));
	EXPECT_EQ(Settings->GetSavedLengthUnit(), EHVLengthUnit::Centimeters);

	// What another run left in the user's file is what the next Init takes.
	Settings->SetSavedLanguage(TEXT("tr"));
	// Writes the field alone, so memory says English while the file still says Turkish. Were Init
	// to trust the object in memory, the checks below would see "en".
	Settings->SavedLanguage = TEXT("en");
	// A second Init on the running instance stands in for a new start; Settings stays the same
	// object, and its fields are refreshed in place.
	Harness.GetGameInstance()->Init();
	EXPECT_EQ(Settings->GetSavedLanguage(), TEXT("tr"));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetCurrentCulture(), TEXT("tr"));
}

TEST_F(HalvorinStartup, TheThreeSettingsClassesReadTheirSections)
{
	FTemporaryProject Project;
	ASSERT_TRUE(Project.IsValid());
	ASSERT_TRUE(Project.AppendToConfig(TEXT("DefaultGameUserSettings.ini"), TEXT("[/Script/Halvorin.HVGameUserSettings]\nSavedLengthUnit=Inch")));
	FEngineTestOptions Options;
	Options.ProjectDir = Project.GetDir();
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());

	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	ASSERT_TRUE(Settings != nullptr);
	EXPECT_EQ(Settings->GetSavedLengthUnit(), EHVLengthUnit::Inch);
	// The appended text does not mention the language, so it keeps its default: one changed key
	// does not reset its neighbours.
	EXPECT_EQ(Settings->GetSavedLanguage(), TEXT("en"));

	// The class defaults were read from the Game file when they were made; reading again shows the section is theirs.
	GConfig->SetString(TEXT("/Script/Halvorin.TarvonelApiSettings"), TEXT("OAuthClientId"), TEXT("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"), GGameIni);
	// Unreal's text form of a map: an outer pair of parentheses holds the entries, and each entry
	// is a (key, value) pair. This one has the single key Default.
	GConfig->SetString(TEXT("/Script/Halvorin.HVProjectSettings"), TEXT("CrownMoldingLibrary"), TEXT("((\"Default\",\"/Game/Moldings/Crown.Crown\"))"), GGameIni);
	UTarvonelApiSettings* Api = GetMutableDefault<UTarvonelApiSettings>();
	UHVProjectSettings* ProjectSettings = GetMutableDefault<UHVProjectSettings>();
	// The class default object lives on after this test, so the value it had is kept for putting
	// back at the end.
	const FString PreviousClientId = Api->OAuthClientId;
	// Changing GConfig does not touch default objects that already exist; they take the new values
	// when LoadConfig is called on them.
	Api->LoadConfig();
	ProjectSettings->LoadConfig();
	EXPECT_EQ(Api->OAuthClientId, TEXT("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0"));
	ASSERT_TRUE(ProjectSettings->CrownMoldingLibrary.Contains(TEXT("Default")));
	EXPECT_EQ(ProjectSettings->CrownMoldingLibrary[TEXT("Default")].ToSoftObjectPath().ToString(), TEXT("/Game/Moldings/Crown.Crown"));

	// TheBuiltInClientIdentifierIsAUuid compares this default object with the built-in identifier
	// and would fail if the test value stayed.
	Api->OAuthClientId = PreviousClientId;
	ProjectSettings->CrownMoldingLibrary.Empty();
}

TEST(HalvorinSettings, TheBuiltInClientIdentifierIsAUuid)
{
	const FString Id = UTarvonelApiSettings::GetBuiltInOAuthClientId();
	ASSERT_EQ(Id.Len(), 36);
	for (int32 Index = 0; Index < Id.Len(); ++Index)
	{
		// Groups of 8, 4, 4, 4 and 12 digits with four dashes make 36 characters, which puts the
		// dashes at 8, 8+5=13, 13+5=18 and 18+5=23.
		const bool bDash = Index == 8 || Index == 13 || Index == 18 || Index == 23;
		EXPECT_TRUE(bDash ? Id[Index] == TEXT('-') : FChar::IsHexDigit(Id[Index])) << Index;
	}
	// Needs no engine, but does need the default object to be unchanged by the tests that ran
	// before in this process.
	EXPECT_EQ(GetDefault<UTarvonelApiSettings>()->OAuthClientId, Id);
}

// ---------------------------------------------------------------------------------------------------------
// Viewport padding.

namespace
{
struct FPaddingCase
{
	const TCHAR* Name;
	FIntPoint ViewportSize;
	// In FMargin's order: left, top, right, bottom, in units that are multiplied by DPIScale to
	// give pixels.
	FMargin Padding;
	float DPIScale;
	// Origin and Size are fractions of the window, from 0 to 1, not pixels.
	FVector2D Origin;
	FVector2D Size;
};
} // namespace

TEST_F(HalvorinStartup, PaddingShrinksTheFirstPlayersViewByTheScaledMargin)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	ASSERT_TRUE(Harness.OpenMap(TEXT("EntryMap")));
	UHVGameViewportClient* Viewport = UHVBlueprintFunctionLibrary::GetHVGameViewportClient();
	ASSERT_TRUE(Viewport != nullptr);
	ULocalPlayer* Player = Harness.GetGameInstance()->GetFirstGamePlayer();
	ASSERT_TRUE(Player != nullptr);

	// Origin is left or top times the scale over the window; Size is what both margins leave.
	// Editor margin: 64/1280 = 0.05 and 48/720 = 0.0667, leaving 0.95 and (720-48-56)/720 =
	// 0.8556. With scale 2 the margins double: 128/1280 = 0.1 and (720-96-112)/720 = 0.7111. A
	// left margin of 300 in a 100 wide window stops at origin 1 and width 0. Negative and NaN
	// margins count as 0.
	const FPaddingCase Cases[] = {
		{TEXT("editor margin"), FIntPoint(1280, 720), FMargin(64.0f, 48.0f, 0.0f, 56.0f), 1.0f, FVector2D(0.05, 0.0667), FVector2D(0.95, 0.8556)},
		{TEXT("scaled by DPI"), FIntPoint(1280, 720), FMargin(64.0f, 48.0f, 0.0f, 56.0f), 2.0f, FVector2D(0.1, 0.1333), FVector2D(0.9, 0.7111)},
		{TEXT("wider than the window"), FIntPoint(100, 100), FMargin(300.0f, 20.0f, 300.0f, 20.0f), 1.0f, FVector2D(1.0, 0.2), FVector2D(0.0, 0.6)},
		{TEXT("negative margin"), FIntPoint(200, 100), FMargin(-50.0f, 0.0f, 0.0f, 0.0f), 1.0f, FVector2D(0.0, 0.0), FVector2D(1.0, 1.0)},
		{TEXT("not a number"), FIntPoint(200, 100), FMargin(NAN, 10.0f, 0.0f, 0.0f), 1.0f, FVector2D(0.0, 0.1), FVector2D(1.0, 0.9)},
	};
	for (const FPaddingCase& Case : Cases)
	{
		const float Scale = Case.DPIScale;
		// Replaces the DPI rule with a fixed scale, ignoring the window size, so the expected
		// fractions do not depend on the project's DPI curve.
		Viewport->SetDPIScaleRule([Scale](FIntPoint)
								  { return Scale; });
		UHVBlueprintFunctionLibrary::SetViewportPaddingUMGUnits(Case.Padding);
		UHVBlueprintFunctionLibrary::SetEnablePadding(true);
		// Comes last because resizing is what triggers the layout; margin, switch and scale must
		// be in place by then to show in Origin and Size.
		Viewport->SetViewportSize(Case.ViewportSize);
		EXPECT_NEAR(Player->Origin.X, Case.Origin.X, 1e-4) << FStringToUTF8(Case.Name);
		EXPECT_NEAR(Player->Origin.Y, Case.Origin.Y, 1e-4) << FStringToUTF8(Case.Name);
		EXPECT_NEAR(Player->Size.X, Case.Size.X, 1e-4) << FStringToUTF8(Case.Name);
		EXPECT_NEAR(Player->Size.Y, Case.Size.Y, 1e-4) << FStringToUTF8(Case.Name);
		// The tolerance above would let a width of -0.00005 pass for 0, so the sign is checked
		// separately.
		EXPECT_GE(Player->Size.X, 0.0) << FStringToUTF8(Case.Name);
		EXPECT_GE(Player->Size.Y, 0.0) << FStringToUTF8(Case.Name);
	}
	Viewport->SetDPIScaleRule(nullptr);
}

TEST_F(HalvorinStartup, PaddingTakesEffectAtTheNextLayoutAndSwitchingOffRestoresTheWindowAtOnce)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	ASSERT_TRUE(Harness.OpenMap(TEXT("EntryMap")));
	UHVGameViewportClient* Viewport = UHVBlueprintFunctionLibrary::GetHVGameViewportClient();
	ASSERT_TRUE(Viewport != nullptr);
	Viewport->SetDPIScaleRule([](FIntPoint)
							  { return 1.0f; });
	ULocalPlayer* Player = Harness.GetGameInstance()->GetFirstGamePlayer();
	ASSERT_TRUE(Player != nullptr);

	UHVBlueprintFunctionLibrary::SetViewportPaddingUMGUnits(FMargin(64.0f, 48.0f, 0.0f, 56.0f));
	// Storing a margin changes nothing on the player yet, and neither does switching the padding
	// on below; both wait for a layout.
	EXPECT_EQ(Player->Origin, FVector2D(0.0, 0.0));
	UHVBlueprintFunctionLibrary::SetEnablePadding(true);
	EXPECT_EQ(Player->Size, FVector2D(1.0, 1.0));
	Viewport->LayoutPlayers();
	EXPECT_NEAR(Player->Origin.X, 0.05, 1e-4);

	// Switching off is not symmetrical with switching on: the whole window is back without a
	// layout in between.
	UHVBlueprintFunctionLibrary::SetEnablePadding(false);
	EXPECT_EQ(Player->Origin, FVector2D(0.0, 0.0));
	EXPECT_EQ(Player->Size, FVector2D(1.0, 1.0));
	// One more layout proves that the stored margin is ignored while the switch is off, not just
	// overwritten for the moment.
	Viewport->LayoutPlayers();
	EXPECT_EQ(Player->Size, FVector2D(1.0, 1.0));

	// Without a world (or with a zero-sized window) the layout keeps the whole window.
	UHVBlueprintFunctionLibrary::SetEnablePadding(true);
	// With a width of 0 the left fraction would be 64/0. The padding is on here, yet the player
	// has to keep the full 1 by 1.
	Viewport->SetViewportSize(FIntPoint(0, 720));
	EXPECT_EQ(Player->Size, FVector2D(1.0, 1.0));
	Viewport->SetDPIScaleRule(nullptr);
}

TEST_F(HalvorinStartup, WithoutAWorldThePaddingIsNotApplied)
{
	FEngineTestHarness Harness;
	ASSERT_TRUE(Harness.IsReady());
	// No map has been opened, so there is no world. The margin and window used below would give an
	// origin of 0.05 if there were one.
	ASSERT_TRUE(Harness.GetWorld() == nullptr);
	UHVGameViewportClient* Viewport = UHVBlueprintFunctionLibrary::GetHVGameViewportClient();
	ASSERT_TRUE(Viewport != nullptr);
	ULocalPlayer* Player = Harness.GetGameInstance()->GetFirstGamePlayer();
	ASSERT_TRUE(Player != nullptr);
	UHVBlueprintFunctionLibrary::SetViewportPaddingUMGUnits(FMargin(64.0f, 48.0f, 0.0f, 56.0f));
	UHVBlueprintFunctionLibrary::SetEnablePadding(true);
	Viewport->SetViewportSize(FIntPoint(1280, 720));
	EXPECT_EQ(Player->Origin, FVector2D(0.0, 0.0));
	EXPECT_EQ(Player->Size, FVector2D(1.0, 1.0));
}

TEST_F(HalvorinStartup, WithAnotherViewportClientClassTheLibraryFindsNoneAndDoesNothing)
{
	FEngineTestOptions Options;
	// The tuple holds section, key and value; it swaps the application's viewport class for the
	// engine's own before start-up creates the viewport.
	Options.EngineConfig.Add(MakeTuple(FString(TEXT("/Script/Engine.Engine")), FString(TEXT("GameViewportClientClassName")), FString(TEXT("/Script/Engine.GameViewportClient"))));
	FEngineTestHarness Harness(Options);
	ASSERT_TRUE(Harness.IsReady());
	ASSERT_TRUE(Harness.GetEngine()->GameViewport != nullptr);
	// A viewport exists, but not of the application's class, so the library reports null and its
	// two setters below have to cope with that.
	EXPECT_TRUE(UHVBlueprintFunctionLibrary::GetHVGameViewportClient() == nullptr);
	UHVBlueprintFunctionLibrary::SetViewportPaddingUMGUnits(FMargin(64.0f));
	UHVBlueprintFunctionLibrary::SetEnablePadding(true);
	Harness.GetEngine()->GameViewport->LayoutPlayers();
	// The full size after a layout shows that the padding request had no effect on a foreign
	// viewport.
	EXPECT_EQ(Harness.GetGameInstance()->GetFirstGamePlayer()->Size, FVector2D(1.0, 1.0));
}
