#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"
#include "SceneCaptureActor.generated.h"

class USceneCaptureComponent2D;
class USceneComponent;
class USpringArmComponent;

/**
 * A camera on a spring arm that renders into a texture only when its user asks. The camera-position tiles drive
 * it from a saved camera position: arm length and rotation, field of view, target texture and the capture.
 */
UCLASS()
class ASceneCaptureActor : public AActor
{
	GENERATED_BODY()

public:
	ASceneCaptureActor();

	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Capture")
	TObjectPtr<USpringArmComponent> SpringArm;
	UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "Capture")
	TObjectPtr<USceneCaptureComponent2D> SceneCapture;

	/** Copied from the saved camera position by its user. */
	bool bConstrainAspectRatio = true;
};
