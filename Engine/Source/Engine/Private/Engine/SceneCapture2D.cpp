/*
 * Adds a 2D capture component beneath the scene component of ASceneCapture.
 */
#include "Engine/SceneCapture2D.h"

ASceneCapture2D::ASceneCapture2D()
{
	CaptureComponent2D = CreateDefaultSubobject<USceneCaptureComponent2D>(TEXT("NewSceneCaptureComponent2D"));
	CaptureComponent2D->SetupAttachment(GetSceneComponent());
}
