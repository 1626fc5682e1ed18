/*
 * Connects an opening in a wall to six length spin boxes. SetObject fetches the opening's view
 * model, subscribes to its fields and runs SetupSpinBoxes, which takes the ranges from the wall
 * and the values from the fields. BindWallListener also follows the wall's own view model, so a
 * wall refresh runs the same set-up again. Edits go the other way: each box's handler passes its
 * field id to EditLength, which converts to centimetres and stores the result in the view model.
 */
#include "GUI/Panels/Properties/GUI_PP_WallPlaceable.h"

#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/TextBlock.h"
#include "Engine/World.h"
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Panels/Properties/PropertyPanelRows.h"
#include "ViewModels/HVViewModelSubsystem.h"
#include "ViewModels/WallPlaceableViewModel.h"
#include "ViewModels/WallViewModel.h"

namespace
{
// These ids are handed to the view model as its field ids. The loop in SetObject counts from
// WidthField to CenterPositionField, so the ids must stay contiguous with those two at the ends.
constexpr uint8 WidthField = 0;
constexpr uint8 HeightField = 1;
constexpr uint8 DistanceFloorField = 2;
constexpr uint8 DistanceToRightField = 3;
constexpr uint8 DistanceToLeftField = 4;
constexpr uint8 CenterPositionField = 5;
} // namespace

void UGUI_PP_WallPlaceable::SetObject(const TScriptInterface<IInteractable>& Object)
{
	// A null object changes nothing: the panel keeps the view model it already had.
	if (!Object.GetObject())
	{
		return;
	}
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	ViewModel = Subsystem ? Subsystem->GetOrCreateViewModel<UWallPlaceableViewModel>(Object) : nullptr;
	if (ViewModel)
	{
		// Clears this panel's earlier listeners first; otherwise setting the same object twice
		// would make each change run its listener twice.
		ViewModel->RemoveFieldListeners(this);
		for (uint8 FieldId = WidthField; FieldId <= CenterPositionField; ++FieldId)
		{
			// FieldId is captured by value, so each listener keeps its own field. The weak binding
			// is what permits capturing a raw this: the delegate skips the lambda once the panel
			// is gone.
			ViewModel->GetFieldChangedDelegate(FieldId).AddWeakLambda(this, [this, FieldId]()
																	  {
				if (ViewModel)
				{
					PropertyPanelRows::ShowLength(GetFieldSpinBox(FieldId), ViewModel->GetFloatValue(FieldId));
				} });
		}
		// The wall may have changed too: the whole set-up renews the limits with the values.
		ViewModel->GetFieldChangedDelegate(UWallPlaceableViewModel::RefreshEvent).AddWeakLambda(this, [this]()
																								{ SetupSpinBoxes(); });
	}
	// Also reached without a view model, in which case SetupSpinBoxes returns at once.
	SetupSpinBoxes();
}

void UGUI_PP_WallPlaceable::SetupSpinBoxes()
{
	if (!ViewModel)
	{
		return;
	}
	if (PropertiesText)
	{
		const TCHAR* Key = ViewModel->IsWindow() ? TEXT("ST_WINDOW_PROPERTIES") : TEXT("ST_DOOR_PROPERTIES");
		PropertiesText->SetText(FText::FromStringTable(FName(TEXT("UI_Strings")), Key));
	}
	// Done on each set-up, so that a refresh after the opening has moved to another wall also
	// moves the listener to that wall.
	BindWallListener();
	const float WallLength = ViewModel->GetWallLength();
	const float WallHeight = ViewModel->GetWallHeight();
	// Sizes start at 1 cm, while distances may be 0. With a wall 400 cm long and 270 cm high, the
	// width runs from 1 to 400 and the floor distance from 0 to 270, before conversion to the
	// display unit.
	PropertyPanelRows::SetupLength(WidthBlock, 1.0f, WallLength, ViewModel->GetFloatValue(WidthField));
	PropertyPanelRows::SetupLength(HeightBlock, 1.0f, WallHeight, ViewModel->GetFloatValue(HeightField));
	PropertyPanelRows::SetupLength(DistanceFloorBlock, 0.0f, WallHeight, ViewModel->GetFloatValue(DistanceFloorField));
	PropertyPanelRows::SetupLength(DistanceToRightBlock, 0.0f, WallLength, ViewModel->GetFloatValue(DistanceToRightField));
	PropertyPanelRows::SetupLength(DistanceToLeftBlock, 0.0f, WallLength, ViewModel->GetFloatValue(DistanceToLeftField));
	PropertyPanelRows::SetupLength(CenterPositionBlock, 0.0f, WallLength, ViewModel->GetFloatValue(CenterPositionField));
	Super::SetupSpinBoxes();
}

