/*
 * Stores the settings of a render configuration and looks them up by class, where a derived class
 * also matches. Lookups for rendering skip disabled settings, while adding takes them into
 * account. New and duplicated settings get their configuration as outer object.
 */
#include "MoviePipelinePrimaryConfig.h"

#include "MoviePipelineSetting.h"

UMoviePipelineSetting* UMoviePipelinePrimaryConfig::FindSettingByClass(TSubclassOf<UMoviePipelineSetting> SettingClass) const
{
	for (const TObjectPtr<UMoviePipelineSetting>& Setting : Settings)
	{
		// A null class matches nothing, and the first match in array order is returned.
		if (Setting && Setting->bEnabled && SettingClass.Get() && Setting->IsA(SettingClass.Get()))
		{
			return Setting;
		}
	}
	return nullptr;
}

UMoviePipelineSetting* UMoviePipelinePrimaryConfig::FindOrAddSettingByClass(TSubclassOf<UMoviePipelineSetting> SettingClass)
{
	UClass* Class = SettingClass.Get();
	if (!Class || Class->HasAnyClassFlags(CLASS_Abstract))
	{
		return nullptr;
	}
	for (const TObjectPtr<UMoviePipelineSetting>& Setting : Settings)
	{
		// Disabled settings match as well, so no second object is added beside one that is
		// switched off; it is returned still disabled.
		if (Setting && Setting->IsA(Class))
		{
			return Setting;
		}
	}
	UMoviePipelineSetting* Setting = Cast<UMoviePipelineSetting>(NewObject<UObject>(this, Class));
	Settings.Add(Setting);
	return Setting;
}

TArray<UMoviePipelineSetting*> UMoviePipelinePrimaryConfig::GetUserSettings() const
{
	TArray<UMoviePipelineSetting*> Result;
	for (const TObjectPtr<UMoviePipelineSetting>& Setting : Settings)
	{
		// Disabled settings and null entries are included, so callers have to check each pointer.
		Result.Add(Setting.Get());
	}
	return Result;
}

UMoviePipelinePrimaryConfig* UMoviePipelinePrimaryConfig::DuplicateWithSettings(UObject* Outer) const
{
	UMoviePipelinePrimaryConfig* Copy = DuplicateObject<UMoviePipelinePrimaryConfig>(this, Outer);
	if (!Copy)
	{
		return nullptr;
	}
	// A plain duplicate would share the settings objects, so a size set on the copy would change this one.
	for (TObjectPtr<UMoviePipelineSetting>& Setting : Copy->Settings)
	{
		if (Setting)
		{
			Setting = DuplicateObject<UMoviePipelineSetting>(Setting.Get(), Copy);
		}
	}
	return Copy;
}
