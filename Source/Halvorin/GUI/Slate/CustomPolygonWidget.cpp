/*
 * Wraps the Slate polygon for use in UMG layouts. The properties hold the lasting values and
 * MyPolygon is the live widget built from them; each setter writes the property first and then
 * forwards it if the live widget exists, so a value set early is picked up by the next
 * RebuildWidget.
 */
#include "GUI/Slate/CustomPolygonWidget.h"

#include "GUI/Slate/CustomPolygon.h"

UCustomPolygonWidget::UCustomPolygonWidget()
{
	Vertices = {FVector2D(0, 0), FVector2D(100, 0), FVector2D(100, 100), FVector2D(0, 100)};
	FillBrush.DrawAs = ESlateBrushDrawType::Box;
	FillBrush.TintColor = FSlateColor(FLinearColor(1, 1, 1, 1));
}

TSharedRef<SWidget> UCustomPolygonWidget::RebuildWidget()
{
	MyPolygon = SNew(SCustomPolygon).PolygonColor(PolygonColor).LineThickness(LineThickness).bIsClosed(bIsClosed).FillBrush(FillBrush).FillColor(FillColor);
	// Construct has already built an empty cache by now; this call brings in the corners and
	// triangulates them.
	MyPolygon->SetVertices(Vertices);
	return MyPolygon.ToSharedRef();
}

void UCustomPolygonWidget::OnWidgetRebuilt()
{
	Super::OnWidgetRebuilt();
	SynchronizeProperties();
}

void UCustomPolygonWidget::SynchronizeProperties()
{
	Super::SynchronizeProperties();
	if (MyPolygon)
	{
		// Costs no new triangulation when the corners are unchanged, so synchronizing after each
		// rebuild is cheap.
		MyPolygon->SetVertices(Vertices);
		MyPolygon->SetPolygonColor(PolygonColor);
		MyPolygon->SetLineThickness(LineThickness);
		MyPolygon->SetIsClosed(bIsClosed);
	}
}

void UCustomPolygonWidget::ReleaseSlateResources(bool bReleaseChildren)
{
	Super::ReleaseSlateResources(bReleaseChildren);
	// Later setter calls then change the properties only, until the widget is rebuilt.
	MyPolygon.Reset();
}

void UCustomPolygonWidget::SetVertices(const TArray<FVector2D>& NewVertices)
{
	Vertices = NewVertices;
	if (MyPolygon)
	{
		MyPolygon->SetVertices(Vertices);
	}
}

void UCustomPolygonWidget::SetPolygonColor(FLinearColor NewColor)
{
	PolygonColor = NewColor;
	if (MyPolygon)
	{
		MyPolygon->SetPolygonColor(PolygonColor);
	}
}

void UCustomPolygonWidget::SetLineThickness(float NewThickness)
{
	LineThickness = NewThickness;
	if (MyPolygon)
	{
		MyPolygon->SetLineThickness(LineThickness);
	}
}

void UCustomPolygonWidget::SetIsClosed(bool NewIsClosed)
{
	bIsClosed = NewIsClosed;
	if (MyPolygon)
	{
		MyPolygon->SetIsClosed(bIsClosed);
	}
}
