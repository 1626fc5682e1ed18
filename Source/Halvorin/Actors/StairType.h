#pragma once

#include "CoreMinimal.h"
#include "StairType.generated.h"

/** Straight or curved, solid steps down to the floor or floating steps. */
UENUM(BlueprintType)
enum class EStairType : uint8
{
	Linear = 0,
	Floating = 1,
	Curved = 2,
	Spiral = 3,
};
