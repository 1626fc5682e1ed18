/*
 * Keeps the overall scalability level, which comes from the config, a setter or a benchmark level,
 * and holds it within range.
 */
#include "GameFramework/GameUserSettings.h"

#include "Misc/ConfigCacheIni.h"
#include "Misc/Paths.h"
#include "UObject/ObjectConfig.h"

namespace
{
constexpr int32 DefaultScalabilityLevel = 3;
}

void UGameUserSettings::ApplySettings(bool bCheckForCommandLineOverrides)
{
	++ApplySettingsCount;
}

void UGameUserSettings::LoadSettings(bool bForceReload)
{
	if (!GConfig)
	{
		return;
	}
	// The file is read into the config cache again first, because LoadConfig takes its values from
	// that cache.
	if (bForceReload)
	{
		const FString Filename = GetConfigFilename();
		if (!Filename.IsEmpty())
		{
			GConfig->LoadLayeredFile(Filename, GetDefaultConfigFilename());
		}
	}
	LoadConfig();
	// A loaded -1 is let through, though the setter cannot store it; 5 or -2 becomes 3, not the
	// nearest bound.
	if (OverallScalabilityLevel < -1 || OverallScalabilityLevel > 4)
	{
		OverallScalabilityLevel = DefaultScalabilityLevel;
	}
}

void UGameUserSettings::SaveSettings()
{
	SaveConfig();
}

void UGameUserSettings::SetOverallScalabilityLevel(int32 Value)
{
	OverallScalabilityLevel = FMath::Clamp(Value, 0, 4);
}

int32 UGameUserSettings::RunHardwareBenchmark(int32 WorkScale, float CPUMultiplier, float GPUMultiplier)
{
	LastBenchmarkLevel = FMath::Clamp(BenchmarkResultLevel, 0, 4);
	return LastBenchmarkLevel;
}

void UGameUserSettings::ApplyHardwareBenchmarkResults()
{
	// A negative level means that no benchmark has stored one, so the current level stays.
	if (LastBenchmarkLevel >= 0)
	{
		OverallScalabilityLevel = LastBenchmarkLevel;
	}
	ApplySettings(false);
}
