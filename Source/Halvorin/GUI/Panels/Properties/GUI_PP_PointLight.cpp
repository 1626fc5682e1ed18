/*
 * Joins the point light's own widgets to the shown light, on top of what the light base class
 * does. GetKindSpinBoxRows ties each source box to a view model property and its range, and an
 * edit travels back from the box's OnValueChanged through its handler and ApplyEdit to that same
 * property. The two wireframe buttons work differently: they take their state from flags on the
 * actor that SetLightActor stored, not from the view model.
 */
#include "GUI/Panels/Properties/GUI_PP_PointLight.h"

#include "Actors/PointLightActor.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/GUILightPanelHelper.h"
#include "ViewModels/LightViewModel.h"

void UGUI_PP_PointLight::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (HideAttenuationRadiusButton)
	{
		HideAttenuationRadiusButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_PointLight::ToggleAttenuationRadiusClicked);
	}
	if (HideSourceRadiusButton)
	{
		HideSourceRadiusButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_PointLight::ToggleSourceRadiusClicked);
	}
}

// A row must name the same property as the handler bound to its box in BindDelegates; otherwise
// the box would show one value and edit another.
TArray<FLightSpinBoxRow> UGUI_PP_PointLight::GetKindSpinBoxRows() const
{
	return {
		{SourceRadiusSlider, ELightVMProp::SourceRadius, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{SoftSourceRadiusSlider, ELightVMProp::SoftSourceRadius, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{SourceLengthSlider, ELightVMProp::SourceLength, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
	};
}

// Cast gives null for an object that is not a point light actor, and both toggle handlers then do
// nothing.
void UGUI_PP_PointLight::SetLightActor(UObject* Object)
{
	PointLightActor = Cast<APointLightActor>(Object);
}

ABaseLightActor* UGUI_PP_PointLight::GetLightActor() const
{
	return PointLightActor;
}

// Reads the actor without a check, so PointLightActor must be set before this runs.
void UGUI_PP_PointLight::ShowGuideSwitches()
{
	ShowGuideSwitch(HideAttenuationRadiusButton, PointLightActor->bIsAttenuationRadiusVisible);
	ShowGuideSwitch(HideSourceRadiusButton, PointLightActor->bIsSourceRadiusVisible);
}

float UGUI_PP_PointLight::GetLumens() const
{
	return FGUILightPanelHelper::PointLightLumens(ViewModel->GetFloatValue(static_cast<uint8>(ELightVMProp::Intensity)));
}

// AddUniqueDynamic skips a handler that is already bound, so running this again does not make one
// edit apply twice.
void UGUI_PP_PointLight::BindDelegates()
{
	Super::BindDelegates();
	if (SourceRadiusSlider)
	{
		SourceRadiusSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_PointLight::SourceRadiusChanged);
	}
	if (SoftSourceRadiusSlider)
	{
		SoftSourceRadiusSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_PointLight::SoftSourceRadiusChanged);
	}
	if (SourceLengthSlider)
	{
		SourceLengthSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_PointLight::SourceLengthChanged);
	}
}

void UGUI_PP_PointLight::SourceRadiusChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::SourceRadius, InValue);
}

void UGUI_PP_PointLight::SoftSourceRadiusChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::SoftSourceRadius, InValue);
}

void UGUI_PP_PointLight::SourceLengthChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::SourceLength, InValue);
}

void UGUI_PP_PointLight::ToggleAttenuationRadiusClicked()
{
	// IsValid also rejects an actor that is marked for destruction while the panel still points to
	// it.
	if (IsValid(PointLightActor))
	{
		ApplyGuideSwitch(HideAttenuationRadiusButton, PointLightActor->bIsAttenuationRadiusVisible);
	}
}

void UGUI_PP_PointLight::ToggleSourceRadiusClicked()
{
	if (IsValid(PointLightActor))
	{
		ApplyGuideSwitch(HideSourceRadiusButton, PointLightActor->bIsSourceRadiusVisible);
	}
}
