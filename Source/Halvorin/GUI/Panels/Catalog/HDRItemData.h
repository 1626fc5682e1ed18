#pragma once

#include "CoreMinimal.h"
#include "HDRItemData.generated.h"

/** One environment image of the web service's list. */
USTRUCT(BlueprintType)
struct FHDRItemData
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HDR")
	FString Name;

	/** Names the environment's folder and file in the asset store. */
	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HDR")
	FString Slug;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HDR")
	FString HdrUrl;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "HDR")
	FString ThumbnailUrl;
};
