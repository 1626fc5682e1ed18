#include "InputMappingContext.h"

#include "InputActionValue.h"

FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, FKey ToKey)
{
	if (Action)
	{
		ReferencedActions.AddUnique(const_cast<UInputAction*>(Action));
	}
	return Mappings.Emplace_GetRef(Action, ToKey);
}

void UInputMappingContext::UnmapKey(const UInputAction* Action, FKey Key)
{
	Mappings.RemoveAll([Action, &Key](const FEnhancedActionKeyMapping& Mapping)
					   { return Mapping.Action == Action && Mapping.Key == Key; });
}

FString FInputActionValue::ToString() const
{
	switch (ValueType)
	{
	case EInputActionValueType::Boolean:
		return Value.X != 0.0 ? TEXT("true") : TEXT("false");
	case EInputActionValueType::Axis1D:
		return FString::Printf(TEXT("%3.3f"), Value.X);
	case EInputActionValueType::Axis2D:
		return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), Value.X, Value.Y);
	default:
		return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Value.X, Value.Y, Value.Z);
	}
}
