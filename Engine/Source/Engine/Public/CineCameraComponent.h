#pragma once

#include "CoreMinimal.h"
#include "Camera/CameraComponent.h"
#include "UObject/SoftObjectPtr.h"
#include "CineCameraComponent.generated.h"

class AActor;

/** The camera's sensor, in millimetres. The vertical offset shifts the image up (a shift lens). */
USTRUCT()
struct FCameraFilmbackSettings
{
	GENERATED_BODY()

	UPROPERTY()
	float SensorWidth = 24.89f;
	UPROPERTY()
	float SensorHeight = 18.67f;
	UPROPERTY()
	float SensorHorizontalOffset = 0.0f;
	UPROPERTY()
	float SensorVerticalOffset = 0.0f;
	/** Width over height; derived by RecalcSensorAspectRatio. */
	UPROPERTY()
	float SensorAspectRatio = 1.33f;

	void RecalcSensorAspectRatio() { SensorAspectRatio = SensorHeight > 0.0f ? SensorWidth / SensorHeight : 0.0f; }
	bool operator==(const FCameraFilmbackSettings& Other) const
	{
		return SensorWidth == Other.SensorWidth && SensorHeight == Other.SensorHeight && SensorHorizontalOffset == Other.SensorHorizontalOffset && SensorVerticalOffset == Other.SensorVerticalOffset && SensorAspectRatio == Other.SensorAspectRatio;
	}
	bool operator!=(const FCameraFilmbackSettings& Other) const { return !(*this == Other); }
};

/** What the lens allows: focal lengths and f-stops the camera clamps to. */
USTRUCT()
struct FCameraLensSettings
{
	GENERATED_BODY()

	/** Millimetres. */
	UPROPERTY()
	float MinFocalLength = 4.0f;
	UPROPERTY()
	float MaxFocalLength = 1000.0f;
	UPROPERTY()
	float MinFStop = 1.2f;
	UPROPERTY()
	float MaxFStop = 22.0f;
	/** Millimetres from the sensor. */
	UPROPERTY()
	float MinimumFocusDistance = 15.0f;
	/** Horizontal stretch of an anamorphic lens; 1 for a spherical one. */
	UPROPERTY()
	float SqueezeFactor = 1.0f;
	UPROPERTY()
	int32 DiaphragmBladeCount = 7;

	bool operator==(const FCameraLensSettings& Other) const
	{
		return MinFocalLength == Other.MinFocalLength && MaxFocalLength == Other.MaxFocalLength && MinFStop == Other.MinFStop && MaxFStop == Other.MaxFStop && MinimumFocusDistance == Other.MinimumFocusDistance && SqueezeFactor == Other.SqueezeFactor && DiaphragmBladeCount == Other.DiaphragmBladeCount;
	}
};

UENUM()
enum class ECameraFocusMethod : uint8
{
	/** The camera leaves the view's depth of field as it is. */
	DoNotOverride,
	/** Focus at ManualFocusDistance. */
	Manual,
	/** Focus on a point of an actor. */
	Tracking,
	/** No depth of field: everything is sharp. */
	Disable,
	MAX UMETA(Hidden),
};

/** The point a tracking focus follows: RelativeOffset in the actor's space, or in the world without an actor. */
USTRUCT()
struct FCameraTrackingFocusSettings
{
	GENERATED_BODY()

	UPROPERTY()
	TSoftObjectPtr<AActor> ActorToTrack;
	UPROPERTY()
	FVector RelativeOffset = FVector::ZeroVector;
	UPROPERTY()
	uint8 bDrawDebugTrackingFocusPoint : 1 = 0;
};

USTRUCT()
struct FCameraFocusSettings
{
	GENERATED_BODY()

