#include "GameFramework/GameUserSettings.h"

#include "Misc/ConfigCacheIni.h"

namespace
{
const TCHAR* const SettingsSection = TEXT("/Script/Engine.GameUserSettings");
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
	int32 Level = OverallScalabilityLevel;
	if (GConfig->GetInt(SettingsSection, TEXT("OverallScalabilityLevel"), Level, GGameUserSettingsIni))
	{
		OverallScalabilityLevel = (Level >= -1 && Level <= 4) ? Level : 3;
	}
}

void UGameUserSettings::SaveSettings()
{
	if (!GConfig)
	{
		return;
	}
	GConfig->SetInt(SettingsSection, TEXT("OverallScalabilityLevel"), OverallScalabilityLevel, GGameUserSettingsIni);
	GConfig->Flush(false, GGameUserSettingsIni);
}

void UGameUserSettings::SetOverallScalabilityLevel(int32 Value)
{
	OverallScalabilityLevel = FMath::Clamp(Value, 0, 4);
}

void UGameUserSettings::RunHardwareBenchmark(int32 WorkScale, float CPUMultiplier, float GPUMultiplier)
{
	LastBenchmarkLevel = FMath::Clamp(BenchmarkResultLevel, 0, 4);
}

void UGameUserSettings::ApplyHardwareBenchmarkResults()
{
	if (LastBenchmarkLevel >= 0)
	{
		OverallScalabilityLevel = LastBenchmarkLevel;
	}
	ApplySettings(false);
}
