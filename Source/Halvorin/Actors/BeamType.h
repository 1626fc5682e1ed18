#pragma once

#include "CoreMinimal.h"
#include "BeamType.generated.h"

/** A beam hangs centred on its height; a column stands on its base. */
UENUM(BlueprintType)
enum class EBeamType : uint8
{
	Beam = 0,
	Column = 1,
};
