#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "MoviePipelineSetting.h"
#include "MoviePipelineOutputSetting.generated.h"

/** Where the pictures go, how they are named and how large they are. */
UCLASS()
class UMoviePipelineOutputSetting : public UMoviePipelineSetting
{
	GENERATED_BODY()

public:
	/** Empty: the render folder under the saved-data folder. */
	UPROPERTY()
	FDirectoryPath OutputDirectory;

	/** The file name without its extension; {date}, {time}, {sequence_name}, {job_name}, {camera_name}, {frame_number} and {output_resolution} are filled in. */
	UPROPERTY()
	FString FileNameFormat = TEXT("{sequence_name}.{frame_number}");

	UPROPERTY()
	FIntPoint OutputResolution = FIntPoint(1920, 1080);

	/** Replace a file of the same name; otherwise a number is added to the new one. */
	UPROPERTY()
	bool bOverrideExistingOutput = true;

	UPROPERTY()
	int32 ZeroPadFrameNumbers = 4;
};
