/*
 * Edits the scene's lighting and colour grading through one record, CurrentData, which the
 * sliders, the light manager, presets and undo all share. A graded slider's handler asks for an
 * undo step, stores the scaled value and passes it to one setter of the manager. SelectPreset and
 * ApplySaveData replace the record whole, refill the sliders and push it through SetAmbianceMode.
 * The skylight and HDR modes each remember their own preset name, and bIsHDRModeShown decides
 * which one counts. Initialization reads the manager's values into DefaultData before a preset is
 * applied, and registers for undo last.
 */
#include "GUI/Panels/GUIAmbiancePanel.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/MenuAnchor.h"
#include "Components/RadialSlider.h"
#include "Components/VerticalBox.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVPlayerController.h"
#include "Engine/TextureCube.h"
#include "Engine/World.h"
#include "GUI/Panels/GUIDrawingTools.h"
#include "GUI/Base/GUISliderRow.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/GUIAmbiancePresetRow.h"
#include "Managers/HVStudioLightManager.h"

// The panel is registered and asks for its undo steps under this same id, so both have to use the
// constant.
const TCHAR* const UGUIAmbiancePanel::AmbianceObjectId = TEXT("Ambiance");
const TCHAR* const UGUIAmbiancePanel::DefaultPresetName = TEXT("Default");
// Looked up by name in the dropdown widget; without a vertical box of this name the preset list
// stays empty.
const TCHAR* const UGUIAmbiancePanel::PresetListBoxName = TEXT("PresetVerticalBox");

