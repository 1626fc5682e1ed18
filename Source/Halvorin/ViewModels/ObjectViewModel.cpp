/*
 * Translates between a placed model's transform and the sizes, distance and angles that a panel
 * shows. Edits and resets act on the actor; its change events then lead back to
 * UpdateSizeAndTransformFields, which derives the fields afresh from the actor's transform and
 * unscaled bounds. Shrink has no such event among those bound here, so the methods that set it
 * re-read it themselves. ModelActor is the shared link: it is held weakly, and the methods that
 * use it test it first.
 */
#include "ViewModels/ObjectViewModel.h"

#include "Actors/FloorGLTFActor.h"
#include "Projects/ModelDownloadLibrary.h"
#include "Projects/ModelItemData.h"

namespace
{
/** K with the sign of Current; a zero axis stays zero. */
double WithSignOf(double Current, double K)
{
	if (Current == 0.0)
	{
		return 0.0;
	}
	return Current < 0.0 ? -K : K;
}

/** Into (-180, 180]. */
double SignedAngle(double Degrees)
{
	// Fmod keeps the sign of its input, hence the first correction. -190 stays -190, becomes 170
	// and is kept; 270 is above 180 and becomes -90; 540 leaves 180, which stays positive.
	double Result = FMath::Fmod(Degrees, 360.0);
	if (Result < 0.0)
	{
		Result += 360.0;
	}
	if (Result > 180.0)
	{
		Result -= 360.0;
	}
	return Result;
}
} // namespace

void UObjectViewModel::Initialize(UObject* InModel)
{
	// Must precede the new ModelActor, as UnbindModel reaches the previous actor through it.
	UnbindModel();
	Super::Initialize(InModel);
	ModelActor = Cast<AFloorGLTFActor>(InModel);
	InitValueStorage(NumFloatFields, 0, 0);
	AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return;
	}
	Actor->OnObjectRotationChanged.AddUniqueDynamic(this, &UObjectViewModel::OnActorRotationChanged);
	Actor->OnObjectScaleChanged.AddUniqueDynamic(this, &UObjectViewModel::OnActorScaleChanged);
	Actor->OnObjectLocationChanged.AddUniqueDynamic(this, &UObjectViewModel::OnActorLocationChanged);
	Actor->OnObjectTransformChanged.AddUniqueDynamic(this, &UObjectViewModel::OnActorTransformChanged);
	// Both groups are read silently, and the single RefreshEvent below stands for them.
	UpdateSizeAndTransformFields(false);
	UpdateShrinkFields(false);
	BroadcastFieldChanged(RefreshEvent);
}

void UObjectViewModel::OnFloatValueChanged(uint8 FieldId, float Value)
{
	AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return;
	}
	switch (FieldId)
	{
	case 3:
	{
		// The entered distance is where the model's bottom stands.
		FVector Location = Actor->GetActorLocation();
		// The inverse of how field 3 is read in UpdateSizeAndTransformFields. With Min.Z at -50,
		// an entered 20 puts the actor at Z 70, and reading back gives 70 - 50 = 20.
		Location.Z = Value - GetModelBounds().Min.Z;
		Actor->SetObjectLocation(Location);
		break;
	}
	case 4:
	case 5:
	case 6:
		// The rotation is set as a whole, so all three angles come from storage and Value is not
		// used. The edited angle must already be stored when this runs, and the same holds for
		// shrink below.
		Actor->SetObjectRotation(FRotator(FloatValues[4], FloatValues[5], FloatValues[6]));
		break;
	case 7:
	case 8:
	case 9:
		Actor->SetShrink(FVector(FloatValues[7], FloatValues[8], FloatValues[9]));
		UpdateShrinkFields(true);
		break;
	default:
		break;
	}
}

void UObjectViewModel::ResizeLength(float Value, bool bKeepProportions)
{
	ResizeAxis(0, Value, bKeepProportions);
}

void UObjectViewModel::ResizeWidth(float Value, bool bKeepProportions)
{
	ResizeAxis(1, Value, bKeepProportions);
}

void UObjectViewModel::ResizeHeight(float Value, bool bKeepProportions)
{
	ResizeAxis(2, Value, bKeepProportions);
}

