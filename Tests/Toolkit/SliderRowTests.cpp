/*
 * Drives a slider row with simulated mouse and keyboard input and checks its stored value, its
 * shown text and what it reports. SetUp builds the row and connects a listener, but a test must
 * call ShowRow before it reads Slate or types, because that call builds the Slate widget and lays
 * it out. Fields may be written directly before ShowRow; after it the tests use the setters and
 * run a Frame before they read the display.
 */
#include "GUI/Base/GUISliderRow.h"
#include "GUI/Base/SGUISliderRow.h"
#include "ToolkitTestFixture.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Input/SSlider.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Text/STextBlock.h"

/** A slider row with its defaults, 400 wide, listened to. */
class FSliderRowTest : public FToolkitTest
{
protected:
	void SetUp() override
	{
		FToolkitTest::SetUp();
		Row = MakeWidget<UGUISliderRow>();
		Listener = MakeListener();
		Row->OnValueChanged.AddDynamic(Listener, &UToolkitTestListener::OnChanged);
	}

	// The outer box aligns its content to the top left, so the row keeps its 400 units instead of
	// being stretched over the 500 wide window.
	void ShowRow()
	{
		Show(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(400.0f)[Row->TakeWidget()]], FVector2D(500, 100));
		ASSERT_TRUE(Slate().IsValid());
	}

	TSharedPtr<SGUISliderRow> Slate() const { return Row->GetSlateSliderRow(); }
	FString Shown() const { return Slate()->GetValueTextBlock()->GetText().ToString(); }

	// The assertions stop the typing when the click did not open the edit field. They leave only
	// this helper, so the calling test goes on to its next line.
	void TypeValue(const FString& Text)
	{
		Click(PointIn(Slate()->GetValueColumnBox()));
		ASSERT_TRUE(Slate()->IsEditing());
		ASSERT_TRUE(Slate()->GetEditableText()->HasKeyboardFocus());
		TypeAndEnter(Text);
		EXPECT_FALSE(Slate()->IsEditing());
	}

	UGUISliderRow* Row = nullptr;
	UToolkitTestListener* Listener = nullptr;
};

TEST_F(FSliderRowTest, TypedValuesDropTheUnitRoundToTheStepAndReadTheCulturesSeparator)
{
	ShowRow();
	EXPECT_EQ(Shown(), TEXT("0.0 mm"));
	TypeValue(TEXT("12.345MM"));
	EXPECT_EQ(Listener->Values, TArray<float>{12.0f});
	EXPECT_EQ(Shown(), TEXT("12.0 mm"));
	// In English the comma is no decimal separator, so "12,5" is refused as a whole; it is not cut
	// to 12.
	for (const TCHAR* Ignored : {TEXT("12,5"), TEXT("abc"), TEXT("1.2.3"), TEXT(""), TEXT("-")})
	{
		TypeValue(Ignored);
	}
	EXPECT_EQ(Listener->Values, TArray<float>{12.0f}) << "text that is not a plain number changes nothing";

	SetCulture(TEXT("tr"));
	// With the step at 0 nothing is rounded to whole steps, which the 12.5 typed below needs in
	// order to survive.
	Row->SetStepSize(0.0f);
	Frame();
	EXPECT_EQ(Shown(), TEXT("12,0 mm"));
	TypeValue(TEXT("12,0 mm"));
	EXPECT_EQ(Listener->Values, TArray<float>{12.0f}) << "the shown text left as it is reports nothing";
	TypeValue(TEXT(" 12,5 "));
	EXPECT_EQ(Listener->Values, (TArray<float>{12.0f, 12.5f}));
	EXPECT_EQ(Shown(), TEXT("12,5 mm"));
}

TEST_F(FSliderRowTest, DraggingAcrossTheTrackReportsWholeStepsAndTheMaximumOnlyAtTheEnd)
{
	Row->MinValue = 5.0f;
	Row->MaxValue = 95.0f;
	Row->StepSize = 10.0f;
	ShowRow();
	TSharedPtr<SSlider> Thumb = Slate()->GetSlider();
	const FGeometry& Geometry = Thumb->GetCachedGeometry();
	const double Width = Geometry.GetLocalSize().X;
	ASSERT_GT(Width, 100.0);
	App().MoveMouse(Geometry.LocalToAbsolute(FVector2D(0, Geometry.GetLocalSize().Y * 0.5)));
	App().PressMouseButton();
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::GrabHandClosed);
	// The track is over 100 wide for a range of 90, so one unit of movement changes the value by
	// less than 0.9 and cannot jump over a step of 10.
	for (double X = 1; X <= Width; X += 1)
	{
		App().MoveMouse(Geometry.LocalToAbsolute(FVector2D(X, Geometry.GetLocalSize().Y * 0.5)));
	}
	App().ReleaseMouseButton();
	TArray<float> Distinct;
	for (float Reported : Listener->Values)
	{
		// Many positions report the same step. Dropping only neighbouring repeats keeps the order,
		// so a value that jumped back would still show up.
		if (Distinct.IsEmpty() || Distinct.Last() != Reported)
		{
			Distinct.Add(Reported);
		}
	}
	// Steps are multiples of 10, not 5, 15, 25 counted from the minimum. The maximum 95 is no
	// multiple and is reached at the end of the track.
	EXPECT_EQ(Distinct, (TArray<float>{10, 20, 30, 40, 50, 60, 70, 80, 90, 95}));
	EXPECT_EQ(Listener->Values.FilterByPredicate([](float V)
												 { return V == 95.0f; })
				  .Num(),
			  1);
	EXPECT_EQ(Row->GetValue(), 95.0f);
}

