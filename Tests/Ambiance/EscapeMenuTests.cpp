/*
 * Clicks through the escape menu and checks its effect on the controller's input mode, the
 * culture, and the stored language, length unit and quality level. OpenMenu makes a new menu for
 * each call, and the menu reads the settings as it opens, so a test sets those it depends on
 * beforehand. Later changes go from a button to the user settings, and the tests read them back
 * from both sides.
 */
#include "AmbianceTestFixture.h"
#include "AmbianceTestTypes.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/WidgetSwitcher.h"
#include "Core/HVGameUserSettings.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIEscapeMenu.h"
#include "Internationalization/Internationalization.h"
#include "Kismet/KismetInternationalizationLibrary.h"

namespace
{
const TCHAR* const MenuLayout = TEXT("WBP_GUIEscapeMenu");

class FEscapeMenuTest : public FAmbianceTest
{
protected:
	// Gives null, with the failure already recorded, when the layout cannot be made. The frame
	// after centring refreshes the cached geometry that Click aims with.
	UGUIEscapeMenu* OpenMenu()
	{
		UGUIEscapeMenu* Menu = AddLayout<UGUIEscapeMenu>(MenuLayout);
		if (Menu)
		{
			Menu->CenterWindow();
			TickFrame();
		}
		return Menu;
	}

	static FString Caption(const UOptionButton* Button) { return Button->GetButtonText().ToString(); }

	/** Which of the three quality boxes are checked, as "B", "H" and "M". */
	static FString CheckedQuality(const UGUIEscapeMenu* Menu)
	{
		FString Result;
		Result += Menu->OptBalanced->IsChecked() ? TEXT("B") : TEXT("");
		Result += Menu->OptHighPerf->IsChecked() ? TEXT("H") : TEXT("");
		Result += Menu->OptMaxQuality->IsChecked() ? TEXT("M") : TEXT("");
		return Result;
	}
};
} // namespace

TEST_F(FEscapeMenuTest, CancelAsksTheOwnerToCloseAndTheSameMenuOpensAgainWithBalancedInput)
{
	// Depths are compared with this starting value, so the test does not depend on what else has
	// entered the UI-only mode.
	const int32 DepthBefore = Controller()->GetUIOnlyModeDepth();
	UGUIEscapeMenu* Menu = OpenMenu();
	ASSERT_NE(Menu, nullptr);
	EXPECT_EQ(Controller()->GetUIOnlyModeDepth(), DepthBefore + 1);

	// The owner's part, as the toolbar binds it: cancelling removes the menu but keeps it for the next opening.
	int32 Requests = 0;
	// The lambda refers to a local counter, so it must not outlive this test; the Clear further
	// down removes it.
	Menu->OnCancelRequested.AddLambda([&Requests, Menu]()
									  {
		++Requests;
		Menu->RemoveFromParent(); });
	// Two rounds show that entering and leaving stay paired: the depth goes from +1 to 0 and back
	// to +1 each time, without drifting.
	for (int32 Round = 0; Round < 2; ++Round)
	{
		SCOPED_TRACE(Round);
		Click(Menu->Btn_Cancel);
		EXPECT_EQ(Requests, Round + 1);
		EXPECT_FALSE(Menu->IsInViewport());
		EXPECT_EQ(Controller()->GetUIOnlyModeDepth(), DepthBefore);

		// Puts the same widget back rather than making another, so what it does on opening must
		// work more than once.
		Menu->AddToViewport(99);
		TickFrame();
		EXPECT_TRUE(Menu->IsInViewport());
		EXPECT_EQ(Controller()->GetUIOnlyModeDepth(), DepthBefore + 1);
	}

	// Nothing bound: a click does nothing.
	Menu->OnCancelRequested.Clear();
	Click(Menu->Btn_Cancel);
	EXPECT_TRUE(Menu->IsInViewport());
	Menu->RemoveFromParent();
	TickFrame();
	EXPECT_EQ(Controller()->GetUIOnlyModeDepth(), DepthBefore);
}

TEST_F(FEscapeMenuTest, TheTabsShowTheirPages)
{
	UGUIEscapeMenu* Menu = OpenMenu();
	ASSERT_NE(Menu, nullptr);
	EXPECT_TRUE(Menu->InterfaceButton->IsWidgetSelected());
	EXPECT_EQ(Menu->TabSwitcher->GetActiveWidgetIndex(), 0);
	EXPECT_EQ(Menu->TabButtonsGroup.Num(), 3);

	struct FCase
	{
		UOptionButton* Button;
		int32 Page;
	};
	// Interface comes last because it is already selected at the start; clicking it first would
	// show no change.
	const FCase Cases[] = {{Menu->LanguageButton, 1}, {Menu->UserSettingButton, 2}, {Menu->InterfaceButton, 0}};
	for (const FCase& Case : Cases)
	{
		Click(Case.Button);
		EXPECT_EQ(Menu->TabSwitcher->GetActiveWidgetIndex(), Case.Page);
		for (UOptionButton* Tab : Menu->TabButtonsGroup)
		{
			EXPECT_EQ(Tab->IsWidgetSelected(), Tab == Case.Button) << Case.Page;
		}
	}
}

