/*
 * Drives the ambiance panel through its content layout and checks what each action leaves behind
 * in the panel's CurrentData, its widgets, the light manager and the stored presets. Input arrives
 * by two routes: Slate clicks and typing, which need widgets that are laid out and shown, and
 * direct calls of the panel's handlers or ApplySaveData. Both end in CurrentData, which the tests
 * compare with the sliders, the captions and the scene. Undo is grouped by time, so tests that
 * walk the history call SettleUndo between edits to turn each one into a step before the next
 * starts.
 */
#include "AmbianceTestFixture.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/MenuAnchor.h"
#include "Components/SkyLightComponent.h"
#include "Components/VerticalBox.h"
#include "Core/HVGameUserSettings.h"
#include "Engine/TextureCube.h"
#include "GUI/Base/GUISliderRow.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIAmbiancePanel.h"
#include "GUI/Panels/GUIAmbiancePresetRow.h"
#include "Managers/HVStudioLightManager.h"
#include "Managers/UndoRedo/UndoRedoManager.h"

namespace
{
const TCHAR* const PanelLayout = TEXT("WBP_GUIAmbiancePanel");

/** The panel from the content's layout, shown at the viewport's top left. */
class FAmbiancePanelTest : public FAmbianceTest
{
protected:
	void SetUp() override
	{
		FAmbianceTest::SetUp();
		// A failed ASSERT in the base SetUp returns from that function alone, so without this
		// check the code below would go on with a harness or controller that may be missing.
		if (HasFatalFailure())
		{
			return;
		}
		Panel = AddLayout<UGUIAmbiancePanel>(PanelLayout);
		ASSERT_NE(Panel, nullptr);
		ASSERT_NE(Panel->LightManagerInstance, nullptr) << "the layout names the studio light manager";
	}

	/** Opens the preset list through its drop-down button. */
	void OpenPresetList()
	{
		// Clicks only while the list is closed, so a test may call this again after an action that
		// may or may not have closed it. The ASSERT below ends this helper, not the calling test.
		if (!Panel->PresetMenuAnchor->IsOpen())
		{
			Click(Panel->PresetDropdownButton);
			TickFrame();
		}
		ASSERT_NE(Panel->PresetDropdownWidget, nullptr);
	}

	// Returns the first row with the name, or null when the list has none, so callers assert the
	// result before they click on it. Rows can be rebuilt when presets change; look a row up again
	// after such a change.
	UGUIAmbiancePresetRow* FindRow(const FString& Name) const
	{
		for (UGUIAmbiancePresetRow* Row : Panel->GetPresetRows())
		{
			if (Row->PresetName == Name)
			{
				return Row;
			}
		}
		return nullptr;
	}

	TArray<FString> RowNames() const
	{
		TArray<FString> Names;
		for (const UGUIAmbiancePresetRow* Row : Panel->GetPresetRows())
		{
			Names.Add(Row->PresetName);
		}
		return Names;
	}

	// Collapsed is the one state that counts as not shown; a row without a delete button also
	// counts as not shown.
	static bool IsDeleteShown(const UGUIAmbiancePresetRow* Row)
	{
		return Row->DeleteButton && Row->DeleteButton->GetVisibility() != ESlateVisibility::Collapsed;
	}

	/** Types a name into the preset box, as the user would, and clicks the save button. */
	void SaveAs(const FString& Name)
	{
		// The box is emptied first so that the typed name does not join older text, and the click
		// gives it the keyboard focus. The frame after typing lets the panel react to the text
		// before the save button is clicked.
		Panel->PresetNameInput->SetText(FText::GetEmpty());
		Click(Panel->PresetNameInput);
		App().TypeText(Name);
		TickFrame();
		Click(Panel->SavePresetButton);
	}

	FString DropdownCaption() const { return Panel->PresetDropdownButton->GetButtonText().ToString(); }

	// Not owned here: the fixture's Keep array holds the strong reference until TearDown.
	UGUIAmbiancePanel* Panel = nullptr;
};
} // namespace

