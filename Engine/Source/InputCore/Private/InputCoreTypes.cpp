/*
 * Defines the key constants and answers questions about a key from a table of names, display texts
 * and flags. A key carries only its name, so the flag tests and the display text start with a
 * lookup by that name in a map built from the table on first use. Adding a key takes a declaration
 * in EKeys, a DEFINE_KEY line and a table row; without the row the constant exists, but IsValid
 * and the flag tests return false. The rest tracks held modifiers as key events arrive and turns a
 * chord into text.
 */
#include "InputCoreTypes.h"

// The # operator turns the argument into a string, so the constant and its key name cannot differ:
// DEFINE_KEY(Tab) becomes const FKey EKeys::Tab("Tab"). The table rows repeat that spelling and
// must match it.
#define DEFINE_KEY(Name) const FKey EKeys::Name(#Name);

DEFINE_KEY(MouseX)
DEFINE_KEY(MouseY)
DEFINE_KEY(Mouse2D)
DEFINE_KEY(MouseScrollUp)
DEFINE_KEY(MouseScrollDown)
DEFINE_KEY(MouseWheelAxis)
DEFINE_KEY(LeftMouseButton)
DEFINE_KEY(RightMouseButton)
DEFINE_KEY(MiddleMouseButton)
DEFINE_KEY(ThumbMouseButton)
DEFINE_KEY(ThumbMouseButton2)
DEFINE_KEY(BackSpace)
DEFINE_KEY(Tab)
DEFINE_KEY(Enter)
DEFINE_KEY(Pause)
DEFINE_KEY(CapsLock)
DEFINE_KEY(Escape)
DEFINE_KEY(SpaceBar)
DEFINE_KEY(PageUp)
DEFINE_KEY(PageDown)
DEFINE_KEY(End)
DEFINE_KEY(Home)
DEFINE_KEY(Left)
DEFINE_KEY(Up)
DEFINE_KEY(Right)
DEFINE_KEY(Down)
DEFINE_KEY(Insert)
DEFINE_KEY(Delete)
DEFINE_KEY(Zero)
DEFINE_KEY(One)
DEFINE_KEY(Two)
DEFINE_KEY(Three)
DEFINE_KEY(Four)
DEFINE_KEY(Five)
DEFINE_KEY(Six)
DEFINE_KEY(Seven)
DEFINE_KEY(Eight)
DEFINE_KEY(Nine)
DEFINE_KEY(A)
DEFINE_KEY(B)
DEFINE_KEY(C)
DEFINE_KEY(D)
DEFINE_KEY(E)
DEFINE_KEY(F)
DEFINE_KEY(G)
DEFINE_KEY(H)
DEFINE_KEY(I)
DEFINE_KEY(J)
DEFINE_KEY(K)
DEFINE_KEY(L)
DEFINE_KEY(M)
DEFINE_KEY(N)
DEFINE_KEY(O)
DEFINE_KEY(P)
DEFINE_KEY(Q)
DEFINE_KEY(R)
DEFINE_KEY(S)
DEFINE_KEY(T)
DEFINE_KEY(U)
DEFINE_KEY(V)
DEFINE_KEY(W)
DEFINE_KEY(X)
DEFINE_KEY(Y)
DEFINE_KEY(Z)
DEFINE_KEY(NumPadZero)
DEFINE_KEY(NumPadOne)
DEFINE_KEY(NumPadTwo)
DEFINE_KEY(NumPadThree)
DEFINE_KEY(NumPadFour)
DEFINE_KEY(NumPadFive)
DEFINE_KEY(NumPadSix)
DEFINE_KEY(NumPadSeven)
DEFINE_KEY(NumPadEight)
DEFINE_KEY(NumPadNine)
DEFINE_KEY(Multiply)
DEFINE_KEY(Add)
DEFINE_KEY(Subtract)
DEFINE_KEY(Decimal)
DEFINE_KEY(Divide)
DEFINE_KEY(F1)
DEFINE_KEY(F2)
DEFINE_KEY(F3)
DEFINE_KEY(F4)
DEFINE_KEY(F5)
DEFINE_KEY(F6)
DEFINE_KEY(F7)
DEFINE_KEY(F8)
DEFINE_KEY(F9)
DEFINE_KEY(F10)
DEFINE_KEY(F11)
DEFINE_KEY(F12)
DEFINE_KEY(NumLock)
DEFINE_KEY(ScrollLock)
DEFINE_KEY(LeftShift)
DEFINE_KEY(RightShift)
DEFINE_KEY(LeftControl)
DEFINE_KEY(RightControl)
DEFINE_KEY(LeftAlt)
DEFINE_KEY(RightAlt)
DEFINE_KEY(LeftCommand)
DEFINE_KEY(RightCommand)
DEFINE_KEY(Semicolon)
DEFINE_KEY(Equals)
DEFINE_KEY(Comma)
DEFINE_KEY(Underscore)
DEFINE_KEY(Hyphen)
DEFINE_KEY(Period)
DEFINE_KEY(Slash)
DEFINE_KEY(Tilde)
DEFINE_KEY(LeftBracket)
DEFINE_KEY(Backslash)
DEFINE_KEY(RightBracket)
DEFINE_KEY(Apostrophe)

