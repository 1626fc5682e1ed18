/*
 * Stores the layout settings shared by text widgets; each setter calls the virtual
 * SynchronizeProperties, which resends all that the derived widget pushes and not just the changed
 * value.
 */
#include "Components/TextWidgetTypes.h"

// Each text widget pushes the values it uses in SynchronizeProperties.

void UTextLayoutWidget::SetJustification(ETextJustify::Type InJustification)
{
	Justification = InJustification;
	SynchronizeProperties();
}

void UTextLayoutWidget::SetAutoWrapText(bool InAutoWrapText)
{
	AutoWrapText = InAutoWrapText;
	SynchronizeProperties();
}

void UTextLayoutWidget::SetWrapTextAt(float InWrapTextAt)
{
	WrapTextAt = InWrapTextAt;
	SynchronizeProperties();
}

void UTextLayoutWidget::SetMargin(FMargin InMargin)
{
	Margin = InMargin;
	SynchronizeProperties();
}
