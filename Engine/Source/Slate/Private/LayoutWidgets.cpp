/*
 * Lays out and paints the basic container and image widgets. Desired sizes are combined from the
 * children first; later a parent hands down a geometry, which OnArrangeChildren divides into one
 * child geometry per accepted slot. In the overlay and the box panels a collapsed child takes no
 * room, while a hidden one still counts towards the desired size. Painting passes a layer number
 * down and returns the highest one used, so that later siblings can be drawn above earlier ones.
 * Setters replace an attribute and then invalidate layout or only paint, depending on whether the
 * widget's size may change.
 */
#include "Layout/LayoutUtils.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SOverlay.h"

// SOverlay

SOverlay::SOverlay()
	: Children(this)
{
}

void SOverlay::Construct(const FArguments& InArgs)
{
	for (FOverlaySlot* NewSlot : InArgs._Slots)
	{
		// Num() is read before the slot is added, so declared slots get orders 0, 1, 2 and the
		// list starts out ascending, as AddSlot's search expects.
		NewSlot->ZOrder = Children.Num();
		Children.Add(NewSlot);
	}
}

// Keeps Children in ascending ZOrder, because arranging and painting simply walk the list from
// bottom to top. The new slot is handed over to Children, and the caller fills it in through the
// returned reference.
SOverlay::FOverlaySlot& SOverlay::AddSlot(int32 ZOrder)
{
	FOverlaySlot* NewSlot = new FOverlaySlot();
	if (ZOrder < 0)
	{
		// A negative order means on top of everything: one above the last slot, which has the
		// highest order, or 0 in an empty overlay.
		NewSlot->ZOrder = Children.Num() > 0 ? Children[Children.Num() - 1].ZOrder + 1 : 0;
		Children.Add(NewSlot);
		return *NewSlot;
	}
	int32 Index = 0;
	// The search passes slots of equal order, so a new slot lands above its equals. With orders 0,
	// 1, 2, adding order 1 stops at index 2, giving 0, 1, 1, 2.
	while (Index < Children.Num() && Children[Index].ZOrder <= ZOrder)
	{
		++Index;
	}
	NewSlot->ZOrder = ZOrder;
	Children.Insert(NewSlot, Index);
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

// A negative order removes the topmost slot, mirroring AddSlot's negative order. Otherwise the
// first slot with exactly that order goes, which is the lowest of several equals; an order that is
// not found changes nothing.
void SOverlay::RemoveSlot(int32 ZOrder)
{
	if (Children.Num() == 0)
	{
		return;
	}
	if (ZOrder < 0)
	{
		Children.RemoveAt(Children.Num() - 1);
		return;
	}
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		if (Children[Index].ZOrder == ZOrder)
		{
			Children.RemoveAt(Index);
			return;
		}
	}
}

bool SOverlay::RemoveSlot(TSharedRef<SWidget> Widget)
{
	return Children.Remove(Widget) != INDEX_NONE;
}

// Slots share the same area, so width and height are maximised separately. Children needing 100x20
// and 40x60 give 100x60, a size that neither of them asked for.
FVector2D SOverlay::ComputeDesiredSize(float) const
{
	FVector2D MaxSize(0, 0);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FOverlaySlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() != EVisibility::Collapsed)
		{
			const FVector2D ChildSize = Slot.GetWidget()->GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
			MaxSize.X = FMath::Max(MaxSize.X, ChildSize.X);
			MaxSize.Y = FMath::Max(MaxSize.Y, ChildSize.Y);
		}
	}
	return MaxSize;
}

// Each slot is aligned in the full area on its own, so no child's size or position affects
// another's. The list keeps the slots' order, which OnPaint turns into layers.
void SOverlay::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FOverlaySlot& Slot = Children[Index];
		if (!ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
		{
			continue;
		}
		const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
		const AlignmentArrangeResult X = AlignChildHorizontally((float)AllottedGeometry.GetLocalSize().X, (float)Desired.X, Slot.GetPadding(), Slot.GetHorizontalAlignment());
		const AlignmentArrangeResult Y = AlignChildVertically((float)AllottedGeometry.GetLocalSize().Y, (float)Desired.Y, Slot.GetPadding(), Slot.GetVerticalAlignment());
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
	}
}

