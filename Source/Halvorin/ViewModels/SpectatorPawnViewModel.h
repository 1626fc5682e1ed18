#pragma once

#include "CoreMinimal.h"
#include "CineCameraComponent.h"
#include "ViewModels/HVViewModelBase.h"
#include "SpectatorPawnViewModel.generated.h"

class AHVSpectatorPawn;

/** The fields of the 3D camera's view model: two floats, then byte fields and one event. */
UENUM(BlueprintType)
enum class ESpectatorPawnVMProp : uint8
{
	FocalLength = 0,
	Aperture = 1,
	MaxFloatProps = 2,
	TrackingFocus = 3,
	AspectRatio = 4,
	/** The focus settings changed. */
	FocusSettings = 5,
	TiltCorrection = 6,
};

/** The aspect ratio the camera is constrained to; None when it is not constrained. */
UENUM(BlueprintType)
enum class EAspectRatio : uint8
{
	None = 0,
	AR_16_9 = 1,
	AR_9_16 = 2,
	AR_4_3 = 3,
	AR_3_4 = 4,
	AR_1_1 = 5,
};

/**
 * The photographic settings of the 3D camera for the main toolbar: focal length, aperture, tracking focus, aspect
 * ratio and tilt correction. It is made by the toolbar and lives as long as the toolbar keeps it.
 */
UCLASS()
class USpectatorPawnViewModel : public UHVViewModelBase
{
	GENERATED_BODY()

public:
	TWeakObjectPtr<AHVSpectatorPawn> Pawn;
	/** The camera's focus settings as last taken over or set. */
	FCameraFocusSettings FocusSettings;

	/** Reads the camera's values without announcing them. */
	void InitializeFromPawn(AHVSpectatorPawn* InPawn);
	/** Announces fields 0, 1, 3, 4 and 6, in this order. */
	void BroadcastAllFields();

	// UHVViewModelBase
	void OnFloatValueChanged(uint8 FieldId, float Value) override;
	void OnByteValueChanged(uint8 FieldId, uint8 Value) override;

	/** A slider from 0 to 10 runs the aperture from f/22 to f/1.2. */
	UFUNCTION()
	void OnApertureUIChanged(float SliderValue);
	UFUNCTION()
	void OnFocalLengthUIChanged(float NewValue);
	/** Width over height; 0 for None. */
	UFUNCTION()
	static float GetAspectRatioValue(EAspectRatio AspectRatio);
	/** The still-image size of a quality level for the ratio. */
	UFUNCTION()
	static FVector2D GetResolutionForAspectRatio(EAspectRatio AspectRatio, int32 QualityLevel);
	/** A saved camera position's settings, applied to the camera and announced. */
	void ApplyCameraSettings(float FocalLength, float Aperture, const FCameraFocusSettings& InFocusSettings, EAspectRatio AspectRatio);
	void SetFocusSettings(const FCameraFocusSettings& InFocusSettings);

protected:
	UCineCameraComponent* GetCamera() const;
	/** The camera's constrained ratio as one of the enumeration's, None when none fits within 0.01. */
	static EAspectRatio ReadAspectRatio(const UCineCameraComponent& Camera);
};
