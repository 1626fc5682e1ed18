#pragma once

#include "CoreMinimal.h"
#include "Core/HVGameUserSettings.h"
#include "Core/HVLengthUnit.h"
#include "GameFramework/SaveGame.h"
#include "StructUtils/InstancedStruct.h"
#include "UObject/Object.h"
#include "CoreTestTypes.generated.h"

/** The user settings with their saves counted, so a test sees how often the file is written. */
UCLASS(Config = GameUserSettings)
class UCountingUserSettings : public UHVGameUserSettings
{
	GENERATED_BODY()

public:
	void SaveSettings() override
	{
		++SaveCount;
		Super::SaveSettings();
	}

	int32 SaveCount = 0;
};

/** Saving copies the values into the class defaults, as the engine does: tests put them back between cases. */
inline void ResetUserSettingsDefaults()
{
	for (UHVGameUserSettings* Defaults : {GetMutableDefault<UHVGameUserSettings>(), static_cast<UHVGameUserSettings*>(GetMutableDefault<UCountingUserSettings>())})
	{
		Defaults->SavedLanguage = TEXT("en");
		Defaults->SavedLengthUnit = EHVLengthUnit::Centimeters;
		Defaults->SkylightPresets.Empty();
		Defaults->StudioPresets.Empty();
	}
}

/** A save game carrying ambiances as the level save game and camera positions do: directly and as an instanced struct. */
UCLASS()
class UAmbianceTestSaveGame : public USaveGame
{
	GENERATED_BODY()

public:
	UPROPERTY(SaveGame)
	FAmbianceSaveData Ambiance;

	UPROPERTY(SaveGame)
	FInstancedStruct Carried;
};

/** Records every unit the settings broadcast. */
UCLASS()
class UUnitChangeListener : public UObject
{
	GENERATED_BODY()

public:
	UFUNCTION()
	void HandleLengthUnitChanged(EHVLengthUnit NewUnit) { Received.Add(NewUnit); }

	TArray<EHVLengthUnit> Received;
};
