/*
 * Test widgets that turn engine callbacks into data a test can compare. The life-cycle overrides
 * append "name:event" text to one process-wide list, while the input, tick and paint overrides
 * change counters on the widget itself. The list outlives the widgets and the tests, so a test
 * that compares it has to reset it first.
 */
#include "UserWidgetTestTypes.h"

TArray<FString>& UserWidgetTestEvents()
{
	static TArray<FString> Events;
	return Events;
}

void UTestLifecycleWidget::NativeOnInitialized()
{
	UserWidgetTestEvents().Add(GetName() + TEXT(":Initialized"));
}

void UTestLifecycleWidget::NativePreConstruct()
{
	UserWidgetTestEvents().Add(GetName() + TEXT(":PreConstruct"));
}

void UTestLifecycleWidget::NativeConstruct()
{
	bInViewportAtConstruct = IsInViewport();
	UserWidgetTestEvents().Add(GetName() + TEXT(":Construct"));
}

void UTestLifecycleWidget::NativeDestruct()
{
	UserWidgetTestEvents().Add(GetName() + TEXT(":Destruct"));
}

void UTestLifecycleWidget::NativeTick(const FGeometry& MyGeometry, float InDeltaTime)
{
	++Ticks;
	TickedSeconds += InDeltaTime;
}

FReply UTestLifecycleWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	++Presses;
	return FReply::Handled();
}

FReply UTestLifecycleWidget::NativeOnKeyDown(const FGeometry& InGeometry, const FKeyEvent& InKeyEvent)
{
	KeysDown.Add(InKeyEvent.GetKey());
	return FReply::Handled();
}

int32 UTestLifecycleWidget::NativePaint(const FPaintArgs& Args, const FGeometry& AllottedGeometry, const FSlateRect& MyCullingRect, FSlateWindowElementList& OutDrawElements, int32 LayerId,
										const FWidgetStyle& InWidgetStyle, bool bParentEnabled) const
{
	// The method is const, so both fields are mutable. Returning LayerId unchanged claims no
	// further layer.
	++Paints;
	LastPaintLayer = LayerId;
	return LayerId;
}

FReply UTestPointerWidget::NativeOnMouseButtonDown(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	++Presses;
	// The press is counted before the reply is chosen, so an unhandled press still shows that it
	// got here.
	return bTakePointer ? FReply::Handled() : FReply::Unhandled();
}

FReply UTestPointerWidget::NativeOnMouseWheel(const FGeometry& InGeometry, const FPointerEvent& InMouseEvent)
{
	++WheelSteps;
	return bTakePointer ? FReply::Handled() : FReply::Unhandled();
}
