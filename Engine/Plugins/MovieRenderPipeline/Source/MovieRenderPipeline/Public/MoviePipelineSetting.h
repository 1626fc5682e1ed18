#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "MoviePipelineSetting.generated.h"

/** One part of a render configuration: output, sampling, a render pass, a file format. */
UCLASS(Abstract)
class UMoviePipelineSetting : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	bool bEnabled = true;
};
