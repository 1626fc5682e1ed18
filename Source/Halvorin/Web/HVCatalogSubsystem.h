#pragma once

#include "CoreMinimal.h"
#include "Actors/Materials/MaterialTextureData.h"
#include "Containers/Ticker.h"
#include "HttpFwd.h"
#include "Interfaces/IHttpRequest.h"
#include "Templates/Function.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Web/BrandData.h"
#include "Web/CategoryData.h"
#include "HVCatalogSubsystem.generated.h"

class UHVAuthSubsystem;
class UMaterialInstanceDynamic;

/** (bSuccess, the brands in reply order). */
DECLARE_DELEGATE_TwoParams(FOnBrandsRequestDone, bool, const TArray<FBrandData>&);
/** (bSuccess, the categories in reply order). */
DECLARE_DELEGATE_TwoParams(FOnCategoriesRequestDone, bool, const TArray<FCategoryData>&);
/** The number of items whose model download was started. */
DECLARE_DELEGATE_OneParam(FOnModelsDataRequestDone, int32);
/** (bSuccess, the favourite state now; on failure the state before the request). */
DECLARE_DELEGATE_TwoParams(FOnFavoriteRequestDone, bool, bool);
/**
 * (bSuccess, the service's JSON text, a message, an error code): on success the last two are empty, on failure the
 * JSON text is. Called exactly once per extraction, on the game thread.
 */
/** A status text of a running image-to-3D generation. */
DECLARE_DELEGATE_OneParam(FOnModelGenerationProgress, const FString&);
/** (bSuccess, the generated GLB's address, a message): on success the message is empty, on failure the address. */
DECLARE_DELEGATE_ThreeParams(FOnModelGenerationComplete, bool, const FString&, const FString&);
using FOnFloorPlanExtracted = TUniqueFunction<void(bool bSuccess, const FString& ResponseJson, const FString& Message, const FString& ErrorCode)>;

/** How one extraction ended, as its callback receives it. */
struct FFloorPlanExtractionResult
{
	bool bSuccess = false;
	FString ResponseJson;
	FString Message;
	FString ErrorCode;
};

/**
 * The online catalog's calls: brands, categories, the batched metadata of models and materials (which also brings
 * the asset store up to date) and favourites; and the default wall material that project loading makes once per
 * run. Every call returns at once and answers on the game thread; signed out, nothing is sent.
 */
