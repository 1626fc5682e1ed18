#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Catalog/GUIModelBase.h"
#include "GUIModelItem.generated.h"

class AActor;
class ABaseGLTFActor;
class AWallPlaceableActor;
class UGUIPlaceable;
class UTexture2D;

/**
 * The tile of a catalog model. Dragged over the 3D view it spawns the model, which follows the pointer through the
 * main toolbar's drag-over event and lands as one undo step on release; a door or window tile in the plan view is
 * placed by a click instead, its plan widget following the pointer until it is put on a wall.
 */
UCLASS()
class UGUIModelItem : public UGUIModelBase
{
	GENERATED_BODY()

public:
	/** Filled by SetCachedTexture. */
	UPROPERTY(Transient)
	TMap<FString, TObjectPtr<UTexture2D>> MaterialTextureCache;

	/** The model being dragged. */
	UPROPERTY(Transient)
	TObjectPtr<ABaseGLTFActor> SpawnedActor;

	/** The plan widget of the door or window being placed. */
	UPROPERTY(Transient)
	TObjectPtr<UGUIPlaceable> ActivePlaceableWidget;

	/** A press on a door or window tile in the plan view asked for placement by click. */
	bool bClickToPlace = true;

	UFUNCTION(BlueprintCallable, Category = "Tile")
	void SetCachedTexture(UTexture2D* Texture, const FString& ModelId);

	void ResetTile(UObject* ListItem) override;
	void DragCancelled(UDragDropOperation* Operation) override;

protected:
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonUp(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	// The main toolbar, reached through the controller's DrawingTools; without it a drag follows nothing.
	/** The toolbar canvas takes drag-over events while a drag is on. */
	virtual void SetDragInProgress(bool bInProgress);
	/** Adds the actor's UpdatePlacementPosition to the toolbar's OnDrawingToolsDragOver. */
	virtual void BindDrawingToolsDragOver(AActor* Placed);
	/** Removes the actor's UpdatePlacementPosition from the toolbar's OnDrawingToolsDragOver. */
	virtual void UnbindDrawingToolsDragOver(AActor* Placed);

	/** The door or window of the plan widget being placed, if any. */
	AWallPlaceableActor* GetActivePlaceable() const;
	/** Spawns the entry's model at the origin with its asset, id and tags set before its construction runs. */
	ABaseGLTFActor* SpawnModelActor(const UModelListEntry& Entry);
};
