/*
 * Loads one layout from the leaf fixture project, makes a widget from it and checks that its
 * buttons, labels, images and input widgets hold the values the layout gives them, first on the
 * UMG objects and then, for two of them, on the Slate widgets built from them. A second test
 * checks the viewport's size, scale and pointer position in layout units. Both reach the engine,
 * world and player controller through the harness, which the fixture builds anew for each test,
 * after the Slate application. Children are found by name, so the names used here must match those
 * in the layout.
 */
#include "ListViewTestTypes.h"

#include "Blueprint/UserWidget.h"
#include "Blueprint/WidgetLayoutLibrary.h"
#include "Components/Button.h"
#include "Components/CheckBox.h"
#include "Components/ComboBoxString.h"
#include "Components/EditableTextBox.h"
#include "Components/Image.h"
#include "Components/ListView.h"
#include "Components/Slider.h"
#include "Components/TextBlock.h"
#include "Components/VerticalBoxSlot.h"
#include "Engine/GameViewportClient.h"
#include "EngineTestHarness.h"
#include "Framework/Application/SlateApplication.h"
#include "Styling/CoreStyle.h"
#include "Templates/UniquePtr.h"
#include "UObject/SoftObjectPtr.h"
#include "UObject/StrongObjectPtr.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

// A running engine over the leaf fixture project, its viewport 1920 x 1080 at a DPI scale of 2.
class FUMGLeafLayoutTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Comes before the harness, because the engine's viewport puts its game window into this
		// application.
		FSlateApplication::Create();
		FEngineTestOptions Options;
		Options.ProjectDir = FString(TEXT(UMG_TEST_FIXTURES_DIR)) + TEXT("/Leaf/Project");
		// An eighth of a second is exact in binary, so frame times add up without rounding.
		Options.FrameSeconds = 0.125f;
		Harness = MakeUnique<FEngineTestHarness>(Options);
		// A fatal failure in SetUp makes gtest skip the test body, but TearDown still runs.
		ASSERT_TRUE(Harness->IsReady());
		ASSERT_NE(Harness->GetEngine()->GameViewport, nullptr);
		Harness->GetEngine()->GameViewport->SetViewportSize(FIntPoint(1920, 1080));
		// The rule ignores the size it is given, so 1920 x 1080 pixels are 960 x 540 layout units.
		Harness->GetEngine()->GameViewport->SetDPIScaleRule([](FIntPoint)
															{ return 2.0f; });
	}
	void TearDown() override
	{
		// Reverse of SetUp: the engine goes first, while the application that holds its window
		// still exists.
		Harness.Reset();
		FSlateApplication::Shutdown();
	}

	TUniquePtr<FEngineTestHarness> Harness;
};

