/*
 * Owns the engine-wide queue and lets one executor at a time render it.
 * RenderQueueWithExecutorInstance passes on the widget class, subscribes to the finished event and
 * starts the executor; the event handler then releases it.
 */
#include "MoviePipelineQueueEngineSubsystem.h"

#include "MoviePipelineExecutor.h"
#include "MoviePipelineQueue.h"
#include "MovieRenderDebugWidget.h"

void UMoviePipelineQueueEngineSubsystem::Initialize(FSubsystemCollectionBase& Collection)
{
	CurrentQueue = NewObject<UMoviePipelineQueue>(this, TEXT("EngineQueue"));
}

bool UMoviePipelineQueueEngineSubsystem::IsRendering() const
{
	return ActiveExecutor && ActiveExecutor->IsRendering();
}

void UMoviePipelineQueueEngineSubsystem::SetConfiguration(TSubclassOf<UMovieRenderDebugWidget> InProgressWidgetClass, bool bInRenderPlayerViewport)
{
	ProgressWidgetClass = InProgressWidgetClass;
	bRenderPlayerViewport = bInRenderPlayerViewport;
}

UMoviePipelineExecutorBase* UMoviePipelineQueueEngineSubsystem::RenderQueueWithExecutorInstance(UMoviePipelineExecutorBase* InExecutor)
{
	if (!InExecutor || IsRendering())
	{
		return nullptr;
	}
	ActiveExecutor = InExecutor;
	ActiveExecutor->DebugWidgetClass = ProgressWidgetClass;
	// Subscribing must come before Execute, which can finish within the call when nothing can be
	// rendered.
	ActiveExecutor->OnExecutorFinished().AddUObject(this, &UMoviePipelineQueueEngineSubsystem::OnExecutorFinished);
	ActiveExecutor->Execute(CurrentQueue);
	// Returns the argument because ActiveExecutor may already be null here.
	return InExecutor;
}

void UMoviePipelineQueueEngineSubsystem::OnExecutorFinished(UMoviePipelineExecutorBase* Executor, bool bSuccess)
{
	// An event from an executor other than the active one is ignored.
	if (Executor == ActiveExecutor)
	{
		Executor->OnExecutorFinished().RemoveAll(this);
		ActiveExecutor = nullptr;
	}
}
