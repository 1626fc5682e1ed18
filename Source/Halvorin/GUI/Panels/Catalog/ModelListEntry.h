#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/SceneObjectTypes.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "Projects/ModelItemData.h"
#include "UObject/Object.h"
#include "ModelListEntry.generated.h"

/**
 * The list item behind every catalog, replacement, local and generated tile: the item's record and how it is
 * placed, derived once from its SnapTo.
 */
UCLASS(BlueprintType)
class UModelListEntry : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	FModelItemData ModelData;

	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	ESelectableTypes SelectableType = ESelectableTypes::FloorPlaceable;

	/** A door or window, placed through a plan widget on a wall. */
	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	bool bUseWallWidget = false;

	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	bool bIsDoor = false;

	/** Shown by the replacement browser: its tiles neither drag nor place. */
	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	bool bIsReplacing = false;

	/** Copies the record; an empty or unknown SnapTo is a floor object. */
	UFUNCTION(BlueprintCallable, Category = "Catalog")
	void InitFromModelData(const FModelItemData& InModelData);

	/** The kind of door or window this entry places (compared whole, ignoring case); meaningful for wall widgets. */
	EPlaceableTypes GetPlaceableType() const;

	/** The door or window kind of a SnapTo text, by the door table or the window table. */
	static EPlaceableTypes PlaceableTypeFromSnapTo(const FString& SnapTo, bool bDoor);
};
