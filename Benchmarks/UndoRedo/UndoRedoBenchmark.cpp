// The undo manager on a level of 200 walls, each with its six face slots: the cost of one snapshot step (the
// announcement, the record after the change, its comparison with the record before and the step kept), and the bytes
// that a full stack of 50 such steps keeps alive. Its reference, timed beside it in the same run: taking the one
// record and keeping it in a ring of 50, which is the least a step can do.
#include "CoreMinimal.h"
#include "AlternatingBenchmark.h"
#include "Managers/UndoRedo/UndoRedoManager.h"
#include "UObject/UnrealType.h"
#include "UndoBenchmarkTypes.h"

#include <benchmark/benchmark.h>

#include <set>

namespace
{
constexpr int32 LevelWalls = 200;
constexpr int32 FaceSlots = 6;

FBenchmarkWallSaveData MakeWallRecord(int32 Index)
{
	FBenchmarkWallSaveData Record;
	Record.StartPosition = FVector2D(Index * 400.0, 0.0);
	Record.EndPosition = FVector2D(Index * 400.0 + 400.0, 0.0);
	FBenchmarkMeshMaterials& Mesh = Record.MeshData.Add(TEXT("DynamicMeshComponent"));
	for (int32 Slot = 0; Slot < FaceSlots; ++Slot)
	{
		FBenchmarkMaterialSlot& Material = Mesh.MaterialData.AddDefaulted_GetRef();
		Material.MaterialIndex = Slot;
		Material.MaterialInstanceID = FGuid::NewGuid();
	}
	return Record;
}

struct FBenchmarkLevel
{
	UUndoRedoManager* Manager = nullptr;
	TArray<UBenchmarkWall*> Walls;

	FBenchmarkLevel()
	{
		// No world: no debounce timer runs, so each step is made by calling the timer's target directly.
		Manager = NewObject<UUndoRedoManager>();
		Manager->AddToRoot();
		for (int32 Index = 0; Index < LevelWalls; ++Index)
		{
			UBenchmarkWall* Wall = NewObject<UBenchmarkWall>();
			Wall->AddToRoot();
			Wall->InstanceUniqueId = FGuid::NewGuid().ToString();
			Wall->Record = MakeWallRecord(Index);
			Wall->Record.InstanceUniqueId = Wall->InstanceUniqueId;
			Manager->RegisterActor(Wall->InstanceUniqueId, TScriptInterface<ISaveInterface>(Wall));
			Walls.Add(Wall);
		}
	}

	~FBenchmarkLevel()
	{
		for (UBenchmarkWall* Wall : Walls)
		{
			Wall->RemoveFromRoot();
		}
		Manager->RemoveFromRoot();
		CollectGarbage();
	}

