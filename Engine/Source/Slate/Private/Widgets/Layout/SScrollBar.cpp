/*
 * Shows which part of some content is in view and lets the user page or drag through it. The state
 * is two fractions of the content, the offset and the thumb size, and both SetState and
 * ScrollToFraction clamp the offset so that the thumb ends within the content. GetTrackRect and
 * GetThumbRect turn these fractions into rectangles for painting and mouse handling alike, so the
 * thumb is grabbed where it is drawn. A drag lasts from a press on the thumb until release or loss
 * of capture.
 */
#include "Widgets/Layout/SScrollBar.h"

#include "Rendering/DrawElements.h"

const FName FScrollBarStyle::TypeName(TEXT("FScrollBarStyle"));

const FScrollBarStyle& FScrollBarStyle::GetDefault()
{
	static const FScrollBarStyle Default;
	return Default;
}

FScrollBarStyle::FScrollBarStyle()
	: HorizontalBackgroundImage(FSlateColorBrush(FLinearColor(0.0f, 0.0f, 0.0f, 0.25f))), VerticalBackgroundImage(FSlateColorBrush(FLinearColor(0.0f, 0.0f, 0.0f, 0.25f))),
	  NormalThumbImage(FSlateColorBrush(FLinearColor(0.55f, 0.55f, 0.55f, 0.8f))), HoveredThumbImage(FSlateColorBrush(FLinearColor(0.68f, 0.68f, 0.68f, 0.85f))),
	  DraggedThumbImage(FSlateColorBrush(FLinearColor(0.8f, 0.8f, 0.8f, 0.9f)))
{
}

namespace
{
// The thumb stays large enough to grab however long the content is.
constexpr float MinThumbLength = 8.0f;
} // namespace

void SScrollBar::Construct(const FArguments& InArgs)
{
	// The style is copied, so later changes to the source have no effect until SetStyle is called.
	Style = InArgs._Style ? *InArgs._Style : FScrollBarStyle::GetDefault();
	OnUserScrolled = InArgs._OnUserScrolled;
	Orientation = InArgs._Orientation;
	bAlwaysShowScrollbar = InArgs._AlwaysShowScrollbar;
	ThicknessOverride = InArgs._Thickness;
	Padding = InArgs._Padding;
}

void SScrollBar::SetState(float InOffsetFraction, float InThumbSizeFraction, bool bCallOnUserScrolled)
{
	// The thumb goes first because it limits the offset: with a thumb of 0.25, an offset of 0.9
	// becomes 0.75. A thumb of 1 leaves no room to scroll.
	const float NewThumb = FMath::Clamp(InThumbSizeFraction, UE_KINDA_SMALL_NUMBER, 1.0f);
	const float NewOffset = FMath::Clamp(InOffsetFraction, 0.0f, 1.0f - NewThumb);
	if (NewThumb != ThumbFraction || NewOffset != OffsetFraction)
	{
		ThumbFraction = NewThumb;
		OffsetFraction = NewOffset;
		Invalidate(EInvalidateWidgetReason::Paint);
	}
	// Fires even when nothing changed, and passes the clamped offset rather than the argument.
	if (bCallOnUserScrolled)
	{
		OnUserScrolled.ExecuteIfBound(OffsetFraction);
	}
}

