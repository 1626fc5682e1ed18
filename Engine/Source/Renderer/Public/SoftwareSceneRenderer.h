#pragma once

#include "CoreMinimal.h"
#include "SceneRenderView.h"

class UWorld;

using FSoftwareRenderView = FSceneRenderView;
using FSoftwareRenderOutput = FSceneRenderOutput;

/**
 * A small z-buffered triangle renderer for the game view, scene captures and thumbnails: every visible primitive's
 * render geometry, lit by the world's directional, point, spot and rect lights and its sky light (tinted by the
 * mean colour of its cube, when one is chosen) with a Lambert term and a simple specular; base colour from the
 * section material's "baseColorFactor" (or "BaseColor"/"Color") and "baseColorTexture" with its scale, rotation
 * and offset. Tiles of the image are drawn on worker threads;
 * billboards and sprites after them, as camera-facing quads over the scene.
 */
class FSoftwareSceneRenderer
{
public:
	static bool Render(const UWorld* World, const FSoftwareRenderView& View, FSoftwareRenderOutput& Output);
};
