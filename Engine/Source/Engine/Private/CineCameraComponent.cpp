/*
 * Models a camera by sensor, lens and focus, and derives the field of view from them. The setters
 * store their value and then call UpdateCameraLens, which clamps it to the lens and recomputes
 * FieldOfView, so focal length is the source and the angle the result. GetCameraView refreshes the
 * lens, lets the base class fill the view, then adds sensor shift and depth of field.
 * LastFocusDistance carries focus from one view to the next, with -1 meaning there is none to
 * smooth from.
 */
#include "CineCameraComponent.h"

#include "GameFramework/Actor.h"

namespace
{
// The sensor a new cine camera has: the engine's default filmback preset, 16:9 digital film.
constexpr float DefaultSensorWidth = 23.76f;
constexpr float DefaultSensorHeight = 13.365f;
} // namespace

UCineCameraComponent::UCineCameraComponent()
{
	Filmback.SensorWidth = DefaultSensorWidth;
	Filmback.SensorHeight = DefaultSensorHeight;
	Filmback.RecalcSensorAspectRatio();
	AspectRatio = Filmback.SensorAspectRatio;
	bConstrainAspectRatio = 1;
	// Comes last, because the field of view depends on the sensor set above.
	UpdateCameraLens();
}

// Converts the angle to a focal length, so the lens may not grant the angle asked for. With a
// cropped width of 23.76, 90 degrees needs 11.88; a lens minimum of 50 raises that to 50, and
// FieldOfView ends near 26.7.
void UCineCameraComponent::SetFieldOfView(float InFieldOfView)
{
	Super::SetFieldOfView(InFieldOfView);
	const float HalfAngle = FMath::DegreesToRadians(FieldOfView * 0.5f);
	const float Tangent = FMath::Tan(HalfAngle);
	// A field of view of 180 degrees or more has no focal length; the lens limits then decide.
	CurrentFocalLength = (FieldOfView < 180.0f && Tangent > 0.0f) ? (GetCroppedSensorWidth() * 0.5f) / Tangent : LensSettings.MinFocalLength;
	UpdateCameraLens();
}

void UCineCameraComponent::SetCurrentFocalLength(float InFocalLength)
{
	CurrentFocalLength = InFocalLength;
	UpdateCameraLens();
}

void UCineCameraComponent::SetCurrentAperture(float NewCurrentAperture)
{
	CurrentAperture = NewCurrentAperture;
	UpdateCameraLens();
}

void UCineCameraComponent::SetFilmback(const FCameraFilmbackSettings& NewFilmback)
{
	// Read before the assignment below overwrites it.
	const float OldSensorRatio = Filmback.SensorAspectRatio;
	Filmback = NewFilmback;
	Filmback.RecalcSensorAspectRatio();
	// Shifting the sensor (tilt correction) keeps the camera's chosen aspect ratio; a new sensor shape does not.
	if (!FMath::IsNearlyEqual(OldSensorRatio, Filmback.SensorAspectRatio, 1e-4f))
	{
		AspectRatio = Filmback.SensorAspectRatio;
	}
	UpdateCameraLens();
}

void UCineCameraComponent::SetLensSettings(const FCameraLensSettings& NewLensSettings)
{
	LensSettings = NewLensSettings;
	UpdateCameraLens();
}

void UCineCameraComponent::SetFocusSettings(const FCameraFocusSettings& NewFocusSettings)
{
	FocusSettings = NewFocusSettings;
	// A new focus target is taken at once, not smoothed towards from the old one.
	LastFocusDistance = -1.0f;
	UpdateCameraLens();
}

void UCineCameraComponent::SetCropSettings(const FPlateCropSettings& NewCropSettings)
{
	CropSettings = NewCropSettings;
	UpdateCameraLens();
}

// Gives the sensor width in use after squeeze and crop. A crop narrower than the sensor trims the
// width: 23.76 by 13.365 cropped to 1.0 gives 13.365. A wider crop leaves the width alone and
// trims the height in GetVerticalFieldOfView.
float UCineCameraComponent::GetCroppedSensorWidth() const
{
	const float SqueezedWidth = Filmback.SensorWidth * LensSettings.SqueezeFactor;
	if (CropSettings.AspectRatio > 0.0f && Filmback.SensorHeight > 0.0f && CropSettings.AspectRatio < SqueezedWidth / Filmback.SensorHeight)
	{
		return Filmback.SensorHeight * CropSettings.AspectRatio;
	}
	return SqueezedWidth;
}

float UCineCameraComponent::GetHorizontalFieldOfView() const
{
	if (CurrentFocalLength <= 0.0f)
	{
		return 0.0f;
	}
	return FMath::RadiansToDegrees(2.0f * FMath::Atan(GetCroppedSensorWidth() / (2.0f * CurrentFocalLength)));
}

float UCineCameraComponent::GetVerticalFieldOfView() const
{
	if (CurrentFocalLength <= 0.0f)
	{
		return 0.0f;
	}
	float Height = Filmback.SensorHeight;
	const float SqueezedWidth = Filmback.SensorWidth * LensSettings.SqueezeFactor;
	if (CropSettings.AspectRatio > 0.0f && Height > 0.0f && CropSettings.AspectRatio > SqueezedWidth / Height)
	{
		// A 2.39 crop on an unsqueezed 23.76 by 13.365 sensor leaves a height of about 9.94.
		Height = SqueezedWidth / CropSettings.AspectRatio;
	}
	return FMath::RadiansToDegrees(2.0f * FMath::Atan(Height / (2.0f * CurrentFocalLength)));
}

