/*
 * Shows a wall's length, thickness, height and angle and passes edits to its view model. GetRows
 * is the one table behind it: it drives the listeners, the setup of the boxes and the unbinding,
 * while the handlers name their fields themselves. SetObject must find the view model before the
 * boxes can be set up.
 */
#include "GUI/Panels/Properties/GUI_PP_Wall.h"

#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/WallViewModel.h"

namespace
{
constexpr uint8 LengthField = 0;
constexpr uint8 ThicknessField = 1;
constexpr uint8 HeightField = 2;
constexpr uint8 AngleField = 3;
} // namespace

void UGUI_PP_Wall::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (!Object.GetObject())
	{
		return;
	}
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<UWallViewModel>(Object) : nullptr;
	if (ViewModel)
	{
		// Old listeners of this panel go first, as the same view model may be returned again for
		// the same wall.
		ViewModel->RemoveFieldListeners(this);
		PropertyPanelRows::BindRowListeners(this, ViewModel, GetRows(), UWallViewModel::RefreshEvent);
	}
	SetupSpinBoxes();
}

// Built anew at each call from the current widgets. A field id here must match the one used by the
// box's handler.
TArray<PropertyPanelRows::FRow> UGUI_PP_Wall::GetRows() const
{
	return {
		{LengthBlock, LengthField, PropertyPanelRows::ERowKind::GrowingLength, 1.0f, MaxWallLength},
		{ThicknessBlock, ThicknessField, PropertyPanelRows::ERowKind::Length, 1.0f, 100.0f},
		{HeightBlock, HeightField, PropertyPanelRows::ERowKind::Length, 1.0f, 1000.0f},
		{AngleSlider, AngleField, PropertyPanelRows::ERowKind::Angle, 0.0f, 360.0f},
	};
}

void UGUI_PP_Wall::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	PropertyPanelRows::SetupRows(GetRows(), ViewModel);
	Super::SetupSpinBoxes();
}

void UGUI_PP_Wall::BindDelegates()
{
	if (LengthBlock)
	{
		LengthBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Wall::OnWallLengthChanged);
	}
	if (ThicknessBlock)
	{
		ThicknessBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Wall::OnWallThicknessChanged);
	}
	if (HeightBlock)
	{
		HeightBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Wall::OnWallHeightChanged);
	}
	if (AngleSlider)
	{
		AngleSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Wall::OnWallAngleChanged);
	}
}

// The unbinding needs only the panel and its rows, so it does not depend on a view model being
// set.
void UGUI_PP_Wall::NativeDestruct()
{
	Super::NativeDestruct();
	PropertyPanelRows::UnbindRows(this, GetRows());
}

void UGUI_PP_Wall::OnWallLengthChanged(float Value)
{
	PropertyPanelRows::EditLengthField(ViewModel, LengthField, Value);
}

void UGUI_PP_Wall::OnWallThicknessChanged(float Value)
{
	PropertyPanelRows::EditLengthField(ViewModel, ThicknessField, Value);
}

void UGUI_PP_Wall::OnWallHeightChanged(float Value)
{
	PropertyPanelRows::EditLengthField(ViewModel, HeightField, Value);
}

// The angle is no length, so it goes through EditField and not EditLengthField.
void UGUI_PP_Wall::OnWallAngleChanged(float Value)
{
	PropertyPanelRows::EditField(ViewModel, AngleField, Value);
}