#undef DEFINE_KEY

const FKey EKeys::Invalid(NAME_None);

namespace
{
// One table row of plain pointers and a number. It needs no constructor to run, so the rows are
// ready before dynamic initialisation begins.
struct FKeyEntry
{
	const char* Name;
	const char* DisplayName;
	// Null means there is no shorter form and DisplayName serves for both.
	const char* ShortName;
	// EKeyFlags values joined with |; MouseX has Axis1D | MouseButton, which is 8 | 2 = 10.
	uint32 Flags;
};

// Built from names rather than the EKeys statics so that lookups made during static initialisation work.
const FKeyEntry GKeyEntries[] = {
	{"MouseX", "Mouse X", nullptr, EKeyFlags::Axis1D | EKeyFlags::MouseButton},
	{"MouseY", "Mouse Y", nullptr, EKeyFlags::Axis1D | EKeyFlags::MouseButton},
	{"Mouse2D", "Mouse XY 2D-Axis", nullptr, EKeyFlags::Axis2D | EKeyFlags::MouseButton},
	{"MouseWheelAxis", "Mouse Wheel Axis", nullptr, EKeyFlags::Axis1D | EKeyFlags::MouseButton},
	{"MouseScrollUp", "Mouse Wheel Up", nullptr, EKeyFlags::MouseButton},
	{"MouseScrollDown", "Mouse Wheel Down", nullptr, EKeyFlags::MouseButton},
	{"LeftMouseButton", "Left Mouse Button", "LMB", EKeyFlags::MouseButton},
	{"RightMouseButton", "Right Mouse Button", "RMB", EKeyFlags::MouseButton},
	{"MiddleMouseButton", "Middle Mouse Button", "MMB", EKeyFlags::MouseButton},
	{"ThumbMouseButton", "Thumb Mouse Button", nullptr, EKeyFlags::MouseButton},
	{"ThumbMouseButton2", "Thumb Mouse Button 2", nullptr, EKeyFlags::MouseButton},
	{"Tab", "Tab", nullptr, 0},
	{"Enter", "Enter", nullptr, 0},
	{"Pause", "Pause", nullptr, 0},
	{"SpaceBar", "Space Bar", "Space", 0},
	{"Escape", "Escape", "Esc", 0},
	{"BackSpace", "Backspace", nullptr, 0},
	{"CapsLock", "Caps Lock", "Caps", 0},
	{"PageUp", "Page Up", "PgUp", 0},
	{"PageDown", "Page Down", "PgDn", 0},
	{"End", "End", nullptr, 0},
	{"Home", "Home", nullptr, 0},
	{"Left", "Left", nullptr, 0},
	{"Up", "Up", nullptr, 0},
	{"Right", "Right", nullptr, 0},
	{"Down", "Down", nullptr, 0},
	{"Insert", "Insert", "Ins", 0},
	{"Delete", "Delete", "Del", 0},
	{"Zero", "0", nullptr, 0},
	{"One", "1", nullptr, 0},
	{"Two", "2", nullptr, 0},
	{"Three", "3", nullptr, 0},
	{"Four", "4", nullptr, 0},
	{"Five", "5", nullptr, 0},
	{"Six", "6", nullptr, 0},
	{"Seven", "7", nullptr, 0},
	{"Eight", "8", nullptr, 0},
	{"Nine", "9", nullptr, 0},
	{"A", "A", nullptr, 0},
	{"B", "B", nullptr, 0},
	{"C", "C", nullptr, 0},
	{"D", "D", nullptr, 0},
	{"E", "E", nullptr, 0},
	{"F", "F", nullptr, 0},
	{"G", "G", nullptr, 0},
	{"H", "H", nullptr, 0},
	{"I", "I", nullptr, 0},
	{"J", "J", nullptr, 0},
	{"K", "K", nullptr, 0},
	{"L", "L", nullptr, 0},
	{"M", "M", nullptr, 0},
	{"N", "N", nullptr, 0},
	{"O", "O", nullptr, 0},
	{"P", "P", nullptr, 0},
	{"Q", "Q", nullptr, 0},
	{"R", "R", nullptr, 0},
	{"S", "S", nullptr, 0},
	{"T", "T", nullptr, 0},
	{"U", "U", nullptr, 0},
	{"V", "V", nullptr, 0},
	{"W", "W", nullptr, 0},
	{"X", "X", nullptr, 0},
	{"Y", "Y", nullptr, 0},
	{"Z", "Z", nullptr, 0},
	{"NumPadZero", "Num 0", nullptr, 0},
	{"NumPadOne", "Num 1", nullptr, 0},
	{"NumPadTwo", "Num 2", nullptr, 0},
	{"NumPadThree", "Num 3", nullptr, 0},
	{"NumPadFour", "Num 4", nullptr, 0},
	{"NumPadFive", "Num 5", nullptr, 0},
	{"NumPadSix", "Num 6", nullptr, 0},
	{"NumPadSeven", "Num 7", nullptr, 0},
	{"NumPadEight", "Num 8", nullptr, 0},
	{"NumPadNine", "Num 9", nullptr, 0},
	{"Multiply", "Num *", nullptr, 0},
	{"Add", "Num +", nullptr, 0},
	{"Subtract", "Num -", nullptr, 0},
	{"Decimal", "Num .", nullptr, 0},
	{"Divide", "Num /", nullptr, 0},
	{"F1", "F1", nullptr, 0},
	{"F2", "F2", nullptr, 0},
	{"F3", "F3", nullptr, 0},
	{"F4", "F4", nullptr, 0},
	{"F5", "F5", nullptr, 0},
	{"F6", "F6", nullptr, 0},
	{"F7", "F7", nullptr, 0},
	{"F8", "F8", nullptr, 0},
	{"F9", "F9", nullptr, 0},
	{"F10", "F10", nullptr, 0},
	{"F11", "F11", nullptr, 0},
	{"F12", "F12", nullptr, 0},
	{"NumLock", "Num Lock", nullptr, 0},
	{"ScrollLock", "Scroll Lock", nullptr, 0},
	{"LeftShift", "Left Shift", nullptr, EKeyFlags::ModifierKey},
	{"RightShift", "Right Shift", nullptr, EKeyFlags::ModifierKey},
	{"LeftControl", "Left Ctrl", nullptr, EKeyFlags::ModifierKey},
	{"RightControl", "Right Ctrl", nullptr, EKeyFlags::ModifierKey},
	{"LeftAlt", "Left Alt", nullptr, EKeyFlags::ModifierKey},
	{"RightAlt", "Right Alt", nullptr, EKeyFlags::ModifierKey},
	{"LeftCommand", "Left Cmd", nullptr, EKeyFlags::ModifierKey},
	{"RightCommand", "Right Cmd", nullptr, EKeyFlags::ModifierKey},
	{"Semicolon", ";", nullptr, 0},
	{"Equals", "=", nullptr, 0},
	{"Comma", ",", nullptr, 0},
	{"Underscore", "_", nullptr, 0},
	{"Hyphen", "-", nullptr, 0},
	{"Period", ".", nullptr, 0},
	{"Slash", "/", nullptr, 0},
	{"Tilde", "`", nullptr, 0},
	{"LeftBracket", "[", nullptr, 0},
	{"Backslash", "\\", nullptr, 0},
	{"RightBracket", "]", nullptr, 0},
	{"Apostrophe", "'", nullptr, 0},
};

// Builds the map on the first call and returns the same one afterwards. C++ guards the
// initialisation of a local static, so concurrent first calls still build it only once. Nothing
// alters the map later, so the pointers GetKeyDetails hands out stay good until static objects are
// destroyed at exit.
const TMap<FName, FKeyDetails>& GetKeyTable()
{
	static const TMap<FName, FKeyDetails> Table = []()
	{
		TMap<FName, FKeyDetails> Result;
		for (const FKeyEntry& Entry : GKeyEntries)
		{
			FKeyDetails Details;
			Details.Key = FKey(Entry.Name);
			Details.DisplayName = FText::FromString(FString(Entry.DisplayName));
			// SpaceBar gets "Space Bar" and "Space"; Tab has no short name, so both its texts are
			// "Tab".
			Details.ShortDisplayName = FText::FromString(FString(Entry.ShortName ? Entry.ShortName : Entry.DisplayName));
			Details.Flags = Entry.Flags;
			Result.Add(Details.Key.GetFName(), Details);
		}
		return Result;
	}();
	return Table;
}
} // namespace

