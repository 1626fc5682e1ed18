#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "GameUserSettings.generated.h"

/**
 * The user's engine settings (quality level), kept as config properties in the GameUserSettings file: the
 * user layer <saved>/Config/GameUserSettings.ini over the project's DefaultGameUserSettings.ini, in the
 * section of the class ("/Script/Engine.GameUserSettings"; a subclass reads its own section over that one).
 *
 * Keys: OverallScalabilityLevel (0 low to 4 cinematic, -1 custom) and BenchmarkResultLevel, the level
 * RunHardwareBenchmark reports. There is no hardware to measure here, so the level is a setting a project or
 * a test sets in either layer.
 */
UCLASS(Config = GameUserSettings)
class UGameUserSettings : public UObject
{
	GENERATED_BODY()

public:
	virtual void ApplySettings(bool bCheckForCommandLineOverrides);
	/** Reads the config properties; bForceReload first reads the user file again from disk. Bad values fall back to defaults. */
	virtual void LoadSettings(bool bForceReload = false);
	/** Writes the values that differ from the defaults file to the user layer and flushes it. */
	virtual void SaveSettings();
	/** 0 (low) to 4 (cinematic); -1 when the levels were set one by one. */
	int32 GetOverallScalabilityLevel() const { return OverallScalabilityLevel; }
	/** Clamped to 0..4. */
	void SetOverallScalabilityLevel(int32 Value);
	/** The level the benchmark found: BenchmarkResultLevel clamped to 0..4. Also kept for ApplyHardwareBenchmarkResults. */
	int32 RunHardwareBenchmark(int32 WorkScale = 10, float CPUMultiplier = 1.0f, float GPUMultiplier = 1.0f);
	/** Takes the last benchmark's level (if one ran) as the overall level and applies the settings. */
	void ApplyHardwareBenchmarkResults();

	UPROPERTY(Config)
	int32 BenchmarkResultLevel = 3;

	int32 ApplySettingsCount = 0;

protected:
	UPROPERTY(Config)
	int32 OverallScalabilityLevel = 3;

	int32 LastBenchmarkLevel = -1;
};
