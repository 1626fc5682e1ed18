/*
 * Connects a UMG drag operation to Slate's drag and drop. New wraps the operation, records where
 * the source was grabbed and prepares the visual that follows the pointer. Moves update the
 * decorator position and reach the operation's listeners, and the end of the drag raises either
 * the drop or the cancel event. A static object installs the two functions through which user
 * widgets start such a drag and find its operation again.
 */
#include "Blueprint/DragDropOperation.h"

#include "Blueprint/UserWidget.h"
#include "Components/Widget.h"

void UDragDropOperation::Drop(const FPointerEvent& PointerEvent)
{
	OnDrop.Broadcast(this);
}

void UDragDropOperation::DragCancelled(const FPointerEvent& PointerEvent)
{
	OnDragCancelled.Broadcast(this);
}

void UDragDropOperation::Dragged(const FPointerEvent& PointerEvent)
{
	OnDragged.Broadcast(this);
}

TSharedRef<FUMGDragDropOp> FUMGDragDropOp::New(UDragDropOperation* InOperation, UUserWidget* InSourceWidget, const FGeometry& SourceGeometry, const FPointerEvent& PointerEvent)
{
	TSharedRef<FUMGDragDropOp> Op = MakeShared<FUMGDragDropOp>();
	Op->DragOperation.Reset(InOperation);
	Op->SourceUserWidget = InSourceWidget;
	// Kept in the source widget's local space and used by the MouseDown pivot to hold the visual
	// at the grabbed point.
	Op->MouseDownOffset = SourceGeometry.AbsoluteToLocal(PointerEvent.GetScreenSpacePosition());
	if (InOperation && InOperation->DefaultDragVisual)
	{
		Op->DecoratorWidget = InOperation->DefaultDragVisual->TakeWidget();
		// The prepass has to run before the first position is computed; without it the desired
		// size could still be zero and the pivot would have no effect.
		Op->DecoratorWidget->SlatePrepass();
	}
	if (InOperation)
	{
		InOperation->SetDragging(true);
	}
	Op->DecoratorPosition = Op->GetDecoratorPositionFor(PointerEvent.GetScreenSpacePosition());
	return Op;
}

// Places the visual's top-left corner so that its pivot lies under the pointer, then adds Offset
// as a fraction of the visual's size. With the pointer at (100, 100), a size of (40, 20) and
// BottomRight, the result is (60, 80); an Offset of (0.5, 0) moves it to (80, 80).
FVector2D FUMGDragDropOp::GetDecoratorPositionFor(const FVector2D& PointerPosition) const
{
	const UDragDropOperation* Operation = DragOperation.Get();
	const FVector2D Size = DecoratorWidget ? DecoratorWidget->GetDesiredSize() : FVector2D::ZeroVector;
	FVector2D Fraction(0, 0);
	switch (Operation ? Operation->Pivot : EDragPivot::CenterCenter)
	{
	case EDragPivot::MouseDown:
		// Ignores the size for the pivot itself: with the pointer at (300, 200) and a grab offset
		// of (12, 8), the corner goes to (288, 192).
		return PointerPosition - MouseDownOffset + (Operation ? Operation->Offset * Size : FVector2D::ZeroVector);
	case EDragPivot::TopLeft:
		Fraction = FVector2D(0, 0);
		break;
	case EDragPivot::TopCenter:
		Fraction = FVector2D(0.5, 0);
		break;
	case EDragPivot::TopRight:
		Fraction = FVector2D(1, 0);
		break;
	case EDragPivot::CenterLeft:
		Fraction = FVector2D(0, 0.5);
		break;
	case EDragPivot::CenterCenter:
		Fraction = FVector2D(0.5, 0.5);
		break;
	case EDragPivot::CenterRight:
		Fraction = FVector2D(1, 0.5);
		break;
	case EDragPivot::BottomLeft:
		Fraction = FVector2D(0, 1);
		break;
	case EDragPivot::BottomCenter:
		Fraction = FVector2D(0.5, 1);
		break;
	case EDragPivot::BottomRight:
		Fraction = FVector2D(1, 1);
		break;
	}
	return PointerPosition - Size * Fraction + (Operation ? Operation->Offset * Size : FVector2D::ZeroVector);
}

void FUMGDragDropOp::OnDragged(const FDragDropEvent& DragDropEvent)
{
	// Updated before listeners are told, so they see the position for this event.
	DecoratorPosition = GetDecoratorPositionFor(DragDropEvent.GetScreenSpacePosition());
	if (UDragDropOperation* Operation = DragOperation.Get())
	{
		Operation->Dragged(DragDropEvent);
	}
}

void FUMGDragDropOp::OnDrop(bool bDropWasHandled, const FPointerEvent& MouseEvent)
{
	// The application ends each drag once; this guards any second call so the two events stay exclusive.
	if (bEnded)
	{
		return;
	}
	bEnded = true;
	UDragDropOperation* Operation = DragOperation.Get();
	if (Operation)
	{
		// Cleared before the events below, so a listener already finds the operation no longer
		// dragging.
		Operation->SetDragging(false);
	}
	if (bDropWasHandled)
	{
		if (Operation)
		{
			Operation->Drop(MouseEvent);
		}
	}
	else
	{
		if (Operation)
		{
			Operation->DragCancelled(MouseEvent);
		}
		// The source widget may be gone by the end of the drag, in which case the operation's own
		// cancel event is still raised.
		if (UUserWidget* Source = SourceUserWidget.Get())
		{
			Source->NativeOnDragCancelled(FDragDropEvent(MouseEvent, AsShared()), Operation);
		}
	}
	DecoratorWidget.Reset();
	// Released last, because the events above still use the operation through a plain pointer.
	DragOperation.Reset();
}

namespace
{
	// Lets the user widgets' Slate widgets start UMG drags and find the UMG operation in drag events.
	struct FRegisterUMGDragDropBridge
	{
		FRegisterUMGDragDropBridge()
		{
			UE::UMG::SetDragDropBridge(
				[](UDragDropOperation* Operation, UUserWidget* Source, const FGeometry& Geometry, const FPointerEvent& PointerEvent) -> TSharedPtr<FDragDropOperation>
				{
					if (!Operation)
					{
						return TSharedPtr<FDragDropOperation>();
					}
					return FUMGDragDropOp::New(Operation, Source, Geometry, PointerEvent);
				},
				[](const FDragDropEvent& DragDropEvent) -> UDragDropOperation*
				{
					TSharedPtr<FUMGDragDropOp> Op = DragDropEvent.GetOperationAs<FUMGDragDropOp>();
					// Null when the drag is of another kind, so callers can tell a UMG drag from
					// other Slate drags.
					return Op ? Op->GetOperation() : nullptr;
				});
		}
	};
	// Its constructor runs during static initialization, which installs the bridge without an
	// explicit startup call.
	const FRegisterUMGDragDropBridge RegisterUMGDragDropBridge;
}
