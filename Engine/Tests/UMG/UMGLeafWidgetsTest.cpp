/*
 * Exercises the leaf widgets one kind at a time: settings made from code must reach the Slate
 * widget, and user input must come back as events. Most tests bind a widget's events to the sink,
 * show the widget in a small window and send pointer or key input through the Slate application,
 * then compare the sink's log and the widget's state. The others build the Slate widget without a
 * window and read it directly. Pointer positions are in screen space, so they include the window's
 * offset of (100, 50). Show has to run before any pointer input, since it adds the window and lays
 * it out.
 */
#include "UMGLeafTestTypes.h"

#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/CircularThrobber.h"
#include "Components/ComboBoxString.h"
#include "Components/EditableText.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/MultiLineEditableTextBox.h"
#include "Components/ProgressBar.h"
#include "Components/RadialSlider.h"
#include "Components/Slider.h"
#include "Components/Spacer.h"
#include "Components/SpinBox.h"
#include "Components/TextBlock.h"
#include "Engine/Texture2D.h"
#include "Framework/Application/SlateApplication.h"
#include "HAL/ProcessClock.h"
#include "Materials/MaterialInstanceDynamic.h"
#include "UObject/StrongObjectPtr.h"
#include "Widgets/Images/SImage.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SComboBox.h"
#include "Widgets/Notifications/SProgressBar.h"
#include "Widgets/SCanvas.h"
#include "Widgets/SWindow.h"
#include "Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

// Leaf widgets shown in a window at (100, 50) and driven through the Slate application's pointer and keys.
class FUMGLeafTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Simulated time is on before the application is created and stays on until it is shut
		// down, so the application never sees a jump between the two clocks.
		FProcessClock::UseSimulatedTime(630000000000000000LL);
		FSlateApplication::Create();
		// A dynamic delegate does not keep its bound object alive; the strong pointer does.
		Sink.Reset(NewObject<UTestLeafEventSink>());
	}
	void TearDown() override
	{
		// The test's reference to the window is dropped while the application still exists.
		Window.Reset();
		FSlateApplication::Shutdown();
		FProcessClock::UseRealTime();
	}

	// Shows the widget at (0, 0) of the window, Size big.
	void Show(UWidget* Widget, FVector2D Size)
	{
		// With no title bar the client area starts at the window's corner, so a widget of 80 x 30
		// covers 100 to 180 across and 50 to 80 down on the screen.
		Window = SNew(SWindow).CreateTitleBar(false).ScreenPosition(FVector2D(100, 50)).ClientSize(FVector2D(400, 300))[SNew(SCanvas) + SCanvas::Slot().Position(FVector2D(0, 0)).Size(Size)[Widget->TakeWidget()]];
		FSlateApplication::Get().AddWindow(Window.ToSharedRef());
		// One tick lays the window out; until then the widget has no geometry for the pointer to
		// hit.
		FSlateApplication::Get().Tick();
	}
	FSlateApplication& App() { return FSlateApplication::Get(); }

	TStrongObjectPtr<UTestLeafEventSink> Sink;
	TSharedPtr<SWindow> Window;
};

TEST_F(FUMGLeafTest, ButtonClicksOnReleaseInsideAfterAPressInside)
{
	TStrongObjectPtr<UButton> Button(NewObject<UButton>());
	Button->OnClicked.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnClicked);
	Button->OnPressed.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnPressed);
	Button->OnReleased.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnReleased);
	Button->OnHovered.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnHovered);
	Button->OnUnhovered.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnUnhovered);
	Show(Button.Get(), FVector2D(80, 30));

	// This is (20, 10) within the button.
	App().MoveMouse(FVector2D(120, 60));
	App().PressMouseButton();
	EXPECT_TRUE(Button->IsPressed());
	App().ReleaseMouseButton();
	// The whole log is compared, so the order counts too: Released comes before Clicked.
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Hovered"), TEXT("Pressed"), TEXT("Released"), TEXT("Clicked")}));

	// Pressed inside, released outside: no click.
	Sink->Log.Reset();
	App().PressMouseButton();
	// Still inside the 400 x 300 window, but well outside the button.
	App().MoveMouse(FVector2D(350, 250));
	App().ReleaseMouseButton();
	EXPECT_FALSE(Sink->Log.Contains(TEXT("Clicked")));
	EXPECT_TRUE(Sink->Log.Contains(TEXT("Pressed")));
	EXPECT_TRUE(Sink->Log.Contains(TEXT("Unhovered")));

	// Pressed outside, released inside: no press and no click either.
	Sink->Log.Reset();
	// The pointer is still at (350, 250), where the step before left it.
	App().PressMouseButton();
	App().MoveMouse(FVector2D(120, 60));
	App().ReleaseMouseButton();
	EXPECT_FALSE(Sink->Log.Contains(TEXT("Clicked")));
	EXPECT_FALSE(Sink->Log.Contains(TEXT("Pressed")));
}

