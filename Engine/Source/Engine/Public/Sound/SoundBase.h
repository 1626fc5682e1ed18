#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "SoundBase.generated.h"

/** A sound asset; there is no audio output, so it is only a name to play. */
UCLASS()
class USoundBase : public UObject
{
	GENERATED_BODY()
};
