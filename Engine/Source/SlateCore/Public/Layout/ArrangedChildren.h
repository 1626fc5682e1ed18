/*
 * Gathers arranged widgets during a layout pass and drops those whose visibility does not match
 * the filter given at construction. Callers add widgets in order, then walk the result by index or
 * with a range-based for loop.
 */
#pragma once

#include "CoreMinimal.h"
#include "Layout/ArrangedWidget.h"
#include "Layout/Visibility.h"

// The children a panel arranged, filtered by visibility (painting wants visible ones; layout wants all).
class FArrangedChildren
{
public:
	explicit FArrangedChildren(EVisibility InVisibilityFilter, bool bInAllow3DWidgets = false)
		: VisibilityFilter(InVisibilityFilter)
	{
	}

	// Adds the widget if its own visibility passes the filter.
	void AddWidget(const FArrangedWidget& InWidgetGeometry);
	// Tests the visibility passed in, not the widget's own. A rejected widget leaves no gap, so
	// indices can differ from the panel's: if the second of three children is rejected, the third
	// lands at index 1.
	void AddWidget(EVisibility VisibilityOverride, const FArrangedWidget& InWidgetGeometry)
	{
		if (Accepts(VisibilityOverride))
		{
			Array.Add(InWidgetGeometry);
		}
	}

	bool Accepts(EVisibility InVisibility) const { return EVisibility::DoesVisibilityPassFilter(InVisibility, VisibilityFilter); }
	EVisibility GetFilter() const { return VisibilityFilter; }

	int32 Num() const { return Array.Num(); }
	FArrangedWidget& operator[](int32 Index) { return Array[Index]; }
	const FArrangedWidget& operator[](int32 Index) const { return Array[Index]; }
	FArrangedWidget& Last() { return Array.Last(); }
	bool IsValidIndex(int32 Index) const { return Array.IsValidIndex(Index); }
	// The filter stays, so the object can be filled again.
	void Empty() { Array.Empty(); }
	// Entries added straight to this array bypass the filter.
	TArray<FArrangedWidget>& GetInternalArray() { return Array; }
	const TArray<FArrangedWidget>& GetInternalArray() const { return Array; }

	auto begin() { return Array.begin(); }
	auto end() { return Array.end(); }
	auto begin() const { return Array.begin(); }
	auto end() const { return Array.end(); }

private:
	EVisibility VisibilityFilter;
	TArray<FArrangedWidget> Array;
};