void UObjectViewModel::ResizeAxis(int32 Axis, float Value, bool bKeepProportions)
{
	AFloorGLTFActor* Actor = ModelActor.Get();
	// Written as a negated comparison so that NaN is refused along with sizes of 0.01 cm or less.
	if (!Actor || !(Value > 0.01f))
	{
		return;
	}
	const FBox Bounds = GetModelBounds();
	const double Extent = Bounds.Max[Axis] - Bounds.Min[Axis];
	// A flat axis would give an infinite or undefined scale.
	if (!(Extent > MinResizableExtent))
	{
		return;
	}
	// K is the absolute scale, not a factor on the present one. For an extent of 200 and a Value
	// of 300 it is 1.5, whatever the scale was. Keeping proportions gives each axis this same K,
	// so a model scaled 1, 2, 1 becomes 1.5, 1.5, 1.5: the proportions kept are those of the
	// unscaled model.
	const double K = Value / Extent;
	FVector Scale = Actor->GetActorScale3D();
	for (int32 Other = 0; Other < 3; ++Other)
	{
		if (Other != Axis && !bKeepProportions)
		{
			continue;
		}
		// Height never mirrors: the model stays upright.
		Scale[Other] = Other == 2 ? K : WithSignOf(Scale[Other], K);
	}
	Actor->SetObjectScale(Scale);
}

void UObjectViewModel::ResetLocation()
{
	AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return;
	}
	Actor->RecordUndoSnapshot();
	Actor->SetObjectRotation(FRotator::ZeroRotator);
	const FVector Location = Actor->GetActorLocation();
	// X and Y stay as they are. With Min.Z at -50 the actor goes to Z 50, which reads back as
	// distance 0.
	Actor->SetObjectLocation(FVector(Location.X, Location.Y, -GetModelBounds().Min.Z));
}

void UObjectViewModel::ResetShrink()
{
	AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return;
	}
	Actor->RecordUndoSnapshot();
	Actor->SetShrink(FVector::ZeroVector);
	UpdateShrinkFields(true);
}

void UObjectViewModel::ResetSize()
{
	AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return;
	}
	Actor->RecordUndoSnapshot();
	const FVector Scale = Actor->GetActorScale3D();
	// A scale of exactly 0 counts as unmirrored and becomes 1, whereas a resize along X or Y would
	// leave it at 0.
	Actor->SetObjectScale(FVector(Scale.X < 0.0 ? -1.0 : 1.0, Scale.Y < 0.0 ? -1.0 : 1.0, Scale.Z < 0.0 ? -1.0 : 1.0));
}

bool UObjectViewModel::CanResetRotation() const
{
	const AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return false;
	}
	const FRotator Rotation = Actor->GetActorRotation();
	const bool bTurned = FMath::Abs(SignedAngle(Rotation.Pitch)) > 1e-4 || FMath::Abs(SignedAngle(Rotation.Yaw)) > 1e-4 || FMath::Abs(SignedAngle(Rotation.Roll)) > 1e-4;
	// This also answers for the height, since ResetLocation restores both: an unturned model more
	// than 0.1 cm off the floor can still be reset. The angles go through SignedAngle so that a
	// full turn of 360 counts as none.
	return bTurned || FMath::Abs(Actor->GetActorLocation().Z + GetModelBounds().Min.Z) > 0.1;
}

bool UObjectViewModel::CanResetShrink() const
{
	const AFloorGLTFActor* Actor = ModelActor.Get();
	return Actor && (FMath::Abs(Actor->Shrink.X) > 1e-4 || FMath::Abs(Actor->Shrink.Y) > 1e-4 || FMath::Abs(Actor->Shrink.Z) > 1e-4);
}

bool UObjectViewModel::CanResetSize() const
{
	const AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return false;
	}
	const FVector Scale = Actor->GetActorScale3D();
	for (int32 Axis = 0; Axis < 3; ++Axis)
	{
		// The sign is ignored to match ResetSize, which keeps mirroring: -1 is already full size.
		if (FMath::Abs(FMath::Abs(Scale[Axis]) - 1.0) > FieldTolerance)
		{
			return true;
		}
	}
	return false;
}

