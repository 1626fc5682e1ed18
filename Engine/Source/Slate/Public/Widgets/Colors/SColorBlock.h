#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// A swatch: a box filled with a colour, shown opaque (a colour picker's old and new colours).
class SColorBlock : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SColorBlock)
		: _Color(FLinearColor::White), _Size(FVector2D(16, 16))
	{
	}
	SLATE_ATTRIBUTE(FLinearColor, Color)
	SLATE_ARGUMENT(FVector2D, Size)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs);

	FLinearColor GetColor() const { return Color.Get(); }

protected:
	virtual int32 OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const override;
	virtual FVector2D ComputeDesiredSize(float) const override { return Size; }

	TAttribute<FLinearColor> Color;
	FVector2D Size = FVector2D(16, 16);
};