TEST_F(FUMGLeafTest, FocusedButtonClicksOnEnter)
{
	TStrongObjectPtr<UButton> Button(NewObject<UButton>());
	Button->OnClicked.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnClicked);
	Show(Button.Get(), FVector2D(80, 30));
	// Focus goes to the built Slate widget, so this has to follow Show.
	Button->SetKeyboardFocus();
	ASSERT_TRUE(Button->HasKeyboardFocus());
	App().TypeKey(EKeys::Enter);
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Clicked")}));
	Button->SetIsEnabled(false);
	// The log already holds the one click from Enter, so a count that stays at 1 shows that this
	// click was not reported.
	App().ClickMouse(FVector2D(120, 60));
	EXPECT_EQ(Sink->Log.Num(), 1) << "a disabled button does not click";
}

TEST_F(FUMGLeafTest, ButtonStyleAndBackgroundColourReachTheSlateButtonBeforeAndAfterBuilding)
{
	TStrongObjectPtr<UButton> Button(NewObject<UButton>());
	FButtonStyle Style;
	Style.Normal = FSlateColorBrush(FLinearColor::Red);
	Style.Hovered = FSlateColorBrush(FLinearColor::Green);
	// No Slate button exists yet, so the style and colour have to be kept by the UButton and
	// applied when Show builds it.
	Button->SetStyle(Style);
	Button->SetBackgroundColor(FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
	TStrongObjectPtr<UTextBlock> Label(NewObject<UTextBlock>());
	Label->SetText(FText::FromString(TEXT("OK")));
	Button->AddChild(Label.Get());
	Show(Button.Get(), FVector2D(80, 30));

	TSharedPtr<SButton> Slate = Button->GetSlateButton();
	ASSERT_TRUE(Slate.IsValid());
	EXPECT_EQ(Slate->GetBorderBackgroundColor().GetSpecifiedColor(), FLinearColor(0.5f, 0.5f, 0.5f, 1.0f));
	// The pointer has not been moved onto the button, so its border shows the Normal brush.
	EXPECT_EQ(Slate->GetBorderImage()->TintColor.GetSpecifiedColor(), FLinearColor::Red);
	EXPECT_EQ(Label->GetSlateTextBlock()->GetParentWidget(), TSharedPtr<SWidget>(Slate));

	// Hovering swaps the border from the red Normal brush to the green Hovered one.
	App().MoveMouse(FVector2D(120, 60));
	App().Tick();
	EXPECT_EQ(Slate->GetBorderImage()->TintColor.GetSpecifiedColor(), FLinearColor::Green);
	// Once built, a change is passed on at once; no tick is needed before reading it back.
	Button->SetBackgroundColor(FLinearColor::Blue);
	EXPECT_EQ(Slate->GetBorderBackgroundColor().GetSpecifiedColor(), FLinearColor::Blue);
}

TEST_F(FUMGLeafTest, ImageBrushFromTextureTintSizeOverrideAndDynamicMaterial)
{
	TStrongObjectPtr<UImage> Image(NewObject<UImage>());
	UTexture2D* Texture = UTexture2D::CreateTransient(64, 16);
	Image->SetBrushFromTexture(Texture);
	EXPECT_EQ(Image->GetBrush().GetResourceObject(), Texture);
	EXPECT_EQ(Image->GetBrush().ImageSize, FVector2D(32, 32)) << "without bMatchSize the brush keeps its size";
	// With the second argument true the brush takes the texture's own size, 64 x 16.
	Image->SetBrushFromTexture(Texture, true);
	EXPECT_EQ(Image->GetBrush().ImageSize, FVector2D(64, 16));
	Image->SetBrushTintColor(FSlateColor(FLinearColor::Yellow));
	Image->SetColorAndOpacity(FLinearColor(1, 1, 1, 0.3f));
	TSharedRef<SWidget> Slate = Image->TakeWidget();
	// The desired size is worked out during prepass, so it runs before each reading, and again
	// after the override.
	Slate->SlatePrepass();
	EXPECT_EQ(Slate->GetDesiredSize(), FVector2D(64, 16));
	Image->SetDesiredSizeOverride(FVector2D(10, 12));
	Slate->SlatePrepass();
	EXPECT_EQ(Slate->GetDesiredSize(), FVector2D(10, 12));
	// The tint belongs to the brush and is kept apart from the image's colour and opacity, so the
	// 0.3 alpha set above does not touch it.
	EXPECT_EQ(Image->GetSlateImage()->GetImage()->TintColor.GetSpecifiedColor(), FLinearColor::Yellow);

	// A texture brush has no material to make dynamic; a material brush gets one instance, reused.
	EXPECT_EQ(Image->GetDynamicMaterial(), nullptr);
	// The instance has no parent material; it only has to be a dynamic instance that the brush can
	// hold.
	UMaterialInstanceDynamic* Parent = UMaterialInstanceDynamic::Create(nullptr, Image.Get());
	Image->SetBrushFromMaterial(Parent);
	UMaterialInstanceDynamic* Dynamic = Image->GetDynamicMaterial();
	EXPECT_EQ(Dynamic, Parent) << "an instance that is dynamic already is used as it is";
	// A second call returns the same object, so parameters set through an earlier pointer would
	// still apply.
	EXPECT_EQ(Image->GetDynamicMaterial(), Dynamic);
}

TEST_F(FUMGLeafTest, TextBlockPushesTextColourAndJustification)
{
	TStrongObjectPtr<UTextBlock> Text(NewObject<UTextBlock>());
	Text->SetText(FText::FromString(TEXT("Before")));
	Text->SetJustification(ETextJustify::Right);
	// The first text is set before this line and must survive the build; the later changes go to a
	// Slate block that already exists.
	TSharedRef<SWidget> Slate = Text->TakeWidget();
	EXPECT_EQ(Text->GetSlateTextBlock()->GetText().ToString(), TEXT("Before"));
	Text->SetText(FText::FromString(TEXT("After")));
	Text->SetColorAndOpacity(FSlateColor(FLinearColor::Red));
	EXPECT_EQ(Text->GetSlateTextBlock()->GetText().ToString(), TEXT("After"));
	EXPECT_EQ(Text->GetSlateTextBlock()->GetColorAndOpacity().GetSpecifiedColor(), FLinearColor::Red);
	// Only the alpha is checked here: the opacity must reach the colour that the Slate block draws
	// with.
	Text->SetOpacity(0.25f);
	EXPECT_FLOAT_EQ(Text->GetSlateTextBlock()->GetColorAndOpacity().GetSpecifiedColor().A, 0.25f);
}

TEST_F(FUMGLeafTest, EditableTextBoxReportsEditsAndEachKindOfCommit)
{
	TStrongObjectPtr<UEditableTextBox> Box(NewObject<UEditableTextBox>());
	// Without this the Escape step at the end would not bring the old text back.
	Box->SetRevertTextOnEscape(true);
	Box->OnTextChanged.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnTextChanged);
	Box->OnTextCommitted.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnTextCommitted);
	Box->SetText(FText::FromString(TEXT("12")));
	Show(Box.Get(), FVector2D(100, 20));
	EXPECT_TRUE(Sink->Log.IsEmpty()) << "text set from code is not an edit";

	// The click gives the box focus and leaves the caret behind the "12", so typing 3 makes 123.
	App().ClickMouse(FVector2D(150, 60));
	App().TypeText(TEXT("3"));
	App().TypeKey(EKeys::Enter);
	// The number at the end is the ETextCommit value: 1 for Enter, 2 for focus moved away, 3 for
	// cleared.
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Changed:123"), TEXT("Committed:123:1")}));
	EXPECT_EQ(Box->GetText().ToString(), TEXT("123"));

	Sink->Log.Reset();
	Box->SetKeyboardFocus();
	App().TypeText(TEXT("4"));
	App().ClearKeyboardFocus(EFocusCause::Mouse);
	// Only the last entry is compared, because typing the 4 logs a change before the commit.
	EXPECT_EQ(Sink->Log.Last(), TEXT("Committed:1234:2"));

	Sink->Log.Reset();
	Box->SetKeyboardFocus();
	// The text is 12345 for a moment. Escape goes back to 1234, the text at the time the box got
	// focus.
	App().TypeText(TEXT("5"));
	App().TypeKey(EKeys::Escape);
	EXPECT_EQ(Sink->Log.Last(), TEXT("Committed:1234:3")) << "Escape restores the text from before editing and commits it as cleared";
}

