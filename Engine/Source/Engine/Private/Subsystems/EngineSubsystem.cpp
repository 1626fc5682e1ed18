/*
 * Reaches the engine through the subsystem's outer; null if that is no engine.
 */
#include "Subsystems/EngineSubsystem.h"

#include "Engine/Engine.h"

UEngine* UEngineSubsystem::GetEngine() const
{
	return Cast<UEngine>(GetOuter());
}