void SScrollBar::SetStyle(const FScrollBarStyle* InStyle)
{
	Style = InStyle ? *InStyle : FScrollBarStyle::GetDefault();
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScrollBar::SetThickness(TOptional<FVector2D> InThickness)
{
	ThicknessOverride = InThickness;
	Invalidate(EInvalidateWidgetReason::Layout);
}

void SScrollBar::SetPadding(const FMargin& InPadding)
{
	Padding = InPadding;
	Invalidate(EInvalidateWidgetReason::Layout);
}

FVector2D SScrollBar::GetBarSize() const
{
	const FVector2D Thickness = ThicknessOverride.IsSet() ? ThicknessOverride.GetValue() : FVector2D(Style.Thickness, Style.Thickness);
	// Only the thickness across the bar is asked for; along it the bar wants just its padding, so
	// the length has to come from the layout around it.
	if (Orientation == Orient_Vertical)
	{
		return FVector2D(FMath::Max(0.0, Thickness.X) + Padding.GetTotalSpaceAlong<Orient_Horizontal>(), Padding.GetTotalSpaceAlong<Orient_Vertical>());
	}
	return FVector2D(Padding.GetTotalSpaceAlong<Orient_Horizontal>(), FMath::Max(0.0, Thickness.Y) + Padding.GetTotalSpaceAlong<Orient_Vertical>());
}

FSlateRect SScrollBar::GetTrackRect(const FVector2D& LocalSize) const
{
	// Padding larger than the bar gives an empty track, not an inverted one: width 10 with 8 on
	// each side puts both edges at 8.
	const float Right = FMath::Max(Padding.Left, float(LocalSize.X) - Padding.Right);
	const float Bottom = FMath::Max(Padding.Top, float(LocalSize.Y) - Padding.Bottom);
	return FSlateRect(Padding.Left, Padding.Top, Right, Bottom);
}

FSlateRect SScrollBar::GetThumbRect(const FVector2D& LocalSize) const
{
	const FSlateRect Track = GetTrackRect(LocalSize);
	const bool bVertical = Orientation == Orient_Vertical;
	const float TrackLength = bVertical ? Track.Bottom - Track.Top : Track.Right - Track.Left;
	// On a track of 200 a fraction of 0.01 would be 2 long and is raised to 8; on a track of 5 the
	// thumb is held to 5.
	const float ThumbLength = FMath::Min(TrackLength, FMath::Max(MinThumbLength, TrackLength * ThumbFraction));
	// The thumb's start runs over the free part of the track as the offset runs over its range, so that a thumb
	// held at its minimum length still reaches both ends.
	const float Range = 1.0f - ThumbFraction;
	// With a track of 100, a thumb of 0.2 and an offset of 0.4, the start is 80 * (0.4 / 0.8) =
	// 40. A full-size thumb has no range and stays at 0.
	const float Start = Range > 0.0f ? (TrackLength - ThumbLength) * FMath::Clamp(OffsetFraction / Range, 0.0f, 1.0f) : 0.0f;
	return bVertical ? FSlateRect(Track.Left, Track.Top + Start, Track.Right, Track.Top + Start + ThumbLength)
					 : FSlateRect(Track.Left + Start, Track.Top, Track.Left + Start + ThumbLength, Track.Bottom);
}

void SScrollBar::ScrollToFraction(float InOffsetFraction)
{
	const float Clamped = FMath::Clamp(InOffsetFraction, 0.0f, 1.0f - ThumbFraction);
	// Unlike SetState, this reports only real changes, so paging against either end stays silent.
	// The offset is stored before the callback, which can therefore read or replace it.
	if (Clamped != OffsetFraction)
	{
		OffsetFraction = Clamped;
		Invalidate(EInvalidateWidgetReason::Paint);
		OnUserScrolled.ExecuteIfBound(OffsetFraction);
	}
}

FReply SScrollBar::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() != EKeys::LeftMouseButton)
	{
		return FReply::Unhandled();
	}
	const FVector2D LocalSize = MyGeometry.GetLocalSize();
	const FVector2D Local = MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition());
	if (!IsNeeded())
	{
		// Nothing to scroll; the bar still keeps the press from reaching what lies under it.
		return FReply::Handled();
	}
	const FSlateRect Thumb = GetThumbRect(LocalSize);
	if (Thumb.ContainsPoint(Local))
	{
		// Pointer and offset are remembered as they were at the press. Moves are measured from
		// there, so the thumb keeps its place under the pointer and rounding does not build up.
		bDraggingThumb = true;
		DragStartAlong = Along(Local);
		DragStartFraction = OffsetFraction;
		Invalidate(EInvalidateWidgetReason::Paint);
		return FReply::Handled().CaptureMouse(SharedThis(this));
	}
	const float ThumbStart = Orientation == Orient_Vertical ? Thumb.Top : Thumb.Left;
	// A press beside the thumb pages by one thumb length: from 0.5 with a thumb of 0.2 it goes to
	// 0.3 or 0.7, clamped at the ends.
	ScrollToFraction(OffsetFraction + (Along(Local) < ThumbStart ? -ThumbFraction : ThumbFraction));
	return FReply::Handled();
}

