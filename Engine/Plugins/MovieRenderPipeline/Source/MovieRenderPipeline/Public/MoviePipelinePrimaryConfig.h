#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "MoviePipelinePrimaryConfig.generated.h"

class UMoviePipelineSetting;

/** A render configuration: its settings, at most one of each class. */
UCLASS()
class UMoviePipelinePrimaryConfig : public UObject
{
	GENERATED_BODY()

public:
	/** The enabled setting of that class (or derived from it); null when there is none. */
	UMoviePipelineSetting* FindSettingByClass(TSubclassOf<UMoviePipelineSetting> SettingClass) const;
	template <class T>
	T* FindSetting() const
	{
		return Cast<T>(FindSettingByClass(T::StaticClass()));
	}
	/** The setting of that class, made and added when missing. */
	UMoviePipelineSetting* FindOrAddSettingByClass(TSubclassOf<UMoviePipelineSetting> SettingClass);
	void RemoveSetting(UMoviePipelineSetting* Setting) { Settings.Remove(Setting); }
	TArray<UMoviePipelineSetting*> GetUserSettings() const;

	/** A copy in Outer whose settings are copies too, so changing it leaves this configuration as it is. */
	UMoviePipelinePrimaryConfig* DuplicateWithSettings(UObject* Outer) const;

private:
	UPROPERTY()
	TArray<TObjectPtr<UMoviePipelineSetting>> Settings;
};
