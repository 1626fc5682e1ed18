/*
 * Keeps five numbered floats in step with a beam and its plan widget. An edit reaches
 * OnFloatValueChanged, which passes it to the widget or the actor; the beam's own changes return
 * through its two delegates and are taken over without being applied again. Initialize has to come
 * first, since it sizes the storage and binds those delegates.
 */
#include "ViewModels/BeamViewModel.h"

#include "Actors/BeamDynamic.h"
#include "GUI/Drawings/GUIBeam.h"

void UBeamViewModel::Initialize(UObject* InModel)
{
	// Must run while BeamActor still points to the previous beam, which would otherwise keep
	// calling this view model.
	UnbindBeam();
	Super::Initialize(InModel);
	BeamActor = Cast<ABeamDynamic>(InModel);
	InitValueStorage(NumFloatFields, 0, 0);
	ABeamDynamic* Beam = BeamActor.Get();
	if (!Beam)
	{
		return;
	}
	Beam->OnObjectRotationChanged.AddUniqueDynamic(this, &UBeamViewModel::OnBeamRotationChanged);
	Beam->OnObjectTransformChanged.AddUniqueDynamic(this, &UBeamViewModel::OnBeamTransformChanged);
	UpdateFields(false);
	BroadcastFieldChanged(RefreshEvent);
}

void UBeamViewModel::OnFloatValueChanged(uint8 FieldId, float Value)
{
	ABeamDynamic* Beam = BeamActor.Get();
	UGUIBeam* Widget = Beam ? Beam->GUIBeam.Get() : nullptr;
	if (!Widget)
	{
		return;
	}
	// Taken before any setter runs, so it sees the beam as it was before the edit.
	Beam->RecordUndoSnapshot();
	switch (FieldId)
	{
	// The setter takes all dimensions at once, so the two that were not edited are passed back
	// from the widget.
	case 0:
		Widget->SetBeamProperties(Widget->BeamType, Value, Widget->Width, Widget->Height);
		break;
	case 1:
		Widget->SetBeamProperties(Widget->BeamType, Widget->Length, Value, Widget->Height);
		break;
	case 2:
		Widget->SetBeamProperties(Widget->BeamType, Widget->Length, Widget->Width, Value);
		break;
	case 3:
	{
		FVector Location = Beam->GetActorLocation();
		Location.Z = Value;
		Beam->SetObjectLocation(Location);
		break;
	}
	case 4:
	{
		FRotator Rotation = Beam->GetActorRotation();
		Rotation.Yaw = Value;
		Beam->SetObjectRotation(Rotation);
		break;
	}
	default:
		break;
	}
}

void UBeamViewModel::OnBeamRotationChanged(FRotator NewRotation)
{
	// A yaw of -90 is stored as 270.
	TakeOverFloat(4, NormalizeAngle(NewRotation.Yaw), true);
}

void UBeamViewModel::OnBeamTransformChanged(FTransform NewTransform)
{
	UpdateFields(true);
}

void UBeamViewModel::BeginDestroy()
{
	UnbindBeam();
	Super::BeginDestroy();
}

void UBeamViewModel::UpdateFields(bool bNotify)
{
	const ABeamDynamic* Beam = BeamActor.Get();
	const UGUIBeam* Widget = Beam ? Beam->GUIBeam.Get() : nullptr;
	if (!Widget)
	{
		return;
	}
	TakeOverFloat(0, Widget->Length, bNotify);
	TakeOverFloat(1, Widget->Width, bNotify);
	TakeOverFloat(2, Widget->Height, bNotify);
	TakeOverFloat(3, Widget->Elevation, bNotify);
	TakeOverFloat(4, Widget->Angle, bNotify);
	if (bNotify)
	{
		BroadcastFieldChanged(RefreshEvent);
	}
}

void UBeamViewModel::UnbindBeam()
{
	if (ABeamDynamic* Beam = BeamActor.Get())
	{
		Beam->OnObjectRotationChanged.RemoveDynamic(this, &UBeamViewModel::OnBeamRotationChanged);
		Beam->OnObjectTransformChanged.RemoveDynamic(this, &UBeamViewModel::OnBeamTransformChanged);
	}
}
