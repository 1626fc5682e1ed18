/*
 * Shows a picture on the drawing field at a size held in the size box's overrides, and moves and
 * rescales it there. A left press stores the pointer offset, the detected drag subscribes
 * UpdatePosition to the field's pointer moves, and a drop or cancel unsubscribes it. The scale
 * button asks the field for a measurement, whose lengths come back through ApplyScaleFactor. Init
 * has to run first, since most of the work goes through the drawing field it stores.
 */
#include "GUI/Panels/FloorPlan/GUIFloorPlanImage.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/CanvasPanelSlot.h"
#include "Components/Image.h"
#include "Components/SizeBox.h"
#include "Core/HVPlayerController.h"
#include "Engine/Texture2D.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "InputCoreTypes.h"

namespace
{
const FLinearColor DraggingTint(0.027321f, 0.502886f, 0.973445f, 1.0f);
const FLinearColor IdleTint(1.0f, 0.0f, 0.509f, 1.0f);
} // namespace

void UGUIFloorPlanImage::NativeOnInitialized()
{
	Super::NativeOnInitialized();
	if (SetScaleButton)
	{
		SetScaleButton->OnClicked.AddUniqueDynamic(this, &UGUIFloorPlanImage::OnSetScaleClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUIFloorPlanImage::OnDeleteClicked);
	}
	if (AIGenerateButton)
	{
		AIGenerateButton->OnClicked.AddUniqueDynamic(this, &UGUIFloorPlanImage::OnAIGenerateClicked);
	}
}

void UGUIFloorPlanImage::Init(UGUIDrawingField* Canvas, UTexture2D* InTexture, const FString& Path)
{
	DrawingField = Canvas;
	Texture = InTexture;
	SourcePath = Path;
	// A null texture gives a zero size, which skips the sizing below and makes ApplyScaleFactor
	// leave the size alone.
	NativeImageSize = InTexture ? FVector2D(InTexture->GetSizeX(), InTexture->GetSizeY()) : FVector2D::ZeroVector;
	if (FloorPlanImage)
	{
		FloorPlanImage->SetBrushFromTexture(InTexture);
		FloorPlanImage->SetRenderOpacity(ImageOpacity);
	}
	if (ImageSizeBox && NativeImageSize.X > 0.0)
	{
		ImageSizeBox->SetWidthOverride(InitialWidth);
		// The aspect is kept: 2000 by 1500 pixels become 1000 wide and 1000 / 2000 * 1500 = 750
		// high.
		ImageSizeBox->SetHeightOverride(float(InitialWidth / NativeImageSize.X * NativeImageSize.Y));
	}
}

FReply UGUIFloorPlanImage::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	// A tool waiting for canvas clicks (the scale line, a wall) is traced over the image: the press goes on to
	// the canvas instead of picking the image up.
	if (DrawingField && DrawingField->ClickList.IsBound())
	{
		return FReply::Unhandled();
	}
	if (DrawingField)
	{
		// Keeps the grabbed point under the pointer, so the image does not jump when the drag
		// begins. A slot at (100, 50) pressed at (130, 60) stores (-30, -10); with the pointer at
		// (230, 60), UpdatePosition puts the slot at (200, 50).
		DragOffset = GetSlotPosition() - DrawingField->MousePositionOnCanvas;
	}
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIFloorPlanImage::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	UDragDropOperation* Operation = NewObject<UDragDropOperation>(this);
	// Both ways a drag can end lead to StopDragging; otherwise the image would go on following the
	// pointer.
	Operation->OnDragCancelled.AddUniqueDynamic(this, &UGUIFloorPlanImage::StopDragging);
	Operation->OnDrop.AddUniqueDynamic(this, &UGUIFloorPlanImage::StopDragging);
	OutOperation = Operation;
	if (DrawingField)
	{
		// The operation itself moves nothing: the position comes from the canvas's pointer list,
		// already in plan coordinates.
		DrawingField->PointerMoveList.AddUniqueDynamic(this, &UGUIFloorPlanImage::UpdatePosition);
	}
	if (DragImageBackground)
	{
		DragImageBackground->SetColorAndOpacity(DraggingTint);
	}
	SetCursor(EMouseCursor::GrabHandClosed);
}

void UGUIFloorPlanImage::UpdatePosition(FVector2D MousePosition)
{
	if (UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot))
	{
		CanvasSlot->SetPosition(MousePosition + DragOffset);
	}
}

