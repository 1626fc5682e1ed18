#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateTypes.h"
#include "UObject/Class.h"

// Widget styles of the Slate modules, which have no generated code, described for reflection here so that widgets
// can hold them as properties and layouts can set single fields of them by name.
DECLARE_BASE_STRUCTURE(FTextBlockStyle)
DECLARE_BASE_STRUCTURE(FEditableTextStyle)
DECLARE_BASE_STRUCTURE(FSpinBoxStyle)
DECLARE_BASE_STRUCTURE(FSliderStyle)
