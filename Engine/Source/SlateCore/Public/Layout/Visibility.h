/*
 * Packs a widget's visibility into five bits, of which a few fixed combinations have names, so
 * that the queries are bit tests or comparisons. The enum and the constructor taking it are
 * private; other code copies the static constants or gets the visible default.
 */
#pragma once

#include "CoreMinimal.h"

// Whether a widget is drawn, takes space, and can be hit by the pointer.
struct EVisibility
{
	static const EVisibility Visible;
	static const EVisibility Collapsed;
	static const EVisibility Hidden;
	static const EVisibility HitTestInvisible;
	static const EVisibility SelfHitTestInvisible;
	static const EVisibility All;

	EVisibility()
		: Value(VIS_Visible)
	{
	}

	bool operator==(const EVisibility& Other) const { return Value == Other.Value; }
	bool operator!=(const EVisibility& Other) const { return Value != Other.Value; }

	bool AreChildrenHitTestVisible() const { return (Value & VISPRIVATE_ChildrenHitTestVisible) != 0; }
	bool IsHitTestVisible() const { return (Value & VISPRIVATE_SelfHitTestVisible) != 0; }
	// VIS_Visible is 25 (1 + 8 + 16) and shares no bit with VIS_Collapsed (2) or VIS_Hidden (4),
	// so both of those fail.
	bool IsVisible() const { return (Value & VIS_Visible) != 0 || Value == VIS_SelfHitTestInvisible || Value == VIS_HitTestInvisible; }
	bool IsCollapsed() const { return Value == VIS_Collapsed; }

	FString ToString() const;

	static bool DoesVisibilityPassFilter(EVisibility InVisibility, EVisibility InVisibilityFilter)
	{
		// One common bit is enough: a filter holding VIS_Visible (25) also accepts
		// VIS_HitTestInvisible (1), because both contain the drawn bit.
		return InVisibilityFilter == All || (InVisibility.Value & InVisibilityFilter.Value) != 0;
	}

private:
	enum Private
	{
		VISPRIVATE_Visible = 0x1 << 0,
		VISPRIVATE_Collapsed = 0x1 << 1,
		VISPRIVATE_Hidden = 0x1 << 2,
		VISPRIVATE_SelfHitTestVisible = 0x1 << 3,
		VISPRIVATE_ChildrenHitTestVisible = 0x1 << 4,

		VIS_Visible = VISPRIVATE_Visible | VISPRIVATE_SelfHitTestVisible | VISPRIVATE_ChildrenHitTestVisible,
		VIS_Collapsed = VISPRIVATE_Collapsed,
		VIS_Hidden = VISPRIVATE_Hidden,
		VIS_HitTestInvisible = VISPRIVATE_Visible,
		// Leaves out the self bit but keeps the children bit, so the pointer passes through this
		// widget and can still hit what it contains.
		VIS_SelfHitTestInvisible = VISPRIVATE_Visible | VISPRIVATE_ChildrenHitTestVisible,
		VIS_All = VISPRIVATE_Visible | VISPRIVATE_Hidden | VISPRIVATE_Collapsed | VISPRIVATE_SelfHitTestVisible | VISPRIVATE_ChildrenHitTestVisible,
	};

	explicit EVisibility(Private InValue)
		: Value(InValue)
	{
	}

	Private Value;
};