int32 SOverlay::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The Visible filter keeps hidden and collapsed children out of the list, so they are neither
	// painted nor given a layer.
	FArrangedChildren ArrangedChildren(EVisibility::Visible);
	ArrangeChildren(AllottedGeometry, ArrangedChildren);
	// Each slot starts above everything the previous slots drew.
	int32 MaxLayerId = LayerId;
	for (const FArrangedWidget& Child : ArrangedChildren)
	{
		// The returned layer feeds the next child's start. If a child started at 5 paints up to 9,
		// the next one starts at 10.
		MaxLayerId = Child.Widget->Paint(Args, Child.Geometry, MyCullingRect, OutDrawElements, MaxLayerId + 1, InWidgetStyle, ShouldBeEnabled(bParentEnabled));
	}
	return MaxLayerId;
}

// SBoxPanel

SBoxPanel::SBoxPanel(EOrientation InOrientation)
	: Children(this), Orientation(InOrientation)
{
}

void SHorizontalBox::Construct(const FArguments& InArgs)
{
	for (FSlot* NewSlot : InArgs._Slots)
	{
		Children.Add(NewSlot);
	}
}

void SVerticalBox::Construct(const FArguments& InArgs)
{
	for (FSlot* NewSlot : InArgs._Slots)
	{
		Children.Add(NewSlot);
	}
}

// INDEX_NONE and indices at or past the end append, so a caller may pass a position that is too
// large. The slot belongs to Children from here on.
SBoxPanel::FSlot& SBoxPanel::AddSlotInternal(int32 AtIndex)
{
	FSlot* NewSlot = new FSlot();
	if (AtIndex == INDEX_NONE || AtIndex >= Children.Num())
	{
		Children.Add(NewSlot);
	}
	else
	{
		Children.Insert(NewSlot, AtIndex);
	}
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

// Sums the children along the orientation and takes the largest across it. Stretch slots count
// with their full desired size too; the size rule matters only when arranging.
FVector2D SBoxPanel::ComputeDesiredSize(float) const
{
	FVector2D Size(0, 0);
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		FVector2D ChildSize = Slot.GetWidget()->GetDesiredSize() + Slot.GetPadding().GetDesiredSize();
		const float MaxSize = Slot.GetMaxSize();
		if (Orientation == Orient_Horizontal)
		{
			if (MaxSize > 0)
			{
				// The limit applies to the child without its padding, so the padding is added to
				// the limit before comparing. A child of 80 with padding 10 and a limit of 50
				// counts as min(90, 60) = 60. A limit of 0 or less means none.
				ChildSize.X = FMath::Min(ChildSize.X, (double)MaxSize + Slot.GetPadding().GetTotalSpaceAlong<Orient_Horizontal>());
			}
			Size.X += ChildSize.X;
			Size.Y = FMath::Max(Size.Y, ChildSize.Y);
		}
		else
		{
			if (MaxSize > 0)
			{
				ChildSize.Y = FMath::Min(ChildSize.Y, (double)MaxSize + Slot.GetPadding().GetTotalSpaceAlong<Orient_Vertical>());
			}
			Size.Y += ChildSize.Y;
			Size.X = FMath::Max(Size.X, ChildSize.X);
		}
	}
	return Size;
}

