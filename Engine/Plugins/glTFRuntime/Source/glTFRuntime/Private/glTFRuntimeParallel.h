#pragma once

#include "CoreMinimal.h"
#include "Templates/Function.h"

namespace glTFRuntimeParallel
{
/**
 * Runs Job(0) .. Job(Count - 1) on the shared worker pool and the calling thread at once, and returns when all are
 * done. The caller takes jobs too, so the work finishes even while every worker is busy elsewhere; on a worker
 * thread everything runs on that thread.
 */
void RunOnWorkersAndHere(int32 Count, TFunction<void(int32)> Job);
} // namespace glTFRuntimeParallel
