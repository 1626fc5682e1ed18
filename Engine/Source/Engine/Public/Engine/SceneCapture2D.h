/*
 * Pairs the inherited scene root with a 2D capture component.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/SceneCapture.h"
#include "Components/SceneCaptureComponent2D.h"
#include "SceneCapture2D.generated.h"

/** A placed 2D scene capture. */
UCLASS()
class ASceneCapture2D : public ASceneCapture
{
	GENERATED_BODY()

public:
	ASceneCapture2D();

	USceneCaptureComponent2D* GetCaptureComponent2D() const { return CaptureComponent2D; }

private:
	/* Private, so subclasses also read it through GetCaptureComponent2D; UPROPERTY makes the
	   reference visible to garbage collection. */
	UPROPERTY()
	TObjectPtr<USceneCaptureComponent2D> CaptureComponent2D;
};
