/*
 * Tests the property spin box through simulated mouse and keyboard input and through its setters.
 * The fixture shows one box and records both of its events as text in one listener, so a test can
 * check their order as well as their number. Typing rounds, clamps and commits; dragging the label
 * reports changes; setters report nothing. The last tests cover the label and value columns, whose
 * sizing is partly applied at once and partly at a rebuild.
 */
#include "GUI/Base/GUIPropertySpinBox.h"
#include "GUI/Base/SGUIPropertySpinBox.h"
#include "ToolkitTestFixture.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"

/** A property spin box for 0..100 with Delta 0.5, 260 x 30, listened to for both events. */
class FPropertySpinBoxTest : public FToolkitTest
{
protected:
	void SetUp() override
	{
		FToolkitTest::SetUp();
		SpinBox = MakeWidget<UGUIPropertySpinBox>();
		// The fields are assigned directly because the Slate widget does not exist yet; TakeWidget
		// below builds it from them. Later changes in the tests use the setters.
		SpinBox->MaxValue = 100.0f;
		SpinBox->Delta = 0.5f;
		SpinBox->LabelText = FText::FromString(TEXT("Width"));
		SpinBox->UnitText = FText::FromString(TEXT("cm"));
		Listener = MakeListener();
		SpinBox->OnValueChanged.AddDynamic(Listener, &UToolkitTestListener::OnChanged);
		SpinBox->OnValueCommitted.AddDynamic(Listener, &UToolkitTestListener::OnCommitted);
		Show(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(260.0f)[SpinBox->TakeWidget()]], FVector2D(400, 100));
		ASSERT_TRUE(Slate().IsValid());
	}

	TSharedPtr<SGUIPropertySpinBox> Slate() const { return SpinBox->GetSlateSpinBox(); }
	FVector2D Label() const { return PointIn(Slate()->GetLabelBorder()); }
	FVector2D Field() const { return PointIn(Slate()->GetEditableText()); }

	void Type(const FString& Text)
	{
		Click(Field());
		ASSERT_TRUE(Slate()->GetEditableText()->HasKeyboardFocus());
		TypeAndEnter(Text);
	}

	// Each step is a separate mouse move in pixels with the button held, so one call can raise
	// several change events.
	void DragLabel(const TArray<float>& Steps)
	{
		App().MoveMouse(Label());
		App().PressMouseButton();
		for (float Step : Steps)
		{
			App().MoveMouseBy(FVector2D(Step, 0));
		}
		App().ReleaseMouseButton();
		Frame();
	}

	UGUIPropertySpinBox* SpinBox = nullptr;
	UToolkitTestListener* Listener = nullptr;
};

TEST_F(FPropertySpinBoxTest, TypedValuesAreRoundedToDeltaAndClampedWithBothEventsInOrder)
{
	struct FCase
	{
		const TCHAR* Typed;
		float Value;
	};
	// With Delta 0.5, 1.3 is 2.6 steps and rounds to 3, giving 1.5; 7.26 is 14.52 steps and gives
	// 7.5, its unit ignored. In this culture "2,5" reads as 2, and text without a number gives 0.
	const FCase Cases[] = {{TEXT("101"), 100.0f}, {TEXT("1.3"), 1.5f}, {TEXT("-4"), 0.0f}, {TEXT("2,5"), 2.0f}, {TEXT("abc"), 0.0f}, {TEXT("7.26cm"), 7.5f}};
	for (const FCase& Case : Cases)
	{
		// Starting from 50, which no case results in, makes each entry a real change, so both
		// events are due.
		SpinBox->SetValue(50.0f);
		Listener->Events.Reset();
		Type(Case.Typed);
		EXPECT_EQ(SpinBox->GetValue(), Case.Value) << FStringToUTF8(Case.Typed);
		const FString Value = FString::Printf(TEXT("%g"), Case.Value);
		EXPECT_EQ(Listener->Events, (TArray<FString>{TEXT("Committed ") + Value + TEXT(" OnEnter"), TEXT("Changed ") + Value})) << FStringToUTF8(Case.Typed);
	}
}