const FKeyDetails* FKey::GetDetails() const
{
	return EKeys::GetKeyDetails(*this);
}

// The None test comes first and settles EKeys::Invalid without touching the table.
bool FKey::IsValid() const
{
	return !KeyName.IsNone() && GetDetails() != nullptr;
}

FText FKey::GetDisplayName(bool bLongDisplayName) const
{
	return EKeys::GetKeyDisplayName(*this, bLongDisplayName);
}

// Caps Lock, Num Lock and Scroll Lock carry no ModifierKey flag, so they count as ordinary keys
// here and may be the key of a chord. An unknown key gives false, as in the other flag tests.
bool FKey::IsModifierKey() const
{
	const FKeyDetails* Details = GetDetails();
	return Details && (Details->Flags & EKeyFlags::ModifierKey);
}

bool FKey::IsGamepadKey() const
{
	const FKeyDetails* Details = GetDetails();
	return Details && (Details->Flags & EKeyFlags::GamepadKey);
}

// Also true for the mouse axes, since their rows carry MouseButton too; combine it with IsAnalog
// to separate them from the buttons.
bool FKey::IsMouseButton() const
{
	const FKeyDetails* Details = GetDetails();
	return Details && (Details->Flags & EKeyFlags::MouseButton);
}

// Of the wheel keys only MouseWheelAxis is an axis; MouseScrollUp and MouseScrollDown are digital.
// Mouse2D has Axis2D alone and fails this test.
bool FKey::IsAxis1D() const
{
	const FKeyDetails* Details = GetDetails();
	return Details && (Details->Flags & EKeyFlags::Axis1D);
}

