#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "Types/SlateEnums.h"
#include "GUI_PP_PointLight.generated.h"

class APointLightActor;
class UButton;
class UEditableTextBox;
class UGUIPropertySpinBox;
class ULightViewModel;
class UOptionButton;
class UTextBlock;
struct FLightSpinBoxRow;

/** The property panel of a point light: its intensity, reach, source shape and temperature, its colour, and the switches of its reach and source wireframes. */
UCLASS()
class UGUI_PP_PointLight : public UGUI_PP_Base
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
	TObjectPtr<UOptionButton> HideSourceRadiusButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> IntensitySlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> AttenuationRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SoftSourceRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceLengthSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> TemperatureSlider;
	/** The shown light; null when the object is another kind of light. */
	UPROPERTY(Transient)
	TObjectPtr<APointLightActor> PointLightActor;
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
	void SourceRadiusChanged(float InValue);
	UFUNCTION()
	void SoftSourceRadiusChanged(float InValue);
	UFUNCTION()
	void SourceLengthChanged(float InValue);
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
	void ToggleSourceRadiusClicked();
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
