/*
 * Runs the settings menu, turning choices into immediate changes of culture, display unit or
 * scalability level. Initialization fills the radio groups, binds the handlers and marks the saved
 * language and unit without applying them again. Option buttons are made exclusive by
 * HandleRadioSelection, while the check boxes exclude each other by hand: a handler finds the new
 * box with FindNewlyChecked, remembers it and unchecks the rest. The automatic and manual quality
 * paths share QualityBox, so a manual pick is compared with what the benchmark last chose.
 * Construct and destruct bracket the UI-only input scope.
 */
#include "GUI/Panels/GUIEscapeMenu.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/Image.h"
#include "Components/TextBlock.h"
#include "Components/WidgetSwitcher.h"
#include "Core/HVGameInstance.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVPlayerController.h"
#include "Engine/GameInstance.h"
#include "Engine/World.h"
#include "GUI/Base/OptionButton.h"
#include "Kismet/KismetInternationalizationLibrary.h"
#include "Kismet/KismetSystemLibrary.h"
#include "Web/HVAuthSubsystem.h"

namespace
{
struct FCaption
{
	const TCHAR* WidgetName;
	const TCHAR* Key;
};

// ApplyCaptions finds these widgets by name, so renaming one in the layout leaves its caption
// unset without any error.
const FCaption Captions[] = {
	{TEXT("InterfaceButton"), TEXT("ST_SETTINGS_INTERFACE")},
	{TEXT("LanguageButton"), TEXT("ST_SETTINGS_LANGUAGE")},
	{TEXT("UserSettingButton"), TEXT("ST_SETTINGS_USER")},
	{TEXT("CancelText"), TEXT("ST_SETTINGS_CLOSE")},
	{TEXT("LogoutText"), TEXT("ST_SETTINGS_LOGOUT")},
	{TEXT("ExitText"), TEXT("ST_SETTINGS_EXIT")},
	{TEXT("SimplifiedText"), TEXT("ST_SETTINGS_AUTOMATIC")},
	{TEXT("ProfessionalText"), TEXT("ST_SETTINGS_MANUAL")},
	{TEXT("OptimizeText"), TEXT("ST_SETTINGS_OPTIMIZE")},
	{TEXT("BalancedText"), TEXT("ST_SETTINGS_BALANCED")},
	{TEXT("HighPerfText"), TEXT("ST_SETTINGS_HIGH_PERFORMANCE")},
	{TEXT("MaxQualityText"), TEXT("ST_SETTINGS_MAX_QUALITY")},
	{TEXT("LengthUnitTitle"), TEXT("ST_SETTINGS_LENGTH_UNIT")},
};

void AddIfSet(TArray<TObjectPtr<UOptionButton>>& Group, UOptionButton* Button)
{
	if (Button)
	{
		Group.Add(Button);
	}
}

void SetChecked(UCheckBox* Box, bool bChecked)
{
	if (Box)
	{
		Box->SetIsChecked(bChecked);
	}
}

// A missing box counts as unchecked, so callers can pass optional widgets unguarded.
bool IsChecked(const UCheckBox* Box)
{
	return Box && Box->IsChecked();
}

// The box the user has just checked: a checked one other than the previous choice, else the previous choice
// when it is still checked. Taking simply the first checked box would undo every choice but the first.
UCheckBox* FindNewlyChecked(std::initializer_list<UCheckBox*> Boxes, const UCheckBox* Previous)
{
	// With Balanced as the previous choice and maximum quality just clicked, both boxes are
	// checked here; skipping Balanced leaves the maximum box as the answer.
	for (UCheckBox* Box : Boxes)
	{
		if (Box != Previous && IsChecked(Box))
		{
			return Box;
		}
	}
	// Reached when the user unchecks the previous choice and then checks it again: the handlers
	// ignore the uncheck, so that box is still the remembered one.
	return IsChecked(Previous) ? const_cast<UCheckBox*>(Previous) : nullptr;
}
} // namespace

