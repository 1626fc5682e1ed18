/*
 * Couples the stored fields of a light's view model to the light actor in both directions.
 * Initialize reads the actor, settles LightKind and binds the movement events; from then on edits
 * reach the actor through OnFloatValueChanged and OnColorValueChanged, while movements come back
 * through UpdateTransformFields. LightKind decides which shape fields count, and must be set
 * before the modified mask is computed. Each path that changes ModifiedMask after initialisation
 * keeps the earlier mask and hands it to NotifyResetState, so that listeners hear about the reset
 * state only when it flips.
 */
#include "ViewModels/LightViewModel.h"

#include "Actors/BaseLightActor.h"
#include "Actors/PointLightActor.h"
#include "Actors/RectLightActor.h"
#include "Actors/SpotLightActor.h"

namespace
{
constexpr uint8 KindNone = 0;
constexpr uint8 KindPoint = 1;
constexpr uint8 KindRect = 2;
constexpr uint8 KindSpot = 3;
constexpr uint8 FieldOf(ELightVMProp Prop)
{
	return static_cast<uint8>(Prop);
}

/** Whether a colour lies within 1e-4 of white in every component. */
bool IsNearWhite(const FLinearColor& Color)
{
	return FMath::Abs(Color.R - 1.0f) < 1e-4f && FMath::Abs(Color.G - 1.0f) < 1e-4f && FMath::Abs(Color.B - 1.0f) < 1e-4f && FMath::Abs(Color.A - 1.0f) < 1e-4f;
}
} // namespace

void ULightViewModel::Initialize(UObject* InModel)
{
	// This has to run before LightActor is reassigned below, because UnbindLight finds the
	// previous light through that pointer. Otherwise the previous light would go on calling this
	// view model.
	UnbindLight();
	Super::Initialize(InModel);
	InitValueStorage(FieldOf(ELightVMProp::MaxFloatProps), 0, static_cast<uint8>(ELightVMColorProp::MaxColorProps));
	ABaseLightActor* Light = Cast<ABaseLightActor>(InModel);
	LightActor = Light;
	if (!Light)
	{
		return;
	}
	// The values are taken over without notification, since the view model is only being filled
	// here.
	UpdateTransformFields(false);
	TakeOverFloat(FieldOf(ELightVMProp::Intensity), Light->GetLightIntensity(), false);
	TakeOverFloat(FieldOf(ELightVMProp::AttenuationRadius), Light->GetAttenuationRadius(), false);
	TakeOverFloat(FieldOf(ELightVMProp::Temperature), Light->GetLightTemperature(), false);
	ColorValues[0] = Light->GetLightColor();

	LightKind = KindNone;
	if (APointLightActor* Point = Cast<APointLightActor>(Light))
	{
		TakeOverFloat(FieldOf(ELightVMProp::SourceRadius), Point->GetSourceRadius(), false);
		TakeOverFloat(FieldOf(ELightVMProp::SoftSourceRadius), Point->GetSoftSourceRadius(), false);
		TakeOverFloat(FieldOf(ELightVMProp::SourceLength), Point->GetSourceLength(), false);
		LightKind = KindPoint;
	}
	else if (ARectLightActor* Rect = Cast<ARectLightActor>(Light))
	{
		TakeOverFloat(FieldOf(ELightVMProp::SourceWidth), Rect->GetSourceWidth(), false);
		TakeOverFloat(FieldOf(ELightVMProp::SourceHeight), Rect->GetSourceHeight(), false);
		TakeOverFloat(FieldOf(ELightVMProp::BarnDoorAngle), Rect->GetBarnDoorAngle(), false);
		TakeOverFloat(FieldOf(ELightVMProp::BarnDoorLength), Rect->GetBarnDoorLength(), false);
		LightKind = KindRect;
	}
	else if (ASpotLightActor* Spot = Cast<ASpotLightActor>(Light))
	{
		TakeOverFloat(FieldOf(ELightVMProp::InnerConeAngle), Spot->GetInnerConeAngle(), false);
		TakeOverFloat(FieldOf(ELightVMProp::OuterConeAngle), Spot->GetOuterConeAngle(), false);
		TakeOverFloat(FieldOf(ELightVMProp::SourceRadius), Spot->GetSourceRadius(), false);
		TakeOverFloat(FieldOf(ELightVMProp::SoftSourceRadius), Spot->GetSoftSourceRadius(), false);
		TakeOverFloat(FieldOf(ELightVMProp::SourceLength), Spot->GetSourceLength(), false);
		LightKind = KindSpot;
	}
	// The mask comes last among the values: it compares the stored fields with their defaults and
	// asks IsFieldOfKind, which relies on the LightKind set just above.
	RecomputeModifiedMask();

	Light->OnObjectLocationChanged.AddUniqueDynamic(this, &ULightViewModel::OnActorLocationChanged);
	Light->OnObjectRotationChanged.AddUniqueDynamic(this, &ULightViewModel::OnActorRotationChanged);
}

