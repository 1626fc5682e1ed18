/*
 * Operates the input widgets as a user would, with presses, drags, the wheel and typed text, and
 * compares their values, callbacks and arranged rectangles with figures worked out from the
 * layout. Listeners append to local arrays and counters, which show how often and in what order a
 * widget reports, not just its final state. Arranged geometry is refreshed by a tick, so tests
 * tick before reading a rectangle they have changed. Time is moved by hand to keep two clicks
 * apart. Layout containers, the platform cursor, a style file and the colour picker's hex codes
 * are checked too.
 */
#include "SlateTestHelpers.h"

#include "Widgets/Colors/SColorPicker.h"
#include "Widgets/Colors/SColorSquare.h"
#include "HAL/PlatformApplicationMisc.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Input/SSpinBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SConstraintCanvas.h"
#include "Widgets/Layout/SScrollBox.h"
#include "Widgets/Layout/SWidgetSwitcher.h"
#include "Widgets/SCanvas.h"

#include "HAL/FileManager.h"
#include "Misc/Paths.h"
#include "Misc/FileHelper.h"

#include <unistd.h>

using FSlateInputWidgetsTest = FSlateTestBase;

TEST_F(FSlateInputWidgetsTest, SliderHoldsCaptureWhileTheThumbIsDragged)
{
	TSharedPtr<SSlider> Slider;
	TArray<float> Values;
	int32 Begins = 0;
	int32 Ends = 0;
	// 108 wide with an 8-wide thumb: the value runs over the middle 100 pixels.
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(108, 20))[SAssignNew(Slider, SSlider).Value(0.5f).OnMouseCaptureBegin_Lambda([&Begins]()
																																									 { ++Begins; })
																									  .OnMouseCaptureEnd_Lambda([&Ends]()
																																{ ++Ends; })
																									  .OnValueChanged_Lambda([&Values](float Value)
																															 { Values.Add(Value); })]);

	// The value range starts at x = 104: the window's 100 plus half of the 8-wide thumb. 25 of the
	// 100 usable pixels give 0.25, so the press alone already sets the value.
	App().MoveMouse(FVector2D(100 + 4 + 25, 60));
	App().PressMouseButton();
	EXPECT_TRUE(Slider->HasMouseCapture());
	EXPECT_EQ(Begins, 1);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 0.25f);
	// Far below the slider, but while it holds the capture only X matters: 75 of 100 pixels give
	// 0.75.
	App().MoveMouse(FVector2D(100 + 4 + 75, 200));
	EXPECT_FLOAT_EQ(Slider->GetValue(), 0.75f);
	// Far outside: clamped, still captured.
	App().MoveMouse(FVector2D(480, 300));
	EXPECT_FLOAT_EQ(Slider->GetValue(), 1.0f);
	EXPECT_TRUE(Slider->HasMouseCapture());
	App().ReleaseMouseButton();
	EXPECT_FALSE(Slider->HasMouseCapture());
	EXPECT_EQ(Ends, 1);
	// One value for the press and one for each move; the release ends the capture without
	// reporting another.
	EXPECT_EQ(Values, (TArray<float>{0.25f, 0.75f, 1.0f}));

	// A bound value is reported, not overwritten.
	Slider->SetValue(TAttribute<float>::CreateLambda([]()
													 { return 0.1f; }));
	// The middle of the track stands for 0.5. The listener is told so, while GetValue still
	// returns the binding's 0.1, so the owner of a bound value has to store the reported one
	// itself.
	App().ClickMouse(FVector2D(100 + 4 + 50, 60));
	EXPECT_FLOAT_EQ(Slider->GetValue(), 0.1f);
	EXPECT_FLOAT_EQ(Values.Last(), 0.5f);
}

