#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Catalog/GUIModelBase.h"
#include "GUI/Panels/MaterialDragDrop.h"
#include "GUI/Panels/MaterialPickerState.h"
#include "Templates/SubclassOf.h"
#include "GUIModelMaterial.generated.h"

class UGUIDragDropVisual;

/**
 * The tile of a catalog material. A left press starts a drag that carries the tile itself, shown under the pointer
 * by a drag visual with the tile's thumbnail; what the drag does over the scene belongs to the material drag.
 */
UCLASS()
class UGUIModelMaterial : public UGUIModelBase, public IMaterialDragDrop
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Tile")
	TSubclassOf<UGUIDragDropVisual> DragDropVisualClass;

	/** The slot highlighted under the pointer while this tile is dragged. */
	UPROPERTY(Transient)
	FMaterialPickerState DragHoverState;

	void ResetTile(UObject* ListItem) override;
	void DragCancelled(UDragDropOperation* Operation) override;

	/** The toolbar's drag-over position while this tile is dragged. */
	UFUNCTION()
	void HandleDragOver(FVector2D ScreenPosition);

	// A new record of the tile entry's material with its defaults; the slot takes the material's own values.
	FMaterialTextureData GetMaterialToApply() const override;
	bool UsesMaterialDefaults() const override { return true; }
	void DropCleanup() override;

protected:
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	/** Starts following the toolbar's drag-over positions with the material of this tile's entry. */
	virtual void BeginMaterialDrag(UDragDropOperation* Operation);
	/** Applies the material to the highlighted slot (or, with Shift, opens the assignment pop-up) and ends the highlight. */
	virtual void EndMaterialDrag(UDragDropOperation* Operation);
	/** Clears the slot highlight left by an earlier drag. */
	virtual void ClearDragHover();
	/** Ends the toolbar's drag mode and stops following its positions. */
	void StopFollowingToolbar();
};
