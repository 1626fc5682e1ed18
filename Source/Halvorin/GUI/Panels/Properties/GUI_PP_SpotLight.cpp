#include "GUI/Panels/Properties/GUI_PP_SpotLight.h"

#include "Actors/SpotLightActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/GUILightPanelHelper.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/LightViewModel.h"

void UGUI_PP_SpotLight::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (LightColorButton)
	{
		LightColorButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_SpotLight::OpenColorPicker);
	}
	if (ResetButton)
	{
		ResetButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_SpotLight::ResetButtonClicked);
	}
	if (HideSourceRadiusButton)
	{
		HideSourceRadiusButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_SpotLight::ToggleSourceRadiusClicked);
	}
	if (HexEditableTextBox)
	{
		HexEditableTextBox->OnTextCommitted.AddUniqueDynamic(this, &UGUI_PP_SpotLight::OnHexColorCommitted);
	}
}

TArray<FLightSpinBoxRow> UGUI_PP_SpotLight::GetSpinBoxRows() const
{
	return {
		{IntensitySlider, ELightVMProp::Intensity, ELightSpinBoxKind::Plain, 0.0f, 160.0f},
		{AttenuationRadiusSlider, ELightVMProp::AttenuationRadius, ELightSpinBoxKind::Length, 0.0f, 2000.0f},
		{InnerConeAngleSlider, ELightVMProp::InnerConeAngle, ELightSpinBoxKind::Angle, 0.0f, 80.0f},
		{OuterConeAngleSlider, ELightVMProp::OuterConeAngle, ELightSpinBoxKind::Angle, 0.0f, 80.0f},
		{SourceRadiusSlider, ELightVMProp::SourceRadius, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{SoftSourceRadiusSlider, ELightVMProp::SoftSourceRadius, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{SourceLengthSlider, ELightVMProp::SourceLength, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{TemperatureSlider, ELightVMProp::Temperature, ELightSpinBoxKind::Plain, 1700.0f, 12000.0f, TEXT("K")},
	};
}

void UGUI_PP_SpotLight::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (!Object.GetObject())
	{
		return;
	}
	SpotLightActor = Cast<ASpotLightActor>(Object.GetObject());
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<ULightViewModel>(Object) : nullptr;
	BindViewModelListeners();
	if (SpotLightActor)
	{
		if (HideSourceRadiusButton)
		{
			HideSourceRadiusButton->SetSelected(SpotLightActor->bIsSourceRadiusVisible);
		}
	}
	SetupSpinBoxes();
}

void UGUI_PP_SpotLight::BindViewModelListeners()
{
	if (!ViewModel)
	{
		return;
	}
	ViewModel->RemoveFieldListeners(this);
	FGUILightPanelHelper::BindSpinBoxListeners(this, ViewModel, GetSpinBoxRows());
	ViewModel->GetFieldChangedDelegate(static_cast<uint8>(ELightVMProp::Intensity)).AddWeakLambda(this, [this]()
																								  { UpdateWattText(); });
	// The cone decides how much of the light leaves the spot.
	ViewModel->GetFieldChangedDelegate(static_cast<uint8>(ELightVMProp::OuterConeAngle)).AddWeakLambda(this, [this]()
																									   { UpdateWattText(); });
	FGUILightPanelHelper::BindColorAndResetListeners(this, ViewModel, LightColorButton, HexEditableTextBox, ResetButton);
}

void UGUI_PP_SpotLight::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	FGUILightPanelHelper::SetupSpinBoxes(GetSpinBoxRows(), ViewModel);
	UpdateWattText();
	FGUILightPanelHelper::ShowColor(LightColorButton, HexEditableTextBox, FGUILightPanelHelper::ReadColor(ViewModel));
	ScheduleBindDelegates();
	FGUILightPanelHelper::UpdateResetButton(ViewModel, ResetButton);
}

void UGUI_PP_SpotLight::BindDelegates()
{
	if (IntensitySlider)
	{
		IntensitySlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_SpotLight::IntensityChanged);
	}
	if (AttenuationRadiusSlider)
	{
		AttenuationRadiusSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_SpotLight::AttenuationRadiusChanged);
	}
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
	if (TemperatureSlider)
	{
		TemperatureSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_SpotLight::TemperatureChanged);
	}
}

void UGUI_PP_SpotLight::UpdateWattText()
{
	if (!ViewModel || !LightWattTextBlock)
	{
		return;
	}
	const float Intensity = ViewModel->GetFloatValue(static_cast<uint8>(ELightVMProp::Intensity));
	LightWattTextBlock->SetText(FGUILightPanelHelper::MakeWattText(FGUILightPanelHelper::SpotLightLumens(Intensity, ViewModel->GetFloatValue(static_cast<uint8>(ELightVMProp::OuterConeAngle)))));
}

void UGUI_PP_SpotLight::IntensityChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::Intensity, InValue);
}

void UGUI_PP_SpotLight::AttenuationRadiusChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::AttenuationRadius, InValue);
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

void UGUI_PP_SpotLight::TemperatureChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::Temperature, InValue);
}

void UGUI_PP_SpotLight::OnObjectZLocationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::DistanceFloor, InValue);
}

void UGUI_PP_SpotLight::OnObjectXRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::XAngle, InValue);
}

void UGUI_PP_SpotLight::OnObjectYRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::YAngle, InValue);
}

void UGUI_PP_SpotLight::OnObjectZRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::ZAngle, InValue);
}

void UGUI_PP_SpotLight::ResetButtonClicked()
{
	if (ViewModel)
	{
		ViewModel->ResetToDefaults();
	}
}

void UGUI_PP_SpotLight::ToggleSourceRadiusClicked()
{
	if (!IsValid(SpotLightActor) || !HideSourceRadiusButton)
	{
		return;
	}
	SpotLightActor->bIsSourceRadiusVisible = HideSourceRadiusButton->IsWidgetSelected();
	SpotLightActor->BuildVisualizationMesh();
}

void UGUI_PP_SpotLight::OpenColorPicker()
{
	FGUILightPanelHelper::OpenColorPicker(this, SpotLightActor.Get());
}

void UGUI_PP_SpotLight::OnColorSelected(FLinearColor LinearColor)
{
	FGUILightPanelHelper::SelectColor(ViewModel, LightColorButton, HexEditableTextBox, LinearColor);
}

void UGUI_PP_SpotLight::OnColorPickerCancelled(FLinearColor LinearColor)
{
	OnColorSelected(LinearColor);
}

void UGUI_PP_SpotLight::OnHexColorCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	FGUILightPanelHelper::CommitColorCode(ViewModel, LightColorButton, HexEditableTextBox, Text, CommitMethod);
}
