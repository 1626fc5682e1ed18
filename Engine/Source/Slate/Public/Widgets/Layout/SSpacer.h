/*
 * Takes up room in a layout without drawing: the size attribute is read afresh whenever the
 * desired size is computed.
 */
#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

// Empty space of a given size.
class SSpacer : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(SSpacer)
		: _Size(FVector2D::ZeroVector)
	{
	}
	SLATE_ATTRIBUTE(FVector2D, Size)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs) { SpacerSize = InArgs._Size; }
	FVector2D GetSize() const { return SpacerSize.Get(); }
	void SetSize(TAttribute<FVector2D> InSpacerSize)
	{
		SpacerSize = InSpacerSize;
		Invalidate(EInvalidateWidgetReason::Layout);
	}

protected:
	// Hands the incoming layer back unchanged, so a spacer uses up no layer of its own and what is
	// painted next is unaffected.
	virtual int32 OnPaint(const FPaintArgs&, const FGeometry&, const FSlateRect&, FSlateWindowElementList&, int32 LayerId, const FWidgetStyle&, bool) const override { return LayerId; }
	virtual FVector2D ComputeDesiredSize(float) const override { return SpacerSize.Get(); }

private:
	TAttribute<FVector2D> SpacerSize;
};