	/** One user change of one wall, as its height setter makes it. */
	void ChangeWall(int32 Step)
	{
		UBenchmarkWall* Wall = Walls[Step % LevelWalls];
		Manager->RequestSnapshotForActor(Wall->InstanceUniqueId);
		Wall->Record.WallHeight += 1.0f;
		Manager->CreateSnapshotForActor();
	}
};

/** Bytes a value of Struct holds beyond its own size: strings, arrays and maps, followed into nested structs. */
int64 HeapBytes(const UStruct* Struct, const void* Value);

int64 PropertyHeapBytes(const FProperty* Property, const void* Value)
{
	if (const FStrProperty* String = CastField<FStrProperty>(Property))
	{
		const FString& Text = *static_cast<const FString*>(Value);
		return Text.IsEmpty() ? 0 : (Text.Len() + 1) * (int64)sizeof(TCHAR);
	}
	if (const FStructProperty* Nested = CastField<FStructProperty>(Property))
	{
		return HeapBytes(Nested->Struct, Value);
	}
	if (const FArrayProperty* Array = CastField<FArrayProperty>(Property))
	{
		void* Container = const_cast<void*>(Value);
		const int32 Num = Array->Ops.Num(Container);
		int64 Bytes = (int64)Num * Array->Inner->GetElementSize();
		for (int32 Index = 0; Index < Num; ++Index)
		{
			Bytes += PropertyHeapBytes(Array->Inner, Array->Ops.GetElement(Container, Index));
		}
		return Bytes;
	}
	if (const FMapProperty* Map = CastField<FMapProperty>(Property))
	{
		int64 Bytes = 0;
		Map->Ops.ForEach(const_cast<void*>(Value), [&Bytes, Map](void* Key, void* MapValue)
						 {
			Bytes += Map->KeyProp->GetElementSize() + Map->ValueProp->GetElementSize();
			Bytes += PropertyHeapBytes(Map->KeyProp, Key) + PropertyHeapBytes(Map->ValueProp, MapValue); });
		return Bytes;
	}
	return 0;
}

int64 HeapBytes(const UStruct* Struct, const void* Value)
{
	int64 Bytes = 0;
	for (const FProperty* Property : Struct->GetPropertyLink())
	{
		for (int32 Index = 0; Index < Property->ArrayDim; ++Index)
		{
			Bytes += PropertyHeapBytes(Property, Property->ContainerPtrToValuePtr<void>(Value, Index));
		}
	}
	return Bytes;
}

int64 RecordBytes(const FInstancedStruct& Record)
{
	if (!Record.IsValid())
	{
		return 0;
	}
	return Record.GetScriptStruct()->GetStructureSize() + HeapBytes(Record.GetScriptStruct(), Record.GetMemory());
}

void BM_RecordOfOneWall(benchmark::State& State)
{
	FBenchmarkLevel Level;
	for (auto _ : State)
	{
		FInstancedStruct Record = Level.Walls[0]->ToSaveData();
		benchmark::DoNotOptimize(Record);
	}
}
BENCHMARK(BM_RecordOfOneWall);

void BM_SnapshotStepOfOneWall(benchmark::State& State)
{
	FBenchmarkLevel Level;
	TArray<FInstancedStruct> Kept;
	Kept.SetNum(Level.Manager->GetUndoStackLimit());
	int32 Step = 0;
	int32 Copy = 0;
	HalvorinBenchmark::RunAlternating(
		State, 2000, [&]
		{ Level.ChangeWall(Step++); },
		[&]
		{
			UBenchmarkWall* Wall = Level.Walls[Copy % LevelWalls];
			Wall->Record.WallHeight += 1.0f;
			Kept[Copy % Kept.Num()] = Wall->ToSaveData();
			++Copy;
		});
	State.counters["UndoSteps"] = Level.Manager->GetNumUndoSteps();
}
BENCHMARK(BM_SnapshotStepOfOneWall)->UseManualTime()->MinTime(1.0);

void BM_MemoryOfFiftySteps(benchmark::State& State)
{
	int64 Bytes = 0;
	int32 Steps = 0;
	for (auto _ : State)
	{
		FBenchmarkLevel Level;
		for (int32 Step = 0; Step < Level.Manager->GetUndoStackLimit() + 10; ++Step)
		{
			Level.ChangeWall(Step);
		}
		// A record that two neighbouring steps share is counted once.
		std::set<const FInstancedStruct*> Records;
		Steps = Level.Manager->GetNumUndoSteps();
		Bytes = 0;
		for (int32 Index = 0; Index < Steps; ++Index)
		{
			const FInstancedStruct* Before = nullptr;
			const FInstancedStruct* After = nullptr;
			if (Level.Manager->GetUndoStepRecords(Index, Before, After))
			{
				Records.insert(Before);
				Records.insert(After);
			}
			Bytes += (int64)sizeof(FString) + 2 * (int64)sizeof(void*) + 33 * (int64)sizeof(TCHAR);
		}
		for (const FInstancedStruct* Record : Records)
		{
			Bytes += RecordBytes(*Record);
		}
	}
	State.counters["Steps"] = Steps;
	State.counters["BytesHeld"] = (double)Bytes;
	State.counters["BytesPerStep"] = (double)Bytes / FMath::Max(1, Steps);
}
BENCHMARK(BM_MemoryOfFiftySteps)->Iterations(3);
} // namespace

BENCHMARK_MAIN();