namespace
{
// A slider shows the stored value divided by its factor.
constexpr float PercentFactor = 0.01f;
// A slider at 50 stores 50 * 0.02 = 1.0, while with PercentFactor it would store 0.5.
constexpr float GradingFactor = 0.02f;
// Works the other way round from the factors above: the stored value is multiplied, so a coverage
// of 0.5 shows as 5.
constexpr float CloudCoverageSliderScale = 10.0f;
constexpr float TimeOfDayRange = 2400.0f;

// These names can be neither saved over nor deleted in skylight mode. HDR mode reserves just the
// default name, so a user may save a "Noon" preset there.
const TCHAR* const SkylightBuiltInNames[] = {TEXT("Default"), TEXT("Morning"), TEXT("Noon"), TEXT("Evening")};

bool IsBuiltInNameOfMode(const FString& Name, bool bHDR)
{
	if (bHDR)
	{
		return Name.Equals(UGUIAmbiancePanel::DefaultPresetName, ESearchCase::IgnoreCase);
	}
	for (const TCHAR* BuiltIn : SkylightBuiltInNames)
	{
		if (Name.Equals(BuiltIn, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

void SetSlider(UGUISliderRow* Slider, float Value, bool bDefault)
{
	// Skipped when null, so callers can pass a slider the layout does not have.
	if (!Slider)
	{
		return;
	}
	if (bDefault)
	{
		Slider->SetDefaultValue(Value);
	}
	else
	{
		Slider->SetValue(Value);
	}
}

/** A slider that shows a stored value divided by its factor and hands it to one setter of the light manager. */
struct FGradedSlider
{
	// Pointers to members, so one static table serves any panel and any record; they are resolved
	// against the objects at hand.
	TObjectPtr<UGUISliderRow> UGUIAmbiancePanel::*Slider;
	float FAmbianceSaveData::*Field;
	// Never zero, since SetCommonSliders divides by it.
	float Factor;
	void (AHVStudioLightManager::*Apply)(float);
};

// Both directions read this table: SetCommonSliders fills the sliders from the record and
// StoreGradedSlider writes them back. A new row also needs its own change handler, bound in
// NativeOnInitialized.
const FGradedSlider GradedSliders[] = {
	{&UGUIAmbiancePanel::SkyLightIntensitySlider, &FAmbianceSaveData::SkyLightIntensity, 1.0f, &AHVStudioLightManager::SetSkyLightIntensity},
	{&UGUIAmbiancePanel::SkyLightAngleSlider, &FAmbianceSaveData::SkyLightAngle, 1.0f, &AHVStudioLightManager::SetSkyLightAngle},
	{&UGUIAmbiancePanel::SkyLightTemperatureSlider, &FAmbianceSaveData::SkyLightTemperature, 1.0f, &AHVStudioLightManager::SetWhiteTemperature},
	{&UGUIAmbiancePanel::HighlightContrastSlider, &FAmbianceSaveData::HighlightContrast, PercentFactor, &AHVStudioLightManager::SetHighlightContrast},
	{&UGUIAmbiancePanel::ShadowContrastSlider, &FAmbianceSaveData::ShadowConstrast, PercentFactor, &AHVStudioLightManager::SetShadowContrast},
	{&UGUIAmbiancePanel::VignetteIntensitySlider, &FAmbianceSaveData::VignetteIntensity, PercentFactor, &AHVStudioLightManager::SetVignetteIntensity},
	{&UGUIAmbiancePanel::SharpenSlider, &FAmbianceSaveData::Sharpen, GradingFactor, &AHVStudioLightManager::SetSharpen},
	{&UGUIAmbiancePanel::ColorSaturationSlider, &FAmbianceSaveData::ColorSaturation, GradingFactor, &AHVStudioLightManager::SetColorSaturation},
	{&UGUIAmbiancePanel::ColorContrastSlider, &FAmbianceSaveData::ColorContrast, GradingFactor, &AHVStudioLightManager::SetColorContrast},
	{&UGUIAmbiancePanel::ColorGammaSlider, &FAmbianceSaveData::ColorGamma, GradingFactor, &AHVStudioLightManager::SetColorGamma},
	{&UGUIAmbiancePanel::ColorGainSlider, &FAmbianceSaveData::ColorGain, GradingFactor, &AHVStudioLightManager::SetColorGain},
};

// Every handler asks for the undo step before the value changes.
void StoreGradedSlider(UGUIAmbiancePanel& Panel, TObjectPtr<UGUISliderRow> UGUIAmbiancePanel::*Slider, float Value)
{
	for (const FGradedSlider& Graded : GradedSliders)
	{
		// Rows are told apart by the member pointer, so a slider without a row changes nothing.
		if (Graded.Slider != Slider)
		{
			continue;
		}
		Panel.RequestSnapshot();
		Panel.CurrentData.*Graded.Field = Value * Graded.Factor;
		// Without a manager the record is still updated, so saving and undo keep working.
		if (Panel.LightManagerInstance)
		{
			(Panel.LightManagerInstance->*Graded.Apply)(Panel.CurrentData.*Graded.Field);
		}
		return;
	}
}
} // namespace

void UGUIAmbiancePanel::NativeOnInitialized()
{
	Super::NativeOnInitialized();

	UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	if (Settings)
	{
		// Done before the preset list is filled and the default preset is looked up.
		Settings->InitializeBuiltInPresets();
	}

	HVPlayerController = Cast<AHVPlayerController>(GetOwningPlayer());

	if (ResetAllButton)
	{
		ResetAllButton->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::ResetAll);
	}
	if (CloseButton)
	{
		CloseButton->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::ClosePanel);
	}
	if (SavePresetButton)
	{
		SavePresetButton->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::SavePreset);
		// Stays off until the name box holds something other than spaces.
		SavePresetButton->SetIsEnabled(false);
	}
	if (PresetNameInput)
	{
		PresetNameInput->OnTextChanged.AddDynamic(this, &UGUIAmbiancePanel::OnPresetNameTextChanged);
	}
	if (PresetDropdownButton)
	{
		PresetDropdownButton->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::ToggleDropdown);
	}
	if (PresetMenuAnchor)
	{
		// The anchor asks for its content when it opens, so the dropdown widget does not exist
		// before then and the row methods find no rows.
		PresetMenuAnchor->OnGetMenuContentEvent.BindDynamic(this, &UGUIAmbiancePanel::OnGetDropdownMenuContent);
	}

