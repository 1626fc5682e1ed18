/*
 * Answers which classes to create for player input and input components, and how long a double
 * click may last. Each class getter tries the override set at run time, then the class path in the
 * input config, then the engine's base class, so it does not return null. The overrides are shared
 * by the whole process, not kept per player.
 */
#include "GameFramework/InputSettings.h"

#include "Components/InputComponent.h"
#include "GameFramework/PlayerInput.h"
#include "GameFramework/PlayerInput.h"
#include "Misc/ConfigCacheIni.h"

namespace
{
const TCHAR* const InputSection = TEXT("/Script/Engine.InputSettings");
UClass* OverrideInputComponentClass = nullptr;
UClass* OverridePlayerInputClass = nullptr;
} // namespace

UClass* UInputSettings::GetDefaultPlayerInputClass()
{
	if (OverridePlayerInputClass)
	{
		return OverridePlayerInputClass;
	}
	FString ClassPath;
	if (GConfig && GConfig->GetString(InputSection, TEXT("DefaultPlayerInputClass"), ClassPath, GInputIni) && !ClassPath.IsEmpty())
	{
		// A path that does not load as a UPlayerInput class gives null and falls through to the
		// base class.
		if (UClass* Class = StaticLoadClass(UPlayerInput::StaticClass(), nullptr, *ClassPath))
		{
			return Class;
		}
	}
	return UPlayerInput::StaticClass();
}

void UInputSettings::SetDefaultPlayerInputClass(UClass* NewDefaultPlayerInputClass)
{
	// Null or an unrelated class clears the override, which puts the config back in charge.
	OverridePlayerInputClass = NewDefaultPlayerInputClass && NewDefaultPlayerInputClass->IsChildOf(UPlayerInput::StaticClass()) ? NewDefaultPlayerInputClass : nullptr;
}

UClass* UInputSettings::GetDefaultInputComponentClass()
{
	if (OverrideInputComponentClass)
	{
		return OverrideInputComponentClass;
	}
	FString ClassPath;
	if (GConfig && GConfig->GetString(InputSection, TEXT("DefaultInputComponentClass"), ClassPath, GInputIni) && !ClassPath.IsEmpty())
	{
		if (UClass* Class = StaticLoadClass(UInputComponent::StaticClass(), nullptr, *ClassPath))
		{
			return Class;
		}
	}
	return UInputComponent::StaticClass();
}

void UInputSettings::SetDefaultInputComponentClass(UClass* NewDefaultInputComponentClass)
{
	OverrideInputComponentClass = NewDefaultInputComponentClass && NewDefaultInputComponentClass->IsChildOf(UInputComponent::StaticClass()) ? NewDefaultInputComponentClass : nullptr;
}

float UInputSettings::GetDoubleClickTime()
{
	float Seconds = 0.3f;
	if (GConfig)
	{
		GConfig->GetFloat(InputSection, TEXT("DoubleClickTime"), Seconds, GInputIni);
	}
	// A zero or negative entry counts as unset: -1 gives 0.3.
	return Seconds > 0.0f ? Seconds : 0.3f;
}
