#pragma once

#include "CoreMinimal.h"
#include "Camera/CameraTypes.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class UWorld;
struct FPathTracerScene;

/** How one offline render is made: its size, how many sample passes and bounces, and the seed of its samples. */
struct FPathTracerSettings
{
	FIntPoint Size = FIntPoint(1920, 1080);
	/** Sample passes; every pass adds one sample to every pixel. */
	int32 SamplesPerPixel = 64;
	/** Surface interactions after the first hit; 0 gives direct light only. */
	int32 MaxBounces = 4;
	/** The same seed and scene give the same pixels, however many threads draw them. */
	uint32 Seed = 1;
	int32 TileSize = 32;
	/** Worker threads per pass; 0 takes one per hardware thread (at most 16). */
	int32 ThreadCount = 0;
	/** Exposure, tone curve and colour grading of the view and the world's post-process volumes. */
	bool bPostProcess = true;
	/** Seen where camera rays leave the scene and no sky light cube is set. */
	FLinearColor Background = FLinearColor(0.0f, 0.0f, 0.0f, 1.0f);
};

/**
 * A progressive path tracer on the CPU. Begin copies what it needs of the world (meshes in world space with their
 * materials, the lights, the sky light's cube, the view and its post-process settings), so the game may change or
 * destroy the scene while the render runs. Passes are drawn in tiles on worker threads; each pixel's samples come
 * from a generator seeded by the seed, the pixel and the pass, so the image never depends on thread timing.
 */
class FPathTracer
{
public:
	FPathTracer();
	~FPathTracer();
	FPathTracer(const FPathTracer&) = delete;
	FPathTracer& operator=(const FPathTracer&) = delete;

	/** Takes the copy of the scene as View sees it; false (nothing to render) without a world or with an empty size. */
	bool Begin(const UWorld* World, const FMinimalViewInfo& View, const FPathTracerSettings& Settings);

	/** Draws the next pass on the calling thread and its workers; false when every pass is done or the render was cancelled. */
	bool RenderPass();
	/** Draws the remaining passes on a background thread; progress and the image may be read meanwhile. */
	void StartAsync();
	/** Stops after the tiles in flight; the image keeps the passes completed so far. */
	void Cancel();
	/** Waits for the background thread, if any. */
	void Wait();

	bool IsRunning() const { return bRunning.load(); }
	bool IsCancelled() const { return bCancelled.load(); }
	/** All passes done and not cancelled. */
	bool IsComplete() const;
	/** Fraction of all tiles of all passes drawn, 0 to 1. */
	float GetProgress() const;
	int32 GetCompletedPasses() const { return CompletedPasses.load(); }
	int32 GetTriangleCount() const;
	FIntPoint GetSize() const { return Settings.Size; }

	/** The mean of the completed passes in linear scene colour (black before the first). */
	void GetLinearPixels(TArray<FLinearColor>& OutPixels) const;
	/** The displayed image, top row first: post-processed when the settings ask, sRGB-encoded; false before the first pass. */
	bool GetPixels(TArray<FColor>& OutPixels) const;

private:
	void DrawTile(int32 Pass, int32 Tile);

	FPathTracerSettings Settings;
	std::unique_ptr<FPathTracerScene> Scene;
	/** Sums of the samples of the completed passes, per pixel (alpha unused), read under ImageLock. */
	TArray<FLinearColor> Accumulated;
	/** The pass being drawn; added to Accumulated when the whole pass is done. */
	TArray<FLinearColor> PassSamples;
	mutable std::mutex ImageLock;
	std::atomic<int32> CompletedPasses{0};
	std::atomic<int32> CompletedTiles{0};
	std::atomic<bool> bCancelled{false};
	std::atomic<bool> bRunning{false};
	int32 TilesX = 0;
	int32 TilesY = 0;
	std::thread Driver;
};
