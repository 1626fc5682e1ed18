#pragma once

#include "CoreMinimal.h"
#include "Kismet/BlueprintFunctionLibrary.h"
#include "Projects/ModelItemData.h"
#include "Templates/Function.h"
#include "ModelDownloadLibrary.generated.h"

class UTexture2D;
class UglTFRuntimeAsset;

DECLARE_LOG_CATEGORY_EXTERN(LogHalvorinAssetStore, Log, All);

DECLARE_DYNAMIC_DELEGATE_OneParam(FModelDownloadCompleted, bool, bSuccess);
DECLARE_DYNAMIC_DELEGATE_ThreeParams(FModelDownloadProgress, const FString&, ModelID, uint32, BytesReceived, uint32, TotalBytes);
DECLARE_DYNAMIC_DELEGATE_OneParam(FTextureDownloadCompleted, UTexture2D*, LoadedTexture);

/**
 * The asset store on disk, below the saved-data folder: catalog items under "Models/<id>", local models under
 * "Local/Models/<LOCAL_...>", local materials under "Local/Materials/<LOCALMAT_...>" (each with "model.glb",
 * "model.png" and "metadata.json"), environments under "HDRs/<slug>", brand and collection pictures under
 * "Brands/<slug>".
 *
 * Ids and slugs come from the web service, saved projects and files, so each is checked before any path is
 * built (IsValidItemId, IsValidSlug) and every built path must lie strictly inside its category folder. For
 * anything else the path getters return an empty string and the operations fail without touching the disk.
 * Path getters create the folder they name.
 *
 * Downloads count as successful only when they connected, the status is 2xx and the body is not empty; the
 * body goes to a temporary file beside the target, which is then renamed over it. Bodies are capped per kind
 * (GetMaxModelBytes, GetMaxImageBytes). Everything runs on the game thread; completions come later, from the
 * engine's HTTP queue.
 */
UCLASS()
class UModelDownloadLibrary : public UBlueprintFunctionLibrary
{
	GENERATED_BODY()

public:
	// Validation

	/**
	 * 1 to 64 letters, digits, "-" and "_"; with a "LOCALMAT_" or "LOCAL_" prefix (any case) something must
	 * follow it. This admits the service's numeric ids and the local ids, and nothing that could climb or split a
	 * path ("", ".", "..", "/", "\\").
	 */
	static bool IsValidItemId(const FString& Id);
	/** 1 to 64 letters, digits, "-" and "_", beginning with a letter or digit. */
	static bool IsValidSlug(const FString& Slug);
	/** "hdr" or "exr", any case. */
	static bool IsValidHDRExtension(const FString& Extension);

	/** A downloaded "model.glb" or environment file larger than this (512 MiB) fails. */
	static constexpr uint64 GetMaxModelBytes() { return 512ull * 1024 * 1024; }
	/** Thumbnails and pictures, downloaded or read from disk (32 MiB). */
	static constexpr uint64 GetMaxImageBytes() { return 32ull * 1024 * 1024; }
	/** "metadata.json" larger than this (1 MiB) is not read. */
	static constexpr int64 GetMaxMetadataBytes() { return 1024 * 1024; }

	// Paths

	/** The item folder of the id, by its prefix; created when missing. Empty for an invalid id. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetModelBaseDir(const FString& ModelId);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetModelFilePath(const FString& ModelId);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetModelThumbnailPath(const FString& ModelId);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetMetadataFilePath(const FString& ModelId);

	/** The item folder as GetModelBaseDir names it, without creating it; empty for an invalid id. */
	static FString GetItemFolder(const FString& ItemId);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetHDRBaseDir(const FString& Slug);

	/** <slug folder>/<slug>.<extension>, the extension lower-cased; empty unless it is "hdr" or "exr". */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetHDRFilePath(const FString& Slug, const FString& Extension);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetBrandMetaFilePath(const FString& Slug);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetBrandThumbnailPath(const FString& Slug);

	/** "<index>_meta.txt" in the brand's "collections" folder; empty for a negative index. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetCollectionMetaFilePath(const FString& Slug, int32 Index);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetCollectionThumbnailPath(const FString& Slug, int32 Index);

	/** "Projects/<UserId>/<ProjectName>": the user id as a slug, the name a single folder name (no separators, not "." or ".."). */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static FString GetProjectBaseDir(const FString& UserId, const FString& ProjectName);

	// Files

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool DoesFileExist(const FString& FilePath);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool DoesModelExist(const FString& ModelId);

