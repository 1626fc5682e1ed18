/*
 * Links a wall's plan widget and its view model fields in both directions. Edits take an undo
 * snapshot and go to the widget's setters; the wall's rotation event and the widget's change event
 * bring the resulting values back into the fields. Without a live wall that has a widget, edits
 * and re-reads do nothing.
 */
#include "ViewModels/WallViewModel.h"

#include "Actors/WallDynamic.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"

void UWallViewModel::Initialize(UObject* InModel)
{
	// Runs while WallActor and BoundWallWidget still hold the previous pair, so its handlers can
	// be removed.
	UnbindWall();
	Super::Initialize(InModel);
	WallActor = Cast<AWallDynamic>(InModel);
	InitValueStorage(NumFloatFields, 0, 0);
	AWallDynamic* Wall = WallActor.Get();
	if (!Wall)
	{
		return;
	}
	Wall->OnObjectRotationChanged.AddUniqueDynamic(this, &UWallViewModel::OnWallRotationChanged);
	if (UGUIWallBase* Widget = Wall->GUIWall.Get())
	{
		Widget->OnWallChanged.AddUniqueDynamic(this, &UWallViewModel::OnWallChanged);
		BoundWallWidget = Widget;
	}
	// Silent here, because the refresh event that follows already covers the first read.
	UpdateFields(false);
	BroadcastFieldChanged(RefreshEvent);
}

void UWallViewModel::OnFloatValueChanged(uint8 FieldId, float Value)
{
	AWallDynamic* Wall = WallActor.Get();
	UGUIWallBase* Widget = Wall ? Wall->GUIWall.Get() : nullptr;
	if (!Widget)
	{
		return;
	}
	// Taken before the setter runs, so the snapshot precedes the edit.
	Wall->RecordUndoSnapshot();
	switch (FieldId)
	{
	case 0:
		Widget->SetWallLength(Value);
		break;
	case 1:
		Widget->SetWallThickness(Value);
		break;
	case 2:
		Widget->SetWallHeight(Value);
		break;
	case 3:
		Widget->SetWallAngle(Value);
		break;
	default:
		break;
	}
}

void UWallViewModel::OnWallRotationChanged(FRotator NewRotation)
{
	UpdateAngleField(true);
}

void UWallViewModel::OnWallChanged()
{
	UpdateFields(true);
}

void UWallViewModel::BeginDestroy()
{
	UnbindWall();
	Super::BeginDestroy();
}

void UWallViewModel::UpdateFields(bool bNotify)
{
	const AWallDynamic* Wall = WallActor.Get();
	const UGUIWallBase* Widget = Wall ? Wall->GUIWall.Get() : nullptr;
	if (!Widget)
	{
		return;
	}
	// Only the length is rounded. The height comes from the wall, the other values from the
	// widget.
	TakeOverFloat(0, RoundHalfUp(Widget->Length), bNotify);
	TakeOverFloat(1, Widget->Thickness, bNotify);
	TakeOverFloat(2, Wall->GetWallHeight(), bNotify);
	UpdateAngleField(bNotify);
	if (bNotify)
	{
		BroadcastFieldChanged(RefreshEvent);
	}
}

void UWallViewModel::UpdateAngleField(bool bNotify)
{
	const AWallDynamic* Wall = WallActor.Get();
	const UGUIWallBase* Widget = Wall ? Wall->GUIWall.Get() : nullptr;
	if (!Widget)
	{
		return;
	}
	TakeOverFloat(3, Widget->Angle, bNotify);
}

void UWallViewModel::UnbindWall()
{
	if (AWallDynamic* Wall = WallActor.Get())
	{
		Wall->OnObjectRotationChanged.RemoveDynamic(this, &UWallViewModel::OnWallRotationChanged);
	}
	if (UGUIWallBase* Widget = BoundWallWidget.Get())
	{
		Widget->OnWallChanged.RemoveDynamic(this, &UWallViewModel::OnWallChanged);
	}
	BoundWallWidget.Reset();
}