TEST_F(FSliderRowTest, WithoutAutomaticUpdateTheDisplayReturnsToTheStoredValue)
{
	Row->SetAutoUpdateValue(false);
	ShowRow();
	Row->SetValue(40.0f);
	Frame();
	const FGeometry& Geometry = Slate()->GetSlider()->GetCachedGeometry();
	// A click at 0.9 of the track reports 90, but with automatic update off the row keeps 40 and
	// the display stays at 0.4.
	Click(Geometry.LocalToAbsolute(Geometry.GetLocalSize() * FVector2D(0.9, 0.5)));
	ASSERT_EQ(Listener->Values.Num(), 1);
	EXPECT_EQ(Listener->Values[0], 90.0f);
	EXPECT_EQ(Row->GetValue(), 40.0f);
	EXPECT_EQ(Slate()->GetNormalizedValue(), 0.4f);
	EXPECT_EQ(Shown(), TEXT("40.0 mm"));
}

TEST_F(FSliderRowTest, ResetButtonAndDoubleClickReportTheDefaultAndTheButtonHidesWithinHalfAStep)
{
	ShowRow();
	App().SetDoubleClickDetection(true);
	Row->SetValue(0.4f);
	Frame();
	EXPECT_FALSE(Slate()->IsResetButtonShown());
	Row->SetValue(0.6f);
	Frame();
	EXPECT_TRUE(Slate()->IsResetButtonShown());

	Row->SetDefaultValue(25.0f);
	Row->SetValue(60.0f);
	Frame();
	Click(PointIn(Slate()->GetResetButton()));
	EXPECT_EQ(Listener->Values, TArray<float>{25.0f});
	EXPECT_EQ(Row->GetValue(), 25.0f);
	Frame();
	EXPECT_FALSE(Slate()->IsResetButtonShown());

	// Off the default again, so that the second reported 25 can come only from the double click on
	// the label.
	Row->SetValue(70.0f);
	Frame();
	App().MoveMouse(PointIn(Slate()->GetLabelTextBlock()));
	App().DoubleClickMouse(PointIn(Slate()->GetLabelTextBlock()));
	EXPECT_EQ(Listener->Values, (TArray<float>{25.0f, 25.0f}));
	EXPECT_TRUE(Listener->Events.Num() == 2);
	EXPECT_TRUE(Row->GetValue() == 25.0f);
}

TEST_F(FSliderRowTest, LabelWrapsAtTheFixedColumnLessTheButtonUntilTheOwnerSynchronises)
{
	TSharedRef<SGUISliderRow> Alone = SNew(SGUISliderRow).Label(FText::FromString(TEXT("Sky light intensity and its long description"))).AutoWrapText(true);
	EXPECT_EQ(Alone->GetLabelWrapWidth(), 86.0f);
	Alone->SlatePrepass();
	EXPECT_LE(Alone->GetLabelTextBlock()->GetDesiredSize().X, 86.0);
	// An automatic column has no fixed width to wrap at, so here WrapTextAt decides.
	TSharedRef<SGUISliderRow> Fixed = SNew(SGUISliderRow).Label(FText::FromString(TEXT("Sky light in a room of the house"))).WrapTextAt(50.0f).LabelColumn(FGUIPropertyColumnInfo(EGUIPropertyColumnSizing::Auto, 0.0f));
	EXPECT_EQ(Fixed->GetLabelWrapWidth(), 50.0f);
	Fixed->SlatePrepass();
	EXPECT_LE(Fixed->GetLabelTextBlock()->GetDesiredSize().X, 50.0);

	Row->bAutoWrapText = true;
	ShowRow();
	EXPECT_EQ(Slate()->GetLabelWrapWidth(), 0.0f) << "after the wrapper's synchronisation the wrap width is WrapTextAt";
	// Rebuilding the columns derives the wrap width from the label column again and so brings back
	// 86.
	Slate()->RebuildColumns();
	EXPECT_EQ(Slate()->GetLabelWrapWidth(), 86.0f);
}
