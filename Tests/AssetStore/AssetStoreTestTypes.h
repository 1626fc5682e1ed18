/*
 * Gives download delegates a bindable object whose reflected handlers record what arrives, for
 * tests to read after pumping the game thread.
 */
#pragma once

#include "CoreMinimal.h"
#include "Engine/Texture2D.h"
#include "UObject/Object.h"
#include "AssetStoreTestTypes.generated.h"

/** Stands in for the tiles that wait on downloads: keeps every completion and progress report in order. */
UCLASS()
class UAssetStoreTestListener : public UObject
{
	GENERATED_BODY()

public:
	struct FProgress
	{
		FString Id;
		uint32 Received = 0;
		uint32 Total = 0;
	};

	TArray<bool> Completions;
	TArray<FProgress> Progress;
	int32 TextureCompletions = 0;
	/* Stays -1 until something completes, so 0 means a completion without earlier progress. */
	int32 ProgressAtCompletion = -1;

	/* Being a UPROPERTY, the reference keeps the texture from garbage collection. */
	UPROPERTY()
	TObjectPtr<UTexture2D> LastTexture;

	UFUNCTION()
	void HandleCompleted(bool bSuccess)
	{
		Completions.Add(bSuccess);
		ProgressAtCompletion = Progress.Num();
	}

	UFUNCTION()
	void HandleProgress(const FString& ModelID, uint32 BytesReceived, uint32 TotalBytes) { Progress.Add({ModelID, BytesReceived, TotalBytes}); }

	UFUNCTION()
	void HandleTexture(UTexture2D* LoadedTexture)
	{
		++TextureCompletions;
		LastTexture = LoadedTexture;
	}
};
