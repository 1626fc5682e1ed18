#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Actors/SaveData/ActorSaveData.h"
#include "UObject/Object.h"
#include "UndoBenchmarkTypes.generated.h"

/** One material slot as a wall saves it: twenty fields. */
USTRUCT()
struct FBenchmarkMaterialSlot
{
	GENERATED_BODY()

	UPROPERTY()
	int32 MaterialIndex = -1;
	UPROPERTY()
	FString MaterialId = TEXT("616");
	UPROPERTY()
	FVector2D Scale = FVector2D(1.0, 1.0);
	UPROPERTY()
	float Rotation = 0.0f;
	UPROPERTY()
	FVector2D Offset = FVector2D(0.0, 0.0);
	UPROPERTY()
	FLinearColor Color = FLinearColor::White;
	UPROPERTY()
	float MetallicFactor = 1.0f;
	UPROPERTY()
	float RoughnessFactor = 1.0f;
	UPROPERTY()
	bool bHasMetallicFactor = false;
	UPROPERTY()
	bool bHasRoughnessFactor = false;
	UPROPERTY()
	float NormalTexScale = 1.0f;
	UPROPERTY()
	float EmissiveStrength = 1.0f;
	UPROPERTY()
	FLinearColor EmissiveFactor = FLinearColor::Black;
	UPROPERTY()
	bool bHasEmissiveStrength = false;
	UPROPERTY()
	bool bHasEmissiveFactor = false;
	UPROPERTY()
	bool bIsShared = false;
	UPROPERTY()
	FGuid MaterialInstanceID;
	UPROPERTY()
	FString SourceModelId;
	UPROPERTY()
	int32 SourceNodeIndex = -1;
	UPROPERTY()
	int32 SourceMaterialIndex = -1;
};

/* Wraps the array because a reflected TMap cannot take a TArray directly as its value type. */
USTRUCT()
struct FBenchmarkMeshMaterials
{
	GENERATED_BODY()

	UPROPERTY()
	TArray<FBenchmarkMaterialSlot> MaterialData;
};

/** A straight wall's record: its end points, sizes and the six face slots of its mesh. */
USTRUCT()
struct FBenchmarkWallSaveData : public FActorSaveData
{
	GENERATED_BODY()

	UPROPERTY()
	FVector2D StartPosition = FVector2D(0.0, 0.0);
	UPROPERTY()
	FVector2D EndPosition = FVector2D(400.0, 0.0);
	UPROPERTY()
	float Thickness = 20.0f;
	UPROPERTY()
	float WallHeight = 280.0f;
	UPROPERTY()
	uint8 AlignmentMode = 0;
	UPROPERTY()
	TMap<FString, FBenchmarkMeshMaterials> MeshData;
};

/** A wall reduced to what undo sees of it: its id and its record. */
UCLASS()
class UBenchmarkWall : public UObject, public ISaveInterface
{
	GENERATED_BODY()

public:
	FString GetInstanceUniqueId() override { return InstanceUniqueId; }
	/* Make copies the record, so a later edit such as WallHeight going from 280 to 281 leaves an
	   earlier snapshot at 280. */
	FInstancedStruct ToSaveData() override { return FInstancedStruct::Make(Record); }
	void ApplySaveData(const FInstancedStruct& SaveData) override
	{
		/* GetPtr gives null for an empty or differently typed struct, and the wall then keeps its
		   present record. */
		if (const FBenchmarkWallSaveData* Saved = SaveData.GetPtr<FBenchmarkWallSaveData>())
		{
			Record = *Saved;
		}
	}
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::Wall; }
	bool ShouldRegisterForUndo() const override { return true; }

	UPROPERTY()
	FString InstanceUniqueId;

	/* Not a UPROPERTY, so the garbage collector does not see it: an object reference added to the
	   record would not be kept alive from here. */
	FBenchmarkWallSaveData Record;
};
