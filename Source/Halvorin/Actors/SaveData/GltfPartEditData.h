#pragma once

#include "CoreMinimal.h"
#include "GltfPartEditData.generated.h"

/** How the user changed one part of a placed model: moved, turned or scaled, or deleted. */
USTRUCT(BlueprintType)
struct FGltfPartEditData
{
	GENERATED_BODY()

	/** The part's glTF node name when the edit was taken; the edit applies only to a part of that name. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FString NodeName;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bHasTransformOverride = false;

	/** Relative to the part's parent; used when bHasTransformOverride. */
	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	FTransform RelativeTransform = FTransform::Identity;

	UPROPERTY(SaveGame, BlueprintReadWrite, Category = "Save")
	bool bDeleted = false;
};