TEST_F(FPropertySpinBoxTest, TurkishReadsTheCommaAndAFieldFocusedAndLeftKeepsItsValue)
{
	SetCulture(TEXT("tr"));
	Type(TEXT("2,5"));
	EXPECT_EQ(SpinBox->GetValue(), 2.5f);
	EXPECT_EQ(Slate()->GetValueText().ToString(), TEXT("2,5"));

	// Delta 0 switches rounding off, so the value keeps three decimals while the field shows two.
	SpinBox->SetDelta(0.0f);
	SpinBox->SetValue(12.345f);
	Frame();
	EXPECT_EQ(Slate()->GetEditableText()->GetText().ToString(), TEXT("12,35"));
	Listener->Events.Reset();
	Click(Field());
	ASSERT_TRUE(Slate()->GetEditableText()->HasKeyboardFocus());
	// The point lies in the 400 x 100 window but outside the 260 wide box, so the click takes the
	// focus away.
	Click(FVector2D(390, 90));
	EXPECT_FALSE(Slate()->GetEditableText()->HasKeyboardFocus());
	// Reading the shown "12,35" back on leaving would have changed the value to 12.35.
	EXPECT_FLOAT_EQ(SpinBox->GetValue(), 12.345f);
	EXPECT_TRUE(Listener->Events.IsEmpty());
}

TEST_F(FPropertySpinBoxTest, DraggingTheLabelMovesByPixelsAShiftTenthAndStopsAtTheMaximum)
{
	SpinBox->SetDelta(0.0f);
	SpinBox->SetValue(20.0f);
	// Ten pixels in two moves add 10 and raise two events; the ten with Shift held add 1 and raise
	// the third.
	DragLabel({4.0f, 6.0f});
	EXPECT_EQ(SpinBox->GetValue(), 30.0f);
	App().PressKey(EKeys::LeftShift);
	DragLabel({10.0f});
	App().ReleaseKey(EKeys::LeftShift);
	EXPECT_FLOAT_EQ(SpinBox->GetValue(), 31.0f);
	EXPECT_EQ(Listener->Events.Num(), 3) << "drags report changes only, never a commit";

	Listener->Events.Reset();
	// From 31 the first move gives 91, the second would give 111 and stops at 100, and the third
	// changes nothing and so raises no event.
	DragLabel({60.0f, 20.0f, 5.0f});
	EXPECT_EQ(SpinBox->GetValue(), 100.0f);
	EXPECT_EQ(Listener->Events, (TArray<FString>{TEXT("Changed 91"), TEXT("Changed 100")}));

	// Delta 5: one or two pixels at speed 1 round back to where they started.
	SpinBox->SetDelta(5.0f);
	SpinBox->SetValue(50.0f);
	Listener->Events.Reset();
	// Each move starts from the rounded value: 51 goes back to 50, then 52 does. Added up, the
	// three pixels would make 53 and round to 55.
	DragLabel({1.0f, 2.0f});
	EXPECT_EQ(SpinBox->GetValue(), 50.0f);
	EXPECT_TRUE(Listener->Events.IsEmpty());

	// No drag from the value column or with the slider off.
	SpinBox->SetEnableSlider(false);
	DragLabel({10.0f});
	App().MoveMouse(Field());
	App().PressMouseButton();
	App().MoveMouseBy(FVector2D(10, 0));
	App().ReleaseMouseButton();
	EXPECT_EQ(SpinBox->GetValue(), 50.0f);
}

TEST_F(FPropertySpinBoxTest, LabelHoverLookAndPointerFollowTheSliderSwitch)
{
	App().MoveMouse(Label());
	Frame();
	EXPECT_TRUE(Slate()->IsLabelHighlighted());
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::ResizeLeftRight);
	App().PressMouseButton();
	// 300 pixels lead past the box's width of 260, so the pointer leaves the label with the button
	// still down.
	App().MoveMouseBy(FVector2D(300, 0));
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::None);
	EXPECT_TRUE(Slate()->IsLabelHighlighted()) << "the hover look stays for a drag that leaves the label";
	App().ReleaseMouseButton();
	Frame();
	EXPECT_EQ(App().GetCursorPos(), Label()) << "the pointer shows again where the drag began";
	SpinBox->SetEnableSlider(false);
	Frame();
	// The pointer is back on the label, which no longer offers the resize cursor once the slider
	// is off.
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::Default);
	App().MoveMouse(Field());
	Frame();
	EXPECT_FALSE(Slate()->IsLabelHighlighted());
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::TextEditBeam);
}

