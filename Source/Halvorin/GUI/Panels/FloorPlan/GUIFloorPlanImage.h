#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "GUIFloorPlanImage.generated.h"

class UDragDropOperation;
class UGUIDrawingField;
class UImage;
class UOptionButton;
class USizeBox;
class UTexture2D;

/**
 * An imported floor-plan image laid semi-transparently under the plan, to trace over. It starts 1000 plan units
 * wide with the image's own aspect, its slot position at the middle of its left edge; it can be dragged, given a
 * real scale with the scale line, deleted, and sent to the AI import.
 */
UCLASS()
class UGUIFloorPlanImage : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Its width and height overrides are the image's size on the plan. */
	UPROPERTY(meta = (BindWidget))
	TObjectPtr<USizeBox> ImageSizeBox;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UImage> FloorPlanImage;

	/** The frame, tinted while the image is dragged. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> DragImageBackground;

	/** A toggle: its selected state flips with each click. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> SetScaleButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> DeleteButton;

	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UOptionButton> AIGenerateButton;

	UPROPERTY(Transient)
	TObjectPtr<UGUIDrawingField> DrawingField;

	UPROPERTY(Transient)
	TObjectPtr<UTexture2D> Texture;

	/** The imported file, which the AI import sends. */
	UPROPERTY(Transient)
	FString SourcePath;

	/** Pixels. */
	FVector2D NativeImageSize = FVector2D::ZeroVector;
	/** Slot position minus the pointer at the press. */
	FVector2D DragOffset = FVector2D::ZeroVector;
	/** A real scale has been applied; the AI import's plan width never replaces it. */
	bool bIsScaled = false;
	bool bIsAIGenerationInProgress = false;

	/** On: starts a scale line; off: removes it. */
	UFUNCTION()
	void OnSetScaleClicked();

	UFUNCTION()
	void OnDeleteClicked();

	UFUNCTION()
	void OnAIGenerateClicked();

	UFUNCTION()
	void UpdatePosition(FVector2D MousePosition);

	UFUNCTION()
	void StopDragging(UDragDropOperation* Operation);

	void Init(UGUIDrawingField* Canvas, UTexture2D* InTexture, const FString& Path);
	/** Grows or shrinks the image by Real / Measured about its slot position; the scale line goes either way. */
	void ApplyScaleFactor(float MeasuredLength, float RealLength);
	/** The size box's overrides; the pixel size when there is no size box. */
	FVector2D GetImageSize() const;
	/** Plan coordinates of the image's top-left corner. */
	FVector2D GetImageTopLeft() const;
	/** The AI button is disabled while a request runs and deselected when it ends. */
	void SetAIGenerationInProgress(bool bInProgress);

	static constexpr float InitialWidth = 1000.0f;
	static constexpr float ImageOpacity = 0.3f;

protected:
	void NativeOnInitialized() override;
	FReply NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent) override;
	void NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation) override;

	/** Starts the AI import through the owning controller. */
	virtual void StartAIGeneration();

private:
	FVector2D GetSlotPosition() const;
};
