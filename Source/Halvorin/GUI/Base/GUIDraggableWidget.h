#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUIDraggableWidget.generated.h"

class UDragDropOperation;

/**
 * The base of the floating panels that sit in the game viewport (selection pop-ups, the copy menu, the material
 * assignment pop-up): placed centred, at an anchor with an offset or next to the pointer, always kept inside the
 * viewport, and moved by dragging it with the left button. Positions handed to the viewport are layout units
 * (pixels over the viewport's DPI scale) of the panel's alignment point.
 */
UCLASS()
class UGUIDraggableWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	UFUNCTION(BlueprintCallable)
	void CenterWindow();

	/** Puts the panel's alignment point at AnchorPercent of the viewport plus PixelOffset, kept inside. */
	UFUNCTION(BlueprintCallable)
	void SetViewportPosition(FVector2D AnchorPercent, FVector2D PixelOffset);

	/** Shows the panel (adding it to the viewport at ZOrder when it is not there) with its top-left at the pointer plus the offset. */
	UFUNCTION(BlueprintCallable)
	virtual void ShowAtMousePosition(FVector2D OffsetFromMouse, int32 ZOrder);

	UFUNCTION()
	virtual void HandleDragUpdate(UDragDropOperation* Operation);

	UFUNCTION()
	virtual void OnDragOperationCancelled(UDragDropOperation* Operation);

	FVector2D GetDragOffset() const { return DragOffset; }

protected:
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	/** The viewport's DPI scale, a value not above 0 counting as 1. */
	float GetSafeViewportScale() const;
	/** The usable area in layout units. */
	FVector2D GetViewportLayoutSize() const;
	/** Places the panel with its top-left at TopLeft, kept inside the viewport. */
	void PlaceTopLeftClamped(FVector2D TopLeft, FVector2D Alignment);

	/** Pointer minus the panel's top-left at the start of a drag, in physical pixels. */
	FVector2D DragOffset = FVector2D::ZeroVector;
	FVector2D DragAlignment = FVector2D::ZeroVector;
};
