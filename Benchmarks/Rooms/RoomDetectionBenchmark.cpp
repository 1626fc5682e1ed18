// The loop finding of the room detection over a 100 x 100 cell grid of joined walls (20,200 walls, 10,000 rooms),
// beside a plain face walk over the same segments held in plain arrays, measured in the same run.
// Goal: the detection's loop finding at most 1.2 times the plain walk (ratio_to_plain <= 1.2).
#include "CoreMinimal.h"
#include "EngineTestHarness.h"
#include "GUI/Drawings/GUIWallHandle.h"
#include "GUI/Drawings/Wall/GUIWall.h"
#include "Managers/RoomManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace
{
constexpr int32 Cells = 100;
constexpr double CellSize = 300.0;

struct FSegment
{
	double X1, Y1, X2, Y2;
};

/**
 * The plain reference: segments only. Ends meeting at the same point form a joint; at each joint the segments are
 * ordered by angle; each face is walked by taking the next segment clockwise; faces of positive area over 100 cm^2
 * are counted.
 */
int32 PlainFaceWalk(const std::vector<FSegment>& Segments)
{
	const int32 NumSegments = int32(Segments.size());
	std::unordered_map<uint64_t, int32> JointOfPoint;
	JointOfPoint.reserve(Segments.size() * 2);
	std::vector<int32> Origin(NumSegments * 2);
	auto JointOf = [&JointOfPoint](double X, double Y)
	{
		const uint64_t Key = (uint64_t(uint32_t(int32_t(std::lround(X * 16.0)))) << 32) | uint32_t(int32_t(std::lround(Y * 16.0)));
		return JointOfPoint.emplace(Key, int32(JointOfPoint.size())).first->second;
	};
	for (int32 Index = 0; Index < NumSegments; ++Index)
	{
		Origin[Index * 2] = JointOf(Segments[Index].X1, Segments[Index].Y1);
		Origin[Index * 2 + 1] = JointOf(Segments[Index].X2, Segments[Index].Y2);
	}
	const int32 NumJoints = int32(JointOfPoint.size());
	std::vector<int32> Start(NumJoints + 1, 0);
	for (const int32 Joint : Origin)
	{
		++Start[Joint + 1];
	}
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		Start[Joint + 1] += Start[Joint];
	}
	std::vector<int32> Fan(Origin.size());
	std::vector<int32> Fill(Start.begin(), Start.end() - 1);
	std::vector<double> Angle(Origin.size());
	for (int32 Half = 0; Half < NumSegments * 2; ++Half)
	{
		Fan[Fill[Origin[Half]]++] = Half;
		const FSegment& S = Segments[Half / 2];
		Angle[Half] = (Half & 1) == 0 ? std::atan2(S.Y2 - S.Y1, S.X2 - S.X1) : std::atan2(S.Y1 - S.Y2, S.X1 - S.X2);
	}
	std::vector<int32> Place(Origin.size());
	for (int32 Joint = 0; Joint < NumJoints; ++Joint)
	{
		std::sort(Fan.begin() + Start[Joint], Fan.begin() + Start[Joint + 1], [&Angle](int32 A, int32 B)
				  { return Angle[A] < Angle[B]; });
		for (int32 Index = Start[Joint]; Index < Start[Joint + 1]; ++Index)
		{
			Place[Fan[Index]] = Index - Start[Joint];
		}
	}
	std::vector<bool> Walked(Origin.size(), false);
	int32 Rooms = 0;
	for (int32 First = 0; First < NumSegments * 2; ++First)
	{
		if (Walked[First])
		{
			continue;
		}
		double Area2 = 0.0;
		int32 Half = First;
		do
		{
			Walked[Half] = true;
			const FSegment& S = Segments[Half / 2];
			const bool bForward = (Half & 1) == 0;
			const double X1 = bForward ? S.X1 : S.X2, Y1 = bForward ? S.Y1 : S.Y2;
			const double X2 = bForward ? S.X2 : S.X1, Y2 = bForward ? S.Y2 : S.Y1;
			Area2 += X1 * Y2 - X2 * Y1;
			const int32 Joint = Origin[Half ^ 1];
			const int32 Count = Start[Joint + 1] - Start[Joint];
			Half = Fan[Start[Joint] + (Place[Half ^ 1] + Count - 1) % Count];
		} while (Half != First);
		if (Area2 * 0.5 > 100.0)
		{
			++Rooms;
		}
	}
	return Rooms;
}

