/*
 * Turns mouse drags on a box's border or empty area into position and size changes for a listener;
 * it does not move or resize anything itself. A left press picks a zone through GetZoneAt, stores
 * it with the start position and captures the mouse. Each move then reports the change for that
 * stored zone, and the release or a lost capture ends the drag with OnResizeEnded. The same zone
 * test chooses the pointer shape and decides whether other mouse events are swallowed.
 */
#include "GUI/Base/SGUIResizeBox.h"

#include "Framework/Application/SlateApplication.h"
#include "Widgets/Layout/SBox.h"

void SGUIResizeBox::Construct(const FArguments& InArgs)
{
	ResizePadding = InArgs._ResizePadding;
	bConsumeUnhandledMouseEvents = InArgs._ConsumeUnhandledMouseEvents;
	OnResizing = InArgs._OnResizing;
	OnResizeStarted = InArgs._OnResizeStarted;
	OnResizeEnded = InArgs._OnResizeEnded;
	ChildSlot[InArgs._Content.Widget];
}

// SizeBox is not touched here. If the new content is another size box, SetSizeBox has to follow,
// or GetZoneAt takes that box for foreign content and gives no Move over it.
void SGUIResizeBox::SetContent(const TSharedRef<SWidget>& InContent)
{
	ChildSlot[InContent];
}

// Tests corners, then edges, then the move area, and the first allowed match wins. In a 200 by 100
// box with a padding of 8, the point (5, 5) is TopLeft; with that corner switched off it can still
// be Top, then Left. Where bands overlap in a very small box, top goes before bottom and left
// before right.
EResizeBoxZone SGUIResizeBox::GetZoneAt(const FVector2D& LocalPosition, const FVector2D& LocalSize, const FVector2D& ScreenPosition) const
{
	const double X = LocalPosition.X;
	const double Y = LocalPosition.Y;
	const double W = LocalSize.X;
	const double H = LocalSize.Y;
	const double P = bAllowResize ? ResizePadding : 0.0;
	if (bAllowResize)
	{
		const bool bLeft = X >= 0 && X <= P;
		const bool bRight = X >= W - P && X <= W;
		const bool bTop = Y >= 0 && Y <= P;
		const bool bBottom = Y >= H - P && Y <= H;
		if (bTop && bLeft && bAllowTopLeft)
		{
			return EResizeBoxZone::TopLeft;
		}
		if (bTop && bRight && bAllowTopRight)
		{
			return EResizeBoxZone::TopRight;
		}
		if (bBottom && bLeft && bAllowBottomLeft)
		{
			return EResizeBoxZone::BottomLeft;
		}
		if (bBottom && bRight && bAllowBottomRight)
		{
			return EResizeBoxZone::BottomRight;
		}
		if (bTop && bAllowTop)
		{
			return EResizeBoxZone::Top;
		}
		if (bBottom && bAllowBottom)
		{
			return EResizeBoxZone::Bottom;
		}
		if (bLeft && bAllowLeft)
		{
			return EResizeBoxZone::Left;
		}
		if (bRight && bAllowRight)
		{
			return EResizeBoxZone::Right;
		}
	}
	// A point in a band whose zones are not allowed also gets here, so with dragging on, that band
	// can move the box like the rest of its area.
	if (!bAllowDrag || X < 0 || X > W || Y < 0 || Y > H)
	{
		return EResizeBoxZone::None;
	}
	// Without a running Slate application no widget can be looked up under the pointer, so any
	// point inside the box counts as empty area.
	if (!FSlateApplication::IsInitialized())
	{
		return EResizeBoxZone::Move;
	}
	// Only the box's own empty area moves it: a pointer over any of its content belongs to that content.
	const TSharedPtr<SWidget> Topmost = FSlateApplication::Get().GetTopmostWidgetAt(ScreenPosition);
	if (Topmost.IsValid() && Topmost.Get() != this && Topmost != SizeBox)
	{
		return EResizeBoxZone::None;
	}
	return EResizeBoxZone::Move;
}

// Position and size come from the same geometry in local units, so ResizePadding is in local units
// too and scales with the box on screen.
EResizeBoxZone SGUIResizeBox::ZoneUnderPointer(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) const
{
	return GetZoneAt(MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()), MyGeometry.GetLocalSize(), MouseEvent.GetScreenSpacePosition());
}

// A handled reply stops the event from reaching the widgets behind the box.
FReply SGUIResizeBox::AnswerUnhandled(EResizeBoxZone Zone) const
{
	return Zone != EResizeBoxZone::None || bConsumeUnhandledMouseEvents ? FReply::Handled() : FReply::Unhandled();
}

FReply SGUIResizeBox::OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton)
	{
		ActiveZone = ZoneUnderPointer(MyGeometry, MouseEvent);
		if (ActiveZone != EResizeBoxZone::None)
		{
			// The state is complete before the delegate runs, so a listener that asks IsResizing
			// or GetActiveZone gets the new drag. The capture keeps the moves coming once the
			// pointer has left the band.
			bIsResizing = true;
			DragStartPosition = MouseEvent.GetScreenSpacePosition();
			OnResizeStarted.ExecuteIfBound(DragStartPosition);
			return FReply::Handled().CaptureMouse(AsShared());
		}
	}
	return bConsumeUnhandledMouseEvents ? FReply::Handled() : FReply::Unhandled();
}

