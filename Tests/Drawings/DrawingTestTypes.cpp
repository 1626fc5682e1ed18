/*
 * Turns canvas and button callbacks into text that tests compare as a whole. Handlers append the
 * listener's name and the event to Log, while moves go to Moves as plain positions. Two of the
 * cancel handlers also change the canvas's cancel list, and a small widget starts drags of its
 * own.
 */
#include "DrawingTestTypes.h"

#include "Blueprint/DragDropOperation.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "GUI/Base/GUITool.h"
#include "InputCoreTypes.h"
#include "GUI/Drawings/GUIDrawingField.h"

void UDrawingTestListener::HandleMove(FVector2D Position)
{
	Moves.Add(Position);
}

void UDrawingTestListener::HandleClick()
{
	Log.Add(Name + TEXT(":Click"));
}

void UDrawingTestListener::HandleCancel()
{
	Log.Add(Name + TEXT(":Cancel"));
}

void UDrawingTestListener::HandleCancelOnce()
{
	// Logged before the canvas check, so the call is recorded even when no canvas is set.
	Log.Add(Name + TEXT(":CancelOnce"));
	if (Canvas)
	{
		Canvas->CancelList.RemoveDynamic(this, &UDrawingTestListener::HandleCancelOnce);
	}
}

void UDrawingTestListener::HandleCancelAndUnbindOther()
{
	Log.Add(Name + TEXT(":CancelAndUnbind"));
	if (!Canvas)
	{
		return;
	}
	Canvas->CancelList.RemoveDynamic(this, &UDrawingTestListener::HandleCancelAndUnbindOther);
	if (Other)
	{
		Canvas->CancelList.RemoveAll(Other);
	}
	// Added last, after both removals, so HandleClick is the one binding of this listener that
	// this handler leaves behind on purpose.
	Canvas->CancelList.AddDynamic(this, &UDrawingTestListener::HandleClick);
}

void UDrawingTestListener::HandleZoom(FVector2D NewScale)
{
	// Four fixed decimals keep the text predictable: a scale of 1.25 on both axes is written as
	// Zoom(1.2500,1.2500).
	Log.Add(FString::Printf(TEXT("%s:Zoom(%.4f,%.4f)"), *Name, NewScale.X, NewScale.Y));
}

void UDrawingTestListener::HandlePan(FVector2D NewPosition)
{
	Log.Add(FString::Printf(TEXT("%s:Pan(%.4f,%.4f)"), *Name, NewPosition.X, NewPosition.Y));
}

void UDrawingTestListener::HandleToolChanged(EDrawingTools NewTool)
{
	Log.Add(FString::Printf(TEXT("%s:Tool(%d)"), *Name, static_cast<int32>(NewTool)));
}

void UDrawingTestListener::HandleOptionClicked()
{
	Log.Add(Name + TEXT(":Clicked"));
}

void UDrawingTestListener::HandleOptionSelected(bool bIsSelected)
{
	Log.Add(Name + (bIsSelected ? TEXT(":Selected(true)") : TEXT(":Selected(false)")));
}

void UDrawingTestListener::HandleToolSelected(UGUITool* Tool)
{
	Log.Add(Name + TEXT(":ToolSelected(") + (Tool ? Tool->GetName() : FString(TEXT("none"))) + TEXT(")"));
}

FReply UDrawingTestDragSource::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	// The press only asks Slate to watch for a drag; NativeOnDragDetected runs once the pointer
	// has moved far enough.
	return UWidgetBlueprintLibrary::DetectDragIfPressed(InMouseEvent, this, EKeys::LeftMouseButton).NativeReply;
}

void UDrawingTestDragSource::NativeOnDragDetected(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent, UDragDropOperation*& OutOperation)
{
	// A drag needs an operation object to carry, and a plain one is enough here.
	OutOperation = NewObject<UDragDropOperation>(this);
}
