/*
 * Exercises widgets whose state comes from a fraction, a clock time, a pointer angle, a drop-down
 * list or typed text. Calculations such as fill rectangles and throbber phases are called directly
 * on widgets that are in no window. The interactive widgets sit in a canvas slot at (0, 0), which
 * is (100, 50) on screen, and the simulated mouse uses screen positions. Callbacks append to
 * arrays or counters, so a test can check how often and why a change was reported as well as the
 * final value.
 */
#include "SlateTestHelpers.h"

#include "Widgets/Images/SThrobber.h"
#include "Widgets/Input/SComboBox.h"
#include "Widgets/Input/SMultiLineEditableTextBox.h"
#include "Widgets/Input/SRadialSlider.h"
#include "Widgets/Notifications/SProgressBar.h"
#include "Widgets/SCanvas.h"
#include "Widgets/Text/STextBlock.h"

using FSlateExtraWidgetsTest = FSlateTestBase;

TEST_F(FSlateExtraWidgetsTest, ProgressBarFillsTheFractionInItsDirection)
{
	TSharedRef<SProgressBar> Bar = SNew(SProgressBar).Percent(TOptional<float>(0.25f)).BorderPadding(FVector2D(0, 0));
	struct FCase
	{
		EProgressBarFillType::Type Type;
		FSlateRect Expected;
	};
	const FVector2D Size(200, 20);
	// A quarter of 200 x 20 is 50 along the width or 5 along the height. Centre fills leave equal
	// gaps, (200 - 50) / 2 = 75 and (20 - 5) / 2 = 7.5. FillFromCenter shrinks both dimensions,
	// while its Horizontal and Vertical forms shrink one and keep the other full.
	const FCase Cases[] = {
		{EProgressBarFillType::LeftToRight, FSlateRect(0, 0, 50, 20)},
		{EProgressBarFillType::RightToLeft, FSlateRect(150, 0, 200, 20)},
		{EProgressBarFillType::FillFromCenter, FSlateRect(75, 7.5f, 125, 12.5f)},
		{EProgressBarFillType::FillFromCenterHorizontal, FSlateRect(75, 0, 125, 20)},
		{EProgressBarFillType::FillFromCenterVertical, FSlateRect(0, 7.5f, 200, 12.5f)},
		{EProgressBarFillType::TopToBottom, FSlateRect(0, 0, 200, 5)},
		{EProgressBarFillType::BottomToTop, FSlateRect(0, 15, 200, 20)},
	};
	for (const FCase& Case : Cases)
	{
		Bar->SetBarFillType(Case.Type);
		const FSlateRect Rect = Bar->GetFillRect(Size, 0.25f);
		// The type is added to the message because the checks share these lines for all rows of
		// the table.
		EXPECT_FLOAT_EQ(Rect.Left, Case.Expected.Left) << (int32)Case.Type;
		EXPECT_FLOAT_EQ(Rect.Top, Case.Expected.Top) << (int32)Case.Type;
		EXPECT_FLOAT_EQ(Rect.Right, Case.Expected.Right) << (int32)Case.Type;
		EXPECT_FLOAT_EQ(Rect.Bottom, Case.Expected.Bottom) << (int32)Case.Type;
	}
	// Out-of-range fractions are clamped rather than drawn outside the bar.
	Bar->SetBarFillType(EProgressBarFillType::LeftToRight);
	EXPECT_FLOAT_EQ(Bar->GetFillRect(Size, 3.0f).Right, 200.0f);
	EXPECT_FLOAT_EQ(Bar->GetFillRect(Size, -1.0f).Right, 0.0f);
}

