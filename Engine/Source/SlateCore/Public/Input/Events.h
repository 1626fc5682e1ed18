/*
 * Describes focus changes, keys, typed characters and pointer input as small value objects. The
 * input events share a base holding the modifier keys, user index and repeat flag, and add their
 * own data on top; focus events stand apart with just a cause and a user. Values are set at
 * construction and read through getters, except that a pointer event's cursor delta can be
 * replaced later.
 */
#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"

class SWidget;
class SWindow;

enum class EFocusCause : uint8
{
	Mouse,
	Navigation,
	SetDirectly,
	Cleared,
	OtherWidgetLostFocus,
	WindowActivate,
};

class FFocusEvent
{
public:
	FFocusEvent()
		: Cause(EFocusCause::SetDirectly), UserIndex(0)
	{
	}
	// Explicit, so a bare EFocusCause is not silently converted to an event for user 0.
	explicit FFocusEvent(EFocusCause InCause, uint32 InUserIndex = 0)
		: Cause(InCause), UserIndex(InUserIndex)
	{
	}
	EFocusCause GetCause() const { return Cause; }
	uint32 GetUser() const { return UserIndex; }

private:
	EFocusCause Cause;
	uint32 UserIndex;
};

// Any input: the modifier keys held, and whether it is a repeat.
class FInputEvent
{
public:
	FInputEvent() = default;
	FInputEvent(const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
		: ModifierKeys(InModifierKeys), UserIndex(InUserIndex), bIsRepeat(bInIsRepeat)
	{
	}
	virtual ~FInputEvent() = default;

	bool IsRepeat() const { return bIsRepeat; }
	bool IsShiftDown() const { return ModifierKeys.IsShiftDown(); }
	bool IsLeftShiftDown() const { return ModifierKeys.IsLeftShiftDown(); }
	bool IsRightShiftDown() const { return ModifierKeys.IsRightShiftDown(); }
	bool IsControlDown() const { return ModifierKeys.IsControlDown(); }
	bool IsLeftControlDown() const { return ModifierKeys.IsLeftControlDown(); }
	bool IsRightControlDown() const { return ModifierKeys.IsRightControlDown(); }
	bool IsAltDown() const { return ModifierKeys.IsAltDown(); }
	bool IsCommandDown() const { return ModifierKeys.IsCommandDown(); }
	// Returns a reference into the event, so copy the state if it must outlive the event.
	const FModifierKeysState& GetModifierKeys() const { return ModifierKeys; }
	uint32 GetUserIndex() const { return UserIndex; }

protected:
	FModifierKeysState ModifierKeys;
	uint32 UserIndex = 0;
	bool bIsRepeat = false;
};

// A key press or release as a key plus two numeric codes, which are stored as given and not
// checked against the key. Both are 0 in a default event.
class FKeyEvent : public FInputEvent
{
public:
	FKeyEvent() = default;
	FKeyEvent(const FKey& InKey, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat, uint32 InCharacterCode, uint32 InKeyCode)
		: FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Key(InKey), CharacterCode(InCharacterCode), KeyCode(InKeyCode)
	{
	}
	const FKey& GetKey() const { return Key; }
	uint32 GetCharacter() const { return CharacterCode; }
	uint32 GetKeyCode() const { return KeyCode; }

private:
	FKey Key;
	uint32 CharacterCode = 0;
	uint32 KeyCode = 0;
};

// Carries a character rather than a key, so it has no FKey to compare with.
class FCharacterEvent : public FInputEvent
{
public:
	FCharacterEvent() = default;
	FCharacterEvent(TCHAR InCharacter, const FModifierKeysState& InModifierKeys, uint32 InUserIndex, bool bInIsRepeat)
		: FInputEvent(InModifierKeys, InUserIndex, bInIsRepeat), Character(InCharacter)
	{
	}
	TCHAR GetCharacter() const { return Character; }

private:
	TCHAR Character = 0;
};

// A mouse or touch event in screen space.
class FPointerEvent : public FInputEvent
{
public:
	FPointerEvent() = default;
	// The base gets user 0 and no repeat, whatever the caller's situation. The delta is worked out
	// here as new position minus last: moving from (10, 10) to (14, 7) gives (4, -3).
	FPointerEvent(uint32 InPointerIndex, const FVector2D& InScreenSpacePosition, const FVector2D& InLastScreenSpacePosition, const TSet<FKey>& InPressedButtons, FKey InEffectingButton,
				  float InWheelDelta, const FModifierKeysState& InModifierKeys)
		: FInputEvent(InModifierKeys, 0, false), ScreenSpacePosition(InScreenSpacePosition), LastScreenSpacePosition(InLastScreenSpacePosition), CursorDelta(InScreenSpacePosition - InLastScreenSpacePosition), PressedButtons(InPressedButtons), EffectingButton(InEffectingButton), PointerIndex(InPointerIndex), WheelDelta(InWheelDelta)
	{
	}

	const FVector2D& GetScreenSpacePosition() const { return ScreenSpacePosition; }
	const FVector2D& GetLastScreenSpacePosition() const { return LastScreenSpacePosition; }
	const FVector2D& GetCursorDelta() const { return CursorDelta; }
	// Looks in the set of held buttons, which is independent of the effecting button. The
	// constructor does not add one to the other, so a button can be the effecting one and not
	// count as down.
	bool IsMouseButtonDown(FKey MouseButton) const { return PressedButtons.Contains(MouseButton); }
	FKey GetEffectingButton() const { return EffectingButton; }
	float GetWheelDelta() const { return WheelDelta; }
	uint32 GetPointerIndex() const { return PointerIndex; }
	bool IsTouchEvent() const { return bIsTouchEvent; }
	const TSet<FKey>& GetPressedButtons() const { return PressedButtons; }

	// The same event seen from another position (used for relayed events).
	FPointerEvent WithScreenSpacePosition(const FVector2D& InPosition) const
	{
		// The last position and the delta are copied unchanged, so the delta no longer matches the
		// two positions. An event at (14, 7) with delta (4, -3), relayed to (100, 100), still
		// reports (4, -3).
		FPointerEvent Copy(*this);
		Copy.ScreenSpacePosition = InPosition;
		return Copy;
	}
	// Replaces the computed delta and leaves both positions alone; code that needs the plain
	// distance must subtract the positions itself.
	void SetCursorDelta(const FVector2D& InDelta) { CursorDelta = InDelta; }

private:
	FVector2D ScreenSpacePosition = FVector2D::ZeroVector;
	FVector2D LastScreenSpacePosition = FVector2D::ZeroVector;
	FVector2D CursorDelta = FVector2D::ZeroVector;
	TSet<FKey> PressedButtons;
	FKey EffectingButton;
	// A default event counts as coming from the cursor, not from a finger.
	uint32 PointerIndex = ETouchIndex::CursorPointerIndex;
	float WheelDelta = 0.0f;
	bool bIsTouchEvent = false;
};

// A distinct type that adds no data to the base.
class FMotionEvent : public FInputEvent
{
};
