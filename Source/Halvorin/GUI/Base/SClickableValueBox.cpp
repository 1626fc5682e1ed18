/*
 * Wraps one child widget and runs the bound delegate when the left button is released over it.
 */
#include "GUI/Base/SClickableValueBox.h"

void SClickableValueBox::Construct(const FArguments& InArgs)
{
	OnClicked = InArgs._OnClicked;
	ChildSlot[InArgs._Content.Widget];
}

FReply SClickableValueBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	// Handling the press stops it from bubbling to parent widgets; the delegate waits for the
	// release.
	return MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton ? FReply::Handled() : FReply::Unhandled();
}

FReply SClickableValueBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	OnClicked.ExecuteIfBound();
	return FReply::Handled();
}
