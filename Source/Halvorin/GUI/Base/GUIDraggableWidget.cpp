/*
 * Places a floating panel in the viewport and lets the left button drag it. SetViewportPosition,
 * ShowAtMousePosition and HandleDragUpdate all work out a top-left corner in layout units and hand
 * it to PlaceTopLeftClamped. A drag starts in NativeOnMouseButtonDown; NativeOnDragDetected then
 * stores the grab offset and alignment that HandleDragUpdate uses for each move. The desired size
 * must be current before placing, which is why the placing methods force a layout pass first.
 */
#include "GUI/Base/GUIDraggableWidget.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Blueprint/WidgetLayoutLibrary.h"

float UGUIDraggableWidget::GetSafeViewportScale() const
{
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(this);
	// The scale is used as a divisor, so 0 must not get through.
	return Scale > 0.0f ? Scale : 1.0f;
}

FVector2D UGUIDraggableWidget::GetViewportLayoutSize() const
{
	// The engine reports pixels: 1920 x 1080 at a scale of 1.5 is 1280 x 720 layout units.
	return UWidgetLayoutLibrary::GetViewportSize(const_cast<UGUIDraggableWidget*>(this)) / (double)GetSafeViewportScale();
}

void UGUIDraggableWidget::PlaceTopLeftClamped(FVector2D TopLeft, FVector2D Alignment)
{
	const FVector2D Area = GetViewportLayoutSize();
	const FVector2D Size = GetDesiredSize();
	// Far edge first, then the near one: a panel larger than the viewport sticks to the left or top.
	TopLeft.X = FMath::Max(FMath::Min(TopLeft.X, Area.X - Size.X), 0.0);
	// With an area 720 high, a panel 200 high asked for at 600 lands at 520. One 800 high gets a
	// limit of -80, which the outer Max raises to 0.
	TopLeft.Y = FMath::Max(FMath::Min(TopLeft.Y, Area.Y - Size.Y), 0.0);
	// The viewport positions the alignment point, not the corner: top-left (100, 50), size 300 x
	// 200 and alignment 0.5 give (250, 150). False says the position is already free of the DPI
	// scale; true would divide by it again.
	SetPositionInViewport(TopLeft + Alignment * Size, false);
}

void UGUIDraggableWidget::CenterWindow()
{
	ForceLayoutPrepass();
	const FVector2D Size = GetDesiredSize();
	// Half the free space is the top-left corner, and the alignment share of the size is added to
	// it. In a width of 1280, a panel 300 wide with alignment 0.5 gets 490 + 150 = 640.
	SetPositionInViewport(GetAlignmentInViewport() * Size + (GetViewportLayoutSize() - Size) * 0.5, false);
}

void UGUIDraggableWidget::SetViewportPosition(FVector2D AnchorPercent, FVector2D PixelOffset)
{
	ForceLayoutPrepass();
	const FVector2D Alignment = GetAlignmentInViewport();
	// The alignment share is taken off here and added back after clamping, so the limits apply to
	// the panel's edges.
	PlaceTopLeftClamped(AnchorPercent * GetViewportLayoutSize() + PixelOffset - Alignment * GetDesiredSize(), Alignment);
}

void UGUIDraggableWidget::ShowAtMousePosition(FVector2D OffsetFromMouse, int32 ZOrder)
{
	// ZOrder counts only when the panel is added; one already in the viewport keeps its order.
	if (!IsInViewport())
	{
		AddToViewport(ZOrder);
	}
	SetVisibility(ESlateVisibility::SelfHitTestInvisible);
	const FVector2D Pointer = UWidgetLayoutLibrary::GetMousePositionOnViewport(this);
	// A panel added just now has not been laid out, and its size is needed for clamping.
	ForceLayoutPrepass();
	PlaceTopLeftClamped(Pointer + OffsetFromMouse, GetAlignmentInViewport());
}

FReply UGUIDraggableWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	// Only asks Slate to watch for a drag; NativeOnDragDetected runs once the pointer has moved
	// far enough with the button held.
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIDraggableWidget::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	Super::NativeOnDragDetected(InGeometry, InMouseEvent, OutOperation);
	// No payload and no visual: the panel itself follows the pointer.
	UDragDropOperation* Operation = NewObject<UDragDropOperation>();
	// Both positions are in screen pixels, so the difference must be divided by the scale before
	// use with layout units.
	DragOffset = InMouseEvent.GetScreenSpacePosition() - GetCachedGeometry().GetAbsolutePosition();
	DragAlignment = GetAlignmentInViewport();
	Operation->OnDragged.AddDynamic(this, &UGUIDraggableWidget::HandleDragUpdate);
	Operation->OnDragCancelled.AddDynamic(this, &UGUIDraggableWidget::OnDragOperationCancelled);
	SetCursor(EMouseCursor::GrabHandClosed);
	OutOperation = Operation;
}

void UGUIDraggableWidget::HandleDragUpdate(UDragDropOperation* Operation)
{
	const FVector2D Pointer = UWidgetLayoutLibrary::GetMousePositionOnViewport(this);
	// A grab 150 pixels from the left edge at a scale of 1.5 is 100 units, so a pointer at 400
	// puts the edge at 300.
	PlaceTopLeftClamped(Pointer - DragOffset / (double)GetSafeViewportScale(), DragAlignment);
}

void UGUIDraggableWidget::OnDragOperationCancelled(UDragDropOperation* Operation)
{
	SetCursor(EMouseCursor::GrabHand);
	if (Operation)
	{
		// Undoes the bindings made in NativeOnDragDetected, so this operation can no longer move
		// the panel.
		Operation->OnDragged.RemoveDynamic(this, &UGUIDraggableWidget::HandleDragUpdate);
		Operation->OnDragCancelled.RemoveDynamic(this, &UGUIDraggableWidget::OnDragOperationCancelled);
	}
}