// The panel is found in the controller's registry by the same id that it reports itself, and a
// record sent to that id must come back unchanged from ToSaveData.
TEST_F(FAmbiancePanelTest, TheAmbianceIsRegisteredAnsweredAndRestoredUnderOneId)
{
	EXPECT_EQ(Panel->GetInstanceUniqueId(), TEXT("Ambiance"));
	EXPECT_EQ(Controller()->FindActorById(Panel->GetInstanceUniqueId()).GetObject(), Panel);

	// What a camera-position tile or a loaded project hands back through the registry reaches the panel.
	FAmbianceSaveData Record = Panel->CurrentData;
	// One field of a copy of the current record is changed, so the check follows a single value
	// through the registry and back.
	Record.ColorGain = 1.6f;
	Controller()->ApplySaveDataToActor(TEXT("Ambiance"), FInstancedStruct::Make(Record));
	EXPECT_FLOAT_EQ(Panel->CurrentData.ColorGain, 1.6f);
	const FInstancedStruct Saved = Controller()->FindActorById(TEXT("Ambiance"))->ToSaveData();
	// GetPtr gives null when the struct holds another type, so this must stop the test before the
	// next line dereferences it.
	ASSERT_NE(Saved.GetPtr<FAmbianceSaveData>(), nullptr);
	EXPECT_FLOAT_EQ(Saved.GetPtr<FAmbianceSaveData>()->ColorGain, 1.6f);
	EXPECT_EQ(Panel->GetSaveableActorType(), ESaveableActorType::Ambiance);
}

// Each case makes two moves of one slider, a start move and the tested one, with a settled undo
// step between them. Undoing once must then land on the start move in the record, the scene and
// the slider alike.
TEST_F(FAmbiancePanelTest, EachSliderStoresItsScaledValueAfterASnapshotThatUndoGoesBackTo)
{
	struct FCase
	{
		const char* What;
		// Pointers to members let one loop pair a slider with the record field that it writes.
		TObjectPtr<UGUISliderRow> UGUIAmbiancePanel::*Slider;
		// Must store something other than Stored, or the undo check could not tell the two moves
		// apart; the ASSERT_NE in the loop enforces this.
		float StartValue;
		float SliderValue;
		float FAmbianceSaveData::*Field;
		// The slider value after scaling. Contrast, sharpen and gamma use 0.02 per unit (50 gives
		// 1.0, 25 gives 0.5, 60 gives 1.2), vignette and the highlight and shadow contrasts 0.01
		// (40 gives 0.4), and the sky light values pass through as they are.
		float Stored;
	};
	const FCase Cases[] = {
		{"colour contrast 50", &UGUIAmbiancePanel::ColorContrastSlider, 80.0f, 50.0f, &FAmbianceSaveData::ColorContrast, 1.0f},
		{"vignette 40", &UGUIAmbiancePanel::VignetteIntensitySlider, 10.0f, 40.0f, &FAmbianceSaveData::VignetteIntensity, 0.4f},
		{"highlight contrast 150", &UGUIAmbiancePanel::HighlightContrastSlider, 90.0f, 150.0f, &FAmbianceSaveData::HighlightContrast, 1.5f},
		{"shadow contrast 30", &UGUIAmbiancePanel::ShadowContrastSlider, 70.0f, 30.0f, &FAmbianceSaveData::ShadowConstrast, 0.3f},
		{"sharpen 25", &UGUIAmbiancePanel::SharpenSlider, 10.0f, 25.0f, &FAmbianceSaveData::Sharpen, 0.5f},
		{"gamma 60", &UGUIAmbiancePanel::ColorGammaSlider, 40.0f, 60.0f, &FAmbianceSaveData::ColorGamma, 1.2f},
		{"sky light temperature unscaled", &UGUIAmbiancePanel::SkyLightTemperatureSlider, 9000.0f, 4000.0f, &FAmbianceSaveData::SkyLightTemperature, 4000.0f},
		{"sky light intensity unscaled", &UGUIAmbiancePanel::SkyLightIntensitySlider, 2.0f, 3.0f, &FAmbianceSaveData::SkyLightIntensity, 3.0f},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		UGUISliderRow* Slider = Panel->*Case.Slider;
		ASSERT_NE(Slider, nullptr);
		// The row reports a user's move through its event, and stores it as a user's move does.
		Slider->SetValue(Case.StartValue);
		Slider->OnValueChanged.Broadcast(Case.StartValue);
		// Closes the start move as a step of its own. Without the pause both moves could merge,
		// and the undo below would go back past StartValue.
		SettleUndo();
		// Read from the record rather than computed, so it already carries the scale: a vignette
		// start of 10 is 0.1 here.
		const float Before = Panel->CurrentData.*Case.Field;
		ASSERT_NE(Before, Case.Stored);

		Slider->SetValue(Case.SliderValue);
		Slider->OnValueChanged.Broadcast(Case.SliderValue);
		EXPECT_NEAR(Panel->CurrentData.*Case.Field, Case.Stored, 1e-5f);
		EXPECT_NEAR(Panel->LightManagerInstance->GetAmbianceSettings().*Case.Field, Case.Stored, 1e-4f) << "the value reaches the scene";
		SettleUndo();

		// For the vignette this takes the record from 0.4 back to 0.1 and the slider from 40 back
		// to 10.
		Controller()->Undo();
		TickFrame();
		EXPECT_NEAR(Panel->CurrentData.*Case.Field, Before, 1e-5f) << "the snapshot was taken before the value changed";
		EXPECT_NEAR(Panel->LightManagerInstance->GetAmbianceSettings().*Case.Field, Before, 1e-4f);
		EXPECT_NEAR(Slider->GetValue(), Case.StartValue, 1e-3f) << "the slider shows the restored value";
	}
}

