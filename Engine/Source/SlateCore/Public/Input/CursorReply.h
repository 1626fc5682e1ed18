/*
 * Lets a widget say which mouse cursor to show. The static functions build the reply, either
 * unhandled or handled with a cursor type or a widget, and whoever asked reads it back through the
 * getters.
 */
#pragma once

#include "CoreMinimal.h"

namespace EMouseCursor
{
enum Type : int
{
	None,
	Default,
	TextEditBeam,
	ResizeLeftRight,
	ResizeUpDown,
	ResizeSouthEast,
	ResizeSouthWest,
	CardinalCross,
	Crosshairs,
	Hand,
	GrabHand,
	GrabHandClosed,
	SlashedCircle,
	EyeDropper,
	Custom,
	// Equals the number of types above it, so new ones must go before it.
	TotalCursorCount
};
}

class SWidget;

// A widget's answer to "which cursor here?": unhandled defers to the widgets under it and its ancestors.
class FCursorReply
{
public:
	static FCursorReply Unhandled() { return FCursorReply(); }
	static FCursorReply Cursor(EMouseCursor::Type InCursor)
	{
		FCursorReply Reply;
		Reply.bIsHandled = true;
		Reply.MouseCursor = InCursor;
		return Reply;
	}
	static FCursorReply Cursor(const TSharedRef<SWidget>& InCursorWidget)
	{
		FCursorReply Reply;
		Reply.bIsHandled = true;
		// Custom points the reader to GetCursorWidget, which is null in a reply built from a type,
		// even from Custom itself.
		Reply.MouseCursor = EMouseCursor::Custom;
		Reply.CursorWidget = InCursorWidget;
		return Reply;
	}

	bool IsEventHandled() const { return bIsHandled; }
	EMouseCursor::Type GetCursorType() const { return MouseCursor; }
	TSharedPtr<SWidget> GetCursorWidget() const { return CursorWidget; }

private:
	bool bIsHandled = false;
	EMouseCursor::Type MouseCursor = EMouseCursor::Default;
	TSharedPtr<SWidget> CursorWidget;
};