TEST_F(FSlateInputWidgetsTest, CheckBoxTogglesOnClick)
{
	TSharedPtr<SCheckBox> CheckBox;
	TArray<ECheckBoxState> States;
	MakeWindow(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(CheckBox, SCheckBox).OnCheckStateChanged_Lambda([&States](ECheckBoxState State)
																															{ States.Add(State); })]);
	// Aligned to the top left, the box covers (100, 50) to (116, 66), which puts its centre at the
	// clicked (108, 58).
	EXPECT_EQ(CheckBox->GetDesiredSize(), FVector2D(16, 16));
	App().ClickMouse(FVector2D(108, 58));
	EXPECT_TRUE(CheckBox->IsChecked());
	// Keeps the second click from counting as the second half of a double click.
	FProcessClock::AdvanceSeconds(1.0);
	App().ClickMouse(FVector2D(108, 58));
	EXPECT_FALSE(CheckBox->IsChecked());
	EXPECT_EQ(States, (TArray<ECheckBoxState>{ECheckBoxState::Checked, ECheckBoxState::Unchecked}));
	EXPECT_EQ(CheckBox->GetTypeAsString(), FString(TEXT("SCheckBox")));
}

TEST_F(FSlateInputWidgetsTest, SpinBoxDragsAcrossItsRangeAndTakesTypedValues)
{
	TSharedPtr<SSpinBox<float>> Spin;
	TArray<float> Committed;
	TArray<ETextCommit::Type> CommitKinds;
	int32 SliderStarts = 0;
	// 200 pixels for a range of 0 to 100, so each unit is 2 pixels wide and the left edge at x =
	// 100 stands for 0.
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(200, 20))[SAssignNew(Spin, SSpinBox<float>).Value(10.0f).MinValue(0.0f).MaxValue(100.0f).OnBeginSliderMovement_Lambda([&SliderStarts]()
																																																			  { ++SliderStarts; })
																									  .OnValueCommitted_Lambda([&](float Value, ETextCommit::Type Kind)
																															   {
			Committed.Add(Value);
			CommitKinds.Add(Kind); })]);
	EXPECT_EQ(Spin->GetTypeAsString(), FString(TEXT("SSpinBox<float>")));

	App().MoveMouse(FVector2D(110, 60));
	App().PressMouseButton();
	// The value follows the pointer's place in the box, not the distance dragged: 100 of 200
	// pixels give 50, while adding the 90 dragged pixels to the starting 10 would give 55.
	App().MoveMouse(FVector2D(200, 60));
	EXPECT_EQ(SliderStarts, 1);
	EXPECT_FLOAT_EQ(Spin->GetValue(), 50.0f);
	App().ReleaseMouseButton();
	EXPECT_EQ(Committed, (TArray<float>{50.0f}));
	// Ending a drag commits with the same kind as pressing Enter, so a listener cannot tell the
	// two apart by it.
	EXPECT_EQ(CommitKinds, (TArray<ETextCommit::Type>{ETextCommit::OnEnter}));

	// A click without moving types instead.
	FProcessClock::AdvanceSeconds(1.0);
	App().ClickMouse(FVector2D(150, 60));
	ASSERT_TRUE(Spin->IsInTextMode());
	EXPECT_TRUE(Spin->GetEditableText()->HasKeyboardFocus());
	App().TypeText(TEXT("250"));
	App().TypeKey(EKeys::Enter);
	EXPECT_FALSE(Spin->IsInTextMode());
	// The typed 250 is clamped to MaxValue, and it is the clamped value that is committed.
	EXPECT_FLOAT_EQ(Spin->GetValue(), 100.0f);
	EXPECT_EQ(Committed.Last(), 100.0f);
	EXPECT_EQ(CommitKinds.Last(), ETextCommit::OnEnter);

	// Text that is no number keeps the value.
	FProcessClock::AdvanceSeconds(1.0);
	App().ClickMouse(FVector2D(150, 60));
	App().TypeText(TEXT("abc"));
	App().TypeKey(EKeys::Enter);
	EXPECT_FLOAT_EQ(Spin->GetValue(), 100.0f);
	// The drag and the typed 250 made the two commits; the unreadable text adds none, not even
	// with the old value.
	EXPECT_EQ(Committed.Num(), 2);
}