// Goes from the sky-light mode to HDR and back, checking that the buttons, the visible controls,
// the scene's sky light and the loaded preset change together.
TEST_F(FAmbiancePanelTest, TheModeButtonsSwitchTheSkyAndTheControlsAndLoadTheDefault)
{
	ASSERT_FALSE(Panel->IsHDRModeShown());
	EXPECT_TRUE(Panel->SkylightButton->IsWidgetSelected());
	EXPECT_EQ(Panel->CubemapContainer->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Panel->SkyLightAngleSlider->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_NE(Panel->TimeSliderContainer->GetVisibility(), ESlateVisibility::Collapsed);

	// Stores a gain of 1.6 (80 times 0.02) as an unsaved edit, so that the gain check after the
	// switch shows the Default being loaded rather than the edit being carried over.
	Panel->OnColorGainChanged(80.0f);
	Click(Panel->HDRButton);
	EXPECT_TRUE(Panel->IsHDRModeShown());
	EXPECT_TRUE(Panel->CurrentData.bIsHDRMode);
	EXPECT_TRUE(Panel->HDRButton->IsWidgetSelected());
	EXPECT_FALSE(Panel->SkylightButton->IsWidgetSelected());
	EXPECT_NE(Panel->CubemapContainer->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_NE(Panel->SkyLightAngleSlider->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Panel->SkylightSlidersBox->GetVisibility(), ESlateVisibility::Collapsed);
	EXPECT_EQ(Panel->TimeSliderContainer->GetVisibility(), ESlateVisibility::Collapsed);
	// The sky light component belongs to the HDR mode: it is visible here and hidden again once
	// the sky-light mode returns.
	EXPECT_TRUE(Panel->LightManagerInstance->GetSkyLight()->IsVisible());
	EXPECT_FLOAT_EQ(Panel->CurrentData.ColorGain, Panel->DefaultData.ColorGain) << "the mode starts from its Default";
	EXPECT_EQ(DropdownCaption(), TEXT("Default"));
	EXPECT_TRUE(Panel->CubemapButton0->IsWidgetSelected()) << "no saved cubemap: the first";

	Click(Panel->SkylightButton);
	EXPECT_FALSE(Panel->IsHDRModeShown());
	EXPECT_FALSE(Panel->LightManagerInstance->GetSkyLight()->IsVisible());
	EXPECT_EQ(Panel->CubemapContainer->GetVisibility(), ESlateVisibility::Collapsed);
}

// Saves the same padded built-in name in both modes, because each mode turns it down in a
// different place and leaves a different caption, then saves a name that is accepted.
TEST_F(FAmbiancePanelTest, ABuiltInNameIsNotSavedAndAUserNameIsSavedAndChosen)
{
	// " noon " in the sky-light mode: the panel itself refuses it.
	Panel->OnColorGainChanged(80.0f);
	SaveAs(TEXT(" noon "));
	// The reference values come straight from the built-in presets, and the lookup below goes
	// through the user settings. If the save had got through, the lookup would give the edited
	// gain of 1.6.
	FAmbianceSaveData Noon;
	ASSERT_TRUE(UHVGameUserSettings::GetBuiltInPreset(TEXT("Noon"), Noon));
	FAmbianceSaveData Found;
	ASSERT_TRUE(Settings()->FindAmbiancePreset(TEXT("Noon"), false, Panel->DefaultData, Found));
	EXPECT_FLOAT_EQ(Found.ColorGain, Noon.ColorGain) << "the built-in keeps its values";
	// The refused save leaves both the choice and the unsaved edit alone: the caption stays at
	// Default while the gain stays at 1.6.
	EXPECT_EQ(DropdownCaption(), TEXT("Default"));
	EXPECT_FLOAT_EQ(Panel->CurrentData.ColorGain, 1.6f);

	// In HDR the user settings refuse it: nothing stored, the caption shows the trimmed name, values kept.
	Click(Panel->HDRButton);
	// 70 times 0.02 gives the gain of 1.4 that both saves below carry.
	Panel->OnColorGainChanged(70.0f);
	SaveAs(TEXT(" noon "));
	// The fixture emptied this list, so a count of zero proves that the refused name added
	// nothing.
	EXPECT_EQ(Settings()->StudioPresets.Num(), 0);
	EXPECT_EQ(DropdownCaption(), TEXT("noon"));
	EXPECT_FLOAT_EQ(Panel->CurrentData.ColorGain, 1.4f);

	// A user's own name is stored in the mode, listed and chosen; the box empties and the button greys.
	SaveAs(TEXT("  Studio warm "));
	FAmbianceSaveData Stored;
	// Looked up without the surrounding spaces, and with true for the HDR mode, which is where the
	// save was made.
	ASSERT_TRUE(Settings()->FindAmbiancePreset(TEXT("Studio warm"), true, Panel->DefaultData, Stored));
	EXPECT_FLOAT_EQ(Stored.ColorGain, 1.4f);
	EXPECT_TRUE(Stored.bIsHDRMode);
	EXPECT_EQ(DropdownCaption(), TEXT("Studio warm"));
	EXPECT_TRUE(Panel->PresetNameInput->GetText().IsEmpty());
	EXPECT_FALSE(Panel->SavePresetButton->GetIsEnabled());
}

// The list shows the built-in names of the current mode first and the user's after them. Built-in
// rows must hide their delete button in both modes.
TEST_F(FAmbiancePanelTest, OnlyUserPresetsHaveADeleteButton)
{
	FAmbianceSaveData Mine = Panel->DefaultData;
	Settings()->SaveAmbiancePreset(TEXT("Mine"), Mine);
	// The flag inside the record decides which mode's list receives the preset, so the same record
	// saved again under another name appears only in the HDR list.
	Mine.bIsHDRMode = true;
	Settings()->SaveAmbiancePreset(TEXT("Mine HDR"), Mine);

	OpenPresetList();
	// The extra parentheses keep the macro from splitting the braced list at its commas. The
	// comparison covers the order as well as the names.
	EXPECT_EQ(RowNames(), (TArray<FString>{TEXT("Default"), TEXT("Morning"), TEXT("Noon"), TEXT("Evening"), TEXT("Mine")}));
	for (const UGUIAmbiancePresetRow* Row : Panel->GetPresetRows())
	{
		EXPECT_EQ(IsDeleteShown(Row), Row->PresetName == TEXT("Mine")) << TCHAR_TO_UTF8(*Row->PresetName);
	}

	// The list is not opened again here: switching the mode has to replace its rows by itself.
	Panel->SetAmbianceMode(true);
	EXPECT_EQ(RowNames(), (TArray<FString>{TEXT("Default"), TEXT("Mine HDR")}));
	for (const UGUIAmbiancePresetRow* Row : Panel->GetPresetRows())
	{
		// HDR has Default as its single built-in row, so any other row must be deletable.
		EXPECT_EQ(IsDeleteShown(Row), Row->PresetName != TEXT("Default")) << TCHAR_TO_UTF8(*Row->PresetName);
	}
}

// Follows one user preset through its life: chosen from the list, edited, reset and finally
// deleted while it is still the chosen one.
TEST_F(FAmbiancePanelTest, ChoosingAPresetLoadsItAndDeletingTheChosenOneFallsBackToDefault)
{
	FAmbianceSaveData Mine = Panel->DefaultData;
	// Two values are set on the preset so that loading it can be seen in the record and on a
	// slider, where 0.7 shows as 70.
	Mine.ColorSaturation = 1.8f;
	Mine.VignetteIntensity = 0.7f;
	Settings()->SaveAmbiancePreset(TEXT("Mine"), Mine);

	OpenPresetList();
	UGUIAmbiancePresetRow* Row = FindRow(TEXT("Mine"));
	ASSERT_NE(Row, nullptr);
	Click(Row->SelectButton);
	EXPECT_EQ(DropdownCaption(), TEXT("Mine"));
	EXPECT_EQ(Panel->CurrentSelectedPresetName, TEXT("Mine"));
	EXPECT_FLOAT_EQ(Panel->CurrentData.ColorSaturation, 1.8f);
	EXPECT_EQ(Panel->CurrentData.SelectedPresetName, TEXT("Mine"));
	EXPECT_FLOAT_EQ(Panel->VignetteIntensitySlider->GetValue(), 70.0f);
	EXPECT_FLOAT_EQ(Panel->VignetteIntensitySlider->DefaultValue, 70.0f) << "the reset mark is the preset's";

	// A slider edit is discarded by Reset.
	Panel->OnVignetteIntensityChanged(10.0f);
	// Reset goes back to the chosen preset, not to the panel's defaults: the edit stored 0.1, and
	// the vignette returns to the 0.7 of the preset.
	Panel->ResetAll();
	EXPECT_FLOAT_EQ(Panel->CurrentData.VignetteIntensity, 0.7f);

	OpenPresetList();
	// The row is searched for again, since the pointer from before the choice may belong to a list
	// that has been rebuilt.
	Row = FindRow(TEXT("Mine"));
	ASSERT_NE(Row, nullptr);
	Click(Row->DeleteButton);
	FAmbianceSaveData Gone;
	EXPECT_FALSE(Settings()->FindAmbiancePreset(TEXT("Mine"), false, Panel->DefaultData, Gone));
	// The open list must drop the deleted row, while the built-in rows keep their order.
	EXPECT_EQ(RowNames(), (TArray<FString>{TEXT("Default"), TEXT("Morning"), TEXT("Noon"), TEXT("Evening")}));
	EXPECT_EQ(Panel->CurrentSelectedPresetName, TEXT("Default"));
	EXPECT_EQ(DropdownCaption(), TEXT("Default"));
	// Falling back loads the values of Default too; changing just the name would leave the deleted
	// preset's 1.8 in the record.
	EXPECT_FLOAT_EQ(Panel->CurrentData.ColorSaturation, Panel->DefaultData.ColorSaturation);
}

// Walks the history through presets, a mode switch and a cubemap. Each choice must begin from the
// state on screen, even when an undo or redo has just replaced that state.
TEST_F(FAmbiancePanelTest, EveryChoiceIsAStepOfItsOwnEvenRightAfterAnUndoOrARedo)
{
	UUndoRedoManager* Undo = Controller()->GetUndoRedoManager();
	ASSERT_NE(Undo, nullptr);
	// Gives a snapshot pending from the set-up the time to become a step, so that the zero below
	// is a real result and not just an early reading.
	SettleUndo();
	EXPECT_EQ(Undo->GetNumUndoSteps(), 0) << "setting the panel up is nothing to undo";
	const float DefaultTime = Panel->DefaultData.TimeOfDay;

	// Choose, settle, undo and redo: the time of day goes from the default to 1200, back to the
	// default and to 1200 again.
	Panel->SelectPreset(TEXT("Noon"));
	SettleUndo();
	ASSERT_EQ(Undo->GetNumUndoSteps(), 1);
	Controller()->Undo();
	TickFrame();
	EXPECT_FLOAT_EQ(Panel->CurrentData.TimeOfDay, DefaultTime);
	Controller()->Redo();
	TickFrame();
	EXPECT_FLOAT_EQ(Panel->CurrentData.TimeOfDay, 1200.0f);

	// Right after the redo the manager knows no record of the ambiance: the step must start from Noon.
	Panel->SelectPreset(TEXT("Evening"));
	SettleUndo();
	// Two steps, Noon and Evening: the redone step still counts, and the new choice is added on
	// top of it.
	EXPECT_EQ(Undo->GetNumUndoSteps(), 2);
	Controller()->Undo();
	TickFrame();
	// A step that started from a stale record would land on the default here instead of on Noon.
	EXPECT_EQ(Panel->CurrentData.SelectedPresetName, TEXT("Noon"));
	EXPECT_FLOAT_EQ(Panel->CurrentData.TimeOfDay, 1200.0f);

	// The same right after an undo, for the mode buttons and the cubemaps too.
	Panel->OnHDRButtonClicked();
	SettleUndo();
	ASSERT_TRUE(Panel->CurrentData.bIsHDRMode);
	Panel->OnCubemapButton2Clicked();
	SettleUndo();
	// The record names a cubemap by the widget name of its button.
	EXPECT_EQ(Panel->CurrentData.SelectedCubemapName, Panel->CubemapButton2->GetName());
	// The two undos unwind one choice each: first from the third cubemap to the first with HDR
	// still on, then from HDR to the sky-light mode with Noon.
	Controller()->Undo();
	TickFrame();
	EXPECT_EQ(Panel->CurrentData.SelectedCubemapName, Panel->CubemapButton0->GetName());
	Controller()->Undo();
	TickFrame();
	EXPECT_FALSE(Panel->CurrentData.bIsHDRMode);
	EXPECT_EQ(Panel->CurrentData.SelectedPresetName, TEXT("Noon"));
}

TEST_F(FAmbiancePanelTest, DeletingAPresetThatIsNotChosenKeepsTheChoice)
{
	FAmbianceSaveData Data = Panel->DefaultData;
	// The gain of 1.2 marks the chosen preset, so a needless fall back to Default would show in
	// the values as well as in the name.
	Data.ColorGain = 1.2f;
	Settings()->SaveAmbiancePreset(TEXT("Kept"), Data);
	Settings()->SaveAmbiancePreset(TEXT("Other"), Panel->DefaultData);
	Panel->SelectPreset(TEXT("Kept"));

	OpenPresetList();
	UGUIAmbiancePresetRow* Row = FindRow(TEXT("Other"));
	ASSERT_NE(Row, nullptr);
	Click(Row->DeleteButton);
	EXPECT_EQ(Panel->CurrentSelectedPresetName, TEXT("Kept"));
	EXPECT_FLOAT_EQ(Panel->CurrentData.ColorGain, 1.2f);
}

// A restored record carries its own values and the name of a preset. The sliders show the record's
// values, while their reset marks come from the named preset, or from Default when that name is
// not found.
TEST_F(FAmbiancePanelTest, ARestoredRecordShowsItsValuesWithItsPresetsResetMarks)
{
	FAmbianceSaveData Mine = Panel->DefaultData;
	Mine.ColorContrast = 1.5f;
	Settings()->SaveAmbiancePreset(TEXT("Mine"), Mine);

	struct FCase
	{
		const char* What;
		FString PresetName;
		bool bHDR;
		// In slider units, which is the stored contrast divided by 0.02: the 1.5 of the preset
		// becomes 75.
		float ResetContrast;
		FString Shown;
	};
	const FCase Cases[] = {
		{"a stored preset", TEXT("Mine"), false, 75.0f, TEXT("Mine")},
		{"a preset deleted since", TEXT("Deleted"), false, Panel->DefaultData.ColorContrast / 0.02f, TEXT("Default")},
		{"an empty name in HDR", TEXT(""), true, Panel->DefaultData.ColorContrast / 0.02f, TEXT("Default")},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(Case.What);
		// A marker that no preset uses. The sky-light cases must overwrite it, and the HDR case
		// must leave it in place.
		Panel->CurrentSelectedPresetName = TEXT("Before");
		FAmbianceSaveData Record = Panel->DefaultData;
		Record.SelectedPresetName = Case.PresetName;
		Record.bIsHDRMode = Case.bHDR;
		// Differs from the preset's 1.5, so that value and reset mark can be told apart: 0.4
		// divided by 0.02 puts the slider at 20.
		Record.ColorContrast = 0.4f;
		Panel->ApplySaveData(FInstancedStruct::Make(Record));

		EXPECT_EQ(DropdownCaption(), Case.Shown);
		EXPECT_EQ(Panel->IsHDRModeShown(), Case.bHDR);
		// Each mode remembers its choice in a field of its own, so the field to check depends on
		// the mode of the record.
		EXPECT_EQ(Case.bHDR ? Panel->CurrentSelectedStudioPresetName : Panel->CurrentSelectedPresetName, Case.Shown);
		if (Case.bHDR)
		{
			EXPECT_EQ(Panel->CurrentSelectedPresetName, TEXT("Before")) << "the other mode keeps its choice";
		}
		EXPECT_FLOAT_EQ(Panel->ColorContrastSlider->GetValue(), 20.0f) << "the saved value";
		EXPECT_FLOAT_EQ(Panel->ColorContrastSlider->DefaultValue, Case.ResetContrast) << "the preset's value";
		EXPECT_FLOAT_EQ(Panel->CurrentData.ColorContrast, 0.4f);
	}

	// A record of another type changes nothing.
	const FAmbianceSaveData Kept = Panel->CurrentData;
	// The struct holds a preset instead of a save record, so the panel has to check the type
	// before it reads the fields.
	Panel->ApplySaveData(FInstancedStruct::Make(FAmbiancePreset()));
	EXPECT_FLOAT_EQ(Panel->CurrentData.ColorContrast, Kept.ColorContrast);
}

TEST_F(FAmbiancePanelTest, ACubemapButtonWithoutACubemapOnlyStoresItsName)
{
	UTextureCube* First = UTextureCube::CreateTransient(4, 4);
	UTextureCube* Second = UTextureCube::CreateTransient(4, 4);
	// Strong references keep garbage collection away from both cubemaps for as long as the test
	// compares their pointers.
	Keep.Emplace(First);
	Keep.Emplace(Second);
	// The position in this array matches the number of the button: buttons 0 and 1 have a cubemap,
	// buttons 2 and 3 have none.
	Panel->Cubemaps = {First, Second};
	// The cubemap buttons are collapsed outside HDR, so the mode must change before they can be
	// clicked.
	Click(Panel->HDRButton);
	SettleUndo();

	Click(Panel->CubemapButton1);
	EXPECT_EQ(Panel->LightManagerInstance->GetSkyLight()->GetCubemap(), Second);
	EXPECT_EQ(Panel->CurrentData.SelectedCubemapName, TEXT("CubemapButton1"));
	// Separates this click from the next, so that the undo at the end returns to button 1 and not
	// to the state before it.
	SettleUndo();

	Click(Panel->CubemapButton2);
	EXPECT_TRUE(Panel->CubemapButton2->IsWidgetSelected());
	EXPECT_FALSE(Panel->CubemapButton1->IsWidgetSelected());
	EXPECT_EQ(Panel->CurrentData.SelectedCubemapName, TEXT("CubemapButton2"));
	EXPECT_EQ(Panel->LightManagerInstance->GetSkyLight()->GetCubemap(), Second) << "the sky keeps its cubemap";
	SettleUndo();

	// The click was an undo step of its own.
	Controller()->Undo();
	TickFrame();
	EXPECT_EQ(Panel->CurrentData.SelectedCubemapName, TEXT("CubemapButton1"));
	EXPECT_TRUE(Panel->CubemapButton1->IsWidgetSelected());
}

TEST_F(FAmbiancePanelTest, ClosingCollapsesThePanelAndKeepsItsValues)
{
	// Stores 0.3 (30 times 0.01), an edit that no preset holds, so it can only survive if the
	// panel keeps its record while closed.
	Panel->OnVignetteIntensityChanged(30.0f);
	Click(Panel->CloseButton);
	EXPECT_EQ(Panel->GetVisibility(), ESlateVisibility::Collapsed);
	Panel->SetVisibility(ESlateVisibility::Visible);
	TickFrame();
	EXPECT_FLOAT_EQ(Panel->CurrentData.VignetteIntensity, 0.3f);
	EXPECT_NE(Panel->LightManagerInstance, nullptr);
}

TEST_F(FAmbiancePanelTest, InHDRTheSavedCubemapNameChoosesItsButtonOrTheFirst)
{
	struct FCase
	{
		// Matched to the button names without regard to case, as the first entry shows; a name
		// that fits no button selects the first.
		const TCHAR* SavedName;
		TObjectPtr<UOptionButton> UGUIAmbiancePanel::*Selected;
	};
	const FCase Cases[] = {
		{TEXT("cubemapbutton2"), &UGUIAmbiancePanel::CubemapButton2},
		{TEXT("CubemapButton3"), &UGUIAmbiancePanel::CubemapButton3},
		{TEXT("Gone"), &UGUIAmbiancePanel::CubemapButton0},
		{TEXT(""), &UGUIAmbiancePanel::CubemapButton0},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(Case.SavedName));
		// Goes back to the default record first, so that a button selected by the previous case
		// cannot make this one pass.
		Panel->ApplySaveData(FInstancedStruct::Make(Panel->DefaultData));
		FAmbianceSaveData Record = Panel->DefaultData;
		Record.bIsHDRMode = true;
		Record.SelectedCubemapName = Case.SavedName;
		Panel->ApplySaveData(FInstancedStruct::Make(Record));
		for (UOptionButton* Button : {Panel->CubemapButton0.Get(), Panel->CubemapButton1.Get(), Panel->CubemapButton2.Get(), Panel->CubemapButton3.Get()})
		{
			// Checks the four buttons together: the expected one is selected and the other three
			// are not.
			EXPECT_EQ(Button->IsWidgetSelected(), Button == Panel->*Case.Selected) << TCHAR_TO_UTF8(*Button->GetName());
		}
		// The record takes the name of the button actually selected, so an unknown name such as
		// "Gone" is replaced by that of the first button.
		EXPECT_EQ(Panel->CurrentData.SelectedCubemapName, (Panel->*Case.Selected)->GetName());
	}
}
