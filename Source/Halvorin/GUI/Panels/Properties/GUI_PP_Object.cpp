/*
 * Edits the size, height above the floor, rotation and shrink of a placed model through its view
 * model. Ten consecutive field numbers tie everything together: they index the spin boxes, select
 * the handlers and decide which reset button a change concerns. SetObject binds the view model's
 * listeners, then fills the boxes with ranges taken from the model's bounds, and the base has the
 * edit handlers bound on the next tick. Size edits go through the view model's resize calls, as
 * they may change other axes too; the other edits set a single field.
 */
#include "GUI/Panels/Properties/GUI_PP_Object.h"

#include "Components/Button.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Panels/Properties/PropertyPanelRows.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/ObjectViewModel.h"

namespace
{
// The numbers must stay consecutive and in this order, because the loops, the range tests and the
// box array rely on it. Number 8 is the Y shrink, reached as ShrinkXField plus one.
constexpr uint8 LengthField = 0;
constexpr uint8 WidthField = 1;
constexpr uint8 HeightField = 2;
constexpr uint8 DistanceFloorField = 3;
constexpr uint8 XAngleField = 4;
constexpr uint8 YAngleField = 5;
constexpr uint8 ZAngleField = 6;
constexpr uint8 ShrinkXField = 7;
constexpr uint8 ShrinkZField = 9;

bool IsAngleField(uint8 FieldId)
{
	return FieldId >= XAngleField && FieldId <= ZAngleField;
}
} // namespace

void UGUI_PP_Object::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (ResetSizeButton)
	{
		ResetSizeButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_Object::ResetSizeButtonClicked);
	}
	if (ResetLocationButton)
	{
		ResetLocationButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_Object::ResetLocationButtonClicked);
	}
	if (ResetBooleanButton)
	{
		ResetBooleanButton->OnClicked.AddUniqueDynamic(this, &UGUI_PP_Object::ResetShrinkButtonClicked);
	}
}

void UGUI_PP_Object::SetObject(const TScriptInterface<IInteractable>& Object)
{
	if (!Object.GetObject())
	{
		return;
	}
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<UObjectViewModel>(Object) : nullptr;
	BindViewModelListeners();
	SetupSpinBoxes();
}

void UGUI_PP_Object::BindViewModelListeners()
{
	if (!ViewModel)
	{
		return;
	}
	ViewModel->RemoveFieldListeners(this);
	// FieldId is captured by value, so each of the ten listeners keeps its own number after the
	// loop has moved on.
	for (uint8 FieldId = LengthField; FieldId <= ShrinkZField; ++FieldId)
	{
		ViewModel->GetFieldChangedDelegate(FieldId).AddWeakLambda(this, [this, FieldId]()
																  {
			ShowField(FieldId);
			// The order of the tests sorts the fields into groups: 0 to 2 are sizes, 3 to 6 height
			// and angles, 7 to 9 shrink. Field 5, for example, fails the first test, passes the
			// second and updates the location button.
			if (FieldId <= HeightField)
			{
				UpdateResetSizeButton();
			}
			else if (FieldId <= ZAngleField)
			{
				UpdateResetLocationButton();
			}
			else
			{
				UpdateResetShrinkButton();
			} });
	}
	ViewModel->GetFieldChangedDelegate(UObjectViewModel::RefreshEvent).AddWeakLambda(this, [this]()
																					 {
		for (uint8 FieldId = LengthField; FieldId <= ZAngleField; ++FieldId)
		{
			ShowField(FieldId);
		}
		UpdateResetSizeButton();
		UpdateResetLocationButton(); });
}

