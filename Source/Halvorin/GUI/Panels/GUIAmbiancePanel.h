#pragma once

#include "CoreMinimal.h"
#include "Actors/Ambiance/AmbianceSaveData.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Blueprint/UserWidget.h"
#include "Templates/SubclassOf.h"
#include "GUIAmbiancePanel.generated.h"

class AHVPlayerController;
class AHVStudioLightManager;
class UButton;
class UEditableTextBox;
class UGUIAmbiancePresetRow;
class UGUISliderRow;
class UMenuAnchor;
class UOptionButton;
class URadialSlider;
class UTextureCube;
class UVerticalBox;

/**
 * The floating panel of the scene's lighting mood: sun, sky light or an HDR environment with one of four
 * cubemaps, colour grading and named presets. It writes straight to the studio light manager it spawns, and it
 * is the saveable object of the ambiance: its record is what undo steps and project saves store under
 * AmbianceObjectId.
 */
UCLASS()
class UGUIAmbiancePanel : public UUserWidget, public ISaveInterface
{
	GENERATED_BODY()

public:
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;

	/** The chosen preset of the sky-light mode; empty reads as "Default". */
	UPROPERTY()
	FString CurrentSelectedPresetName;
	/** The chosen preset of the HDR mode; empty reads as "Default". */
	UPROPERTY()
	FString CurrentSelectedStudioPresetName;

	UPROPERTY()
	FAmbianceSaveData CurrentData;
	/** What the scene held at start-up: the values of the preset "Default". */
	UPROPERTY()
	FAmbianceSaveData DefaultData;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UVerticalBox> SkylightSlidersBox;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> TimeSliderContainer;
	/** Time of day from 0 to 1. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<URadialSlider> TimeSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> SunLightIntensitySlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> NorthOffsetSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> CloudCoverageSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> SkyLightIntensitySlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> SkyLightAngleSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> SkyLightTemperatureSlider;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SkylightButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> HDRButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UWidget> CubemapContainer;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CubemapButton0;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CubemapButton1;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CubemapButton2;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> CubemapButton3;
	/** The cubemaps of the four buttons, by index. */
	UPROPERTY(EditAnywhere, Category = "Ambiance")
	TArray<TObjectPtr<UTextureCube>> Cubemaps;

	UPROPERTY(EditAnywhere, Category = "Ambiance")
	TSubclassOf<AHVStudioLightManager> LightManagerClass;
	UPROPERTY(Transient)
	TObjectPtr<AHVStudioLightManager> LightManagerInstance;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> HighlightContrastSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> ShadowContrastSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> VignetteIntensitySlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> SharpenSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> ColorSaturationSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> ColorContrastSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> ColorGammaSlider;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUISliderRow> ColorGainSlider;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> ResetAllButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> PresetDropdownButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UMenuAnchor> PresetMenuAnchor;
	/** Holds a vertical box named PresetListBoxName. */
	UPROPERTY(EditAnywhere, Category = "Ambiance")
	TSubclassOf<UUserWidget> PresetDropdownWidgetClass;
	UPROPERTY(EditAnywhere, Category = "Ambiance")
	TSubclassOf<UGUIAmbiancePresetRow> PresetRowWidgetClass;
	/** Made the first time the list opens. */
	UPROPERTY(Transient)
	TObjectPtr<UUserWidget> PresetDropdownWidget;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UEditableTextBox> PresetNameInput;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> SavePresetButton;
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UButton> CloseButton;

	/** Forces the next mode switch to be carried out even when the mode is unchanged. */
	bool bModeApplyPending = true;

	/** The id under which the ambiance is registered, snapshotted, restored and saved. */
	static const TCHAR* const AmbianceObjectId;
	static const TCHAR* const DefaultPresetName;
	static const TCHAR* const PresetListBoxName;

