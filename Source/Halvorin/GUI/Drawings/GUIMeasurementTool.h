#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Drawings/GUIHandleOwner.h"
#include "GUIMeasurementTool.generated.h"

class AHVPlayerController;
class UButton;
class UGUIBaseHandle;
class UGUIDrawingField;
class UGUIMeasurement;
class USizeBox;

/**
 * A free measuring line on the plan: a bar of the line's length turned along it, with a handle at each end, the
 * length label and a delete button. The first click fixes the start, the pointer drags the end and the second
 * click finishes it; afterwards either end moves by its handle. Lines are saved with the project and their end
 * drags are undo steps; creating and deleting one is not.
 */
UCLASS()
class UGUIMeasurementTool : public UUserWidget, public IGUIHandleOwner, public ISaveInterface
{
	GENERATED_BODY()

public:
	/** Its width is the line's length. */
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<USizeBox> MainSizeBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIMeasurement> Measurement;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> HandleStart;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UGUIBaseHandle> HandleEnd;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> DestroyButton;

	UPROPERTY(Transient)
	TObjectPtr<UGUIDrawingField> DrawingField;

	UPROPERTY(Transient)
	TObjectPtr<AHVPlayerController> HVPlayerController;

	UPROPERTY()
	FString InstanceUniqueId;

	/** Plan units. */
	FVector2D StartPosition = FVector2D::ZeroVector;
	FVector2D EndPosition = FVector2D::ZeroVector;
	/** Centimetres. */
	float Length = 0.0f;
	/** Degrees, atan2 of the line's direction. */
	float Angle = 0.0f;
	/** The start is the end that moves. */
	bool bIsDraggingStart = false;

	/** The first click: the start is fixed and the end follows the pointer. */
	UFUNCTION()
	void StartCreation();

	UFUNCTION()
	void HandleDrag(FVector2D MousePosition);

	/** The second click. */
	UFUNCTION()
	void FinishCreation();

	/** The delete button, a cancel while drawing, or a line never measured. */
	UFUNCTION()
	void DestroyObject();

	/** Project loading and the canvas's tool: the canvas, the controller, the handles and the delete button. */
	void Init(UGUIDrawingField* Canvas, AHVPlayerController* Controller);
	/** Onto the horizontal or vertical through the fixed end, within the snap distance. */
	void SnapToAxis(FVector2D& Point);
	void UpdateMeasurementVisuals();

	// IGUIHandleOwner
	void OnHandleDragStart(uint8 HandleIndex) override;
	void OnHandleDragEnd() override;

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::MeasurementTool; }

protected:
	void NativePreConstruct() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;

private:
	void InitCanvasSlot();
	void SetSlotPosition(FVector2D Position);
	/** Leaves every list of the canvas and hides the guide lines. */
	void UnbindFromCanvas();
};
