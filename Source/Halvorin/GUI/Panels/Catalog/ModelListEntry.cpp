/*
 * Turns the SnapTo text of a model record into the way the item is placed. InitFromModelData sorts
 * it into a broad selectable type and sets the door and wall-widget flags. GetPlaceableType later
 * matches the same text against a table of exact kinds, and bIsDoor picks the table, so the record
 * has to be filled in first.
 */
#include "GUI/Panels/Catalog/ModelListEntry.h"

void UModelListEntry::InitFromModelData(const FModelItemData& InModelData)
{
	ModelData = InModelData;
	// Set again on each call, so an entry filled a second time keeps nothing of its former record.
	SelectableType = ESelectableTypes::FloorPlaceable;
	bUseWallWidget = false;
	bIsDoor = false;

	const FString& SnapTo = ModelData.SnapTo;
	if (SnapTo.Equals(TEXT("floor"), ESearchCase::IgnoreCase))
	{
		SelectableType = ESelectableTypes::FloorPlaceable;
	}
	else if (SnapTo.Equals(TEXT("wall"), ESearchCase::IgnoreCase))
	{
		SelectableType = ESelectableTypes::WallAttachable;
	}
	else if (SnapTo.Equals(TEXT("ceiling"), ESearchCase::IgnoreCase))
	{
		SelectableType = ESelectableTypes::CeilingAttachable;
	}
	else if (SnapTo.Equals(TEXT("niche"), ESearchCase::IgnoreCase))
	{
		SelectableType = ESelectableTypes::Niche;
	}
	else if (SnapTo.Contains(TEXT("door"), ESearchCase::IgnoreCase))
	{
		// Matched by substring, because the text may carry a kind, as in "door:glass_door". Doors
		// are tested before windows, so a text holding both words is a door.
		bIsDoor = true;
		SelectableType = ESelectableTypes::WallPlaceable;
		bUseWallWidget = true;
	}
	else if (SnapTo.Contains(TEXT("window"), ESearchCase::IgnoreCase))
	{
		SelectableType = ESelectableTypes::WallPlaceable;
		bUseWallWidget = true;
	}
}

EPlaceableTypes UModelListEntry::GetPlaceableType() const
{
	return PlaceableTypeFromSnapTo(ModelData.SnapTo, bIsDoor);
}

EPlaceableTypes UModelListEntry::PlaceableTypeFromSnapTo(const FString& SnapTo, bool bDoor)
{
	struct FKind
	{
		const TCHAR* SnapTo;
		EPlaceableTypes Type;
	};
	static const FKind DoorKinds[] = {
		{TEXT("door:door_opening"), EPlaceableTypes::DoorOpening},
		{TEXT("door:double_door"), EPlaceableTypes::DoubleDoor},
		{TEXT("door:unequal_door"), EPlaceableTypes::UnequalDoor},
		{TEXT("door:sliding_door"), EPlaceableTypes::SlidingDoor},
		{TEXT("door:outdoor"), EPlaceableTypes::OutDoor},
		{TEXT("door:glass_door"), EPlaceableTypes::GlassDoor},
	};
	static const FKind WindowKinds[] = {
		{TEXT("window:window_opening"), EPlaceableTypes::WindowOpening},
		{TEXT("window:double_window"), EPlaceableTypes::DoubleWindow},
		{TEXT("window:french_window"), EPlaceableTypes::FrenchWindow},
	};
	if (bDoor)
	{
		for (const FKind& Kind : DoorKinds)
		{
			if (SnapTo.Equals(Kind.SnapTo, ESearchCase::IgnoreCase))
			{
				return Kind.Type;
			}
		}
		// A door text outside the table, plain "door" for example, ends up here.
		return EPlaceableTypes::InDoor;
	}
	for (const FKind& Kind : WindowKinds)
	{
		if (SnapTo.Equals(Kind.SnapTo, ESearchCase::IgnoreCase))
		{
			return Kind.Type;
		}
	}
	// Reached by plain "window" and by a non-door text such as "floor".
	return EPlaceableTypes::Window;
}
