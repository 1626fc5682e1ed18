#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUI/Drawings/GUIHandleOwner.h"
#include "GUIFloorPlanMeasurement.generated.h"

class SCustomPolygon;
class UDragDropOperation;
class UGUIBaseHandle;
class UGUIDrawingField;
class UGUIFloorPlanImage;
class UGUIMeasurement;
class UOverlay;
class USizeBox;

/**
 * The scale line of a floor-plan underlay: the user clicks the two ends of a dimension printed on the image and
 * types its real length into the label; the image is then rescaled so that the line measures that length.
 */
UCLASS()
class UGUIFloorPlanMeasurement : public UUserWidget, public IGUIHandleOwner
{
	GENERATED_BODY()

public:
	/** Plan units. */
	UPROPERTY(Transient)
	FVector2D StartPosition = FVector2D::ZeroVector;

	UPROPERTY(Transient)
	FVector2D EndPosition = FVector2D::ZeroVector;

	/** Degrees, the direction of start to end. */
	UPROPERTY(Transient)
	float Angle = 0.0f;

	UPROPERTY(Transient)
	float Length = 0.0f;

	/** Hosts the bar. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOverlay> WallSlateContainer;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIBaseHandle> HandleStart;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIBaseHandle> HandleEnd;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UGUIMeasurement> Measurement;

	/** Its width is the line's length. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> MainSizeBox;

	UPROPERTY(Transient)
	TObjectPtr<UGUIDrawingField> DrawingField;

	UPROPERTY(Transient)
	TObjectPtr<UGUIFloorPlanImage> OwningFloorPlan;

	/** The handle being dragged is the start's. */
	bool bIsDraggingStart = false;
	TSharedPtr<SCustomPolygon> BarPolygon;

	/** The first click fixes the start. */
	UFUNCTION()
	void StartCreateMeasurement();

	/** The second click fixes the end; the user then types the real length. */
	UFUNCTION()
	void FinishCreateMeasurement();

	UFUNCTION()
	void HandleDrag(FVector2D MousePosition);

	/** The whole line follows the pointer. */
	UFUNCTION()
	void UpdateMeasurementPosition(FVector2D MousePosition);

	UFUNCTION()
	void MeasurementDragEnd(UDragDropOperation* Operation);

	/** A typed real length, on Enter or focus loss: the underlay is rescaled; anything unusable removes the line. */
	UFUNCTION()
	void ApplyScale(const FText& Text, ETextCommit::Type CommitMethod);

	UFUNCTION()
	void DestroyObject();

	void Init(UGUIDrawingField* Canvas, UGUIFloorPlanImage* Image);
	/** Onto the horizontal (first) or vertical through the end that stays, within the snap distance. */
	void SnapToAxis(FVector2D& Point);
	void UpdateMeasurementVisuals();

	/** A typed length in the display unit, read from its start (a decimal comma allowed), in centimetres. */
	static float ReadTypedLength(const FText& Text);

	// IGUIHandleOwner
	void OnHandleDragStart(uint8 HandleIndex) override;
	void OnHandleDragEnd() override;

	void ReleaseSlateResources(bool bReleaseChildren) override;

	static constexpr float BarThickness = 20.0f;

protected:
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

private:
	void SetSlotPosition(FVector2D Position);
	bool bIsBeingDestroyed = false;
};