FReply SGUIResizeBox::OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (!bIsResizing || !HasMouseCapture())
	{
		return FReply::Unhandled();
	}
	// The movement since the press, so that the wrapper can clamp from the size the drag started with.
	const FVector2D D = MouseEvent.GetScreenSpacePosition() - DragStartPosition;
	// Top and left zones change position and size by opposite amounts, which keeps the far edge in
	// place. Dragging Left from x = 100 to x = 90 gives a position change of -10 and a size change
	// of +10, so the right edge stays. The numbers are in screen space, not the box's local units.
	FVector2D PositionDelta = FVector2D::ZeroVector;
	FVector2D SizeDelta = FVector2D::ZeroVector;
	switch (ActiveZone)
	{
	case EResizeBoxZone::Top:
		PositionDelta = FVector2D(0, D.Y);
		SizeDelta = FVector2D(0, -D.Y);
		break;
	case EResizeBoxZone::Bottom:
		SizeDelta = FVector2D(0, D.Y);
		break;
	case EResizeBoxZone::Left:
		PositionDelta = FVector2D(D.X, 0);
		SizeDelta = FVector2D(-D.X, 0);
		break;
	case EResizeBoxZone::Right:
		SizeDelta = FVector2D(D.X, 0);
		break;
	case EResizeBoxZone::TopLeft:
		PositionDelta = D;
		SizeDelta = -D;
		break;
	case EResizeBoxZone::TopRight:
		PositionDelta = FVector2D(0, D.Y);
		SizeDelta = FVector2D(D.X, -D.Y);
		break;
	case EResizeBoxZone::BottomLeft:
		PositionDelta = FVector2D(D.X, 0);
		SizeDelta = FVector2D(-D.X, D.Y);
		break;
	case EResizeBoxZone::BottomRight:
		SizeDelta = D;
		break;
	case EResizeBoxZone::Move:
		PositionDelta = D;
		break;
	default:
		break;
	}
	// Each report replaces the one before: a pointer 10 and then 15 pixels from the press gives 10
	// and 15, not 10 and 5. A listener that added them up would move too far.
	OnResizing.ExecuteIfBound(PositionDelta, SizeDelta);
	return FReply::Handled();
}

FReply SGUIResizeBox::OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	if (MouseEvent.GetEffectingButton() == EKeys::LeftMouseButton && bIsResizing)
	{
		// Cleared before the capture is released, so that OnMouseCaptureLost finds no running drag
		// and the end is reported once.
		bIsResizing = false;
		ActiveZone = EResizeBoxZone::None;
		OnResizeEnded.ExecuteIfBound();
		return FReply::Handled().ReleaseMouseCapture();
	}
	return AnswerUnhandled(ZoneUnderPointer(MyGeometry, MouseEvent));
}

FReply SGUIResizeBox::OnMouseWheel(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return AnswerUnhandled(ZoneUnderPointer(MyGeometry, MouseEvent));
}

FReply SGUIResizeBox::OnMouseButtonDoubleClick(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent)
{
	return AnswerUnhandled(ZoneUnderPointer(MyGeometry, MouseEvent));
}

// Ends a drag that gets no button release, so the listener still receives its OnResizeEnded.
void SGUIResizeBox::OnMouseCaptureLost(const FCaptureLostEvent& CaptureLostEvent)
{
	if (bIsResizing)
	{
		bIsResizing = false;
		OnResizeEnded.ExecuteIfBound();
	}
}

FCursorReply SGUIResizeBox::OnCursorQuery(const FGeometry& MyGeometry, const FPointerEvent& CursorEvent) const
{
	// During a drag the zone of the press is kept, since the pointer may be outside the band or
	// over another one.
	const EResizeBoxZone Zone = bIsResizing ? ActiveZone : ZoneUnderPointer(MyGeometry, CursorEvent);
	switch (Zone)
	{
	case EResizeBoxZone::Top:
	case EResizeBoxZone::Bottom:
		return FCursorReply::Cursor(EMouseCursor::ResizeUpDown);
	case EResizeBoxZone::Left:
	case EResizeBoxZone::Right:
		return FCursorReply::Cursor(EMouseCursor::ResizeLeftRight);
	// Opposite corners lie on the same diagonal and share one pointer shape.
	case EResizeBoxZone::TopLeft:
	case EResizeBoxZone::BottomRight:
		return FCursorReply::Cursor(EMouseCursor::ResizeSouthEast);
	case EResizeBoxZone::TopRight:
	case EResizeBoxZone::BottomLeft:
		return FCursorReply::Cursor(EMouseCursor::ResizeSouthWest);
	case EResizeBoxZone::Move:
		return FCursorReply::Cursor(bIsResizing ? EMouseCursor::GrabHandClosed : EMouseCursor::GrabHand);
	default:
		return SCompoundWidget::OnCursorQuery(MyGeometry, CursorEvent);
	}
}
