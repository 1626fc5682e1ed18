/*
 * Tracks whether the pointer is over the pop-up and tells listeners when it leaves.
 */
#include "GUI/Base/GUIPopupContainer.h"

void UGUIPopupContainer::NativeOnMouseEnter(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseEnter(InGeometry, InMouseEvent);
	bIsContainerHovered = true;
}

void UGUIPopupContainer::NativeOnMouseLeave(const FPointerEvent& InMouseEvent)
{
	Super::NativeOnMouseLeave(InMouseEvent);
	// Cleared before the broadcast, so listeners asking IsContainerHovered already get false.
	bIsContainerHovered = false;
	OnPopupMouseLeft.Broadcast();
}
