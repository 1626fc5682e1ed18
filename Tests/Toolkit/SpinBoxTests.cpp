/*
 * Presses, drags and types on a shown spin box and checks the value, the events and the pointer
 * shape. SetUp shows the widget at once, so setters act on a live control, and one listener takes
 * both events so that their order can be compared. Drag and Type go through the same mouse press:
 * how far the pointer travels before the release decides whether it was a drag or a request to
 * type.
 */
#include "GUI/Base/GUISpinBox.h"
#include "GUI/Base/SGUISpinBox.h"
#include "ToolkitTestFixture.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Layout/SBox.h"

/** A spin box with the standard zones, 200 x 24, listened to for both events. */
class FSpinBoxTest : public FToolkitTest
{
protected:
	void SetUp() override
	{
		FToolkitTest::SetUp();
		SpinBox = MakeWidget<UGUISpinBox>();
		SpinBox->SetupDefaultScaleZones();
		Listener = MakeListener();
		SpinBox->OnValueChanged.AddDynamic(Listener, &UToolkitTestListener::OnChanged);
		SpinBox->OnValueCommitted.AddDynamic(Listener, &UToolkitTestListener::OnCommitted);
		Show(SNew(SBox).HAlign(HAlign_Left).VAlign(VAlign_Top)[SNew(SBox).WidthOverride(200.0f).HeightOverride(24.0f)[SpinBox->TakeWidget()]], FVector2D(300, 100));
		ASSERT_TRUE(Slate().IsValid());
		// The pixel counts in the tests rest on this size: at a width of 200 one pixel is 0.005 of
		// the bar.
		ASSERT_EQ(Slate()->GetCachedGeometry().GetLocalSize(), FVector2D(200, 24));
	}

	TSharedPtr<SGUISpinBox> Slate() const { return SpinBox->GetSlateSpinBox(); }

	/** Presses in the middle, moves by each raw step and releases. */
	void Drag(const TArray<float>& Steps)
	{
		App().MoveMouse(PointIn(Slate()));
		App().PressMouseButton();
		// Each step is a move event of its own. The number of reports depends on that, and so does
		// rounding, which happens per move.
		for (float Step : Steps)
		{
			App().MoveMouseBy(FVector2D(Step, 0));
		}
		App().ReleaseMouseButton();
		Frame();
	}

	/** Clicks to open typing, then types. */
	void Type(const FString& Text)
	{
		Click(PointIn(Slate()));
		ASSERT_TRUE(Slate()->IsTyping());
		TypeAndEnter(Text);
	}

	UGUISpinBox* SpinBox = nullptr;
	UToolkitTestListener* Listener = nullptr;
};

TEST_F(FSpinBoxTest, StandardZonesSplitTheBarBetweenSmallAndLargeValues)
{
	struct FCase
	{
		float Value;
		float Fraction;
	};
	// The values 0 to 1 fill the left half and 1 to 100 the right half. 50.5 lies halfway through
	// the upper zone, 49.5 of 99, which gives 0.5 + 0.25 = 0.75. Beyond 100 the bar stays full.
	const FCase Cases[] = {{0.0f, 0.0f}, {0.5f, 0.25f}, {1.0f, 0.5f}, {50.5f, 0.75f}, {100.0f, 1.0f}, {250.0f, 1.0f}};
	for (const FCase& Case : Cases)
	{
		EXPECT_NEAR(Slate()->GetFillFraction(Case.Value), Case.Fraction, 1e-6) << Case.Value;
	}
	// Three quarters of the bar reached by dragging from 0: 150 of 200 pixels.
	Drag({150.0f});
	EXPECT_NEAR(SpinBox->GetValue(), 50.5f, 1e-4);
	ASSERT_EQ(Listener->Values.Num(), 1);
	EXPECT_NEAR(Listener->Values[0], 50.5f, 1e-4);
	// From above the last limit the first step yields at most the last limit.
	SpinBox->Value = 400.0f;
	// The field is written directly and then handed to the widget, because SetValue would clamp
	// the 400.
	SpinBox->SynchronizeProperties();
	Drag({-1.0f});
	EXPECT_LE(SpinBox->GetValue(), 100.0f);
	EXPECT_GT(SpinBox->GetValue(), 98.0f);
}

