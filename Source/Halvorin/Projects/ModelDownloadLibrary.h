#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "ModelDownloadLibrary.generated.h"

class UglTFRuntimeAsset;

/** The asset store on disk: the folders and files of downloaded and local catalog items. */
UCLASS()
class UModelDownloadLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	/**
	 * Loads the item's stored "model.glb" as a runtime asset, with the model's front along the engine's +Y. False,
	 * with no asset, when the file is missing or does not load, and for an id that is not a plain folder name.
	 */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool GetGLTFAssetForModelId(const FString& ModelID, UglTFRuntimeAsset*& OutAsset);

	/**
	 * The folder of an item in the store: local materials, local models, or downloaded items, by the id's prefix.
	 * Empty for an id that is not a plain folder name (ids come from saved projects and the web service).
	 */
	static FString GetItemFolder(const FString& ItemId);
};
