/*
 * Paints a translucent rectangle between two stored corners for as long as a selection is active.
 * StartSelection has to come first, since UpdateSelection ignores points until then. EndSelection
 * stops the painting but leaves both corners as they were, so they can still be read afterwards.
 */
#include "GUI/Drawings/GUISelectionBox.h"

#include "Blueprint/WidgetLayoutLibrary.h"
#include "Rendering/DrawElements.h"
#include "Styling/CoreStyle.h"

namespace
{
const FLinearColor OutlineColor(0.0f, 1.0f, 0.0f, 0.8f);
const FLinearColor FillColor(0.0f, 1.0f, 0.0f, 0.1f);
constexpr float OutlineThickness = 2.0f;
} // namespace

void UGUISelectionBox::StartSelection(FVector2D Point)
{
	bIsActive = true;
	SelectionStart = Point;
	SelectionEnd = Point;
	SetVisibility(ESlateVisibility::HitTestInvisible);
}

void UGUISelectionBox::UpdateSelection(FVector2D Point)
{
	if (bIsActive)
	{
		SelectionEnd = Point;
	}
}

void UGUISelectionBox::EndSelection()
{
	bIsActive = false;
	SetVisibility(ESlateVisibility::Collapsed);
}

int32 UGUISelectionBox::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
									const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const int32 Layer = Super::NativePaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bParentEnabled);
	if (!bIsActive)
	{
		return Layer;
	}
	const float Scale = UWidgetLayoutLibrary::GetViewportScale(this);
	// Corners are divided by the viewport scale: at scale 2, pixel 300 is painted at 150. A scale
	// of zero or less falls back to a factor of 1.
	const double K = Scale > 0.0f ? 1.0 / Scale : 1.0;
	const FVector2D A = SelectionStart * K;
	const FVector2D B = SelectionEnd * K;
	// A drag up or to the left puts the end before the start, so the corners are sorted per axis
	// to keep Size non-negative.
	const FVector2D Min(FMath::Min(A.X, B.X), FMath::Min(A.Y, B.Y));
	const FVector2D Max(FMath::Max(A.X, B.X), FMath::Max(A.Y, B.Y));
	const FVector2D Size = Max - Min;
	if (Size.X < 1.0 || Size.Y < 1.0)
	{
		return Layer;
	}
	// The first corner is repeated to close the outline.
	const TArray<FVector2D> Outline = {Min, FVector2D(Max.X, Min.Y), Max, FVector2D(Min.X, Max.Y), Min};
	FSlateDrawElement::MakeLines(OutDrawElements, Layer + 1, AllottedGeometry.ToPaintGeometry(), Outline, ESlateDrawEffect::None, OutlineColor, true, OutlineThickness);
	FSlateDrawElement::MakeBox(OutDrawElements, Layer, AllottedGeometry.ToPaintGeometry(Size, FSlateLayoutTransform(Min)), FCoreStyle::Get().GetBrush(TEXT("WhiteBrush")), ESlateDrawEffect::None,
							   FillColor);
	return Layer;
}
