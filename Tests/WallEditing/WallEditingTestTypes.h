/*
 * Keeps a running tally in a reflected handler, which lets a dynamic delegate call it.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "WallEditingTestTypes.generated.h"

/** Counts a wall's rebuild announcements. */
UCLASS()
class UWallMeshListener : public UObject
{
	GENERATED_BODY()

public:
	int32 Count = 0;

	UFUNCTION()
	void OnWallMeshGenerated() { ++Count; }
};
