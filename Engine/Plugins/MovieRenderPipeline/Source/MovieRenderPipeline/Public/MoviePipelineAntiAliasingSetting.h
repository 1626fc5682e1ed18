#pragma once

#include "CoreMinimal.h"
#include "MoviePipelineSetting.h"
#include "MoviePipelineAntiAliasingSetting.generated.h"

/** Samples per pixel: each spatial sample of each temporal sample is one pass of the path tracer. */
UCLASS()
class UMoviePipelineAntiAliasingSetting : public UMoviePipelineSetting
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 SpatialSampleCount = 1;

	UPROPERTY()
	int32 TemporalSampleCount = 1;
};
