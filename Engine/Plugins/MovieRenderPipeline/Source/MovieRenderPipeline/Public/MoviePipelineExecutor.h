#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "MoviePipelineExecutor.generated.h"

class UMoviePipelineExecutorBase;
class UMoviePipelineQueue;
class UMovieRenderDebugWidget;

DECLARE_DYNAMIC_MULTICAST_DELEGATE_TwoParams(FOnMoviePipelineExecutorFinished, UMoviePipelineExecutorBase*, PipelineExecutor, bool, bSuccess);
DECLARE_MULTICAST_DELEGATE_TwoParams(FOnMoviePipelineExecutorFinishedNative, UMoviePipelineExecutorBase*, bool);

/** Renders the jobs of a queue and says when it is done and whether every job succeeded. */
UCLASS(Abstract)
class UMoviePipelineExecutorBase : public UObject
{
	GENERATED_BODY()

public:
	/** Starts rendering the queue; the finished events follow, at once when nothing can be rendered. */
	virtual void Execute(UMoviePipelineQueue* InPipelineQueue) {}
	virtual bool IsRendering() const { return false; }
	/** Stops the render in progress: it finishes without success and writes nothing. */
	virtual void CancelAllJobs() {}
	/** Fraction of the whole queue done, 0 to 1. */
	virtual float GetStatusProgress() const { return 0.0f; }

	FOnMoviePipelineExecutorFinishedNative& OnExecutorFinished() { return OnExecutorFinishedNative; }

	UPROPERTY(BlueprintAssignable)
	FOnMoviePipelineExecutorFinished OnExecutorFinishedDelegate;

	/** The progress widget shown while rendering; none shows nothing. */
	UPROPERTY()
	TSubclassOf<UMovieRenderDebugWidget> DebugWidgetClass;

protected:
	/** Raises both finished events. */
	void OnExecutorFinishedImpl(bool bSuccess);

private:
	FOnMoviePipelineExecutorFinishedNative OnExecutorFinishedNative;
};
