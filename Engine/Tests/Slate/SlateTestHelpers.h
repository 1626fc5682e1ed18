/*
 * Gives Slate tests a scriptable leaf widget and a fixture that runs a real application on
 * simulated time. A test sets the leaf's flags, places it in a window through MakeWindow, then
 * sends input through App(). The application routes that input to the leaf's handlers, which
 * record it and build their replies from the flags. SetUp and TearDown bracket each test, so no
 * application or simulated clock carries over to the next one.
 */
#pragma once

#include "CoreMinimal.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/ProcessClock.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

#include <gtest/gtest.h>

// A leaf of fixed size that records what it is sent and answers as told.
class STestLeaf : public SLeafWidget
{
public:
	SLATE_BEGIN_ARGS(STestLeaf)
		: _Size(FVector2D(10, 10)), _Name(TEXT("Leaf"))
	{
	}
	SLATE_ARGUMENT(FVector2D, Size)
	SLATE_ARGUMENT(FString, Name)
	SLATE_END_ARGS()

	void Construct(const FArguments& InArgs)
	{
		Size = InArgs._Size;
		Name = InArgs._Name;
	}

	FVector2D Size;
	FString Name;
	bool bHandleDown = false;
	bool bCaptureOnDown = false;
	bool bDetectDragOnDown = false;
	/** With bDetectDragOnDown: the press asks for drag detection but reports itself unhandled. */
	bool bDetectDragUnhandled = false;
	FKey DragButton = EKeys::LeftMouseButton;
	bool bHandleDrop = false;
	bool bFocusable = false;
	bool bHandleKeys = false;
	TSharedPtr<FDragDropOperation> OperationToStart;
	// Not owned: the array must outlive every event the leaf can still receive. Several leaves may
	// share one log, and the name prefix then shows the order of events across them, as in
	// "Leaf.Down".
	TArray<FString>* Log = nullptr;
	// Press positions in the leaf's own space: for an unscaled leaf at (100, 50), a press at (105,
	// 57) is stored as (5, 7).
	TArray<FVector2D> LocalDownPositions;
	int32 MoveCount = 0;
	int32 CaptureLostCount = 0;
	int32 DragDetectedCount = 0;

	void Record(const FString& Event) const
	{
		if (Log)
		{
			Log->Add(Name + TEXT(".") + Event);
		}
	}

