/*
 * Exercises the shared colour picker window from opening to closing: how many windows exist, how
 * the texts are styled, when a colour is committed or cancelled, and how the eyedropper cursor is
 * loaded. Open passes callbacks that append to Commits and Cancels, and the tests then work the
 * widgets with simulated mouse input and read those lists. The window is reached through
 * HVColorPickerUtils and not owned by the fixture, so teardown destroys it explicitly.
 */
#include "WidgetsTestFixture.h"

#include "Core/HVPlayerController.h"
#include "Framework/Application/SlateCursor.h"
#include "GUI/Slate/SHVColorPicker.h"
#include "HAL/FileManager.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Utils/HVColorPickerUtils.h"
#include "Utils/HVUtils.h"
#include "Widgets/Colors/SColorPicker.h"
#include "Widgets/Colors/SColorSquare.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/Input/SSpinBox.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/SWindow.h"
#include "Widgets/Text/STextBlock.h"

#include <cstdlib>
#include <unistd.h>

/** The shared picker opened as the panels open it, with its commits and cancels recorded. */
class FColorPickerTest : public FWidgetsTest
{
protected:
	void TearDown() override
	{
		// The picker's callbacks capture this fixture, so the window goes first, while the fixture
		// and its lists still exist.
		HVColorPickerUtils::DestroyColorPicker();
		FWidgetsTest::TearDown();
	}

	// Without bWithCancel the cancel delegate stays unbound, which is a case of its own: the
	// picker then reports a cancel through the commit callback.
	TSharedPtr<SWindow> Open(const FLinearColor& Initial, bool bWithCancel = true)
	{
		FOnColorPickerCancelled OnCancelled;
		if (bWithCancel)
		{
			OnCancelled = FOnColorPickerCancelled::CreateLambda([this](FLinearColor Color)
																{ Cancels.Add(Color); });
		}
		TSharedPtr<SWindow> Window = HVColorPickerUtils::OpenColorPicker(FText::FromString(TEXT("Colour Picker")), Initial, false, true,
																		 FOnLinearColorValueChanged::CreateLambda([this](FLinearColor Color)
																												  { Commits.Add(Color); }),
																		 OnCancelled);
		// One tick lays the window out, so that the tests can aim clicks at cached geometry.
		App().Tick();
		return Window;
	}

	// A null window gives a null picker. The cast is unchecked, so the window's content has to be
	// an SHVColorPicker.
	static TSharedPtr<SColorPicker> PickerOf(const TSharedPtr<SWindow>& Window)
	{
		return Window ? StaticCastSharedRef<SHVColorPicker>(Window->GetContent())->GetColorPicker() : TSharedPtr<SColorPicker>();
	}

	/** The first text block below a widget. */
	static TSharedPtr<STextBlock> FirstText(const TSharedRef<SWidget>& Widget)
	{
		// Searches depth first in child order and does not test the widget passed in. Types are
		// compared by exact name, so a text block under another type name is not returned, though
		// its children are still searched. Null means there was none.
		FChildren* Children = Widget->GetChildren();
		for (int32 Index = 0; Children && Index < Children->Num(); ++Index)
		{
			const TSharedRef<SWidget> Child = Children->GetChildAt(Index);
			if (Child->GetType() == FName(TEXT("STextBlock")))
			{
				return StaticCastSharedRef<STextBlock>(Child);
			}
			if (TSharedPtr<STextBlock> Found = FirstText(Child))
			{
				return Found;
			}
		}
		return nullptr;
	}

	int32 PickerWindowCount() const
	{
		int32 Count = 0;
		for (const TSharedRef<SWindow>& Window : App().GetTopLevelWindows())
		{
			// Going by the content's type leaves out the application's own window.
			Count += Window->GetContent()->GetType() == FName(TEXT("SHVColorPicker")) ? 1 : 0;
		}
		return Count;
	}

	TArray<FLinearColor> Commits;
	TArray<FLinearColor> Cancels;
};