void UGUI_PP_Object::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	const FBox Bounds = ViewModel->GetModelBounds();
	const FVector Extent = Bounds.Max - Bounds.Min;
	UGUIPropertySpinBox* const SizeBoxes[] = {LenghtSlider, WidthSlider, HeightSlider};
	UGUIPropertySpinBox* const ShrinkBoxes[] = {ShrinkXSlider, ShrinkYSlider, ShrinkZSlider};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// The axis index doubles as an offset from the first field of a group, so axis 2 reads
		// field 2 here and field 9 for the shrink.
		const float Size = ViewModel->GetFloatValue(LengthField + Axis);
		// Rounds fifty times the extent to the nearest whole number. An extent of 0.333 gives
		// 16.65 and so a limit of 17, while 0.005 gives 0.25 and so 0, which lies below MinSize
		// and makes the axis not resizable.
		const float MaxSize = FMath::FloorToFloat(MaxSizeFactor * Extent[Axis] + 0.5f);
		// Without extent the view model refuses every resize, and the range would lie below its minimum.
		const bool bResizable = Extent[Axis] > UObjectViewModel::MinResizableExtent && MaxSize >= MinSize;
		if (bResizable)
		{
			PropertyPanelRows::SetupLength(SizeBoxes[Axis], MinSize, MaxSize, Size);
		}
		else
		{
			// The range ends at the present size so that the box can still show it unclamped. A
			// size of 30 gives 0 to 30, and a negative one gives 0 to 0 instead of an inverted
			// range.
			PropertyPanelRows::SetupLength(SizeBoxes[Axis], 0.0f, FMath::Max(Size, 0.0f), Size);
		}
		if (SizeBoxes[Axis])
		{
			SizeBoxes[Axis]->SetIsEnabled(bResizable);
		}
		// At most half the extent can be taken: a model 80 long allows a shrink of 0 to 40.
		// Clamping the extent at zero keeps the limit from going negative when the bounds are
		// inverted.
		PropertyPanelRows::SetupLength(ShrinkBoxes[Axis], 0.0f, 0.5f * FMath::Max(Extent[Axis], 0.0), ViewModel->GetFloatValue(ShrinkXField + Axis));
	}
	PropertyPanelRows::SetupLength(DistanceFloorSlider, MinSize, 1000.0f, ViewModel->GetFloatValue(DistanceFloorField));
	PropertyPanelRows::SetupAngle(XAngleSlider, 0.0f, 360.0f, ViewModel->GetFloatValue(XAngleField));
	PropertyPanelRows::SetupAngle(YAngleSlider, 0.0f, 360.0f, ViewModel->GetFloatValue(YAngleField));
	PropertyPanelRows::SetupAngle(ZAngleSlider, 0.0f, 360.0f, ViewModel->GetFloatValue(ZAngleField));
	if (ModelNameTextBlock)
	{
		ModelNameTextBlock->SetText(ViewModel->GetModelName());
	}
	// Schedules the handlers, so it is reached only when there is a view model for them to edit.
	Super::SetupSpinBoxes();
	UpdateResetSizeButton();
	UpdateResetLocationButton();
	UpdateResetShrinkButton();
}

void UGUI_PP_Object::BindDelegates()
{
	for (uint8 FieldId = LengthField; FieldId <= ShrinkZField; ++FieldId)
	{
		UGUIPropertySpinBox* SpinBox = GetFieldSpinBox(FieldId);
		if (!SpinBox)
		{
			continue;
		}
		// A dynamic delegate is bound by the name of its function, so every handler has to be
		// written out instead of being picked from a table. The cases are the field numbers, and
		// the default stands for 9, the last one the loop reaches.
		switch (FieldId)
		{
		case 0:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnObjectLengthChanged);
			break;
		case 1:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnObjectWidthChanged);
			break;
		case 2:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnObjectHeightChanged);
			break;
		case 3:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnObjectZLocationChanged);
			break;
		case 4:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnObjectXRotationChanged);
			break;
		case 5:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnObjectYRotationChanged);
			break;
		case 6:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnObjectZRotationChanged);
			break;
		case 7:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnShrinkXChanged);
			break;
		case 8:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnShrinkYChanged);
			break;
		default:
			SpinBox->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_Object::OnShrinkZChanged);
			break;
		}
	}
}

void UGUI_PP_Object::NativeDestruct()
{
	Super::NativeDestruct();
	for (uint8 FieldId = LengthField; FieldId <= ShrinkZField; ++FieldId)
	{
		if (UGUIPropertySpinBox* SpinBox = GetFieldSpinBox(FieldId))
		{
			// Every handler of this panel on this box, whichever it is.
			SpinBox->OnValueChanged.RemoveAll(this);
		}
	}
	if (ResetSizeButton)
	{
		ResetSizeButton->OnClicked.RemoveDynamic(this, &UGUI_PP_Object::ResetSizeButtonClicked);
	}
	if (ResetLocationButton)
	{
		ResetLocationButton->OnClicked.RemoveDynamic(this, &UGUI_PP_Object::ResetLocationButtonClicked);
	}
	if (ResetBooleanButton)
	{
		ResetBooleanButton->OnClicked.RemoveDynamic(this, &UGUI_PP_Object::ResetShrinkButtonClicked);
	}
}

bool UGUI_PP_Object::KeepsProportions() const
{
	// Without the button each axis is resized alone.
	return SameResizeButton && SameResizeButton->IsWidgetSelected();
}

void UGUI_PP_Object::OnObjectLengthChanged(float Value)
{
	if (ViewModel)
	{
		// The current size is read before the resize and given to the conversion along with the
		// edited value. With proportions kept, the other two sizes can change as well, and their
		// boxes follow through their own listeners.
		ViewModel->ResizeLength(PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(LengthField)), KeepsProportions());
	}
}