FReply SScrollBar::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDraggingThumb || !HasMouseCapture())
	{
		return FReply::Unhandled();
	}
	const FVector2D LocalSize = MyGeometry.GetLocalSize();
	const FSlateRect Track = GetTrackRect(LocalSize);
	const FSlateRect Thumb = GetThumbRect(LocalSize);
	const bool bVertical = Orientation == Orient_Vertical;
	const float Free = bVertical ? (Track.Bottom - Track.Top) - (Thumb.Bottom - Thumb.Top) : (Track.Right - Track.Left) - (Thumb.Right - Thumb.Left);
	// A thumb that fills the track has nowhere to go, and the check avoids dividing by zero.
	if (Free > 0.0f)
	{
		const float Moved = Along(MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition())) - DragStartAlong;
		// Reverses the mapping in GetThumbRect: with 80 free and a thumb of 0.2, moving 40 changes
		// the offset by 0.5 * 0.8 = 0.4. Using the plain track length would let the thumb drift
		// from the pointer once it is held at its minimum length.
		ScrollToFraction(DragStartFraction + Moved / Free * (1.0f - ThumbFraction));
	}
	return FReply::Handled();
}

FReply SScrollBar::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bDraggingThumb)
	{
		return FReply::Unhandled();
	}
	bDraggingThumb = false;
	Invalidate(EInvalidateWidgetReason::Paint);
	return FReply::Handled().ReleaseMouseCapture();
}

void SScrollBar::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	// Capture can end without a button release; without this reset the thumb would keep its
	// dragged look.
	bDraggingThumb = false;
	Invalidate(EInvalidateWidgetReason::Paint);
}

int32 SScrollBar::OnPaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
						  const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	const FVector2D LocalSize = AllottedGeometry.GetLocalSize();
	const ESlateDrawEffect Effects = ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect;
	const FLinearColor Tint = InWidgetStyle.GetColorAndOpacityTint();
	auto PaintRect = [&](const FSlateRect& Rect, const FSlateBrush& Brush, int32 Layer)
	{
		// Skips brushes that draw nothing and rectangles without area, such as a track used up by
		// padding.
		if (Brush.DrawAs == ESlateBrushDrawType::NoDrawType || Rect.Right <= Rect.Left || Rect.Bottom <= Rect.Top)
		{
			return;
		}
		FSlateDrawElement::MakeBox(OutDrawElements, Layer, AllottedGeometry.ToPaintGeometry(FVector2D(Rect.Right - Rect.Left, Rect.Bottom - Rect.Top), FSlateLayoutTransform(FVector2D(Rect.Left, Rect.Top))),
								   &Brush, Effects, Brush.GetTint(InWidgetStyle) * Tint);
	};
	PaintRect(GetTrackRect(LocalSize), Orientation == Orient_Vertical ? Style.VerticalBackgroundImage : Style.HorizontalBackgroundImage, LayerId);
	// Dragging outranks hovering, so the thumb keeps its dragged image when the pointer leaves the
	// bar.
	const FSlateBrush& ThumbBrush = bDraggingThumb ? Style.DraggedThumbImage : (IsHovered() ? Style.HoveredThumbImage : Style.NormalThumbImage);
	PaintRect(GetThumbRect(LocalSize), ThumbBrush, LayerId + 1);
	return LayerId + 1;
}