TEST_F(FSlateInputWidgetsTest, ScrollBoxScrollsWithTheWheelWithinItsContent)
{
	TSharedPtr<SScrollBox> Scroll;
	// Filled with four nulls first, because SAssignNew below writes into the existing elements.
	TArray<TSharedPtr<STestLeaf>> Rows(TArray<TSharedPtr<STestLeaf>>{nullptr, nullptr, nullptr, nullptr});
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 100))[SAssignNew(Scroll, SScrollBox).WheelScrollMultiplier(30.0f) + SScrollBox::Slot()[SAssignNew(Rows[0], STestLeaf).Size(FVector2D(50, 40))] + SScrollBox::Slot()[SAssignNew(Rows[1], STestLeaf).Size(FVector2D(50, 40))] + SScrollBox::Slot()[SAssignNew(Rows[2], STestLeaf).Size(FVector2D(50, 40))] + SScrollBox::Slot()[SAssignNew(Rows[3], STestLeaf).Size(FVector2D(50, 40))]]);
	// Four rows of 40 make 160, less the 100 visible.
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffsetOfEnd(), 60.0f);
	App().MoveMouse(FVector2D(120, 80));
	EXPECT_TRUE(App().ScrollWheel(-1.0f));
	// The offset itself changes at once, as the later checks without a tick show. The tick is for
	// the rows, whose rectangles are only arranged anew then.
	App().Tick();
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 30.0f);
	EXPECT_FLOAT_EQ(RectOf(Rows[1].ToSharedRef()).Top, 50 + 40 - 30);
	// Five steps of 30 from 30 would reach 180; the offset stops at the end, 60.
	App().ScrollWheel(-5.0f);
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 60.0f);
	// Nothing left to scroll: the wheel goes on to the parents.
	EXPECT_FALSE(App().ScrollWheel(-1.0f));
	Scroll->ScrollToStart();
	EXPECT_FLOAT_EQ(Scroll->GetScrollOffset(), 0.0f);
	// The scroll box clips: a row scrolled out of view cannot be hit.
	EXPECT_NE(App().GetTopmostWidgetAt(FVector2D(120, 160)).Get(), Rows[3].Get());
}

TEST_F(FSlateInputWidgetsTest, WidgetSwitcherShowsOnlyTheActiveChild)
{
	TSharedPtr<SWidgetSwitcher> Switcher;
	TSharedPtr<STestLeaf> First;
	TSharedPtr<STestLeaf> Second;
	MakeWindow(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SAssignNew(Switcher, SWidgetSwitcher).WidgetIndex(1) + SWidgetSwitcher::Slot()[SAssignNew(First, STestLeaf).Size(FVector2D(10, 10))] + SWidgetSwitcher::Slot()[SAssignNew(Second, STestLeaf).Size(FVector2D(30, 20))]]);
	EXPECT_EQ(Switcher->GetDesiredSize(), FVector2D(30, 20));
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(105, 55)).Get(), Second.Get());
	Switcher->SetActiveWidget(First.ToSharedRef());
	// Desired size and arrangement follow the new child only after a tick.
	App().Tick();
	EXPECT_EQ(Switcher->GetActiveWidgetIndex(), 0);
	// The size is that of the active child, not the largest of all, so switching can resize
	// whatever holds the switcher.
	EXPECT_EQ(Switcher->GetDesiredSize(), FVector2D(10, 10));
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(105, 55)).Get(), First.Get());
	// Past the last child, so the index is clamped to 1 instead of leaving nothing shown.
	Switcher->SetActiveWidgetIndex(7);
	EXPECT_EQ(Switcher->GetActiveWidgetIndex(), 1);
}