TEST_F(FColorPickerTest, OpeningTwiceLeavesOneWindowTheSecondAndDestroyingForgetsIt)
{
	// Nothing open: nothing to do.
	const int32 WindowsBefore = App().GetTopLevelWindows().Num();
	HVColorPickerUtils::DestroyColorPicker();
	App().Tick();
	EXPECT_EQ(App().GetTopLevelWindows().Num(), WindowsBefore);

	// Holding First keeps the object alive after the second opening, so it can be looked up in the
	// window list below.
	TSharedPtr<SWindow> First = Open(FLinearColor::Red);
	TSharedPtr<SWindow> Second = Open(FLinearColor::Blue);
	EXPECT_EQ(PickerWindowCount(), 1);
	EXPECT_EQ(HVColorPickerUtils::GetColorPickerWindow(), Second);
	EXPECT_TRUE(App().GetTopLevelWindows().Contains(Second.ToSharedRef()));
	EXPECT_FALSE(App().GetTopLevelWindows().Contains(First.ToSharedRef()));
	// A native child of the application's window, sized to its content, without a title bar, centred over it.
	ASSERT_TRUE(Second->GetParentWindow().IsValid());
	EXPECT_EQ(Second->GetParentWindow()->GetType(), EWindowType::GameWindow);
	EXPECT_FALSE(Second->HasTitleBar());
	EXPECT_TRUE(Second->IsAutosized());
	// Only the horizontal centre is compared.
	EXPECT_EQ(Second->GetRectInScreen().GetCenter().X, 640.0f);
	EXPECT_EQ(PickerOf(Second)->GetOriginalColor(), FLinearColor::Blue);

	HVColorPickerUtils::DestroyColorPicker();
	App().Tick();
	EXPECT_EQ(PickerWindowCount(), 0);
	EXPECT_FALSE(HVColorPickerUtils::GetColorPickerWindow().IsValid());

	// Closed any other way (its own buttons, the window manager), it is forgotten too.
	TSharedPtr<SWindow> Third = Open(FLinearColor::Green);
	// Slate queues a requested destruction and carries it out in a tick, hence the Tick before the
	// check.
	Third->RequestDestroyWindow();
	App().Tick();
	// With the test's own reference gone, the getter could find a window only if something else
	// still held it.
	Third.Reset();
	EXPECT_FALSE(HVColorPickerUtils::GetColorPickerWindow().IsValid());
}

TEST_F(FColorPickerTest, StylePassKeepsSpinBoxTextsLightAndTurnsTheRestDark)
{
	TSharedPtr<SColorPicker> Picker = PickerOf(Open(FLinearColor::Red));
	ASSERT_TRUE(Picker.IsValid());
	const FLinearColor Light = SHVColorPicker::LightTextColor;
	const FLinearColor Dark = SHVColorPicker::DarkTextColor;
	// Samples from both groups of fields, one from RGB and two from HSV.
	for (const EColorPickerChannel Channel : {EColorPickerChannel::Red, EColorPickerChannel::Hue, EColorPickerChannel::Value})
	{
		TSharedPtr<SSpinBox<float>> SpinBox = Picker->GetChannelSpinBox(Channel);
		ASSERT_TRUE(SpinBox.IsValid());
		ASSERT_TRUE(SpinBox->GetLabelTextBlock().IsValid());
		// The label and the editable number are separate text widgets, so both are checked.
		EXPECT_EQ(SpinBox->GetLabelTextBlock()->GetColorAndOpacity().GetSpecifiedColor(), Light);
		EXPECT_EQ(SpinBox->GetEditableText()->GetColorAndOpacity().GetSpecifiedColor(), Light);
	}
	for (const TSharedPtr<SButton>& Button : {Picker->GetOkButton(), Picker->GetCancelButton(), Picker->GetEyeDropperButton()})
	{
		ASSERT_TRUE(Button.IsValid());
		EXPECT_EQ(FirstText(Button.ToSharedRef())->GetColorAndOpacity().GetSpecifiedColor(), Dark);
		EXPECT_EQ(Button->GetBorderBackgroundColor().GetSpecifiedColor(), FLinearColor(0.82f, 0.82f, 0.82f, 1.0f));
	}

	// The pass by type on a tree of its own: exact names, and the spin-box test by prefix in any case.
	TSharedPtr<STextBlock> Plain, InBorder, InSpinBox;
	TSharedPtr<SBorder> Border;
	TSharedPtr<SEditableTextBox> TextBox;
	TSharedPtr<SCheckBox> CheckBox;
	TSharedPtr<SSpinBox<float>> SpinBox;
	// One widget of each kind the style pass treats, with a text block both directly in the box
	// and inside a border, to show that the pass goes down into content.
	TSharedRef<SWidget> Tree = SNew(SVerticalBox) + SVerticalBox::Slot()[SAssignNew(Plain, STextBlock)] + SVerticalBox::Slot()[SAssignNew(Border, SBorder)[SAssignNew(InBorder, STextBlock)]] +
							   SVerticalBox::Slot()[SAssignNew(TextBox, SEditableTextBox)] + SVerticalBox::Slot()[SAssignNew(CheckBox, SCheckBox)] +
							   SVerticalBox::Slot()[SAssignNew(SpinBox, SSpinBox<float>).Label(FText::FromString(TEXT("X")))];
	// Starts in lower case and has extra letters at the end. A comparison with the exact name
	// "SSpinBox" that minded case would miss it, and its label would turn dark.
	SpinBox->SetTypeName(FName(TEXT("sspinBoxOfMine")));
	SHVColorPicker::ApplyPickerStyle(Tree, false);
	EXPECT_EQ(Plain->GetColorAndOpacity().GetSpecifiedColor(), Dark);
	EXPECT_EQ(InBorder->GetColorAndOpacity().GetSpecifiedColor(), Dark);
	EXPECT_EQ(Border->GetBorderBackgroundColor().GetSpecifiedColor(), FLinearColor(0.86f, 0.86f, 0.86f, 1.0f));
	EXPECT_EQ(TextBox->GetBorderBackgroundColor().GetSpecifiedColor(), FLinearColor(0.95f, 0.95f, 0.95f, 1.0f));
	EXPECT_EQ(TextBox->GetForegroundColor().GetSpecifiedColor(), Dark);
	EXPECT_EQ(CheckBox->GetForegroundColor().GetSpecifiedColor(), Dark);
	// The one text in this tree that has to stay light, because it sits inside the spin box.
	EXPECT_EQ(SpinBox->GetLabelTextBlock()->GetColorAndOpacity().GetSpecifiedColor(), Light);
}

