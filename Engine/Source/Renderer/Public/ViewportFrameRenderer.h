#pragma once

#include "CoreMinimal.h"

class FSlateWindowElementList;
class UTextureRenderTarget2D;
class UWorld;
class USceneCaptureComponent2D;
class UGameViewportClient;
struct FMinimalViewInfo;
struct FSceneRenderOutput;
struct FSceneRenderView;

/**
 * Whole frames of the game viewport: the 3D scene from the local player's view, with the user interface's draw
 * elements over it when given, as sRGB pixels. Also takes the pending screenshot at the end of every engine frame.
 *
 * The scene is drawn on OpenGL: in the window's context when the window has one, else in a headless context on
 * EGL's surfaceless platform. Where no context can be made, or when the software renderer is asked for (the
 * -softwarerenderer option, or HALVORIN_SOFTWARE_RENDERER=1), the software renderer draws instead. While the
 * viewport's path-tracing show flag is set, frames show the progressive path-traced view instead of the scene once
 * its first pass is done (FProgressivePathTracedView); the user interface is drawn over it as usual.
 */
class FViewportFrameRenderer
{
public:
	/** The view the local player sees: its view target's camera component, else its view point at 90 degrees. */
	static bool GetPlayerView(const UGameViewportClient* Viewport, FMinimalViewInfo& OutView);

	/** Makes every later frame, capture and screenshot use the software renderer (or OpenGL again where it can). */
	static void SetForceSoftwareRenderer(bool bForce);
	/** Whether the software renderer is asked for, by the call above, the command line or the environment. */
	static bool IsSoftwareRendererForced();
	/** Whether frames, captures and screenshots are drawn on OpenGL: the headless context exists (logged once if not). */
	static bool IsUsingOpenGL();

	/** Draws World as View sees it on the renderer in use (post-processed when the view asks) into Output. */
	static bool RenderScene(const UWorld* World, const FSceneRenderView& View, FSceneRenderOutput& Output);

	/** Draws the scene (and UserInterface over it, when not null) at Size; false without a world to draw. */
	static bool RenderFrame(const UGameViewportClient* Viewport, FIntPoint Size, const FSlateWindowElementList* UserInterface, TArray<FColor>& OutPixels);

	/**
	 * Draws the frame into the OpenGL context current on this thread (the window's) and copies it to the window's
	 * framebuffer; the caller swaps. False when that context cannot draw the scene (the caller then shows
	 * RenderFrame's pixels instead). With OutPixels the composed frame is also read back (top row first), for
	 * whatever must sample what the window shows.
	 */
	static bool DrawFrameInCurrentContext(const UGameViewportClient* Viewport, FIntPoint Size, const FSlateWindowElementList* UserInterface, TArray<FColor>* OutPixels = nullptr);
	/** Prepares DrawFrameInCurrentContext in the current context; false (logged) when it cannot draw the scene there. */
	static bool CanDrawInCurrentContext();
	/** Frees what DrawFrameInCurrentContext made, while the window's context is still current. */
	static void ReleaseCurrentContextRenderer();

	/** Takes a requested screenshot now: draws it at the requested size, writes the PNG and reports it processed. */
	static void ProcessScreenshotRequest();

	/** Draws a scene capture into its target as its capture source asks (colour, depth, or colour with depth). */
	static bool RenderSceneCapture(USceneCaptureComponent2D& Capture, UTextureRenderTarget2D& Target, const FMinimalViewInfo& View);

	/** Hooks ProcessScreenshotRequest into the end of every engine frame and draws scene captures; once. */
	static void RegisterEngineHooks();
};