	UWorld* World = GetWorld();
	// With no class set, or one that is not a light manager, nothing is spawned and the panel
	// works on its record alone.
	if (World && LightManagerClass && LightManagerClass->IsChildOf(AHVStudioLightManager::StaticClass()))
	{
		LightManagerInstance = World->SpawnActor<AHVStudioLightManager>(LightManagerClass.Get(), FTransform::Identity, FActorSpawnParameters());
	}
	if (LightManagerInstance)
	{
		// Takes over just the values of the graded sliders; the sun, cloud, time and mode fields
		// keep what the record already holds.
		const FAmbianceSaveData Scene = LightManagerInstance->GetAmbianceSettings();
		CurrentData.SkyLightIntensity = Scene.SkyLightIntensity;
		CurrentData.SkyLightAngle = Scene.SkyLightAngle;
		CurrentData.SkyLightTemperature = Scene.SkyLightTemperature;
		CurrentData.HighlightContrast = Scene.HighlightContrast;
		CurrentData.VignetteIntensity = Scene.VignetteIntensity;
		CurrentData.Sharpen = Scene.Sharpen;
		CurrentData.ColorSaturation = Scene.ColorSaturation;
		CurrentData.ColorContrast = Scene.ColorContrast;
		CurrentData.ColorGamma = Scene.ColorGamma;
		CurrentData.ColorGain = Scene.ColorGain;
		CurrentData.ShadowConstrast = Scene.ShadowConstrast;
	}
	// Kept as the base values handed to each preset lookup, so it has to be copied before
	// SelectPreset overwrites CurrentData.
	DefaultData = CurrentData;

	// Filled before the change handlers are bound, so this first filling stores nothing and asks
	// for no undo step.
	SetSliderValues(CurrentData);
	SetSliderDefaultValues(CurrentData);

	if (SkylightButton)
	{
		SkylightButton->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::OnSkylightButtonClicked);
	}
	if (HDRButton)
	{
		HDRButton->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::OnHDRButtonClicked);
	}
	if (CubemapButton0)
	{
		CubemapButton0->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::OnCubemapButton0Clicked);
	}
	if (CubemapButton1)
	{
		CubemapButton1->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::OnCubemapButton1Clicked);
	}
	if (CubemapButton2)
	{
		CubemapButton2->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::OnCubemapButton2Clicked);
	}
	if (CubemapButton3)
	{
		CubemapButton3->OnClicked.AddDynamic(this, &UGUIAmbiancePanel::OnCubemapButton3Clicked);
	}

	if (SkyLightIntensitySlider)
	{
		SkyLightIntensitySlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnSkyLightIntensityChanged);
	}
	if (SkyLightAngleSlider)
	{
		SkyLightAngleSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnSkyLightAngleChanged);
	}
	if (SkyLightTemperatureSlider)
	{
		SkyLightTemperatureSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnSkyLightTemperatureChanged);
	}
	if (HighlightContrastSlider)
	{
		HighlightContrastSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnHighlightContrastChanged);
	}
	if (ShadowContrastSlider)
	{
		ShadowContrastSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::ShadowContrastChanged);
	}
	if (VignetteIntensitySlider)
	{
		VignetteIntensitySlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnVignetteIntensityChanged);
	}
	if (SharpenSlider)
	{
		SharpenSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnSharpenChanged);
	}
	if (ColorSaturationSlider)
	{
		ColorSaturationSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnColorSaturationChanged);
	}
	if (ColorContrastSlider)
	{
		ColorContrastSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnColorContrastChanged);
	}
	if (ColorGammaSlider)
	{
		ColorGammaSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnColorGammaChanged);
	}
	if (ColorGainSlider)
	{
		ColorGainSlider->OnValueChanged.AddDynamic(this, &UGUIAmbiancePanel::OnColorGainChanged);
	}

	SetAmbianceMode(CurrentData.bIsHDRMode);
	PopulatePresetList();
	SelectPreset(DefaultPresetName);

	// Registered once set up: choosing the first preset is no change of the user's, so it must not become the first
	// step that undo takes back.
	if (HVPlayerController)
	{
		HVPlayerController->RegisterActor(AmbianceObjectId, TScriptInterface<ISaveInterface>(this));
	}
}

