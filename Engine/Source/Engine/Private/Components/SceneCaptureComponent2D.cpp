#include "Components/SceneCaptureComponent2D.h"

#include "Engine/TextureRenderTarget2D.h"

namespace
{
FSceneCaptureRenderer::FRenderFunction& RenderHook()
{
	static FSceneCaptureRenderer::FRenderFunction Hook;
	return Hook;
}
} // namespace

void FSceneCaptureRenderer::Set(FRenderFunction InRender)
{
	RenderHook() = MoveTemp(InRender);
}

void FSceneCaptureRenderer::Reset()
{
	RenderHook() = nullptr;
}

bool FSceneCaptureRenderer::IsSet()
{
	return (bool)RenderHook();
}

bool FSceneCaptureRenderer::Render(USceneCaptureComponent2D& Capture, UTextureRenderTarget2D& Target, const FMinimalViewInfo& View)
{
	// A copy keeps the hook alive even if the renderer replaces it while drawing.
	const FRenderFunction Hook = RenderHook();
	return Hook ? Hook(Capture, Target, View) : false;
}

FMinimalViewInfo USceneCaptureComponent2D::GetCaptureView() const
{
	FMinimalViewInfo View;
	View.Location = GetComponentLocation();
	View.Rotation = GetComponentRotation();
	View.FOV = FOVAngle;
	View.DesiredFOV = FOVAngle;
	View.OrthoWidth = OrthoWidth;
	View.ProjectionMode = ProjectionType;
	// A capture's angle and width are horizontal, whatever the local player prefers for the game view.
	View.AspectRatioAxisConstraint = AspectRatio_MaintainXFOV;
	if (bOverride_CustomNearClippingPlane)
	{
		View.PerspectiveNearClipPlane = CustomNearClippingPlane;
	}
	const UTextureRenderTarget2D* Target = TextureTarget;
	if (Target && Target->SizeX > 0 && Target->SizeY > 0)
	{
		View.AspectRatio = float(Target->SizeX) / float(Target->SizeY);
	}
	View.PostProcessBlendWeight = PostProcessBlendWeight;
	if (PostProcessBlendWeight > 0.0f)
	{
		View.PostProcessSettings = PostProcessSettings;
	}
	return View;
}

void USceneCaptureComponent2D::CaptureScene()
{
	UTextureRenderTarget2D* Target = TextureTarget;
	if (!Target)
	{
		return;
	}
	LastCaptureView = GetCaptureView();
	if (!FSceneCaptureRenderer::Render(*this, *Target, LastCaptureView))
	{
		Target->UpdateResourceImmediate(true);
	}
	bCameraCutThisFrame = 0;
	// This capture already shows the latest move and satisfies any deferred request.
	bMovedSinceCapture = false;
	bCaptureRequested = false;
	++CaptureCount;
}
