/*
 * Shows the size and wall position of an opening as rounded numbers and passes typed values on to
 * its actor. An edit goes only to the actor's setters; the fields themselves are re-read when the
 * actor announces a new scale, location or transform. A scale change refreshes size and position,
 * a location change only the position, and a transform change re-reads all six values under one
 * refresh event. The bindings made in Initialize are undone before another model is taken and
 * before destruction.
 */
#include "ViewModels/WallPlaceableViewModel.h"

#include "Actors/WallDynamic.h"
#include "Actors/WallPlaceableActor.h"
#include "Components/SceneComponent.h"

void UWallPlaceableViewModel::Initialize(UObject* InModel)
{
	// Must come before PlaceableActor is replaced: afterwards the former actor could no longer be
	// reached to remove the handlers.
	UnbindPlaceable();
	Super::Initialize(InModel);
	PlaceableActor = Cast<AWallPlaceableActor>(InModel);
	InitValueStorage(NumFloatFields, 0, 0);
	AWallPlaceableActor* Placeable = PlaceableActor.Get();
	if (!Placeable)
	{
		return;
	}
	Placeable->OnObjectScaleChanged.AddUniqueDynamic(this, &UWallPlaceableViewModel::OnScaleChanged);
	Placeable->OnObjectLocationChanged.AddUniqueDynamic(this, &UWallPlaceableViewModel::OnLocationChanged);
	Placeable->OnObjectTransformChanged.AddUniqueDynamic(this, &UWallPlaceableViewModel::OnTransformChanged);
	UpdateAllFields(true);
}

void UWallPlaceableViewModel::OnFloatValueChanged(uint8 FieldId, float Value)
{
	AWallPlaceableActor* Placeable = PlaceableActor.Get();
	if (!Placeable)
	{
		return;
	}
	switch (FieldId)
	{
	case 0:
		if (Value > 0.0f)
		{
			Placeable->SetNewWidth(Value);
		}
		break;
	case 1:
		if (Value > 0.0f)
		{
			Placeable->SetNewHeight(Value);
		}
		break;
	case 2:
		// Zero is a valid distance, as for an opening standing on the floor or touching a wall's
		// end, while a width or height must be above zero.
		if (Value >= 0.0f)
		{
			Placeable->SetNewZLocation(Value);
		}
		break;
	case 3:
		if (Value >= 0.0f)
		{
			Placeable->OnObjectRightDistanceChanged(Value);
		}
		break;
	case 4:
		if (Value >= 0.0f)
		{
			Placeable->OnObjectLeftDistanceChanged(Value);
		}
		break;
	case 5:
		if (Value >= 0.0f)
		{
			Placeable->UpdateWallPosition(Value);
		}
		break;
	default:
		break;
	}
}

bool UWallPlaceableViewModel::IsWindow() const
{
	const AWallPlaceableActor* Placeable = PlaceableActor.Get();
	return Placeable && Placeable->bIsWindow;
}

float UWallPlaceableViewModel::GetWallLength() const
{
	const AWallPlaceableActor* Placeable = PlaceableActor.Get();
	const AWallDynamic* Wall = Placeable ? Placeable->OwnerWall.Get() : nullptr;
	return Wall ? Wall->GetWallLength() : 1000.0f;
}

float UWallPlaceableViewModel::GetWallHeight() const
{
	const AWallPlaceableActor* Placeable = PlaceableActor.Get();
	const AWallDynamic* Wall = Placeable ? Placeable->OwnerWall.Get() : nullptr;
	return Wall ? Wall->GetWallHeight() : 500.0f;
}

void UWallPlaceableViewModel::OnScaleChanged(FVector NewScale)
{
	UpdateSizeFields(true);
	// A new width also moves the opening's edges, so the distances are re-read with the size.
	UpdatePositionFields(true);
}

void UWallPlaceableViewModel::OnLocationChanged(FVector NewLocation)
{
	UpdatePositionFields(true);
}

void UWallPlaceableViewModel::OnTransformChanged(FTransform NewTransform)
{
	UpdateAllFields(true);
}

void UWallPlaceableViewModel::BeginDestroy()
{
	UnbindPlaceable();
	Super::BeginDestroy();
}

void UWallPlaceableViewModel::UpdateAllFields(bool bNotify)
{
	// The values are taken over silently so that listeners get one RefreshEvent, not six separate
	// announcements before it.
	UpdateSizeFields(false);
	UpdatePositionFields(false);
	if (bNotify)
	{
		BroadcastFieldChanged(RefreshEvent);
	}
}

void UWallPlaceableViewModel::UpdateSizeFields(bool bNotify)
{
	const AWallPlaceableActor* Placeable = PlaceableActor.Get();
	const USceneComponent* Root = Placeable ? Placeable->GetRootComponent() : nullptr;
	if (!Root)
	{
		return;
	}
	// The bounds are multiplied by the scale for the size: a model 90 wide at a scale of -1.2
	// gives 108.
	const FBox Bounds = Placeable->GetModelBounds();
	const FVector Scale = Root->GetComponentScale();
	// A mirrored opening keeps its size: widths are typed positive and the actor keeps the mirroring sign.
	TakeOverFloat(0, RoundHalfUp(FMath::Abs(Scale.X) * (Bounds.Max.X - Bounds.Min.X)), bNotify);
	TakeOverFloat(1, RoundHalfUp(FMath::Abs(Scale.Z) * (Bounds.Max.Z - Bounds.Min.Z)), bNotify);
}

void UWallPlaceableViewModel::UpdatePositionFields(bool bNotify)
{
	const AWallPlaceableActor* Placeable = PlaceableActor.Get();
	const USceneComponent* Root = Placeable ? Placeable->GetRootComponent() : nullptr;
	if (!Root)
	{
		return;
	}
	const FBox Bounds = Placeable->GetModelBounds();
	// The lower edge, not the pivot: a pivot at 150 with Bounds.Min.Z at -60 gives 90.
	TakeOverFloat(2, RoundHalfUp(Root->GetComponentLocation().Z + Bounds.Min.Z), bNotify);
	TakeOverFloat(3, RoundHalfUp(Placeable->GetRightDistance()), bNotify);
	TakeOverFloat(4, RoundHalfUp(Placeable->GetLeftDistance()), bNotify);
	TakeOverFloat(5, RoundHalfUp(Placeable->GetWallPosition()), bNotify);
}

void UWallPlaceableViewModel::UnbindPlaceable()
{
	// An actor already destroyed leaves nothing to unbind, since the weak pointer then gives null.
	if (AWallPlaceableActor* Placeable = PlaceableActor.Get())
	{
		Placeable->OnObjectScaleChanged.RemoveDynamic(this, &UWallPlaceableViewModel::OnScaleChanged);
		Placeable->OnObjectLocationChanged.RemoveDynamic(this, &UWallPlaceableViewModel::OnLocationChanged);
		Placeable->OnObjectTransformChanged.RemoveDynamic(this, &UWallPlaceableViewModel::OnTransformChanged);
	}
}
