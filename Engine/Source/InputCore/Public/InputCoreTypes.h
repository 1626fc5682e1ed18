/*
 * Describes input by name: a key with its flags and display texts, the modifiers being held, and a
 * shortcut made of a key plus modifiers. FKey holds nothing but its name and looks its details up
 * by it. FModifierKeysState is updated through SetKeyState and keeps left and right apart, while
 * FInputChord knows only four kinds of modifier and tests them with the either-side queries of
 * that state. Matching the chord's key against the key event is left to the caller.
 */
#pragma once

#include "CoreMinimal.h"

// Touch pointers, counted from the first finger; the mouse uses CursorPointerIndex.
namespace ETouchIndex
{
enum Type
{
	Touch1,
	Touch2,
	Touch3,
	Touch4,
	Touch5,
	Touch6,
	Touch7,
	Touch8,
	Touch9,
	Touch10,
	// Follows Touch10, so its value is 10 and does not clash with the fingers, whose values run
	// from 0 to 9.
	CursorPointerIndex,
	// Equals 11, the ten fingers plus the cursor, so an array of this size can be indexed by the
	// values above.
	MAX_TOUCHES
};
}

namespace EKeyFlags
{
// Distinct bits, so a key can carry several. An unscoped enum inside a namespace lets the values
// be joined with | and stored in a uint32 without a cast.
enum Type : uint32
{
	NoFlags = 0,
	GamepadKey = 1 << 0,
	MouseButton = 1 << 1,
	ModifierKey = 1 << 2,
	Axis1D = 1 << 3,
	Axis2D = 1 << 4,
};
}

// Declared ahead because FKey returns a pointer to it, while FKeyDetails holds an FKey by value
// and so needs FKey complete first.
struct FKeyDetails;

// A key, button or axis, identified by its name.
struct FKey
{
	FKey() = default;
	// Not explicit, so a name or string can be passed where an FKey is expected. The text is not
	// checked here; IsValid tells whether the key is known.
	FKey(FName InName)
		: KeyName(InName)
	{
	}
	FKey(const TCHAR* InName)
		: KeyName(InName)
	{
	}
	FKey(const ANSICHAR* InName)
		: KeyName(InName)
	{
	}

	// True for names EKeys knows; an unknown name is a key nobody can press.
	bool IsValid() const;
	FName GetFName() const { return KeyName; }
	FString ToString() const { return KeyName.ToString(); }
	FText GetDisplayName(bool bLongDisplayName = true) const;
	bool IsModifierKey() const;
	bool IsGamepadKey() const;
	bool IsMouseButton() const;
	bool IsAxis1D() const;
	bool IsAxis2D() const;
	bool IsAnalog() const { return IsAxis1D() || IsAxis2D(); }
	// An unknown key is in neither axis group and so counts as digital; check IsValid first where
	// that matters.
	bool IsDigital() const { return !IsAnalog(); }

	// Compares names only, and GetTypeHash hashes the same name, so equal keys have equal hashes.
	bool operator==(const FKey& Other) const { return KeyName == Other.KeyName; }
	bool operator!=(const FKey& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FKey& Key) { return GetTypeHash(Key.KeyName); }

private:
	const FKeyDetails* GetDetails() const;

	FName KeyName;
};

// One entry of the key table. ShortDisplayName repeats DisplayName when the key has no shorter
// form, so readers need no fallback.
struct FKeyDetails
{
	FKey Key;
	FText DisplayName;
	FText ShortDisplayName;
	uint32 Flags = EKeyFlags::NoFlags;
};

// Constants for the known keys and the lookups on their table. The constants are ordinary statics,
// so code running during another file's static initialisation may see them before they are set; a
// key built from its name does not depend on that order.
struct EKeys
{
	static const FKey MouseX;
	static const FKey MouseY;
	static const FKey Mouse2D;
	static const FKey MouseScrollUp;
	static const FKey MouseScrollDown;
	static const FKey MouseWheelAxis;

	static const FKey LeftMouseButton;
	static const FKey RightMouseButton;
	static const FKey MiddleMouseButton;
	static const FKey ThumbMouseButton;
	static const FKey ThumbMouseButton2;

	static const FKey BackSpace;
	static const FKey Tab;
	static const FKey Enter;
	static const FKey Pause;

	static const FKey CapsLock;
	static const FKey Escape;
	static const FKey SpaceBar;
	static const FKey PageUp;
	static const FKey PageDown;
	static const FKey End;
	static const FKey Home;

	static const FKey Left;
	static const FKey Up;
	static const FKey Right;
	static const FKey Down;

	static const FKey Insert;
	static const FKey Delete;