// Works in two passes: the first measures what padding and non-stretch children need, the second
// shares out the rest and places the slots one after another. Both must skip the same children and
// apply the same limits, or the slots would not add up to the measured total.
void SBoxPanel::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	const bool bHorizontal = Orientation == Orient_Horizontal;
	const FVector2D Allotted = AllottedGeometry.GetLocalSize();
	const double AlongTotal = bHorizontal ? Allotted.X : Allotted.Y;
	const double AcrossTotal = bHorizontal ? Allotted.Y : Allotted.X;

	double FixedTotal = 0;
	double StretchTotal = 0;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		// Padding is fixed space for stretch slots as well, so only the remainder is shared
		// between them.
		FixedTotal += Slot.GetPadding().GetTotalSpaceAlong(Orientation);
		if (Slot.GetSizeRule() == FSizeParam::SizeRule_Stretch)
		{
			// Negative weights count as 0 here and again when the share is computed, so the shares
			// cannot exceed the space.
			StretchTotal += FMath::Max(0.0f, Slot.GetSizeValue());
		}
		else
		{
			const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
			double Along = bHorizontal ? Desired.X : Desired.Y;
			if (Slot.GetMaxSize() > 0)
			{
				Along = FMath::Min(Along, (double)Slot.GetMaxSize());
			}
			FixedTotal += Along;
		}
	}
	// When the fixed parts need more than there is, stretch slots get 0. The other slots are not
	// shrunk and run past the end of the panel.
	const double StretchSpace = FMath::Max(0.0, AlongTotal - FixedTotal);

	double Offset = 0;
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (Slot.GetWidget()->GetVisibility() == EVisibility::Collapsed)
		{
			continue;
		}
		const FMargin Padding = Slot.GetPadding();
		const FVector2D Desired = Slot.GetWidget()->GetDesiredSize();
		double Along = 0;
		if (Slot.GetSizeRule() == FSizeParam::SizeRule_Stretch)
		{
			// Shares are proportional to the weights. In a panel of 300 with a fixed child of 100,
			// weights 1 and 3 split the remaining 200 into 50 and 150. The test avoids dividing by
			// zero when all weights are 0.
			Along = StretchTotal > 0 ? StretchSpace * FMath::Max(0.0f, Slot.GetSizeValue()) / StretchTotal : 0;
		}
		else
		{
			Along = bHorizontal ? Desired.X : Desired.Y;
		}
		// A stretch slot is limited only after its share is known, so what it gives up is not
		// offered to the other slots and remains free at the end.
		if (Slot.GetMaxSize() > 0)
		{
			Along = FMath::Min(Along, (double)Slot.GetMaxSize());
		}
		// The slot's extent includes its padding, because the alignment helpers are given the
		// padding separately and place the child inside it.
		const double SlotAlong = Along + Padding.GetTotalSpaceAlong(Orientation);
		if (bHorizontal)
		{
			const AlignmentArrangeResult X = AlignChildHorizontally((float)SlotAlong, (float)Desired.X, Padding, Slot.GetHorizontalAlignment());
			const AlignmentArrangeResult Y = AlignChildVertically((float)AcrossTotal, (float)Desired.Y, Padding, Slot.GetVerticalAlignment());
			// Acceptance is tested only here, after the slot has been measured, so a hidden child
			// is left out of the list but Offset still moves past it.
			if (ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
			{
				ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(Offset + X.Offset, Y.Offset), FVector2D(X.Size, Y.Size)));
			}
		}
		else
		{
			const AlignmentArrangeResult X = AlignChildHorizontally((float)AcrossTotal, (float)Desired.X, Padding, Slot.GetHorizontalAlignment());
			const AlignmentArrangeResult Y = AlignChildVertically((float)SlotAlong, (float)Desired.Y, Padding, Slot.GetVerticalAlignment());
			if (ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
			{
				ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), FVector2D(X.Offset, Offset + Y.Offset), FVector2D(X.Size, Y.Size)));
			}
		}
		Offset += SlotAlong;
	}
}

// SBox

void SBox::Construct(const FArguments& InArgs)
{
	WidthOverride = InArgs._WidthOverride;
	HeightOverride = InArgs._HeightOverride;
	MinDesiredWidth = InArgs._MinDesiredWidth;
	MinDesiredHeight = InArgs._MinDesiredHeight;
	MaxDesiredWidth = InArgs._MaxDesiredWidth;
	MaxDesiredHeight = InArgs._MaxDesiredHeight;
	// Alignment, padding and content all go to the single child slot; the overrides and limits
	// stay with the box and act only on its desired size.
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign).Padding(InArgs._Padding)[InArgs._Content.Widget];
}

