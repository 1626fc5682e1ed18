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

/** The suffix shown behind a length in Unit: "mm", "cm", "m" or "in". */
inline const TCHAR* GetLengthUnitSuffixText(EHVLengthUnit Unit)
{
	switch (Unit)
	{
	case EHVLengthUnit::Millimeters:
		return TEXT("mm");
	case EHVLengthUnit::Meters:
		return TEXT("m");
	case EHVLengthUnit::Inch:
		return TEXT("in");
	case EHVLengthUnit::Centimeters:
	default:
		return TEXT("cm");
	}
}