UCLASS()
class UHVCatalogSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	static constexpr float ListTimeoutSeconds = 10.0f;
	static constexpr float ModelsDataTimeoutSeconds = 60.0f;
	static constexpr float FailureToastSeconds = 2.0f;
	/** A metadata reply larger than this (32 MiB) counts as a failed request and is never parsed. */
	static constexpr uint64 MaxModelsDataReplyBytes = 32ull * 1024 * 1024;

	/** The sign-in subsystem: the signed-in test and the access token. */
	UPROPERTY()
	TObjectPtr<UHVAuthSubsystem> Auth;

	/**
	 * The material of walls, ceilings, mouldings, beams and stairs; none until it is made. A slot taking it gets an
	 * instance of its parent with a copy of its overrides, never this object itself.
	 */
	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	TObjectPtr<UMaterialInstanceDynamic> DefaultWallMaterial;

	/** The slot state that goes with DefaultWallMaterial, copied into each slot that takes it. */
	UPROPERTY(BlueprintReadWrite, Category = "Catalog")
	FMaterialTextureData TextureData;

	virtual void Initialize(FSubsystemCollectionBase& Collection) override;
	virtual void Deinitialize() override;

	/** Makes DefaultWallMaterial from material item "617" once per run; nothing when that item's file does not load. */
	void EmplaceDefaultWallMaterial();

	void RequestBrands(FOnBrandsRequestDone OnDone);

	/** The categories of models (bModels) or of materials. */
	void RequestCategories(FOnCategoriesRequestDone OnDone, bool bModels);

	/**
	 * The current records of the ids in one request; each returned item then goes through
	 * UModelDownloadLibrary::SyncModelFiles with Completed and Progress, and OnDone gets the number of downloads
	 * started (0 after every failure). The body is built and the reply parsed on worker tasks.
	 */
	void RequestModelsData(const TSet<FString>& ModelIds, const TSet<FString>& MaterialIds, FOnModelsDataRequestDone OnDone, FModelDownloadCompleted Completed, FModelDownloadProgress Progress);

	/** Marks or unmarks one catalog item as a favourite of the signed-in user; an id the store refuses sends nothing. */
	void SetFavorite(const FString& AssetId, bool bFavorited, FOnFavoriteRequestDone OnDone);

	/**
	 * Uploads one image to the floor-plan extraction service as the multipart field "image" (240 s time-outs) and
	 * reports the outcome through OnDone exactly once; a refused start (signed out, unreadable file, an extraction
	 * root that is not the service's own) calls back before this returns. Several extractions may run at once.
	 */
	void RequestFloorPlanExtraction(const FString& ImagePath, FOnFloorPlanExtracted OnDone);

	/** The content type of a file part from the file's extension, compared without regard to case. */
	static FString MimeTypeForFile(const FString& FilePath);
	/** Appends the UTF-8 bytes of Text, without a terminating zero. */
	static void AppendUtf8(TArray<uint8>& Body, const FString& Text);
	/** "----ZelBoundary" and a new GUID as 32 upper-case hexadecimal digits. */
	static FString MakeMultipartBoundary();
	/**
	 * The file name as it may stand between the quotes of a part header: quotes, backslashes, CR, LF and the other
	 * control characters become "_", so a name can neither end the header line nor the quoted value.
	 */
	static FString SanitizeMultipartFileName(const FString& FileName);
	/** One file part: boundary line, disposition with field and file name, content type, the bytes, CR LF. */
	static void AppendMultipartFilePart(TArray<uint8>& Body, const FString& Boundary, const FString& FieldName, const FString& FileName, const FString& ContentType, const TArray<uint8>& FileBytes);
	/** One text field part. */
	static void AppendMultipartTextField(TArray<uint8>& Body, const FString& Boundary, const FString& FieldName, const FString& Value);
	/** The closing boundary line. */
	static void AppendMultipartClosing(TArray<uint8>& Body, const FString& Boundary);
	/** "multipart/form-data; boundary=" and the boundary. */
	static FString MultipartContentType(const FString& Boundary);

	/**
	 * The outcome of a finished extraction request: a JSON object with "success" true under status 400 passes
	 * the whole text on; another object fails with its "error" (control characters removed, at most 300
	 * characters) and "code"; any other body is "invalid_response"; without a response the failure reason names
	 * the code.
	 */
	static FFloorPlanExtractionResult InterpretFloorPlanReply(const FHttpResponsePtr& Response, bool bConnected, EHttpFailureReason FailureReason);

	/** The extraction's reply is never read beyond this (8 MiB). */
	static constexpr uint64 MaxFloorPlanReplyBytes = 8ull * 1024 * 1024;
	static constexpr float FloorPlanTimeoutSeconds = 240.0f;
	/** The service's own "error" text is shown to the user; longer texts are cut. */
	static constexpr int32 MaxServiceErrorChars = 300;

	/** Whether a reply item may enter the asset store: a valid item id that is not a local item's. */
	static bool IsCatalogItemId(const FString& Id);

	/** {"models": [...], "materials": [...]} in the engine's indented layout, as UTF-8 bytes. */
	static TArray<uint8> BuildModelsDataBody(const TArray<FString>& ModelIds, const TArray<FString>& MaterialIds);

	/**
	 * The items of a metadata reply, models first; items that do not convert or whose id IsCatalogItemId refuses
	 * are left out (counted in OutSkipped). False when the text is not a JSON object.
	 */
	static bool ParseModelsDataReply(const FString& Text, TArray<FModelItemData>& OutItems, int32& OutSkipped);

	static constexpr float GenerationPollSeconds = 2.0f;
	/** A generation without a final status after this long (15 minutes of polling) fails. */
	static constexpr float GenerationTimeLimitSeconds = 15.0f * 60.0f;

	/**
	 * Uploads the images (multipart fields "images[]", then "quality") and follows the generation to its end; the
	 * outcome goes to OnComplete once. One generation at a time, from the upload on: a start while one runs is
	 * refused through this call's own OnComplete, and the running one keeps its callbacks.
	 */
	void RequestModelGeneration(const TArray<FString>& ImagePaths, const FString& Quality, FOnModelGenerationProgress OnProgress, FOnModelGenerationComplete OnComplete);

	/** Sends one status request for the running generation; nothing while signed out or while a poll is unanswered. */
	void PollGenerationStatus(const FString& PredictionId);

	/** Replaces any running status ticker by a new one for PredictionId, every GenerationPollSeconds. */
	void StartGenerationPolling(const FString& PredictionId);

	/** Whether a generation is running: uploading or polling. */
	bool IsGenerationInProgress() const { return bGenerationInProgress; }

	/** The handle of the status ticker; valid while a generation is polled. */
	const FTSTicker::FDelegateHandle& GetGenerationTickerHandle() const { return GenerationTickerHandle; }

protected:
	/** Stops the image-to-3D status polling and lets its stored callbacks go. */
	virtual void StopGenerationPolling();

private:
	struct FModelsDataJob
	{
		TArray<FString> ModelIds;
		TArray<FString> MaterialIds;
		FOnModelsDataRequestDone OnDone;
		FModelDownloadCompleted Completed;
		FModelDownloadProgress Progress;
	};

	bool IsSignedIn() const;
	void HandleGenerationUploadReply(const FHttpResponsePtr& Response, bool bConnected);
	void HandleGenerationStatusReply(const FString& PolledId, const FHttpResponsePtr& Response, bool bConnected);
	/** Ends the running generation: the ticker goes, the callbacks are let go, then the outcome is told. */
	void FinishGeneration(bool bSuccess, const FString& ModelUrl, const FString& Message);

	FTSTicker::FDelegateHandle GenerationTickerHandle;
	FOnModelGenerationProgress GenerationProgress;
	FOnModelGenerationComplete GenerationComplete;
	/** Set from the upload on, so that a second start cannot take over the running generation's callbacks. */
	bool bGenerationInProgress = false;
	/** The prediction being polled; replies for any other are not this generation's. */
	FString GenerationPredictionId;
	bool bGenerationPollInFlight = false;
	/** Time polled so far without a final status. */
	double GenerationPolledSeconds = 0.0;
	/** An authorised request under the service root, or null when the token may not go to that address. */
	FHttpRequestPtr CreateServiceRequest(const FString& Path, const FString& Verb, const FString& ContentType, float TimeoutSeconds) const;
	void SendModelsDataRequest(TArray<uint8> Body, FModelsDataJob Job);
	void SyncReceivedItems(const TArray<FModelItemData>& Items, const FModelsDataJob& Job);
	/** An Error toast of 2.0 s, and the log; never called with anything secret. */
	void ReportFailure(const FString& Message) const;
};
