#pragma once

#include "CoreMinimal.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

namespace EStretchDirection
{
enum Type : int
{
	Both,
	DownOnly,
	UpOnly,
};
}

namespace EStretch
{
enum Type : int
{
	None,
	Fill,
	ScaleToFit,
	ScaleToFitX,
	ScaleToFitY,
	ScaleToFill,
	ScaleBySafeZone,
	UserSpecified,
};
}

// One child scaled to the space it is given: to fit, to fill, along one axis or by a given factor; the scaled
// child is then placed by the slot's alignment. Fill stretches each axis on its own.
class SScaleBox : public SCompoundWidget
{
public:
	SLATE_BEGIN_ARGS(SScaleBox)
		: _HAlign(HAlign_Center), _VAlign(VAlign_Center), _StretchDirection(EStretchDirection::Both), _Stretch(EStretch::ScaleToFit), _UserSpecifiedScale(1.0f)
	{
	}
	SLATE_DEFAULT_SLOT(FArguments, Content)
	SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
	SLATE_ARGUMENT(EVerticalAlignment, VAlign)
	SLATE_ATTRIBUTE(EStretchDirection::Type, StretchDirection)
	SLATE_ATTRIBUTE(EStretch::Type, Stretch)
	SLATE_ATTRIBUTE(float, UserSpecifiedScale)
	SLATE_END_ARGS()

	SScaleBox() = default;
	void Construct(const FArguments& InArgs);

	void SetContent(TSharedRef<SWidget> InContent) { ChildSlot[InContent]; }
	void SetHAlign(EHorizontalAlignment HAlign) { ChildSlot.SetHorizontalAlignment(HAlign); }
	void SetVAlign(EVerticalAlignment VAlign) { ChildSlot.SetVerticalAlignment(VAlign); }
	void SetStretchDirection(EStretchDirection::Type InStretchDirection);
	void SetStretch(EStretch::Type InStretch);
	void SetUserSpecifiedScale(float InUserSpecifiedScale);
	// The scale the last arrange used (Fill reports its smaller axis).
	float GetLastScale() const { return LastScale; }

protected:
	virtual FVector2D ComputeDesiredSize(float) const override;
	virtual void OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const override;
	FVector2D ComputeScale(const FVector2D& Allotted, const FVector2D& Desired) const;

	TAttribute<EStretchDirection::Type> StretchDirection;
	TAttribute<EStretch::Type> Stretch;
	TAttribute<float> UserSpecifiedScale;
	mutable float LastScale = 1.0f;
};