// The same table serves the reset and the modified test, so a changed default moves both.
// SourceLength and InnerConeAngle have no case of their own: their default is the 0 returned at
// the end.
float ULightViewModel::GetDefaultValue(uint8 FieldId)
{
	switch (static_cast<ELightVMProp>(FieldId))
	{
	case ELightVMProp::Intensity:
		return 8.0f;
	case ELightVMProp::AttenuationRadius:
		return 1000.0f;
	case ELightVMProp::SourceRadius:
	case ELightVMProp::SoftSourceRadius:
		return 50.0f;
	case ELightVMProp::SourceWidth:
	case ELightVMProp::SourceHeight:
	case ELightVMProp::BarnDoorLength:
		return 64.0f;
	case ELightVMProp::BarnDoorAngle:
		return 88.0f;
	case ELightVMProp::OuterConeAngle:
		return 44.0f;
	case ELightVMProp::Temperature:
		return 6500.0f;
	default:
		return 0.0f;
	}
}

void ULightViewModel::OnFloatValueChanged(uint8 FieldId, float Value)
{
	ABaseLightActor* Light = LightActor.Get();
	if (!Light)
	{
		return;
	}
	// At most one of these three is set. A shape field that the light's kind lacks therefore
	// reaches no setter, and the fields shared by point and spot lights pick whichever pointer is
	// there.
	APointLightActor* Point = LightKind == KindPoint ? Cast<APointLightActor>(Light) : nullptr;
	ARectLightActor* Rect = LightKind == KindRect ? Cast<ARectLightActor>(Light) : nullptr;
	ASpotLightActor* Spot = LightKind == KindSpot ? Cast<ASpotLightActor>(Light) : nullptr;
	switch (static_cast<ELightVMProp>(FieldId))
	{
	case ELightVMProp::DistanceFloor:
	{
		// X and Y are kept from the actor and only Z is replaced. DistanceFromGround is written
		// before the move, so anything that reacts to the move already finds the new distance.
		FVector Location = Light->GetActorLocation();
		Location.Z = Value;
		Light->DistanceFromGround = Value;
		Light->SetObjectLocation(Location);
		BroadcastFieldChanged(FieldOf(ELightVMProp::TransformEvent));
		return;
	}
	case ELightVMProp::XAngle:
	case ELightVMProp::YAngle:
	case ELightVMProp::ZAngle:
	{
		FRotator Rotation = Light->GetActorRotation();
		// The names do not follow the rotator's order of axes: XAngle is pitch, YAngle is yaw and
		// ZAngle is roll, as in UpdateTransformFields. The reference lets one assignment serve all
		// three.
		double& Angle = FieldId == FieldOf(ELightVMProp::XAngle) ? Rotation.Pitch : (FieldId == FieldOf(ELightVMProp::YAngle) ? Rotation.Yaw : Rotation.Roll);
		Angle = Value;
		Light->SetObjectRotation(Rotation);
		BroadcastFieldChanged(FieldOf(ELightVMProp::TransformEvent));
		// Height and angles return before the mask is touched, because they have no default to be
		// reset to.
		return;
	}
	case ELightVMProp::Intensity:
		Light->SetLightIntensity(Value);
		break;
	case ELightVMProp::AttenuationRadius:
		Light->SetAttenuationRadius(Value);
		break;
	case ELightVMProp::SourceRadius:
		if (Point)
		{
			Point->SetSourceRadius(Value);
		}
		else if (Spot)
		{
			Spot->SetSourceRadius(Value);
		}
		break;
	case ELightVMProp::SoftSourceRadius:
		if (Point)
		{
			Point->SetSoftSourceRadius(Value);
		}
		else if (Spot)
		{
			Spot->SetSoftSourceRadius(Value);
		}
		break;
	case ELightVMProp::SourceLength:
		if (Point)
		{
			Point->SetSourceLength(Value);
		}
		else if (Spot)
		{
			Spot->SetSourceLength(Value);
		}
		break;
	case ELightVMProp::SourceWidth:
		if (Rect)
		{
			Rect->SetSourceWidth(Value);
		}
		break;
	case ELightVMProp::SourceHeight:
		if (Rect)
		{
			Rect->SetSourceHeight(Value);
		}
		break;
	case ELightVMProp::BarnDoorAngle:
		if (Rect)
		{
			Rect->SetBarnDoorAngle(Value);
		}
		break;
	case ELightVMProp::BarnDoorLength:
		if (Rect)
		{
			Rect->SetBarnDoorLength(Value);
		}
		break;
	case ELightVMProp::InnerConeAngle:
		if (Spot)
		{
			Spot->SetInnerConeAngle(Value);
		}
		break;
	case ELightVMProp::OuterConeAngle:
		if (Spot)
		{
			Spot->SetOuterConeAngle(Value);
		}
		break;
	case ELightVMProp::Temperature:
		Light->SetLightTemperature(Value);
		break;
	default:
		return;
	}
	// Only this field's bit is updated, which spares a full recount. Intensity is field 4: moved
	// away from 8 by more than FieldTolerance it sets bit 4, worth 16, and moved back it clears
	// it. If no other bit is set, both moves cross zero and NotifyResetState announces them.
	const int32 Previous = ModifiedMask;
	if (FMath::Abs(Value - GetDefaultValue(FieldId)) > FieldTolerance)
	{
		ModifiedMask |= 1 << FieldId;
	}
	else
	{
		ModifiedMask &= ~(1 << FieldId);
	}
	NotifyResetState(Previous);
}

