#pragma once

#include "CoreMinimal.h"
#include "Camera/CameraTypes.h"

class AActor;
class UPrimitiveComponent;
class UWorld;

/** One frame to draw: the camera, the image size and which primitives take part. */
struct FSoftwareRenderView
{
	FMinimalViewInfo View;
	FIntPoint Size = FIntPoint(640, 360);
	FLinearColor Background = FLinearColor(0.02f, 0.02f, 0.03f, 1.0f);
	/** When not empty, only these primitives are drawn (a capture's show-only list). */
	TArray<const UPrimitiveComponent*> ShowOnlyComponents;
	TArray<const AActor*> HiddenActors;
	TArray<const UPrimitiveComponent*> HiddenComponents;
};

/** Linear colour and view depth (centimetres along the view direction; infinity where nothing was drawn). */
struct FSoftwareRenderOutput
{
	FIntPoint Size = FIntPoint(0, 0);
	TArray<FLinearColor> Color;
	TArray<float> Depth;
};

/**
 * A small z-buffered triangle renderer for the game view, scene captures and thumbnails: every visible primitive's
 * render geometry, lit by the world's directional, point, spot and rect lights and its sky light with a Lambert
 * term and a simple specular; base colour from the section material's "baseColorFactor" (or "BaseColor"/"Color")
 * and "baseColorTexture" with its scale, rotation and offset. Tiles of the image are drawn on worker threads.
 */
class FSoftwareSceneRenderer
{
public:
	static bool Render(const UWorld* World, const FSoftwareRenderView& View, FSoftwareRenderOutput& Output);
};