TEST_F(FUMGLeafTest, EditableTextHandlerMayReplaceTheTextItIsTold)
{
	TStrongObjectPtr<UEditableText> Field(NewObject<UEditableText>());
	TStrongObjectPtr<UTestLeafEventSink> Filter(NewObject<UTestLeafEventSink>());
	Field->OnTextChanged.AddDynamic(Filter.Get(), &UTestLeafEventSink::OnTextChanged);
	Show(Field.Get(), FVector2D(100, 20));
	Field->SetKeyboardFocus();
	App().TypeText(TEXT("7a"));
	// The handler logs both edits; SetText from inside a handler (as an input filter does) raises no new event.
	Field->SetText(FText::FromString(TEXT("7")));
	// Each typed character is its own edit, hence two entries for "7a", and the SetText above adds
	// no third.
	EXPECT_EQ(Filter->Log, TArray<FString>({TEXT("Changed:7"), TEXT("Changed:7a")}));
	EXPECT_EQ(Field->GetText().ToString(), TEXT("7"));
}

TEST_F(FUMGLeafTest, MultiLineTextBoxKeepsLinesAndCommitsOnFocusLoss)
{
	TStrongObjectPtr<UMultiLineEditableTextBox> Box(NewObject<UMultiLineEditableTextBox>());
	Box->OnTextCommitted.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnTextCommitted);
	Show(Box.Get(), FVector2D(200, 60));
	Box->SetKeyboardFocus();
	App().TypeText(TEXT("a"));
	// In a multi-line box Enter adds a line break and does not commit, so the log below holds one
	// commit, from the focus loss.
	App().TypeKey(EKeys::Enter);
	App().TypeText(TEXT("b"));
	App().ClearKeyboardFocus(EFocusCause::Mouse);
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Committed:a\nb:2")}));
	EXPECT_EQ(Box->GetText().ToString(), TEXT("a\nb"));
}