// Runs once per widget instance, whereas NativeConstruct can run again when the menu is put back
// on screen. Binding here keeps each handler bound once; AddDynamic does not accept the same
// binding twice.
void UGUIEscapeMenu::NativeOnInitialized()
{
	Super::NativeOnInitialized();

	// The groups must be filled before the first HandleRadioSelection below, which would otherwise
	// find no buttons to mark.
	TabButtonsGroup.Empty();
	AddIfSet(TabButtonsGroup, InterfaceButton);
	AddIfSet(TabButtonsGroup, LanguageButton);
	AddIfSet(TabButtonsGroup, UserSettingButton);
	LanguageButtonsGroup.Empty();
	AddIfSet(LanguageButtonsGroup, EnglishButton);
	AddIfSet(LanguageButtonsGroup, TurkishButton);
	LengthUnitButtonsGroup.Empty();
	AddIfSet(LengthUnitButtonsGroup, OptCentimeter);
	AddIfSet(LengthUnitButtonsGroup, OptMillimeter);
	AddIfSet(LengthUnitButtonsGroup, OptMeter);
	AddIfSet(LengthUnitButtonsGroup, OptInch);

	if (Btn_Cancel)
	{
		Btn_Cancel->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnCancelClicked);
	}
	if (Btn_Logout)
	{
		Btn_Logout->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnLogoutClicked);
	}
	if (Btn_Exit)
	{
		Btn_Exit->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnExitClicked);
	}
	if (InterfaceButton)
	{
		InterfaceButton->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnInterfaceTabClicked);
	}
	if (LanguageButton)
	{
		LanguageButton->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnLanguageTabClicked);
	}
	if (UserSettingButton)
	{
		UserSettingButton->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnUserSettingTabClicked);
	}
	if (EnglishButton)
	{
		EnglishButton->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnEnglishClicked);
	}
	if (TurkishButton)
	{
		TurkishButton->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnTurkishClicked);
	}
	if (OptCentimeter)
	{
		OptCentimeter->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnCentimeterClicked);
	}
	if (OptMillimeter)
	{
		OptMillimeter->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnMillimeterClicked);
	}
	if (OptMeter)
	{
		OptMeter->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnMeterClicked);
	}
	if (OptInch)
	{
		OptInch->OnClicked.AddDynamic(this, &UGUIEscapeMenu::OnInchClicked);
	}
	if (CheckOptimize)
	{
		CheckOptimize->OnCheckStateChanged.AddDynamic(this, &UGUIEscapeMenu::OnOptimizeCheckedChanged);
	}
	for (UCheckBox* Box : {OptSimplified.Get(), OptProfessional.Get()})
	{
		if (Box)
		{
			Box->OnCheckStateChanged.AddDynamic(this, &UGUIEscapeMenu::OnInterfaceModeChanged);
		}
	}
	for (UCheckBox* Box : {OptBalanced.Get(), OptHighPerf.Get(), OptMaxQuality.Get()})
	{
		if (Box)
		{
			Box->OnCheckStateChanged.AddDynamic(this, &UGUIEscapeMenu::OnPerformanceModeChanged);
		}
	}

	ApplyCaptions();

	const UGameInstance* GameInstance = GetGameInstance();
	// Read once here; an empty name or an absent logo leaves what the layout shows.
	if (const UHVAuthSubsystem* Auth = GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr)
	{
		if (OrganizationNameText && !Auth->OrganizationName.IsEmpty())
		{
			OrganizationNameText->SetText(FText::FromString(Auth->OrganizationName));
		}
		if (LogoIcon && Auth->OrganizationLogo)
		{
			LogoIcon->SetBrushFromTexture(Auth->OrganizationLogo);
		}
		if (UserNameText && !Auth->UserName.IsEmpty())
		{
			UserNameText->SetText(FText::FromString(Auth->UserName));
		}
	}

	if (const UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		// This only marks the button. Both "tr" and "TR" select Turkish; any other saved text, an
		// empty one included, selects English.
		HandleRadioSelection(LanguageButtonsGroup, Settings->GetSavedLanguage().Equals(TEXT("tr"), ESearchCase::IgnoreCase) ? TurkishButton.Get() : EnglishButton.Get());
		// Stays null when the layout lacks the saved unit's button, and then the whole group is
		// deselected.
		UOptionButton* UnitButton = nullptr;
		switch (Settings->GetSavedLengthUnit())
		{
		case EHVLengthUnit::Millimeters:
			UnitButton = OptMillimeter;
			break;
		case EHVLengthUnit::Centimeters:
			UnitButton = OptCentimeter;
			break;
		case EHVLengthUnit::Meters:
			UnitButton = OptMeter;
			break;
		case EHVLengthUnit::Inch:
			UnitButton = OptInch;
			break;
		}
		HandleRadioSelection(LengthUnitButtonsGroup, UnitButton);
	}

	SelectTab(InterfaceButton, 0);
}

