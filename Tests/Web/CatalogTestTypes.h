#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "CatalogTestTypes.generated.h"

/** Stands in for project loading: counts the completions of the model downloads the catalog started. */
UCLASS()
class UCatalogTestListener : public UObject
{
	GENERATED_BODY()

public:
	TArray<bool> Completions;
	TSet<FString> ProgressIds;

	UFUNCTION()
	void HandleCompleted(bool bSuccess) { Completions.Add(bSuccess); }

	UFUNCTION()
	void HandleProgress(const FString& ModelID, uint32 BytesReceived, uint32 TotalBytes) { ProgressIds.Add(ModelID); }
};
