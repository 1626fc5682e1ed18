#pragma once

#include "CoreMinimal.h"
#include "Actors/Interfaces/SaveInterface.h"
#include "Blueprint/UserWidget.h"
#include "CineCameraComponent.h"
#include "StructUtils/InstancedStruct.h"
#include "TimerManager.h"
#include "ViewModels/SpectatorPawnViewModel.h"
#include "GUICameraPosition.generated.h"

class AHVPlayerController;
class ASceneCaptureActor;
class UBorder;
class UButton;
class UCineCameraComponent;
class UGUICameraPositionPopup;
class UImage;
class UMaterialInterface;
class USceneCaptureComponent2D;
class USizeBox;
class UTexture;
class UTextureRenderTarget2D;

/**
 * One saved view of the 3D camera in the toolbar's strip: the camera's place (held by a scene-capture actor of its
 * own, which also renders the live thumbnail), its lens and focus and the lighting ambiance of that moment. A
 * click flies the camera back there, restores lens and ambiance and opens the shared pop-up above the tile.
 * Tiles are saved with the project and registered by id with the controller.
 */
UCLASS()
class UGUICameraPosition : public UUserWidget, public ISaveInterface
{
	GENERATED_BODY()

public:
	/** The tile's capture actor: its place is the saved camera place. */
	UPROPERTY(Transient)
	TObjectPtr<ASceneCaptureActor> CameraActor;

	UPROPERTY(EditAnywhere, Category = "Camera Position")
	float SavedAperture = 22.0f;
	UPROPERTY(EditAnywhere, Category = "Camera Position")
	float SavedFocalLength = 35.0f;
	UPROPERTY(EditAnywhere, Category = "Camera Position")
	EAspectRatio SavedAspectRatio = EAspectRatio::None;
	/** The ambiance record of the moment the position was taken; empty when there was no ambiance. */
	UPROPERTY(EditAnywhere, Category = "Camera Position")
	FInstancedStruct SavedAmbianceData;
	UPROPERTY(EditAnywhere, Category = "Camera Position")
	FCameraFocusSettings SavedFocusSettings;

	UPROPERTY(meta = (BindWidget))
	TObjectPtr<UButton> CameraButton;
	/** Shows the thumbnail through its brush material's "Texture" parameter. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UImage> CameraPreviewImage;
	/** Takes the thumbnail's pixel size; the layout scales it down to the strip. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<USizeBox> CameraButtonSizeBox;
	/** Its background brush's outline marks the selected tile. */
	UPROPERTY(meta = (BindWidgetOptional))
	TObjectPtr<UBorder> MainBorder;

	/** The strip's one pop-up, handed over by the toolbar. */
	UPROPERTY(Transient)
	TObjectPtr<UGUICameraPositionPopup> CameraPositionPopup;

	UPROPERTY(Transient)
	TObjectPtr<UTextureRenderTarget2D> RenderTarget;

	UPROPERTY(EditAnywhere, Category = "Camera Position")
	FLinearColor NormalBorderOutlineColor = FLinearColor(0.5f, 0.5f, 0.5f, 1.0f);
	UPROPERTY(EditAnywhere, Category = "Camera Position")
	FLinearColor SelectedBorderOutlineColor = FLinearColor(1.0f, 1.0f, 0.0f, 1.0f);

	/**
	 * The preview image's brush material when the layout leaves the brush without one (a layout cannot name a
	 * brush resource); it must have a texture parameter "Texture".
	 */
	UPROPERTY(EditAnywhere, Category = "Camera Position")
	TObjectPtr<UMaterialInterface> PreviewMaterial;

	/** Pixels of the thumbnail's longer side. */
	int32 ThumbnailLongSide = 1024;