FBox UObjectViewModel::GetModelBounds() const
{
	const AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		FBox Zero(FVector::ZeroVector, FVector::ZeroVector);
		Zero.IsValid = 1;
		return Zero;
	}
	return Actor->GetModelBounds();
}

FText UObjectViewModel::GetModelName() const
{
	const AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return FText::GetEmpty();
	}
	FModelItemData Data;
	// The record is loaded again on each call, as nothing is cached here. A record with an empty
	// name is passed over like a missing one.
	if (!Actor->ModelId.IsEmpty() && UModelDownloadLibrary::LoadModelData(Actor->ModelId, Data) && Data.Name.Len() >= 1)
	{
		return FText::FromString(Data.Name);
	}
	return FText::FromString(Actor->GetName());
}

void UObjectViewModel::OnActorRotationChanged(FRotator NewRotation)
{
	// The event's argument is not used here or in the next three handlers. Each re-reads the actor
	// in full, so it makes no difference which event arrives first.
	UpdateSizeAndTransformFields(true);
}

void UObjectViewModel::OnActorScaleChanged(FVector NewScale)
{
	UpdateSizeAndTransformFields(true);
}

void UObjectViewModel::OnActorLocationChanged(FVector NewLocation)
{
	UpdateSizeAndTransformFields(true);
}

void UObjectViewModel::OnActorTransformChanged(FTransform NewTransform)
{
	UpdateSizeAndTransformFields(true);
}

void UObjectViewModel::BeginDestroy()
{
	UnbindModel();
	Super::BeginDestroy();
}

void UObjectViewModel::UpdateSizeAndTransformFields(bool bNotify)
{
	const AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return;
	}
	const FBox Bounds = GetModelBounds();
	const FVector Scale = Actor->GetActorScale3D();
	const FRotator Rotation = Actor->GetActorRotation();
	// Sizes are positive even for a mirrored axis: scale -1.5 on an extent of 200 reads as 300.
	TakeOverFloat(0, static_cast<float>(FMath::Abs(Scale.X) * (Bounds.Max.X - Bounds.Min.X)), bNotify);
	TakeOverFloat(1, static_cast<float>(FMath::Abs(Scale.Y) * (Bounds.Max.Y - Bounds.Min.Y)), bNotify);
	TakeOverFloat(2, static_cast<float>(FMath::Abs(Scale.Z) * (Bounds.Max.Z - Bounds.Min.Z)), bNotify);
	TakeOverFloat(3, static_cast<float>(Actor->GetActorLocation().Z + Bounds.Min.Z), bNotify);
	TakeOverFloat(4, NormalizeAngle(Rotation.Pitch), bNotify);
	TakeOverFloat(5, NormalizeAngle(Rotation.Yaw), bNotify);
	TakeOverFloat(6, NormalizeAngle(Rotation.Roll), bNotify);
	if (bNotify)
	{
		BroadcastFieldChanged(RefreshEvent);
	}
}

void UObjectViewModel::UpdateShrinkFields(bool bNotify)
{
	const AFloorGLTFActor* Actor = ModelActor.Get();
	if (!Actor)
	{
		return;
	}
	TakeOverFloat(7, static_cast<float>(Actor->Shrink.X), bNotify);
	TakeOverFloat(8, static_cast<float>(Actor->Shrink.Y), bNotify);
	TakeOverFloat(9, static_cast<float>(Actor->Shrink.Z), bNotify);
}

void UObjectViewModel::UnbindModel()
{
	if (AFloorGLTFActor* Actor = ModelActor.Get())
	{
		Actor->OnObjectRotationChanged.RemoveDynamic(this, &UObjectViewModel::OnActorRotationChanged);
		Actor->OnObjectScaleChanged.RemoveDynamic(this, &UObjectViewModel::OnActorScaleChanged);
		Actor->OnObjectLocationChanged.RemoveDynamic(this, &UObjectViewModel::OnActorLocationChanged);
		Actor->OnObjectTransformChanged.RemoveDynamic(this, &UObjectViewModel::OnActorTransformChanged);
	}
}
