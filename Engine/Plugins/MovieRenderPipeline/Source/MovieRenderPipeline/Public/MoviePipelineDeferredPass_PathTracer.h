#pragma once

#include "CoreMinimal.h"
#include "MoviePipelineSetting.h"
#include "MoviePipelineDeferredPass_PathTracer.generated.h"

/** The path-traced picture: how far light bounces and the seed that makes a render repeatable. */
UCLASS()
class UMoviePipelineDeferredPass_PathTracer : public UMoviePipelineSetting
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 MaxBounces = 4;

	UPROPERTY()
	int32 Seed = 1;

	/** Exposure, tone curve and grading of the camera and the level, as the 3D view shows them. */
	UPROPERTY()
	bool bApplyPostProcess = true;
};
