/*
 * Appends a copy of each record passed to its handler, so a test can count and inspect the
 * announcements in order.
 */
#pragma once

#include "CoreMinimal.h"
#include "Projects/ModelItemData.h"
#include "UObject/Object.h"
#include "ThumbnailTestTypes.generated.h"

/** Keeps every record the thumbnail renderer announced. */
UCLASS()
class UThumbnailTestListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<FModelItemData> Records;

	UFUNCTION()
	void HandleThumbnail(const FModelItemData& ModelData) { Records.Add(ModelData); }
};
