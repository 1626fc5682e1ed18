#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectPtr.h"
#include "RoomData.generated.h"

class UGUIWallBase;

/** One room as the detection found it: its closed loop of walls and the outline through their joints. */
USTRUCT(BlueprintType)
struct FRoomData
{
	GENERATED_BODY()

	/** The loop's walls in walking order. */
	UPROPERTY()
	TArray<TObjectPtr<UGUIWallBase>> Walls;

	/** Average of the outline points; (0, 0) without points. */
	UPROPERTY()
	FVector2D Centroid = FVector2D::ZeroVector;

	/** The closed outline in plan coordinates (cm), the first point not repeated. */
	UPROPERTY()
	TArray<FVector2D> Vertices;

	/** Absolute shoelace area of the outline (cm^2). */
	UPROPERTY()
	float Area = 0.0f;

	UPROPERTY()
	FString RoomName;
};
