#pragma once

#include "CoreMinimal.h"

class FSlateWindowElementList;
class UTextureRenderTarget2D;
class USceneCaptureComponent2D;
class UGameViewportClient;
struct FMinimalViewInfo;

/**
 * Whole frames of the game viewport: the 3D scene from the local player's view, with the user interface's draw
 * elements over it when given, as sRGB pixels. Also takes the pending screenshot at the end of every engine frame.
 */
class FViewportFrameRenderer
{
public:
	/** The view the local player sees: its view target's camera component, else its view point at 90 degrees. */
	static bool GetPlayerView(const UGameViewportClient* Viewport, FMinimalViewInfo& OutView);

	/** Draws the scene (and UserInterface over it, when not null) at Size; false without a world to draw. */
	static bool RenderFrame(const UGameViewportClient* Viewport, FIntPoint Size, const FSlateWindowElementList* UserInterface, TArray<FColor>& OutPixels);

	/** Takes a requested screenshot now: draws it at the requested size, writes the PNG and reports it processed. */
	static void ProcessScreenshotRequest();

	/** Draws a scene capture into its target as its capture source asks (colour, depth, or colour with depth). */
	static bool RenderSceneCapture(USceneCaptureComponent2D& Capture, UTextureRenderTarget2D& Target, const FMinimalViewInfo& View);

	/** Hooks ProcessScreenshotRequest into the end of every engine frame and draws scene captures; once. */
	static void RegisterEngineHooks();
};
