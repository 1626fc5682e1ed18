/*
 * Fills its whole area with one flat colour, read from the attribute at each paint rather than
 * cached.
 */
#include "Widgets/Colors/SColorBlock.h"

void SColorBlock::Construct(const FArguments& InArgs)
{
	Color = InArgs._Color;
	Size = InArgs._Size;
}

int32 SColorBlock::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	static const FSlateColorBrush White(FLinearColor::White);
	FLinearColor Shown = Color.Get();
	// Opacity in the bound colour is ignored: (1, 0, 0, 0.2) still paints solid red before the
	// style tint is applied.
	Shown.A = 1.0f;
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &White, Effects, Shown * InWidgetStyle.GetColorAndOpacityTint());
	return LayerId;
}
