/*
 * Carries one brand as four editable strings, its name, slug, image address and update time, the
 * last kept as plain text and not parsed here.
 */
#pragma once

#include "CoreMinimal.h"
#include "BrandData.generated.h"

/** One brand of the catalog's brand list. */
USTRUCT(BlueprintType)
struct FBrandData
{
	GENERATED_BODY()

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Catalog")
	FString Name;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Catalog")
	FString Slug;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Catalog")
	FString ImageUrl;

	UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Catalog")
	FString UpdatedAt;
};