	/** Whether "<slug>.hdr" or, failing that, "<slug>.exr" is stored. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool DoesHDRExist(const FString& Slug);

	/** Deletes a file inside the saved-data folder when it exists and is not read-only; anything else is left alone. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static void DeleteFile(const FString& FilePath);

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static void DeleteModelFile(const FString& ModelId);

	/** Deletes the item folder and everything in it; true also when it was never stored, false for an invalid id. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool DeleteModelFiles(const FString& ModelId);

	// Records

	/** Reads the item's "metadata.json" (8-bit, UTF-8 or UTF-16, member names in any case); OutData is set only on success. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool LoadModelData(const FString& ModelId, FModelItemData& OutData);

	/** Writes "metadata.json" of DataToSave's Id with MetadataVersion 1: 8-bit when all ASCII, else UTF-16 LE with a BOM. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool SaveModelData(const FModelItemData& DataToSave);

	/**
	 * Brings the stored item up to date with a fresh record: a missing or unreadable record, or another UpdatedAt
	 * (ignoring case), replaces the whole item folder by the fresh record; an outdated record version rewrites only
	 * the record. Then starts the model download when "model.glb" is missing; true when it started one.
	 */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool SyncModelFiles(const FModelItemData& FreshData, FModelDownloadCompleted ModelDownloadCompleted, FModelDownloadProgress ModelDownloadProgress);

	/** Copies a GLB file into the store as the item of ItemData's Id (its prefix picks the folder) and writes its record. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool ImportLocalItemToDisk(const FString& SourceFilePath, const FModelItemData& ItemData, bool bIsMaterial);

	/** The records of the local models, in the order the file system lists their folders. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static TArray<FModelItemData> GetAllLocalModels();

	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static TArray<FModelItemData> GetAllLocalMaterials();

	/** Loads the stored "model.glb" with the model's front along the engine's +Y; false, with no asset, otherwise. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool GetGLTFAssetForModelId(const FString& ModelID, UglTFRuntimeAsset*& OutAsset);

	/**
	 * Writes a material GLB: the template GLB (its own "asset", geometry and material) with the image embedded as a
	 * PNG texture that becomes the first material's base colour. False for a missing or undecodable image, an
	 * unreadable template or a failed write.
	 */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static bool CreateTexturedMaterialGLB(const FString& TemplatePath, const FString& ImagePath, const FString& OutputPath);

	// Downloads and images

	/** Downloads Url into the item's "model.glb"; progress carries the model id. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static void DownloadGLBToLocal(const FString& ModelId, const FString& Url, FModelDownloadCompleted Completed, FModelDownloadProgress Progress);

	/** Downloads Url into SavePath, which must lie inside the saved-data folder; progress carries "HDR_Download". */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static void DownloadFileToPath(const FString& Url, const FString& SavePath, FModelDownloadCompleted Completed, FModelDownloadProgress Progress);

	/** Downloads an image into a texture; nothing is stored. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static void DownloadTextureFromUrl(const FString& InThumbnailUrl, FTextureDownloadCompleted Completed);

	/**
	 * The item's "model.png" as a texture (at once), else downloads it and, when the body decodes as an image (of
	 * any format), stores it as "model.png" (later).
	 */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static void LoadOrDownloadTexture(const FString& InModelId, const FString& InThumbnailUrl, FTextureDownloadCompleted Completed);

	/** The item's stored "model.png" as a texture, or none; never downloads. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static UTexture2D* GetModelThumbnail(const FString& InModelId);

	/** A Radiance HDR or OpenEXR file as a half-float RGBA texture (linear, HDR compression, trilinear), or none. */
	UFUNCTION(BlueprintCallable, Category = "Asset Store")
	static UTexture2D* LoadHDRTexture(const FString& FilePath);

	// Native forms for widgets that hold themselves weakly in a lambda

	using FOnImageLoaded = TFunction<void(UTexture2D* Texture)>;

	/** GETs an image; calls back on the game thread with its texture, or null. */
	static void DownloadImage(const FString& Url, FOnImageLoaded OnDone);
	/** As DownloadImage, and the bytes of a decodable image also go to SavePath (which must lie in the saved-data folder). */
	static void DownloadImageToFile(const FString& Url, const FString& SavePath, FOnImageLoaded OnDone);
	/** A stored image file (at most GetMaxImageBytes) as a texture, or null. */
	static UTexture2D* LoadImageFile(const FString& FilePath);
};