TEST_F(FColorPickerTest, ADragCommitsOnceOnReleaseAndPausesThe3DView)
{
	TSharedPtr<SColorPicker> Picker = PickerOf(Open(FLinearColor::Red));
	ASSERT_TRUE(Picker.IsValid());
	// May be null, so the checks on the controller are made only when there is one.
	AHVPlayerController* Controller = HVUtils::GetHVPlayerController();
	const FSlateRect Square = Picker->GetColorSquare()->GetCachedGeometry().GetRenderBoundingRect();

	App().MoveMouse(Square.GetTopLeft() + FVector2D(90, 90));
	App().PressMouseButton();
	for (int32 Step = 1; Step <= 5; ++Step)
	{
		// Moves in from (90, 90) by 15 pixels a step: 75, 60, 45, 30 and finally 15 from the top
		// left corner.
		App().MoveMouse(Square.GetTopLeft() + FVector2D(90 - 15 * Step, 90 - 15 * Step));
	}
	// The colour changes during the drag, but nothing is committed while the button is down.
	EXPECT_TRUE(Commits.IsEmpty());
	if (Controller)
	{
		EXPECT_TRUE(Controller->IsMouseOverUI());
	}
	App().ReleaseMouseButton();
	ASSERT_EQ(Commits.Num(), 1);
	// The single commit carries the colour of the drag's end and not one from the way there.
	EXPECT_EQ(Commits[0], Picker->GetCurrentColor());

	// A channel spin box dragged across commits once too.
	TSharedPtr<SSpinBox<float>> Green = Picker->GetChannelSpinBox(EColorPickerChannel::Green);
	const FSlateRect Field = Green->GetCachedGeometry().GetRenderBoundingRect();
	// Starts near the left end, passes a point in between and ends one pixel short of the right
	// edge, so the value is pulled towards its maximum.
	App().MoveMouse(FVector2D(Field.Left + 5, Field.GetCenter().Y));
	App().PressMouseButton();
	App().MoveMouse(FVector2D(Field.Left + 40, Field.GetCenter().Y));
	App().MoveMouse(FVector2D(Field.Right - 1, Field.GetCenter().Y));
	App().ReleaseMouseButton();
	// One commit from the square and one from the spin box; the two moves in between add none.
	ASSERT_EQ(Commits.Num(), 2);
	// The tolerance of 0.02 leaves room for the pixel missing at the right edge.
	EXPECT_NEAR(Commits[1].G, 1.0f, 0.02f);

	// The controller's flag is given 0.3 s after the release to fall back before it is read.
	AdvanceSeconds(0.3);
	if (Controller)
	{
		EXPECT_FALSE(Controller->IsMouseOverUI());
	}
}

