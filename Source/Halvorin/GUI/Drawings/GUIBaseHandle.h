#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Drawings/GUIHandleOwner.h"
#include "UObject/ScriptInterface.h"
#include "GUIBaseHandle.generated.h"

class UDragDropOperation;
class UImage;

/**
 * A small drag handle of a plan widget. A left drag on it tells its owner, which moves whatever the handle stands
 * for while the pointer moves; the plan has no drop targets, so every drag ends in DragCancelled.
 */
UCLASS()
class UGUIBaseHandle : public UUserWidget
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor NormalColor = FLinearColor(1.0f, 1.0f, 1.0f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor HoveredColor = FLinearColor(1.0f, 0.8f, 0.2f, 1.0f);

	UPROPERTY(EditAnywhere, Category = "Look")
	FLinearColor DraggingColor = FLinearColor(1.0f, 0.5f, 0.5f, 1.0f);

	/** Width and height of the image. */
	UPROPERTY(EditAnywhere, Category = "Look")
	float DefaultHandleSize = 10.0f;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> HandleImage;

	UPROPERTY()
	TScriptInterface<IGUIHandleOwner> OwnerInterface;

	/** Given by the owner. */
	uint8 HandleIndex = 0;
	bool bIsDragging = false;
	bool bIsSelected = false;
	bool bIsLocked = false;
	bool bIsHovered = false;

	virtual void Init(TScriptInterface<IGUIHandleOwner> Owner, uint8 Index);
	virtual void SetLocked(bool bLocked);
	virtual void SetSelected(bool bSelected);
	/** The drag ended; bound by name to the drag operation's cancel event. */
	UFUNCTION()
	virtual void DragCancelled(UDragDropOperation* InOperation);
	virtual void UpdateHandleVisuals();

	/** The image's desired size on both axes. */
	void SetHandleSize(float Size);

protected:
	void NativePreConstruct() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnMouseLeave(const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	void SetImageTint(const FLinearColor& Color);
};
