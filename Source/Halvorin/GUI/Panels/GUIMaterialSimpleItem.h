#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/TextureAssignable.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Panels/MaterialDragDrop.h"
#include "GUI/Panels/MaterialPickerState.h"
#include "Templates/SubclassOf.h"
#include "UObject/ScriptInterface.h"
#include "GUIMaterialSimpleItem.generated.h"

class AHVPlayerController;
class UDragDropOperation;
class UGUIDragDropVisual;
class UImage;
class UMeshComponent;
class UTextureRenderTarget2D;

/**
 * The material panel's preview of the edited slot. Dragged onto another slot it copies the edited slot's whole
 * record there; a material dropped onto it goes to the edited slot; hovering it highlights that slot in the scene.
 */
UCLASS()
class UGUIMaterialSimpleItem : public UUserWidget, public IMaterialDragDrop
{
	GENERATED_BODY()

public:
	/** Shows the preview render target through its dynamic material's "Texture" parameter. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> PreviewImage;

	UPROPERTY(EditAnywhere, Category = "Tile")
	TSubclassOf<UGUIDragDropVisual> DragDropVisualClass;

	UPROPERTY(Transient)
	FMaterialPickerState DragHoverState;

	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;

	UPROPERTY(Transient)
	TScriptInterface<ITextureAssignable> CachedActor;

	UPROPERTY(Transient)
	TObjectPtr<UMeshComponent> CachedMesh;

	/** The edited slot; -1 once the panel closed. */
	int32 CachedMaterialIndex = -1;

	UPROPERTY(Transient)
	TObjectPtr<UTextureRenderTarget2D> CachedRenderTarget;

	/** A drop onto this tile was just handled. */
	bool bDropHandled = false;
	/** This tile is the source of a running drag. */
	bool bIsDragging = false;

	/** The toolbar's drag-over position while this tile is dragged. */
	UFUNCTION()
	void HandleDragOver(FVector2D ScreenPosition);

	/** A release that no widget took: over the scene it applies the material or, with Shift, asks how widely. */
	UFUNCTION()
	void DragCancelled(UDragDropOperation* Operation);

	// A copy of the edited slot's whole record, applied as it is.
	FMaterialTextureData GetMaterialToApply() const override;
	bool UsesMaterialDefaults() const override { return false; }
	void DropCleanup() override;

protected:
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;
	void NativeOnDragEnter(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;
	void NativeOnDragLeave(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;
	bool NativeOnDrop(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override;

private:
	/** Ends the toolbar's drag mode and stops following its positions. */
	void StopFollowingToolbar();
};