void UCineCameraComponent::UpdateCameraLens()
{
	// If the maximum is set below the minimum, the minimum wins and the range shrinks to one
	// value.
	const float MaxFocal = FMath::Max(LensSettings.MinFocalLength, LensSettings.MaxFocalLength);
	CurrentFocalLength = FMath::Clamp(CurrentFocalLength, LensSettings.MinFocalLength, MaxFocal);
	const float MaxFStop = FMath::Max(LensSettings.MinFStop, LensSettings.MaxFStop);
	CurrentAperture = FMath::Clamp(CurrentAperture, LensSettings.MinFStop, MaxFStop);
	// The lens's minimum focus distance is in millimetres, the focus distance in centimetres.
	FocusSettings.ManualFocusDistance = FMath::Max(FocusSettings.ManualFocusDistance, LensSettings.MinimumFocusDistance * 0.1f);
	Filmback.RecalcSensorAspectRatio();
	// Written directly, as SetFieldOfView would call back into this method. It must follow the
	// focal length clamp.
	FieldOfView = GetHorizontalFieldOfView();
}

// Measures the straight line from the camera to the focus point, adds the offset and keeps the
// result at or beyond the lens minimum. Methods other than manual and tracking give 0.
float UCineCameraComponent::GetDesiredFocusDistance(const FVector& InLocation) const
{
	float Distance = 0.0f;
	switch (FocusSettings.FocusMethod)
	{
	case ECameraFocusMethod::Manual:
		Distance = FocusSettings.ManualFocusDistance;
		break;
	case ECameraFocusMethod::Tracking:
	{
		const FCameraTrackingFocusSettings& Tracking = FocusSettings.TrackingFocusSettings;
		const AActor* Actor = Tracking.ActorToTrack.Get();
		// Without an actor, RelativeOffset is itself a world position; with one, it is in the
		// actor's local space.
		const FVector FocusPoint = Actor ? Actor->GetActorTransform().TransformPosition(Tracking.RelativeOffset) : Tracking.RelativeOffset;
		Distance = (float)(FocusPoint - InLocation).Size();
		break;
	}
	default:
		return 0.0f;
	}
	return FMath::Max(Distance + FocusSettings.FocusOffset, LensSettings.MinimumFocusDistance * 0.1f);
}

void UCineCameraComponent::GetCameraView(float DeltaTime, FMinimalViewInfo& DesiredView)
{
	// The base class copies FieldOfView into the view, so it has to be current first.
	UpdateCameraLens();
	Super::GetCameraView(DeltaTime, DesiredView);
	if (Filmback.SensorWidth > 0.0f && Filmback.SensorHeight > 0.0f)
	{
		// Offsets become fractions of the half size: 2.376 on a sensor 23.76 wide gives 0.2.
		DesiredView.OffCenterProjectionOffset = FVector2D(Filmback.SensorHorizontalOffset / (Filmback.SensorWidth * 0.5f),
														  Filmback.SensorVerticalOffset / (Filmback.SensorHeight * 0.5f));
	}

	// Written after the base class has copied the component's own settings, so the lens values
	// win.
	FPostProcessSettings& Post = DesiredView.PostProcessSettings;
	switch (FocusSettings.FocusMethod)
	{
	case ECameraFocusMethod::DoNotOverride:
		CurrentFocusDistance = 0.0f;
		// Forgetting the last distance makes focus jump straight to its target when a focusing
		// method is chosen again.
		LastFocusDistance = -1.0f;
		return;
	case ECameraFocusMethod::Disable:
		CurrentFocusDistance = 0.0f;
		LastFocusDistance = -1.0f;
		Post.bOverride_DepthOfFieldFocalDistance = 1;
		Post.DepthOfFieldFocalDistance = 0.0f;
		return;
	default:
		break;
	}
	const float Desired = GetDesiredFocusDistance(DesiredView.Location);
	// Smoothing needs an earlier distance and elapsed time; a first view or a zero DeltaTime takes
	// the target at once.
	CurrentFocusDistance = (FocusSettings.bSmoothFocusChanges && LastFocusDistance >= 0.0f && DeltaTime > 0.0f)
							   ? FMath::FInterpTo(LastFocusDistance, Desired, DeltaTime, FocusSettings.FocusSmoothingInterpSpeed)
							   : Desired;
	LastFocusDistance = CurrentFocusDistance;

	Post.bOverride_DepthOfFieldFstop = 1;
	Post.DepthOfFieldFstop = CurrentAperture;
	Post.bOverride_DepthOfFieldMinFstop = 1;
	Post.DepthOfFieldMinFstop = LensSettings.MinFStop;
	Post.bOverride_DepthOfFieldBladeCount = 1;
	Post.DepthOfFieldBladeCount = LensSettings.DiaphragmBladeCount;
	Post.bOverride_DepthOfFieldSensorWidth = 1;
	Post.DepthOfFieldSensorWidth = GetCroppedSensorWidth();
	Post.bOverride_DepthOfFieldFocalDistance = 1;
	Post.DepthOfFieldFocalDistance = CurrentFocusDistance;
}
