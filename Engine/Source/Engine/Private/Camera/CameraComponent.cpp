/*
 * Holds a camera's settings and copies them, with its world transform, into a view description
 * each time a view is asked for.
 */
#include "Camera/CameraComponent.h"

#include "GameFramework/Pawn.h"
#include "GameFramework/Controller.h"

void UCameraComponent::SetFieldOfView(float InFieldOfView)
{
	// Up to 360 degrees is stored; FMinimalViewInfo clamps to 179 before it takes a tangent.
	FieldOfView = FMath::Clamp(InFieldOfView, 0.001f, 360.0f);
}

void UCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
	DesiredView.Location = GetComponentLocation();
	DesiredView.Rotation = GetComponentRotation();
	// Control rotation replaces the component's own only when the owner is a pawn with a
	// controller; otherwise the component's rotation stays.
	if (bUsePawnControlRotation)
	{
		const APawn* Pawn = Cast<APawn>(GetOwner());
		if (const AController* Controller = Pawn ? Pawn->GetController() : nullptr)
		{
			DesiredView.Rotation = Controller->GetControlRotation();
		}
	}
	DesiredView.FOV = FieldOfView;
	DesiredView.DesiredFOV = FieldOfView;
	DesiredView.OrthoWidth = OrthoWidth;
	DesiredView.OrthoNearClipPlane = OrthoNearClipPlane;
	DesiredView.OrthoFarClipPlane = OrthoFarClipPlane;
	DesiredView.AspectRatio = AspectRatio;
	DesiredView.bConstrainAspectRatio = bConstrainAspectRatio;
	DesiredView.bUseFieldOfViewForLOD = bUseFieldOfViewForLOD;
	DesiredView.ProjectionMode = ProjectionMode;
	if (bOverrideAspectRatioAxisConstraint)
	{
		DesiredView.AspectRatioAxisConstraint = AspectRatioAxisConstraint.GetValue();
	}
	else
	{
		// Clears what the caller's struct may still hold, so the projection uses its fallback
		// constraint.
		DesiredView.AspectRatioAxisConstraint.Reset();
	}
	DesiredView.PostProcessBlendWeight = PostProcessBlendWeight;
	if (PostProcessBlendWeight > 0.0f)
	{
		DesiredView.PostProcessSettings = PostProcessSettings;
	}
}
