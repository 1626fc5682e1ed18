/*
 * Drives whole drags through the Slate application with simulated mouse input and checks what the
 * operation, the source and the drop target hear. The fixture shows both widgets in a window and
 * ticks once, so that they have geometry to be hit; StartDrag then brings a drag under way, and
 * the test decides how it ends. Outcomes are read from logs and counters on the test objects,
 * which outlive a single drag, so a test that loops over endings clears them first. The last test
 * uses the same layout just to convert coordinates.
 */
#include "DragDropTestTypes.h"

#include "Blueprint/SlateBlueprintLibrary.h"
#include "Blueprint/WidgetBlueprintLibrary.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/ProcessClock.h"
#include "UObject/StrongObjectPtr.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SWindow.h"

#include <gtest/gtest.h>

// A drag source at (100, 50) and a drop target at (300, 50), both 50 x 50, in a window at (100, 50).
class FUMGDragDropTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The clock is switched before the application exists, so that the application starts on
		// simulated time.
		FProcessClock::UseSimulatedTime(630000000000000000LL);
		FSlateApplication::Create();
		Sink.Reset(NewObject<UTestDragSink>());
		Source.Reset(CreateWidget<UTestDragSource>(GetTransientPackage()));
		Target.Reset(CreateWidget<UTestDropTarget>(GetTransientPackage()));
		// The source binds its operation's events to this sink when a drag is detected, so it must
		// be set before any drag.
		Source->Sink = Sink.Get();
		Window = SNew(SWindow).CreateTitleBar(false).ScreenPosition(FVector2D(100, 50)).ClientSize(FVector2D(400, 300))
			[SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(50, 50))[Source->TakeWidget()] + SCanvas::Slot().Position(FVector2D(200, 0)).Size(FVector2D(50, 50))[Target->TakeWidget()]];
		App().AddWindow(Window.ToSharedRef());
		// The first tick lays the window out. Without it the widgets would have no geometry for
		// the mouse positions and coordinate checks to work with.
		App().Tick();
	}
	void TearDown() override
	{
		// The window goes before the application that shows it, and real time comes back last.
		Window.Reset();
		FSlateApplication::Shutdown();
		FProcessClock::UseRealTime();
	}

	FSlateApplication& App() { return FSlateApplication::Get(); }

	// Presses on the source and moves far enough to start the drag.
	void StartDrag()
	{
		// The press is at the middle of the source. The first move of 20 pixels is enough to start
		// the drag; the second is already a move of the running drag.
		App().MoveMouse(FVector2D(125, 75));
		App().PressMouseButton();
		App().MoveMouse(FVector2D(145, 75));
		App().MoveMouse(FVector2D(165, 75));
	}

	// The fixture is not a UObject, so the garbage collector would not see plain pointers held
	// here; strong pointers keep the objects alive.
	TStrongObjectPtr<UTestDragSink> Sink;
	TStrongObjectPtr<UTestDragSource> Source;
	TStrongObjectPtr<UTestDropTarget> Target;
	TSharedPtr<SWindow> Window;
};

TEST_F(FUMGDragDropTest, EveryDragEndsInExactlyOneOfDropOrCancel)
{
	enum class EEnd
	{
		ReleaseOnAcceptingTarget,
		ReleaseOnRefusingTarget,
		ReleaseOverNothing,
		CancelFromCode,
	};
	struct FCase
	{
		EEnd End;
		const TCHAR* Expected;
		int32 SourceCancels;
	};
	// A target that refuses the drop ends the drag just as empty space does: the operation reports
	// a cancel and the source hears of it once.
	const FCase Cases[] = {
		{EEnd::ReleaseOnAcceptingTarget, TEXT("Drop"), 0},
		{EEnd::ReleaseOnRefusingTarget, TEXT("Cancelled"), 1},
		{EEnd::ReleaseOverNothing, TEXT("Cancelled"), 1},
		{EEnd::CancelFromCode, TEXT("Cancelled"), 1},
	};
	for (const FCase& Case : Cases)
	{
		Sink->Log.Reset();
		Source->SourceCancels = 0;
		Target->bAcceptDrop = Case.End == EEnd::ReleaseOnAcceptingTarget;
		StartDrag();
		ASSERT_TRUE(UWidgetBlueprintLibrary::IsDragDropping()) << (int32)Case.End;
		// This raw pointer is read again after the drag has ended; the source's LastOperation
		// property still refers to the operation then.
		UDragDropOperation* Operation = UWidgetBlueprintLibrary::GetDragDroppingContent();
		ASSERT_NE(Operation, nullptr);
		EXPECT_EQ(Operation, Source->LastOperation.Get());
		EXPECT_TRUE(Operation->IsDragging());
		EXPECT_EQ(Operation->Payload.Get(), Source.Get());

		switch (Case.End)
		{
		case EEnd::ReleaseOnAcceptingTarget:
		case EEnd::ReleaseOnRefusingTarget:
			// Inside the target, which covers 300 to 350 by 50 to 100.
			App().MoveMouse(FVector2D(320, 70));
			App().ReleaseMouseButton();
			break;
		case EEnd::ReleaseOverNothing:
			// Inside the window but over neither widget.
			App().MoveMouse(FVector2D(250, 250));
			App().ReleaseMouseButton();
			break;
		case EEnd::CancelFromCode:
			UWidgetBlueprintLibrary::CancelDragDrop();
			// The button is still held after a cancel from code. Letting it go must not add a
			// second ending to the log.
			App().ReleaseMouseButton();
			break;
		}
		// The whole log is compared, so a drop followed by a cancel, or an ending reported twice,
		// fails as well.
		EXPECT_EQ(Sink->Log, TArray<FString>({Case.Expected})) << (int32)Case.End;
		EXPECT_EQ(Source->SourceCancels, Case.SourceCancels) << (int32)Case.End;
		EXPECT_FALSE(UWidgetBlueprintLibrary::IsDragDropping());
		EXPECT_FALSE(Operation->IsDragging());
		EXPECT_GT(Sink->Moves, 0) << "OnDragged fires on the moves of the drag";
		App().Tick();
	}
}