struct FGridScene
{
	TUniquePtr<FEngineTestHarness> Harness;
	URoomManager* Manager = nullptr;
	std::vector<FSegment> Segments;

	FGridScene()
	{
		FEngineTestOptions Options;
		Options.ProjectDir = TEXT(HALVORIN_PROJECT_DIR);
		Options.Map = TEXT("EntryMap");
		Harness = MakeUnique<FEngineTestHarness>(Options);
		Manager = NewObject<URoomManager>(Harness->GetWorld());
		Manager->AddToRoot();
		// The handles of each grid point, joined to each other as the wall tools join them.
		TArray<TArray<UGUIWallHandle*>> HandlesAt;
		HandlesAt.SetNum((Cells + 1) * (Cells + 1));
		auto AddWall = [&](int32 X1, int32 Y1, int32 X2, int32 Y2)
		{
			// The widget's points and handles are all the loop finding reads of it.
			UGUIWall* Wall = NewObject<UGUIWall>(Manager);
			Wall->StartPosition = FVector2D(X1 * CellSize, Y1 * CellSize);
			Wall->EndPosition = FVector2D(X2 * CellSize, Y2 * CellSize);
			Wall->WallDirection = (Wall->EndPosition - Wall->StartPosition).GetSafeNormal();
			Wall->Length = CellSize;
			for (int32 End = 0; End < 2; ++End)
			{
				UGUIWallHandle* Handle = NewObject<UGUIWallHandle>(Wall);
				Handle->OwningWall = Wall;
				Handle->HandleIndex = uint8(End);
				(End == 0 ? Wall->LeftHandle : Wall->RightHandle) = Handle;
				HandlesAt[End == 0 ? Y1 * (Cells + 1) + X1 : Y2 * (Cells + 1) + X2].Add(Handle);
			}
			Manager->Walls.Add(Wall);
			Segments.push_back({Wall->StartPosition.X, Wall->StartPosition.Y, Wall->EndPosition.X, Wall->EndPosition.Y});
		};
		for (int32 Y = 0; Y <= Cells; ++Y)
		{
			for (int32 X = 0; X < Cells; ++X)
			{
				AddWall(X, Y, X + 1, Y);
			}
		}
		for (int32 X = 0; X <= Cells; ++X)
		{
			for (int32 Y = 0; Y < Cells; ++Y)
			{
				AddWall(X, Y, X, Y + 1);
			}
		}
		for (const TArray<UGUIWallHandle*>& Joint : HandlesAt)
		{
			for (UGUIWallHandle* Handle : Joint)
			{
				for (UGUIWallHandle* Other : Joint)
				{
					if (Other != Handle)
					{
						Handle->ConnectedHandles.Add(Other);
					}
				}
			}
		}
	}

	~FGridScene()
	{
		Manager->RemoveFromRoot();
	}
};

double SecondsSince(std::chrono::steady_clock::time_point Start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

void BM_RoomLoopFinding(benchmark::State& State)
{
	FGridScene Scene;
	double DetectionSeconds = 0.0;
	double PlainSeconds = 0.0;
	int32 Loops = 0;
	int32 PlainRooms = 0;
	// The detection keeps its loops' storage from one run to the next, as the manager does.
	FRoomLoopSet LoopSet;
	for (auto _ : State)
	{
		const auto DetectionStart = std::chrono::steady_clock::now();
		Scene.Manager->FindRoomLoopSet(LoopSet);
		Loops = LoopSet.Num();
		DetectionSeconds += SecondsSince(DetectionStart);
		State.PauseTiming();
		const auto PlainStart = std::chrono::steady_clock::now();
		PlainRooms = PlainFaceWalk(Scene.Segments);
		PlainSeconds += SecondsSince(PlainStart);
		State.ResumeTiming();
	}
	const double Iterations = double(FMath::Max<int64>(1, State.iterations()));
	State.counters["walls"] = double(Scene.Segments.size());
	State.counters["rooms"] = Loops;
	State.counters["plain_rooms"] = PlainRooms;
	State.counters["detection_ms"] = DetectionSeconds * 1000.0 / Iterations;
	State.counters["plain_ms"] = PlainSeconds * 1000.0 / Iterations;
	State.counters["ratio_to_plain"] = PlainSeconds > 0.0 ? DetectionSeconds / PlainSeconds : 0.0;
}
BENCHMARK(BM_RoomLoopFinding)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
