#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "Types/SlateEnums.h"
#include "GUI_PP_SpotLight.generated.h"

class ASpotLightActor;
class UButton;
class UEditableTextBox;
class UGUIPropertySpinBox;
class ULightViewModel;
class UOptionButton;
class UTextBlock;
struct FLightSpinBoxRow;

/** The property panel of a spot light: its intensity, reach, cones, source shape and temperature, its colour, and the switch of its source wireframe. */
UCLASS()
class UGUI_PP_SpotLight : public UGUI_PP_Base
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
	TObjectPtr<UGUIPropertySpinBox> IntensitySlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> AttenuationRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> InnerConeAngleSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> OuterConeAngleSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SoftSourceRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceLengthSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> TemperatureSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> HideSourceRadiusButton;
	/** The shown light; null when the object is another kind of light. */
	UPROPERTY(Transient)
	TObjectPtr<ASpotLightActor> SpotLightActor;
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
	void InnerConeAngleChanged(float InValue);
	UFUNCTION()
	void OuterConeAngleChanged(float InValue);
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
	/** Drops this panel's listeners on the view model and binds them again, so binding twice never doubles them. */
	void BindViewModelListeners();
	void UpdateWattText();
};
