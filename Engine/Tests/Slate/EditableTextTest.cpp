/*
 * Drives a text field and a button with simulated mouse and keyboard input and checks focus,
 * selection, commits, caret moves, clicks and the clipboard. The fixture stacks the two widgets in
 * a window, binds the field's text to Model and logs its callbacks in Changes and Commits. Model
 * is written only on commit, so a test can tell text being edited from text that was accepted. One
 * test builds the application itself instead, and so has to shut it down again.
 */
#include "HAL/PlatformApplicationMisc.h"
#include "SlateTestHelpers.h"

#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SEditableText.h"
#include "Widgets/Input/SEditableTextBox.h"
#include "Widgets/SBoxPanel.h"

namespace
{
// Pairs the text with the reason for the commit, so one comparison of the Commits array checks
// content, cause, order and count.
struct FCommit
{
	FString Text;
	ETextCommit::Type Type;
	bool operator==(const FCommit& Other) const { return Text == Other.Text && Type == Other.Type; }
};

// GoogleTest finds this by argument-dependent lookup when it prints a commit in a failure message;
// the type appears as its number.
[[maybe_unused]] void PrintTo(const FCommit& Commit, std::ostream* Stream)
{
	*Stream << TCHAR_TO_UTF8(*Commit.Text) << "/" << (int)Commit.Type;
}
} // namespace

class FSlateEditableTextTest : public FSlateTestBase
{
protected:
	void SetUp() override
	{
		FSlateTestBase::SetUp();
		MakeWindow(SNew(SVerticalBox) + SVerticalBox::Slot().AutoHeight()[SAssignNew(Field, SEditableText).Text_Lambda([this]()
																													   { return FText::FromString(Model); })
																			  .SelectAllTextWhenFocused(true)
																			  .RevertTextOnEscape(true)
																			  .OnTextChanged_Lambda([this](const FText& Text)
																									{ Changes.Add(Text.ToString()); })
																			  .OnTextCommitted_Lambda([this](const FText& Text, ETextCommit::Type Type)
																									  {
					Commits.Add(FCommit{Text.ToString(), Type});
					// Without this the bound text would still return "12" after an edit had been
					// committed.
					Model = Text.ToString(); })] +
				   SVerticalBox::Slot().AutoHeight()[SAssignNew(Other, SButton).Text(FText::FromString(TEXT("Other")))]);
		// Cached geometry has to come from a laid-out window, so the centres are read after
		// MakeWindow. They are stored once; a test that changes the layout would have to read them
		// again.
		FieldCentre = Field->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5, 0.5));
		OtherCentre = Other->GetCachedGeometry().GetAbsolutePositionAtCoordinates(FVector2D(0.5, 0.5));
	}

	FString Model = TEXT("12");
	TArray<FString> Changes;
	TArray<FCommit> Commits;
	TSharedPtr<SEditableText> Field;
	TSharedPtr<SButton> Other;
	FVector2D FieldCentre;
	FVector2D OtherCentre;
};

TEST_F(FSlateEditableTextTest, ClickSelectsAllThenTypingReplacesAndEnterCommits)
{
	// Focus from the click selects all of "12", which is why the first typed character replaces it
	// instead of being inserted.
	App().ClickMouse(FieldCentre);
	EXPECT_TRUE(Field->HasKeyboardFocus());
	EXPECT_EQ(Field->GetSelectedText().ToString(), FString(TEXT("12")));

	App().TypeText(TEXT("34"));
	EXPECT_EQ(Field->GetText().ToString(), FString(TEXT("34")));
	// One change is reported for each character: "3" replaces the selection, then "4" extends it
	// to "34".
	EXPECT_EQ(Changes, (TArray<FString>{TEXT("3"), TEXT("34")}));
	EXPECT_TRUE(Commits.IsEmpty());
	EXPECT_EQ(Model, FString(TEXT("12")));

	// Removes the "4", leaving "3", so typing "5" gives the "35" committed below.
	App().TypeKey(EKeys::BackSpace);
	App().TypeText(TEXT("5"));
	EXPECT_TRUE(App().TypeKey(EKeys::Enter));
	EXPECT_EQ(Commits, (TArray<FCommit>{{TEXT("35"), ETextCommit::OnEnter}}));
	// Committing clears focus, and losing it then commits nothing more.
	EXPECT_FALSE(Field->HasKeyboardFocus());
	EXPECT_EQ(Commits.Num(), 1);
	EXPECT_EQ(Field->GetText().ToString(), FString(TEXT("35")));
}

