/*
 * Creates jobs with the queue as their outer object and lists them in the order they were added.
 */
#include "MoviePipelineQueue.h"

#include "MoviePipelineExecutorJob.h"

UMoviePipelineExecutorJob* UMoviePipelineQueue::AllocateNewJob(TSubclassOf<UMoviePipelineExecutorJob> JobType)
{
	UClass* Class = JobType.Get() ? JobType.Get() : UMoviePipelineExecutorJob::StaticClass();
	UMoviePipelineExecutorJob* Job = Cast<UMoviePipelineExecutorJob>(NewObject<UObject>(this, Class));
	if (Job)
	{
		Jobs.Add(Job);
	}
	return Job;
}

TArray<UMoviePipelineExecutorJob*> UMoviePipelineQueue::GetJobs() const
{
	TArray<UMoviePipelineExecutorJob*> Result;
	for (const TObjectPtr<UMoviePipelineExecutorJob>& Job : Jobs)
	{
		// Null entries are passed on, which is why the executor checks the first job before using
		// it.
		Result.Add(Job.Get());
	}
	return Result;
}