	static const FKey Zero;
	static const FKey One;
	static const FKey Two;
	static const FKey Three;
	static const FKey Four;
	static const FKey Five;
	static const FKey Six;
	static const FKey Seven;
	static const FKey Eight;
	static const FKey Nine;

	static const FKey A;
	static const FKey B;
	static const FKey C;
	static const FKey D;
	static const FKey E;
	static const FKey F;
	static const FKey G;
	static const FKey H;
	static const FKey I;
	static const FKey J;
	static const FKey K;
	static const FKey L;
	static const FKey M;
	static const FKey N;
	static const FKey O;
	static const FKey P;
	static const FKey Q;
	static const FKey R;
	static const FKey S;
	static const FKey T;
	static const FKey U;
	static const FKey V;
	static const FKey W;
	static const FKey X;
	static const FKey Y;
	static const FKey Z;

	static const FKey NumPadZero;
	static const FKey NumPadOne;
	static const FKey NumPadTwo;
	static const FKey NumPadThree;
	static const FKey NumPadFour;
	static const FKey NumPadFive;
	static const FKey NumPadSix;
	static const FKey NumPadSeven;
	static const FKey NumPadEight;
	static const FKey NumPadNine;

	static const FKey Multiply;
	static const FKey Add;
	static const FKey Subtract;
	static const FKey Decimal;
	static const FKey Divide;

	static const FKey F1;
	static const FKey F2;
	static const FKey F3;
	static const FKey F4;
	static const FKey F5;
	static const FKey F6;
	static const FKey F7;
	static const FKey F8;
	static const FKey F9;
	static const FKey F10;
	static const FKey F11;
	static const FKey F12;

	static const FKey NumLock;
	static const FKey ScrollLock;

	static const FKey LeftShift;
	static const FKey RightShift;
	static const FKey LeftControl;
	static const FKey RightControl;
	static const FKey LeftAlt;
	static const FKey RightAlt;
	static const FKey LeftCommand;
	static const FKey RightCommand;

	static const FKey Semicolon;
	static const FKey Equals;
	static const FKey Comma;
	static const FKey Underscore;
	static const FKey Hyphen;
	static const FKey Period;
	static const FKey Slash;
	static const FKey Tilde;
	static const FKey LeftBracket;
	static const FKey Backslash;
	static const FKey RightBracket;
	static const FKey Apostrophe;

	// Has the name None, so IsValid is false for it.
	static const FKey Invalid;

	// The details of a known key, or null.
	static const FKeyDetails* GetKeyDetails(const FKey& Key);
	static void GetAllKeys(TArray<FKey>& OutKeys);
	static FText GetKeyDisplayName(const FKey& Key, bool bLongDisplayName = true);
};

// Which modifier keys are held, left and right apart.
class FModifierKeysState
{
public:
	FModifierKeysState() = default;
	// Takes left before right in each pair; the compiler will not catch two swapped bools.
	FModifierKeysState(bool bInIsLeftShiftDown, bool bInIsRightShiftDown, bool bInIsLeftControlDown, bool bInIsRightControlDown, bool bInIsLeftAltDown, bool bInIsRightAltDown,
					   bool bInIsLeftCommandDown, bool bInIsRightCommandDown, bool bInAreCapsLocked = false)
		: bIsLeftShiftDown(bInIsLeftShiftDown), bIsRightShiftDown(bInIsRightShiftDown), bIsLeftControlDown(bInIsLeftControlDown), bIsRightControlDown(bInIsRightControlDown), bIsLeftAltDown(bInIsLeftAltDown), bIsRightAltDown(bInIsRightAltDown), bIsLeftCommandDown(bInIsLeftCommandDown), bIsRightCommandDown(bInIsRightCommandDown), bAreCapsLocked(bInAreCapsLocked)
	{
	}

	bool IsShiftDown() const { return bIsLeftShiftDown || bIsRightShiftDown; }
	bool IsLeftShiftDown() const { return bIsLeftShiftDown; }
	bool IsRightShiftDown() const { return bIsRightShiftDown; }
	bool IsControlDown() const { return bIsLeftControlDown || bIsRightControlDown; }
	bool IsLeftControlDown() const { return bIsLeftControlDown; }
	bool IsRightControlDown() const { return bIsRightControlDown; }
	bool IsAltDown() const { return bIsLeftAltDown || bIsRightAltDown; }
	bool IsLeftAltDown() const { return bIsLeftAltDown; }
	bool IsRightAltDown() const { return bIsRightAltDown; }
	bool IsCommandDown() const { return bIsLeftCommandDown || bIsRightCommandDown; }
	bool IsLeftCommandDown() const { return bIsLeftCommandDown; }
	bool IsRightCommandDown() const { return bIsRightCommandDown; }
	bool AreCapsLocked() const { return bAreCapsLocked; }
	// Caps Lock is left out, since it is a locked state and not a key being held.
	bool AnyModifiersDown() const { return IsShiftDown() || IsControlDown() || IsAltDown() || IsCommandDown(); }