void UGUIFloorPlanImage::StopDragging(UDragDropOperation* Operation)
{
	if (DrawingField)
	{
		DrawingField->PointerMoveList.RemoveDynamic(this, &UGUIFloorPlanImage::UpdatePosition);
	}
	if (DragImageBackground)
	{
		DragImageBackground->SetColorAndOpacity(IdleTint);
	}
	SetCursor(EMouseCursor::GrabHand);
}

void UGUIFloorPlanImage::OnSetScaleClicked()
{
	if (!DrawingField)
	{
		return;
	}
	// The click has already flipped the toggle, so selected means that it was switched on just
	// now.
	if (SetScaleButton && SetScaleButton->IsWidgetSelected())
	{
		DrawingField->ResetFloorPlanMeasurement(this);
	}
	else
	{
		DrawingField->CancelFloorPlanMeasurement();
	}
}

void UGUIFloorPlanImage::OnDeleteClicked()
{
	if (DrawingField)
	{
		DrawingField->CancelFloorPlanMeasurement();
		// Ends a drag still in progress, so the canvas stops calling a removed widget.
		DrawingField->PointerMoveList.RemoveAll(this);
		// Otherwise the AI import would still send the image the user has just removed.
		if (DrawingField->ActiveFloorPlanImage == this)
		{
			DrawingField->ActiveFloorPlanImage = nullptr;
		}
	}
	RemoveFromParent();
}

void UGUIFloorPlanImage::OnAIGenerateClicked()
{
	// Guards the start itself as well as the button, so one request runs at a time.
	if (bIsAIGenerationInProgress)
	{
		return;
	}
	StartAIGeneration();
}

void UGUIFloorPlanImage::StartAIGeneration()
{
	if (AHVPlayerController* Controller = Cast<AHVPlayerController>(GetOwningPlayer()))
	{
		Controller->GenerateFloorPlanWithAI();
	}
}

void UGUIFloorPlanImage::SetAIGenerationInProgress(bool bInProgress)
{
	bIsAIGenerationInProgress = bInProgress;
	if (AIGenerateButton)
	{
		AIGenerateButton->SetIsEnabled(!bInProgress);
		if (!bInProgress)
		{
			AIGenerateButton->SetSelected(false);
		}
	}
}

void UGUIFloorPlanImage::ApplyScaleFactor(float MeasuredLength, float RealLength)
{
	// Zero and negative lengths would collapse the image or divide by zero, and an infinite real
	// length would give an unusable size.
	if (ImageSizeBox && DrawingField && !NativeImageSize.IsZero() && NativeImageSize.X > 0.0 && MeasuredLength > 0.0f && RealLength > 0.0f && FMath::IsFinite(RealLength))
	{
		// Plan units per pixel. A 2000 pixel wide image shown 1000 wide has 0.5; a line measuring
		// 200 that is really 300 gives 0.5 * 300 / 200 = 0.75, so the new width is 1500.
		const double Current = GetImageSize().X / NativeImageSize.X;
		const double Factor = Current * double(RealLength) / double(MeasuredLength);
		ImageSizeBox->SetWidthOverride(float(Factor * NativeImageSize.X));
		ImageSizeBox->SetHeightOverride(float(Factor * NativeImageSize.Y));
		bIsScaled = true;
		if (SetScaleButton)
		{
			SetScaleButton->SetSelected(false);
		}
	}
	if (DrawingField)
	{
		// Runs for refused lengths too, so the scale line goes away in either case.
		DrawingField->CancelFloorPlanMeasurement();
	}
}

FVector2D UGUIFloorPlanImage::GetImageSize() const
{
	if (!ImageSizeBox)
	{
		return NativeImageSize;
	}
	return FVector2D(ImageSizeBox->WidthOverride, ImageSizeBox->HeightOverride);
}

FVector2D UGUIFloorPlanImage::GetImageTopLeft() const
{
	const FVector2D Position = GetSlotPosition();
	// The slot marks the middle of the left edge, so half the height is taken off: at Y 0 with a
	// height of 750 the top is at -375.
	return FVector2D(Position.X, Position.Y - GetImageSize().Y * 0.5);
}

FVector2D UGUIFloorPlanImage::GetSlotPosition() const
{
	const UCanvasPanelSlot* CanvasSlot = Cast<UCanvasPanelSlot>(Slot);
	return CanvasSlot ? CanvasSlot->GetPosition() : FVector2D::ZeroVector;
}
