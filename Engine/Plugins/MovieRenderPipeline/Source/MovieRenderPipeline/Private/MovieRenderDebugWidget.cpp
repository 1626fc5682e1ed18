/*
 * Remembers the executor it was initialized for and passes a cancel request on to it; without an
 * executor, cancelling does nothing.
 */
#include "MovieRenderDebugWidget.h"

#include "MoviePipelineExecutor.h"

void UMovieRenderDebugWidget::CancelRender()
{
	if (UMoviePipelineExecutorBase* Pipeline = Executor.Get())
	{
		Pipeline->CancelAllJobs();
	}
}

void UMovieRenderDebugWidget::OnInitializedForExecutor(UMoviePipelineExecutorBase* InExecutor)
{
	Executor = InExecutor;
}

UMoviePipelineExecutorBase* UMovieRenderDebugWidget::GetExecutor() const
{
	return Executor.Get();
}