TEST_F(FSlateEditableTextTest, AClickRightAfterEnterTakesTheKeyboardAgain)
{
	App().ClickMouse(FieldCentre);
	App().TypeText(TEXT("34"));
	EXPECT_TRUE(App().TypeKey(EKeys::Enter));
	EXPECT_FALSE(Field->HasKeyboardFocus());
	// Within the double-click time the second click arrives as a double click.
	App().ClickMouse(FieldCentre);
	EXPECT_TRUE(Field->HasKeyboardFocus());
	EXPECT_EQ(Field->GetSelectedText().ToString(), FString(TEXT("34")));
	// The regained focus selected "34" again, so the commit is "5" and not "345".
	App().TypeText(TEXT("5"));
	EXPECT_TRUE(App().TypeKey(EKeys::Enter));
	EXPECT_EQ(Commits, (TArray<FCommit>{{TEXT("34"), ETextCommit::OnEnter}, {TEXT("5"), ETextCommit::OnEnter}}));
}

TEST_F(FSlateEditableTextTest, ClickingElsewhereCommitsOnUserMovedFocus)
{
	App().ClickMouse(FieldCentre);
	App().TypeText(TEXT("7"));
	// The click moves focus to the button, and that loss of focus is what commits the "7".
	App().ClickMouse(OtherCentre);
	EXPECT_EQ(Commits, (TArray<FCommit>{{TEXT("7"), ETextCommit::OnUserMovedFocus}}));
	EXPECT_FALSE(Field->HasKeyboardFocus());
}

TEST_F(FSlateEditableTextTest, EscapeRevertsCommitsOnClearedAndReachesTheParents)
{
	App().SetKeyboardFocus(Field, EFocusCause::SetDirectly);
	App().TypeText(TEXT("99"));
	// False means the key was reported as unhandled, which lets a parent widget act on Escape too.
	// The commit still happens, but it carries the restored "12" and not the typed "99".
	EXPECT_FALSE(App().TypeKey(EKeys::Escape));
	EXPECT_EQ(Commits, (TArray<FCommit>{{TEXT("12"), ETextCommit::OnCleared}}));
	EXPECT_FALSE(Field->HasKeyboardFocus());
}

TEST_F(FSlateEditableTextTest, CaretMovesAndEditsInPlace)
{
	App().SetKeyboardFocus(Field, EFocusCause::SetDirectly);
	// Focusing selected the whole text, so End first drops the selection and puts the caret at 2;
	// Left then moves it to 1.
	App().TypeKey(EKeys::End);
	App().TypeKey(EKeys::Left);
	EXPECT_EQ(Field->GetCaretPosition(), 1);
	App().TypeText(TEXT("x"));
	EXPECT_EQ(Field->GetText().ToString(), FString(TEXT("1x2")));
	// The caret sits at 2, after the inserted "x", so Delete removes the "2" that follows it.
	App().TypeKey(EKeys::Delete);
	EXPECT_EQ(Field->GetText().ToString(), FString(TEXT("1x")));
	App().TypeKey(EKeys::Home);
	App().PressKey(EKeys::LeftShift);
	App().TypeKey(EKeys::Right);
	App().ReleaseKey(EKeys::LeftShift);
	EXPECT_EQ(Field->GetSelectedText().ToString(), FString(TEXT("1")));
	// Control characters do not become text.
	App().TypeCharacter(TEXT('\r'));
	// The "1" is still selected here, so a carriage return taken as text would have replaced it.
	EXPECT_EQ(Field->GetText().ToString(), FString(TEXT("1x")));
}

