// One 1280 x 720 frame of a furnished ten-room plan through both renderers in the same run: floors, ceilings and
// walls, twenty pieces of furniture of about 1,000 triangles per room, lit by the sun (with its shadows) and a lamp
// per room, seen from above at an angle. The OpenGL run reports its time as a fraction of the software renderer's.

#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "OpenGLContext.h"
#include "OpenGLSceneRenderer.h"
#include "SoftwareSceneRenderer.h"
#include "TenRoomScene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace
{
using HalvorinBenchmark::BuildPlan;

FSceneRenderView PlanView()
{
	FSceneRenderView View;
	View.Size = FIntPoint(1280, 720);
	View.View.Location = FVector(1200, -900, 1400);
	View.View.Rotation = FRotator(-45, 90, 0);
	View.View.FOV = 80.0f;
	View.bPostProcess = true;
	return View;
}

FEngineTestOptions EmptyWorld()
{
	FEngineTestOptions Options;
	Options.ProjectDir = TEXT(ENGINE_EMPTY_PROJECT_DIR);
	Options.Map = TEXT("Empty");
	return Options;
}

/** Milliseconds per software frame, measured by the first benchmark for the second to compare with. */
double SoftwareMilliseconds = 0.0;

double Milliseconds(std::chrono::steady_clock::duration Duration)
{
	return std::chrono::duration<double, std::milli>(Duration).count();
}

double ProcessCpuMilliseconds()
{
	timespec Time;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Time);
	return double(Time.tv_sec) * 1e3 + double(Time.tv_nsec) * 1e-6;
}

void BM_TenRoomFrame_Software(benchmark::State& State)
{
	FEngineTestHarness Harness(EmptyWorld());
	BuildPlan(Harness.GetWorld());
	const FSceneRenderView View = PlanView();
	FSceneRenderOutput Output;
	std::chrono::steady_clock::duration Total{};
	for (auto _ : State)
	{
		const auto Start = std::chrono::steady_clock::now();
		benchmark::DoNotOptimize(FSoftwareSceneRenderer::Render(Harness.GetWorld(), View, Output));
		Total += std::chrono::steady_clock::now() - Start;
	}
	SoftwareMilliseconds = Milliseconds(Total) / double(State.iterations());
	int32 Covered = 0;
	for (float Depth : Output.Depth)
	{
		Covered += Depth < 1e30f ? 1 : 0;
	}
	State.counters["covered_fraction"] = double(Covered) / double(Output.Depth.Num());
}

void BM_TenRoomFrame_OpenGL(benchmark::State& State)
{
	// Kept for the process, as the application keeps its headless context.
	static FString Error;
	static FOpenGLContext* Context = FOpenGLContext::CreateHeadless(Error).Release();
	FOpenGLSceneRenderer Renderer;
	if (!Context || !Context->MakeCurrent() || !Renderer.Initialize(&Error))
	{
		State.SkipWithError(FStringToUTF8(Error).c_str());
		return;
	}
	{
		FEngineTestHarness Harness(EmptyWorld());
		BuildPlan(Harness.GetWorld());
		const FSceneRenderView View = PlanView();
		// The first frame uploads the meshes and draws the shadow maps; later frames keep them, as in the application.
		Renderer.Render(Harness.GetWorld(), View);
		Renderer.Finish();
		std::chrono::steady_clock::duration Total{};
		const double CpuStart = ProcessCpuMilliseconds();
		for (auto _ : State)
		{
			const auto Start = std::chrono::steady_clock::now();
			benchmark::DoNotOptimize(Renderer.Render(Harness.GetWorld(), View));
			Renderer.Finish();
			Total += std::chrono::steady_clock::now() - Start;
		}
		const double Frame = Milliseconds(Total) / double(State.iterations());
		State.counters["frame_ms"] = Frame;
		// All threads' processor time per frame, the driver's included: the work a frame is, whatever else the machine runs.
		State.counters["cpu_ms"] = (ProcessCpuMilliseconds() - CpuStart) / double(State.iterations());
		State.counters["triangles"] = Renderer.GetLastFrameStats().Triangles;
		State.counters["shadow_maps"] = Renderer.GetLastFrameStats().ShadowMapsKept + Renderer.GetLastFrameStats().ShadowMapsDrawn;
		State.counters["shadow_maps_drawn"] = Renderer.GetLastFrameStats().ShadowMapsDrawn;
		if (SoftwareMilliseconds > 0.0)
		{
			State.counters["fraction_of_software"] = Frame / SoftwareMilliseconds;
		}
	}
	// The renderer's objects go while its context is current.
	Context->MakeCurrent();
}
} // namespace

BENCHMARK(BM_TenRoomFrame_Software)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenRoomFrame_OpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
