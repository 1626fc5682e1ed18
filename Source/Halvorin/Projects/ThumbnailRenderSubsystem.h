#pragma once

#include "CoreMinimal.h"
#include "Containers/Ticker.h"
#include "PreviewScene.h"
#include "Projects/ModelItemData.h"
#include "Subsystems/GameInstanceSubsystem.h"
#include "Templates/UniquePtr.h"
#include "ThumbnailRenderSubsystem.generated.h"

class AActor;
class UActorComponent;
class UDirectionalLightComponent;
class UMaterialInterface;
class UProceduralMeshComponent;
class USceneCaptureComponent2D;
class UTextureRenderTarget2D;
class UWorld;

DECLARE_LOG_CATEGORY_EXTERN(LogHalvorinThumbnails, Log, All);

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnModelThumbnailGenerated, const FModelItemData&, ModelData);

/**
 * Photographs items off screen, in a studio world of its own that the user never sees: the 256 x 256 "model.png"
 * of local models, generated models and local materials, recorded in the item's metadata and announced by
 * OnThumbnailGenerated, and the live 1024 x 1024 picture of a material on a flat square for the material panel.
 *
 * One thumbnail at a time, one step per frame on the core ticker: wait (at most MaxWaitFrames) until the subject's
 * geometry is there, aim both cameras once, WarmupCaptureCount warm-up captures, then the colour and depth captures
 * that make the file. A new request drops the current subject, which then gets neither file nor event.
 */
UCLASS()
class UThumbnailRenderSubsystem : public UGameInstanceSubsystem
{
	GENERATED_BODY()

public:
	static constexpr int32 CaptureSize = 2048;
	static constexpr int32 MaterialPreviewSize = 1024;
	static constexpr int32 ThumbnailSize = 256;
	static constexpr int32 MaxWaitFrames = 300;
	static constexpr int32 WarmupCaptureCount = 8;
	/** Scene depth (cm) outside [MinSubjectDepth, MaxSubjectDepth] means the ray hit nothing. */
	static constexpr float MinSubjectDepth = 1.0f;
	static constexpr float MaxSubjectDepth = 20000.0f;

	void Initialize(FSubsystemCollectionBase& Collection) override;
	void Deinitialize() override;

	/** Starts the thumbnail of a stored item; ignored before the studio exists or when its GLB does not load. */
	UFUNCTION(BlueprintCallable, Category = "Thumbnails")
	void GenerateThumbnail(const FString& ModelId, bool bIsMaterial);

	/** Builds the material preview once (the material panel calls it when it is set up). */
	UFUNCTION(BlueprintCallable, Category = "Thumbnails")
	void InitMaterialPreview();

	/** Puts Material on the preview square; without a square or a material nothing changes. */
	UFUNCTION(BlueprintCallable, Category = "Thumbnails")
	void SetPreviewMaterial(UMaterialInterface* Material);

	UFUNCTION(BlueprintCallable, Category = "Thumbnails")
	UTextureRenderTarget2D* GetMaterialRenderTarget() const { return MaterialRenderTarget; }

	/** While set, the preview is captured every frame. */
	UFUNCTION(BlueprintCallable, Category = "Thumbnails")
	void SetMaterialPreviewActive(bool bActive) { bCaptureMaterialPreview = bActive; }

	/**
	 * The thumbnail file from a colour capture and a capture with the scene depth in alpha: where the depth says
	 * nothing was hit the picture is transparent, the rest opaque; shrunk to 256 x 256, with each pixel's alpha the
	 * mean of the mask under it, so the silhouette's edges are soft. Written as PNG through a temporary file beside
	 * FilePath; false (nothing written) when a target cannot be read back or the file cannot be saved.
	 */
	static bool WriteThumbnailPNG(UTextureRenderTarget2D* ColorTarget, UTextureRenderTarget2D* DepthTarget, const FString& FilePath);

	bool IsSceneReady() const { return bSceneReady; }
	bool IsCapturing() const { return bIsCapturing; }
	bool IsMaterialPreviewActive() const { return bCaptureMaterialPreview; }
	int32 GetWaitFrames() const { return WaitFrames; }
	int32 GetWarmupFrames() const { return WarmupFrames; }
	const FString& GetCurrentModelId() const { return CurrentModelId; }
	UWorld* GetPreviewWorld() const;

	UPROPERTY(BlueprintAssignable)
	FOnModelThumbnailGenerated OnThumbnailGenerated;

	UPROPERTY(Transient)
	TObjectPtr<USceneCaptureComponent2D> CaptureComponent;

	UPROPERTY(Transient)
	TObjectPtr<UTextureRenderTarget2D> RenderTarget;

	UPROPERTY(Transient)
	TObjectPtr<USceneCaptureComponent2D> DepthCaptureComponent;

	UPROPERTY(Transient)
	TObjectPtr<UTextureRenderTarget2D> DepthRenderTarget;

	UPROPERTY(Transient)
	TObjectPtr<UDirectionalLightComponent> FillLight;

	UPROPERTY(Transient)
	TObjectPtr<AActor> SpawnedActor;

	UPROPERTY(Transient)
	TObjectPtr<UProceduralMeshComponent> MaterialPreviewMesh;

	UPROPERTY(Transient)
	TObjectPtr<USceneCaptureComponent2D> MaterialCaptureComponent;

	UPROPERTY(Transient)
	TObjectPtr<UTextureRenderTarget2D> MaterialRenderTarget;

protected:
	void CreateStudioScene();
	/** One frame of work; always asks to be called again. */
	bool TickCapture(float DeltaTime);

private:
	/** Aims both thumbnail cameras at the subject whose bounds are Bounds. */
	void PlaceCameras(const FBox& Bounds);
	/** The last frame of a thumbnail: both captures, the file, the record and the event. */
	void FinishThumbnail();
	void DestroySpawnedActor();
	/** Takes a component out of the studio and destroys it. */
	void RemoveFromScene(UActorComponent* Component);

	TUniquePtr<FPreviewScene> PreviewScene;
	bool bSceneReady = false;
	bool bIsCapturing = false;
	bool bCameraPlaced = false;
	int32 WaitFrames = 0;
	int32 WarmupFrames = 0;
	FString CurrentModelId;
	bool bCaptureMaterialPreview = false;
	FTSTicker::FDelegateHandle TickerHandle;
	bool bBegunPlayInPreviewWorld = false;
};