TEST_F(FSlateEditableTextTest, ButtonClicksOnlyWhenReleasedOverIt)
{
	int32 Clicks = 0;
	// The handler refers to a local variable, so the button must not be clicked after this test
	// body returns.
	Other->SetOnClicked(FOnClicked::CreateLambda([&Clicks]()
												 { ++Clicks; return FReply::Handled(); }));
	App().ClickMouse(OtherCentre);
	EXPECT_EQ(Clicks, 1);
	App().MoveMouse(OtherCentre);
	App().PressMouseButton();
	EXPECT_TRUE(Other->IsPressed());
	// The press began over the button but the release happens outside it: the pressed state ends
	// and the count stays at 1.
	App().MoveMouse(FVector2D(450, 300));
	App().ReleaseMouseButton();
	EXPECT_EQ(Clicks, 1);
	EXPECT_FALSE(Other->IsPressed());
	Other->SetEnabled(false);
	App().ClickMouse(OtherCentre);
	EXPECT_EQ(Clicks, 1);
}

TEST(SlateEditableTextBox, FocusGoesToTheTextInside)
{
	// Simulated time is switched on before the application is created and off after it is shut
	// down. The checks are EXPECT, which carry on after a failure; an early return would leave
	// both in place for later tests.
	FProcessClock::UseSimulatedTime(630000000000000000LL);
	FSlateApplication::Create();
	TSharedPtr<SEditableTextBox> Box;
	TSharedRef<SWindow> Window = SNew(SWindow).CreateTitleBar(false).ClientSize(FVector2D(200, 40))[SAssignNew(Box, SEditableTextBox).Text(FText::FromString(TEXT("a")))];
	FSlateApplication::Get().AddWindow(Window);
	FSlateApplication::Get().Tick();
	EXPECT_EQ(Box->GetTypeAsString(), FString(TEXT("SEditableTextBox")));
	FSlateApplication::Get().SetKeyboardFocus(Box);
	// Focus was given to the outer box, but the inner text widget ends up holding it, so the box
	// has to be asked about its descendants.
	EXPECT_TRUE(Box->GetEditableText()->HasKeyboardFocus());
	EXPECT_TRUE(Box->HasKeyboardFocusOrDescendant());
	FSlateApplication::Shutdown();
	FProcessClock::UseRealTime();
}

TEST_F(FSlateEditableTextTest, CopyCutPasteAndUndoGoThroughTheClipboard)
{
	auto Chord = [this](FKey Key)
	{
		// Control is held only around the one key, so that later typing is not taken as a
		// shortcut.
		App().PressKey(EKeys::LeftControl);
		App().TypeKey(Key);
		App().ReleaseKey(EKeys::LeftControl);
	};
	FPlatformApplicationMisc::SetClipboardHandlers(nullptr, nullptr);
	App().ClickMouse(FieldCentre);
	Chord(EKeys::C);
	FString Clipboard;
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	EXPECT_EQ(Clipboard, FString(TEXT("12")));

	Chord(EKeys::X);
	EXPECT_EQ(Field->GetText().ToString(), FString());
	FPlatformApplicationMisc::ClipboardCopy(TEXT("4\n5\t6\x01"));
	Chord(EKeys::V);
	// The newline and the tab each become a space and the \x01 is dropped.
	EXPECT_EQ(Field->GetText().ToString(), FString(TEXT("4 5 6"))) << "one line: breaks become spaces, control characters go";
	// Each undo takes back one step: the first removes the paste, leaving the field empty after
	// the cut, and the second restores "12".
	Chord(EKeys::Z);
	EXPECT_EQ(Field->GetText().ToString(), FString());
	Chord(EKeys::Z);
	EXPECT_EQ(Field->GetText().ToString(), FString(TEXT("12")));

	// A password field lets nothing out.
	FPlatformApplicationMisc::ClipboardCopy(TEXT("unchanged"));
	Field->SetIsPassword(true);
	Field->SelectAllText();
	Chord(EKeys::C);
	Chord(EKeys::X);
	FPlatformApplicationMisc::ClipboardPaste(Clipboard);
	EXPECT_EQ(Clipboard, FString(TEXT("unchanged")));
	EXPECT_EQ(Field->GetText().ToString(), FString(TEXT("12")));
}
