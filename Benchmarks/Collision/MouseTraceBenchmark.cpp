// The mouse ray of the 3D view: a 10,000 cm complex trace with face indices, as hovering and picking run it every
// frame, against 200 furnished rooms (floor, hidden ceiling, four walls, ten pieces of furniture of about a thousand
// triangles each), and the same rays in a level ten times as large (2,000 rooms, the extra ones behind the first
// 200), timed beside the 200 rooms: the tree of the world's bounds should make the cost grow with what the ray
// passes, not with the level. The ray against one furniture mesh's hierarchy alone is measured as well.
#include "CoreMinimal.h"
#include "AlternatingBenchmark.h"
#include "Collision/CollisionTriangleMesh.h"
#include "Components/StaticMeshComponent.h"
#include "Engine/CollisionProfile.h"
#include "Engine/StaticMesh.h"
#include "Engine/World.h"
#include "GameFramework/Actor.h"
#include "Math/RandomStream.h"
#include "UObject/UObjectGlobals.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int32 RoomsX = 20;
constexpr int32 RoomsY = 10;
constexpr int32 LargeRoomsY = 100;
constexpr double RoomSize = 500.0;
constexpr double WallHeight = 280.0;
constexpr double TraceLength = 10000.0;

UStaticMesh* BuildMesh(const FStaticMeshBuildData& Data)
{
	UStaticMesh* Mesh = NewObject<UStaticMesh>();
	Mesh->AddToRoot();
	Mesh->BuildFromData(Data);
	return Mesh;
}

/** A unit grid in XY, Cells x Cells. */
UStaticMesh* MakeGrid(int32 Cells)
{
	FStaticMeshBuildData Data;
	for (int32 Y = 0; Y <= Cells; ++Y)
	{
		for (int32 X = 0; X <= Cells; ++X)
		{
			Data.Positions.Add(FVector3f((float)X / Cells, (float)Y / Cells, 0.0f));
		}
	}
	for (int32 Y = 0; Y < Cells; ++Y)
	{
		for (int32 X = 0; X < Cells; ++X)
		{
			const uint32 V = (uint32)(Y * (Cells + 1) + X);
			Data.Indices.Append({V, V + 1, V + Cells + 2, V, V + Cells + 2, V + Cells + 1});
		}
	}
	return BuildMesh(Data);
}

/** A unit cube from (0, 0, 0) to (1, 1, 1). */
UStaticMesh* MakeCube()
{
	FStaticMeshBuildData Data;
	for (int32 Corner = 0; Corner < 8; ++Corner)
	{
		Data.Positions.Add(FVector3f((float)(Corner & 1), (float)((Corner >> 1) & 1), (float)((Corner >> 2) & 1)));
	}
	Data.Indices = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4, 2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
	return BuildMesh(Data);
}

/** A lumpy sphere of radius about 40 with 2 x Rings x Segments triangles: a stand-in for a furniture model. */
FStaticMeshBuildData MakeFurnitureData(int32 Rings, int32 Segments)
{
	FStaticMeshBuildData Data;
	for (int32 Ring = 0; Ring <= Rings; ++Ring)
	{
		const double Theta = UE_DOUBLE_PI * Ring / Rings;
		for (int32 Segment = 0; Segment <= Segments; ++Segment)
		{
			const double Phi = 2.0 * UE_DOUBLE_PI * Segment / Segments;
			const double Radius = 40.0 + 4.0 * FMath::Sin(5.0 * Phi) * FMath::Sin(3.0 * Theta);
			Data.Positions.Add(FVector3f((float)(Radius * FMath::Sin(Theta) * FMath::Cos(Phi)), (float)(Radius * FMath::Sin(Theta) * FMath::Sin(Phi)), (float)(Radius * FMath::Cos(Theta) + 45.0)));
		}
	}
	for (int32 Ring = 0; Ring < Rings; ++Ring)
	{
		for (int32 Segment = 0; Segment < Segments; ++Segment)
		{
			const uint32 V = (uint32)(Ring * (Segments + 1) + Segment);
			const uint32 Below = V + Segments + 1;
			Data.Indices.Append({V, Below, V + 1, V + 1, Below, Below + 1});
		}
	}
	return Data;
}