TEST_F(FSlateExtraWidgetsTest, ProgressBarPaintsTheFillAndAnimatesOnlyWithoutAFraction)
{
	TSharedPtr<SProgressBar> Bar;
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 10))[SAssignNew(Bar, SProgressBar).Percent(TOptional<float>(0.5f)).BorderPadding(FVector2D(0, 0))]);
	EXPECT_FALSE(Bar->IsVolatile());
	const FSlateWindowElementList* Elements = App().GetDrawElements(Window.ToSharedRef());
	ASSERT_NE(Elements, nullptr);
	int32 Boxes = 0;
	bool bFoundHalf = false;
	for (const FSlateDrawElement& Element : Elements->GetDrawElements())
	{
		if (Element.GetElementType() == EElementType::ET_Box)
		{
			++Boxes;
			// Half of the 100-wide bar is 50. With the border padding set to zero, nothing else is
			// taken off the fill's width.
			bFoundHalf |= FMath::IsNearlyEqual(Element.GetSize().X, 50.0);
		}
	}
	EXPECT_GE(Boxes, 2);
	EXPECT_TRUE(bFoundHalf);
	// An unset fraction means progress is unknown. The bar then animates, so it has to be volatile
	// and repaint without being invalidated.
	Bar->SetPercent(TOptional<float>());
	EXPECT_TRUE(Bar->IsVolatile());
}

TEST_F(FSlateExtraWidgetsTest, ThrobbersFollowThePaintClock)
{
	// Six pieces over 1.2 seconds give each one 0.2 seconds in the lead. At 0.65 that is 3.25, so
	// piece 3; at 1.45 the period wraps, leaving 0.25 and piece 1. The times stay clear of the
	// exact steps, where rounding could pick the neighbour.
	TSharedRef<SCircularThrobber> Circular = SNew(SCircularThrobber).NumPieces(6).Period(1.2f);
	EXPECT_EQ(Circular->GetLeadingPiece(0.0), 0);
	EXPECT_EQ(Circular->GetLeadingPiece(0.65), 3);
	EXPECT_EQ(Circular->GetLeadingPiece(1.2 + 0.25), 1);
	// The desired size is a cached value that stays zero until a prepass has run.
	EXPECT_EQ(Circular->GetDesiredSize(), FVector2D::ZeroVector);
	Circular->SlatePrepass();
	EXPECT_EQ(Circular->GetDesiredSize(), FVector2D(32, 32));

	TSharedRef<SThrobber> Throbber = SNew(SThrobber).NumPieces(4);
	// Each piece is a quarter of a period behind the one before it.
	EXPECT_NEAR(Throbber->GetPiecePulse(0, SThrobber::Period * 0.5), 1.0, 1e-9);
	EXPECT_NEAR(Throbber->GetPiecePulse(1, SThrobber::Period * 0.75), 1.0, 1e-9);
	EXPECT_NEAR(Throbber->GetPiecePulse(2, 0.0), 1.0, 1e-9);
	EXPECT_TRUE(Throbber->IsVolatile());
	// With no animation left there is nothing to repaint on each frame, so the widget stops being
	// volatile.
	Throbber->SetAnimate(SThrobber::None);
	EXPECT_FALSE(Throbber->IsVolatile());
}

