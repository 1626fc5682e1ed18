#pragma once

#include "CoreMinimal.h"
#include "Actors/StairType.h"
#include "StairParameters.generated.h"

/** Everything a stair's geometry is made from (cm and degrees). */
USTRUCT(BlueprintType)
struct FStairParameters
{
	GENERATED_BODY()

	UPROPERTY(SaveGame, EditAnywhere, BlueprintReadWrite, Category = "Stair")
	EStairType StairType = EStairType::Floating;

	UPROPERTY(SaveGame, EditAnywhere, BlueprintReadWrite, Category = "Stair")
	int32 NumberOfSteps = 8;

	/** Across the flight. */
	UPROPERTY(SaveGame, EditAnywhere, BlueprintReadWrite, Category = "Stair")
	float StepWidth = 100.0f;

	/** The rise of one step. */
	UPROPERTY(SaveGame, EditAnywhere, BlueprintReadWrite, Category = "Stair")
	float StepHeight = 16.0f;

	/** The run of one step; straight stairs only. */
	UPROPERTY(SaveGame, EditAnywhere, BlueprintReadWrite, Category = "Stair")
	float StepDepth = 30.0f;

	/** The angle a curved flight turns through; curved stairs only. */
	UPROPERTY(SaveGame, EditAnywhere, BlueprintReadWrite, Category = "Stair")
	float CurveAngle = 90.0f;

	/** Curved stairs only. */
	UPROPERTY(SaveGame, EditAnywhere, BlueprintReadWrite, Category = "Stair")
	float InnerRadius = 150.0f;
};