void AddMesh(UWorld* World, UStaticMesh* Mesh, const FTransform& Transform, FName Profile)
{
	AActor* Actor = World->SpawnActor<AActor>();
	UStaticMeshComponent* Component = NewObject<UStaticMeshComponent>(Actor);
	Actor->SetRootComponent(Component);
	Component->SetStaticMesh(Mesh);
	Component->RegisterComponent();
	Component->SetWorldTransform(Transform);
	Component->SetCollisionProfileName(Profile);
}

/** Rooms in a block 20 wide and Rows deep, each with its floor, ceiling, walls and furniture, built once for all runs. */
UWorld* GetFurnishedWorld(int32 Rows = RoomsY)
{
	static TMap<int32, UWorld*> Worlds;
	if (UWorld** Found = Worlds.Find(Rows))
	{
		return *Found;
	}
	UWorld* World = UWorld::CreateWorld(EWorldType::Game, false);
	Worlds.Add(Rows, World);
	World->BeginPlay();
	UStaticMesh* Grid = MakeGrid(10);
	UStaticMesh* Cube = MakeCube();
	UStaticMesh* Furniture = BuildMesh(MakeFurnitureData(20, 25));
	FRandomStream Random(1234);
	for (int32 RoomY = 0; RoomY < Rows; ++RoomY)
	{
		for (int32 RoomX = 0; RoomX < RoomsX; ++RoomX)
		{
			const FVector Origin(RoomX * RoomSize, RoomY * RoomSize, 0.0);
			AddMesh(World, Grid, FTransform(FRotator::ZeroRotator, Origin, FVector(RoomSize, RoomSize, 1)), UCollisionProfile::BlockAll_ProfileName);
			// The ceiling is hidden from the camera's traces, as the plan and overview modes do.
			AddMesh(World, Grid, FTransform(FRotator::ZeroRotator, Origin + FVector(0, 0, WallHeight), FVector(RoomSize, RoomSize, 1)), UCollisionProfile::NoCollision_ProfileName);
			AddMesh(World, Cube, FTransform(FRotator::ZeroRotator, Origin, FVector(RoomSize, 20, WallHeight)), UCollisionProfile::BlockAll_ProfileName);
			AddMesh(World, Cube, FTransform(FRotator::ZeroRotator, Origin + FVector(0, RoomSize - 20, 0), FVector(RoomSize, 20, WallHeight)), UCollisionProfile::BlockAll_ProfileName);
			AddMesh(World, Cube, FTransform(FRotator::ZeroRotator, Origin, FVector(20, RoomSize, WallHeight)), UCollisionProfile::BlockAll_ProfileName);
			AddMesh(World, Cube, FTransform(FRotator::ZeroRotator, Origin + FVector(RoomSize - 20, 0, 0), FVector(20, RoomSize, WallHeight)), UCollisionProfile::BlockAll_ProfileName);
			for (int32 Item = 0; Item < 10; ++Item)
			{
				const FVector At = Origin + FVector(Random.FRandRange(60, RoomSize - 60), Random.FRandRange(60, RoomSize - 60), 0.0);
				AddMesh(World, Furniture, FTransform(FRotator(0, Random.FRandRange(0, 360), 0), At, FVector(Random.FRandRange(0.6, 1.4))), UCollisionProfile::BlockAll_ProfileName);
			}
		}
	}
	return World;
}

/** Mouse rays from a camera looking down at the block from above one side, aimed at random floor points. */
TArray<TPair<FVector, FVector>> MakeMouseRays(int32 Count)
{
	TArray<TPair<FVector, FVector>> Rays;
	FRandomStream Random(99);
	const FVector Camera(RoomsX * RoomSize * 0.5, -1500.0, 2500.0);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		const FVector Target(Random.FRandRange(0, RoomsX * RoomSize), Random.FRandRange(0, RoomsY * RoomSize * 0.6), 0.0);
		Rays.Add(TPair<FVector, FVector>(Camera, Camera + (Target - Camera).GetSafeNormal() * TraceLength));
	}
	return Rays;
}

