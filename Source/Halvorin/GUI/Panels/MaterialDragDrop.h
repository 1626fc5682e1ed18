#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "UObject/Interface.h"
#include "MaterialDragDrop.generated.h"

UINTERFACE(MinimalAPI, meta = (CannotImplementInterfaceInBlueprint))
class UMaterialDragDrop : public UInterface
{
	GENERATED_BODY()
};

/** A widget that can be dragged as a material onto a slot or onto the material panel's preview tile. */
class IMaterialDragDrop
{
	GENERATED_BODY()

public:
	/** The record a drop applies. */
	virtual FMaterialTextureData GetMaterialToApply() const = 0;
	/** True: the slot takes the material's own factors and a scale fitted to its size; false: the record as it is. */
	virtual bool UsesMaterialDefaults() const = 0;
	/** Ends the drag on the source, after a drop target took it. */
	virtual void DropCleanup() = 0;
};
