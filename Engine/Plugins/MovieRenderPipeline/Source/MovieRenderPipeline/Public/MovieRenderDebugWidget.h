#pragma once

#include "CoreMinimal.h"
#include "Blueprint/UserWidget.h"
#include "MovieRenderDebugWidget.generated.h"

class UMoviePipelineExecutorBase;

/** The progress overlay of a render: the executor fills in its fields every frame and calls OnProgressUpdated. */
UCLASS()
class UMovieRenderDebugWidget : public UUserWidget
{
	GENERATED_BODY()

public:
	/** Called once when the render starts, with the executor to cancel through. */
	virtual void OnInitializedForExecutor(UMoviePipelineExecutorBase* InExecutor);
	/** Called after Progress and EstimatedSecondsLeft changed; a subclass shows them. */
	virtual void OnProgressUpdated() {}
	/** Cancels the render this widget shows (its cancel button and Escape call it). */
	void CancelRender();

	UMoviePipelineExecutorBase* GetExecutor() const;

	/** 0 to 1. */
	UPROPERTY(BlueprintReadOnly)
	float Progress = 0.0f;

	/** Negative while unknown. */
	UPROPERTY(BlueprintReadOnly)
	float EstimatedSecondsLeft = -1.0f;

private:
	TWeakObjectPtr<UMoviePipelineExecutorBase> Executor;
};
