#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "UObject/Object.h"
#include "ToolkitTestTypes.generated.h"

/** Records the value events of a toolkit control, in order, as "Changed 12" and "Committed 12 OnEnter". */
UCLASS()
class UToolkitTestListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void OnChanged(float InValue);

	UFUNCTION()
	void OnCommitted(float InValue, ETextCommit::Type CommitMethod);

	TArray<FString> Events;
	TArray<float> Values;
};
