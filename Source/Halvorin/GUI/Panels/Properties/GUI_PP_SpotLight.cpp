/*
 * Supplies the spot light's part of a light panel: boxes for the two cones and the source shape,
 * and one button for the source wireframe. Edits run from a box through its handler and ApplyEdit
 * into the view model property that the box's row names. Unlike a plain intensity reading, the
 * lumens here also depend on the outer cone, so this panel adds a listener that renews the watt
 * text when that angle changes.
 */
#include "GUI/Panels/Properties/GUI_PP_SpotLight.h"

#include "Actors/SpotLightActor.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/GUILightPanelHelper.h"
#include "ViewModels/LightViewModel.h"

void UGUI_PP_SpotLight::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (HideSourceRadiusButton)
	{
		HideSourceRadiusButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_SpotLight::ToggleSourceRadiusClicked);
	}
}

// Both cones share the range 0 to 80. Each property listed here has a matching handler below, and
// the two must be changed together.
TArray<FLightSpinBoxRow> UGUI_PP_SpotLight::GetKindSpinBoxRows() const
{
	return {
		{InnerConeAngleSlider, ELightVMProp::InnerConeAngle, ELightSpinBoxKind::Angle, 0.0f, 80.0f},
		{OuterConeAngleSlider, ELightVMProp::OuterConeAngle, ELightSpinBoxKind::Angle, 0.0f, 80.0f},
		{SourceRadiusSlider, ELightVMProp::SourceRadius, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{SoftSourceRadiusSlider, ELightVMProp::SoftSourceRadius, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{SourceLengthSlider, ELightVMProp::SourceLength, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
	};
}

void UGUI_PP_SpotLight::SetLightActor(UObject* Object)
{
	SpotLightActor = Cast<ASpotLightActor>(Object);
}

ABaseLightActor* UGUI_PP_SpotLight::GetLightActor() const
{
	return SpotLightActor;
}

// Needs a non-null SpotLightActor, since the flag is read without a check.
void UGUI_PP_SpotLight::ShowGuideSwitches()
{
	ShowGuideSwitch(HideSourceRadiusButton, SpotLightActor->bIsSourceRadiusVisible);
}

// The inner cone takes no part: only the intensity and the outer cone angle are passed on.
// ViewModel must be set before the call.
float UGUI_PP_SpotLight::GetLumens() const
{
	const float Intensity = ViewModel->GetFloatValue(static_cast<uint8>(ELightVMProp::Intensity));
	return FGUILightPanelHelper::SpotLightLumens(Intensity, ViewModel->GetFloatValue(static_cast<uint8>(ELightVMProp::OuterConeAngle)));
}

// The base class binds its listeners first, and this adds the one that a spot light needs besides
// them.
void UGUI_PP_SpotLight::BindViewModelListeners()
{
	Super::BindViewModelListeners();
	if (ViewModel)
	{
		// The cone decides how much of the light leaves the spot.
		ViewModel->GetFieldChangedDelegate(static_cast<uint8>(ELightVMProp::OuterConeAngle)).AddWeakLambda(this, [this]()
																										   { UpdateWattText(); });
	}
}

// The outer cone's edit also leads to the watt text, but by way of the view model's event and not
// from the handler itself.
void UGUI_PP_SpotLight::BindDelegates()
{
	Super::BindDelegates();
	if (InnerConeAngleSlider)
	{
		InnerConeAngleSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_SpotLight::InnerConeAngleChanged);
	}
	if (OuterConeAngleSlider)
	{
		OuterConeAngleSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_SpotLight::OuterConeAngleChanged);
	}
	if (SourceRadiusSlider)
	{
		SourceRadiusSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_SpotLight::SourceRadiusChanged);
	}
	if (SoftSourceRadiusSlider)
	{
		SoftSourceRadiusSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_SpotLight::SoftSourceRadiusChanged);
	}
	if (SourceLengthSlider)
	{
		SourceLengthSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_SpotLight::SourceLengthChanged);
	}
}

void UGUI_PP_SpotLight::InnerConeAngleChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::InnerConeAngle, InValue);
}

void UGUI_PP_SpotLight::OuterConeAngleChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::OuterConeAngle, InValue);
}

void UGUI_PP_SpotLight::SourceRadiusChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::SourceRadius, InValue);
}

void UGUI_PP_SpotLight::SoftSourceRadiusChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::SoftSourceRadius, InValue);
}

void UGUI_PP_SpotLight::SourceLengthChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::SourceLength, InValue);
}

void UGUI_PP_SpotLight::ToggleSourceRadiusClicked()
{
	// Without a valid spot light there is no flag to switch, so the click has no effect.
	if (IsValid(SpotLightActor))
	{
		ApplyGuideSwitch(HideSourceRadiusButton, SpotLightActor->bIsSourceRadiusVisible);
	}
}