FString UGUIAmbiancePanel::GetInstanceUniqueId()
{
	return AmbianceObjectId;
}

FInstancedStruct UGUIAmbiancePanel::ToSaveData()
{
	// The struct holds a copy, so later slider changes do not alter a state already handed out.
	return FInstancedStruct::Make(CurrentData);
}

void UGUIAmbiancePanel::ApplySaveData(const FInstancedStruct& SaveData)
{
	const FAmbianceSaveData* Record = SaveData.GetPtr<FAmbianceSaveData>();
	// A record of another type leaves the panel as it is.
	if (!Record)
	{
		return;
	}
	// Assigned directly instead of through SelectPreset, because the saved values may differ from
	// those of the preset they started from.
	CurrentData = *Record;
	const bool bHDR = CurrentData.bIsHDRMode;
	FString PresetName = CurrentData.SelectedPresetName.IsEmpty() ? FString(DefaultPresetName) : CurrentData.SelectedPresetName;

	// Comes before the preset work below, since a change of mode rebuilds the rows that
	// SelectPresetRows marks.
	SetAmbianceMode(bHDR);

	// Starts as the current values, so without settings the sliders take these as their defaults
	// too.
	FAmbianceSaveData PresetValues = CurrentData;
	if (const UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		if (!Settings->FindAmbiancePreset(PresetName, bHDR, DefaultData, PresetValues))
		{
			// The saved preset may have been deleted since; the default's values then serve as the
			// slider defaults, while the saved values still apply.
			PresetName = DefaultPresetName;
			Settings->FindAmbiancePreset(PresetName, bHDR, DefaultData, PresetValues);
		}
	}
	(bHDR ? CurrentSelectedStudioPresetName : CurrentSelectedPresetName) = PresetName;

	// Defaults come from the preset and values from the record. With a preset sharpen of 0.5 and a
	// saved one of 1.0, the slider shows 50 and has 25 as its default.
	SetSliderDefaultValues(PresetValues);
	SetSliderValues(CurrentData);
	SelectPresetRows(PresetName);
	ShowPresetName(PresetName);
}

void UGUIAmbiancePanel::SetCommonSliders(const FAmbianceSaveData& SaveData, bool bDefault)
{
	SetSlider(SunLightIntensitySlider, SaveData.SunLightIntensity, bDefault);
	SetSlider(CloudCoverageSlider, SaveData.CloudCoverage * CloudCoverageSliderScale, bDefault);
	for (const FGradedSlider& Graded : GradedSliders)
	{
		// The inverse of StoreGradedSlider: a stored contrast of 1.2 shows as 1.2 / 0.02 = 60.
		SetSlider(this->*Graded.Slider, SaveData.*Graded.Field / Graded.Factor, bDefault);
	}
}

void UGUIAmbiancePanel::SetSliderValues(const FAmbianceSaveData& SaveData)
{
	SetCommonSliders(SaveData, false);
	if (SaveData.bIsSimulateRealSun)
	{
		if (TimeSlider)
		{
			// The slider runs over a fraction of the range, so a TimeOfDay of 600 shows as 0.25.
			TimeSlider->SetValue(SaveData.TimeOfDay / TimeOfDayRange);
		}
		SetSlider(NorthOffsetSlider, SaveData.NorthOffset, false);
	}
	else
	{
		if (TimeSlider)
		{
			// Without the real sun, time and north offset have no part in the record's sun
			// position, so their controls rest at neutral values and the pitch and yaw are handed
			// over directly.
			TimeSlider->SetValue(0.5f);
		}
		SetSlider(NorthOffsetSlider, 0.0f, false);
		SetSunPositionBP(SaveData.SunPitch, SaveData.SunYaw);
	}
}

void UGUIAmbiancePanel::SetSliderDefaultValues(const FAmbianceSaveData& SaveData)
{
	SetCommonSliders(SaveData, true);
	SetSlider(NorthOffsetSlider, SaveData.bIsSimulateRealSun ? SaveData.NorthOffset : 0.0f, true);
}