void ULightViewModel::OnColorValueChanged(uint8 ColorId, const FLinearColor& Color)
{
	ABaseLightActor* Light = LightActor.Get();
	if (ColorId != static_cast<uint8>(ELightVMColorProp::LightColor) || !Light)
	{
		return;
	}
	// The snapshot is requested before the colour is set, so that it precedes the change.
	// OnFloatValueChanged requests none.
	Light->RecordUndoSnapshot();
	Light->SetLightColor(Color);
	const int32 Previous = ModifiedMask;
	if (IsNearWhite(Color))
	{
		ModifiedMask &= ~(1 << ColorModifiedBit);
	}
	else
	{
		ModifiedMask |= 1 << ColorModifiedBit;
	}
	NotifyResetState(Previous);
}

void ULightViewModel::ResetToDefaults()
{
	ABaseLightActor* Light = LightActor.Get();
	if (!Light)
	{
		return;
	}
	// Kept from before the loop, since the field changes below may already alter the mask.
	const int32 Previous = ModifiedMask;
	Light->RecordUndoSnapshot();
	// These lists have to agree with IsFieldOfKind. A field counted there but missing here would
	// keep its modified bit after a reset, and the reset button would stay enabled.
	TArray<ELightVMProp> Fields = {ELightVMProp::Intensity, ELightVMProp::AttenuationRadius, ELightVMProp::Temperature};
	if (Cast<APointLightActor>(Light))
	{
		Fields.Append({ELightVMProp::SourceRadius, ELightVMProp::SoftSourceRadius, ELightVMProp::SourceLength});
	}
	else if (Cast<ARectLightActor>(Light))
	{
		Fields.Append({ELightVMProp::SourceWidth, ELightVMProp::SourceHeight, ELightVMProp::BarnDoorAngle, ELightVMProp::BarnDoorLength});
	}
	else if (Cast<ASpotLightActor>(Light))
	{
		Fields.Append({ELightVMProp::InnerConeAngle, ELightVMProp::OuterConeAngle, ELightVMProp::SourceRadius, ELightVMProp::SoftSourceRadius, ELightVMProp::SourceLength});
	}
	for (const ELightVMProp Field : Fields)
	{
		SetFloatValue(FieldOf(Field), GetDefaultValue(FieldOf(Field)));
	}
	const FLinearColor White = FLinearColor::White;
	// The comparison is exact, unlike IsNearWhite. A red of 0.99995 leaves the colour bit clear,
	// yet a reset still replaces it with true white. Stored refers to the slot itself, so it has
	// to be compared before the slot is overwritten.
	const FLinearColor& Stored = ColorValues[0];
	if (Stored.R != White.R || Stored.G != White.G || Stored.B != White.B || Stored.A != White.A)
	{
		ColorValues[0] = White;
		OnColorValueChanged(0, White);
		BroadcastFieldChanged(0);
	}
	RecomputeModifiedMask();
	NotifyResetState(Previous);
}

