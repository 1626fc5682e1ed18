#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "Types/SlateEnums.h"
#include "GUI_PP_RectLight.generated.h"

class ARectLightActor;
class UButton;
class UEditableTextBox;
class UGUIPropertySpinBox;
class ULightViewModel;
class UOptionButton;
class UTextBlock;
struct FLightSpinBoxRow;

/** The property panel of a rect light: its intensity, reach, emitter size, barn doors and temperature, its colour, and the switches of its reach and barn-door wireframes. */
UCLASS()
class UGUI_PP_RectLight : public UGUI_PP_Base
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> LightWattTextBlock;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> ResetButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> LightColorButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UEditableTextBox> HexEditableTextBox;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> HideAttenuationRadiusButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> HideBarnDoorButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> IntensitySlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> AttenuationRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceWidthSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceHeightSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> BarnDoorAngleSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> BarnDoorLengthSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> TemperatureSlider;
	/** The shown light; null when the object is another kind of light. */
	UPROPERTY(Transient)
	TObjectPtr<ARectLightActor> RectLightActor;
	UPROPERTY(Transient)
	TObjectPtr<ULightViewModel> ViewModel;

	// UGUI_PP_Base
	void SetObject(const TScriptInterface<IInteractable>& Object) override;
	void SetupSpinBoxes() override;
	void BindDelegates() override;

	// Spin-box handlers: the edited value in the box's unit.
	UFUNCTION()
	void IntensityChanged(float InValue);
	UFUNCTION()
	void AttenuationRadiusChanged(float InValue);
	UFUNCTION()
	void SourceWidthChanged(float InValue);
	UFUNCTION()
	void SourceHeightChanged(float InValue);
	UFUNCTION()
	void BarnDoorAngleChanged(float InValue);
	UFUNCTION()
	void BarnDoorLengthChanged(float InValue);
	UFUNCTION()
	void TemperatureChanged(float InValue);
	/** Height and rotation edits, for controls a layout may add; the panel binds none. */
	UFUNCTION()
	void OnObjectZLocationChanged(float InValue);
	UFUNCTION()
	void OnObjectXRotationChanged(float InValue);
	UFUNCTION()
	void OnObjectYRotationChanged(float InValue);
	UFUNCTION()
	void OnObjectZRotationChanged(float InValue);

	UFUNCTION()
	void ResetButtonClicked();
	UFUNCTION()
	void ToggleAttenuationRadiusClicked();
	UFUNCTION()
	void ToggleBarnDoorClicked();
	UFUNCTION()
	void OpenColorPicker();
	UFUNCTION()
	void OnColorSelected(FLinearColor LinearColor);
	UFUNCTION()
	void OnColorPickerCancelled(FLinearColor LinearColor);
	UFUNCTION()
	void OnHexColorCommitted(const FText& Text, ETextCommit::Type CommitMethod);

protected:
	void NativeOnInitialized() override;

	/** The spin boxes in the order they are filled, the temperature last. */
	TArray<FLightSpinBoxRow> GetSpinBoxRows() const;
	void UpdateWattText();
};
