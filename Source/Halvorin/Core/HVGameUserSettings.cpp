/*
 * Keeps the user's language, length unit and named ambience presets, and saves the settings when a
 * setter, a preset save or a removal changes them. Presets live in two maps, one for HDR records
 * and one for skylight records. The Default preset is not read from either: callers pass its data
 * in. The built-in skylight presets start from a table in code, but lists and lookups read them
 * from the skylight map, which InitializeBuiltInPresets fills where entries are lacking.
 */
#include "Core/HVGameUserSettings.h"

#include "Engine/Engine.h"

namespace
{
const TCHAR* const DefaultPresetName = TEXT("Default");

// The table rows fill these fields by position, and all but the name are floats, so reordering
// them here would shift values between settings without a compile error.
struct FBuiltInPreset
{
	const TCHAR* Name;
	float TimeOfDay;
	float CloudCoverage;
	float SunLightIntensity;
	float SkyLightIntensity;
	float SkyLightTemperature;
	float HighlightContrast;
	float VignetteIntensity;
	float Sharpen;
	float ColorSaturation;
	float ColorContrast;
	float ColorGain;
	float ShadowConstrast;
};

// Listed in the order the sky-light preset list shows them.
const FBuiltInPreset BuiltInPresets[] = {
	{TEXT("Morning"), 800.0f, 2.0f, 8.0f, 1.0f, 5500.0f, 1.0f, 0.0f, 0.0f, 1.1f, 1.0f, 1.0f, 0.5f},
	{TEXT("Noon"), 1200.0f, 0.5f, 15.0f, 1.2f, 6500.0f, 1.1f, 0.0f, 0.1f, 1.0f, 1.05f, 1.0f, 0.5f},
	{TEXT("Evening"), 1900.0f, 3.0f, 6.0f, 0.8f, 4500.0f, 0.9f, 0.2f, 0.0f, 1.2f, 1.1f, 0.95f, 0.6f},
};

// Settings the table has no column for get the same fixed value in each record. Noon, for example,
// gets time 1200 and sun intensity 15 from its row, but gamma 1 and sun yaw and pitch 0 from here.
FAmbianceSaveData MakeBuiltInRecord(const FBuiltInPreset& Preset)
{
	FAmbianceSaveData Data;
	Data.bIsSimulateRealSun = true;
	Data.TimeOfDay = Preset.TimeOfDay;
	Data.NorthOffset = 0.0f;
	Data.CloudCoverage = Preset.CloudCoverage;
	Data.SunLightIntensity = Preset.SunLightIntensity;
	Data.SunYaw = 0.0f;
	Data.SunPitch = 0.0f;
	Data.bIsHDRMode = false;
	Data.SelectedCubemapName.Empty();
	Data.SelectedPresetName = DefaultPresetName;
	Data.SkyLightIntensity = Preset.SkyLightIntensity;
	Data.SkyLightAngle = 0.0f;
	Data.SkyLightTemperature = Preset.SkyLightTemperature;
	Data.HighlightContrast = Preset.HighlightContrast;
	Data.VignetteIntensity = Preset.VignetteIntensity;
	Data.Sharpen = Preset.Sharpen;
	Data.ColorSaturation = Preset.ColorSaturation;
	Data.ColorContrast = Preset.ColorContrast;
	Data.ColorGamma = 1.0f;
	Data.ColorGain = Preset.ColorGain;
	Data.ShadowConstrast = Preset.ShadowConstrast;
	return Data;
}

// Ignores case, as lookups in the FString-keyed preset maps do, so "NOON" is the same preset as
// "Noon".
bool IsSkylightBuiltInName(const FString& Name)
{
	for (const FBuiltInPreset& Preset : BuiltInPresets)
	{
		if (Name.Equals(Preset.Name, ESearchCase::IgnoreCase))
		{
			return true;
		}
	}
	return false;
}

/** A preset name becomes a key of the user's settings file: blank names and control characters are refused. */
bool IsStorablePresetName(const FString& Name)
{
	if (Name.TrimStartAndEnd().IsEmpty())
	{
		return false;
	}
	for (TCHAR Char : Name)
	{
		// Refuses tabs and line breaks among others; a space (0x20) is the lowest character that
		// passes.
		if (Char < 0x20 || Char == 0x7F)
		{
			return false;
		}
	}
	return true;
}
} // namespace

UHVGameUserSettings::UHVGameUserSettings()
	: SavedLanguage(TEXT("en")), SavedLengthUnit(EHVLengthUnit::Centimeters)
{
}

UHVGameUserSettings* UHVGameUserSettings::Get()
{
	return GEngine ? Cast<UHVGameUserSettings>(GEngine->GetGameUserSettings()) : nullptr;
}

// Only stores the choice; the running culture is not switched here, and UHVGameInstance::Init
// applies it at the next start.
void UHVGameUserSettings::SetSavedLanguage(const FString& NewLanguage)
{
	SavedLanguage = NewLanguage;
	SaveSettings();
}

void UHVGameUserSettings::SetSavedLengthUnit(EHVLengthUnit NewUnit)
{
	// Choosing the current unit again neither writes the settings nor notifies listeners.
	if (NewUnit == SavedLengthUnit)
	{
		return;
	}
	SavedLengthUnit = NewUnit;
	SaveSettings();
	// Sent last, so a listener that reads the settings back already gets the new unit.
	OnLengthUnitChanged.Broadcast(NewUnit);
}

