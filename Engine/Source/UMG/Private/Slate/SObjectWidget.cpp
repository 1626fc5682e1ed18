/*
 * Stands in the Slate tree for a UUserWidget and forwards paint, focus, input and drag events to
 * its Native functions. While it lives it reports the user widget to the garbage collector, and
 * its destructor tells the user widget that the Slate side is gone. WidgetObject can be null, so
 * each forwarder checks it and falls back to an unhandled reply, false or the base class result.
 * Native results are mostly returned as they are; the drag events translate between Slate and UMG
 * operations.
 */
#include "Slate/SObjectWidget.h"

#include "Blueprint/UserWidget.h"

SObjectWidget::~SObjectWidget()
{
	if (UUserWidget* Widget = WidgetObject)
	{
		// Cleared before the call, so anything that reaches back into this object during it finds
		// no user widget.
		WidgetObject = nullptr;
		Widget->HandleSlateWidgetGone();
	}
}

void SObjectWidget::Construct(const FArguments& InArgs, UUserWidget* InWidgetObject)
{
	WidgetObject = InWidgetObject;
	// The content is the user widget's own Slate tree, which makes this widget its root.
	ChildSlot[InArgs._Content.Widget];
}

void SObjectWidget::AddReferencedObjects(FReferenceCollector& Collector)
{
	// Without this report the garbage collector could destroy a user widget that is still on
	// screen, since Slate's shared pointers mean nothing to it.
	if (WidgetObject)
	{
		Collector.AddReferencedObject(WidgetObject);
	}
}

int32 SObjectWidget::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
							 const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The base class applies ColorAndOpacity to the children itself, so it gets the style without
	// that tint.
	int32 MaxLayer = SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	if (WidgetObject)
	{
		// The widget's own drawing goes above its children, as the engine paints it.
		FWidgetStyle CompoundedStyle(InWidgetStyle);
		// The same tint is blended in for the widget's own drawing, so it fades and colours
		// together with its children.
		CompoundedStyle.BlendColorAndOpacityTint(ColorAndOpacity.Get());
		// The maximum keeps the result from falling below the children: if they reach layer 7 and
		// NativePaint returns 5, 7 is returned and later siblings are not drawn underneath.
		MaxLayer = FMath::Max(MaxLayer, WidgetObject->NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, MaxLayer, CompoundedStyle, ShouldBeEnabled(bParentEnabled)));
	}
	return MaxLayer;
}

bool SObjectWidget::SupportsKeyboardFocus() const
{
	// Without a user widget the answer is false, so Slate does not offer focus to an empty shell.
	return WidgetObject && WidgetObject->NativeSupportsKeyboardFocus();
}

bool SObjectWidget::IsInteractable() const
{
	return WidgetObject && WidgetObject->NativeIsInteractable();
}

FReply SObjectWidget::OnFocusReceived(const FGeometry& MyGeometry, const FFocusEvent& InFocusEvent)
{
	return WidgetObject ? WidgetObject->NativeOnFocusReceived(MyGeometry, InFocusEvent) : FReply::Unhandled();
}

void SObjectWidget::OnFocusLost(const FFocusEvent& InFocusEvent)
{
	if (WidgetObject)
	{
		WidgetObject->NativeOnFocusLost(InFocusEvent);
	}
}