// The native version is empty; a widget blueprint can override the event to place its own sun
// control.
void UGUIAmbiancePanel::SetSunPositionBP_Implementation(float NormalizedSunPitch, float NormalizedSunYaw)
{
}

void UGUIAmbiancePanel::OnSkylightModeToggled_Implementation(bool bActive)
{
}

void UGUIAmbiancePanel::RequestSnapshot()
{
	if (HVPlayerController)
	{
		HVPlayerController->RequestSnapshotForActor(AmbianceObjectId);
	}
}

// A dynamic delegate passes just the value, so each slider has its own handler to say which one
// moved.
void UGUIAmbiancePanel::OnSkyLightIntensityChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::SkyLightIntensitySlider, Value);
}

void UGUIAmbiancePanel::OnSkyLightAngleChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::SkyLightAngleSlider, Value);
}

void UGUIAmbiancePanel::OnSkyLightTemperatureChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::SkyLightTemperatureSlider, Value);
}

void UGUIAmbiancePanel::OnHighlightContrastChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::HighlightContrastSlider, Value);
}

void UGUIAmbiancePanel::ShadowContrastChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::ShadowContrastSlider, Value);
}

void UGUIAmbiancePanel::OnVignetteIntensityChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::VignetteIntensitySlider, Value);
}

void UGUIAmbiancePanel::OnSharpenChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::SharpenSlider, Value);
}

void UGUIAmbiancePanel::OnColorSaturationChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::ColorSaturationSlider, Value);
}

void UGUIAmbiancePanel::OnColorContrastChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::ColorContrastSlider, Value);
}

void UGUIAmbiancePanel::OnColorGammaChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::ColorGammaSlider, Value);
}

void UGUIAmbiancePanel::OnColorGainChanged(float Value)
{
	StoreGradedSlider(*this, &UGUIAmbiancePanel::ColorGainSlider, Value);
}

void UGUIAmbiancePanel::ApplyCurrentDataToLightManager()
{
	if (LightManagerInstance)
	{
		LightManagerInstance->ApplyAmbiance(CurrentData);
		LightManagerInstance->SetShadowContrast(CurrentData.ShadowConstrast);
	}
}

