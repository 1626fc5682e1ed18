/*
 * Mirrors the cine camera of the spectator pawn: lens, focus, aspect ratio and tilt correction.
 * InitializeFromPawn reads the camera silently, and BroadcastAllFields can announce the fields
 * afterwards. Single edits pass through the two value-changed hooks to the pawn or camera, while
 * ApplyCameraSettings writes a whole set at once. The focus state is held twice, as the full
 * FocusSettings and as a TrackingFocus byte derived from its method, so code that changes one has
 * to keep the other in step.
 */
#include "ViewModels/SpectatorPawnViewModel.h"

#include "Core/HVSpectatorPawn.h"

namespace
{
constexpr uint8 FieldOf(ESpectatorPawnVMProp Prop)
{
	return static_cast<uint8>(Prop);
}

/** Tested in this order when a constrained ratio is read. */
const EAspectRatio KnownRatios[] = {EAspectRatio::AR_16_9, EAspectRatio::AR_9_16, EAspectRatio::AR_4_3, EAspectRatio::AR_3_4, EAspectRatio::AR_1_1};
} // namespace

void USpectatorPawnViewModel::InitializeFromPawn(AHVSpectatorPawn* InPawn)
{
	Pawn = InPawn;
	Model = InPawn;
	InitValueStorage(FieldOf(ESpectatorPawnVMProp::MaxFloatProps), 0, 0);
	const UCineCameraComponent* Camera = GetCamera();
	// This also covers a null pawn, for which GetCamera returns null, so InPawn can be
	// dereferenced further down.
	if (!Camera)
	{
		return;
	}
	TakeOverFloat(FieldOf(ESpectatorPawnVMProp::FocalLength), Camera->GetCurrentFocalLength(), false);
	TakeOverFloat(FieldOf(ESpectatorPawnVMProp::Aperture), Camera->GetCurrentAperture(), false);
	FocusSettings = Camera->GetFocusSettings();
	StoreByteValue(FieldOf(ESpectatorPawnVMProp::TrackingFocus), FocusSettings.FocusMethod == ECameraFocusMethod::Tracking, false);
	StoreByteValue(FieldOf(ESpectatorPawnVMProp::TiltCorrection), InPawn->IsTiltCorrectionEnabled(), false);
	// A constrained ratio that is not one of the known five is stored as None, just like an
	// unconstrained camera.
	StoreByteValue(FieldOf(ESpectatorPawnVMProp::AspectRatio), static_cast<uint8>(ReadAspectRatio(*Camera)), false);
}

// FocusSettings is not among these; its own event is sent where the settings are changed.
void USpectatorPawnViewModel::BroadcastAllFields()
{
	for (const ESpectatorPawnVMProp Field : {ESpectatorPawnVMProp::FocalLength, ESpectatorPawnVMProp::Aperture, ESpectatorPawnVMProp::TrackingFocus, ESpectatorPawnVMProp::AspectRatio, ESpectatorPawnVMProp::TiltCorrection})
	{
		BroadcastFieldChanged(FieldOf(Field));
	}
}

void USpectatorPawnViewModel::OnFloatValueChanged(uint8 FieldId, float Value)
{
	if (FieldId == FieldOf(ESpectatorPawnVMProp::FocalLength))
	{
		if (AHVSpectatorPawn* SpectatorPawn = Pawn.Get())
		{
			// Focal length goes through the pawn, while aperture is set straight on the camera.
			SpectatorPawn->SetFocalLength(Value);
		}
	}
	else if (FieldId == FieldOf(ESpectatorPawnVMProp::Aperture))
	{
		if (UCineCameraComponent* Camera = GetCamera())
		{
			Camera->SetCurrentAperture(Value);
		}
	}
}

void USpectatorPawnViewModel::OnByteValueChanged(uint8 FieldId, uint8 Value)
{
	AHVSpectatorPawn* SpectatorPawn = Pawn.Get();
	UCineCameraComponent* Camera = GetCamera();
	if (!SpectatorPawn || !Camera)
	{
		return;
	}
	switch (static_cast<ESpectatorPawnVMProp>(FieldId))
	{
	case ESpectatorPawnVMProp::TrackingFocus:
		// Off means no depth of field at all, not a manual focus distance.
		FocusSettings.FocusMethod = Value != 0 ? ECameraFocusMethod::Tracking : ECameraFocusMethod::Disable;
		// Only the method is passed on; the other focus settings are kept in the struct, ready for
		// when tracking is turned on again.
		Camera->SetFocusMethod(FocusSettings.FocusMethod);
		BroadcastFieldChanged(FieldOf(ESpectatorPawnVMProp::FocusSettings));
		break;
	case ESpectatorPawnVMProp::AspectRatio:
		Camera->SetConstraintAspectRatio(static_cast<EAspectRatio>(Value) != EAspectRatio::None);
		Camera->SetAspectRatio(GetAspectRatioValue(static_cast<EAspectRatio>(Value)));
		break;
	case ESpectatorPawnVMProp::TiltCorrection:
		SpectatorPawn->SetTiltCorrectionEnabled(Value != 0);
		break;
	default:
		break;
	}
}

void USpectatorPawnViewModel::OnApertureUIChanged(float SliderValue)
{
	// The slider runs from 0 to 10 and against the f-number, so further right means a wider
	// aperture. 0 gives 22, 5 gives 22 - 10.4 = 11.6 and 10 gives 1.2; positions beyond the ends
	// are clamped to them.
	const float Amount = FMath::Clamp(SliderValue * 0.1f, 0.0f, 1.0f);
	SetFloatValue(FieldOf(ESpectatorPawnVMProp::Aperture), 22.0f - Amount * 20.8f);
}