TEST_F(FUMGDragDropTest, DropTargetsSeeTheUMGOperationInTheirEvents)
{
	// The target logs a different word for an enter or drop that comes with a null operation, so
	// the plain words below also show that the operation was passed on.
	Target->bAcceptDrop = true;
	StartDrag();
	App().MoveMouse(FVector2D(320, 70));
	App().MoveMouse(FVector2D(250, 250));
	App().MoveMouse(FVector2D(320, 70));
	App().ReleaseMouseButton();
	// The drag ending over the target is also its leaving.
	EXPECT_EQ(Target->Log, TArray<FString>({TEXT("Enter"), TEXT("Leave"), TEXT("Enter"), TEXT("Drop"), TEXT("Leave")}));
}

TEST_F(FUMGDragDropTest, APressWithAnotherButtonStartsNoDrag)
{
	App().MoveMouse(FVector2D(125, 75));
	App().PressMouseButton(EKeys::RightMouseButton);
	// This is 60 pixels, three times the move that starts a drag with the left button.
	App().MoveMouse(FVector2D(185, 75));
	EXPECT_FALSE(UWidgetBlueprintLibrary::IsDragDropping());
	App().ReleaseMouseButton(EKeys::RightMouseButton);
	EXPECT_TRUE(Sink->Log.IsEmpty());
	EXPECT_EQ(Source->LastOperation.Get(), nullptr);
}

TEST_F(FUMGDragDropTest, TheDragVisualSitsUnderThePointerByItsPivot)
{
	struct FCase
	{
		EDragPivot Pivot;
		FVector2D Expected;
	};
	// The visual is 20 x 10; the drag is detected at (145, 75), pressed at (125, 75) = local (25, 25).
	const FCase Cases[] = {
		{EDragPivot::CenterCenter, FVector2D(145 - 10, 75 - 5)},
		{EDragPivot::TopLeft, FVector2D(145, 75)},
		{EDragPivot::BottomRight, FVector2D(145 - 20, 75 - 10)},
		{EDragPivot::MouseDown, FVector2D(145 - 25, 75 - 25)},
	};
	Source->bWithVisual = true;
	for (const FCase& Case : Cases)
	{
		// The source copies its pivot into the operation when the drag is detected, so it has to
		// be set before the mouse moves.
		Source->Pivot = Case.Pivot;
		App().MoveMouse(FVector2D(125, 75));
		App().PressMouseButton();
		App().MoveMouse(FVector2D(145, 75));
		TSharedPtr<FDragDropOperation> Content = App().GetDragDroppingContent();
		ASSERT_TRUE(Content.IsValid());
		ASSERT_TRUE(Content->GetDefaultDecorator().IsValid());
		// The static cast checks nothing at run time; it relies on the drag having been started by
		// a UMG widget.
		const FVector2D Position = StaticCastSharedPtr<FUMGDragDropOp>(Content)->GetDecoratorPositionFor(FVector2D(145, 75));
		EXPECT_EQ(Position, Case.Expected) << (int32)Case.Pivot;
		App().MoveMouse(FVector2D(250, 250));
		App().ReleaseMouseButton();
		App().Tick();
	}
}

TEST_F(FUMGDragDropTest, SlateLibraryConvertsBetweenLocalAbsoluteAndViewport)
{
	// The target's origin is the window's (100, 50) plus the slot's (200, 0), so local (5, 6) is
	// absolute (305, 56).
	const FGeometry& Geometry = Target->GetCachedGeometry();
	EXPECT_EQ(USlateBlueprintLibrary::LocalToAbsolute(Geometry, FVector2D(5, 6)), FVector2D(305, 56));
	EXPECT_EQ(USlateBlueprintLibrary::AbsoluteToLocal(Geometry, FVector2D(305, 56)), FVector2D(5, 6));
	EXPECT_TRUE(USlateBlueprintLibrary::IsUnderLocation(Geometry, FVector2D(320, 70)));
	EXPECT_FALSE(USlateBlueprintLibrary::IsUnderLocation(Geometry, FVector2D(120, 70)));
	// Without a game viewport the viewport starts at the desktop origin and its scale is 1.
	FVector2D Pixel;
	FVector2D Viewport;
	USlateBlueprintLibrary::LocalToViewport(nullptr, Geometry, FVector2D(5, 6), Pixel, Viewport);
	EXPECT_EQ(Pixel, FVector2D(305, 56));
	EXPECT_EQ(Viewport, FVector2D(305, 56));
	FVector2D Local;
	USlateBlueprintLibrary::ScreenToWidgetLocal(nullptr, Geometry, FVector2D(310, 60), Local);
	EXPECT_EQ(Local, FVector2D(10, 10));
	// A scalar takes the scale, here 1, and not the offset.
	EXPECT_FLOAT_EQ(USlateBlueprintLibrary::TransformScalarLocalToAbsolute(Geometry, 4.0f), 4.0f);
}
