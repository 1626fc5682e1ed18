#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Camera/CameraTypes.h"
#include "CameraComponent.generated.h"

/** A view point: where the player controller looks from when its view target has one. */
UCLASS()
class UCameraComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	virtual void SetFieldOfView(float InFieldOfView) { FieldOfView = InFieldOfView; }
	void SetOrthoWidth(float InOrthoWidth) { OrthoWidth = InOrthoWidth; }
	float GetOrthoWidth() const { return OrthoWidth; }
	void SetProjectionMode(ECameraProjectionMode::Type InProjectionMode) { ProjectionMode = InProjectionMode; }
	void SetAspectRatio(float InAspectRatio) { AspectRatio = InAspectRatio; }
	void SetConstraintAspectRatio(bool bInConstrainAspectRatio) { bConstrainAspectRatio = bInConstrainAspectRatio; }

	/** Horizontal, in degrees. */
	UPROPERTY()
	float FieldOfView = 90.0f;
	UPROPERTY()
	float OrthoWidth = 512.0f;
	UPROPERTY()
	float AspectRatio = 1.777778f;
	UPROPERTY()
	bool bConstrainAspectRatio = false;
	UPROPERTY()
	bool bUsePawnControlRotation = false;
	ECameraProjectionMode::Type ProjectionMode = ECameraProjectionMode::Perspective;
};
