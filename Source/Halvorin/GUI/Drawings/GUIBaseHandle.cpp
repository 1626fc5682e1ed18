/*
 * Makes a small image draggable and tells its owner when a drag starts or is cancelled. Init
 * supplies the owner and the index reported to it; a left press asks for drag detection, and the
 * detected drag notifies the owner and creates the operation that can later call DragCancelled.
 * Hover and drag state together choose the tint, while selection and lock state choose the
 * visibility.
 */
#include "GUI/Drawings/GUIBaseHandle.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Components/Image.h"
#include "InputCoreTypes.h"

// Until an owner is set here, presses go unhandled and no drag can start.
void UGUIBaseHandle::Init(TScriptInterface<IGUIHandleOwner> Owner, uint8 Index)
{
	OwnerInterface = Owner;
	HandleIndex = Index;
	bIsDragging = false;
	SetImageTint(NormalColor);
}

void UGUIBaseHandle::NativePreConstruct()
{
	Super::NativePreConstruct();
	SetImageTint(NormalColor);
	SetHandleSize(DefaultHandleSize);
}

void UGUIBaseHandle::SetImageTint(const FLinearColor& Color)
{
	if (HandleImage)
	{
		HandleImage->SetColorAndOpacity(Color);
	}
}

void UGUIBaseHandle::SetHandleSize(float Size)
{
	if (HandleImage)
	{
		HandleImage->SetDesiredSizeOverride(FVector2D(Size, Size));
	}
}

void UGUIBaseHandle::UpdateHandleVisuals()
{
	// Dragging outranks hovering, so the pointer leaving the image mid-drag does not change the
	// tint.
	SetImageTint(bIsDragging ? DraggingColor : (bIsHovered ? HoveredColor : NormalColor));
}

void UGUIBaseHandle::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bIsHovered = true;
	UpdateHandleVisuals();
}

void UGUIBaseHandle::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	bIsHovered = false;
	UpdateHandleVisuals();
}

void UGUIBaseHandle::SetSelected(bool bSelected)
{
	bIsSelected = bSelected;
	// Shown only when selected and not locked. SetLocked applies the same rule, so the two may be
	// called in either order. SelfHitTestInvisible still lets the child image take the pointer.
	SetVisibility(bSelected && !bIsLocked ? ESlateVisibility::SelfHitTestInvisible : ESlateVisibility::Collapsed);
}

void UGUIBaseHandle::SetLocked(bool bLocked)
{
	bIsLocked = bLocked;
	SetVisibility(!bIsSelected || bLocked ? ESlateVisibility::Collapsed : ESlateVisibility::SelfHitTestInvisible);
}

FReply UGUIBaseHandle::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	if (InMouseEvent.GetEffectingButton() != EKeys::LeftMouseButton || !OwnerInterface.GetObject())
	{
		return FReply::Unhandled();
	}
	FEventReply Reply(true);
	return UWidgetBlueprintLibrary::DetectDrag(Reply, this, EKeys::LeftMouseButton).NativeReply;
}

void UGUIBaseHandle::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	IGUIHandleOwner* Owner = OwnerInterface.GetInterface();
	if (!Owner || !OwnerInterface.GetObject())
	{
		return;
	}
	bIsDragging = true;
	SetImageTint(DraggingColor);
	Owner->OnHandleDragStart(HandleIndex);
	UDragDropOperation* Operation = NewObject<UDragDropOperation>(this);
	// Without a drag visual, nothing is drawn at the pointer during the drag.
	Operation->DefaultDragVisual = nullptr;
	Operation->Pivot = EDragPivot::CenterCenter;
	Operation->OnDragCancelled.AddDynamic(this, &UGUIBaseHandle::DragCancelled);
	OutOperation = Operation;
	UpdateHandleVisuals();
}

void UGUIBaseHandle::DragCancelled(UDragDropOperation* InOperation)
{
	if (IGUIHandleOwner* Owner = OwnerInterface.GetInterface(); Owner && OwnerInterface.GetObject())
	{
		Owner->OnHandleDragEnd();
	}
	bIsDragging = false;
	UpdateHandleVisuals();
}
