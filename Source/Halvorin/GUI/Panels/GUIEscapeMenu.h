#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Core/HVLengthUnit.h"
#include "GUIEscapeMenu.generated.h"

class AHVPlayerController;
class UButton;
class UCheckBox;
class UImage;
class UOptionButton;
class UTextBlock;
class UWidgetSwitcher;

DECLARE_MULTICAST_DELEGATE(FOnEscapeMenuCancelRequested);

/**
 * The settings menu: the signed-in organisation and user, three tabs (interface with the graphics quality, language,
 * display unit) and the buttons to close it, sign out and quit. Every choice goes straight to the user settings,
 * the culture or the scalability level; the menu keeps no state of its own. While it is on screen the controller
 * is in UI-only input.
 */
UCLASS()
class UGUIEscapeMenu : public UUserWidget
{
	GENERATED_BODY()

public:
	/** The user cancelled; the owner removes the menu. */
	FOnEscapeMenuCancelRequested OnCancelRequested;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> Btn_Cancel;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> Btn_Logout;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> Btn_Exit;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> LogoIcon;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> OrganizationNameText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UTextBlock> UserNameText;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> SettingsPanel;
	/** Pages 0 (interface), 1 (language) and 2 (user settings). */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidgetSwitcher> TabSwitcher;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> InterfaceButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> LanguageButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> UserSettingButton;
	UPROPERTY(Transient)
	TArray<TObjectPtr<UOptionButton>> TabButtonsGroup;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> EnglishButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> TurkishButton;
	UPROPERTY(Transient)
	TArray<TObjectPtr<UOptionButton>> LanguageButtonsGroup;
	/** Automatic quality handling. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UCheckBox> OptSimplified;
	/** Manual quality handling. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UCheckBox> OptProfessional;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UCheckBox> CheckOptimize;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> ManualPresetSection;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UCheckBox> OptBalanced;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UCheckBox> OptHighPerf;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UCheckBox> OptMaxQuality;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> OptCentimeter;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> OptMillimeter;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> OptMeter;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> OptInch;
	UPROPERTY(Transient)
	TArray<TObjectPtr<UOptionButton>> LengthUnitButtonsGroup;

	static constexpr float DisabledSectionOpacity = 0.45f;
	/** Scalability levels of the three manual choices. */
	static constexpr int32 BalancedQualityLevel = 2;
	static constexpr int32 HighPerformanceQualityLevel = 0;
	static constexpr int32 MaxQualityLevel = 4;

	/** The quality box a benchmark result stands for: below 1 high performance, above 2 maximum, else balanced. */
	static UCheckBox* GetQualityBoxForLevel(int32 Level, UCheckBox* Balanced, UCheckBox* HighPerf, UCheckBox* MaxQuality);

	UFUNCTION(BlueprintCallable)
	void CenterWindow();
	UFUNCTION()
	void OnCancelClicked();
	UFUNCTION()
	void OnCentimeterClicked();
	UFUNCTION()
	void OnEnglishClicked();
	UFUNCTION()
	void OnExitClicked();
	UFUNCTION()
	void OnInchClicked();
	UFUNCTION()
	void OnInterfaceModeChanged(bool bIsChecked);
	UFUNCTION()
	void OnInterfaceTabClicked();
	UFUNCTION()
	void OnLanguageTabClicked();
	UFUNCTION()
	void OnLogoutClicked();
	UFUNCTION()
	void OnMeterClicked();
	UFUNCTION()
	void OnMillimeterClicked();
	UFUNCTION()
	void OnOptimizeCheckedChanged(bool bIsChecked);
	UFUNCTION()
	void OnPerformanceModeChanged(bool bIsChecked);
	UFUNCTION()
	void OnTurkishClicked();
	UFUNCTION()
	void OnUserSettingTabClicked();

	/** Selects Selected and deselects every other button of the group. */
	void HandleRadioSelection(const TArray<TObjectPtr<UOptionButton>>& Group, UOptionButton* Selected);
	/** Runs the hardware benchmark, applies it and checks the quality box of the level it found. */
	void AutoOptimizeSettings();

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override;

private:
	void SelectTab(UOptionButton* Button, int32 Page);
	void SelectLanguage(UOptionButton* Button, const FString& Culture);
	void SelectLengthUnit(UOptionButton* Button, EHVLengthUnit Unit);
	void SetManualSectionEnabled(bool bEnabled);
	/** Captions from the interface string table, so that they follow the culture. */
	void ApplyCaptions();

	/** The last chosen interface mode and quality box, so that a newly checked box wins over them. */
	TWeakObjectPtr<UCheckBox> InterfaceModeBox;
	TWeakObjectPtr<UCheckBox> QualityBox;
	/** The controller whose UI-only scope this menu opened; only that scope is closed again. */
	TWeakObjectPtr<AHVPlayerController> UIOnlyController;
};
