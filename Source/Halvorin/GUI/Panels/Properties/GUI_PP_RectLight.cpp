#include "GUI/Panels/Properties/GUI_PP_RectLight.h"

#include "Actors/RectLightActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/GUILightPanelHelper.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/LightViewModel.h"

void UGUI_PP_RectLight::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (LightColorButton)
	{
		LightColorButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_RectLight::OpenColorPicker);
	}
	if (ResetButton)
	{
		ResetButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_RectLight::ResetButtonClicked);
	}
	if (HideAttenuationRadiusButton)
	{
		HideAttenuationRadiusButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_RectLight::ToggleAttenuationRadiusClicked);
	}
	if (HideBarnDoorButton)
	{
		HideBarnDoorButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_RectLight::ToggleBarnDoorClicked);
	}
	if (HexEditableTextBox)
	{
		HexEditableTextBox->OnTextCommitted.AddUniqueDynamic(this, &UGUI_PP_RectLight::OnHexColorCommitted);
	}
}

TArray<FLightSpinBoxRow> UGUI_PP_RectLight::GetSpinBoxRows() const
{
	return {
		{IntensitySlider, ELightVMProp::Intensity, ELightSpinBoxKind::Plain, 0.0f, 160.0f},
		{AttenuationRadiusSlider, ELightVMProp::AttenuationRadius, ELightSpinBoxKind::Length, 0.0f, 2000.0f},
		{SourceWidthSlider, ELightVMProp::SourceWidth, ELightSpinBoxKind::Length, 1.0f, 1000.0f},
		{SourceHeightSlider, ELightVMProp::SourceHeight, ELightSpinBoxKind::Length, 1.0f, 1000.0f},
		{BarnDoorAngleSlider, ELightVMProp::BarnDoorAngle, ELightSpinBoxKind::Angle, 0.0f, 90.0f},
		{BarnDoorLengthSlider, ELightVMProp::BarnDoorLength, ELightSpinBoxKind::Length, 0.0f, 1000.0f},
		{TemperatureSlider, ELightVMProp::Temperature, ELightSpinBoxKind::Plain, 1700.0f, 12000.0f, TEXT("K")},
	};
}

void UGUI_PP_RectLight::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (!Object.GetObject())
	{
		return;
	}
	RectLightActor = Cast<ARectLightActor>(Object.GetObject());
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
	if (RectLightActor)
	{
		if (HideAttenuationRadiusButton)
		{
			HideAttenuationRadiusButton->SetSelected(RectLightActor->bIsAttenuationRadiusVisible);
		}
		if (HideBarnDoorButton)
		{
			HideBarnDoorButton->SetSelected(RectLightActor->bIsBarnDoorVisible);
		}
	}
	SetupSpinBoxes();
}

void UGUI_PP_RectLight::SetupSpinBoxes()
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

void UGUI_PP_RectLight::BindDelegates()
{
	if (IntensitySlider)
	{
		IntensitySlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_RectLight::IntensityChanged);
	}
	if (AttenuationRadiusSlider)
	{
		AttenuationRadiusSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_RectLight::AttenuationRadiusChanged);
	}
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
	if (TemperatureSlider)
	{
		TemperatureSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_RectLight::TemperatureChanged);
	}
}

void UGUI_PP_RectLight::UpdateWattText()
{
	if (!ViewModel || !LightWattTextBlock)
	{
		return;
	}
	const float Intensity = ViewModel->GetFloatValue(static_cast<uint8>(ELightVMProp::Intensity));
	LightWattTextBlock->SetText(FGUILightPanelHelper::MakeWattText(FGUILightPanelHelper::RectLightLumens(Intensity)));
}

void UGUI_PP_RectLight::IntensityChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::Intensity, InValue);
}

void UGUI_PP_RectLight::AttenuationRadiusChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::AttenuationRadius, InValue);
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

void UGUI_PP_RectLight::TemperatureChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::Temperature, InValue);
}

void UGUI_PP_RectLight::OnObjectZLocationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::DistanceFloor, InValue);
}

void UGUI_PP_RectLight::OnObjectXRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::XAngle, InValue);
}

void UGUI_PP_RectLight::OnObjectYRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::YAngle, InValue);
}

void UGUI_PP_RectLight::OnObjectZRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::ZAngle, InValue);
}

void UGUI_PP_RectLight::ResetButtonClicked()
{
	if (ViewModel)
	{
		ViewModel->ResetToDefaults();
	}
}

void UGUI_PP_RectLight::ToggleAttenuationRadiusClicked()
{
	if (!IsValid(RectLightActor) || !HideAttenuationRadiusButton)
	{
		return;
	}
	RectLightActor->bIsAttenuationRadiusVisible = HideAttenuationRadiusButton->IsWidgetSelected();
	RectLightActor->BuildVisualizationMesh();
}

void UGUI_PP_RectLight::ToggleBarnDoorClicked()
{
	if (!IsValid(RectLightActor) || !HideBarnDoorButton)
	{
		return;
	}
	RectLightActor->bIsBarnDoorVisible = HideBarnDoorButton->IsWidgetSelected();
	RectLightActor->BuildVisualizationMesh();
}

void UGUI_PP_RectLight::OpenColorPicker()
{
	FGUILightPanelHelper::OpenColorPicker(this, RectLightActor.Get());
}

void UGUI_PP_RectLight::OnColorSelected(FLinearColor LinearColor)
{
	FGUILightPanelHelper::SelectColor(ViewModel, LightColorButton, HexEditableTextBox, LinearColor);
}

void UGUI_PP_RectLight::OnColorPickerCancelled(FLinearColor LinearColor)
{
	OnColorSelected(LinearColor);
}

void UGUI_PP_RectLight::OnHexColorCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	FGUILightPanelHelper::CommitColorCode(ViewModel, LightColorButton, HexEditableTextBox, Text, CommitMethod);
}
