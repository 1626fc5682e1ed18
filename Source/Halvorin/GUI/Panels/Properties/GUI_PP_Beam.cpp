/*
 * Shows five measures of a beam and writes edits of them back to its view model. SetObject fetches
 * the view model, binds the field listeners and then fills the boxes; the base has the handlers
 * bound a tick later. From then on an edit runs from spin box to handler to view model, and a
 * changed field comes back through its listener. One table of rows drives the listening, the
 * filling and the unbinding.
 */
#include "GUI/Panels/Properties/GUI_PP_Beam.h"

#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "ViewModels/BeamViewModel.h"
#include "ViewModels/HVViewModelSubsystem.h"

namespace
{
// The row of a box and its handler must name the same field, or an edit would land in another
// measure than the one shown.
constexpr uint8 LengthField = 0;
constexpr uint8 WidthField = 1;
constexpr uint8 HeightField = 2;
constexpr uint8 ElevationField = 3;
constexpr uint8 AngleField = 4;
} // namespace

void UGUI_PP_Beam::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (!Object.GetObject())
	{
		return;
	}
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<UBeamViewModel>(Object) : nullptr;
	if (ViewModel)
	{
		// The subsystem may return a view model this panel already listens to, so the old
		// listeners go first and none runs twice.
		ViewModel->RemoveFieldListeners(this);
		PropertyPanelRows::BindRowListeners(this, ViewModel, GetRows(), UBeamViewModel::RefreshEvent);
	}
	// Without a view model this returns at once and schedules no binding, so the boxes stay
	// unfilled and without handlers.
	SetupSpinBoxes();
}

TArray<PropertyPanelRows::FRow> UGUI_PP_Beam::GetRows() const
{
	return {
		{LengthBlock, LengthField, PropertyPanelRows::ERowKind::GrowingLength, 1.0f, MaxBeamLength},
		{WidthBlock, WidthField, PropertyPanelRows::ERowKind::Length, 1.0f, 1000.0f},
		{HeightBlock, HeightField, PropertyPanelRows::ERowKind::Length, 1.0f, 1000.0f},
		{ElevationBlock, ElevationField, PropertyPanelRows::ERowKind::Length, 0.0f, 1000.0f},
		{AngleSlider, AngleField, PropertyPanelRows::ERowKind::Angle, 0.0f, 360.0f},
	};
}

void UGUI_PP_Beam::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	PropertyPanelRows::SetupRows(GetRows(), ViewModel);
	Super::SetupSpinBoxes();
}

void UGUI_PP_Beam::BindDelegates()
{
	if (LengthBlock)
	{
		LengthBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Beam::OnBeamLengthChanged);
	}
	if (WidthBlock)
	{
		WidthBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Beam::OnBeamWidthChanged);
	}
	if (HeightBlock)
	{
		HeightBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Beam::OnBeamHeightChanged);
	}
	if (ElevationBlock)
	{
		ElevationBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Beam::OnBeamElevationChanged);
	}
	if (AngleSlider)
	{
		AngleSlider->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Beam::OnBeamAngleChanged);
	}
}

void UGUI_PP_Beam::NativeDestruct()
{
	Super::NativeDestruct();
	PropertyPanelRows::UnbindRows(this, GetRows());
}

void UGUI_PP_Beam::OnBeamLengthChanged(float Value)
{
	PropertyPanelRows::EditLengthField(ViewModel, LengthField, Value);
}

void UGUI_PP_Beam::OnBeamWidthChanged(float Value)
{
	PropertyPanelRows::EditLengthField(ViewModel, WidthField, Value);
}

void UGUI_PP_Beam::OnBeamHeightChanged(float Value)
{
	PropertyPanelRows::EditLengthField(ViewModel, HeightField, Value);
}

void UGUI_PP_Beam::OnBeamElevationChanged(float Value)
{
	PropertyPanelRows::EditLengthField(ViewModel, ElevationField, Value);
}

void UGUI_PP_Beam::OnBeamAngleChanged(float Value)
{
	// Degrees have no display unit, so the angle skips the length conversion the other four
	// handlers use.
	PropertyPanelRows::EditField(ViewModel, AngleField, Value);
}
