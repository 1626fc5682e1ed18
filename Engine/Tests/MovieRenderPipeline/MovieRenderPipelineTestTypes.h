#pragma once

#include "CoreMinimal.h"
#include "MovieRenderDebugWidget.h"
#include "UObject/Object.h"
#include "MovieRenderPipelineTestTypes.generated.h"

class UMoviePipelineExecutorBase;

/** Keeps every progress the executor reported. */
UCLASS()
class UTestRenderProgressWidget : public UMovieRenderDebugWidget
{
	GENERATED_BODY()

public:
	void OnProgressUpdated() override { Reported.Add(Progress); }

	TArray<float> Reported;
};

/** Records the executor's finished event, as a caller bound by function name would get it. */
UCLASS()
class UTestRenderListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void OnRenderFinished(UMoviePipelineExecutorBase* Executor, bool bSuccess)
	{
		++Calls;
		bLastSuccess = bSuccess;
	}

	int32 Calls = 0;
	bool bLastSuccess = false;
};
