/*
 * Two unrelated row structs for the data table tests: one mixes string, number, bool and array
 * cells, the other serves as the wrong type.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/DataTable.h"
#include "DataTableTestTypes.generated.h"

USTRUCT()
struct FTestFurnitureRow : public FTableRowBase
{
	GENERATED_BODY()

	UPROPERTY()
	FString DisplayName;

	UPROPERTY()
	int32 Price = 0;

	UPROPERTY()
	float WidthCm = 0.f;

	UPROPERTY()
	bool bStackable = false;

	UPROPERTY()
	TArray<FString> Tags;
};

USTRUCT()
struct FTestOtherRow : public FTableRowBase
{
	GENERATED_BODY()

	UPROPERTY()
	int32 Value = 0;
};
