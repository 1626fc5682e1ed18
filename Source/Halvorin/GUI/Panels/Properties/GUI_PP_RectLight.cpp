/*
 * Supplies the rect light's part of a light panel: four boxes for the emitter size and the barn
 * doors, and two wireframe buttons. Rows carry each box's property and range to the base class,
 * while the handlers pass edits to the same properties through ApplyEdit. The buttons depend on
 * RectLightActor, which SetLightActor fills, and the boxes on the view model.
 */
#include "GUI/Panels/Properties/GUI_PP_RectLight.h"

#include "Actors/RectLightActor.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/GUILightPanelHelper.h"
#include "ViewModels/LightViewModel.h"

// The buttons can be bound once for the widget's life, because their handlers look up
// RectLightActor at the click and so follow a change of the shown light.
void UGUI_PP_RectLight::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (HideAttenuationRadiusButton)
	{
		HideAttenuationRadiusButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_RectLight::ToggleAttenuationRadiusClicked);
	}
	if (HideBarnDoorButton)
	{
		HideBarnDoorButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_RectLight::ToggleBarnDoorClicked);
	}
}

TArray<FLightSpinBoxRow> UGUI_PP_RectLight::GetKindSpinBoxRows() const
{
	// Width and height start at 1, so the rows offer no emitter of zero size, whereas a barn door
	// may have length 0 and an angle from 0 to 90.
	return {
		{SourceWidthSlider, ELightVMProp::SourceWidth, ELightSpinBoxKind::Length, 1.0f, 1000.0f},
		{SourceHeightSlider, ELightVMProp::SourceHeight, ELightSpinBoxKind::Length, 1.0f, 1000.0f},
		{BarnDoorAngleSlider, ELightVMProp::BarnDoorAngle, ELightSpinBoxKind::Angle, 0.0f, 90.0f},
		{BarnDoorLengthSlider, ELightVMProp::BarnDoorLength, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
	};
}

void UGUI_PP_RectLight::SetLightActor(UObject* Object)
{
	RectLightActor = Cast<ARectLightActor>(Object);
}

ABaseLightActor* UGUI_PP_RectLight::GetLightActor() const
{
	return RectLightActor;
}

// RectLightActor must not be null here, unlike in the toggle handlers, which test it first.
void UGUI_PP_RectLight::ShowGuideSwitches()
{
	ShowGuideSwitch(HideAttenuationRadiusButton, RectLightActor->bIsAttenuationRadiusVisible);
	ShowGuideSwitch(HideBarnDoorButton, RectLightActor->bIsBarnDoorVisible);
}

// Only the intensity enters the result, so an edit of the emitter's width or height does not
// change it. ViewModel must be set.
float UGUI_PP_RectLight::GetLumens() const
{
	return FGUILightPanelHelper::RectLightLumens(ViewModel->GetFloatValue(static_cast<uint8>(ELightVMProp::Intensity)));
}

void UGUI_PP_RectLight::BindDelegates()
{
	Super::BindDelegates();
	if (SourceWidthSlider)
	{
		SourceWidthSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_RectLight::SourceWidthChanged);
	}
	if (SourceHeightSlider)
	{
		SourceHeightSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_RectLight::SourceHeightChanged);
	}
	if (BarnDoorAngleSlider)
	{
		BarnDoorAngleSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_RectLight::BarnDoorAngleChanged);
	}
	if (BarnDoorLengthSlider)
	{
		BarnDoorLengthSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_RectLight::BarnDoorLengthChanged);
	}
}

void UGUI_PP_RectLight::SourceWidthChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::SourceWidth, InValue);
}

void UGUI_PP_RectLight::SourceHeightChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::SourceHeight, InValue);
}

void UGUI_PP_RectLight::BarnDoorAngleChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::BarnDoorAngle, InValue);
}

void UGUI_PP_RectLight::BarnDoorLengthChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::BarnDoorLength, InValue);
}

void UGUI_PP_RectLight::ToggleAttenuationRadiusClicked()
{
	if (IsValid(RectLightActor))
	{
		ApplyGuideSwitch(HideAttenuationRadiusButton, RectLightActor->bIsAttenuationRadiusVisible);
	}
}

void UGUI_PP_RectLight::ToggleBarnDoorClicked()
{
	// A click can arrive when no rect light is shown or the actor is being destroyed; it is then
	// ignored.
	if (IsValid(RectLightActor))
	{
		ApplyGuideSwitch(HideBarnDoorButton, RectLightActor->bIsBarnDoorVisible);
	}
}
