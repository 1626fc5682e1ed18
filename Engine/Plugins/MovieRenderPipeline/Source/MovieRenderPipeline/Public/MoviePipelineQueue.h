#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "MoviePipelineQueue.generated.h"

class UMoviePipelineExecutorJob;

/** The jobs to render, in order. */
UCLASS()
class UMoviePipelineQueue : public UObject
{
	GENERATED_BODY()

public:
	/** A new job of that class (the base job class when none is given) at the end of the queue. */
	UMoviePipelineExecutorJob* AllocateNewJob(TSubclassOf<UMoviePipelineExecutorJob> JobType);
	void DeleteJob(UMoviePipelineExecutorJob* Job) { Jobs.Remove(Job); }
	void DeleteAllJobs() { Jobs.Reset(); }
	TArray<UMoviePipelineExecutorJob*> GetJobs() const;

private:
	UPROPERTY()
	TArray<TObjectPtr<UMoviePipelineExecutorJob>> Jobs;
};
