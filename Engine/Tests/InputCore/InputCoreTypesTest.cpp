/*
 * Checks key identity and classification, display names, modifier state and chord matching. Keys
 * are compared by name, so one built from text equals the matching EKeys constant, and validity
 * depends on whether that name is known. FModifierKeysState keeps left and right keys apart, and
 * FInputChord compares such a state with the modifiers it requires.
 */
#include "InputCoreTypes.h"

#include <gtest/gtest.h>

TEST(InputCoreKeys, KnownKeysAreValidAndUnknownOnesAreNot)
{
	EXPECT_TRUE(EKeys::A.IsValid());
	EXPECT_TRUE(EKeys::Escape.IsValid());
	EXPECT_TRUE(EKeys::NumPadNine.IsValid());
	EXPECT_FALSE(EKeys::Invalid.IsValid());
	// Building a key from an unknown name works; the result just reports itself as invalid.
	EXPECT_FALSE(FKey(TEXT("NoSuchKey")).IsValid());
	EXPECT_FALSE(FKey().IsValid());
	EXPECT_EQ(FKey(TEXT("SpaceBar")), EKeys::SpaceBar);
	EXPECT_EQ(EKeys::LeftMouseButton.GetFName(), FName(TEXT("LeftMouseButton")));
	EXPECT_EQ(EKeys::Tilde.ToString(), FString(TEXT("Tilde")));
}

// The classes overlap: a mouse axis counts as a mouse button too, so MouseX sets both bMouse and
// bAxis1D, while Mouse2D is two-dimensional only.
TEST(InputCoreKeys, ClassifiesMouseModifierAndAxisKeys)
{
	struct FCase
	{
		FKey Key;
		bool bMouse;
		bool bModifier;
		bool bAxis1D;
		bool bAxis2D;
	};
	const FCase Cases[] = {
		{EKeys::LeftMouseButton, true, false, false, false},
		{EKeys::ThumbMouseButton2, true, false, false, false},
		{EKeys::MouseX, true, false, true, false},
		{EKeys::MouseWheelAxis, true, false, true, false},
		{EKeys::Mouse2D, true, false, false, true},
		{EKeys::LeftShift, false, true, false, false},
		{EKeys::RightCommand, false, true, false, false},
		{EKeys::Enter, false, false, false, false},
		{EKeys::Invalid, false, false, false, false},
	};
	for (const FCase& Case : Cases)
	{
		SCOPED_TRACE(TCHAR_TO_UTF8(*Case.Key.ToString()));
		EXPECT_EQ(Case.Key.IsMouseButton(), Case.bMouse);
		EXPECT_EQ(Case.Key.IsModifierKey(), Case.bModifier);
		EXPECT_EQ(Case.Key.IsAxis1D(), Case.bAxis1D);
		EXPECT_EQ(Case.Key.IsAxis2D(), Case.bAxis2D);
		EXPECT_FALSE(Case.Key.IsGamepadKey());
	}
}

TEST(InputCoreKeys, DisplayNamesAndLookup)
{
	EXPECT_EQ(EKeys::SpaceBar.GetDisplayName().ToString(), FString(TEXT("Space Bar")));
	EXPECT_EQ(EKeys::SpaceBar.GetDisplayName(false).ToString(), FString(TEXT("Space")));
	EXPECT_EQ(EKeys::Zero.GetDisplayName().ToString(), FString(TEXT("0")));
	const FKeyDetails* Details = EKeys::GetKeyDetails(FKey(TEXT("F12")));
	ASSERT_NE(Details, nullptr);
	EXPECT_EQ(Details->Key, EKeys::F12);
	// A name that is not registered gives null details, so callers must check before reading them.
	EXPECT_EQ(EKeys::GetKeyDetails(FKey(TEXT("Gamepad_FaceButton_Bottom"))), nullptr);

	TArray<FKey> AllKeys;
	EKeys::GetAllKeys(AllKeys);
	EXPECT_TRUE(AllKeys.Contains(EKeys::Apostrophe));
	EXPECT_FALSE(AllKeys.Contains(EKeys::Invalid));

	TSet<FKey> Set;
	Set.Add(EKeys::A);
	Set.Add(FKey(TEXT("A")));
	// The two keys collapse into one entry, which requires equal keys to have equal hashes.
	EXPECT_EQ(Set.Num(), 1);
}

TEST(InputCoreModifiers, TracksLeftAndRightApart)
{
	FModifierKeysState State;
	EXPECT_FALSE(State.AnyModifiersDown());
	State.SetKeyState(EKeys::RightShift, true);
	EXPECT_TRUE(State.IsShiftDown());
	EXPECT_TRUE(State.IsRightShiftDown());
	EXPECT_FALSE(State.IsLeftShiftDown());
	State.SetKeyState(EKeys::LeftControl, true);
	// A is not a modifier and must leave the state alone. It is never released below, yet
	// AnyModifiersDown ends up false.
	State.SetKeyState(EKeys::A, true);
	EXPECT_TRUE(State.IsControlDown());
	EXPECT_FALSE(State.IsAltDown());
	EXPECT_FALSE(State.IsCommandDown());
	State.SetKeyState(EKeys::RightShift, false);
	State.SetKeyState(EKeys::LeftControl, false);
	EXPECT_FALSE(State.AnyModifiersDown());

	const FModifierKeysState Command(false, false, false, false, false, false, false, true);
	EXPECT_TRUE(Command.IsCommandDown());
	EXPECT_TRUE(Command.AnyModifiersDown());
}

TEST(InputCoreChord, ValidityTextAndMatching)
{
	// The flags run shift, control, alt, command, but the text puts Ctrl before Shift whatever the
	// argument order.
	const FInputChord Save(EKeys::S, true, true, false, false);
	EXPECT_TRUE(Save.IsValid());
	EXPECT_EQ(Save.GetInputText().ToString(), FString(TEXT("Ctrl+Shift+S")));
	EXPECT_EQ(FInputChord(EModifierKey::Alt | EModifierKey::Command, EKeys::Delete).GetInputText().ToString(), FString(TEXT("Alt+Cmd+Delete")));
	// A modifier cannot be the main key of a chord.
	EXPECT_FALSE(FInputChord(EKeys::LeftShift).IsValid());
	EXPECT_FALSE(FInputChord().IsValid());

	// Either side satisfies a modifier: here left shift and right control are down. The next line
	// adds a further modifier and must fail, because a chord needs an exact match, not merely the
	// modifiers it names.
	EXPECT_TRUE(Save.IsPressed(FModifierKeysState(true, false, false, true, false, false, false, false)));
	EXPECT_FALSE(Save.IsPressed(FModifierKeysState(true, false, false, true, true, false, false, false)));
	EXPECT_EQ(Save, FInputChord(EModifierKey::Shift | EModifierKey::Control, EKeys::S));
	EXPECT_NE(GetTypeHash(Save), GetTypeHash(FInputChord(EKeys::S)));
}
