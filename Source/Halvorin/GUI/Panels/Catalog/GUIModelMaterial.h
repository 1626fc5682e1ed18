#pragma once

#include "CoreMinimal.h"
#include "GUI/Panels/Catalog/GUIModelBase.h"
#include "Templates/SubclassOf.h"
#include "GUIModelMaterial.generated.h"

class UGUIDragDropVisual;

/**
 * The tile of a catalog material. A left press starts a drag that carries the tile itself, shown under the pointer
 * by a drag visual with the tile's thumbnail; what the drag does over the scene belongs to the material drag.
 */
UCLASS()
class UGUIModelMaterial : public UGUIModelBase
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Tile")
	TSubclassOf<UGUIDragDropVisual> DragDropVisualClass;

	void ResetTile(UObject* ListItem) override;
	void DragCancelled(UDragDropOperation* Operation) override;

protected:
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	// Hooks of the material drag (slot highlight under the pointer, apply on release). Each does nothing until
	// that drag exists.
	/** Starts following the toolbar's drag-over positions with the material of this tile's entry. */
	virtual void BeginMaterialDrag(UDragDropOperation* Operation) {}
	/** Applies the material to the highlighted slot (or opens the assignment pop-up) and ends the highlight. */
	virtual void EndMaterialDrag(UDragDropOperation* Operation) {}
	/** Clears the slot highlight left by an earlier drag. */
	virtual void ClearDragHover() {}
};
