#pragma once

#include "CoreMinimal.h"

/** What happened to a key in one input event. */
enum EInputEvent : int32
{
	IE_Pressed = 0,
	IE_Released = 1,
	IE_Repeat = 2,
	IE_DoubleClick = 3,
	IE_Axis = 4,
	IE_MAX = 5,
};
