#pragma once

#include "CoreMinimal.h"
#include "InputCoreTypes.h"

#include <SDL_keycode.h>

/** The interface's keys for the desktop's key codes and mouse buttons; FKey() for one the interface has no key for. */
namespace SDLKeys
{
FKey KeyOf(SDL_Keycode Code);
FKey MouseButtonOf(uint8 Button);
} // namespace SDLKeys
