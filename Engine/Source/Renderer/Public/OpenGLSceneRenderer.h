#pragma once

#include "CoreMinimal.h"
#include "SceneRenderView.h"
#include "Templates/UniquePtr.h"

class UWorld;

/**
 * The 3D view on OpenGL (4.5 core, 3.3 core at least) in whichever context is current: the scene's meshes with
 * their materials (base colour, metallic and roughness, normal, emissive and metallic-roughness textures with
 * their transforms, opacity and masked alpha), mip-mapped filtered textures; the sun with cascaded shadow maps,
 * point, spot and rect lights with shadows for the nearest few; the sky light's cube as prefiltered image-based
 * light and background; back-face culling; then exposure, colour grading, the tone curve, the vignette and the
 * selection outline. Opaque surfaces are drawn once into a G-buffer (which is also the depth pass) and lit per pixel
 * by the lights that reach each small tile of the screen; translucent ones are shaded as they are drawn, over it,
 * and billboards and sprites after them as unlit camera-facing quads.
 * Meshes, textures and shadow maps are kept while they do not change.
 */
class FOpenGLSceneRenderer
{
public:
	/** What the last frame did, for tests and the benchmark. */
	struct FFrameStats
	{
		int32 DrawnPrimitives = 0;
		int32 Triangles = 0;
		int32 ShadowMapsDrawn = 0;
		int32 ShadowMapsKept = 0;
		int32 Cascades = 0;
		int32 MeshUploads = 0;
	};

	FOpenGLSceneRenderer();
	/** Frees the OpenGL objects: the context it was initialised in must be current. */
	~FOpenGLSceneRenderer();

	/** Builds the programs in the current context; false (with the reason) below OpenGL 3.3 core or on a build error. */
	bool Initialize(FString* OutError = nullptr);
	bool IsInitialized() const;

	/** Draws World as View sees it into the renderer's own framebuffers; false when they cannot be made at that size. */
	bool Render(const UWorld* World, const FSceneRenderView& View);

	/** The last frame as sRGB pixels, top row first (post-processed as the view asked, with any interface over it). */
	bool ReadPixels(TArray<FColor>& OutPixels) const;
	/** The last frame's linear colour (scene light, or the post-processed image decoded) and view depth. */
	bool ReadOutput(FSceneRenderOutput& OutOutput) const;

	/** Puts the interface's straight-alpha sRGB pixels (top row first, the frame's size) over the last frame. */
	bool CompositeInterface(const TArray<FColor>& Pixels, FIntPoint Size);
	/** Copies the last frame to the current context's window framebuffer, scaled to WindowSize. */
	void PresentToWindow(FIntPoint WindowSize) const;

	/** Waits until the driver has finished drawing the last frame (for timing it). */
	void Finish() const;

	const FFrameStats& GetLastFrameStats() const;

private:
	struct FImpl;
	TUniquePtr<FImpl> Impl;
};
