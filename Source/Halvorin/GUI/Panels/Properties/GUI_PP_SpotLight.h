#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Properties/GUI_PP_LightBase.h"
#include "GUI_PP_SpotLight.generated.h"

class ASpotLightActor;
class UGUIPropertySpinBox;
class UOptionButton;
struct FLightSpinBoxRow;

/** The property panel of a spot light: its intensity, reach, cones, source shape and temperature, its colour, and the switch of its source wireframe. */
UCLASS()
class UGUI_PP_SpotLight : public UGUI_PP_LightBase
{
	GENERATED_BODY()

public:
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
	TObjectPtr<UOptionButton> HideSourceRadiusButton;
	/** The shown light; null when the object is another kind of light. */
	UPROPERTY(Transient)
	TObjectPtr<ASpotLightActor> SpotLightActor;

	// UGUI_PP_Base
	void BindDelegates() override;

	// Spin-box handlers: the edited value in the box's unit.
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
	void ToggleSourceRadiusClicked();

protected:
	void NativeOnInitialized() override;

	// UGUI_PP_LightBase
	void SetLightActor(UObject* Object) override;
	ABaseLightActor* GetLightActor() const override;
	void ShowGuideSwitches() override;
	TArray<FLightSpinBoxRow> GetKindSpinBoxRows() const override;
	float GetLumens() const override;
	void BindViewModelListeners() override;
};