void ULightViewModel::OnActorLocationChanged(FVector NewLocation)
{
	UpdateTransformFields(true);
}

void ULightViewModel::OnActorRotationChanged(FRotator NewRotation)
{
	UpdateTransformFields(true);
}

void ULightViewModel::BeginDestroy()
{
	UnbindLight();
	Super::BeginDestroy();
}

// Each value is stored silently and one TransformEvent follows, so a listener that reads several
// fields in response finds them all up to date.
void ULightViewModel::UpdateTransformFields(bool bNotify)
{
	ABaseLightActor* Light = LightActor.Get();
	if (!Light)
	{
		return;
	}
	const float Height = Light->GetRootComponent() ? RoundHalfUp(Light->GetActorLocation().Z) : 0.0f;
	TakeOverFloat(FieldOf(ELightVMProp::DistanceFloor), Height, false);
	const FRotator Rotation = Light->GetActorRotation();
	TakeOverFloat(FieldOf(ELightVMProp::XAngle), NormalizeAngle(Rotation.Pitch), false);
	TakeOverFloat(FieldOf(ELightVMProp::YAngle), NormalizeAngle(Rotation.Yaw), false);
	TakeOverFloat(FieldOf(ELightVMProp::ZAngle), NormalizeAngle(Rotation.Roll), false);
	if (bNotify)
	{
		BroadcastFieldChanged(FieldOf(ELightVMProp::TransformEvent));
	}
}

// Height, angles and event ids fall through to false, which keeps them out of the modified mask
// whatever the light's kind.
bool ULightViewModel::IsFieldOfKind(uint8 FieldId) const
{
	switch (static_cast<ELightVMProp>(FieldId))
	{
	case ELightVMProp::Intensity:
	case ELightVMProp::AttenuationRadius:
	case ELightVMProp::Temperature:
		return true;
	case ELightVMProp::SourceRadius:
	case ELightVMProp::SoftSourceRadius:
	case ELightVMProp::SourceLength:
		return LightKind == KindPoint || LightKind == KindSpot;
	case ELightVMProp::SourceWidth:
	case ELightVMProp::SourceHeight:
	case ELightVMProp::BarnDoorAngle:
	case ELightVMProp::BarnDoorLength:
		return LightKind == KindRect;
	case ELightVMProp::InnerConeAngle:
	case ELightVMProp::OuterConeAngle:
		return LightKind == KindSpot;
	default:
		return false;
	}
}

void ULightViewModel::RecomputeModifiedMask()
{
	ModifiedMask = 0;
	// Runs over fields 4 to 15 inclusive. It depends on Intensity being the first and Temperature
	// the last resettable value in the enum, so a new one has to be numbered between them.
	for (uint8 FieldId = FieldOf(ELightVMProp::Intensity); FieldId <= FieldOf(ELightVMProp::Temperature); ++FieldId)
	{
		// The kind test comes first because Initialize never fills the fields of other kinds. On a
		// point light SourceWidth is not read from the actor, and comparing it with its default of
		// 64 would say nothing about the light.
		if (IsFieldOfKind(FieldId) && FMath::Abs(GetFloatValue(FieldId) - GetDefaultValue(FieldId)) > FieldTolerance)
		{
			ModifiedMask |= 1 << FieldId;
		}
	}
	if (!IsNearWhite(GetColorValue(0)))
	{
		ModifiedMask |= 1 << ColorModifiedBit;
	}
}

void ULightViewModel::NotifyResetState(int32 PreviousMask)
{
	// Only the step between no bits and some bits matters. Going from 16 to 48, a second modified
	// field, stays silent; going from 16 to 0 is announced.
	if ((PreviousMask == 0) != (ModifiedMask == 0))
	{
		BroadcastFieldChanged(FieldOf(ELightVMProp::ResetStateEvent));
	}
}

void ULightViewModel::UnbindLight()
{
	// A light that is already gone gives null here, and there is nothing left to unbind from.
	if (ABaseLightActor* Light = LightActor.Get())
	{
		Light->OnObjectLocationChanged.RemoveDynamic(this, &ULightViewModel::OnActorLocationChanged);
		Light->OnObjectRotationChanged.RemoveDynamic(this, &ULightViewModel::OnActorRotationChanged);
	}
}