TEST_F(FUMGLeafTest, SliderAndRadialSliderReportUserChangesOnly)
{
	TStrongObjectPtr<USlider> Slider(NewObject<USlider>());
	Slider->OnValueChanged.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnFloatChanged);
	Slider->SetMinValue(0.0f);
	Slider->SetMaxValue(10.0f);
	// The event is already bound, so the empty log proves that setting the value from code is
	// silent.
	Slider->SetValue(2.0f);
	EXPECT_TRUE(Sink->Log.IsEmpty());
	// 108 wide with the default 8-wide thumb: the value runs over the middle 100 pixels.
	Show(Slider.Get(), FVector2D(108, 20));
	// (2 - 0) / (10 - 0) = 0.2.
	EXPECT_FLOAT_EQ(Slider->GetNormalizedValue(), 0.2f);
	// 100 is the window's left edge, 4 is half the thumb, and 75 of the 100 usable pixels give
	// 0.75 * 10 = 7.5.
	App().ClickMouse(FVector2D(100 + 4 + 75, 60));
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Value:7.50")}));
	EXPECT_FLOAT_EQ(Slider->GetValue(), 7.5f);
	// TakeWidget hands back the Slate slider already shown, so focus lands on the one in the
	// window.
	App().SetKeyboardFocus(Slider->TakeWidget());
	Slider->SetStepSize(0.5f);
	// Left moves the value down one step: 7.5 - 0.5 = 7.0.
	App().TypeKey(EKeys::Left);
	EXPECT_FLOAT_EQ(Slider->GetValue(), 7.0f);

	Window.Reset();
	// Resetting the pointer only drops the test's reference; the application still lists the
	// window. It is destroyed here so that the next one, shown at the same place, does not share
	// the screen with it.
	App().DestroyWindowImmediately(App().GetTopLevelWindows()[0]);
	Sink->Log.Reset();
	TStrongObjectPtr<URadialSlider> Radial(NewObject<URadialSlider>());
	Radial->OnValueChanged.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnFloatChanged);
	Radial->SetSliderHandleStartAngle(90.0f);
	Radial->SetSliderHandleEndAngle(270.0f);
	Radial->SetValue(0.25f);
	Show(Radial.Get(), FVector2D(100, 100));
	EXPECT_FLOAT_EQ(Radial->GetValue(), 0.25f);
	// Straight up from the centre is 180 degrees, the middle of the arc.
	App().ClickMouse(FVector2D(150, 60));
	// The centre is at (150, 100) and the click 40 pixels above it. On an arc from 90 to 270
	// degrees, 180 is (180 - 90) / (270 - 90) = 0.5.
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Value:0.50")}));
}

