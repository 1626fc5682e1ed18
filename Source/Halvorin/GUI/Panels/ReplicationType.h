#pragma once

#include "CoreMinimal.h"
#include "ReplicationType.generated.h"

/** How the copy menu turns a copy and the dragged object into an array. */
UENUM(BlueprintType)
enum class EReplicationType : uint8
{
	/** The row continues beyond the dragged object, equally spaced. */
	Linear = 0,
	/** The copies share the span between the copy and the dragged object. */
	Fill = 1,
	/** The copies stand on a ring through both. */
	Circular = 2,
};
