// One sample pass of the path tracer over the furnished ten-room plan at 1920 x 1080, beside a software-renderer
// frame of the same scene and size in the same run, one after the other. The goal: a pass takes at most 25 frames.

#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "PathTracer.h"
#include "SoftwareSceneRenderer.h"
#include "TenRoomScene.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
FEngineTestOptions EmptyWorld()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	return Options;
}

void BM_TenRoomPathTracerPass(benchmark::State& State)
{
	FEngineTestHarness Harness(EmptyWorld());
	HalvorinBenchmark::BuildPlan(Harness.GetWorld());
	FSceneRenderView View;
	View.Size = FIntPoint(int32(State.range(0)), int32(State.range(1)));
	View.View.Location = FVector(1200, -900, 1400);
	View.View.Rotation = FRotator(-45, 90, 0);
	View.View.FOV = 80.0f;
	View.bPostProcess = true;
	FPathTracerSettings Settings;
	Settings.Size = View.Size;
	Settings.SamplesPerPixel = 1 << 20;
	Settings.MaxBounces = 4;

	using FClock = std::chrono::steady_clock;
	FSceneRenderOutput Frame;
	FPathTracer Tracer;
	double PassSeconds = 0.0, FrameSeconds = 0.0, CopySeconds = 0.0;
	for (auto _ : State)
	{
		const FClock::time_point Start = FClock::now();
		benchmark::DoNotOptimize(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Frame));
		const FClock::time_point Rendered = FClock::now();
		// Taking the copy of the scene and building its BVH happen once per render, not per pass.
		Tracer.Begin(Harness.GetWorld(), View.View, Settings);
		const FClock::time_point Copied = FClock::now();
		benchmark::DoNotOptimize(Tracer.RenderPass());
		const FClock::time_point End = FClock::now();
		State.SetIterationTime(std::chrono::duration<double>(End - Copied).count());
		FrameSeconds += std::chrono::duration<double>(Rendered - Start).count();
		CopySeconds += std::chrono::duration<double>(Copied - Rendered).count();
		PassSeconds += std::chrono::duration<double>(End - Copied).count();
	}
	const double Iterations = double(State.iterations());
	State.counters["pass_ms"] = PassSeconds / Iterations * 1e3;
	State.counters["software_frame_ms"] = FrameSeconds / Iterations * 1e3;
	State.counters["scene_copy_ms"] = CopySeconds / Iterations * 1e3;
	State.counters["pass_in_frames"] = FrameSeconds > 0.0 ? PassSeconds / FrameSeconds : 0.0;
	State.counters["triangles"] = Tracer.GetTriangleCount();
}
} // namespace

BENCHMARK(BM_TenRoomPathTracerPass)->Args({1920, 1080})->Args({160, 90})->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
