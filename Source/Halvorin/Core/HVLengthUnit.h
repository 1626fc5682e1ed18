#pragma once

#include "CoreMinimal.h"
#include "HVLengthUnit.generated.h"

/** The unit lengths are shown and typed in; the design itself always stores centimetres. */
UENUM(BlueprintType)
enum class EHVLengthUnit : uint8
{
	Millimeters = 0,
	Centimeters = 1,
	Meters = 2,
	Inch = 3,
};
