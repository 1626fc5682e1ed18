#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "glTFRuntimeParser.h"
#include "glTFRuntimeFunctionLibrary.generated.h"

class UglTFRuntimeAsset;

UCLASS()
class UglTFRuntimeFunctionLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	/** A GLB or text glTF file (relative to Content/ when bPathRelativeToContent); null when it is not a sound one. */
	UFUNCTION(BlueprintCallable)
	static UglTFRuntimeAsset* glTFLoadAssetFromFilename(const FString& Filename, bool bPathRelativeToContent, const FglTFRuntimeConfig& LoaderConfig);

	/** The same from bytes in memory; a text glTF read this way may name no external files. */
	static UglTFRuntimeAsset* glTFLoadAssetFromData(const TArray<uint8>& Data, const FglTFRuntimeConfig& LoaderConfig);

	/**
	 * glTFLoadAssetFromFilename with the reading, parsing and checking on the worker pool: OnLoaded runs on the
	 * game thread with the asset, or null when the file is not a sound model.
	 */
	static void glTFLoadAssetFromFilenameAsync(const FString& Filename, bool bPathRelativeToContent, const FglTFRuntimeConfig& LoaderConfig, TFunction<void(UglTFRuntimeAsset*)> OnLoaded);
};
