#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UntouchedTypes.generated.h"

// No test names this class in code: it is only reached through its path.
UCLASS()
class UTestUntouchedObject : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	int32 Value = 3;
};

/** A struct that holds itself through an array. */
USTRUCT()
struct FTestTreeNode
{
	GENERATED_BODY()

	UPROPERTY()
	FString Label;

	UPROPERTY()
	TArray<FTestTreeNode> Children;

	UPROPERTY()
	TObjectPtr<UObject> Payload;
};

UCLASS()
class UTestTreeHolder : public UObject
{
	GENERATED_BODY()

public:
	UPROPERTY()
	FTestTreeNode Root;
};
