/*
 * Stores numbered field values between a panel and a scene object and tells listeners when one
 * changes. Edits go through the Set methods, which store the value, call the virtual hook that
 * applies it and then broadcast. Values coming from the object go through TakeOverFloat or
 * StoreByteValue, which skip that hook and so do not apply them again. The broadcast carries no
 * value, so storing has to come before it.
 */
#include "ViewModels/HVViewModelBase.h"

void UHVViewModelBase::Initialize(UObject* InModel)
{
	Model = InModel;
}

void UHVViewModelBase::InitValueStorage(uint8 FloatCount, uint8 VectorCount, uint8 ColorCount)
{
	// Elements that already exist keep their values, and the byte fields are not touched.
	FloatValues.SetNumZeroed(FloatCount);
	VectorValues.SetNumZeroed(VectorCount);
	ColorValues.SetNumZeroed(ColorCount);
}

float UHVViewModelBase::GetFloatValue(uint8 FieldId) const
{
	return FloatValues.IsValidIndex(FieldId) ? FloatValues[FieldId] : 0.0f;
}

FLinearColor UHVViewModelBase::GetColorValue(uint8 ColorId) const
{
	if (ColorValues.IsEmpty())
	{
		return FLinearColor::White;
	}
	return ColorValues.IsValidIndex(ColorId) ? ColorValues[ColorId] : FLinearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

uint8 UHVViewModelBase::GetByteValue(uint8 FieldId) const
{
	const uint8* Found = ByteValues.Find(FieldId);
	return Found ? *Found : 0;
}

void UHVViewModelBase::SetFloatValue(uint8 FieldId, float Value)
{
	// The negated comparison also turns away NaN, for which > is false.
	if (!FloatValues.IsValidIndex(FieldId) || !(FMath::Abs(FloatValues[FieldId] - Value) > FieldTolerance))
	{
		return;
	}
	// Stored before the hook, so that if the object reports the same value back, TakeOverFloat
	// finds no difference.
	FloatValues[FieldId] = Value;
	OnFloatValueChanged(FieldId, Value);
	BroadcastFieldChanged(FieldId);
}

void UHVViewModelBase::SetColorValue(uint8 ColorId, const FLinearColor& Color)
{
	if (!ColorValues.IsValidIndex(ColorId))
	{
		return;
	}
	const FLinearColor& Stored = ColorValues[ColorId];
	if (Stored.R == Color.R && Stored.G == Color.G && Stored.B == Color.B && Stored.A == Color.A)
	{
		return;
	}
	ColorValues[ColorId] = Color;
	OnColorValueChanged(ColorId, Color);
	BroadcastFieldChanged(ColorId);
}

void UHVViewModelBase::SetByteValue(uint8 FieldId, uint8 Value)
{
	uint8& Stored = ByteValues.FindOrAdd(FieldId, 0);
	if (Stored == Value)
	{
		return;
	}
	// Written before the hook runs, because a hook that adds byte fields may grow the map and
	// leave Stored dangling.
	Stored = Value;
	OnByteValueChanged(FieldId, Value);
	BroadcastFieldChanged(FieldId);
}

void UHVViewModelBase::StoreByteValue(uint8 FieldId, uint8 Value, bool bBroadcast)
{
	uint8& Stored = ByteValues.FindOrAdd(FieldId, 0);
	if (Stored == Value)
	{
		return;
	}
	Stored = Value;
	if (bBroadcast)
	{
		BroadcastFieldChanged(FieldId);
	}
}

FOnViewModelFieldChanged& UHVViewModelBase::GetFieldChangedDelegate(uint8 FieldId)
{
	if (TSharedRef<FOnViewModelFieldChanged>* Found = FieldListeners.Find(FieldId))
	{
		return Found->Get();
	}
	return FieldListeners.Add(FieldId, MakeShared<FOnViewModelFieldChanged>()).Get();
}

FOnViewModelFieldChanged* UHVViewModelBase::FindFieldChangedDelegate(uint8 FieldId)
{
	TSharedRef<FOnViewModelFieldChanged>* Found = FieldListeners.Find(FieldId);
	return Found ? &Found->Get() : nullptr;
}

void UHVViewModelBase::BroadcastFieldChanged(uint8 FieldId)
{
	TSharedRef<FOnViewModelFieldChanged>* Found = FieldListeners.Find(FieldId);
	if (!Found)
	{
		return;
	}
	// Held here: a listener may drop this view model's last reference while the broadcast runs.
	const TSharedRef<FOnViewModelFieldChanged> Listeners = *Found;
	Listeners->Broadcast();
}

void UHVViewModelBase::RemoveFieldListeners(const UObject* Owner)
{
	if (!Owner)
	{
		return;
	}
	for (TPair<uint8, TSharedRef<FOnViewModelFieldChanged>>& Field : FieldListeners)
	{
		// The emptied delegate stays in the map, so references to it remain valid.
		Field.Value->RemoveAll(Owner);
	}
}

float UHVViewModelBase::RoundHalfUp(double Value)
{
	// 2.5 becomes 3 and -2.5 becomes -2.
	return static_cast<float>(FMath::FloorToDouble(Value + 0.5));
}

float UHVViewModelBase::NormalizeAngle(double Degrees)
{
	// Fmod keeps the sign: -90 stays -90 here and becomes 270 below, while 725 becomes 5.
	double Result = FMath::Fmod(Degrees, 360.0);
	if (Result < 0.0)
	{
		Result += 360.0;
	}
	// A tiny negative angle such as -0.00001 ends up just below 360, which the cast to float would
	// round to 360.
	if (FMath::Abs(Result - 360.0) <= 1e-4)
	{
		Result = 0.0;
	}
	return static_cast<float>(Result);
}

bool UHVViewModelBase::TakeOverFloat(uint8 FieldId, float Value, bool bNotify)
{
	if (!FloatValues.IsValidIndex(FieldId) || !(FMath::Abs(FloatValues[FieldId] - Value) > FieldTolerance))
	{
		return false;
	}
	FloatValues[FieldId] = Value;
	if (bNotify)
	{
		BroadcastFieldChanged(FieldId);
	}
	return true;
}