TEST_F(FEscapeMenuTest, TheSavedLanguageChoosesItsButton)
{
	struct FCase
	{
		const TCHAR* Saved;
		bool bTurkish;
	};
	// Turkish is matched without regard to case, and any other value here falls back to English,
	// even a language the menu does not offer.
	const FCase Cases[] = {{TEXT("TR"), true}, {TEXT("tr"), true}, {TEXT("en"), false}, {TEXT("de"), false}, {TEXT(""), false}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.Saved));
		Settings()->SavedLanguage = Case.Saved;
		UGUIEscapeMenu* Menu = OpenMenu();
		ASSERT_NE(Menu, nullptr);
		EXPECT_EQ(Menu->TurkishButton->IsWidgetSelected(), Case.bTurkish);
		EXPECT_EQ(Menu->EnglishButton->IsWidgetSelected(), !Case.bTurkish);
		// Takes the menu away before the next case opens its own with another saved language.
		Menu->RemoveFromParent();
		TickFrame();
	}
}

TEST_F(FEscapeMenuTest, ChoosingTurkishSwitchesTheCultureTheTextsAndTheSavedLanguage)
{
	UGUIEscapeMenu* Menu = OpenMenu();
	ASSERT_NE(Menu, nullptr);
	EXPECT_EQ(Caption(Menu->InterfaceButton), TEXT("Interface"));
	Click(Menu->LanguageButton);

	Click(Menu->TurkishButton);
	// The choice has to reach three places: the running culture, the culture saved for the engine
	// and the language in the user settings.
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("tr"));
	EXPECT_EQ(UKismetInternationalizationLibrary::GetSavedCulture(), TEXT("tr"));
	EXPECT_EQ(Settings()->GetSavedLanguage(), TEXT("tr"));
	EXPECT_TRUE(Menu->TurkishButton->IsWidgetSelected());
	EXPECT_FALSE(Menu->EnglishButton->IsWidgetSelected());
	// The captions change on the menu that is already open, with no need to make it again.
	EXPECT_EQ(Caption(Menu->InterfaceButton), TEXT("Arayüz"));
	EXPECT_EQ(Caption(Menu->UserSettingButton), TEXT("Kullanıcı Ayarları"));

	Click(Menu->EnglishButton);
	EXPECT_EQ(FInternationalization::Get().GetCurrentCulture()->GetName(), TEXT("en"));
	EXPECT_EQ(Settings()->GetSavedLanguage(), TEXT("en"));
	EXPECT_EQ(Caption(Menu->InterfaceButton), TEXT("Interface"));
}

TEST_F(FEscapeMenuTest, TheUnitButtonsStoreTheUnitAndOnlyAChangeIsBroadcast)
{
	// Starts from metres instead of the fixture's centimetres, so that choosing centimetres in the
	// last case is a real change.
	Settings()->SetSavedLengthUnit(EHVLengthUnit::Meters);
	UGUIEscapeMenu* Menu = OpenMenu();
	ASSERT_NE(Menu, nullptr);
	EXPECT_TRUE(Menu->OptMeter->IsWidgetSelected());
	Click(Menu->UserSettingButton);

	UAmbianceTestUnitListener* Listener = NewObject<UAmbianceTestUnitListener>();
	Keep.Emplace(Listener);
	// Bound after the unit was set above, so that call is not among the units recorded.
	Settings()->OnLengthUnitChanged.AddDynamic(Listener, &UAmbianceTestUnitListener::OnLengthUnitChanged);

	Click(Menu->OptMeter);
	EXPECT_TRUE(Listener->Units.IsEmpty()) << "the unit in use broadcasts nothing";
	EXPECT_TRUE(Menu->OptMeter->IsWidgetSelected());

	struct FCase
	{
		UOptionButton* Button;
		EHVLengthUnit Unit;
	};
	const FCase Cases[] = {
		{Menu->OptMillimeter, EHVLengthUnit::Millimeters},
		{Menu->OptInch, EHVLengthUnit::Inch},
		{Menu->OptCentimeter, EHVLengthUnit::Centimeters},
	};
	for (const FCase& Case : Cases)
	{
		// Emptied for each case, so the comparison below demands exactly one broadcast with the
		// new unit.
		Listener->Units.Empty();
		Click(Case.Button);
		EXPECT_EQ(Settings()->GetSavedLengthUnit(), Case.Unit);
		EXPECT_EQ(Listener->Units, TArray<EHVLengthUnit>{Case.Unit});
		for (UOptionButton* Button : Menu->LengthUnitButtonsGroup)
		{
			EXPECT_EQ(Button->IsWidgetSelected(), Button == Case.Button);
		}
	}
	Settings()->OnLengthUnitChanged.RemoveAll(Listener);
}

