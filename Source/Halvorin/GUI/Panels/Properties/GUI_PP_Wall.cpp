#include "GUI/Panels/Properties/GUI_PP_Wall.h"

#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Panels/Properties/PropertyPanelRows.h"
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
		ViewModel->RemoveFieldListeners(this);
		for (uint8 FieldId = LengthField; FieldId <= AngleField; ++FieldId)
		{
			ViewModel->GetFieldChangedDelegate(FieldId).AddWeakLambda(this, [this, FieldId]()
																	  { ShowField(FieldId); });
		}
		ViewModel->GetFieldChangedDelegate(UWallViewModel::RefreshEvent).AddWeakLambda(this, [this]()
																					   {
			for (uint8 FieldId = LengthField; FieldId <= AngleField; ++FieldId)
			{
				ShowField(FieldId);
			} });
	}
	SetupSpinBoxes();
}

void UGUI_PP_Wall::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	const float Length = ViewModel->GetFloatValue(LengthField);
	PropertyPanelRows::SetupLength(LengthBlock, 1.0f, FMath::Max(MaxWallLength, Length), Length);
	PropertyPanelRows::SetupLength(ThicknessBlock, 1.0f, 100.0f, ViewModel->GetFloatValue(ThicknessField));
	PropertyPanelRows::SetupLength(HeightBlock, 1.0f, 1000.0f, ViewModel->GetFloatValue(HeightField));
	PropertyPanelRows::SetupAngle(AngleSlider, 0.0f, 360.0f, ViewModel->GetFloatValue(AngleField));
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

void UGUI_PP_Wall::NativeDestruct()
{
	Super::NativeDestruct();
	if (LengthBlock)
	{
		LengthBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Wall::OnWallLengthChanged);
	}
	if (ThicknessBlock)
	{
		ThicknessBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Wall::OnWallThicknessChanged);
	}
	if (HeightBlock)
	{
		HeightBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Wall::OnWallHeightChanged);
	}
	if (AngleSlider)
	{
		AngleSlider->OnValueChanged.RemoveDynamic(this, &UGUI_PP_Wall::OnWallAngleChanged);
	}
}

void UGUI_PP_Wall::OnWallLengthChanged(float Value)
{
	EditLength(LengthField, Value);
}

void UGUI_PP_Wall::OnWallThicknessChanged(float Value)
{
	EditLength(ThicknessField, Value);
}

void UGUI_PP_Wall::OnWallHeightChanged(float Value)
{
	EditLength(HeightField, Value);
}

void UGUI_PP_Wall::OnWallAngleChanged(float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(AngleField, Value);
	}
}

void UGUI_PP_Wall::EditLength(uint8 FieldId, float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(FieldId, PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(FieldId)));
	}
}

void UGUI_PP_Wall::ShowField(uint8 FieldId)
{
	if (!ViewModel)
	{
		return;
	}
	const float Value = ViewModel->GetFloatValue(FieldId);
	switch (FieldId)
	{
	case LengthField:
		PropertyPanelRows::ShowLengthAtLeast(LengthBlock, MaxWallLength, Value);
		break;
	case ThicknessField:
		PropertyPanelRows::ShowLength(ThicknessBlock, Value);
		break;
	case HeightField:
		PropertyPanelRows::ShowLength(HeightBlock, Value);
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
