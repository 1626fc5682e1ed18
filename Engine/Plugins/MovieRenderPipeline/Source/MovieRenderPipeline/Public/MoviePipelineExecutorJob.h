#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/SoftObjectPath.h"
#include "MoviePipelineExecutorJob.generated.h"

class UMoviePipelinePrimaryConfig;

/** One render of the queue: a map, a sequence in it and the configuration to render with. */
UCLASS()
class UMoviePipelineExecutorJob : public UObject
{
	GENERATED_BODY()

public:
	void SetSequence(const FSoftObjectPath& InSequence) { Sequence = InSequence; }
	void SetConfiguration(UMoviePipelinePrimaryConfig* InPreset) { Configuration = InPreset; }
	UMoviePipelinePrimaryConfig* GetConfiguration() const { return Configuration; }

	UPROPERTY()
	FString JobName;

	UPROPERTY()
	FSoftObjectPath Map;

	UPROPERTY()
	FSoftObjectPath Sequence;

private:
	UPROPERTY()
	TObjectPtr<UMoviePipelinePrimaryConfig> Configuration;
};
