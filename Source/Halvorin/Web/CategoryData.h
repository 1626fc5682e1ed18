#pragma once

#include "CoreMinimal.h"
#include "CategoryData.generated.h"

/** One category of the catalog's model or material category list. */
USTRUCT(BlueprintType)
struct FCategoryData
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Catalog")
	FString Name;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Catalog")
	FString ImageUrl;
};