FReply SObjectWidget::OnKeyChar(const FGeometry& MyGeometry, const FCharacterEvent& InCharacterEvent)
{
	// Unhandled lets the event go on to the parent widgets, and the same fallback is used by the
	// other key and mouse handlers.
	return WidgetObject ? WidgetObject->NativeOnKeyChar(MyGeometry, InCharacterEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnPreviewKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	// Preview events travel from the root down, so a handled reply here keeps the key from
	// reaching the focused child.
	return WidgetObject ? WidgetObject->NativeOnPreviewKeyDown(MyGeometry, InKeyEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnKeyDown(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return WidgetObject ? WidgetObject->NativeOnKeyDown(MyGeometry, InKeyEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnKeyUp(const FGeometry& MyGeometry, const FKeyEvent& InKeyEvent)
{
	return WidgetObject ? WidgetObject->NativeOnKeyUp(MyGeometry, InKeyEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnPreviewMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return WidgetObject ? WidgetObject->NativeOnPreviewMouseButtonDown(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return WidgetObject ? WidgetObject->NativeOnMouseButtonDown(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return WidgetObject ? WidgetObject->NativeOnMouseButtonUp(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return WidgetObject ? WidgetObject->NativeOnMouseMove(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FReply SObjectWidget::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return WidgetObject ? WidgetObject->NativeOnMouseButtonDoubleClick(MyGeometry, MouseEvent) : FReply::Unhandled();
}

void SObjectWidget::OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// The base class runs first so that Slate's own enter handling is kept; OnMouseLeave follows
	// the same order.
	SCompoundWidget::OnMouseEnter(MyGeometry, MouseEvent);
	if (WidgetObject)
	{
		WidgetObject->NativeOnMouseEnter(MyGeometry, MouseEvent);
	}
}

void SObjectWidget::OnMouseLeave(const FPointerEvent& MouseEvent)
{
	SCompoundWidget::OnMouseLeave(MouseEvent);
	if (WidgetObject)
	{
		WidgetObject->NativeOnMouseLeave(MouseEvent);
	}
}

FReply SObjectWidget::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return WidgetObject ? WidgetObject->NativeOnMouseWheel(MyGeometry, MouseEvent) : FReply::Unhandled();
}

FCursorReply SObjectWidget::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	if (WidgetObject)
	{
		FCursorReply Reply = WidgetObject->NativeOnCursorQuery(MyGeometry, CursorEvent);
		// Only a handled reply overrides the cursor. Otherwise the base class answers with the
		// cursor set on this Slate widget, if any.
		if (Reply.IsEventHandled())
		{
			return Reply;
		}
	}
	return SCompoundWidget::OnCursorQuery(MyGeometry, CursorEvent);
}

void SObjectWidget::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	if (WidgetObject)
	{
		WidgetObject->NativeOnMouseCaptureLost(CaptureLostEvent);
	}
}

FReply SObjectWidget::OnDragDetected(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!WidgetObject)
	{
		return FReply::Unhandled();
	}
	UDragDropOperation* Operation = nullptr;
	// The user widget's answer is the operation it fills in; leaving it null means that no drag
	// starts.
	WidgetObject->NativeOnDragDetected(MyGeometry, MouseEvent, Operation);
	if (Operation)
	{
		// The UMG operation is wrapped in a Slate one, because Slate can carry only its own type.
		// If no wrapper is made, the drag does not start either.
		if (TSharedPtr<FDragDropOperation> SlateOperation = UE::UMG::MakeSlateDragDropOperation(Operation, WidgetObject, MyGeometry, MouseEvent))
		{
			return FReply::Handled().BeginDragDrop(SlateOperation.ToSharedRef());
		}
	}
	return FReply::Unhandled();
}

void SObjectWidget::OnDragEnter(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent)
{
	if (WidgetObject)
	{
		// The UMG operation is taken back out of the Slate event, so the user widget receives the
		// kind of object it supplied in OnDragDetected.
		WidgetObject->NativeOnDragEnter(MyGeometry, DragDropEvent, UE::UMG::GetDragDropOperation(DragDropEvent));
	}
}

void SObjectWidget::OnDragLeave(const FDragDropEvent& DragDropEvent)
{
	if (WidgetObject)
	{
		WidgetObject->NativeOnDragLeave(DragDropEvent, UE::UMG::GetDragDropOperation(DragDropEvent));
	}
}

FReply SObjectWidget::OnDragOver(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent)
{
	// The native function returns a bool, turned here into a reply: true stops the event, false
	// lets a parent widget react to the drag.
	if (WidgetObject && WidgetObject->NativeOnDragOver(MyGeometry, DragDropEvent, UE::UMG::GetDragDropOperation(DragDropEvent)))
	{
		return FReply::Handled();
	}
	return FReply::Unhandled();
}

FReply SObjectWidget::OnDrop(const FGeometry& MyGeometry, const FDragDropEvent& DragDropEvent)
{
	// As with OnDragOver, false leaves the drop to the widgets above, so a nested widget can
	// refuse a payload that its container accepts.
	if (WidgetObject && WidgetObject->NativeOnDrop(MyGeometry, DragDropEvent, UE::UMG::GetDragDropOperation(DragDropEvent)))
	{
		return FReply::Handled();
	}
	return FReply::Unhandled();
}
