/*
 * Holds an action value of any supported type as one 3D vector plus a type tag, so that input code
 * can pass a single struct around. Constructors set the tag and zero the components the type
 * lacks; the Get specialisations read the vector back in the form the caller wants, without
 * checking the tag.
 */
#pragma once

#include "CoreMinimal.h"
#include "InputActionValue.generated.h"

UENUM()
enum class EInputActionValueType : uint8
{
	Boolean,
	Axis1D,
	Axis2D,
	Axis3D,
};

/** An input action's value: a bool, a float or a 2D or 3D vector, by the action's value type. */
USTRUCT()
struct FInputActionValue
{
	GENERATED_BODY()

	FInputActionValue() = default;
	explicit FInputActionValue(bool bValue)
		: Value(bValue ? 1.0 : 0.0, 0.0, 0.0), ValueType(EInputActionValueType::Boolean) {}
	explicit FInputActionValue(float InValue)
		: Value(InValue, 0.0, 0.0), ValueType(EInputActionValueType::Axis1D) {}
	explicit FInputActionValue(const FVector2D& InValue)
		: Value(InValue.X, InValue.Y, 0.0), ValueType(EInputActionValueType::Axis2D) {}
	explicit FInputActionValue(const FVector& InValue)
		: Value(InValue), ValueType(EInputActionValueType::Axis3D) {}
	// For example, (0.5, 1, 2) as Axis1D is stored as (0.5, 0, 0). GetMagnitude relies on this,
	// since it measures the whole vector.
	FInputActionValue(EInputActionValueType InValueType, const FVector& InValue)
		: Value(InValue), ValueType(InValueType)
	{
		// A value keeps only the components its type has.
		if (ValueType == EInputActionValueType::Boolean || ValueType == EInputActionValueType::Axis1D)
		{
			Value.Y = 0.0;
			Value.Z = 0.0;
		}
		else if (ValueType == EInputActionValueType::Axis2D)
		{
			Value.Z = 0.0;
		}
	}

	template <class T>
	T Get() const;

	EInputActionValueType GetValueType() const { return ValueType; }
	// A Boolean counts as 0 or 1 whatever X holds, while an Axis2D of (3, 4) gives 5.
	double GetMagnitude() const { return ValueType == EInputActionValueType::Boolean ? (Value.X != 0.0 ? 1.0 : 0.0) : Value.Size(); }
	double GetMagnitudeSq() const { return Value.SizeSquared(); }
	// Compares squares to avoid a square root; a length equal to the tolerance counts as non-zero.
	bool IsNonZero(double Tolerance = UE_KINDA_SMALL_NUMBER) const { return Value.SizeSquared() >= Tolerance * Tolerance; }
	// Clears the value but keeps its type.
	void Reset() { Value = FVector::ZeroVector; }
	FString ToString() const;

private:
	FVector Value = FVector::ZeroVector;
	EInputActionValueType ValueType = EInputActionValueType::Boolean;
};

// Looks at the whole vector with the default tolerance, so a tiny value reads as false.
template <>
inline bool FInputActionValue::Get<bool>() const
{
	return IsNonZero();
}
template <>
inline float FInputActionValue::Get<float>() const
{
	// Only X is returned, even for 2D and 3D values.
	return (float)Value.X;
}
template <>
inline double FInputActionValue::Get<double>() const
{
	return Value.X;
}
template <>
inline FVector2D FInputActionValue::Get<FVector2D>() const
{
	return FVector2D(Value.X, Value.Y);
}
template <>
inline FVector FInputActionValue::Get<FVector>() const
{
	return Value;
}