TEST_F(FEscapeMenuTest, TheBenchmarkLevelChecksItsQualityBox)
{
	UGUIEscapeMenu* Menu = OpenMenu();
	ASSERT_NE(Menu, nullptr);
	struct FCase
	{
		int32 Level;
		const TCHAR* Checked;
	};
	// Five levels share three boxes: 0 checks high performance, 1 and 2 balanced, 3 and 4 maximum
	// quality.
	const FCase Cases[] = {{0, TEXT("H")}, {1, TEXT("B")}, {2, TEXT("B")}, {3, TEXT("M")}, {4, TEXT("M")}};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.Level);
		Settings()->BenchmarkResultLevel = Case.Level;
		// The benchmark level is applied when the box becomes checked. A box left checked by the
		// previous case must be cleared first, or the click below would turn the automatic mode
		// off.
		if (Menu->CheckOptimize->IsChecked())
		{
			Click(Menu->CheckOptimize);
		}
		Click(Menu->CheckOptimize);
		ASSERT_TRUE(Menu->CheckOptimize->IsChecked());
		EXPECT_EQ(Settings()->GetOverallScalabilityLevel(), Case.Level);
		EXPECT_EQ(CheckedQuality(Menu), Case.Checked);
		// While the automatic mode is on, the manual section is disabled and dimmed; unchecking
		// the box after the loop restores both.
		EXPECT_FALSE(Menu->ManualPresetSection->GetIsEnabled());
		EXPECT_FLOAT_EQ(Menu->ManualPresetSection->GetRenderOpacity(), 0.45f);
	}
	Click(Menu->CheckOptimize);
	EXPECT_TRUE(Menu->ManualPresetSection->GetIsEnabled());
	EXPECT_FLOAT_EQ(Menu->ManualPresetSection->GetRenderOpacity(), 1.0f);
}

TEST_F(FEscapeMenuTest, AutomaticAndManualQualityFollowTheChecks)
{
	UGUIEscapeMenu* Menu = OpenMenu();
	ASSERT_NE(Menu, nullptr);
	Settings()->BenchmarkResultLevel = 1;

	// The simplified choice turns on the automatic mode, which applies the benchmark level of 1
	// and therefore checks the balanced box.
	Click(Menu->OptSimplified);
	EXPECT_TRUE(Menu->OptSimplified->IsChecked());
	EXPECT_FALSE(Menu->OptProfessional->IsChecked());
	EXPECT_TRUE(Menu->CheckOptimize->IsChecked());
	EXPECT_FALSE(Menu->ManualPresetSection->GetIsEnabled());
	EXPECT_EQ(CheckedQuality(Menu), TEXT("B"));
	EXPECT_EQ(Settings()->GetOverallScalabilityLevel(), 1);

	// Checking a manual choice ends the automatic mode and sets its level.
	Menu->ManualPresetSection->SetIsEnabled(true);
	TickFrame();
	// The automatic mode had disabled this section, so it was enabled by hand above; a disabled
	// box would not take the click.
	Click(Menu->OptMaxQuality);
	EXPECT_FALSE(Menu->CheckOptimize->IsChecked());
	EXPECT_TRUE(Menu->ManualPresetSection->GetIsEnabled());
	EXPECT_EQ(CheckedQuality(Menu), TEXT("M"));
	EXPECT_EQ(Settings()->GetOverallScalabilityLevel(), 4);

	// The manual boxes exclude each other: this one clears maximum quality and takes the level
	// from 4 to 0.
	Click(Menu->OptHighPerf);
	EXPECT_EQ(CheckedQuality(Menu), TEXT("H"));
	EXPECT_EQ(Settings()->GetOverallScalabilityLevel(), 0);

	// Unchecking changes nothing.
	Click(Menu->OptHighPerf);
	EXPECT_EQ(CheckedQuality(Menu), TEXT(""));
	EXPECT_EQ(Settings()->GetOverallScalabilityLevel(), 0);

	// Professional and simplified exclude each other as well, so checking one must clear the
	// other.
	Click(Menu->OptProfessional);
	EXPECT_TRUE(Menu->OptProfessional->IsChecked());
	EXPECT_FALSE(Menu->OptSimplified->IsChecked());
}
