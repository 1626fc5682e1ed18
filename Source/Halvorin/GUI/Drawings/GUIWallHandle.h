#pragma once

#include "CoreMinimal.h"
#include "GUI/Drawings/GUIBaseHandle.h"
#include "GUIWallHandle.generated.h"

class UGUIWallBase;

/**
 * The handle at one end of a wall (index 0 the start, 1 the end). It also records the wall ends joined to this
 * one: joins are symmetric, never list a handle twice or the handle itself, and all ends that meet at one point
 * are joined to each other. Joins are not saved; they are found again from the positions.
 */
UCLASS()
class UGUIWallHandle : public UGUIBaseHandle
{
	GENERATED_BODY()

public:
	/** The wall ends joined to this one. */
	UPROPERTY()
	TArray<TObjectPtr<UGUIWallHandle>> ConnectedHandles;

	UPROPERTY()
	TObjectPtr<UGUIWallBase> OwningWall;

	/** Tint of a joined handle whose wall is not selected. */
	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor ConnectedColor = FLinearColor(0.2f, 1.0f, 0.2f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Look")
	float ConnectedSize = 15.0f;

	/** True while ConnectedHandles is not empty. */
	bool bIsConnected = false;

	void Init(TScriptInterface<IGUIHandleOwner> Owner, uint8 Index) override;
	void SetLocked(bool bLocked) override;
	void SetSelected(bool bSelected) override;
	/** Ends the owner's drag and then the drags of every wall joined here, which followed this handle. */
	void DragCancelled(UDragDropOperation* InOperation) override;
	void UpdateHandleVisuals() override;

	/** One direction of a join; joining two handles calls it on both. */
	void Connect(UGUIWallHandle* Other);
	void RemoveAllConnections();
	/** The end leaves its joint (its wall goes, or it is pulled out); the walls left behind lose their mitre there. */
	void DisconnectAndUpdate();

	/** Whether this end is its wall's start. */
	bool IsStartHandle() const { return HandleIndex == 0; }
	/** The other end handle of the same wall; null without a wall. */
	UGUIWallHandle* GetFarHandle() const;
	/** The drawn point of this end: the wall's aligned start or end point. */
	FVector2D GetDrawnPoint() const;
	/** The joined handles that still exist and belong to a wall. */
	TArray<UGUIWallHandle*> GetValidConnections() const;

protected:
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	/** Removes Other from this list only, clearing bIsConnected when the list empties. */
	void RemoveFromList(UGUIWallHandle* Other);
	/** ResetEndJoin of this end on its wall. */
	void ResetOwnEnd();
};