TEST_F(FSlateInputWidgetsTest, ConstraintCanvasAnchorsOffsetsAlignmentAndZOrder)
{
	TSharedPtr<STestLeaf> Point;
	TSharedPtr<STestLeaf> Stretched;
	TSharedPtr<STestLeaf> AutoSized;
	// With both anchors at one point, Offset holds a position and a size; with anchors 0 to 1 it
	// holds the margins to the four edges. AutoSize takes the size from the child instead. Point
	// comes first in the list, so only its ZOrder can lift it above Stretched, which covers the
	// probed point as well.
	MakeWindow(SNew(SConstraintCanvas) + SConstraintCanvas::Slot().ZOrder(5.0f).Anchors(FAnchors(0.5f, 0.5f)).Offset(FMargin(10, 20, 100, 50)).Alignment(FVector2D(0.5, 1.0))[SAssignNew(Point, STestLeaf)] + SConstraintCanvas::Slot().Anchors(FAnchors(0, 0, 1, 1)).Offset(FMargin(10, 20, 30, 40))[SAssignNew(Stretched, STestLeaf)] + SConstraintCanvas::Slot().Anchors(FAnchors(1, 0)).Offset(FMargin(-5, 5, 0, 0)).AutoSize(true).Alignment(FVector2D(1, 0))[SAssignNew(AutoSized, STestLeaf).Size(FVector2D(40, 12))]);
	// Centre (200, 150) + (10, 20), less half the width and all the height.
	EXPECT_EQ(RectOf(Point.ToSharedRef()), FSlateRect(100 + 160, 50 + 120, 100 + 260, 50 + 170));
	// The canvas spans (100, 50) to (500, 350): left 100 + 10, top 50 + 20, right 500 - 30, bottom
	// 350 - 40.
	EXPECT_EQ(RectOf(Stretched.ToSharedRef()), FSlateRect(110, 70, 470, 310));
	// The anchor is the right edge, x = 400 on the canvas. Five less is 395, and the alignment of
	// 1 makes that the right side of the 40-wide child, so it starts at 355.
	EXPECT_EQ(RectOf(AutoSized.ToSharedRef()), FSlateRect(100 + 355, 55, 100 + 395, 67));
	// The highest ZOrder is on top where they overlap.
	EXPECT_EQ(App().GetTopmostWidgetAt(FVector2D(300, 200)).Get(), Point.Get());
}

TEST_F(FSlateInputWidgetsTest, ColorPickerReportsInteractivePicksAndCancel)
{
	TSharedPtr<SColorPicker> Picker;
	TArray<FLinearColor> Commits;
	TArray<FString> Events;
	// The window sits at the screen's origin without a title bar, so positions in the picker equal
	// screen positions. It is made before its content because the picker takes it as ParentWindow.
	TSharedRef<SWindow> PickerWindow = SNew(SWindow).CreateTitleBar(false).SizingRule(ESizingRule::Autosized).ScreenPosition(FVector2D(0, 0));
	PickerWindow->SetContent(SAssignNew(Picker, SColorPicker)
								 .TargetColorAttribute(FLinearColor(1, 0, 0, 1))
								 .OnlyRefreshOnMouseUp(true)
								 .ParentWindow(PickerWindow)
								 .OnColorCommitted_Lambda([&Commits](FLinearColor Color)
														  { Commits.Add(Color); })
								 .OnColorPickerCancelled_Lambda([&Events](FLinearColor Color)
																{ Events.Add(FString::Printf(TEXT("Cancel %g"), (double)Color.R)); })
								 .OnInteractivePickBegin_Lambda([&Events]()
																{ Events.Add(TEXT("Begin")); })
								 .OnInteractivePickEnd_Lambda([&Events]()
															  { Events.Add(TEXT("End")); }));
	App().AddWindow(PickerWindow);
	App().Tick();
	// The gradient square with its hue strip sits at the picker's top-left.
	ASSERT_TRUE(Picker->GetColorSquare().IsValid());
	EXPECT_EQ(RectOf(Picker->GetColorSquare().ToSharedRef()), FSlateRect(0, 0, 206, 180));

	// Top-left of the square is white whatever the hue; the drag only commits on release.
	App().MoveMouse(FVector2D(90, 90));
	App().PressMouseButton();
	App().MoveMouse(FVector2D(0, 0));
	// OnlyRefreshOnMouseUp holds the commit back during the whole drag; without it the listener
	// could be called before the release.
	EXPECT_TRUE(Commits.IsEmpty());
	App().ReleaseMouseButton();
	ASSERT_EQ(Commits.Num(), 1);
	// The picker started as pure red with green and blue at 0, so both reaching 1 shows that the
	// drag took the saturation away.
	EXPECT_NEAR(Commits[0].G, 1.0f, 1e-5);
	EXPECT_NEAR(Commits[0].B, 1.0f, 1e-5);
	EXPECT_EQ(Events, (TArray<FString>{TEXT("Begin"), TEXT("End")}));

	Picker->Cancel();
	EXPECT_EQ(Events.Last(), FString(TEXT("Cancel 1")));
	// Cancel also closes the parent window, which leaves the list on the tick.
	App().Tick();
	EXPECT_EQ(App().GetTopLevelWindows().Num(), 0);
}

