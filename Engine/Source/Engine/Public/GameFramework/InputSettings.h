#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "InputSettings.generated.h"

/** The project's input settings ([/Script/Engine.InputSettings] in the input config). */
UCLASS(Config = Input)
class UInputSettings : public UObject
{
	GENERATED_BODY()

public:
	static UInputSettings* GetInputSettings() { return GetMutableDefault<UInputSettings>(); }
	/** The input component class actors and controllers make (DefaultInputComponentClass), UInputComponent by default. */
	static UClass* GetDefaultInputComponentClass();
	static void SetDefaultInputComponentClass(UClass* NewDefaultInputComponentClass);
	/** The player input class controllers make (DefaultPlayerInputClass), UPlayerInput by default. */
	static UClass* GetDefaultPlayerInputClass();
	static void SetDefaultPlayerInputClass(UClass* NewDefaultPlayerInputClass);
	/** Seconds within which a second click counts as a double click. */
	static float GetDoubleClickTime();
};
