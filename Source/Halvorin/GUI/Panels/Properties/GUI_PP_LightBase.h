#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_Base.h"
#include "Types/SlateEnums.h"
#include "GUI_PP_LightBase.generated.h"

class ABaseLightActor;
class UButton;
class UEditableTextBox;
class UGUIPropertySpinBox;
class ULightViewModel;
class UOptionButton;
class UTextBlock;
struct FLightSpinBoxRow;

/**
 * What the point, rect and spot light panels share: the watt label, the colour button and code, the reset button,
 * the intensity, reach and temperature boxes, and the handlers of the fields every light has. A kind adds its own
 * boxes to the rows, its guide switches and its light's flux.
 */
UCLASS(Abstract)
class UGUI_PP_LightBase : public UGUI_PP_Base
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
	TObjectPtr<UGUIPropertySpinBox> TemperatureSlider;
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
	void OpenColorPicker();
	UFUNCTION()
	void OnColorSelected(FLinearColor LinearColor);
	UFUNCTION()
	void OnColorPickerCancelled(FLinearColor LinearColor);
	UFUNCTION()
	void OnHexColorCommitted(const FText& Text, ETextCommit::Type CommitMethod);

protected:
	void NativeOnInitialized() override;

	/** Keeps the object as the kind's light actor, null when it is another kind of light. */
	virtual void SetLightActor(UObject* Object) {}
	/** The kind's light actor; null when the object is another kind of light. */
	virtual ABaseLightActor* GetLightActor() const { return nullptr; }
	/** The guide buttons take the switches of the kind's light actor, which is set. */
	virtual void ShowGuideSwitches() {}
	/** The kind's own spin boxes, filled between the reach and the temperature. */
	virtual TArray<FLightSpinBoxRow> GetKindSpinBoxRows() const;
	/** The light's flux in lumens, from the view model, which is set. */
	virtual float GetLumens() const { return 0.0f; }
	/** Drops this panel's listeners on the view model and binds them again, so binding twice never doubles them. */
	virtual void BindViewModelListeners();

	/** Every spin box in the order they are filled, the temperature last. */
	TArray<FLightSpinBoxRow> GetSpinBoxRows() const;
	void UpdateWattText();
	/** A guide button's state as shown from the light's switch. */
	static void ShowGuideSwitch(UOptionButton* Button, bool bSwitch);
	/** A clicked guide button's state into the light's switch; the light then draws its wireframe again. */
	void ApplyGuideSwitch(const UOptionButton* Button, bool& bSwitch);
};
