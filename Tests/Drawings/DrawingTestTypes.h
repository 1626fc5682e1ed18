#pragma once

#include "CoreMinimal.h"
#include "GUI/Drawings/DrawingTypes.h"
#include "Blueprint/UserWidget.h"
#include "UObject/Object.h"
#include "DrawingTestTypes.generated.h"

class UGUIDrawingField;
class UGUITool;

/**
 * Hears the canvas's lists and the buttons' events by function name and writes one line per call, so a test can
 * check both what was called and in which order.
 */
UCLASS()
class UDrawingTestListener : public UObject
{
	GENERATED_BODY()

public:
	FString Name = TEXT("Listener");
	TArray<FString> Log;
	TArray<FVector2D> Moves;

	/** Set by tests that want handlers to act on the canvas. */
	UPROPERTY()
	TObjectPtr<UGUIDrawingField> Canvas;

	/** Removed from the cancel list by HandleCancelAndUnbindOther. */
	UPROPERTY()
	TObjectPtr<UDrawingTestListener> Other;

	UFUNCTION()
	void HandleMove(FVector2D Position);

	UFUNCTION()
	void HandleClick();

	UFUNCTION()
	void HandleCancel();

	/** The way plan widgets end a gesture: the handler unbinds itself on its first call. */
	UFUNCTION()
	void HandleCancelOnce();

	/** Unbinds itself and every binding of Other, and binds HandleClick to the cancel list, during a broadcast. */
	UFUNCTION()
	void HandleCancelAndUnbindOther();

	UFUNCTION()
	void HandleZoom(FVector2D NewScale);

	UFUNCTION()
	void HandlePan(FVector2D NewPosition);

	UFUNCTION()
	void HandleToolChanged(EDrawingTools NewTool);

	UFUNCTION()
	void HandleOptionClicked();

	UFUNCTION()
	void HandleOptionSelected(bool bIsSelected);

	UFUNCTION()
	void HandleToolSelected(UGUITool* Tool);
};

/** Starts a drag of its own on a left press, as a plan widget that is being moved does. */
UCLASS()
class UDrawingTestDragSource : public UUserWidget
{
	GENERATED_BODY()

public:
	int32 Cancels = 0;

protected:
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;
	void NativeOnDragCancelled(const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation) override { ++Cancels; }
};