void UGUIEscapeMenu::NativeConstruct()
{
	Super::NativeConstruct();
	if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()))
	{
		Controller->SetInputModeUIOnly();
		// Held weakly, since the controller may be destroyed before the menu is.
		UIOnlyController = Controller;
	}
}

void UGUIEscapeMenu::NativeDestruct()
{
	Super::NativeDestruct();
	// Only the scope this menu opened is closed: a pop without a push would end another panel's UI-only scope.
	if (AHVPlayerController* Controller = UIOnlyController.Get())
	{
		Controller->PopUIOnlyInputMode();
	}
	// Forgets the scope, so a second destruct without a new construct cannot pop it twice.
	UIOnlyController.Reset();
}

void UGUIEscapeMenu::ApplyCaptions()
{
	const FName TableId(UHVGameInstance::UIStringTableId);
	for (const FCaption& Caption : Captions)
	{
		UWidget* Widget = GetWidgetFromName(Caption.WidgetName);
		const FText Text = FText::FromStringTable(TableId, Caption.Key);
		if (UTextBlock* Block = Cast<UTextBlock>(Widget))
		{
			Block->SetText(Text);
		}
		else if (UOptionButton* Option = Cast<UOptionButton>(Widget))
		{
			Option->SetButtonText(Text);
		}
	}
}

// Works in layout units. A 1920 x 1080 viewport at scale 1.5 is an area of 1280 x 720; a 400 x 300
// menu then has its top left corner at (440, 210). With an alignment of (0.5, 0.5) the position is
// (640, 360), the middle of the area.
void UGUIEscapeMenu::CenterWindow()
{
	// The desired size comes from a layout prepass; without this call a menu not yet laid out
	// would give a zero or stale size.
	ForceLayoutPrepass();
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(this);
	// Dividing pixels by the DPI scale gives the unit the desired size is in. A scale of zero
	// counts as 1 to avoid the division by zero.
	const FVector2D Area = UWidgetLayoutLibrary::GetViewportSize(this) / (double)(Scale > 0.0f ? Scale : 1.0f);
	const FVector2D Size = GetDesiredSize();
	// The position places the alignment point, not the corner, hence the added share of the size.
	// The false says that the DPI scale has already been taken out.
	SetPositionInViewport(GetAlignmentInViewport() * Size + (Area - Size) * 0.5, false);
}

void UGUIEscapeMenu::HandleRadioSelection(const TArray<TObjectPtr<UOptionButton>>& Group, UOptionButton* Selected)
{
	for (UOptionButton* Button : Group)
	{
		if (Button)
		{
			// A null Selected equals no button, so it clears the group.
			Button->SetSelected(Button == Selected);
		}
	}
}

// Page has to agree with the order of the switcher's pages; the button is marked even when there
// is no switcher.
void UGUIEscapeMenu::SelectTab(UOptionButton* Button, int32 Page)
{
	HandleRadioSelection(TabButtonsGroup, Button);
	if (TabSwitcher)
	{
		TabSwitcher->SetActiveWidgetIndex(Page);
	}
}

