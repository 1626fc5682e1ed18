/*
 * Wraps the Slate plan symbol as a UMG widget, handing over all properties on rebuild and most of
 * them again on each sync.
 */
#include "GUI/Slate/ArchitecturalShapeWidget.h"

#include "GUI/Slate/SArchitecturalShape.h"

TSharedRef<SWidget> UArchitecturalShapeWidget::RebuildWidget()
{
	MyShape = SNew(SArchitecturalShape)
				  .PlaceableType(PlaceableType)
				  .Color(Color)
				  .FillColor(FillColor)
				  .Thickness(Thickness)
				  .bIsMirrored(bIsMirrored)
				  .bIsBackForth(bIsBackForth);
	return MyShape.ToSharedRef();
}

void UArchitecturalShapeWidget::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	// There is no shape to update before RebuildWidget or after ReleaseSlateResources.
	if (!MyShape)
	{
		return;
	}
	MyShape->SetPlaceableType(PlaceableType);
	MyShape->SetColor(Color);
	MyShape->SetFillColor(FillColor);
	MyShape->SetMirrored(bIsMirrored);
	MyShape->SetBackForth(bIsBackForth);
}

void UArchitecturalShapeWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Dropping this reference lets the Slate widget be freed.
	MyShape.Reset();
}
