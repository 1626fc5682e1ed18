/*
 * A camera actor whose component is a UCineCameraComponent.
 */
#include "CineCameraActor.h"

ACineCameraActor::ACineCameraActor()
	: ACameraActor(UCineCameraComponent::StaticClass())
{
}