TEST_F(FPropertySpinBoxTest, ValuesFromCodeAreClampedFireNothingAndLeaveTheRangeUnenforced)
{
	SpinBox->SetValue(150.0f);
	EXPECT_EQ(SpinBox->GetValue(), 100.0f);
	EXPECT_EQ(Slate()->GetValue(), 100.0f);
	SpinBox->SetMaxValue(20.0f);
	EXPECT_EQ(SpinBox->GetValue(), 100.0f) << "the maximum does not clamp the current value";
	SpinBox->SetDefaultValue(50.0f);
	SpinBox->ResetToDefault();
	// The default of 50 is clamped when it is applied, here to the new maximum of 20.
	EXPECT_EQ(SpinBox->GetValue(), 20.0f);
	SpinBox->SetMinValue(30.0f);
	EXPECT_EQ(SpinBox->GetValue(), 20.0f) << "the minimum does not clamp the current value";
	SpinBox->RevertToDefaultValue();
	// The range is now 30 to 20 and the default still 50; the minimum wins over the maximum.
	EXPECT_EQ(SpinBox->GetValue(), 30.0f) << "a range with the minimum above the maximum yields the minimum";
	EXPECT_TRUE(Listener->Events.IsEmpty());
}

TEST(PropertyColumn, EachSizingSetsTheColumnWidthItsOwnWay)
{
	struct FCase
	{
		EGUIPropertyColumnSizing Sizing;
		float Width;
		double Expected;
	};
	// The column holds content 30 wide.
	const FCase Cases[] = {
		{EGUIPropertyColumnSizing::Fixed, 100.0f, 100.0},
		{EGUIPropertyColumnSizing::Fixed, 10.0f, 10.0},
		{EGUIPropertyColumnSizing::Fill, 50.0f, 50.0},
		{EGUIPropertyColumnSizing::Fill, 10.0f, 30.0},
		{EGUIPropertyColumnSizing::Auto, 50.0f, 30.0},
		{EGUIPropertyColumnSizing::MinAuto, 50.0f, 50.0},
		{EGUIPropertyColumnSizing::MinAuto, 20.0f, 30.0},
	};
	for (const FCase& Case : Cases)
	{
		// The inner box stands in for content; measuring needs no window, so this test does
		// without the fixture.
		TSharedRef<SBox> Column = SNew(SBox)[SNew(SBox).WidthOverride(30.0f).HeightOverride(10.0f)];
		// Fixed overrides the content, even at 10 against 30. Fill and MinAuto treat the width as
		// a minimum, so the larger of the two counts. Auto ignores the width.
		ConfigureColumnBox(*Column, FGUIPropertyColumnInfo(Case.Sizing, Case.Width));
		Column->SlatePrepass();
		EXPECT_EQ(Column->GetDesiredSize().X, Case.Expected) << int32(Case.Sizing) << " " << Case.Width;
	}
}

TEST_F(FPropertySpinBoxTest, AFillColumnTakesItsNewWeightOnlyAtTheNextRebuild)
{
	// For a Fill column the number is both its share of the free space and its minimum width,
	// which is why the two take effect at different times.
	FGUIPropertyColumnInfo Fill(EGUIPropertyColumnSizing::Fill, 1.0f);
	SpinBox->SetLabelColumn(Fill);
	SpinBox->SetValueColumn(Fill);
	Frame();
	// The cached geometry dates from the last painted frame, hence the Frame call before each
	// reading.
	const double Before = Slate()->GetLabelColumnBox()->GetCachedGeometry().GetLocalSize().X;
	SpinBox->SetLabelWidth(3.0f);
	Frame();
	EXPECT_NEAR(Slate()->GetLabelColumnBox()->GetCachedGeometry().GetLocalSize().X, Before, 0.5);
	Slate()->RebuildColumns();
	Frame();
	// Weights of 3 to 1 instead of 1 to 1 raise the label's share from about a half to three
	// quarters, well beyond the 20 asked for.
	EXPECT_GT(Slate()->GetLabelColumnBox()->GetCachedGeometry().GetLocalSize().X, Before + 20.0);
	// A minimum width changes at once.
	SpinBox->SetLabelWidth(200.0f);
	Frame();
	EXPECT_EQ(Slate()->GetLabelColumnBox()->GetDesiredSize().X, 200.0);
}
