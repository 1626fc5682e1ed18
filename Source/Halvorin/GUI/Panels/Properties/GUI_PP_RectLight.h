#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_LightBase.h"
#include "GUI_PP_RectLight.generated.h"

class ARectLightActor;
class UGUIPropertySpinBox;
class UOptionButton;
struct FLightSpinBoxRow;

/** The property panel of a rect light: its intensity, reach, emitter size, barn doors and temperature, its colour, and the switches of its reach and barn-door wireframes. */
UCLASS()
class UGUI_PP_RectLight : public UGUI_PP_LightBase
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> HideAttenuationRadiusButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> HideBarnDoorButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceWidthSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceHeightSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> BarnDoorAngleSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> BarnDoorLengthSlider;
	/** The shown light; null when the object is another kind of light. */
	UPROPERTY(Transient)
	TObjectPtr<ARectLightActor> RectLightActor;

	// UGUI_PP_Base
	void BindDelegates() override;

	// Spin-box handlers: the edited value in the box's unit.
	UFUNCTION()
	void SourceWidthChanged(float InValue);
	UFUNCTION()
	void SourceHeightChanged(float InValue);
	UFUNCTION()
	void BarnDoorAngleChanged(float InValue);
	UFUNCTION()
	void BarnDoorLengthChanged(float InValue);

	UFUNCTION()
	void ToggleAttenuationRadiusClicked();
	UFUNCTION()
	void ToggleBarnDoorClicked();

protected:
	void NativeOnInitialized() override;

	// UGUI_PP_LightBase
	void SetLightActor(UObject* Object) override;
	ABaseLightActor* GetLightActor() const override;
	void ShowGuideSwitches() override;
	TArray<FLightSpinBoxRow> GetKindSpinBoxRows() const override;
	float GetLumens() const override;
};
