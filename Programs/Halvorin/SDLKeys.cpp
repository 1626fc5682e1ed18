/*
 * Turns SDL key codes and mouse button numbers into engine keys by lookup alone. Key codes that
 * SDL numbers in a run (letters, digits, F1 to F12) index a table by their distance from the first
 * one, and the rest go through a switch. The two functions share no state and can be called in any
 * order. A code without a match gives a default FKey, whose IsValid() is false, so a caller can
 * test the result instead of checking the code beforehand.
 */
#include "SDLKeys.h"

#include <SDL_mouse.h>

namespace SDLKeys
{
FKey KeyOf(SDL_Keycode Code)
{
	// SDL gives letter keys their lower-case ASCII codes, with or without Shift, so SDLK_c less
	// SDLK_a is 2 and picks EKeys::C. The table has to keep its 26 entries in alphabetical order.
	if (Code >= SDLK_a && Code <= SDLK_z)
	{
		const FKey Letters[] = {EKeys::A, EKeys::B, EKeys::C, EKeys::D, EKeys::E, EKeys::F, EKeys::G, EKeys::H, EKeys::I, EKeys::J, EKeys::K, EKeys::L, EKeys::M,
								EKeys::N, EKeys::O, EKeys::P, EKeys::Q, EKeys::R, EKeys::S, EKeys::T, EKeys::U, EKeys::V, EKeys::W, EKeys::X, EKeys::Y, EKeys::Z};
		return Letters[Code - SDLK_a];
	}
	if (Code >= SDLK_0 && Code <= SDLK_9)
	{
		// The entry's position is the digit itself. The keypad's digits have codes outside this
		// range and get their own keys in the switch below.
		const FKey Digits[] = {EKeys::Zero, EKeys::One, EKeys::Two, EKeys::Three, EKeys::Four, EKeys::Five, EKeys::Six, EKeys::Seven, EKeys::Eight, EKeys::Nine};
		return Digits[Code - SDLK_0];
	}
	// F13 and above are not numbered on from F12 in SDL, so they fall through to the default case.
	if (Code >= SDLK_F1 && Code <= SDLK_F12)
	{
		const FKey Functions[] = {EKeys::F1, EKeys::F2, EKeys::F3, EKeys::F4, EKeys::F5, EKeys::F6, EKeys::F7, EKeys::F8, EKeys::F9, EKeys::F10, EKeys::F11, EKeys::F12};
		return Functions[Code - SDLK_F1];
	}
	switch (Code)
	{
	case SDLK_ESCAPE:
		return EKeys::Escape;
	case SDLK_RETURN:
	// Both Enter keys become one, so a caller cannot tell the keypad's from the main one.
	case SDLK_KP_ENTER:
		return EKeys::Enter;
	case SDLK_SPACE:
		return EKeys::SpaceBar;
	case SDLK_BACKSPACE:
		return EKeys::BackSpace;
	case SDLK_TAB:
		return EKeys::Tab;
	case SDLK_DELETE:
		return EKeys::Delete;
	case SDLK_INSERT:
		return EKeys::Insert;
	case SDLK_HOME:
		return EKeys::Home;
	case SDLK_END:
		return EKeys::End;
	case SDLK_PAGEUP:
		return EKeys::PageUp;
	case SDLK_PAGEDOWN:
		return EKeys::PageDown;
	case SDLK_LEFT:
		return EKeys::Left;
	case SDLK_RIGHT:
		return EKeys::Right;
	case SDLK_UP:
		return EKeys::Up;
	case SDLK_DOWN:
		return EKeys::Down;
	case SDLK_LSHIFT:
		return EKeys::LeftShift;
	case SDLK_RSHIFT:
		return EKeys::RightShift;
	case SDLK_LCTRL:
		return EKeys::LeftControl;
	case SDLK_RCTRL:
		return EKeys::RightControl;
	case SDLK_LALT:
		return EKeys::LeftAlt;
	case SDLK_RALT:
		return EKeys::RightAlt;
	case SDLK_LGUI:
		return EKeys::LeftCommand;
	case SDLK_RGUI:
		return EKeys::RightCommand;
	case SDLK_CAPSLOCK:
		return EKeys::CapsLock;
	case SDLK_PAUSE:
		return EKeys::Pause;
	case SDLK_SEMICOLON:
		return EKeys::Semicolon;
	case SDLK_EQUALS:
		return EKeys::Equals;
	case SDLK_COMMA:
		return EKeys::Comma;
	case SDLK_MINUS:
		return EKeys::Hyphen;
	case SDLK_PERIOD:
		return EKeys::Period;
	case SDLK_SLASH:
		return EKeys::Slash;
	case SDLK_BACKQUOTE:
		return EKeys::Tilde;
	case SDLK_LEFTBRACKET:
		return EKeys::LeftBracket;
	case SDLK_RIGHTBRACKET:
		return EKeys::RightBracket;
	case SDLK_BACKSLASH:
		return EKeys::Backslash;
	case SDLK_QUOTE:
		return EKeys::Apostrophe;
	case SDLK_KP_0:
		return EKeys::NumPadZero;
	case SDLK_KP_1:
		return EKeys::NumPadOne;
	case SDLK_KP_2:
		return EKeys::NumPadTwo;
	case SDLK_KP_3:
		return EKeys::NumPadThree;
	case SDLK_KP_4:
		return EKeys::NumPadFour;
	case SDLK_KP_5:
		return EKeys::NumPadFive;
	case SDLK_KP_6:
		return EKeys::NumPadSix;
	case SDLK_KP_7:
		return EKeys::NumPadSeven;
	case SDLK_KP_8:
		return EKeys::NumPadEight;
	case SDLK_KP_9:
		return EKeys::NumPadNine;
	// The keypad's operators stay apart from the main row: its minus is Subtract, while SDLK_MINUS
	// is Hyphen.
	case SDLK_KP_PLUS:
		return EKeys::Add;
	case SDLK_KP_MINUS:
		return EKeys::Subtract;
	case SDLK_KP_MULTIPLY:
		return EKeys::Multiply;
	case SDLK_KP_DIVIDE:
		return EKeys::Divide;
	case SDLK_KP_PERIOD:
		return EKeys::Decimal;
	default:
		return FKey();
	}
}

// Maps the five buttons SDL names; a higher button number gives an invalid key.
FKey MouseButtonOf(uint8 Button)
{
	switch (Button)
	{
	case SDL_BUTTON_LEFT:
		return EKeys::LeftMouseButton;
	case SDL_BUTTON_RIGHT:
		return EKeys::RightMouseButton;
	case SDL_BUTTON_MIDDLE:
		return EKeys::MiddleMouseButton;
	case SDL_BUTTON_X1:
		return EKeys::ThumbMouseButton;
	case SDL_BUTTON_X2:
		return EKeys::ThumbMouseButton2;
	default:
		return FKey();
	}
}
} // namespace SDLKeys
