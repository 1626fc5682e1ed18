#pragma once

#include "CoreMinimal.h"
#include "HVPawnMode.generated.h"

/** The two views of the editing map: the top-down plan and the free 3D camera. */
UENUM(BlueprintType)
enum class EPawnMode : uint8
{
	TopDown,
	Spectator,
	None
};
