#pragma once

#include "CoreMinimal.h"
#include "Components/SceneComponent.h"
#include "Camera/CameraTypes.h"
#include "Engine/Scene.h"
#include "CameraComponent.generated.h"

/** A view point: where the player controller looks from when its view target has one. */
UCLASS()
class UCameraComponent : public USceneComponent
{
	GENERATED_BODY()

public:
	/** In degrees, kept within 0.001..360; horizontal unless an aspect-ratio constraint says otherwise. */
	virtual void SetFieldOfView(float InFieldOfView);
	float GetFieldOfView() const { return FieldOfView; }
	void SetOrthoWidth(float InOrthoWidth) { OrthoWidth = InOrthoWidth; }
	float GetOrthoWidth() const { return OrthoWidth; }
	void SetOrthoNearClipPlane(float InOrthoNearClipPlane) { OrthoNearClipPlane = InOrthoNearClipPlane; }
	void SetOrthoFarClipPlane(float InOrthoFarClipPlane) { OrthoFarClipPlane = InOrthoFarClipPlane; }
	void SetProjectionMode(ECameraProjectionMode::Type InProjectionMode) { ProjectionMode = InProjectionMode; }
	ECameraProjectionMode::Type GetProjectionMode() const { return ProjectionMode; }
	void SetAspectRatio(float InAspectRatio) { AspectRatio = InAspectRatio; }
	float GetAspectRatio() const { return AspectRatio; }
	void SetConstraintAspectRatio(bool bInConstrainAspectRatio) { bConstrainAspectRatio = bInConstrainAspectRatio ? 1 : 0; }
	void SetUseFieldOfViewForLOD(bool bInUseFieldOfViewForLOD) { bUseFieldOfViewForLOD = bInUseFieldOfViewForLOD ? 1 : 0; }
	void SetPostProcessBlendWeight(float InPostProcessBlendWeight) { PostProcessBlendWeight = InPostProcessBlendWeight; }

	/** The view this camera gives: its world transform (or the owner's control rotation), projection and post-process. */
	virtual void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView);

	UPROPERTY()
	float FieldOfView = 90.0f;
	UPROPERTY()
	float OrthoWidth = 512.0f;
	UPROPERTY()
	float OrthoNearClipPlane = 0.0f;
	UPROPERTY()
	float OrthoFarClipPlane = 2097152.0f;
	UPROPERTY()
	float AspectRatio = 1.777778f;
	UPROPERTY()
	uint8 bConstrainAspectRatio : 1 = 0;
	UPROPERTY()
	uint8 bUseFieldOfViewForLOD : 1 = 1;
	/** The view carries AspectRatioAxisConstraint instead of leaving the choice to the local player. */
	UPROPERTY()
	uint8 bOverrideAspectRatioAxisConstraint : 1 = 0;
	UPROPERTY()
	TEnumAsByte<EAspectRatioAxisConstraint> AspectRatioAxisConstraint = AspectRatio_MaintainXFOV;
	UPROPERTY()
	bool bUsePawnControlRotation = false;
	UPROPERTY()
	TEnumAsByte<ECameraProjectionMode::Type> ProjectionMode = ECameraProjectionMode::Perspective;
	/** 0: the camera's post-process settings are ignored; 1: they apply in full. */
	UPROPERTY()
	float PostProcessBlendWeight = 1.0f;
	UPROPERTY()
	FPostProcessSettings PostProcessSettings;
};