// Goes from the opening to its wall and on to the wall's view model. A missing link gives null,
// which drops the old listener and adds none.
void UGUI_PP_WallPlaceable::BindWallListener()
{
	const AWallPlaceableActor* Placeable = ViewModel ? ViewModel->PlaceableActor.Get() : nullptr;
	AWallDynamic* Wall = Placeable ? Placeable->OwnerWall.Get() : nullptr;
	UWorld* World = GetWorld();
	UHVViewModelSubsystem* Subsystem = World ? World->GetSubsystem<UHVViewModelSubsystem>() : nullptr;
	UWallViewModel* NewWallViewModel = Wall && Subsystem ? Subsystem->GetOrCreateViewModel<UWallViewModel>(TScriptInterface<IInteractable>(Wall)) : nullptr;
	// A wall refresh reaches this point through SetupSpinBoxes. Returning when the wall is
	// unchanged keeps listeners from piling up and leaves the delegate alone while it is
	// broadcasting.
	if (NewWallViewModel == WallViewModel.Get())
	{
		return;
	}
	if (UWallViewModel* Old = WallViewModel.Get())
	{
		Old->RemoveFieldListeners(this);
	}
	WallViewModel = NewWallViewModel;
	if (NewWallViewModel)
	{
		NewWallViewModel->GetFieldChangedDelegate(UWallViewModel::RefreshEvent).AddWeakLambda(this, [this]()
																							  { SetupSpinBoxes(); });
	}
}

// AddUniqueDynamic ignores a handler that is already bound, so repeated calls do no harm. A box
// added here needs its matching removal in NativeDestruct.
void UGUI_PP_WallPlaceable::BindDelegates()
{
	if (WidthBlock)
	{
		WidthBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_WallPlaceable::OnWidthChanged);
	}
	if (HeightBlock)
	{
		HeightBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_WallPlaceable::OnHeightChanged);
	}
	if (DistanceFloorBlock)
	{
		DistanceFloorBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_WallPlaceable::OnDistanceFloorChanged);
	}
	if (DistanceToRightBlock)
	{
		DistanceToRightBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_WallPlaceable::OnDistanceToRightChanged);
	}
	if (DistanceToLeftBlock)
	{
		DistanceToLeftBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_WallPlaceable::OnDistanceToLeftChanged);
	}
	if (CenterPositionBlock)
	{
		CenterPositionBlock->OnValueChanged.AddUniqueDynamic(this, &UGUI_PP_WallPlaceable::OnCenterPositionChanged);
	}
}

// Takes off only the spin box handlers. The view-model listeners are bound weakly to this panel
// and lapse with it.
void UGUI_PP_WallPlaceable::NativeDestruct()
{
	Super::NativeDestruct();
	if (WidthBlock)
	{
		WidthBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_WallPlaceable::OnWidthChanged);
	}
	if (HeightBlock)
	{
		HeightBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_WallPlaceable::OnHeightChanged);
	}
	if (DistanceFloorBlock)
	{
		DistanceFloorBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_WallPlaceable::OnDistanceFloorChanged);
	}
	if (DistanceToRightBlock)
	{
		DistanceToRightBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_WallPlaceable::OnDistanceToRightChanged);
	}
	if (DistanceToLeftBlock)
	{
		DistanceToLeftBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_WallPlaceable::OnDistanceToLeftChanged);
	}
	if (CenterPositionBlock)
	{
		CenterPositionBlock->OnValueChanged.RemoveDynamic(this, &UGUI_PP_WallPlaceable::OnCenterPositionChanged);
	}
}

// The value delegate passes only a number, so each box has its own handler to supply the field id.
void UGUI_PP_WallPlaceable::OnWidthChanged(float Value)
{
	EditLength(WidthField, Value);
}

void UGUI_PP_WallPlaceable::OnHeightChanged(float Value)
{
	EditLength(HeightField, Value);
}

void UGUI_PP_WallPlaceable::OnDistanceFloorChanged(float Value)
{
	EditLength(DistanceFloorField, Value);
}

void UGUI_PP_WallPlaceable::OnDistanceToRightChanged(float Value)
{
	EditLength(DistanceToRightField, Value);
}

void UGUI_PP_WallPlaceable::OnDistanceToLeftChanged(float Value)
{
	EditLength(DistanceToLeftField, Value);
}

void UGUI_PP_WallPlaceable::OnCenterPositionChanged(float Value)
{
	EditLength(CenterPositionField, Value);
}

void UGUI_PP_WallPlaceable::EditLength(uint8 FieldId, float Value)
{
	if (ViewModel)
	{
		// The stored value goes along with the edit so that retyping the shown, rounded text
		// returns the stored length unchanged.
		ViewModel->SetFloatValue(FieldId, PropertyPanelRows::EditedLengthToCm(Value, ViewModel->GetFloatValue(FieldId)));
	}
}

UGUIPropertySpinBox* UGUI_PP_WallPlaceable::GetFieldSpinBox(uint8 FieldId) const
{
	switch (FieldId)
	{
	case WidthField:
		return WidthBlock;
	case HeightField:
		return HeightBlock;
	case DistanceFloorField:
		return DistanceFloorBlock;
	case DistanceToRightField:
		return DistanceToRightBlock;
	case DistanceToLeftField:
		return DistanceToLeftBlock;
	case CenterPositionField:
		return CenterPositionBlock;
	// Null is a valid answer for the caller in SetObject, since ShowLength ignores a null box.
	default:
		return nullptr;
	}
}