TEST_F(FSlateExtraWidgetsTest, RadialSliderTakesItsValueFromThePointerAngle)
{
	TSharedPtr<SRadialSlider> Slider;
	TArray<float> Values;
	int32 CaptureEnds = 0;
	// 100 x 100 at (0, 0) in the window: the centre is (150, 100) on screen. Range 90..270 degrees from down.
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(100, 100))[SAssignNew(Slider, SRadialSlider)
																										 .SliderHandleStartAngle(90.0f)
																										 .SliderHandleEndAngle(270.0f)
																										 .MinValue(0.0f)
																										 .MaxValue(10.0f)
																										 .OnValueChanged_Lambda([&Values](float Value)
																																{ Values.Add(Value); })
																										 .OnMouseCaptureEnd_Lambda([&CaptureEnds]()
																																   { ++CaptureEnds; })]);
	// Straight up is 180 degrees: the middle of the range.
	App().MoveMouse(FVector2D(150, 60));
	App().PressMouseButton();
	EXPECT_TRUE(Slider->HasMouseCapture());
	EXPECT_NEAR(Slider->GetValue(), 5.0f, 1e-4);
	// Left of the centre is 90 degrees (the start); right is 270 (the end), even outside the widget.
	App().MoveMouse(FVector2D(20, 100));
	EXPECT_NEAR(Slider->GetValue(), 0.0f, 1e-4);
	App().MoveMouse(FVector2D(400, 100));
	EXPECT_NEAR(Slider->GetValue(), 10.0f, 1e-4);
	// In the gap below the centre, slightly left: the nearer end is the start.
	App().MoveMouse(FVector2D(149, 140));
	EXPECT_NEAR(Slider->GetValue(), 0.0f, 1e-4);
	App().ReleaseMouseButton();
	EXPECT_FALSE(Slider->HasMouseCapture());
	EXPECT_EQ(CaptureEnds, 1);
	// The press and the three drags report one value each: 5, 0, 10 and 0. Moving before the press
	// and releasing afterwards report none.
	EXPECT_EQ(Values.Num(), 4);

	// The value is back at the minimum, so the handle is at 90 degrees, straight left of the
	// centre (50, 50) at a radius of 47.5.
	const FVector2D Handle = Slider->GetHandlePosition(FVector2D(100, 100));
	EXPECT_NEAR(Handle.X, 50.0 - 47.5, 1e-3);
	EXPECT_NEAR(Handle.Y, 50.0, 1e-3);
}

// Puts a 120 x 20 combo box at (100, 50) on screen and records selection changes together with
// their cause. The options are a member because the combo box is given a pointer to the array,
// which has to outlive it.
class FSlateComboBoxTest : public FSlateTestBase
{
protected:
	void SetUp() override
	{
		// The base set-up comes first, since making the window below relies on it. The options are
		// filled before the combo box is built because the initial selection reads Options[0].
		FSlateTestBase::SetUp();
		for (const TCHAR* Name : {TEXT("Straight"), TEXT("L-Shaped"), TEXT("Spiral")})
		{
			Options.Add(MakeShared<FString>(Name));
		}
		MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(120, 20))[SAssignNew(Combo, SComboBox<TSharedPtr<FString>>)
																											 .OptionsSource(&Options)
																											 .InitiallySelectedItem(Options[0])
																											 .OnGenerateWidget_Lambda([](TSharedPtr<FString> Option)
																																	  { return SNew(STestLeaf).Size(FVector2D(100, 18)); })
																											 .OnSelectionChanged_Lambda([this](TSharedPtr<FString> Option, ESelectInfo::Type Info)
																																		{ Changes.Add(TPair<FString, ESelectInfo::Type>(Option.IsValid() ? *Option : FString(), Info)); })[SNew(STestLeaf)]]);
	}
	void TearDown() override
	{
		// Drops the fixture's reference before the base tears down, so that it does not keep the
		// widget alive beyond that.
		Combo.Reset();
		FSlateTestBase::TearDown();
	}

	TArray<TSharedPtr<FString>> Options;
	TSharedPtr<SComboBox<TSharedPtr<FString>>> Combo;
	// Choosing the initial item adds nothing here; the tests count from an empty array. A null
	// option would be stored as an empty string.
	TArray<TPair<FString, ESelectInfo::Type>> Changes;
};

TEST_F(FSlateComboBoxTest, ClickingAnOptionInTheDropDownSelectsItAndCloses)
{
	App().ClickMouse(FVector2D(150, 60));
	ASSERT_TRUE(Combo->IsOpen());
	TSharedPtr<SWindow> Popup = Combo->GetPopupWindow();
	// The list opens under the button, as wide as it, one 22-high row per option (18 and the row padding).
	EXPECT_EQ(Popup->GetPositionInScreen(), FVector2D(100, 70));
	EXPECT_EQ(Popup->GetSizeInScreen(), FVector2D(120, 66));
	// Lays out the popup's rows so that the next click can hit one.
	App().Tick();

	// 45 below the top of the list is past two rows of 22, so the click lands 1 into the third
	// row, "Spiral".
	App().ClickMouse(FVector2D(150, 70 + 45));
	EXPECT_FALSE(Combo->IsOpen());
	ASSERT_EQ(Changes.Num(), 1);
	EXPECT_EQ(Changes[0].Key, TEXT("Spiral"));
	EXPECT_EQ(Changes[0].Value, ESelectInfo::OnMouseClick);
	EXPECT_EQ(Combo->GetSelectedItem(), Options[2]);
	App().Tick();
	EXPECT_EQ(App().GetTopLevelWindows().Num(), 1);
}

