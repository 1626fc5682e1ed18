#pragma once

#include "CoreMinimal.h"
#include "Engine/DataAsset.h"
#include "MoldingProfileAsset.generated.h"

/** One moulding cross-section as content: a closed outline in cm, X the depth away from the wall, Y the height. */
UCLASS(BlueprintType)
class UMoldingProfileAsset : public UDataAsset
{
	GENERATED_BODY()

public:
	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	FString ProfileName;

	UPROPERTY(EditAnywhere, BlueprintReadOnly)
	TArray<FVector2D> ProfileVertices;
};