void UGUIAmbiancePanel::SetAmbianceMode(bool bHDR)
{
	// The widgets are rebuilt when the mode differs from the one shown or an apply is pending;
	// otherwise just the record and the lighting are brought up to date.
	if (bHDR != bIsHDRModeShown || bModeApplyPending)
	{
		bModeApplyPending = false;
		// Set before the list is refilled below, because PopulatePresetList and
		// GetSelectedPresetName both read it to choose the mode.
		bIsHDRModeShown = bHDR;
		CurrentData.bIsHDRMode = bHDR;
		if (HDRButton)
		{
			HDRButton->SetSelected(bHDR);
		}
		if (SkylightButton)
		{
			SkylightButton->SetSelected(!bHDR);
		}
		OnSkylightModeToggled(!bHDR);
		if (LightManagerInstance)
		{
			LightManagerInstance->SetSkyLightVisible(bHDR);
		}
		if (CubemapContainer)
		{
			CubemapContainer->SetVisibility(bHDR ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
		}
		if (SkyLightAngleSlider)
		{
			SkyLightAngleSlider->SetVisibility(bHDR ? ESlateVisibility::Visible : ESlateVisibility::Collapsed);
		}
		if (SkylightSlidersBox)
		{
			SkylightSlidersBox->SetVisibility(bHDR ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
		}
		if (TimeSliderContainer)
		{
			TimeSliderContainer->SetVisibility(bHDR ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
		}
		PopulatePresetList();
		ShowPresetName(GetSelectedPresetName());
	}
	else
	{
		bModeApplyPending = false;
		bIsHDRModeShown = bHDR;
		CurrentData.bIsHDRMode = bHDR;
	}

	// Runs even when the mode stays the same: SelectPreset and ApplySaveData count on it to send
	// their new record to the scene.
	ApplyCurrentDataToLightManager();

	if (bHDR)
	{
		const TArray<UOptionButton*> Buttons = GetCubemapButtons();
		int32 Match = INDEX_NONE;
		if (!CurrentData.SelectedCubemapName.IsEmpty())
		{
			for (int32 Index = 0; Index < Buttons.Num(); ++Index)
			{
				// The record identifies a cubemap by its button's widget name, so renaming a
				// button in the layout makes older records fall back to the first one.
				if (Buttons[Index] && Buttons[Index]->GetName().Equals(CurrentData.SelectedCubemapName, ESearchCase::IgnoreCase))
				{
					Match = Index;
					break;
				}
			}
		}
		if (Match == INDEX_NONE)
		{
			Match = 0;
		}
		// Comes after the record has been applied, so the chosen cubemap is set last. A null first
		// button makes the call return without a change.
		SelectCubemap(Match, Buttons[Match]);
	}
}

// Every change asks for its undo step before it is made: the step's "before" is taken when it is asked for unless
// the manager still knows the ambiance's last record, which it forgets at every undo, redo and registration.
void UGUIAmbiancePanel::OnSkylightButtonClicked()
{
	RequestSnapshot();
	SetAmbianceMode(false);
	// The mode has to be switched first: SelectPreset stores the name and looks up the values for
	// the mode then shown.
	SelectPreset(DefaultPresetName);
	RequestSnapshot();
}

void UGUIAmbiancePanel::OnHDRButtonClicked()
{
	RequestSnapshot();
	SetAmbianceMode(true);
	SelectPreset(DefaultPresetName);
	RequestSnapshot();
}

TArray<UOptionButton*> UGUIAmbiancePanel::GetCubemapButtons() const
{
	// The position in this list is also the index into Cubemaps, so the two orders have to agree.
	return {CubemapButton0, CubemapButton1, CubemapButton2, CubemapButton3};
}

void UGUIAmbiancePanel::OnCubemapButton0Clicked()
{
	SelectCubemap(0, CubemapButton0);
}

void UGUIAmbiancePanel::OnCubemapButton1Clicked()
{
	SelectCubemap(1, CubemapButton1);
}

void UGUIAmbiancePanel::OnCubemapButton2Clicked()
{
	SelectCubemap(2, CubemapButton2);
}

void UGUIAmbiancePanel::OnCubemapButton3Clicked()
{
	SelectCubemap(3, CubemapButton3);
}

void UGUIAmbiancePanel::SelectCubemap(int32 Index, UOptionButton* Button)
{
	if (!Button)
	{
		return;
	}
	for (UOptionButton* Other : GetCubemapButtons())
	{
		if (Other)
		{
			// Keeps one button selected, the clicked one included, so clicking it again does not
			// switch it off.
			Other->SetSelected(Other == Button);
		}
	}
	RequestSnapshot();
	// An index without a cubemap leaves the light unchanged, yet the button's name is still
	// recorded below.
	if (Cubemaps.IsValidIndex(Index) && Cubemaps[Index] && LightManagerInstance)
	{
		LightManagerInstance->SetSkyLightCubemap(Cubemaps[Index]);
	}
	CurrentData.SelectedCubemapName = Button->GetName();
	RequestSnapshot();
}

FString UGUIAmbiancePanel::GetSelectedPresetName() const
{
	// An empty name means that no preset has been chosen in this mode yet.
	const FString& Name = bIsHDRModeShown ? CurrentSelectedStudioPresetName : CurrentSelectedPresetName;
	return Name.IsEmpty() ? FString(DefaultPresetName) : Name;
}

UVerticalBox* UGUIAmbiancePanel::GetPresetListBox() const
{
	if (!PresetDropdownWidget)
	{
		return nullptr;
	}
	return Cast<UVerticalBox>(PresetDropdownWidget->GetWidgetFromName(PresetListBoxName));
}

TArray<UGUIAmbiancePresetRow*> UGUIAmbiancePanel::GetPresetRows() const
{
	TArray<UGUIAmbiancePresetRow*> Rows;
	if (const UVerticalBox* Box = GetPresetListBox())
	{
		for (UWidget* Child : Box->GetAllChildren())
		{
			if (UGUIAmbiancePresetRow* Row = Cast<UGUIAmbiancePresetRow>(Child))
			{
				Rows.Add(Row);
			}
		}
	}
	return Rows;
}

void UGUIAmbiancePanel::PopulatePresetList()
{
	// Null until the dropdown has been opened once; OnGetDropdownMenuContent fills the list then.
	UVerticalBox* Box = GetPresetListBox();
	if (!Box)
	{
		return;
	}
	// Cleared before the settings are checked, so without them or a row class the list is empty
	// and not stale.
	Box->ClearChildren();
	const UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	if (!Settings || !PresetRowWidgetClass)
	{
		return;
	}
	const FString Selected = GetSelectedPresetName();
	for (const FAmbiancePreset& Preset : Settings->GetAmbiancePresetsByMode(bIsHDRModeShown, DefaultData))
	{
		UGUIAmbiancePresetRow* Row = CreateWidget<UGUIAmbiancePresetRow>(this, PresetRowWidgetClass);
		if (!Row)
		{
			continue;
		}
		Row->ParentPanel = this;
		Row->PresetName = Preset.PresetName;
		if (Row->SelectButton)
		{
			Row->SelectButton->SetButtonText(FText::FromString(Preset.PresetName));
			// Names are compared without case here and in SelectPresetRows, so both mark the same
			// row.
			Row->SelectButton->SetSelected(Preset.PresetName.Equals(Selected, ESearchCase::IgnoreCase));
		}
		if (Row->DeleteButton)
		{
			// Built-in presets show no delete button. Which names count depends on the mode:
			// "Morning" is deletable in HDR mode but not in skylight mode.
			Row->DeleteButton->SetVisibility(IsBuiltInNameOfMode(Preset.PresetName, bIsHDRModeShown) ? ESlateVisibility::Collapsed : ESlateVisibility::Visible);
		}
		Box->AddChildToVerticalBox(Row);
	}
}

void UGUIAmbiancePanel::SelectPresetRows(const FString& PresetName)
{
	for (UGUIAmbiancePresetRow* Row : GetPresetRows())
	{
		if (Row->SelectButton)
		{
			Row->SelectButton->SetSelected(Row->PresetName.Equals(PresetName, ESearchCase::IgnoreCase));
		}
	}
}

void UGUIAmbiancePanel::ShowPresetName(const FString& PresetName)
{
	if (PresetDropdownButton)
	{
		PresetDropdownButton->SetButtonText(FText::FromString(PresetName));
	}
}

// Marks the preset as chosen in the current mode, then loads its values over the whole record,
// dropping slider changes made since.
void UGUIAmbiancePanel::SelectPreset(const FString& PresetName)
{
	(bIsHDRModeShown ? CurrentSelectedStudioPresetName : CurrentSelectedPresetName) = PresetName;
	SelectPresetRows(PresetName);
	ShowPresetName(PresetName);
	if (PresetMenuAnchor)
	{
		PresetMenuAnchor->Close();
	}

	const UHVGameUserSettings* Settings = UHVGameUserSettings::Get();
	FAmbianceSaveData Values;
	if (!Settings || !Settings->FindAmbiancePreset(PresetName, bIsHDRModeShown, DefaultData, Values))
	{
		// An unknown name has by now been stored and shown, but the lighting and sliders keep
		// their values.
		return;
	}
	// Stored in the record so that ApplySaveData can mark the same preset again after an undo or a
	// load.
	Values.SelectedPresetName = PresetName;
	RequestSnapshot();
	CurrentData = Values;
	SetSliderValues(CurrentData);
	// Values and defaults are the same right after a choice; they part once the user moves a
	// slider.
	SetSliderDefaultValues(CurrentData);
	// This is the step that sends the new record to the light manager.
	SetAmbianceMode(CurrentData.bIsHDRMode);
	RequestSnapshot();
}

void UGUIAmbiancePanel::SavePreset()
{
	const FString Name = PresetNameInput ? PresetNameInput->GetText().ToString().TrimStartAndEnd() : FString();
	// Trimmed and compared without case, so " noon " is refused in skylight mode.
	if (Name.IsEmpty() || IsBuiltInNameOfMode(Name, bIsHDRModeShown))
	{
		return;
	}
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		Settings->SaveAmbiancePreset(Name, CurrentData);
	}
	// Rebuilt before selecting, so the new preset already has a row for SelectPreset to mark.
	PopulatePresetList();
	SelectPreset(Name);
	if (PresetNameInput)
	{
		PresetNameInput->SetText(FText::GetEmpty());
	}
	if (SavePresetButton)
	{
		SavePresetButton->SetIsEnabled(false);
	}
}

void UGUIAmbiancePanel::OnPresetNameTextChanged(const FText& Text)
{
	if (SavePresetButton)
	{
		// Tests just for blank text: a built-in name still enables the button, and SavePreset then
		// turns it down.
		SavePresetButton->SetIsEnabled(!Text.ToString().TrimStartAndEnd().IsEmpty());
	}
}

void UGUIAmbiancePanel::DeletePreset(const FString& PresetName)
{
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		Settings->RemoveAmbiancePreset(PresetName);
	}
	PopulatePresetList();
	// Deleting the preset in use goes back to the default; deleting another leaves the current
	// ambiance alone.
	if (PresetName.Equals(GetSelectedPresetName(), ESearchCase::IgnoreCase))
	{
		SelectPreset(DefaultPresetName);
	}
}

void UGUIAmbiancePanel::ResetAll()
{
	// Loads the chosen preset again, which takes back every change made on top of it; with none
	// chosen this is the default.
	SelectPreset(GetSelectedPresetName());
}

void UGUIAmbiancePanel::ToggleDropdown()
{
	if (PresetMenuAnchor)
	{
		PresetMenuAnchor->ToggleOpen(true);
	}
}

UWidget* UGUIAmbiancePanel::OnGetDropdownMenuContent()
{
	// Created once and reused, while the rows are filled again at each opening. The widget has to
	// exist first, since the list box is looked up inside it.
	if (!PresetDropdownWidget && PresetDropdownWidgetClass)
	{
		PresetDropdownWidget = CreateWidget<UUserWidget>(this, PresetDropdownWidgetClass);
	}
	PopulatePresetList();
	return PresetDropdownWidget;
}

void UGUIAmbiancePanel::ClosePanel()
{
	SetVisibility(ESlateVisibility::Collapsed);
	// The panel can be closed without its toolbar button, so that button is told to update its
	// state.
	SyncAmbianceButtonState();
}

void UGUIAmbiancePanel::SyncAmbianceButtonState()
{
	if (HVPlayerController && HVPlayerController->DrawingTools)
	{
		HVPlayerController->DrawingTools->SyncAmbianceButtonState();
	}
}

void UGUIAmbiancePanel::CenterWindow()
{
	// The desired size is known only after a layout pass; without it a panel not yet laid out
	// would count as having no size.
	ForceLayoutPrepass();
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(this);
	// The viewport size is in pixels and the desired size in layout units: 3840 by 2160 at a scale
	// of 2 is an area of 1920 by 1080. A scale of zero counts as 1.
	const FVector2D Area = UWidgetLayoutLibrary::GetViewportSize(this) / (double)(Scale > 0.0f ? Scale : 1.0f);
	const FVector2D Size = GetDesiredSize();
	// The position is that of the alignment point, so its share of the size is added to the
	// centred top-left corner. A 400 by 600 panel in 1920 by 1080 starts at (760, 240); with an
	// alignment of (0.5, 0.5) the position is (960, 540). False, because the scale has already
	// been divided out.
	SetPositionInViewport(GetAlignmentInViewport() * Size + (Area - Size) * 0.5, false);
}
