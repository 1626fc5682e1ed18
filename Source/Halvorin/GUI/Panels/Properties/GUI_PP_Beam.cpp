#include "GUI/Panels/Properties/GUI_PP_Beam.h"

#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Panels/Properties/PropertyPanelRows.h"
#include "ViewModels/BeamViewModel.h"
#include "ViewModels/HVViewModelSubsystem.h"

namespace
{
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
		ViewModel->RemoveFieldListeners(this);
		for (uint8 FieldId = LengthField; FieldId <= AngleField; ++FieldId)
		{
			ViewModel->GetFieldChangedDelegate(FieldId).AddWeakLambda(this, [this, FieldId]()
																	  { ShowField(FieldId); });
		}
		ViewModel->GetFieldChangedDelegate(UBeamViewModel::RefreshEvent).AddWeakLambda(this, [this]()
																					   {
			for (uint8 FieldId = LengthField; FieldId <= AngleField; ++FieldId)
			{
				ShowField(FieldId);
			} });
	}
	SetupSpinBoxes();
}

void UGUI_PP_Beam::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	const float Length = ViewModel->GetFloatValue(LengthField);
	PropertyPanelRows::SetupLength(LengthBlock, 1.0f, FMath::Max(MaxBeamLength, Length), Length);
	PropertyPanelRows::SetupLength(WidthBlock, 1.0f, 1000.0f, ViewModel->GetFloatValue(WidthField));
	PropertyPanelRows::SetupLength(HeightBlock, 1.0f, 1000.0f, ViewModel->GetFloatValue(HeightField));
	PropertyPanelRows::SetupLength(ElevationBlock, 0.0f, 1000.0f, ViewModel->GetFloatValue(ElevationField));
	PropertyPanelRows::SetupAngle(AngleSlider, 0.0f, 360.0f, ViewModel->GetFloatValue(AngleField));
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
	if (LengthBlock)
	{
		LengthBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Beam::OnBeamLengthChanged);
	}
	if (WidthBlock)
	{
		WidthBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Beam::OnBeamWidthChanged);
	}
	if (HeightBlock)
	{
		HeightBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Beam::OnBeamHeightChanged);
	}
	if (ElevationBlock)
	{
		ElevationBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Beam::OnBeamElevationChanged);
	}
	if (AngleSlider)
	{
		AngleSlider->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Beam::OnBeamAngleChanged);
	}
}

void UGUI_PP_Beam::OnBeamLengthChanged(float Value)
{
	EditLength(LengthField, Value);
}

void UGUI_PP_Beam::OnBeamWidthChanged(float Value)
{
	EditLength(WidthField, Value);
}

void UGUI_PP_Beam::OnBeamHeightChanged(float Value)
{
	EditLength(HeightField, Value);
}

void UGUI_PP_Beam::OnBeamElevationChanged(float Value)
{
	EditLength(ElevationField, Value);
}

void UGUI_PP_Beam::OnBeamAngleChanged(float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(AngleField, Value);
	}
}

void UGUI_PP_Beam::EditLength(uint8 FieldId, float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(FieldId, PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(FieldId)));
	}
}

void UGUI_PP_Beam::ShowField(uint8 FieldId)
{
	if (!ViewModel)
	{
		return;
	}
	const float Value = ViewModel->GetFloatValue(FieldId);
	switch (FieldId)
	{
	case LengthField:
		PropertyPanelRows::ShowLengthAtLeast(LengthBlock, MaxBeamLength, Value);
		break;
	case WidthField:
		PropertyPanelRows::ShowLength(WidthBlock, Value);
		break;
	case HeightField:
		PropertyPanelRows::ShowLength(HeightBlock, Value);
		break;
	case ElevationField:
		PropertyPanelRows::ShowLength(ElevationBlock, Value);
		break;
	case AngleField:
		if (AngleSlider)
		{
			AngleSlider->SetValue(Value);
		}
		break;
	default:
		break;
	}
}
