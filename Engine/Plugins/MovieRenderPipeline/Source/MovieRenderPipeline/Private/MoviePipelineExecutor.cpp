/*
 * Tells native listeners first and then the dynamic delegate's listeners how a run ended.
 */
#include "MoviePipelineExecutor.h"

void UMoviePipelineExecutorBase::OnExecutorFinishedImpl(bool bSuccess)
{
	OnExecutorFinishedNative.Broadcast(this, bSuccess);
	OnExecutorFinishedDelegate.Broadcast(this, bSuccess);
}
