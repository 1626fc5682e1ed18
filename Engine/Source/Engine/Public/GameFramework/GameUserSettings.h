#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "GameUserSettings.generated.h"

/** The user's engine settings (quality level), kept in GameUserSettings.ini under the saved folder. */
UCLASS(Config = GameUserSettings)
class UGameUserSettings : public UObject
{
	GENERATED_BODY()

public:
	virtual void ApplySettings(bool bCheckForCommandLineOverrides);
	virtual void LoadSettings(bool bForceReload = false);
	virtual void SaveSettings();
	/** 0 (low) to 4 (cinematic); -1 when the levels were set one by one. */
	int32 GetOverallScalabilityLevel() const { return OverallScalabilityLevel; }
	void SetOverallScalabilityLevel(int32 Value);
	/** Measures nothing: the result is the level set for tests (3 unless changed). */
	void RunHardwareBenchmark(int32 WorkScale = 10, float CPUMultiplier = 1.0f, float GPUMultiplier = 1.0f);
	void ApplyHardwareBenchmarkResults();
	int32 BenchmarkResultLevel = 3;
	int32 ApplySettingsCount = 0;

private:
	int32 OverallScalabilityLevel = 3;
	int32 LastBenchmarkLevel = -1;
};
