/*
 * Runs the wall pop-up on the plan: InitWidget ties it to one wall and to the drawing field, and
 * the buttons then act on that wall. Splitting goes through the wall's plan widget, and the wall
 * reports back through OnSplitComplete so the button can be released. Pointer moves over the
 * pop-up are passed on to the drawing field, so work on the plan continues beneath it.
 */
#include "GUI/Popups/Selections/GUISelection_Wall.h"

#include "Actors/WallDynamic.h"
#include "Components/EditableTextBox.h"
#include "Components/TextBlock.h"
#include "Core/HVPlayerController.h"
#include "GUI/Base/OptionButton.h"
#include "GUI/Drawings/GUIDrawingField.h"
#include "GUI/Drawings/Wall/GUIWallBase.h"
#include "Input/DragAndDrop.h"
#include "Utils/HVUtils.h"

void UGUISelection_Wall::BindDelegates()
{
	if (CopyButton)
	{
		CopyButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Wall::OnCopyButtonClicked);
	}
	if (SplitButton)
	{
		SplitButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Wall::OnSplitButtonClicked);
	}
	if (LockButton)
	{
		LockButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Wall::OnLockButtonClicked);
	}
	if (DeleteButton)
	{
		DeleteButton->OnClicked.AddUniqueDynamic(this, &UGUISelection_Wall::OnDeleteButtonClicked);
	}
	if (ThicknessInput)
	{
		ThicknessInput->OnTextCommitted.AddUniqueDynamic(this, &UGUISelection_Wall::OnThicknessCommitted);
	}
}

void UGUISelection_Wall::InitWidget(TScriptInterface<IInteractable> NewSelectedObject, AHVPlayerController* InHVPlayerController)
{
	Super::InitWidget(NewSelectedObject, InHVPlayerController);
	if (!HVPlayerController)
	{
		return;
	}
	TargetWall = Cast<AWallDynamic>(NewSelectedObject.GetObject());
	if (TargetWall)
	{
		SetButtonSelected(LockButton, TargetWall->LockEnabled());
		// A single-cast delegate: binding replaces any earlier listener, so only the latest pop-up
		// bound to this wall hears of a finished split.
		TargetWall->OnSplitComplete.BindDynamic(this, &UGUISelection_Wall::OnWallSplitComplete);
		SetButtonSelected(SplitButton, TargetWall->GetCanSplit());
		ShowThickness();
	}
	BindPawnMode();
	BindDeleteKey();
	// Walls are edited on the plan only.
	if (IsSpectatorView())
	{
		SetVisibility(ESlateVisibility::Collapsed);
	}
	DrawingField = HVPlayerController->DrawingField;
	if (UnitText)
	{
		UnitText->SetText(HVUtils::GetLengthUnitSuffix());
	}
}

void UGUISelection_Wall::OnDeleteButtonClicked()
{
	// The spectator view is refused here too, because hiding the pop-up alone does not stop a call
	// to this handler.
	if (!TargetWall || IsSpectatorView())
	{
		return;
	}
	AWallDynamic* Wall = TargetWall;
	TargetWall = nullptr;
	Wall->DeleteObject();
	Hide();
}

void UGUISelection_Wall::OnCopyButtonClicked()
{
	// Only the click that selects the button starts a copy; the one that deselects it does
	// nothing.
	if (!TargetWall || !IsButtonSelected(CopyButton))
	{
		return;
	}
	// The copy follows the pointer over the plan, which the pop-up must not catch.
	SetVisibility(ESlateVisibility::HitTestInvisible);
	TargetWall->DuplicateWall();
}

void UGUISelection_Wall::OnSplitButtonClicked()
{
	if (TargetWall && TargetWall->GUIWall)
	{
		TargetWall->GUIWall->SetSplitMode(IsButtonSelected(SplitButton));
	}
}

void UGUISelection_Wall::OnLockButtonClicked()
{
	if (TargetWall)
	{
		TargetWall->LockObject(IsButtonSelected(LockButton));
	}
}

void UGUISelection_Wall::OnThicknessCommitted(const FText& Text, ETextCommit::Type CommitMethod)
{
	// Only Enter applies the value; leaving the box commits the text too, but with another commit
	// type, and is ignored.
	if (!TargetWall || CommitMethod != ETextCommit::OnEnter)
	{
		return;
	}
	// The limit holds for the length itself, whatever unit it was typed in.
	const float Thickness = FMath::Max(ReadDisplayLength(Text), MinWallThickness);
	// The snapshot comes before the change, so undo returns to the old thickness.
	TargetWall->RecordUndoSnapshot();
	TargetWall->SetWallThickness(Thickness);
	// Rewrites the box with the wall's actual value: a length read as 3 cm was raised to 5, and
	// the typed text would still say 3.
	ShowThickness();
}

void UGUISelection_Wall::OnWallSplitComplete()
{
	if (IsButtonSelected(SplitButton))
	{
		SplitButton->SetSelected(false);
	}
}

void UGUISelection_Wall::ShowThickness()
{
	if (ThicknessInput && TargetWall)
	{
		ThicknessInput->SetText(FormatDisplayLength(TargetWall->GetWallThickness()));
	}
}

void UGUISelection_Wall::ForwardPointerToCanvas(const FPointerEvent& InMouseEvent) const
{
	if (DrawingField)
	{
		// The drawing field's own geometry is passed, not the pop-up's, so positions are worked
		// out in the plan's space.
		DrawingField->HandleWidgetMouseMove(DrawingField->GetCachedGeometry(), InMouseEvent);
	}
}

FReply UGUISelection_Wall::NativeOnMouseMove(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	ForwardPointerToCanvas(InMouseEvent);
	return Super::NativeOnMouseMove(InGeometry, InMouseEvent);
}

bool UGUISelection_Wall::NativeOnDragOver(const FGeometry& InGeometry, const FDragDropEvent& InDragDropEvent, UDragDropOperation* InOperation)
{
	// A drag sends drag-over events instead of mouse moves. FDragDropEvent is a pointer event, so
	// the same forwarding serves both.
	ForwardPointerToCanvas(InDragDropEvent);
	return Super::NativeOnDragOver(InGeometry, InDragDropEvent, InOperation);
}