	// Records a modifier key going down or up; other keys leave the state as it is.
	void SetKeyState(const FKey& Key, bool bDown);

	// Compares all nine flags, so holding left Shift and holding right Shift are different states,
	// and a change of Caps Lock alone also makes two states differ.
	bool operator==(const FModifierKeysState& Other) const = default;

private:
	bool bIsLeftShiftDown = false;
	bool bIsRightShiftDown = false;
	bool bIsLeftControlDown = false;
	bool bIsRightControlDown = false;
	bool bIsLeftAltDown = false;
	bool bIsRightAltDown = false;
	bool bIsLeftCommandDown = false;
	bool bIsRightCommandDown = false;
	bool bAreCapsLocked = false;
};

// One bit per kind of modifier, without regard to side, so that a single value can name several.
enum class EModifierKey : uint8
{
	None = 0,
	Control = 1 << 0,
	Alt = 1 << 1,
	Shift = 1 << 2,
	Command = 1 << 3,
};
ENUM_CLASS_FLAGS(EModifierKey)

// A key with the modifiers that must be held with it, as in a keyboard shortcut.
struct FInputChord
{
	FKey Key;
	bool bShift = false;
	bool bCtrl = false;
	bool bAlt = false;
	bool bCmd = false;

	FInputChord() = default;
	FInputChord(const FKey& InKey)
		: Key(InKey)
	{
	}
	// The order is Shift, Ctrl, Alt, Cmd, unlike the Control, Alt, Shift, Command order of
	// EModifierKey.
	FInputChord(const FKey& InKey, bool bInShift, bool bInCtrl, bool bInAlt, bool bInCmd)
		: Key(InKey), bShift(bInShift), bCtrl(bInCtrl), bAlt(bInAlt), bCmd(bInCmd)
	{
	}
	// Spreads the mask over the four bools: Control | Shift is 1 | 4 = 5, which sets bCtrl and
	// bShift and leaves the others false.
	FInputChord(EModifierKey Modifiers, const FKey& InKey)
		: Key(InKey), bShift(EnumHasAnyFlags(Modifiers, EModifierKey::Shift)), bCtrl(EnumHasAnyFlags(Modifiers, EModifierKey::Control)), bAlt(EnumHasAnyFlags(Modifiers, EModifierKey::Alt)), bCmd(EnumHasAnyFlags(Modifiers, EModifierKey::Command))
	{
	}

	// A chord needs a real key that is not itself a modifier.
	bool IsValidChord() const { return Key.IsValid() && !Key.IsModifierKey(); }
	bool IsValid() const { return IsValidChord(); }
	bool NeedsShift() const { return bShift; }
	bool NeedsControl() const { return bCtrl; }
	bool NeedsAlt() const { return bAlt; }
	bool NeedsCommand() const { return bCmd; }
	bool HasAnyModifierKeys() const { return bShift || bCtrl || bAlt || bCmd; }

	// True when the held modifiers are exactly the chord's.
	bool IsPressed(const FModifierKeysState& State) const
	{
		// Either side satisfies a modifier, and an extra one fails the match: with Ctrl and Shift
		// held, a Ctrl+S chord gives false. Key itself is not looked at, and Caps Lock has no
		// influence.
		return State.IsShiftDown() == bShift && State.IsControlDown() == bCtrl && State.IsAltDown() == bAlt && State.IsCommandDown() == bCmd;
	}

	// "Ctrl+Shift+S": modifiers in the order Ctrl, Alt, Shift, Cmd, then the key's short name.
	FText GetInputText(bool bLongDisplayName = true) const;
	FText GetKeyText(bool bLongDisplayName = true) const { return Key.GetDisplayName(bLongDisplayName); }

	bool operator==(const FInputChord& Other) const { return Key == Other.Key && bShift == Other.bShift && bCtrl == Other.bCtrl && bAlt == Other.bAlt && bCmd == Other.bCmd; }
	bool operator!=(const FInputChord& Other) const { return !(*this == Other); }
	friend uint32 GetTypeHash(const FInputChord& Chord)
	{
		// Packs the flags into bits 0 to 3, Shift lowest, so the 16 combinations stay distinct
		// before mixing: Shift with Ctrl gives 1 | 2 = 3. The fields are those operator==
		// compares, which keeps the hashes of equal chords equal.
		return HashCombine(GetTypeHash(Chord.Key), (uint32)Chord.bShift | ((uint32)Chord.bCtrl << 1) | ((uint32)Chord.bAlt << 2) | ((uint32)Chord.bCmd << 3));
	}
};