void USpectatorPawnViewModel::OnFocalLengthUIChanged(float NewValue)
{
	SetFloatValue(FieldOf(ESpectatorPawnVMProp::FocalLength), NewValue);
}

float USpectatorPawnViewModel::GetAspectRatioValue(EAspectRatio AspectRatio)
{
	switch (AspectRatio)
	{
	case EAspectRatio::AR_16_9:
		return 1.7777778f;
	case EAspectRatio::AR_9_16:
		return 0.5625f;
	case EAspectRatio::AR_4_3:
		return 1.3333334f;
	case EAspectRatio::AR_3_4:
		return 0.75f;
	case EAspectRatio::AR_1_1:
		return 1.0f;
	default:
		return 0.0f;
	}
}

FVector2D USpectatorPawnViewModel::GetResolutionForAspectRatio(EAspectRatio AspectRatio, int32 QualityLevel)
{
	// The level-0 size of each ratio; levels 1 to 3 are its multiples.
	FVector2D Base;
	switch (AspectRatio)
	{
	case EAspectRatio::AR_16_9:
		Base = FVector2D(1920.0, 1080.0);
		break;
	case EAspectRatio::AR_9_16:
		Base = FVector2D(1080.0, 1920.0);
		break;
	case EAspectRatio::AR_4_3:
		Base = FVector2D(1440.0, 1080.0);
		break;
	case EAspectRatio::AR_3_4:
		Base = FVector2D(1080.0, 1440.0);
		break;
	case EAspectRatio::AR_1_1:
		Base = FVector2D(1024.0, 1024.0);
		break;
	default:
		Base = FVector2D::ZeroVector;
		break;
	}
	// An unknown ratio, None included, and a level above 3 fall back to multiples of 1920 by 1080.
	// None at level 1 gives 3840 by 2160. A known ratio at a valid level uses its own base: 4:3 at
	// level 2 gives 4320 by 3240.
	if (Base.IsZero() || QualityLevel < 0 || QualityLevel > 3)
	{
		return FVector2D(1920.0 * (QualityLevel + 1), 1080.0 * (QualityLevel + 1));
	}
	return Base * (QualityLevel + 1);
}

void USpectatorPawnViewModel::ApplyCameraSettings(float FocalLength, float Aperture, const FCameraFocusSettings& InFocusSettings, EAspectRatio AspectRatio)
{
	// The values are stored silently first, then the camera is set and the events go out last, so
	// a listener never sees half of the new set. Tilt correction is not part of the set and stays
	// untouched.
	TakeOverFloat(FieldOf(ESpectatorPawnVMProp::FocalLength), FocalLength, false);
	TakeOverFloat(FieldOf(ESpectatorPawnVMProp::Aperture), Aperture, false);
	FocusSettings = InFocusSettings;
	StoreByteValue(FieldOf(ESpectatorPawnVMProp::TrackingFocus), FocusSettings.FocusMethod == ECameraFocusMethod::Tracking, false);
	StoreByteValue(FieldOf(ESpectatorPawnVMProp::AspectRatio), static_cast<uint8>(AspectRatio), false);
	// Without a pawn the camera is skipped, but the values are still stored and announced.
	if (UCineCameraComponent* Camera = Pawn.IsValid() ? GetCamera() : nullptr)
	{
		Camera->SetCurrentFocalLength(FocalLength);
		Camera->SetCurrentAperture(Aperture);
		Camera->SetFocusSettings(FocusSettings);
		Camera->SetConstraintAspectRatio(AspectRatio != EAspectRatio::None);
		Camera->SetAspectRatio(GetAspectRatioValue(AspectRatio));
	}
	for (const ESpectatorPawnVMProp Field : {ESpectatorPawnVMProp::FocalLength, ESpectatorPawnVMProp::Aperture, ESpectatorPawnVMProp::TrackingFocus, ESpectatorPawnVMProp::FocusSettings, ESpectatorPawnVMProp::AspectRatio})
	{
		BroadcastFieldChanged(FieldOf(Field));
	}
}

void USpectatorPawnViewModel::SetFocusSettings(const FCameraFocusSettings& InFocusSettings)
{
	FocusSettings = InFocusSettings;
	if (UCineCameraComponent* Camera = GetCamera())
	{
		Camera->SetFocusSettings(FocusSettings);
	}
	StoreByteValue(FieldOf(ESpectatorPawnVMProp::TrackingFocus), FocusSettings.FocusMethod == ECameraFocusMethod::Tracking, true);
	// Sent even when the tracking byte keeps its value, because other focus settings may differ
	// while the method stays the same.
	BroadcastFieldChanged(FieldOf(ESpectatorPawnVMProp::FocusSettings));
}

UCineCameraComponent* USpectatorPawnViewModel::GetCamera() const
{
	const AHVSpectatorPawn* SpectatorPawn = Pawn.Get();
	return SpectatorPawn ? SpectatorPawn->GetCameraComponent() : nullptr;
}

EAspectRatio USpectatorPawnViewModel::ReadAspectRatio(const UCineCameraComponent& Camera)
{
	if (!Camera.bConstrainAspectRatio)
	{
		return EAspectRatio::None;
	}
	for (const EAspectRatio Ratio : KnownRatios)
	{
		// The tolerance absorbs rounded ratios: 1.78 is read as 16:9, whereas 1.85 matches none.
		// The known ratios lie at least 0.18 apart, so no more than one can match.
		if (FMath::Abs(Camera.GetAspectRatio() - GetAspectRatioValue(Ratio)) <= 0.01f)
		{
			return Ratio;
		}
	}
	return EAspectRatio::None;
}
