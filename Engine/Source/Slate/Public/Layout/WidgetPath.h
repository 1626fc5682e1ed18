/*
 * Records the route from a window to one widget as an outermost-first list of arranged widgets
 * with the window held beside it; lookups match entries by widget address.
 */
#pragma once

#include "CoreMinimal.h"
#include "Layout/ArrangedChildren.h"
#include "Layout/ArrangedWidget.h"

class SWindow;

// The chain of arranged widgets from a window down to one widget.
class FWidgetPath
{
public:
	FWidgetPath()
		: Widgets(EVisibility::Visible)
	{
	}

	bool IsValid() const { return Widgets.Num() > 0; }
	// The path must not be empty, since Last() needs an element; check IsValid first.
	TSharedRef<SWidget> GetLastWidget() const { return Widgets.GetInternalArray().Last().Widget; }
	const FArrangedWidget& GetLastArrangedWidget() const { return Widgets.GetInternalArray().Last(); }
	TSharedPtr<SWindow> GetWindow() const { return TopLevelWindow; }
	bool ContainsWidget(const SWidget* WidgetToFind) const
	{
		for (const FArrangedWidget& Arranged : Widgets)
		{
			if (&Arranged.Widget.Get() == WidgetToFind)
			{
				return true;
			}
		}
		return false;
	}
	TOptional<FArrangedWidget> FindArrangedWidget(TSharedRef<const SWidget> WidgetToFind) const
	{
		for (const FArrangedWidget& Arranged : Widgets)
		{
			if (&Arranged.Widget.Get() == &WidgetToFind.Get())
			{
				return Arranged;
			}
		}
		return TOptional<FArrangedWidget>();
	}

	FArrangedChildren Widgets;
	// A strong reference, so a stored path keeps its window object alive.
	TSharedPtr<SWindow> TopLevelWindow;
};