TEST_F(FUMGLeafLayoutTest, LeafWidgetsTakeTheirPropertiesFromALayout)
{
	// The _C suffix names the class generated from the layout, which is what CreateWidget needs,
	// not the asset itself.
	UClass* Layout = TSoftClassPtr<UUserWidget>(FSoftObjectPath(TEXT("/Game/UI/WBP_LeafPanel.WBP_LeafPanel_C"))).LoadSynchronous();
	ASSERT_NE(Layout, nullptr);
	// The strong pointer keeps the panel from being garbage collected; the raw child pointers
	// fetched below depend on it.
	TStrongObjectPtr<UUserWidget> Panel(CreateWidget<UUserWidget>(Harness->GetPlayerController(), Layout));
	ASSERT_TRUE(Panel.IsValid());

	// Cast gives null both for a missing name and for a widget of another type, so the one
	// assertion after each lookup covers both.
	UButton* Button = Cast<UButton>(Panel->GetWidgetFromName(TEXT("SaveButton")));
	ASSERT_NE(Button, nullptr);
	EXPECT_EQ(Button->BackgroundColor, FLinearColor(0.2f, 0.4f, 0.6f, 1.0f));
	EXPECT_FALSE(Button->IsFocusable);
	// The layout changes one brush of the style; the rest stays the application's button style.
	const FButtonStyle& AppStyle = FCoreStyle::Get().GetWidgetStyle<FButtonStyle>(FName(TEXT("Button")));
	EXPECT_EQ(Button->GetStyle().Hovered.TintColor.GetSpecifiedColor(), FLinearColor::Red);
	EXPECT_EQ(Button->GetStyle().Normal, AppStyle.Normal);
	UTextBlock* Label = Cast<UTextBlock>(Panel->GetWidgetFromName(TEXT("SaveLabel")));
	ASSERT_NE(Label, nullptr);
	EXPECT_EQ(Label->GetParent(), Button);
	EXPECT_EQ(Label->GetText().ToString(), TEXT("Save"));
	EXPECT_EQ(Label->GetJustification(), ETextJustify::Center);
	// The SlotAs helpers return null when the slot is of another kind. The label therefore sits in
	// the button's own slot, and the button in a vertical box and not on a canvas.
	EXPECT_NE(UWidgetLayoutLibrary::SlotAsButtonSlot(Label), nullptr);
	EXPECT_NE(UWidgetLayoutLibrary::SlotAsVerticalBoxSlot(Button), nullptr);
	EXPECT_EQ(UWidgetLayoutLibrary::SlotAsCanvasPanelSlot(Button), nullptr);

	UImage* Icon = Cast<UImage>(Panel->GetWidgetFromName(TEXT("Icon")));
	ASSERT_NE(Icon, nullptr);
	EXPECT_EQ(Icon->GetBrush().ImageSize, FVector2D(24, 12));
	EXPECT_FLOAT_EQ(Icon->ColorAndOpacity.A, 0.5f);

	UComboBoxString* Combo = Cast<UComboBoxString>(Panel->GetWidgetFromName(TEXT("StairType")));
	ASSERT_NE(Combo, nullptr);
	EXPECT_EQ(Combo->GetOptionCount(), 4);
	EXPECT_EQ(Combo->GetSelectedIndex(), 1);
	EXPECT_EQ(Combo->GetOptionAtIndex(3), TEXT("Spiral"));

	USlider* Focus = Cast<USlider>(Panel->GetWidgetFromName(TEXT("Focus")));
	ASSERT_NE(Focus, nullptr);
	EXPECT_FLOAT_EQ(Focus->GetValue(), 8.0f);
	// The normalized value is (value - min) / (max - min). A value of 8 giving 7/21 fits a range
	// from 1 to 22.
	EXPECT_FLOAT_EQ(Focus->GetNormalizedValue(), 7.0f / 21.0f);

	UEditableTextBox* Name = Cast<UEditableTextBox>(Panel->GetWidgetFromName(TEXT("ProjectName")));
	ASSERT_NE(Name, nullptr);
	EXPECT_EQ(Name->GetHintText().ToString(), TEXT("Name"));
	UCheckBox* Optimize = Cast<UCheckBox>(Panel->GetWidgetFromName(TEXT("Optimize")));
	ASSERT_NE(Optimize, nullptr);
	EXPECT_EQ(Optimize->WidgetStyle.CheckedImage.ImageSize, FVector2D(18, 18));
	UListView* Items = Cast<UListView>(Panel->GetWidgetFromName(TEXT("Items")));
	ASSERT_NE(Items, nullptr);
	EXPECT_EQ(Items->EntryWidgetClass.Get(), UTestListEntry::StaticClass());

	// Shown, the Slate widgets carry the same values.
	TSharedRef<SWidget> Shown = Panel->TakeWidget();
	// TakeWidget has just built the Slate tree, so the getters below have widgets to return, and
	// Shown holds the tree until the test ends.
	EXPECT_EQ(Button->GetSlateButton()->GetBorderBackgroundColor().GetSpecifiedColor(), FLinearColor(0.2f, 0.4f, 0.6f, 1.0f));
	EXPECT_EQ(Label->GetSlateTextBlock()->GetText().ToString(), TEXT("Save"));
}

TEST_F(FUMGLeafLayoutTest, ViewportSizeScaleAndPointerInLayoutUnits)
{
	UObject* World = Harness->GetWorld();
	EXPECT_FLOAT_EQ(UWidgetLayoutLibrary::GetViewportScale(World), 2.0f);
	EXPECT_EQ(UWidgetLayoutLibrary::GetViewportSize(World), FVector2D(1920, 1080));
	// Local size is in layout units and absolute size in pixels: 1920 / 2 = 960 and 1080 / 2 =
	// 540.
	const FGeometry Geometry = UWidgetLayoutLibrary::GetViewportWidgetGeometry(World);
	EXPECT_EQ(Geometry.GetLocalSize(), FVector2D(960, 540));
	EXPECT_EQ(Geometry.GetAbsoluteSize(), FVector2D(1920, 1080));

	// The position is set in pixels and read back divided by the scale: 600 / 2 = 300 and 400 / 2
	// = 200.
	Harness->GetEngine()->GameViewport->SetMousePosition(FVector2D(600, 400));
	EXPECT_EQ(UWidgetLayoutLibrary::GetMousePositionOnViewport(World), FVector2D(300, 200));
	// Both start at 0, so the 300 and 200 below can only come from the call.
	float X = 0;
	float Y = 0;
	EXPECT_TRUE(UWidgetLayoutLibrary::GetMousePositionScaledByDPI(Harness->GetPlayerController(), X, Y));
	EXPECT_FLOAT_EQ(X, 300.0f);
	EXPECT_FLOAT_EQ(Y, 200.0f);
	// Without a position set on the viewport the Slate cursor decides, and (5000, 5000) lies
	// outside 1920 x 1080.
	Harness->GetEngine()->GameViewport->ClearMousePosition();
	FSlateApplication::Get().SetCursorPos(FVector2D(5000, 5000));
	EXPECT_FALSE(UWidgetLayoutLibrary::GetMousePositionScaledByDPI(Harness->GetPlayerController(), X, Y)) << "a pointer outside the viewport is not on it";
	// This call has no success flag, so a pointer off the viewport reads as zero, the same value
	// as its top left corner.
	EXPECT_EQ(UWidgetLayoutLibrary::GetMousePositionOnViewport(World), FVector2D::ZeroVector);
}