TEST_F(FSlateInputWidgetsTest, PlatformCursorFollowsTheWidgetsAndTakesCustomShapes)
{
	// The cursor is set on the box, not on the leaf under the pointer, so it has to be found by
	// going up from the hit widget.
	MakeWindow(SNew(SBox).Cursor(EMouseCursor::GrabHand)[SNew(STestLeaf)]);
	App().MoveMouse(FVector2D(200, 200));
	TSharedPtr<ICursor> Cursor = App().GetPlatformCursor();
	ASSERT_TRUE(Cursor.IsValid());
	EXPECT_EQ(Cursor->GetType(), EMouseCursor::GrabHand);
	EXPECT_EQ(Cursor->GetPosition(), FVector2D(200, 200));

	EXPECT_EQ(Cursor->CreateCursorFromFile(TEXT("/nonexistent/Slate/Cursors/Eyedropper"), FVector2D(0, 0)), nullptr);
	// The process id keeps test processes running at the same time out of each other's directory.
	const FString Dir = FString(testing::TempDir().c_str()) / FString::Printf(TEXT("SlateCursorTest%d"), (int32)getpid());
	// The content is just three letters and no image. A handle is still expected, so creating the
	// cursor does not depend on decoding the picture.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("png"), *(Dir / TEXT("Eyedropper.png"))));
	// The path is given without an extension; the .png file saved above is found from it.
	void* Handle = Cursor->CreateCursorFromFile(Dir / TEXT("Eyedropper"), FVector2D(1, 15));
	ASSERT_NE(Handle, nullptr);
	Cursor->SetTypeShape(EMouseCursor::EyeDropper, Handle);
	const FSlateCursor::FCursorShape* Shape = static_cast<FSlateCursor*>(Cursor.Get())->GetTypeShape(EMouseCursor::EyeDropper);
	ASSERT_NE(Shape, nullptr);
	// The hot spot given when the handle was created has to survive its assignment to a cursor
	// type.
	EXPECT_EQ(Shape->HotSpot, FVector2D(1, 15));
	IFileManager::Get().DeleteDirectory(*Dir, false, true);
}

TEST(SlateStyleContent, ShippedStyleFileLoadsOverTheBuiltInSet)
{
	FSlateStyleSet Set(FName(TEXT("FromContent")));
	const FString File = FPaths::ProjectContentDir() / TEXT("Slate/SlateStyle.ini");
	ASSERT_TRUE(Set.LoadFromFile(File)) << TCHAR_TO_UTF8(*File);
	EXPECT_EQ(Set.GetFontStyle(FName(TEXT("NormalFont"))).Size, 9.0f);
	EXPECT_EQ(Set.GetColor(FName(TEXT("Colors.Accent"))), FLinearColor(0.0f, 0.4f, 0.9f, 1));
	EXPECT_EQ(FCoreStyle::Get().GetFontStyle(FName(TEXT("LargeFont"))).Size, 12.0f);
}

TEST(SlateColorPicker, HexCodesAreReadStrictly)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bAccepted;
		FColor Expected;
	};
	const FCase Cases[] = {
		{TEXT("FF0000"), true, FColor(255, 0, 0, 128)},
		{TEXT(" #00ff80 "), true, FColor(0, 255, 128, 128)},
		{TEXT("10203040"), true, FColor(16, 32, 48, 64)},
		{TEXT("FF00"), false, FColor()},
		{TEXT("GG0000"), false, FColor()},
		{TEXT("FF0000FF00"), false, FColor()},
		{TEXT(""), false, FColor()},
	};
	for (const FCase& Case : Cases)
	{
		// Starts with an alpha of 128 because six-digit codes carry none: the accepted six-digit
		// cases expect that 128 to be kept, while 10203040 replaces it with its own 64.
		FLinearColor Color(0.1f, 0.2f, 0.3f, FColor(0, 0, 0, 128).ReinterpretAsLinear().A);
		const FLinearColor Before = Color;
		EXPECT_EQ(SColorPicker::ParseHexCode(Case.Text, Color), Case.bAccepted) << TCHAR_TO_UTF8(Case.Text);
		if (Case.bAccepted)
		{
			// Converted back to 8-bit sRGB, so the comparison is with the digits as written and
			// not with linear values.
			EXPECT_EQ(Color.ToFColor(true), Case.Expected) << TCHAR_TO_UTF8(Case.Text);
		}
		else
		{
			// A refused code must leave the caller's colour untouched, not half overwritten.
			EXPECT_EQ(Color, Before) << TCHAR_TO_UTF8(Case.Text);
		}
	}
	// The flag decides whether the alpha pair is appended; the same colour gives six digits or
	// eight.
	EXPECT_EQ(SColorPicker::ToHexCode(FLinearColor(FColor(16, 32, 48, 64)), false), FString(TEXT("102030")));
	EXPECT_EQ(SColorPicker::ToHexCode(FLinearColor(FColor(16, 32, 48, 64)), true), FString(TEXT("10203040")));
}