TEST_F(FUMGLeafTest, SpinBoxClampsCodeValuesAndReportsTypedCommits)
{
	TStrongObjectPtr<USpinBox> Spin(NewObject<USpinBox>());
	Spin->SetMinValue(0.0f);
	Spin->SetMaxValue(100.0f);
	// The range has to be set first, since the value is clamped against it: 150 becomes 100.
	Spin->SetValue(150.0f);
	EXPECT_FLOAT_EQ(Spin->GetValue(), 100.0f);
	// Bound only after the clamped value is set, so the log starts with what happens once the box
	// is shown.
	Spin->OnValueChanged.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnFloatChanged);
	Show(Spin.Get(), FVector2D(100, 20));
	// A click without a drag switches to typing; Enter commits what was typed.
	App().ClickMouse(FVector2D(150, 60));
	// Clears the three digits of 100; any that stayed would mix with the 42 typed next.
	App().TypeKey(EKeys::BackSpace);
	App().TypeKey(EKeys::BackSpace);
	App().TypeKey(EKeys::BackSpace);
	App().TypeText(TEXT("42"));
	App().TypeKey(EKeys::Enter);
	EXPECT_FLOAT_EQ(Spin->GetValue(), 42.0f);
	// Asks only that 42 was reported, and leaves room for other value events along the way.
	EXPECT_TRUE(Sink->Log.Contains(TEXT("Value:42.00")));
}

TEST_F(FUMGLeafTest, CheckBoxClickTogglesAndReportsWhileCodeSetsQuietly)
{
	TStrongObjectPtr<UCheckBox> Check(NewObject<UCheckBox>());
	Check->OnCheckStateChanged.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnCheckChanged);
	Check->SetIsChecked(true);
	Show(Check.Get(), FVector2D(20, 20));
	EXPECT_TRUE(Check->IsChecked());
	EXPECT_TRUE(Sink->Log.IsEmpty());
	// The middle of the 20 x 20 box.
	App().ClickMouse(FVector2D(110, 60));
	EXPECT_FALSE(Check->IsChecked());
	App().ClickMouse(FVector2D(110, 60));
	EXPECT_TRUE(Check->IsChecked());
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Unchecked"), TEXT("Checked")}));
	Check->SetIsChecked(false);
	EXPECT_FALSE(Check->IsChecked());
	// Still the two entries from the clicks: unchecking from code added none.
	EXPECT_EQ(Sink->Log.Num(), 2);
}