void UGUIEscapeMenu::OnInterfaceTabClicked()
{
	SelectTab(InterfaceButton, 0);
}

void UGUIEscapeMenu::OnLanguageTabClicked()
{
	SelectTab(LanguageButton, 1);
}

void UGUIEscapeMenu::OnUserSettingTabClicked()
{
	SelectTab(UserSettingButton, 2);
}

void UGUIEscapeMenu::SelectLanguage(UOptionButton* Button, const FString& Culture)
{
	HandleRadioSelection(LanguageButtonsGroup, Button);
	// The true also stores the culture in the configuration. Texts made from a string table follow
	// the new culture by themselves, so ApplyCaptions is not run again.
	UKismetInternationalizationLibrary::SetCurrentCulture(Culture, true);
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		Settings->SetSavedLanguage(Culture);
		Settings->ApplySettings(false);
		Settings->SaveConfig();
	}
}

void UGUIEscapeMenu::OnEnglishClicked()
{
	SelectLanguage(EnglishButton, TEXT("en"));
}

void UGUIEscapeMenu::OnTurkishClicked()
{
	SelectLanguage(TurkishButton, TEXT("tr"));
}

void UGUIEscapeMenu::SelectLengthUnit(UOptionButton* Button, EHVLengthUnit Unit)
{
	HandleRadioSelection(LengthUnitButtonsGroup, Button);
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		Settings->SetSavedLengthUnit(Unit);
		Settings->ApplySettings(false);
	}
}

void UGUIEscapeMenu::OnMillimeterClicked()
{
	SelectLengthUnit(OptMillimeter, EHVLengthUnit::Millimeters);
}

void UGUIEscapeMenu::OnCentimeterClicked()
{
	SelectLengthUnit(OptCentimeter, EHVLengthUnit::Centimeters);
}

void UGUIEscapeMenu::OnMeterClicked()
{
	SelectLengthUnit(OptMeter, EHVLengthUnit::Meters);
}

void UGUIEscapeMenu::OnInchClicked()
{
	SelectLengthUnit(OptInch, EHVLengthUnit::Inch);
}

// Disabling stops input to everything in the section, and the lower opacity makes that visible.
void UGUIEscapeMenu::SetManualSectionEnabled(bool bEnabled)
{
	if (ManualPresetSection)
	{
		ManualPresetSection->SetIsEnabled(bEnabled);
		ManualPresetSection->SetRenderOpacity(bEnabled ? 1.0f : DisabledSectionOpacity);
	}
}

// Levels 1 and 2 give Balanced, 0 and negative values HighPerf, 3 and above MaxQuality. The result
// is null when the layout lacks that box.
UCheckBox* UGUIEscapeMenu::GetQualityBoxForLevel(int32 Level, UCheckBox* Balanced, UCheckBox* HighPerf, UCheckBox* MaxQuality)
{
	if (Level < 1)
	{
		return HighPerf;
	}
	return Level > 2 ? MaxQuality : Balanced;
}

void UGUIEscapeMenu::AutoOptimizeSettings()
{
	// The fallback when there are no user settings to run the benchmark on.
	UCheckBox* Chosen = OptBalanced;
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		// The order matters: this call only measures, the next turns the result into quality
		// levels, and the level read after that picks the box.
		Settings->RunHardwareBenchmark(10, 1.0f, 1.0f);
		Settings->ApplyHardwareBenchmarkResults();
		Settings->ApplySettings(false);
		Chosen = GetQualityBoxForLevel(Settings->GetOverallScalabilityLevel(), OptBalanced, OptHighPerf, OptMaxQuality);
	}
	for (UCheckBox* Box : {OptBalanced.Get(), OptHighPerf.Get(), OptMaxQuality.Get()})
	{
		SetChecked(Box, Box == Chosen);
	}
	// Remembered so that FindNewlyChecked sees the next manual pick as new against this box.
	QualityBox = Chosen;
}