	UPROPERTY()
	ECameraFocusMethod FocusMethod = ECameraFocusMethod::Manual;
	/** Centimetres from the camera. */
	UPROPERTY()
	float ManualFocusDistance = 100000.0f;
	UPROPERTY()
	FCameraTrackingFocusSettings TrackingFocusSettings;
	UPROPERTY()
	uint8 bDrawDebugFocusPlane : 1 = 0;
	UPROPERTY()
	FColor DebugFocusPlaneColor = FColor(102, 26, 204, 153);
	/** Moves the focus towards its target over time instead of jumping there. */
	UPROPERTY()
	uint8 bSmoothFocusChanges : 1 = 0;
	UPROPERTY()
	float FocusSmoothingInterpSpeed = 8.0f;
	/** Centimetres added to the distance the method gives. */
	UPROPERTY()
	float FocusOffset = 0.0f;
};

/** Crops the image to an aspect ratio narrower than the sensor's; 0 leaves it uncropped. */
USTRUCT()
struct FPlateCropSettings
{
	GENERATED_BODY()

	UPROPERTY()
	float AspectRatio = 0.0f;
};

/**
 * A camera described as a real one: sensor (filmback), lens, focal length, aperture and focus. The field of
 * view follows from the focal length and the sensor width; the aperture and focus go into the view's depth of
 * field. Focal length and aperture are kept within the lens's limits.
 */
UCLASS()
class UCineCameraComponent : public UCameraComponent
{
	GENERATED_BODY()

public:
	UCineCameraComponent();

	/** Sets the focal length that gives this horizontal field of view on the current sensor. */
	void SetFieldOfView(float InFieldOfView) override;
	void GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView) override;

	void SetCurrentFocalLength(float InFocalLength);
	float GetCurrentFocalLength() const { return CurrentFocalLength; }
	void SetCurrentAperture(float NewCurrentAperture);
	float GetCurrentAperture() const { return CurrentAperture; }
	/** A new sensor; the camera's aspect ratio follows only when the sensor's own ratio changes. */
	void SetFilmback(const FCameraFilmbackSettings& NewFilmback);
	const FCameraFilmbackSettings& GetFilmback() const { return Filmback; }
	void SetLensSettings(const FCameraLensSettings& NewLensSettings);
	const FCameraLensSettings& GetLensSettings() const { return LensSettings; }
	void SetFocusSettings(const FCameraFocusSettings& NewFocusSettings);
	const FCameraFocusSettings& GetFocusSettings() const { return FocusSettings; }
	void SetFocusMethod(ECameraFocusMethod NewFocusMethod) { FocusSettings.FocusMethod = NewFocusMethod; }
	void SetCropSettings(const FPlateCropSettings& NewCropSettings);
	const FPlateCropSettings& GetCropSettings() const { return CropSettings; }

	/** Degrees, from the focal length and the (squeezed, cropped) sensor. */
	float GetHorizontalFieldOfView() const;
	float GetVerticalFieldOfView() const;
	/** Centimetres: where the focus method wants the focus now, seen from ViewLocation; 0 when focusing is off. */
	float GetDesiredFocusDistance(const FVector& InLocation) const;
	/** The focus distance of the last view, smoothed when the focus settings ask for it. */
	float GetFocusDistance() const { return CurrentFocusDistance; }

	/**
	 * Applies the lens limits to the focal length, aperture and focus distance, and derives the field of view
	 * and the sensor's aspect ratio. The setters call it; code that writes the members directly calls it after.
	 */
	void UpdateCameraLens();

	UPROPERTY()
	FCameraFilmbackSettings Filmback;
	UPROPERTY()
	FCameraLensSettings LensSettings;
	UPROPERTY()
	FCameraFocusSettings FocusSettings;
	UPROPERTY()
	FPlateCropSettings CropSettings;
	/** Millimetres. */
	UPROPERTY()
	float CurrentFocalLength = 35.0f;
	/** f-number. */
	UPROPERTY()
	float CurrentAperture = 2.8f;
	/** Centimetres; read-only, derived each view. */
	UPROPERTY()
	float CurrentFocusDistance = 0.0f;

private:
	float GetCroppedSensorWidth() const;
	/** The previous view's focus distance, for smoothing; below zero before the first view. */
	float LastFocusDistance = -1.0f;
};