	virtual FReply OnMouseButtonDown(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		Record(TEXT("Down"));
		LocalDownPositions.Add(MyGeometry.AbsoluteToLocal(MouseEvent.GetScreenSpacePosition()));
		// Capture or drag detection makes the press handled even without bHandleDown. With
		// bDetectDragUnhandled the reply starts as unhandled, yet the drag request below is still
		// attached to it.
		FReply Reply = bHandleDown || bCaptureOnDown || (bDetectDragOnDown && !bDetectDragUnhandled) ? FReply::Handled() : FReply::Unhandled();
		if (bCaptureOnDown)
		{
			Reply.CaptureMouse(AsShared());
		}
		if (bDetectDragOnDown)
		{
			Reply.DetectDrag(AsShared(), DragButton);
		}
		return Reply;
	}
	virtual FReply OnMouseButtonUp(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		Record(TEXT("Up"));
		// Only a leaf that holds the capture handles the release, so after a press with
		// bHandleDown alone the release is reported unhandled.
		return HasMouseCapture() ? FReply::Handled().ReleaseMouseCapture() : FReply::Unhandled();
	}
	virtual FReply OnMouseMove(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		// Moves are counted but not logged, so the expected log does not depend on how many moves
		// a test sends.
		++MoveCount;
		return HasMouseCapture() ? FReply::Handled() : FReply::Unhandled();
	}
	virtual void OnMouseEnter(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override { Record(TEXT("Enter")); }
	virtual void OnMouseLeave(const FPointerEvent& MouseEvent) override { Record(TEXT("Leave")); }
	virtual void OnMouseCaptureLost(const FCaptureLostEvent&) override { ++CaptureLostCount; }
	virtual FReply OnDragDetected(const FGeometry& MyGeometry, const FPointerEvent& MouseEvent) override
	{
		++DragDetectedCount;
		Record(TEXT("DragDetected"));
		// ToSharedRef needs a valid pointer, hence the check; without an operation the detection
		// is still counted and logged, but no drag begins.
		return OperationToStart.IsValid() ? FReply::Handled().BeginDragDrop(OperationToStart.ToSharedRef()) : FReply::Unhandled();
	}
	virtual void OnDragEnter(const FGeometry&, const FDragDropEvent&) override { Record(TEXT("DragEnter")); }
	virtual void OnDragLeave(const FDragDropEvent&) override { Record(TEXT("DragLeave")); }
	// Unhandled and unlogged even when bHandleDrop is set; only OnDrop consults that flag.
	virtual FReply OnDragOver(const FGeometry&, const FDragDropEvent&) override { return FReply::Unhandled(); }
	virtual FReply OnDrop(const FGeometry&, const FDragDropEvent&) override
	{
		Record(TEXT("Drop"));
		return bHandleDrop ? FReply::Handled() : FReply::Unhandled();
	}
	virtual bool SupportsKeyboardFocus() const override { return bFocusable; }
	virtual FReply OnKeyDown(const FGeometry&, const FKeyEvent& InKeyEvent) override
	{
		Record(TEXT("Key:") + InKeyEvent.GetKey().ToString());
		return bHandleKeys ? FReply::Handled() : FReply::Unhandled();
	}

protected:
	virtual int32 OnPaint(const FPaintArgs&, const FGeometry& AllottedGeometry, const FSlateRect&, FSlateWindowElementList& OutDrawElements, int32 LayerId, const FWidgetStyle& InWidgetStyle,
						  bool bParentEnabled) const override
	{
		// MakeBox receives the brush by address; being static, it stays valid after OnPaint
		// returns.
		static const FSlateColorBrush Brush(FLinearColor::White);
		FSlateDrawElement::MakeBox(OutDrawElements, LayerId, AllottedGeometry.ToPaintGeometry(), &Brush, ShouldBeEnabled(bParentEnabled) ? ESlateDrawEffect::None : ESlateDrawEffect::DisabledEffect,
								   InWidgetStyle.GetColorAndOpacityTint());
		return LayerId;
	}
	virtual FVector2D ComputeDesiredSize(float) const override { return Size; }
};

// An application with one borderless window at (100, 50), 400 x 300, on the simulated clock.
class FSlateTestBase : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The clock is switched before the application is created, so the application never sees
		// real time.
		FProcessClock::UseSimulatedTime(630000000000000000LL);
		FSlateApplication::Create();
	}
	void TearDown() override
	{
		// The fixture lets go of its window before the application shuts down, and real time
		// returns only once the application is gone.
		Window.Reset();
		FSlateApplication::Shutdown();
		FProcessClock::UseRealTime();
	}

	FSlateApplication& App() { return FSlateApplication::Get(); }

	// Ticks once after adding the window, so callers can read cached geometry as soon as this
	// returns.
	TSharedRef<SWindow> MakeWindow(TSharedRef<SWidget> Content, FVector2D Position = FVector2D(100, 50), FVector2D Size = FVector2D(400, 300))
	{
		TSharedRef<SWindow> NewWindow = SNew(SWindow).CreateTitleBar(false).ScreenPosition(Position).ClientSize(Size)[Content];
		App().AddWindow(NewWindow);
		App().Tick();
		// Only the first window is remembered. A test that destroys it must also reset Window, or
		// the next call would leave the member on the destroyed window.
		if (!Window.IsValid())
		{
			Window = NewWindow;
		}
		return NewWindow;
	}

	// The geometry the widget was last painted with.
	static FSlateRect RectOf(const TSharedRef<SWidget>& Widget) { return Widget->GetCachedGeometry().GetRenderBoundingRect(); }

	TSharedPtr<SWindow> Window;
};