TEST_F(FSlateComboBoxTest, CodeSelectionReportsDirectAndKeysNavigateTheOpenList)
{
	Combo->SetSelectedItem(Options[1]);
	// Selecting the item that is already selected must not report a second change.
	Combo->SetSelectedItem(Options[1]);
	ASSERT_EQ(Changes.Num(), 1);
	EXPECT_EQ(Changes[0].Value, ESelectInfo::Direct);

	Combo->SetIsOpen(true);
	App().Tick();
	App().TypeKey(EKeys::Down);
	EXPECT_EQ(Combo->GetSelectedItem(), Options[2]);
	EXPECT_EQ(Changes.Last().Value, ESelectInfo::OnNavigation);
	// Escape closes the list without undoing or reporting anything, so the count stays at 2 and
	// the item chosen with Down remains selected.
	App().TypeKey(EKeys::Escape);
	EXPECT_FALSE(Combo->IsOpen());
	EXPECT_EQ(Changes.Num(), 2);
}

TEST_F(FSlateExtraWidgetsTest, MultiLineTextStartsLinesOnEnterAndCommitsOnFocusLoss)
{
	TSharedPtr<SMultiLineEditableTextBox> Box;
	TArray<TPair<FString, ETextCommit::Type>> Commits;
	MakeWindow(SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(FVector2D(200, 80))[SAssignNew(Box, SMultiLineEditableTextBox)
																										.OnTextCommitted_Lambda([&Commits](const FText& Text, ETextCommit::Type Commit)
																																{ Commits.Add(TPair<FString, ETextCommit::Type>(Text.ToString(), Commit)); })]);
	App().SetKeyboardFocus(Box);
	App().TypeText(TEXT("ab"));
	App().TypeKey(EKeys::Enter);
	App().TypeText(TEXT("cde"));
	EXPECT_EQ(Box->GetText().ToString(), TEXT("ab\ncde"));
	// By default Enter adds a line and does not commit, so nothing has been reported yet.
	EXPECT_TRUE(Commits.IsEmpty());
	// The caret location is line, then column, both from zero: after "cde" on the second line.
	EXPECT_EQ(Box->GetEditableText()->GetCaretLocation(), FIntPoint(1, 3));
	// Up keeps the column where the shorter line allows.
	App().TypeKey(EKeys::Up);
	// Column 3 does not exist on "ab", so the caret stops at its end, column 2, and the "!" typed
	// next lands there.
	EXPECT_EQ(Box->GetEditableText()->GetCaretLocation(), FIntPoint(0, 2));
	App().TypeText(TEXT("!"));
	EXPECT_EQ(Box->GetText().ToString(), TEXT("ab!\ncde"));

	App().ClearKeyboardFocus(EFocusCause::Mouse);
	ASSERT_EQ(Commits.Num(), 1);
	EXPECT_EQ(Commits[0].Key, TEXT("ab!\ncde"));
	EXPECT_EQ(Commits[0].Value, ETextCommit::OnUserMovedFocus);

	// With Shift as the new-line key, Enter alone commits.
	Box->GetEditableText()->SetModiferKeyForNewLine(SMultiLineEditableText::ENewLineModifier::Shift);
	App().SetKeyboardFocus(Box);
	App().TypeKey(EKeys::Enter);
	ASSERT_EQ(Commits.Num(), 2);
	EXPECT_EQ(Commits[1].Value, ETextCommit::OnEnter);
}
