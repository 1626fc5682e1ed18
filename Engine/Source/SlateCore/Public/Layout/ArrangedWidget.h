/*
 * Pairs a widget, kept alive by a shared reference, with its geometry.
 */
#pragma once

#include "CoreMinimal.h"
#include "Layout/Geometry.h"

class SWidget;

// A widget and where it was arranged.
struct FArrangedWidget
{
	FArrangedWidget(TSharedRef<SWidget> InWidget, const FGeometry& InGeometry)
		: Geometry(InGeometry), Widget(MoveTemp(InWidget))
	{
	}

	SWidget* GetWidgetPtr() const { return &Widget.Get(); }
	// Compares widget identity and ignores geometry, so one widget arranged in two places counts
	// as equal.
	bool operator==(const FArrangedWidget& Other) const { return &Widget.Get() == &Other.Widget.Get(); }
	FString ToString() const;

	FGeometry Geometry;
	TSharedRef<SWidget> Widget;
};