TEST_F(FSpinBoxTest, TypedAndSetValuesAreClampedToTheZonesWhileDraggingReachesZero)
{
	SpinBox->SetValue(0.5f);
	EXPECT_EQ(SpinBox->GetValue(), 1.0f);
	EXPECT_TRUE(Listener->Events.IsEmpty()) << "SetValue fires nothing";

	struct FCase
	{
		const TCHAR* Typed;
		float Value;
	};
	// The number at the start counts and the rest is dropped: "2e1x" gives 20, and "7,25" gives 7
	// in English. Text without a number does not keep the old value but ends at the lower bound 1.
	const FCase Cases[] = {{TEXT("0.5"), 1.0f}, {TEXT("12abc"), 12.0f}, {TEXT("abc"), 1.0f}, {TEXT(" -3"), 1.0f}, {TEXT("2e1x"), 20.0f}, {TEXT("250"), 100.0f}, {TEXT("7,25"), 7.0f}};
	for (const FCase& Case : Cases)
	{
		Listener->Events.Reset();
		// No case expects 50, so a value that was left unchanged cannot pass.
		SpinBox->SetValue(50.0f);
		Type(Case.Typed);
		EXPECT_FALSE(Slate()->IsTyping());
		EXPECT_EQ(SpinBox->GetValue(), Case.Value) << FStringToUTF8(Case.Typed);
		const FString Value = FString::Printf(TEXT("%g"), Case.Value);
		// The commit is reported before the change, once each.
		EXPECT_EQ(Listener->Events, (TArray<FString>{TEXT("Committed ") + Value + TEXT(" OnEnter"), TEXT("Changed ") + Value})) << FStringToUTF8(Case.Typed);
	}

	SpinBox->SetValue(5.0f);
	Drag({-300.0f});
	EXPECT_EQ(SpinBox->GetValue(), 0.0f);
}

TEST_F(FSpinBoxTest, DeltaRoundsEachStepFromTheCurrentValueAndShiftMovesATenth)
{
	SpinBox->SetDelta(5.0f);
	SpinBox->SetValue(10.0f);
	// One pixel is 0.99 in the upper zone: one or two pixels stay below half a step.
	Drag({1.0f, 2.0f, 1.0f, 2.0f});
	EXPECT_EQ(SpinBox->GetValue(), 10.0f);
	EXPECT_EQ(Listener->Values, (TArray<float>{10.0f, 10.0f, 10.0f, 10.0f})) << "every move event reports, also unchanged";
	// Three pixels are 2.97, more than half of 5, so 12.97 rounds to 15. The two single pixels
	// after it reach 15.99 and round back to 15.
	Drag({3.0f, 1.0f, 1.0f});
	EXPECT_EQ(SpinBox->GetValue(), 15.0f);
	ASSERT_FALSE(Slate()->IsTyping()) << "five pixels of travel are a drag";

	// No rounding from here on: the shifted drag moves the value by just 0.99, which a delta of 5
	// would swallow.
	SpinBox->SetDelta(0.0f);
	SpinBox->SetValue(50.5f);
	Drag({10.0f});
	const float Plain = Slate()->GetFillFraction(SpinBox->GetValue()) - 0.75f;
	SpinBox->SetValue(50.5f);
	App().PressKey(EKeys::LeftShift);
	Drag({10.0f});
	App().ReleaseKey(EKeys::LeftShift);
	const float Shifted = Slate()->GetFillFraction(SpinBox->GetValue()) - 0.75f;
	// Ten of 200 pixels are 0.05 of the bar, and a tenth of that with Shift held.
	EXPECT_NEAR(Plain, 0.05f, 1e-5);
	EXPECT_NEAR(Shifted, 0.005f, 1e-5);
}

