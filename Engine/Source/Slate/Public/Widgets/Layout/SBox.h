/*
 * Declares a single-child container that changes the size its content asks for. Alignment and
 * padding are passed to the inherited ChildSlot; the overrides and limits are kept here as
 * attributes for ComputeDesiredSize, which has one helper for each axis.
 */
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateStructs.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

// One child with size overrides: a set width or height replaces the child's, then min and max clamp it.
class SBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SBox)
		: _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(0))
	{
	}
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(FMargin, Padding)
	SLATE_ATTRIBUTE(FOptionalSize, WidthOverride)
	SLATE_ATTRIBUTE(FOptionalSize, HeightOverride)
	SLATE_ATTRIBUTE(FOptionalSize, MinDesiredWidth)
	SLATE_ATTRIBUTE(FOptionalSize, MinDesiredHeight)
	SLATE_ATTRIBUTE(FOptionalSize, MaxDesiredWidth)
	SLATE_ATTRIBUTE(FOptionalSize, MaxDesiredHeight)
	SLATE_ATTRIBUTE(FOptionalSize, MinAspectRatio)
	SLATE_ATTRIBUTE(FOptionalSize, MaxAspectRatio)
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_END_ARGS()

	SBox() = default;
	void Construct(const FArguments& InArgs);

	void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
	void SetHAlign(EHorizontalAlignment HAlign) { ChildSlot.SetHorizontalAlignment(HAlign); }
	void SetVAlign(EVerticalAlignment VAlign) { ChildSlot.SetVerticalAlignment(VAlign); }
	void SetPadding(const TAttribute<FMargin>& InPadding) { ChildSlot.SetPadding(InPadding); }
	// Takes an optional size, so passing an unset one removes the override and the child's own
	// width counts again.
	void SetWidthOverride(TAttribute<FOptionalSize> InWidthOverride);
	void SetHeightOverride(TAttribute<FOptionalSize> InHeightOverride);
	void SetMinDesiredWidth(TAttribute<FOptionalSize> InMinDesiredWidth);
	void SetMinDesiredHeight(TAttribute<FOptionalSize> InMinDesiredHeight);
	void SetMaxDesiredWidth(TAttribute<FOptionalSize> InMaxDesiredWidth);
	void SetMaxDesiredHeight(TAttribute<FOptionalSize> InMaxDesiredHeight);

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	// By the order given above, a child 80 wide with an override of 120 and a maximum of 100 asks
	// for 100.
	float ComputeDesiredWidth() const;
	float ComputeDesiredHeight() const;

	// Two levels of optional: the attribute may be bound, and the size it returns may still be
	// unset, meaning no override for now.
	TAttribute<FOptionalSize> WidthOverride;
	TAttribute<FOptionalSize> HeightOverride;
	TAttribute<FOptionalSize> MinDesiredWidth;
	TAttribute<FOptionalSize> MinDesiredHeight;
	TAttribute<FOptionalSize> MaxDesiredWidth;
	TAttribute<FOptionalSize> MaxDesiredHeight;
};
