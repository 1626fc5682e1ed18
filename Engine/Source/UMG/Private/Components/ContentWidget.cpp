/*
 * Limits a panel to one child: new content replaces the old, null just clears it, and setting the
 * same widget again keeps its slot and that slot's settings.
 */
#include "Components/ContentWidget.h"

UContentWidget::UContentWidget()
{
	bCanHaveMultipleChildren = false;
}

UPanelSlot* UContentWidget::SetContent(UWidget* Content)
{
	if (Content && GetContent() == Content)
	{
		return GetContentSlot();
	}
	ClearChildren();
	return Content ? AddChild(Content) : nullptr;
}
