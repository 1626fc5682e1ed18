#pragma once

#include "CoreMinimal.h"
#include "MoviePipelineSetting.h"
#include "MoviePipelineImageSequenceOutput_PNG.generated.h"

/** Writes each finished picture as an 8-bit PNG. */
UCLASS()
class UMoviePipelineImageSequenceOutput_PNG : public UMoviePipelineSetting
{
	GENERATED_BODY()

public:
	/** The extension of the written files. */
	static const TCHAR* GetExtension() { return TEXT("png"); }
};