/** Traces the next of Rays in World, as the view does each frame. */
struct FMouseTracer
{
	UWorld* World = nullptr;
	const TArray<TPair<FVector, FVector>>* Rays = nullptr;
	int32 Next = 0;
	int64 Traces = 0;
	int64 Hits = 0;

	void operator()()
	{
		FCollisionQueryParams Params(SCENE_QUERY_STAT(MouseTrace), true);
		Params.bReturnFaceIndex = true;
		const TPair<FVector, FVector>& Ray = (*Rays)[Next];
		Next = (Next + 1) % Rays->Num();
		FHitResult Hit;
		Hits += World->LineTraceSingleByChannel(Hit, Ray.Key, Ray.Value, ECC_Visibility, Params) ? 1 : 0;
		++Traces;
		benchmark::DoNotOptimize(Hit);
	}
};

void BM_MouseTraceFurnishedRooms(benchmark::State& State)
{
	const TArray<TPair<FVector, FVector>> Rays = MakeMouseRays(256);
	FMouseTracer Tracer{GetFurnishedWorld(), &Rays};
	for (auto _ : State)
	{
		Tracer();
	}
	State.counters["HitRate"] = benchmark::Counter((double)Tracer.Hits / FMath::Max<int64>(1, Tracer.Traces));
	State.counters["Components"] = benchmark::Counter(RoomsX * RoomsY * 16);
}
BENCHMARK(BM_MouseTraceFurnishedRooms)->Unit(benchmark::kMicrosecond);

void BM_MouseTraceTenTimesTheRooms(benchmark::State& State)
{
	const TArray<TPair<FVector, FVector>> Rays = MakeMouseRays(256);
	FMouseTracer Large{GetFurnishedWorld(LargeRoomsY), &Rays};
	FMouseTracer Small{GetFurnishedWorld(), &Rays};
	HalvorinBenchmark::RunAlternating(State, 256, Large, Small);
	State.counters["HitRate"] = benchmark::Counter((double)Large.Hits / FMath::Max<int64>(1, Large.Traces));
	State.counters["Components"] = benchmark::Counter(RoomsX * LargeRoomsY * 16);
}
BENCHMARK(BM_MouseTraceTenTimesTheRooms)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_RayAgainstOneFurnitureHierarchy(benchmark::State& State)
{
	const FStaticMeshBuildData Data = MakeFurnitureData(20, 25);
	TArray<FVector> Vertices;
	for (const FVector3f& Position : Data.Positions)
	{
		Vertices.Add(FVector(Position.X, Position.Y, Position.Z));
	}
	TArray<int32> Indices;
	for (uint32 Index : Data.Indices)
	{
		Indices.Add((int32)Index);
	}
	FCollisionTriangleMesh Mesh;
	Mesh.Build(Vertices, Indices);
	FRandomStream Random(7);
	TArray<TPair<FVector, FVector>> Rays;
	for (int32 Index = 0; Index < 256; ++Index)
	{
		const FVector Start(Random.FRandRange(-200, 200), -500.0, Random.FRandRange(0, 100));
		Rays.Add(TPair<FVector, FVector>(Start, FVector(Random.FRandRange(-60, 60), 0.0, Random.FRandRange(0, 100)) + (FVector(0, 1, 0) * TraceLength)));
	}
	int32 Next = 0;
	for (auto _ : State)
	{
		FTriangleMeshHit Hit;
		benchmark::DoNotOptimize(Mesh.LineTrace(Rays[Next].Key, Rays[Next].Value, Hit));
		Next = (Next + 1) % Rays.Num();
	}
}
BENCHMARK(BM_RayAgainstOneFurnitureHierarchy)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
