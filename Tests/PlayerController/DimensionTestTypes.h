#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "DimensionTestTypes.generated.h"

/** Records what a dimension label reports, as the dimension actor would receive it. */
UCLASS()
class UDimensionValueListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleValue(float NewValue) { Values.Add(NewValue); }

	TArray<float> Values;
};
