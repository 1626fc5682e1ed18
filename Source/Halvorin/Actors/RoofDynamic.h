#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/Interactable.h"
#include "Actors/Materials/TextureAssignable.h"
#include "DynamicMeshActor.h"
#include "RoofDynamic.generated.h"

class ARoomDynamic;
class UDynamicMeshComponent;

/**
 * The ceiling of one room. Its room spawns, fills, shows, hides and destroys it; its slots are saved in the room's
 * record and its undo snapshots are the room's, so the ceiling has no identity of its own.
 */
UCLASS()
class ARoofDynamic : public ADynamicMeshActor, public IInteractable, public ITextureAssignable
{
	GENERATED_BODY()

public:
	ARoofDynamic();

	UPROPERTY()
	TObjectPtr<UDynamicMeshComponent> CrownMoldingComponent;

	/** The ceiling's slot ("Roof Material") and the crown moulding's ("Crown Molding"), made by the room. */
	UPROPERTY()
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap> MeshToMaterialIndexTextureMap;

	bool bIsSelected = false;
	bool bIsLocked = false;

	/** The owning room's crown moulding switch; false without a room. */
	UFUNCTION()
	bool GetCrownMoldingEnabled() const;
	/** Switches the room's crown moulding as one undo step and rebuilds its mouldings. */
	UFUNCTION()
	void SetCrownMoldingEnabled(bool bEnable);

	// IInteractable
	void SetSelected(bool bInSelected) override;
	bool GetSelected() const override { return bIsSelected; }
	void LockObject(bool bInLocked) override { bIsLocked = bInLocked; }
	bool LockEnabled() const override { return bIsLocked; }
	ESelectableTypes GetSelectableType() const override { return ESelectableTypes::Roof; }
	void RecordUndoSnapshot() override;

	// ITextureAssignable
	TMap<TObjectPtr<UMeshComponent>, FMaterialTextureMap>& GetMeshToMaterialIndexTextureMap() override { return MeshToMaterialIndexTextureMap; }

protected:
	ARoomDynamic* GetRoom() const;
};