TEST_F(FSpinBoxTest, AddZoneSortsAndSetZonesKeepsTheGivenOrder)
{
	SpinBox->ClearZones();
	SpinBox->AddZone(1.0f, 100.0f);
	SpinBox->AddZone(0.5f, 1.0f);
	EXPECT_EQ(SpinBox->Zones, (TArray<FGUISpinBoxZone>{FGUISpinBoxZone(0.5f, 1.0f), FGUISpinBoxZone(1.0f, 100.0f)}));
	EXPECT_EQ(Slate()->GetZones(), SpinBox->Zones);
	const TArray<FGUISpinBoxZone> Unsorted{FGUISpinBoxZone(1.0f, 100.0f), FGUISpinBoxZone(0.5f, 1.0f)};
	SpinBox->SetZones(Unsorted);
	EXPECT_EQ(SpinBox->Zones, Unsorted);
	EXPECT_EQ(Slate()->GetZones(), Unsorted);
	SpinBox->ClearZones();
	EXPECT_TRUE(Slate()->GetZones().IsEmpty());
}

TEST_F(FSpinBoxTest, ShortTravelOpensTypingAndLongerTravelIsADrag)
{
	SpinBox->SetValue(1.0f);
	App().MoveMouse(PointIn(Slate()));
	App().PressMouseButton();
	EXPECT_TRUE(Slate()->IsDragging());
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::None);
	// Travel adds up over the moves: 2 + 1 = 3 pixels still count as a click, while the 3 + 2 = 5
	// further down are a drag. The small moves report values all the same.
	App().MoveMouseBy(FVector2D(2, 0));
	App().MoveMouseBy(FVector2D(1, 0));
	App().ReleaseMouseButton();
	Frame();
	EXPECT_EQ(Listener->Values.Num(), 2) << "one report per move event";
	EXPECT_TRUE(Slate()->IsTyping());
	EXPECT_TRUE(Slate()->GetEditableText()->HasKeyboardFocus());
	EXPECT_TRUE(Slate()->GetEditableText()->AnyTextSelected());
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::TextEditBeam);
	App().TypeKey(EKeys::Escape);
	App().ClearKeyboardFocus();
	Frame();
	EXPECT_FALSE(Slate()->IsTyping());

	Drag({3.0f, 2.0f});
	EXPECT_FALSE(Slate()->IsTyping());
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::ResizeLeftRight);

	// With the slider off a click does nothing, and the pointer keeps its shape.
	SpinBox->SetEnableSlider(false);
	Listener->Values.Reset();
	Click(PointIn(Slate()));
	EXPECT_FALSE(Slate()->IsTyping());
	EXPECT_TRUE(Listener->Values.IsEmpty());
	EXPECT_EQ(App().GetCurrentCursor(), EMouseCursor::ResizeLeftRight);
}

TEST_F(FSpinBoxTest, TurkishShowsTheCommaAndReadsItBackWhileLeavingTheShownTextChangesNothing)
{
	SetCulture(TEXT("tr"));
	SpinBox->SetValue(12.345f);
	Frame();
	EXPECT_EQ(Slate()->GetValueText().ToString(), TEXT("12,35"));
	// Opened and left as shown: the rounded display must not become the value.
	Type(TEXT("12,35"));
	// 12.345 is shown as 12,35, so reading the untouched text back would have changed the value.
	EXPECT_FLOAT_EQ(SpinBox->GetValue(), 12.345f);
	EXPECT_TRUE(Listener->Events.IsEmpty());
	Type(TEXT("2,5"));
	EXPECT_FLOAT_EQ(SpinBox->GetValue(), 2.5f);
	EXPECT_EQ(Slate()->GetValueText().ToString(), TEXT("2,5"));
}