void UGUI_PP_Object::OnObjectWidthChanged(float Value)
{
	if (ViewModel)
	{
		ViewModel->ResizeWidth(PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(WidthField)), KeepsProportions());
	}
}

void UGUI_PP_Object::OnObjectHeightChanged(float Value)
{
	if (ViewModel)
	{
		ViewModel->ResizeHeight(PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(HeightField)), KeepsProportions());
	}
}

void UGUI_PP_Object::OnObjectZLocationChanged(float Value)
{
	EditLength(DistanceFloorField, Value);
}

void UGUI_PP_Object::OnObjectXRotationChanged(float Value)
{
	if (ViewModel)
	{
		// Angles are stored as typed, without the conversion the lengths need.
		ViewModel->SetFloatValue(XAngleField, Value);
	}
}

void UGUI_PP_Object::OnObjectYRotationChanged(float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(YAngleField, Value);
	}
}

void UGUI_PP_Object::OnObjectZRotationChanged(float Value)
{
	if (ViewModel)
	{
		ViewModel->SetFloatValue(ZAngleField, Value);
	}
}

void UGUI_PP_Object::OnShrinkXChanged(float Value)
{
	EditLength(ShrinkXField, Value);
}

void UGUI_PP_Object::OnShrinkYChanged(float Value)
{
	// Field 8, between the X shrink at 7 and the Z shrink at 9.
	EditLength(ShrinkXField + 1, Value);
}

void UGUI_PP_Object::OnShrinkZChanged(float Value)
{
	EditLength(ShrinkZField, Value);
}

void UGUI_PP_Object::ResetSizeButtonClicked()
{
	if (ViewModel)
	{
		ViewModel->ResetSize();
	}
}

void UGUI_PP_Object::ResetLocationButtonClicked()
{
	if (ViewModel)
	{
		ViewModel->ResetLocation();
	}
}

void UGUI_PP_Object::ResetShrinkButtonClicked()
{
	if (ViewModel)
	{
		ViewModel->ResetShrink();
	}
}

void UGUI_PP_Object::EditLength(uint8 FieldId, float Value)
{
	if (ViewModel)
	{
		// The conversion takes the field's value from before the edit, so that value has to be
		// read before it is overwritten.
		ViewModel->SetFloatValue(FieldId, PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(FieldId)));
	}
}

UGUIPropertySpinBox* UGUI_PP_Object::GetFieldSpinBox(uint8 FieldId) const
{
	// A box's place in this array is its field number, so a new field needs its box at the same
	// position. Numbers from 10 upwards give null, which the callers skip, as they do for an
	// absent box.
	UGUIPropertySpinBox* const Boxes[] = {LenghtSlider, WidthSlider, HeightSlider, DistanceFloorSlider, XAngleSlider, YAngleSlider, ZAngleSlider, ShrinkXSlider, ShrinkYSlider, ShrinkZSlider};
	return FieldId < UE_ARRAY_COUNT(Boxes) ? Boxes[FieldId] : nullptr;
}

void UGUI_PP_Object::ShowField(uint8 FieldId)
{
	if (!ViewModel)
	{
		return;
	}
	UGUIPropertySpinBox* SpinBox = GetFieldSpinBox(FieldId);
	if (!SpinBox)
	{
		return;
	}
	const float Value = ViewModel->GetFloatValue(FieldId);
	// Fields 4 to 6 go into the box unchanged; the others are lengths and pass through the helper
	// that shows them.
	if (IsAngleField(FieldId))
	{
		SpinBox->SetValue(Value);
	}
	else
	{
		PropertyPanelRows::ShowLength(SpinBox, Value);
	}
}

void UGUI_PP_Object::UpdateResetSizeButton()
{
	if (ResetSizeButton && ViewModel)
	{
		// The view model decides whether there is anything to reset, so this has to run again
		// after each change of a size field.
		ResetSizeButton->SetIsEnabled(ViewModel->CanResetSize());
	}
}

void UGUI_PP_Object::UpdateResetLocationButton()
{
	if (ResetLocationButton && ViewModel)
	{
		ResetLocationButton->SetIsEnabled(ViewModel->CanResetRotation());
	}
}

void UGUI_PP_Object::UpdateResetShrinkButton()
{
	// Called from the set-up and from the listeners of fields 7 to 9, so the button follows edits
	// and resets alike.
	if (ResetBooleanButton && ViewModel)
	{
		ResetBooleanButton->SetIsEnabled(ViewModel->CanResetShrink());
	}
}