// Unchecking only unlocks the manual section; the quality level and the checked box stay as they
// are.
void UGUIEscapeMenu::OnOptimizeCheckedChanged(bool bIsChecked)
{
	SetManualSectionEnabled(!bIsChecked);
	if (bIsChecked)
	{
		AutoOptimizeSettings();
	}
}

void UGUIEscapeMenu::OnInterfaceModeChanged(bool bIsChecked)
{
	// An uncheck changes nothing, and the remembered box is kept.
	if (!bIsChecked)
	{
		return;
	}
	UCheckBox* Chosen = FindNewlyChecked({OptSimplified.Get(), OptProfessional.Get()}, InterfaceModeBox.Get());
	InterfaceModeBox = Chosen;
	if (Chosen && Chosen == OptSimplified)
	{
		SetChecked(OptProfessional, false);
		// Setting a box from code does not raise OnCheckStateChanged, so the effects of
		// OnOptimizeCheckedChanged are carried out explicitly below.
		SetChecked(CheckOptimize, true);
		SetManualSectionEnabled(false);
		AutoOptimizeSettings();
	}
	else if (Chosen && Chosen == OptProfessional)
	{
		SetChecked(OptSimplified, false);
	}
}

// If Balanced was the choice and the user checks maximum quality, Chosen is the maximum box,
// Winner carries level 4, the other two boxes are unchecked and level 4 is applied.
void UGUIEscapeMenu::OnPerformanceModeChanged(bool bIsChecked)
{
	if (!bIsChecked)
	{
		return;
	}
	if (IsChecked(CheckOptimize))
	{
		// A manual pick ends automatic handling. The section is unlocked here because this uncheck
		// raises no event.
		SetChecked(CheckOptimize, false);
		SetManualSectionEnabled(true);
	}
	struct FChoice
	{
		UCheckBox* Box;
		int32 Level;
	};
	const FChoice Choices[] = {
		{OptBalanced, BalancedQualityLevel},
		{OptHighPerf, HighPerformanceQualityLevel},
		{OptMaxQuality, MaxQualityLevel},
	};
	UCheckBox* Chosen = FindNewlyChecked({OptBalanced.Get(), OptHighPerf.Get(), OptMaxQuality.Get()}, QualityBox.Get());
	const FChoice* Winner = nullptr;
	for (const FChoice& Choice : Choices)
	{
		// The test of Chosen keeps a box missing from the layout from matching a null result.
		if (Chosen && Choice.Box == Chosen)
		{
			Winner = &Choice;
		}
	}
	if (!Winner)
	{
		return;
	}
	QualityBox = Chosen;
	for (const FChoice& Choice : Choices)
	{
		if (&Choice != Winner)
		{
			SetChecked(Choice.Box, false);
		}
	}
	if (UHVGameUserSettings* Settings = UHVGameUserSettings::Get())
	{
		// Sets one level for all scalability groups, replacing the separate levels a benchmark may
		// have given them.
		Settings->SetOverallScalabilityLevel(Winner->Level);
		Settings->ApplySettings(false);
	}
}

void UGUIEscapeMenu::OnCancelClicked()
{
	if (OnCancelRequested.IsBound())
	{
		OnCancelRequested.Broadcast();
	}
}

// Only signs out; this handler does not close the menu itself.
void UGUIEscapeMenu::OnLogoutClicked()
{
	const UGameInstance* GameInstance = GetGameInstance();
	if (UHVAuthSubsystem* Auth = GameInstance ? GameInstance->GetSubsystem<UHVAuthSubsystem>() : nullptr)
	{
		Auth->LogOut();
	}
}

void UGUIEscapeMenu::OnExitClicked()
{
	const UWorld* World = GetWorld();
	// With a null controller QuitGame falls back to the first player. The true ignores platform
	// restrictions on quitting.
	UKismetSystemLibrary::QuitGame(this, World ? World->GetFirstPlayerController() : nullptr, EQuitPreference::Quit, true);
}
