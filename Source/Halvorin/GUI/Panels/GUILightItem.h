#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "Templates/SubclassOf.h"
#include "GUILightItem.generated.h"

class ABaseLightActor;
class AHVPlayerController;
class UDragDropOperation;
class UImage;
class USizeBox;
class UTextBlock;
class UTexture2D;

/**
 * One tile of the toolbar's lights section. Dragging it into the 3D view spawns a light of LightActorClass at
 * (0, 0, 200) that follows every drag-over position the toolbar reports; when the drag ends without a widget taking
 * it, the light stays where it was last placed and its creation becomes one undo step. The tile also lights up
 * under the mouse.
 */
UCLASS()
class UGUILightItem : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Where a new light waits until the pointer reaches the scene. */
	static const FVector SpawnLocation;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> ItemBorder;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> ItemImage;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UTextBlock> ItemName;
	UPROPERTY(EditAnywhere, Category = "Light Item")
	TObjectPtr<UTexture2D> ItemIcon;
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<USizeBox> ContentSizeBox;
	UPROPERTY(EditAnywhere, Category = "Light Item")
	TSubclassOf<ABaseLightActor> LightActorClass;
	UPROPERTY(EditAnywhere, Category = "Light Item")
	FText ItemNameText;
	UPROPERTY(EditAnywhere, Category = "Light Item")
	FVector2D ContentSize = FVector2D(128.0, 24.0);
	UPROPERTY(EditAnywhere, Category = "Light Item")
	FVector2D ImageSize = FVector2D(16.0, 16.0);
	UPROPERTY(EditAnywhere, Category = "Light Item")
	FLinearColor HoveredBorderColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	UPROPERTY(EditAnywhere, Category = "Light Item")
	FLinearColor HoveredContentColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	UPROPERTY(EditAnywhere, Category = "Light Item")
	FLinearColor UnHoveredImageColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	UPROPERTY(EditAnywhere, Category = "Light Item")
	FLinearColor UnHoveredTextColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	UPROPERTY(EditAnywhere, Category = "Light Item")
	FLinearColor UnHoveredBorderColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);
	/** Given by the toolbar's set-up. */
	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> PlayerController;

	/** The drop: the drag ended without a widget taking it. */
	UFUNCTION()
	void DragCancelled(UDragDropOperation* InOperation);

protected:
	void NativePreConstruct() override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	// The main toolbar's side of a light drag, reached through the controller's DrawingTools.
	/** The toolbar canvas takes drag-over events while a drag is on. */
	void SetDragInProgress(bool bInProgress);
	/** Adds the light's UpdatePlacementPosition to the toolbar's OnDrawingToolsDragOver. */
	void BindDrawingToolsDragOver(ABaseLightActor* Light);
	/** Removes the light's UpdatePlacementPosition from the toolbar's OnDrawingToolsDragOver. */
	void UnbindDrawingToolsDragOver(ABaseLightActor* Light);
	/** The icons show while a light is dragged. */
	void ShowLightIcons();

private:
	void SetBorderColor(const FLinearColor& Color);
	/** Whether the toolbar the drag calls into is there. */
	bool HasDrawingTools() const;
};