TEST_F(FColorPickerTest, CancelRestoresTheInitialColour)
{
	// Differs from the green set below in every channel but alpha, so a restore cannot be mistaken
	// for the colour that was picked.
	const FLinearColor Initial(0.2f, 0.4f, 0.6f, 1.0f);
	// The lists are emptied on each pass, so the counts start from zero with and without a cancel
	// callback.
	for (const bool bWithCancel : {true, false})
	{
		Commits.Reset();
		Cancels.Reset();
		TSharedPtr<SWindow> Window = Open(Initial, bWithCancel);
		TSharedPtr<SColorPicker> Picker = PickerOf(Window);
		// Setting the colour directly commits at once, unlike a drag, so one commit is on the list
		// before the cancel.
		Picker->SetCurrentColor(FLinearColor::Green);
		ASSERT_EQ(Commits.Num(), 1);
		Click(Picker->GetCancelButton()->GetCachedGeometry().GetRenderBoundingRect().GetCenter());
		// Picker is a shared pointer, so it can still be asked after the click has closed the
		// window.
		EXPECT_EQ(Picker->GetCurrentColor(), Initial);
		if (bWithCancel)
		{
			// With a callback the cancel arrives there once and the commit list keeps just the
			// green entry.
			EXPECT_EQ(Cancels, (TArray<FLinearColor>{Initial}));
			EXPECT_EQ(Commits.Num(), 1);
		}
		else
		{
			// Nobody to hear the cancel: the initial colour is committed instead.
			EXPECT_EQ(Commits.Last(), Initial);
		}
		App().Tick();
		EXPECT_EQ(PickerWindowCount(), 0);
		// Both references are released before the getter is asked, so that the test itself does
		// not keep the window alive.
		Window.Reset();
		Picker.Reset();
		EXPECT_FALSE(HVColorPickerUtils::GetColorPickerWindow().IsValid());
	}
}

TEST_F(FColorPickerTest, MissingCursorFileKeepsTheDefaultAndIsTriedAgain)
{
	// The process id keeps test processes running at the same time out of each other's folder.
	const FString Project = FString(testing::TempDir().c_str()) / FString::Printf(TEXT("CursorProject%d"), (int32)getpid());
	IFileManager::Get().MakeDirectory(*(Project / TEXT("Content")), true);
	const char* Previous = std::getenv("HALVORIN_PROJECT_DIR");
	// Copied before setenv, because the pointer from getenv may no longer be valid once the
	// variable changes.
	const std::string Saved = Previous ? Previous : "";
	setenv("HALVORIN_PROJECT_DIR", FStringToUTF8(Project).c_str(), 1);
	// An unchecked cast: the platform cursor of the test application has to be an FSlateCursor.
	FSlateCursor* Cursor = static_cast<FSlateCursor*>(App().GetPlatformCursor().Get());

	Open(FLinearColor::Red);
	// The temporary project has an empty Content folder, so no cursor is made and no shape is set
	// for the eyedropper.
	EXPECT_EQ(HVColorPickerUtils::GetEyedropperCursor(), nullptr);
	EXPECT_EQ(Cursor->GetTypeShape(EMouseCursor::EyeDropper), nullptr);

	// This is the compile-time macro with the real project's path. The environment variable of the
	// same name now points to the temporary project, which is where the copy goes.
	const FString Real = FString(TEXT(HALVORIN_PROJECT_DIR)) / TEXT("Content/Slate/Cursors/Eyedropper.png");
	const FString Copy = FPaths::ProjectContentDir() / TEXT("Slate/Cursors/Eyedropper.png");
	IFileManager::Get().MakeDirectory(*FPaths::GetPath(Copy), true);
	ASSERT_EQ(IFileManager::Get().Copy(*Copy, *Real), COPY_OK);
	// The earlier miss must not be remembered: this opening looks for the file again and finds it.
	Open(FLinearColor::Red);
	void* Handle = HVColorPickerUtils::GetEyedropperCursor();
	EXPECT_NE(Handle, nullptr);
	const FSlateCursor::FCursorShape* Shape = Cursor->GetTypeShape(EMouseCursor::EyeDropper);
	ASSERT_NE(Shape, nullptr);
	// The hot spot is a fraction of the picture's size: 0 is the left edge and 23/24, about 0.958,
	// lies just above the bottom, so the cursor points with its lower left corner.
	EXPECT_EQ(Shape->HotSpot, FVector2D(0.0, 23.0 / 24.0));
	// Made once, then reused.
	Open(FLinearColor::Red);
	// The same handle value shows that a further opening does not load the file again.
	EXPECT_EQ(HVColorPickerUtils::GetEyedropperCursor(), Handle);

	setenv("HALVORIN_PROJECT_DIR", Saved.c_str(), 1);
	IFileManager::Get().DeleteDirectory(*Project, false, true);
}
