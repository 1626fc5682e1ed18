/*
 * Scales a single child to the space the box is given. ComputeScale derives a factor per axis from
 * the allotted and desired sizes, and OnArrangeChildren applies it as a layout scale or, for Fill,
 * by resizing the child. The desired size includes the scale only for UserSpecified, the one
 * scaling mode that does not depend on the allotted size.
 */
#include "Widgets/Layout/SScaleBox.h"

void SScaleBox::Construct(const FArguments& InArgs)
{
	StretchDirection = InArgs._StretchDirection;
	Stretch = InArgs._Stretch;
	UserSpecifiedScale = InArgs._UserSpecifiedScale;
	ChildSlot.SetHorizontalAlignment(InArgs._HAlign);
	ChildSlot.SetVerticalAlignment(InArgs._VAlign);
	ChildSlot[InArgs._Content.Widget];
}

void SScaleBox::SetStretchDirection(EStretchDirection::Type InStretchDirection)
{
	StretchDirection = InStretchDirection;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScaleBox::SetStretch(EStretch::Type InStretch)
{
	Stretch = InStretch;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScaleBox::SetUserSpecifiedScale(float InUserSpecifiedScale)
{
	UserSpecifiedScale = InUserSpecifiedScale;
	Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D SScaleBox::ComputeDesiredSize(float) const
{
	const FVector2D Desired = ChildSlot.GetWidget()->GetDesiredSize();
	if (Stretch.Get() == EStretch::UserSpecified)
	{
		return Desired * (double)UserSpecifiedScale.Get();
	}
	return Desired;
}

FVector2D SScaleBox::ComputeScale(const FVector2D& Allotted, const FVector2D& Desired) const
{
	// A child without extent on an axis gets 1, which avoids dividing by zero.
	const double ScaleX = Desired.X > 0.0 ? Allotted.X / Desired.X : 1.0;
	const double ScaleY = Desired.Y > 0.0 ? Allotted.Y / Desired.Y : 1.0;
	double Scale = 1.0;
	switch (Stretch.Get())
	{
	case EStretch::Fill:
		// Returns before the direction limit, so StretchDirection has no effect on Fill.
		return FVector2D(ScaleX, ScaleY);
	case EStretch::ScaleToFit:
		// A 100 by 100 child in 200 by 100 has factors 2 and 1: fitting takes 1 and leaves width
		// over, filling takes 2 and overflows in height.
		Scale = FMath::Min(ScaleX, ScaleY);
		break;
	case EStretch::ScaleToFitX:
		Scale = ScaleX;
		break;
	case EStretch::ScaleToFitY:
		Scale = ScaleY;
		break;
	case EStretch::ScaleToFill:
		Scale = FMath::Max(ScaleX, ScaleY);
		break;
	case EStretch::UserSpecified:
		Scale = UserSpecifiedScale.Get();
		break;
	case EStretch::None:
	case EStretch::ScaleBySafeZone:
	default:
		Scale = 1.0;
		break;
	}
	// An explicit scale is exempt from the limit. Otherwise DownOnly turns 2 into 1, and UpOnly
	// turns 0.5 into 1.
	if (Stretch.Get() != EStretch::UserSpecified)
	{
		if (StretchDirection.Get() == EStretchDirection::DownOnly)
		{
			Scale = FMath::Min(Scale, 1.0);
		}
		else if (StretchDirection.Get() == EStretchDirection::UpOnly)
		{
			Scale = FMath::Max(Scale, 1.0);
		}
	}
	return FVector2D(Scale, Scale);
}

void SScaleBox::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const TSharedRef<SWidget>& Child = ChildSlot.GetWidget();
	if (!ArrangedChildren.Accepts(Child->GetVisibility()))
	{
		return;
	}
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const FVector2D Desired = Child->GetDesiredSize();
	const FVector2D Scale = ComputeScale(Allotted, Desired);
	// The axes differ only under Fill, where the smaller factor is recorded.
	LastScale = (float)FMath::Min(Scale.X, Scale.Y);
	if (Stretch.Get() == EStretch::Fill)
	{
		// Each axis stretches on its own: the child is laid out at the allotted size.
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Child, FVector2D::ZeroVector, Allotted));
		return;
	}
	const float Uniform = (float)Scale.X;
	const FVector2D Scaled = Desired * (double)Uniform;
	// The child keeps its desired size in its own units and the layout scale draws it larger or smaller; an
	// overflowing child keeps its alignment (centred by default) rather than being clamped.
	const double OffsetX = (Allotted.X - Scaled.X) * (ChildSlot.GetHorizontalAlignment() == HAlign_Left ? 0.0 : ChildSlot.GetHorizontalAlignment() == HAlign_Right ? 1.0 : 0.5);
	// The factor says how much of the spare space lies before the child; alignments other than the
	// two edges, Fill included, count as centred. With 100 spare the centred offset is 50, and
	// with an overflow of 100 it is -50, so both sides are cut equally.
	const double OffsetY = (Allotted.Y - Scaled.Y) * (ChildSlot.GetVerticalAlignment() == VAlign_Top ? 0.0 : ChildSlot.GetVerticalAlignment() == VAlign_Bottom ? 1.0 : 0.5);
	ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Child, FVector2D(OffsetX, OffsetY), Desired, Uniform));
}