FText UHVGameUserSettings::GetLengthUnitText() const
{
	return FText::FromString(GetLengthUnitSuffixText(SavedLengthUnit));
}

bool UHVGameUserSettings::IsBuiltInPresetName(const FString& Name)
{
	return Name.Equals(DefaultPresetName, ESearchCase::IgnoreCase) || IsSkylightBuiltInName(Name);
}

// Gives the values from the code table, whatever the user's map holds under that name; OutData
// stays untouched on false.
bool UHVGameUserSettings::GetBuiltInPreset(const FString& Name, FAmbianceSaveData& OutData)
{
	for (const FBuiltInPreset& Preset : BuiltInPresets)
	{
		if (Name.Equals(Preset.Name, ESearchCase::IgnoreCase))
		{
			OutData = MakeBuiltInRecord(Preset);
			return true;
		}
	}
	return false;
}

// Default is answered from the caller's data with only the mode flag replaced, so one default
// record serves both modes. Any other name is searched in the requested mode's map alone, and
// OutData is left as it was when nothing matches.
bool UHVGameUserSettings::FindAmbiancePreset(const FString& PresetName, bool bIsHDR, const FAmbianceSaveData& InDefaultData, FAmbianceSaveData& OutData) const
{
	if (PresetName.Equals(DefaultPresetName, ESearchCase::IgnoreCase))
	{
		OutData = InDefaultData;
		OutData.bIsHDRMode = bIsHDR;
		return true;
	}
	const TMap<FString, FAmbianceSaveData>& Presets = bIsHDR ? StudioPresets : SkylightPresets;
	if (const FAmbianceSaveData* Found = Presets.Find(PresetName))
	{
		OutData = *Found;
		return true;
	}
	return false;
}

// The order is Default, then for skylight the built-ins in table order, then the remaining entries
// in map order.
TArray<FAmbiancePreset> UHVGameUserSettings::GetAmbiancePresetsByMode(bool bIsHDR, const FAmbianceSaveData& InDefaultData) const
{
	TArray<FAmbiancePreset> Result;
	FAmbiancePreset& Default = Result.AddDefaulted_GetRef();
	Default.PresetName = DefaultPresetName;
	Default.Data = InDefaultData;
	Default.Data.bIsHDRMode = bIsHDR;

	if (!bIsHDR)
	{
		for (const FBuiltInPreset& Preset : BuiltInPresets)
		{
			// Takes the stored record rather than the table's, and leaves out a built-in that the
			// map lacks.
			if (const FAmbianceSaveData* Found = SkylightPresets.Find(Preset.Name))
			{
				FAmbiancePreset& Entry = Result.AddDefaulted_GetRef();
				Entry.PresetName = Preset.Name;
				Entry.Data = *Found;
			}
		}
	}

	const TMap<FString, FAmbianceSaveData>& Presets = bIsHDR ? StudioPresets : SkylightPresets;
	for (const TPair<FString, FAmbianceSaveData>& Pair : Presets)
	{
		// Skips what was listed above. The built-in names are skipped for skylight only, because
		// the loop above does not run for HDR.
		if (Pair.Key.Equals(DefaultPresetName, ESearchCase::IgnoreCase) || (!bIsHDR && IsSkylightBuiltInName(Pair.Key)))
		{
			continue;
		}
		FAmbiancePreset& Entry = Result.AddDefaulted_GetRef();
		Entry.PresetName = Pair.Key;
		Entry.Data = Pair.Value;
	}
	return Result;
}

// Adds only what is missing, so a stored "Noon" keeps its values even if the table changes. The
// additions stay in memory until something saves the settings.
void UHVGameUserSettings::InitializeBuiltInPresets()
{
	for (const FBuiltInPreset& Preset : BuiltInPresets)
	{
		if (!SkylightPresets.Contains(Preset.Name))
		{
			SkylightPresets.Add(Preset.Name, MakeBuiltInRecord(Preset));
		}
	}
}

void UHVGameUserSettings::SaveAmbiancePreset(const FString& Name, const FAmbianceSaveData& Data)
{
	// A refused name returns without any signal, so a caller that wants to tell the user has to
	// check beforehand.
	if (IsBuiltInPresetName(Name) || !IsStorablePresetName(Name))
	{
		return;
	}
	TMap<FString, FAmbianceSaveData>& Presets = Data.bIsHDRMode ? StudioPresets : SkylightPresets;
	// An existing entry (in any case) is replaced where it stands, under the new spelling, so the list keeps its order.
	Presets.Add(Name, Data);
	SaveSettings();
}

bool UHVGameUserSettings::RemoveAmbiancePreset(const FString& Name)
{
	if (IsBuiltInPresetName(Name))
	{
		return false;
	}
	// The name comes without a mode, so a preset stored under it in both maps is removed from
	// both.
	const int32 RemovedStudio = StudioPresets.Remove(Name);
	const int32 RemovedSkylight = SkylightPresets.Remove(Name);
	if (RemovedStudio + RemovedSkylight == 0)
	{
		return false;
	}
	SaveSettings();
	return true;
}
