#include "GUI/Panels/Properties/GUI_PP_PointLight.h"

#include "Actors/PointLightActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/GUILightPanelHelper.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/LightViewModel.h"

void UGUI_PP_PointLight::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (LightColorButton)
	{
		LightColorButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_PointLight::OpenColorPicker);
	}
	if (ResetButton)
	{
		ResetButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_PointLight::ResetButtonClicked);
	}
	if (HideAttenuationRadiusButton)
	{
		HideAttenuationRadiusButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_PointLight::ToggleAttenuationRadiusClicked);
	}
	if (HideSourceRadiusButton)
	{
		HideSourceRadiusButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_PointLight::ToggleSourceRadiusClicked);
	}
	if (HexEditableTextBox)
	{
		HexEditableTextBox->OnTextCommitted.AddUniqueDynamic(this, &UGUI_PP_PointLight::OnHexColorCommitted);
	}
}

TArray<FLightSpinBoxRow> UGUI_PP_PointLight::GetSpinBoxRows() const
{
	return {
		{IntensitySlider, ELightVMProp::Intensity, ELightSpinBoxKind::Plain, 0.0f, 160.0f},
		{AttenuationRadiusSlider, ELightVMProp::AttenuationRadius, ELightSpinBoxKind::Length, 0.0f, 2000.0f},
		{SourceRadiusSlider, ELightVMProp::SourceRadius, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{SoftSourceRadiusSlider, ELightVMProp::SoftSourceRadius, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{SourceLengthSlider, ELightVMProp::SourceLength, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{TemperatureSlider, ELightVMProp::Temperature, ELightSpinBoxKind::Plain, 1700.0f, 12000.0f, TEXT("K")},
	};
}

void UGUI_PP_PointLight::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (!Object.GetObject())
	{
		return;
	}
	PointLightActor = Cast<APointLightActor>(Object.GetObject());
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<ULightViewModel>(Object) : nullptr;
	if (ViewModel)
	{
		ViewModel->RemoveFieldListeners(this);
		FGUILightPanelHelper::BindSpinBoxListeners(this, ViewModel, GetSpinBoxRows());
		ViewModel->GetFieldChangedDelegate(static_cast<uint8>(ELightVMProp::Intensity)).AddWeakLambda(this, [this]()
																									  { UpdateWattText(); });
		FGUILightPanelHelper::BindColorAndResetListeners(this, ViewModel, LightColorButton, HexEditableTextBox, ResetButton);
	}
	if (PointLightActor)
	{
		if (HideAttenuationRadiusButton)
		{
			HideAttenuationRadiusButton->SetSelected(PointLightActor->bIsAttenuationRadiusVisible);
		}
		if (HideSourceRadiusButton)
		{
			HideSourceRadiusButton->SetSelected(PointLightActor->bIsSourceRadiusVisible);
		}
	}
	SetupSpinBoxes();
}

void UGUI_PP_PointLight::SetupSpinBoxes()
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

void UGUI_PP_PointLight::BindDelegates()
{
	if (IntensitySlider)
	{
		IntensitySlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_PointLight::IntensityChanged);
	}
	if (AttenuationRadiusSlider)
	{
		AttenuationRadiusSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_PointLight::AttenuationRadiusChanged);
	}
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
	if (TemperatureSlider)
	{
		TemperatureSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_PointLight::TemperatureChanged);
	}
}

void UGUI_PP_PointLight::UpdateWattText()
{
	if (!ViewModel || !LightWattTextBlock)
	{
		return;
	}
	const float Intensity = ViewModel->GetFloatValue(static_cast<uint8>(ELightVMProp::Intensity));
	LightWattTextBlock->SetText(FGUILightPanelHelper::MakeWattText(FGUILightPanelHelper::PointLightLumens(Intensity)));
}

void UGUI_PP_PointLight::IntensityChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::Intensity, InValue);
}

void UGUI_PP_PointLight::AttenuationRadiusChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::AttenuationRadius, InValue);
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

void UGUI_PP_PointLight::TemperatureChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::Temperature, InValue);
}

void UGUI_PP_PointLight::OnObjectZLocationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::DistanceFloor, InValue);
}

void UGUI_PP_PointLight::OnObjectXRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::XAngle, InValue);
}

void UGUI_PP_PointLight::OnObjectYRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::YAngle, InValue);
}

void UGUI_PP_PointLight::OnObjectZRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::ZAngle, InValue);
}

void UGUI_PP_PointLight::ResetButtonClicked()
{
	if (ViewModel)
	{
		ViewModel->ResetToDefaults();
	}
}

void UGUI_PP_PointLight::ToggleAttenuationRadiusClicked()
{
	if (!IsValid(PointLightActor) || !HideAttenuationRadiusButton)
	{
		return;
	}
	PointLightActor->bIsAttenuationRadiusVisible = HideAttenuationRadiusButton->IsWidgetSelected();
	PointLightActor->BuildVisualizationMesh();
}

void UGUI_PP_PointLight::ToggleSourceRadiusClicked()
{
	if (!IsValid(PointLightActor) || !HideSourceRadiusButton)
	{
		return;
	}
	PointLightActor->bIsSourceRadiusVisible = HideSourceRadiusButton->IsWidgetSelected();
	PointLightActor->BuildVisualizationMesh();
}

void UGUI_PP_PointLight::OpenColorPicker()
{
	FGUILightPanelHelper::OpenColorPicker(this, PointLightActor.Get());
}

void UGUI_PP_PointLight::OnColorSelected(FLinearColor LinearColor)
{
	FGUILightPanelHelper::SelectColor(ViewModel, LightColorButton, HexEditableTextBox, LinearColor);
}

void UGUI_PP_PointLight::OnColorPickerCancelled(FLinearColor LinearColor)
{
	OnColorSelected(LinearColor);
}

void UGUI_PP_PointLight::OnHexColorCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	FGUILightPanelHelper::CommitColorCode(ViewModel, LightColorButton, HexEditableTextBox, Text, CommitMethod);
}