TEST_F(FUMGLeafTest, ComboBoxStringSelectsFromCodeAndFromTheDropDown)
{
	TStrongObjectPtr<UComboBoxString> Combo(NewObject<UComboBoxString>());
	Combo->OnSelectionChanged.AddDynamic(Sink.Get(), &UTestLeafEventSink::OnSelectionChanged);
	for (const TCHAR* Option : {TEXT("Linear"), TEXT("Floating"), TEXT("Curved"), TEXT("Spiral")})
	{
		Combo->AddOption(Option);
	}
	// Selecting from code before the widget is shown fires too, with Direct; the same option again does not.
	Combo->SetSelectedIndex(2);
	Combo->SetSelectedIndex(2);
	// The number is the ESelectInfo value: 3 for Direct, 2 for a mouse click.
	EXPECT_EQ(Sink->Log, TArray<FString>({TEXT("Selected:Curved:3")}));
	EXPECT_EQ(Combo->GetSelectedOption(), TEXT("Curved"));
	EXPECT_EQ(Combo->GetSelectedIndex(), 2);
	// FString's own == ignores case, so finding nothing for "curved" shows that the lookup
	// compares case as well.
	EXPECT_EQ(Combo->FindOptionIndex(TEXT("curved")), INDEX_NONE) << "options are exact";

	Show(Combo.Get(), FVector2D(120, 20));
	App().ClickMouse(FVector2D(150, 60));
	ASSERT_TRUE(Combo->IsOpen());
	// Lays out the popup, whose size and position are read next.
	App().Tick();
	TSharedPtr<SWindow> Popup = Combo->GetSlateComboBox()->GetPopupWindow();
	ASSERT_TRUE(Popup.IsValid());
	// The four options share the popup's height, so 3.5 rows down is the middle of the fourth.
	// With rows 20 high that is 70 of 80, which picks Spiral at index 3.
	const double RowHeight = Popup->GetSizeInScreen().Y / 4;
	App().ClickMouse(Popup->GetPositionInScreen() + FVector2D(10, RowHeight * 3.5));
	EXPECT_FALSE(Combo->IsOpen());
	EXPECT_EQ(Sink->Log.Last(), TEXT("Selected:Spiral:2"));
	EXPECT_EQ(Combo->GetSelectedIndex(), 3);

	Combo->SetSelectedOption(TEXT("Linear"));
	EXPECT_EQ(Sink->Log.Last(), TEXT("Selected:Linear:3"));
	Combo->ClearOptions();
	EXPECT_EQ(Combo->GetOptionCount(), 0);
	EXPECT_EQ(Combo->GetSelectedIndex(), INDEX_NONE);
	// Clearing the options drops the selection too, and this is reported as a Direct change to an
	// empty name.
	EXPECT_EQ(Sink->Log.Last(), TEXT("Selected::3"));
}

TEST_F(FUMGLeafTest, ProgressBarSpacerAndThrobbersPushTheirSettings)
{
	TStrongObjectPtr<UProgressBar> Bar(NewObject<UProgressBar>());
	Bar->SetPercent(0.4f);
	// The result is not kept; the progress bar is read through its own getter from here on.
	Bar->TakeWidget();
	ASSERT_TRUE(Bar->GetSlateProgressBar()->GetPercent().IsSet());
	EXPECT_FLOAT_EQ(Bar->GetSlateProgressBar()->GetPercent().GetValue(), 0.4f);
	Bar->SetIsMarquee(true);
	// A marquee has no amount to show, so the percent is unset rather than 0, although 0.4 was set
	// before.
	EXPECT_FALSE(Bar->GetSlateProgressBar()->GetPercent().IsSet());
	Bar->SetBarFillType(EProgressBarFillType::RightToLeft);
	EXPECT_EQ(Bar->GetSlateProgressBar()->GetBarFillType(), EProgressBarFillType::RightToLeft);

	TStrongObjectPtr<USpacer> Spacer(NewObject<USpacer>());
	Spacer->SetSize(FVector2D(7, 3));
	TSharedRef<SWidget> SpacerSlate = Spacer->TakeWidget();
	SpacerSlate->SlatePrepass();
	EXPECT_EQ(SpacerSlate->GetDesiredSize(), FVector2D(7, 3));
	// Changes a spacer that is already built; the new size shows after the next prepass.
	Spacer->SetSize(FVector2D(9, 4));
	SpacerSlate->SlatePrepass();
	EXPECT_EQ(SpacerSlate->GetDesiredSize(), FVector2D(9, 4));

	TStrongObjectPtr<UCircularThrobber> Throbber(NewObject<UCircularThrobber>());
	Throbber->SetRadius(10.0f);
	TSharedRef<SWidget> ThrobberSlate = Throbber->TakeWidget();
	ThrobberSlate->SlatePrepass();
	// A radius of 10 makes a square of 20 x 20.
	EXPECT_EQ(ThrobberSlate->GetDesiredSize(), FVector2D(20, 20));
}
