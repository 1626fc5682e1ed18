/*
 * Fills a mapping context with key mappings, either one by one from code or from a JSON object,
 * and also gives action values their text form. The import resolves each entry's action and key,
 * adds the mapping through MapKey, and then attaches modifiers and triggers chosen by name. It
 * stops at the first entry it cannot read and reports that entry's index.
 */
#include "InputMappingContext.h"

#include "InputActionValue.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

FEnhancedActionKeyMapping& UInputMappingContext::MapKey(const UInputAction* Action, FKey ToKey)
{
	if (Action)
	{
		ReferencedActions.AddUnique(const_cast<UInputAction*>(Action));
	}
	// The reference points into the array, so it holds only until mappings are next added or
	// removed. Mapping the same pair twice gives two entries.
	return Mappings.Emplace_GetRef(Action, ToKey);
}

void UInputMappingContext::UnmapKey(const UInputAction* Action, FKey Key)
{
	// Removes every duplicate of the pair; ReferencedActions is left unchanged.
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
		// For example, (1, -0.5) prints as X=1.000 Y=-0.500.
		return FString::Printf(TEXT("X=%3.3f Y=%3.3f"), Value.X, Value.Y);
	default:
		return FString::Printf(TEXT("X=%3.3f Y=%3.3f Z=%3.3f"), Value.X, Value.Y, Value.Z);
	}
}

// Adds to the mappings already present. Entries take effect as they are read, so after a false
// return those added before the error are still in the context.
bool UInputMappingContext::ImportFromContent(const FJsonObject& Json, FString& OutError)
{
	const TArray<TSharedPtr<FJsonValue>>* Entries = nullptr;
	if (!Json.TryGetArrayField(TEXT("Mappings"), Entries) || !Entries)
	{
		// A context without a Mappings array is valid and simply adds nothing.
		return true;
	}
	for (int32 Index = 0; Index < Entries->Num(); ++Index)
	{
		const TSharedPtr<FJsonValue>& Value = (*Entries)[Index];
		// A null or non-object element becomes a null entry, which the check below reports
		// together with missing fields.
		const TSharedPtr<FJsonObject> Entry = (Value && Value->Type == EJson::Object) ? Value->AsObject() : nullptr;
		FString ActionPath, KeyName;
		if (!Entry || !Entry->TryGetStringField(TEXT("Action"), ActionPath) || !Entry->TryGetStringField(TEXT("Key"), KeyName))
		{
			OutError = FString::Printf(TEXT("mapping %d needs an action and a key"), Index);
			return false;
		}
		const UInputAction* Action = LoadObject<UInputAction>(nullptr, *ActionPath);
		const FKey Key{FName(*KeyName)};
		if (!Action || !Key.IsValid())
		{
			OutError = FString::Printf(TEXT("mapping %d has the unknown action %s or key %s"), Index, *ActionPath, *KeyName);
			return false;
		}
		// The reference stays usable for the rest of this pass, because nothing else is added to
		// Mappings until the next entry.
		FEnhancedActionKeyMapping& Mapping = MapKey(Action, Key);
		const TArray<TSharedPtr<FJsonValue>>* Modifiers = nullptr;
		if (Entry->TryGetArrayField(TEXT("Modifiers"), Modifiers) && Modifiers)
		{
			for (const TSharedPtr<FJsonValue>& Modifier : *Modifiers)
			{
				// A null element gives an empty name, which matches no modifier and ends in the
				// error below.
				const FString Name = Modifier ? Modifier->AsString() : FString();
				if (Name == TEXT("Negate"))
				{
					Mapping.Modifiers.Add(NewModifierOrTrigger<UInputModifierNegate>());
				}
				else if (Name == TEXT("Swizzle"))
				{
					Mapping.Modifiers.Add(NewModifierOrTrigger<UInputModifierSwizzleAxis>());
				}
				else if (float Factor = 0.0f; Name.StartsWith(TEXT("Scalar:")) && LexTryParseString(Factor, *Name.RightChop(7)) && FMath::IsFinite(Factor))
				{
					UInputModifierScalar* Scalar = NewModifierOrTrigger<UInputModifierScalar>();
					Scalar->Scalar = FVector(Factor, Factor, Factor);
					Mapping.Modifiers.Add(Scalar);
				}
				else
				{
					OutError = FString::Printf(TEXT("mapping %d has the unknown modifier \"%s\""), Index, *Name);
					return false;
				}
			}
		}
		const TArray<TSharedPtr<FJsonValue>>* Triggers = nullptr;
		if (Entry->TryGetArrayField(TEXT("Triggers"), Triggers) && Triggers)
		{
			for (const TSharedPtr<FJsonValue>& Trigger : *Triggers)
			{
				const FString Name = Trigger ? Trigger->AsString() : FString();
				// Split writes its outputs only when it finds a colon, so Kind starts as the whole
				// name: "Down" stays "Down", while "Hold:0.5" becomes "Hold" and "0.5".
				FString Kind = Name, Argument;
				Name.Split(TEXT(":"), &Kind, &Argument);
				float Seconds = 0.0f;
				if (Kind == TEXT("Down"))
				{
					Mapping.Triggers.Add(NewModifierOrTrigger<UInputTriggerDown>());
				}
				else if (Kind == TEXT("Pressed"))
				{
					Mapping.Triggers.Add(NewModifierOrTrigger<UInputTriggerPressed>());
				}
				else if (Kind == TEXT("Released"))
				{
					Mapping.Triggers.Add(NewModifierOrTrigger<UInputTriggerReleased>());
				}
				else if ((Kind == TEXT("Hold") || Kind == TEXT("HoldOnce")) && LexTryParseString(Seconds, *Argument) && Seconds >= 0.0f && FMath::IsFinite(Seconds))
				{
					UInputTriggerHold* Hold = NewModifierOrTrigger<UInputTriggerHold>();
					Hold->HoldTimeThreshold = Seconds;
					Hold->bIsOneShot = Kind == TEXT("HoldOnce");
					Mapping.Triggers.Add(Hold);
				}
				else if (const UInputAction* Chord = Kind == TEXT("Chord") ? LoadObject<UInputAction>(nullptr, *Argument) : nullptr)
				{
					UInputTriggerChordAction* ChordTrigger = NewModifierOrTrigger<UInputTriggerChordAction>();
					ChordTrigger->ChordAction = const_cast<UInputAction*>(Chord);
					Mapping.Triggers.Add(ChordTrigger);
				}
				else
				{
					OutError = FString::Printf(TEXT("mapping %d has the unknown trigger \"%s\""), Index, *Name);
					return false;
				}
			}
		}
	}
	return true;
}
