/*
 * Computes where a child starts and how long it is inside its slot, one axis at a time. The
 * horizontal and vertical entry points cast their alignment to an integer, AlignChild picks the
 * padding pair for the axis, and AlignChildAxis does the arithmetic. Both enums are thus tied to
 * the numbering listed at its Alignment parameter.
 */
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"

struct AlignmentArrangeResult
{
	AlignmentArrangeResult(float InOffset, float InSize)
		: Offset(InOffset), Size(InSize)
	{
	}
	float Offset;
	float Size;
};

// Places a child of DesiredSize inside AllottedSize along one axis, after the margins.
inline AlignmentArrangeResult AlignChildAxis(float AllottedSize, float ChildDesiredSize, float MarginPre, float MarginPost, int32 Alignment /* 0 fill, 1 start, 2 center, 3 end */)
{
	const float TotalMargin = MarginPre + MarginPost;
	if (Alignment == 0)
	{
		return AlignmentArrangeResult(MarginPre, FMath::Max(AllottedSize - TotalMargin, 0.0f));
	}
	// The outer Max matters when the margins exceed the slot: the child shrinks to zero instead of
	// getting a negative size.
	const float ChildSize = FMath::Max(FMath::Min(ChildDesiredSize, AllottedSize - TotalMargin), 0.0f);
	if (Alignment == 1)
	{
		return AlignmentArrangeResult(MarginPre, ChildSize);
	}
	if (Alignment == 2)
	{
		// Centres between the margins, not in the whole slot: 100 allotted, child 20, margins 10
		// and 30 give (100 - 20 - 40) / 2 + 10 = 30.
		return AlignmentArrangeResult((AllottedSize - ChildSize - TotalMargin) / 2.0f + MarginPre, ChildSize);
	}
	// Measured back from the far edge; values other than 0, 1 and 2 all end here.
	return AlignmentArrangeResult(AllottedSize - ChildSize - MarginPost, ChildSize);
}

template <EOrientation Orientation>
AlignmentArrangeResult AlignChild(float AllottedSize, float ChildDesiredSize, const FMargin& SlotPadding, int32 Alignment)
{
	if constexpr (Orientation == Orient_Horizontal)
	{
		return AlignChildAxis(AllottedSize, ChildDesiredSize, SlotPadding.Left, SlotPadding.Right, Alignment);
	}
	else
	{
		return AlignChildAxis(AllottedSize, ChildDesiredSize, SlotPadding.Top, SlotPadding.Bottom, Alignment);
	}
}

inline AlignmentArrangeResult AlignChildHorizontally(float AllottedSize, float ChildDesiredSize, const FMargin& SlotPadding, EHorizontalAlignment HAlign)
{
	return AlignChild<Orient_Horizontal>(AllottedSize, ChildDesiredSize, SlotPadding, (int32)HAlign);
}

inline AlignmentArrangeResult AlignChildVertically(float AllottedSize, float ChildDesiredSize, const FMargin& SlotPadding, EVerticalAlignment VAlign)
{
	return AlignChild<Orient_Vertical>(AllottedSize, ChildDesiredSize, SlotPadding, (int32)VAlign);
}
