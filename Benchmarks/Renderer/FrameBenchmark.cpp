// One 1280 x 720 frame of a furnished ten-room plan through both renderers in the same run: floors, ceilings and
// walls, twenty pieces of furniture of about 1,000 triangles per room, lit by the sun (with its shadows) and a lamp
// per room, seen from above at an angle. The OpenGL run reports its time as a fraction of the software renderer's.

#include "Components/PointLightComponent.h"
#include "Engine/DirectionalLight.h"
#include "Engine/PointLight.h"
#include "Engine/World.h"
#include "EngineTestHarness.h"
#include "GameFramework/Actor.h"
#include "Materials/Material.h"
#include "OpenGLContext.h"
#include "OpenGLSceneRenderer.h"
#include "ProceduralMeshComponent.h"
#include "SoftwareSceneRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>

namespace
{
struct FMeshData
{
	TArray<FVector> Vertices;
	TArray<FVector> Normals;
	TArray<int32> Triangles;
};

void AddBox(FMeshData& Mesh, const FVector& Centre, const FVector& Half)
{
	const FVector Axes[3] = {FVector(1, 0, 0), FVector(0, 1, 0), FVector(0, 0, 1)};
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		for (double Sign : {-1.0, 1.0})
		{
			const FVector Normal = Axes[Axis] * Sign;
			const FVector U = Axes[(Axis + 1) % 3] * Half[(Axis + 1) % 3];
			const FVector V = Axes[(Axis + 2) % 3] * Half[(Axis + 2) % 3];
			const FVector Face = Centre + Normal * Half[Axis];
			const int32 First = Mesh.Vertices.Num();
			Mesh.Vertices.Append({Face - U - V, Face + U - V, Face + U + V, Face - U + V});
			Mesh.Normals.Append({Normal, Normal, Normal, Normal});
			Mesh.Triangles.Append({First, First + 1, First + 2, First, First + 2, First + 3});
		}
	}
}

/** A rounded piece of furniture: an ellipsoid of 20 rings by 25 segments, 1,000 triangles. */
void AddPiece(FMeshData& Mesh, const FVector& Centre, const FVector& Half)
{
	constexpr int32 Rings = 20;
	constexpr int32 Segments = 25;
	const int32 First = Mesh.Vertices.Num();
	for (int32 Ring = 0; Ring <= Rings; ++Ring)
	{
		const double Theta = UE_PI * Ring / Rings;
		for (int32 Segment = 0; Segment <= Segments; ++Segment)
		{
			const double Phi = 2.0 * UE_PI * Segment / Segments;
			const FVector Unit(FMath::Sin(Theta) * FMath::Cos(Phi), FMath::Sin(Theta) * FMath::Sin(Phi), FMath::Cos(Theta));
			Mesh.Vertices.Add(Centre + Unit * Half);
			Mesh.Normals.Add((Unit / Half).GetSafeNormal());
		}
	}
	for (int32 Ring = 0; Ring < Rings; ++Ring)
	{
		for (int32 Segment = 0; Segment < Segments; ++Segment)
		{
			const int32 A = First + Ring * (Segments + 1) + Segment;
			const int32 B = A + Segments + 1;
			Mesh.Triangles.Append({A, A + 1, B, A + 1, B + 1, B});
		}
	}
}

void BuildPlan(UWorld* World)
{
	UMaterial* Material = NewObject<UMaterial>();
	Material->DeclareVectorParameter(TEXT("baseColorFactor"), FLinearColor(0.7f, 0.65f, 0.6f, 1.0f));
	World->SpawnActor<ADirectionalLight>(FVector::ZeroVector, FRotator(-50, 30, 0));
	for (int32 Room = 0; Room < 10; ++Room)
	{
		const FVector Origin((Room % 5) * 600.0, (Room / 5) * 600.0, 0.0);
		AActor* Actor = World->SpawnActor<AActor>(FVector::ZeroVector, FRotator::ZeroRotator);
		UProceduralMeshComponent* Component = NewObject<UProceduralMeshComponent>(Actor);
		Actor->SetRootComponent(Component);
		Component->RegisterComponent();
		FMeshData Mesh;
		AddBox(Mesh, Origin + FVector(0, 0, -5), FVector(300, 300, 5));
		AddBox(Mesh, Origin + FVector(-300, 0, 140), FVector(10, 300, 140));
		AddBox(Mesh, Origin + FVector(300, 0, 140), FVector(10, 300, 140));
		AddBox(Mesh, Origin + FVector(0, -300, 140), FVector(300, 10, 140));
		AddBox(Mesh, Origin + FVector(0, 300, 140), FVector(300, 10, 140));
		for (int32 Item = 0; Item < 20; ++Item)
		{
			AddPiece(Mesh, Origin + FVector(-240 + (Item % 5) * 120, -240 + (Item / 5) * 120, 40), FVector(40, 30, 40));
		}
		Component->CreateMeshSection(0, Mesh.Vertices, Mesh.Triangles, Mesh.Normals, {}, {}, {}, false);
		Component->SetMaterial(0, Material);
		APointLight* Lamp = World->SpawnActor<APointLight>(Origin + FVector(0, 0, 250), FRotator::ZeroRotator);
		Lamp->GetPointLightComponent()->SetIntensity(40.0f);
		Lamp->GetPointLightComponent()->SetAttenuationRadius(600.0f);
	}
}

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