	UFUNCTION()
	void ResetAll();
	UFUNCTION()
	void ClosePanel();
	UFUNCTION()
	void SavePreset();
	UFUNCTION()
	void OnPresetNameTextChanged(const FText& Text);
	UFUNCTION()
	void ToggleDropdown();
	UFUNCTION()
	UWidget* OnGetDropdownMenuContent();
	UFUNCTION()
	void OnSkylightButtonClicked();
	UFUNCTION()
	void OnHDRButtonClicked();
	UFUNCTION()
	void OnCubemapButton0Clicked();
	UFUNCTION()
	void OnCubemapButton1Clicked();
	UFUNCTION()
	void OnCubemapButton2Clicked();
	UFUNCTION()
	void OnCubemapButton3Clicked();

	UFUNCTION()
	void OnSkyLightIntensityChanged(float Value);
	UFUNCTION()
	void OnSkyLightAngleChanged(float Value);
	UFUNCTION()
	void OnSkyLightTemperatureChanged(float Value);
	UFUNCTION()
	void OnHighlightContrastChanged(float Value);
	UFUNCTION()
	void ShadowContrastChanged(float Value);
	UFUNCTION()
	void OnVignetteIntensityChanged(float Value);
	UFUNCTION()
	void OnSharpenChanged(float Value);
	UFUNCTION()
	void OnColorSaturationChanged(float Value);
	UFUNCTION()
	void OnColorContrastChanged(float Value);
	UFUNCTION()
	void OnColorGammaChanged(float Value);
	UFUNCTION()
	void OnColorGainChanged(float Value);

	UFUNCTION(BlueprintCallable, Category = "Ambiance")
	void CenterWindow();
	/** For the content's own controls, such as the time slider. */
	UFUNCTION(BlueprintCallable, Category = "Ambiance")
	void RequestSnapshot();
	UFUNCTION(BlueprintCallable, Category = "Ambiance")
	void SetSliderValues(const FAmbianceSaveData& SaveData);
	/** The sliders' reset marks; the time slider has none. */
	UFUNCTION(BlueprintCallable, Category = "Ambiance")
	void SetSliderDefaultValues(const FAmbianceSaveData& SaveData);

	/** The content places the sun from an elevation and an azimuth in degrees. */
	UFUNCTION(BlueprintNativeEvent, Category = "Ambiance")
	void SetSunPositionBP(float NormalizedSunPitch, float NormalizedSunYaw);
	/** bActive is true for the sky-light mode. */
	UFUNCTION(BlueprintNativeEvent, Category = "Ambiance")
	void OnSkylightModeToggled(bool bActive);

	/** Stores the name as the mode's choice and, when the mode knows it, loads its values. */
	void SelectPreset(const FString& PresetName);
	void SetAmbianceMode(bool bHDR);
	/** Rebuilds the rows of the current mode; nothing before the list widget exists. */
	void PopulatePresetList();
	/** Removes a user preset and, when it was the mode's choice, falls back to "Default". */
	void DeletePreset(const FString& PresetName);

	bool IsHDRModeShown() const { return bIsHDRModeShown; }
	/** The mode's chosen preset, "Default" when none. */
	FString GetSelectedPresetName() const;
	/** The list's rows, in order; none before the list exists. */
	TArray<UGUIAmbiancePresetRow*> GetPresetRows() const;

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override {}
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Ambiance; }

protected:
	void NativeOnInitialized() override;

	/** The toolbar's ambiance button follows the closed panel. */
	void SyncAmbianceButtonState();

private:
	void SelectCubemap(int32 Index, UOptionButton* Button);
	/** Every slider row but the north offset, as values or as reset marks. */
	void SetCommonSliders(const FAmbianceSaveData& SaveData, bool bDefault);
	UVerticalBox* GetPresetListBox() const;
	TArray<UOptionButton*> GetCubemapButtons() const;
	void SelectPresetRows(const FString& PresetName);
	void ShowPresetName(const FString& PresetName);
	/** ApplyAmbiance leaves the shadow contrast to its caller. */
	void ApplyCurrentDataToLightManager();

	bool bIsHDRModeShown = false;
};
