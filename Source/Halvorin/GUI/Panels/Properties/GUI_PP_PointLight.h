#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_LightBase.h"
#include "GUI_PP_PointLight.generated.h"

class APointLightActor;
class UGUIPropertySpinBox;
class UOptionButton;
struct FLightSpinBoxRow;

/** The property panel of a point light: its intensity, reach, source shape and temperature, its colour, and the switches of its reach and source wireframes. */
UCLASS()
class UGUI_PP_PointLight : public UGUI_PP_LightBase
{
	GENERATED_BODY()

public:
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> HideAttenuationRadiusButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UOptionButton> HideSourceRadiusButton;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SoftSourceRadiusSlider;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIPropertySpinBox> SourceLengthSlider;
	/** The shown light; null when the object is another kind of light. */
	UPROPERTY(Transient)
	TObjectPtr<APointLightActor> PointLightActor;

	// UGUI_PP_Base
	void BindDelegates() override;

	// Spin-box handlers: the edited value in the box's unit.
	UFUNCTION()
	void SourceRadiusChanged(float InValue);
	UFUNCTION()
	void SoftSourceRadiusChanged(float InValue);
	UFUNCTION()
	void SourceLengthChanged(float InValue);

	UFUNCTION()
	void ToggleAttenuationRadiusClicked();
	UFUNCTION()
	void ToggleSourceRadiusClicked();

protected:
	void NativeOnInitialized() override;

	// UGUI_PP_LightBase
	void SetLightActor(UObject* Object) override;
	ABaseLightActor* GetLightActor() const override;
	void ShowGuideSwitches() override;
	TArray<FLightSpinBoxRow> GetKindSpinBoxRows() const override;
	float GetLumens() const override;
};
