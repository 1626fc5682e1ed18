#pragma once

#include "CoreMinimal.h"
#include "PathTracer.h"
#include "UObject/WeakObjectPtrTemplates.h"

#include <memory>

class UGameViewportClient;
class UWorld;

/**
 * The game viewport's 3D view drawn by the path tracer while its path-tracing show flag is set. Passes are added on
 * background threads while the game ticks; each frame shows the mean of the passes finished so far, and none until
 * the first one is (the rasteriser's picture stays meanwhile). The render starts again whenever the camera, its
 * lens, the view size or the scene changes (while it keeps changing, once it holds still), stops at a pass count,
 * and stops (its threads joined) when the flag is cleared, the world ends or the viewport goes.
 */
class FProgressivePathTracedView
{
public:
	/** The game viewport's view. */
	static FProgressivePathTracedView& Get();

	FProgressivePathTracedView() = default;
	~FProgressivePathTracedView();
	FProgressivePathTracedView(const FProgressivePathTracedView&) = delete;
	FProgressivePathTracedView& operator=(const FProgressivePathTracedView&) = delete;

	/**
	 * Called once a frame with the player's view: (re)starts or stops the render as the flag and the signature
	 * say, and gives the image to show (top row first, sRGB). False while the rasteriser's picture is to be shown.
	 */
	bool GetFrame(const UGameViewportClient* Viewport, const FMinimalViewInfo& View, FIntPoint Size, TArray<FColor>& OutPixels);
	/** Stops when the flag is cleared, or the viewport or its world is gone; for the end of every engine frame. */
	void StopIfUnwanted();
	/** Cancels the render, joins its threads and frees its copy of the scene. */
	void Stop();

	/** The render in flight, or null. */
	FPathTracer* GetTracer() const { return Tracer.get(); }
	/** How many times the render was (re)started. */
	int32 GetRestartCount() const { return RestartCount; }

	/** The passes after which a render stops adding samples (at least 1). */
	static void SetMaxPasses(int32 Passes);
	static int32 GetMaxPasses();
	/** What the view renders with at Size: the tracer's defaults, the pass cap, and a core left for the game. */
	static FPathTracerSettings MakeSettings(FIntPoint Size);

	/**
	 * A cheap number that changes with the camera (transform, projection, lens and post-process settings), the
	 * size, and the scene: what is visible, where it is, its render state, materials and lights.
	 */
	static uint64 ComputeSignature(const UWorld* World, const FMinimalViewInfo& View, FIntPoint Size);

private:
	void StopRender();

	std::unique_ptr<FPathTracer> Tracer;
	TWeakObjectPtr<UGameViewportClient> RenderedViewport;
	TWeakObjectPtr<UWorld> RenderedWorld;
	/** The signature the render in flight was started with. */
	uint64 Signature = 0;
	/** The previous frame's signature, and whether it differed from the one before. */
	uint64 LastSignature = 0;
	bool bChangedBefore = false;
	int32 RestartCount = 0;
	/** The image of ShownPasses passes, kept so frames between passes do not convert it again. */
	TArray<FColor> Shown;
	int32 ShownPasses = 0;
};