TEST_F(FSlateInputWidgetsTest, ColorPickerEyeDropperPicksWhatTheScreenShowsAndCancelCommitsWithoutAListener)
{
	// Stands in for the screen: blue to the right of x = 600 and green elsewhere. The handler is
	// set globally, so the last line clears it for whatever runs next.
	FPlatformApplicationMisc::SetScreenPixelColorHandler([](const FVector2D& Position)
														 { return Position.X > 600 ? FLinearColor(0, 0, 1, 1) : FLinearColor(0, 1, 0, 1); });
	TSharedPtr<SColorPicker> Picker;
	TArray<FLinearColor> Commits;
	int32 Begins = 0;
	int32 Ends = 0;
	TSharedRef<SWindow> PickerWindow = SNew(SWindow).CreateTitleBar(false).SizingRule(ESizingRule::Autosized);
	PickerWindow->SetContent(SAssignNew(Picker, SColorPicker)
								 .TargetColorAttribute(FLinearColor(1, 0, 0, 1))
								 .UseAlpha(false)
								 .OnlyRefreshOnMouseUp(true)
								 .ParentWindow(PickerWindow)
								 .OnColorCommitted_Lambda([&Commits](FLinearColor Color)
														  { Commits.Add(Color); })
								 .OnInteractivePickBegin_Lambda([&Begins]()
																{ ++Begins; })
								 .OnInteractivePickEnd_Lambda([&Ends]()
															  { ++Ends; }));
	App().AddWindow(PickerWindow);
	App().Tick();
	// UseAlpha(false) collapses the spin box's parent, so the check looks there and not at the
	// spin box itself.
	ASSERT_EQ(Picker->GetChannelSpinBox(EColorPickerChannel::Alpha)->GetParentWidget()->GetVisibility(), EVisibility::Collapsed);

	// The button's place comes from its cached geometry, which is why the tick has to come first.
	App().ClickMouse(Picker->GetEyeDropperButton()->GetCachedGeometry().GetRenderBoundingRect().GetCenter());
	ASSERT_TRUE(Picker->IsEyeDropperActive());
	App().MoveMouse(FVector2D(700, 300));
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::EyeDropper);
	// Moving previews the colour under the pointer, blue at x = 700, while nothing is committed
	// until the click.
	EXPECT_EQ(Picker->GetCurrentColor(), FLinearColor(0, 0, 1, 1));
	EXPECT_TRUE(Commits.IsEmpty());
	App().ClickMouse(FVector2D(500, 300));
	EXPECT_FALSE(Picker->IsEyeDropperActive());
	// x = 500 is on the green side. The single entry shows that neither the blue preview nor the
	// start of the pick was committed.
	EXPECT_EQ(Commits, (TArray<FLinearColor>{FLinearColor(0, 1, 0, 1)}));
	EXPECT_EQ(Picker->GetHexTextBox()->GetText().ToString(), FString(TEXT("00FF00")));
	// The whole pick, from the button to the click on the screen, counts as one interactive pick.
	EXPECT_EQ(Begins, 1);
	EXPECT_EQ(Ends, 1);

	// Without a cancel listener, Cancel commits the colour the picker was opened with.
	Picker->Cancel();
	// The opening red, not the green picked last, so Cancel undoes a pick that was already
	// committed.
	EXPECT_EQ(Commits.Last(), FLinearColor(1, 0, 0, 1));
	FPlatformApplicationMisc::SetScreenPixelColorHandler(nullptr);
}