void SBox::SetWidthOverride(TAttribute<FOptionalSize> InWidthOverride)
{
	WidthOverride = InWidthOverride;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBox::SetHeightOverride(TAttribute<FOptionalSize> InHeightOverride)
{
	HeightOverride = InHeightOverride;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBox::SetMinDesiredWidth(TAttribute<FOptionalSize> InMinDesiredWidth)
{
	MinDesiredWidth = InMinDesiredWidth;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBox::SetMinDesiredHeight(TAttribute<FOptionalSize> InMinDesiredHeight)
{
	MinDesiredHeight = InMinDesiredHeight;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBox::SetMaxDesiredWidth(TAttribute<FOptionalSize> InMaxDesiredWidth)
{
	MaxDesiredWidth = InMaxDesiredWidth;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBox::SetMaxDesiredHeight(TAttribute<FOptionalSize> InMaxDesiredHeight)
{
	MaxDesiredHeight = InMaxDesiredHeight;
	Invalidate(EInvalidateWidgetReason::Layout);
}

namespace
{
// An override wins outright and skips both limits. Otherwise the maximum is applied last and beats
// a larger minimum: a child of 30 with minimum 50 and maximum 40 gives 40.
float ResolveBoxSize(float ChildSize, const FOptionalSize& Override, const FOptionalSize& Min, const FOptionalSize& Max)
{
	if (Override.IsSet())
	{
		return Override.Get();
	}
	float Size = ChildSize;
	if (Min.IsSet())
	{
		Size = FMath::Max(Size, Min.Get());
	}
	if (Max.IsSet())
	{
		Size = FMath::Min(Size, Max.Get());
	}
	return Size;
}
} // namespace

float SBox::ComputeDesiredWidth() const
{
	// Padding is added before the limits are applied, so overrides, minimum and maximum describe
	// the whole box and not just its content.
	const float Child = (float)(ChildSlot.GetWidget()->GetDesiredSize().X + ChildSlot.GetPadding().GetTotalSpaceAlong<Orient_Horizontal>());
	return ResolveBoxSize(Child, WidthOverride.Get(), MinDesiredWidth.Get(), MaxDesiredWidth.Get());
}

float SBox::ComputeDesiredHeight() const
{
	const float Child = (float)(ChildSlot.GetWidget()->GetDesiredSize().Y + ChildSlot.GetPadding().GetTotalSpaceAlong<Orient_Vertical>());
	return ResolveBoxSize(Child, HeightOverride.Get(), MinDesiredHeight.Get(), MaxDesiredHeight.Get());
}

FVector2D SBox::ComputeDesiredSize(float) const
{
	// A collapsed child leaves only what the overrides ask for.
	return FVector2D(ComputeDesiredWidth(), ComputeDesiredHeight());
}

// SBorder

void SBorder::Construct(const FArguments& InArgs)
{
	BorderImage = InArgs._BorderImage;
	BorderBackgroundColor = InArgs._BorderBackgroundColor;
	DesiredSizeScale = InArgs._DesiredSizeScale;
	bShowDisabledEffect = InArgs._ShowEffectWhenDisabled;
	ColorAndOpacity = InArgs._ColorAndOpacity;
	ForegroundColor = InArgs._ForegroundColor;
	// Handlers are installed only when bound, so an unset argument leaves the widget's existing
	// handler state alone.
	if (InArgs._OnMouseButtonDown.IsBound())
	{
		SetOnMouseButtonDown(InArgs._OnMouseButtonDown);
	}
	if (InArgs._OnMouseButtonUp.IsBound())
	{
		SetOnMouseButtonUp(InArgs._OnMouseButtonUp);
	}
	if (InArgs._OnMouseMove.IsBound())
	{
		SetOnMouseMove(InArgs._OnMouseMove);
	}
	if (InArgs._OnMouseDoubleClick.IsBound())
	{
		SetOnMouseDoubleClick(InArgs._OnMouseDoubleClick);
	}
	ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign).Padding(InArgs._Padding)[InArgs._Content.Widget];
}

void SBorder::SetBorderBackgroundColor(TAttribute<FSlateColor> InColorAndOpacity)
{
	BorderBackgroundColor = InColorAndOpacity;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SBorder::SetDesiredSizeScale(TAttribute<FVector2D> InDesiredSizeScale)
{
	DesiredSizeScale = InDesiredSizeScale;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SBorder::SetBorderImage(TAttribute<const FSlateBrush*> InBorderImage)
{
	BorderImage = InBorderImage;
	Invalidate(EInvalidateWidgetReason::Paint);
}

// Draws the brush over the whole geometry at LayerId, then lets the base class paint the content.
// A null brush or one of type NoDrawType skips the box but still paints the content.
int32 SBorder::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					   const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateBrush* Brush = BorderImage.Get();
	const bool bEnabled = ShouldBeEnabled(bParentEnabled);
	if (Brush && Brush->DrawAs != ESlateBrushDrawType::NoDrawType)
	{
		// The disabled look needs both a disabled border and bShowDisabledEffect, so a border can
		// stay normal while its content is disabled.
		const ESlateDrawEffect Effects = (bShowDisabledEffect && !bEnabled) ? ESlateDrawEffect::DisabledEffect : ESlateDrawEffect::None;
		const FLinearColor Tint = Brush->GetTint(InWidgetStyle) * InWidgetStyle.GetColorAndOpacityTint() * BorderBackgroundColor.Get().GetColor(InWidgetStyle);
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush, Effects, Tint);
	}
	// Passes the border's own enabled state on, not the parent's, so disabling the border also
	// disables what it holds.
	return SCompoundWidget::OnPaint(Args, AllottedGeometry, MyCullingRect, OutDrawElements, LayerId, InWidgetStyle, bEnabled);
}

// Scales the desired size only, per axis; the content is not drawn larger. A scale of (1, 0) makes
// the border ask for no height.
FVector2D SBorder::ComputeDesiredSize(float LayoutScaleMultiplier) const
{
	return SCompoundWidget::ComputeDesiredSize(LayoutScaleMultiplier) * DesiredSizeScale.Get();
}

// SImage

void SImage::Construct(const FArguments& InArgs)
{
	Image = InArgs._Image;
	ColorAndOpacity = InArgs._ColorAndOpacity;
	DesiredSizeOverride = InArgs._DesiredSizeOverride;
	if (InArgs._OnMouseButtonDown.IsBound())
	{
		SetOnMouseButtonDown(InArgs._OnMouseButtonDown);
	}
}

void SImage::SetImage(TAttribute<const FSlateBrush*> InImage)
{
	Image = InImage;
	// A new brush can have another ImageSize, which ComputeDesiredSize reports, so repainting
	// alone would not be enough.
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SImage::SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity)
{
	ColorAndOpacity = InColorAndOpacity;
	Invalidate(EInvalidateWidgetReason::Paint);
}

void SImage::SetDesiredSizeOverride(TAttribute<TOptional<FVector2D>> InDesiredSizeOverride)
{
	DesiredSizeOverride = InDesiredSizeOverride;
	Invalidate(EInvalidateWidgetReason::Layout);
}

int32 SImage::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
					  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FSlateBrush* Brush = Image.Get();
	if (Brush && Brush->DrawAs != ESlateBrushDrawType::NoDrawType)
	{
		const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
		const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint() * ColorAndOpacity.Get().GetColor(InWidgetStyle) * Brush->GetTint(InWidgetStyle);
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), Brush, Effects, Tint);
	}
	// An image has no children and one box at most, so the layer it was given is also the highest
	// one used.
	return LayerId;
}

FVector2D SImage::ComputeDesiredSize(float) const
{
	// A set override replaces the brush size completely, and works without a brush; with neither,
	// the image asks for zero size.
	const TOptional<FVector2D> Override = DesiredSizeOverride.Get();
	if (Override.IsSet())
	{
		return Override.GetValue();
	}
	const FSlateBrush* Brush = Image.Get();
	return Brush ? Brush->ImageSize : FVector2D::ZeroVector;
}

// SCanvas

SCanvas::SCanvas()
	: Children(this)
{
}

void SCanvas::Construct(const FArguments& InArgs)
{
	for (FSlot* NewSlot : InArgs._Slots)
	{
		Children.Add(NewSlot);
	}
}

SCanvas::FSlot& SCanvas::AddSlot()
{
	FSlot* NewSlot = new FSlot();
	Children.Add(NewSlot);
	Invalidate(EInvalidateWidgetReason::Layout | EInvalidateWidgetReason::ChildOrder);
	return *NewSlot;
}

// Position and size come from the slot alone. The child's desired size is not consulted, so
// content may be smaller or larger than its rectangle, and children may overlap.
void SCanvas::OnArrangeChildren(const FGeometry& AllottedGeometry, FArrangedChildren& ArrangedChildren) const
{
	for (int32 Index = 0; Index < Children.Num(); ++Index)
	{
		const FSlot& Slot = Children[Index];
		if (!ArrangedChildren.Accepts(Slot.GetWidget()->GetVisibility()))
		{
			continue;
		}
		const FVector2D Size = Slot.GetSize();
		FVector2D Offset = Slot.GetPosition();
		// The alignment says which point of the child sits at Position.
		const double AlignX = Slot.HAlignment == HAlign_Center ? 0.5 : (Slot.HAlignment == HAlign_Right ? 1.0 : 0.0);
		const double AlignY = Slot.VAlignment == VAlign_Center ? 0.5 : (Slot.VAlignment == VAlign_Bottom ? 1.0 : 0.0);
		// Moves the top-left corner back by the aligned part of the size. Position (100, 50) with
		// size 40x20 and centre alignment on both axes gives (80, 40). Alignments other than
		// centre, right or bottom leave the position as the top-left corner.
		Offset -= FVector2D(Size.X * AlignX, Size.Y * AlignY);
		ArrangedChildren.AddWidget(AllottedGeometry.MakeChild(Slot.GetWidget(), Offset, Size));
	}
}
