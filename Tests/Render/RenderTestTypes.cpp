/*
 * Gives the refusal test a manager whose preset fails to load, by asking for a path that names no
 * asset.
 */
#include "RenderTestTypes.h"

#include "MoviePipelinePrimaryConfig.h"

UMoviePipelinePrimaryConfig* URenderTestMissingPresetManager::LoadPreset() const
{
	return LoadObject<UMoviePipelinePrimaryConfig>(nullptr, TEXT("/RenderManagerPlugin/NoSuchPreset.NoSuchPreset"));
}
