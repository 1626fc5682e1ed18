#include "Core/HVDrawingModePawn.h"

#include "CineCameraComponent.h"
#include "Components/SceneComponent.h"

AHVDrawingModePawn::AHVDrawingModePawn()
{
	MainCamera->SetupAttachment(SceneRoot);
	MainCamera->SetProjectionMode(ECameraProjectionMode::Orthographic);
	MainCamera->SetOrthoWidth(BaseOrthoWidth);
	// The canvas is laid out in UI units whose short side is 1080, so the width spans the view's height.
	MainCamera->bOverrideAspectRatioAxisConstraint = true;
	MainCamera->AspectRatioAxisConstraint = AspectRatio_MaintainYFOV;
	MainCamera->SetRelativeLocation(FVector::ZeroVector);
	MainCamera->SetRelativeRotation(FRotator(-90.0, -90.0, 0.0));
	MainCamera->bUsePawnControlRotation = false;
	PrimaryActorTick.bCanEverTick = false;
}

void AHVDrawingModePawn::BeginPlay()
{
	Super::BeginPlay();
	SetActorLocation(FVector(0.0, 0.0, CameraHeight));
	SetActorRotation(FRotator::ZeroRotator);
	MainCamera->SetOrthoWidth(BaseOrthoWidth);
}

void AHVDrawingModePawn::ChangeScale(FVector2D NewScale)
{
	// The canvas keeps its zoom within 0.1 to 10; anything else would give an infinite or negative width.
	if (!(NewScale.X > 0.0) || !FMath::IsFinite(NewScale.X))
	{
		return;
	}
	MainCamera->SetOrthoWidth(static_cast<float>(BaseOrthoWidth / NewScale.X));
}

void AHVDrawingModePawn::UpdatePosition(FVector2D MousePosition)
{
	SetActorLocation(FVector(-MousePosition.X, -MousePosition.Y, CameraHeight));
}
