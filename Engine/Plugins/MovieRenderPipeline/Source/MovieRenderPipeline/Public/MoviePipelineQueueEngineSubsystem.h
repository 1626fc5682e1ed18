#pragma once

#include "CoreMinimal.h"
#include "Subsystems/EngineSubsystem.h"
#include "Templates/SubclassOf.h"
#include "MoviePipelineQueueEngineSubsystem.generated.h"

class UMoviePipelineExecutorBase;
class UMoviePipelineQueue;
class UMovieRenderDebugWidget;

/** The engine's one render queue and the executor rendering it, one render at a time. */
UCLASS()
class UMoviePipelineQueueEngineSubsystem : public UEngineSubsystem
{
	GENERATED_BODY()

public:
	void Initialize(FSubsystemCollectionBase& Collection) override;

	UMoviePipelineQueue* GetQueue() const { return CurrentQueue; }
	UMoviePipelineExecutorBase* GetActiveExecutor() const { return ActiveExecutor; }
	bool IsRendering() const;

	/** The progress widget of later renders, and whether the player's viewport goes on being drawn meanwhile. */
	void SetConfiguration(TSubclassOf<UMovieRenderDebugWidget> InProgressWidgetClass = nullptr, bool bInRenderPlayerViewport = false);
	bool GetRenderPlayerViewport() const { return bRenderPlayerViewport; }

	/** Renders the queue with Executor; refused (null, nothing started) while a render runs or without an executor. */
	UMoviePipelineExecutorBase* RenderQueueWithExecutorInstance(UMoviePipelineExecutorBase* InExecutor);

private:
	void OnExecutorFinished(UMoviePipelineExecutorBase* Executor, bool bSuccess);

	UPROPERTY()
	TObjectPtr<UMoviePipelineQueue> CurrentQueue;
	UPROPERTY()
	TObjectPtr<UMoviePipelineExecutorBase> ActiveExecutor;
	UPROPERTY()
	TSubclassOf<UMovieRenderDebugWidget> ProgressWidgetClass;
	bool bRenderPlayerViewport = false;
};