	/** The world's first player controller, when it is the application's. */
	UFUNCTION(BlueprintPure, Category = "Camera Position")
	AHVPlayerController* GetPlayerController() const;
	/** Selects the tile: the pop-up moves here and the camera, lens and ambiance go back to the saved ones. */
	UFUNCTION()
	void OnCameraButtonClicked();
	/** Removes the tile, its capture actor and its registration. */
	UFUNCTION()
	void OnDeleteButtonClicked();
	UFUNCTION()
	void SetCameraPositionPopup(UGUICameraPositionPopup* InPopup);

	/** Takes the current 3D camera: place, lens, focus, aspect ratio, thumbnail and ambiance. */
	void CaptureCameraPosition();
	/** The capture actor goes and the preview shows no texture. */
	void DestroyCaptureActor();
	/** Marks the tile as the pop-up's current one, or as not selected. */
	void SetBorderOutlineColor(const FLinearColor& Color);

	/** Width and height of a thumbnail with the long side LongSide for a width-over-height ratio. */
	static FIntPoint GetThumbnailSize(float AspectRatio, int32 LongSide);
	/** The ratio a record written before the ratio was saved stands for, from its thumbnail size. */
	static EAspectRatio DeriveAspectRatioFromSize(uint32 Width, uint32 Height);
	/**
	 * The render-target size for a record's thumbnail size, which comes from a file: kept when both sides are
	 * within 1 .. MaxRecordThumbnailSide, else a thumbnail of the same ratio (square without one) with LongSide.
	 */
	static FIntPoint SanitizeRecordThumbnailSize(uint32 Width, uint32 Height, int32 LongSide);

	// ISaveInterface
	FString GetInstanceUniqueId() override;
	void SetInstanceUniqueId(const FString& NewId) override;
	FInstancedStruct ToSaveData() override;
	void ApplySaveData(const FInstancedStruct& SaveData) override;
	ESaveableActorType GetSaveableActorType() const override { return ESaveableActorType::CameraPosition; }

	/** The delayed second capture; cleared with the capture actor. */
	const FTimerHandle& GetDelayedCaptureHandle() const { return DelayedCaptureHandle; }

	/** The id of the saveable object whose record is the scene's ambiance. */
	static const TCHAR* const AmbianceObjectId;
	/** The second capture lets auto-exposure settle after the first. */
	static constexpr float DelayedCaptureSeconds = 0.5f;
	static constexpr float FlyToSeconds = 1.0f;
	/** Records of older versions hold up to full-HD thumbnails; anything far beyond is not a thumbnail. */
	static constexpr uint32 MaxRecordThumbnailSide = 4096;

protected:
	void NativeOnInitialized() override;
	void NativeConstruct() override;
	void NativeDestruct() override;

	// The main toolbar, reached through the controller's DrawingTools; without it the tile takes the camera's own
	// values.
	/**
	 * The toolbar's camera view model's focal length, aperture, focus settings and aspect ratio. False when there
	 * is no toolbar to ask.
	 */
	bool GetCameraSettings(float& OutFocalLength, float& OutAperture, FCameraFocusSettings& OutFocusSettings, EAspectRatio& OutAspectRatio);
	/** The saved lens, focus and aspect ratio go back to the camera through the toolbar. */
	void ApplyCameraSettings(float FocalLength, float Aperture, const FCameraFocusSettings& FocusSettings, EAspectRatio AspectRatio);
	/** The toolbar's strip arrows follow its new length on the next tick. */
	void UpdateCameraScrollButtons();

private:
	void CreateRenderTarget();
	/** Captures now and once more after DelayedCaptureSeconds. */
	void CaptureNowAndLater();
	/** The delayed capture; the capture actor's destruction cancels it. */
	void CaptureAgain();
	void SetPreviewTexture(UTexture* Texture);
	/** The size box and the preview take the render target. */
	void ShowRenderTargetInPreview();
	static void SetExposureOverrides(USceneCaptureComponent2D& Capture);
	UCineCameraComponent* GetSpectatorCamera(AHVPlayerController* Controller) const;

	FString InstanceUniqueId;
	FTimerHandle DelayedCaptureHandle;
};
