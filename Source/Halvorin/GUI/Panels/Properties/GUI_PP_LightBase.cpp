/*
 * Connects the controls common to the light panels with a light's view model, leaving the kind's
 * parts to virtual hooks. SetObject first hands the object to the kind, then fetches the view
 * model, binds the listeners, shows the guide switches and fills the controls. Edits go through
 * the panel helper into the view model, whose field listeners bring changes back to the controls.
 * The guide switches are the exception: they are read from and written to the light actor
 * directly. Most steps tolerate a missing view model or control by doing nothing.
 */
#include "GUI/Panels/Properties/GUI_PP_LightBase.h"

#include "Actors/BaseLightActor.h"
#include "Components/Button.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/GUILightPanelHelper.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/LightViewModel.h"

void UGUI_PP_LightBase::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (LightColorButton)
	{
		// Clicks and text commits come from the user and not from filling the controls, so they
		// need no delay until the next tick. This runs once for a widget, before it has any
		// object.
		LightColorButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_LightBase::OpenColorPicker);
	}
	if (ResetButton)
	{
		ResetButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_LightBase::ResetButtonClicked);
	}
	if (HexEditableTextBox)
	{
		HexEditableTextBox->OnTextCommitted.AddUniqueDynamic(this, &UGUI_PP_LightBase::OnHexColorCommitted);
	}
}

TArray<FLightSpinBoxRow> UGUI_PP_LightBase::GetKindSpinBoxRows() const
{
	return {};
}

TArray<FLightSpinBoxRow> UGUI_PP_LightBase::GetSpinBoxRows() const
{
	TArray<FLightSpinBoxRow> Rows = {
		{IntensitySlider, ELightVMProp::Intensity, ELightSpinBoxKind::Plain, 0.0f, 160.0f},
		{AttenuationRadiusSlider, ELightVMProp::AttenuationRadius, ELightSpinBoxKind::Length, 0.0f, 2000.0f},
	};
	// The kind's rows go in the middle: with two of them the list has five rows, the kind's at
	// indexes 2 and 3 and the temperature at 4.
	Rows.Append(GetKindSpinBoxRows());
	Rows.Add({TemperatureSlider, ELightVMProp::Temperature, ELightSpinBoxKind::Plain, 1700.0f, 12000.0f, TEXT("K")});
	return Rows;
}

void UGUI_PP_LightBase::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (!Object.GetObject())
	{
		return;
	}
	// The kind's light actor must be set before GetLightActor is asked below, or the guide buttons
	// would not take their state from the light.
	SetLightActor(Object.GetObject());
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<ULightViewModel>(Object) : nullptr;
	BindViewModelListeners();
	if (GetLightActor())
	{
		ShowGuideSwitches();
	}
	SetupSpinBoxes();
}

void UGUI_PP_LightBase::BindViewModelListeners()
{
	if (!ViewModel)
	{
		return;
	}
	// This drops every listener of the panel on this view model, so it has to come before the
	// bindings below and not between them.
	ViewModel->RemoveFieldListeners(this);
	FGUILightPanelHelper::BindSpinBoxListeners(this, ViewModel, GetSpinBoxRows());
	// A second listener on the intensity, beside the one of its spin box: the watt label depends
	// on the flux and has to follow each intensity change. The weak binding keeps it from running
	// on a destroyed panel.
	ViewModel->GetFieldChangedDelegate(static_cast<uint8>(ELightVMProp::Intensity)).AddWeakLambda(this, [this]()
																								  { UpdateWattText(); });
	FGUILightPanelHelper::BindColorAndResetListeners(this, ViewModel, LightColorButton, HexEditableTextBox, ResetButton);
}

void UGUI_PP_LightBase::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	FGUILightPanelHelper::SetupSpinBoxes(GetSpinBoxRows(), ViewModel);
	// Listeners report later changes only, so the label, the colour and the reset button get their
	// first state here.
	UpdateWattText();
	FGUILightPanelHelper::ShowColor(LightColorButton, HexEditableTextBox, FGUILightPanelHelper::ReadColor(ViewModel));
	ScheduleBindDelegates();
	FGUILightPanelHelper::UpdateResetButton(ViewModel, ResetButton);
}

void UGUI_PP_LightBase::BindDelegates()
{
	if (IntensitySlider)
	{
		IntensitySlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_LightBase::IntensityChanged);
	}
	if (AttenuationRadiusSlider)
	{
		AttenuationRadiusSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_LightBase::AttenuationRadiusChanged);
	}
	if (TemperatureSlider)
	{
		TemperatureSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_LightBase::TemperatureChanged);
	}
}

void UGUI_PP_LightBase::UpdateWattText()
{
	if (!ViewModel || !LightWattTextBlock)
	{
		return;
	}
	LightWattTextBlock->SetText(FGUILightPanelHelper::MakeWattText(GetLumens()));
}

void UGUI_PP_LightBase::ShowGuideSwitch(UOptionButton* Button, bool bSwitch)
{
	if (Button)
	{
		Button->SetSelected(bSwitch);
	}
}

void UGUI_PP_LightBase::ApplyGuideSwitch(const UOptionButton* Button, bool& bSwitch)
{
	ABaseLightActor* Light = GetLightActor();
	// IsValid also rejects an actor that is already being destroyed, which a plain null check
	// would let through.
	if (!IsValid(Light) || !Button)
	{
		return;
	}
	// The switch is a reference, so this writes into the caller's variable; it must happen before
	// the mesh is built, or the wireframe would show the previous state.
	bSwitch = Button->IsWidgetSelected();
	Light->BuildVisualizationMesh();
}

void UGUI_PP_LightBase::IntensityChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::Intensity, InValue);
}

void UGUI_PP_LightBase::AttenuationRadiusChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::AttenuationRadius, InValue);
}

void UGUI_PP_LightBase::TemperatureChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::Temperature, InValue);
}

void UGUI_PP_LightBase::OnObjectZLocationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::DistanceFloor, InValue);
}

void UGUI_PP_LightBase::OnObjectXRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::XAngle, InValue);
}

void UGUI_PP_LightBase::OnObjectYRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::YAngle, InValue);
}

void UGUI_PP_LightBase::OnObjectZRotationChanged(float InValue)
{
	FGUILightPanelHelper::ApplyEdit(ViewModel, ELightVMProp::ZAngle, InValue);
}

void UGUI_PP_LightBase::ResetButtonClicked()
{
	if (ViewModel)
	{
		// No control is refreshed here; the reset values reach the panel through the listeners on
		// the view model.
		ViewModel->ResetToDefaults();
	}
}

void UGUI_PP_LightBase::OpenColorPicker()
{
	FGUILightPanelHelper::OpenColorPicker(this, GetLightActor());
}

void UGUI_PP_LightBase::OnColorSelected(FLinearColor LinearColor)
{
	FGUILightPanelHelper::SelectColor(ViewModel, LightColorButton, HexEditableTextBox, LinearColor);
}

void UGUI_PP_LightBase::OnColorPickerCancelled(FLinearColor LinearColor)
{
	// The colour the picker hands over on cancelling takes the same path as a chosen one, so the
	// view model, button and code end up agreeing on it.
	OnColorSelected(LinearColor);
}

void UGUI_PP_LightBase::OnHexColorCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	FGUILightPanelHelper::CommitColorCode(ViewModel, LightColorButton, HexEditableTextBox, Text, CommitMethod);
}