bool FKey::IsAxis2D() const
{
	const FKeyDetails* Details = GetDetails();
	return Details && (Details->Flags & EKeyFlags::Axis2D);
}

const FKeyDetails* EKeys::GetKeyDetails(const FKey& Key)
{
	return GetKeyTable().Find(Key.GetFName());
}

// Replaces what OutKeys held. The order is that of the map's iteration, and EKeys::Invalid is
// absent because it has no row.
void EKeys::GetAllKeys(TArray<FKey>& OutKeys)
{
	OutKeys.Reset();
	for (const auto& Pair : GetKeyTable())
	{
		OutKeys.Add(Pair.Value.Key);
	}
}

// A key without a row falls back to its raw name, so the text still tells which key was meant.
FText EKeys::GetKeyDisplayName(const FKey& Key, bool bLongDisplayName)
{
	if (const FKeyDetails* Details = GetKeyDetails(Key))
	{
		return bLongDisplayName ? Details->DisplayName : Details->ShortDisplayName;
	}
	return FText::FromName(Key.GetFName());
}

// Compares against the EKeys constants, so those must be initialised before the first call. Left
// and right are kept apart: releasing left Shift while right Shift is held leaves IsShiftDown
// true.
void FModifierKeysState::SetKeyState(const FKey& Key, bool bDown)
{
	const FName Name = Key.GetFName();
	if (Name == EKeys::LeftShift.GetFName())
	{
		bIsLeftShiftDown = bDown;
	}
	else if (Name == EKeys::RightShift.GetFName())
	{
		bIsRightShiftDown = bDown;
	}
	else if (Name == EKeys::LeftControl.GetFName())
	{
		bIsLeftControlDown = bDown;
	}
	else if (Name == EKeys::RightControl.GetFName())
	{
		bIsRightControlDown = bDown;
	}
	else if (Name == EKeys::LeftAlt.GetFName())
	{
		bIsLeftAltDown = bDown;
	}
	else if (Name == EKeys::RightAlt.GetFName())
	{
		bIsRightAltDown = bDown;
	}
	else if (Name == EKeys::LeftCommand.GetFName())
	{
		bIsLeftCommandDown = bDown;
	}
	else if (Name == EKeys::RightCommand.GetFName())
	{
		bIsRightCommandDown = bDown;
	}
	else if (Name == EKeys::CapsLock.GetFName() && bDown)
	{
		// Caps Lock is a toggle: a press flips it and a release is ignored. Two calls with bDown
		// true flip it twice, so an auto-repeated press passed in here would undo the first.
		bAreCapsLocked = !bAreCapsLocked;
	}
}

// The modifiers are appended in a fixed order, so equal chords give equal text. With bCtrl and
// SpaceBar the long form is "Ctrl+Space Bar" and the short one "Ctrl+Space".
FText FInputChord::GetInputText(bool bLongDisplayName) const
{
	FString Result;
	if (bCtrl)
	{
		Result += TEXT("Ctrl+");
	}
	if (bAlt)
	{
		Result += TEXT("Alt+");
	}
	if (bShift)
	{
		Result += TEXT("Shift+");
	}
	if (bCmd)
	{
		Result += TEXT("Cmd+");
	}
	// An unknown or empty key adds nothing, so a chord with only bCtrl set reads "Ctrl+", with the
	// plus at the end.
	if (Key.IsValid())
	{
		Result += Key.GetDisplayName(bLongDisplayName).ToString();
	}
	return FText::FromString(Result);
}
