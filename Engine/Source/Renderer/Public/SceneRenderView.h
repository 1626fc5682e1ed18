#pragma once

#include "CoreMinimal.h"
#include "Camera/CameraTypes.h"

class AActor;
class UPrimitiveComponent;

/** One frame to draw: the camera, the image size and which primitives take part. */
struct FSceneRenderView
{
	FMinimalViewInfo View;
	FIntPoint Size = FIntPoint(640, 360);
	FLinearColor Background = FLinearColor(0.02f, 0.02f, 0.03f, 1.0f);
	/** When not empty, only these primitives are drawn (a capture's show-only list). */
	TArray<const UPrimitiveComponent*> ShowOnlyComponents;
	TArray<const AActor*> HiddenActors;
	TArray<const UPrimitiveComponent*> HiddenComponents;
	/** Exposure, tone curve, colour grading and vignette from the world's and the view's post-process settings. */
	bool bPostProcess = false;
	/** Unlit lines of every triangle instead of lit surfaces. */
	bool bWireframe = false;
	/** Drawn around primitives marked for custom depth (the selection). */
	FLinearColor SelectionOutlineColor = FLinearColor(1.0f, 0.55f, 0.05f, 1.0f);
};

/** Linear colour and view depth (centimetres along the view direction; infinity where nothing was drawn). */
struct FSceneRenderOutput
{
	FIntPoint Size = FIntPoint(0, 0);
	TArray<FLinearColor> Color;
	TArray<float> Depth;
};
