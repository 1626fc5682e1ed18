#pragma once

#include "CoreMinimal.h"
#include "GameFramework/GameUserSettings.h"
#include "Actors/Ambiance/AmbianceSaveData.h"
#include "Core/HVLengthUnit.h"
#include "HVGameUserSettings.generated.h"

DECLARE_DYNAMIC_MULTICAST_DELEGATE_OneParam(FOnLengthUnitChanged, EHVLengthUnit, NewUnit);

/**
 * The user's own settings: interface language, display unit and lighting presets, kept in the user's
 * GameUserSettings file. The engine makes it as its game user settings object.
 *
 * Preset names compare without regard to case. "Default" is never stored (it stands for the data the
 * caller passes); "Morning", "Noon" and "Evening" are built in and can be neither replaced nor removed.
 */
UCLASS(Config = GameUserSettings)
class UHVGameUserSettings : public UGameUserSettings
{
	GENERATED_BODY()

public:
	UHVGameUserSettings();

	/** The engine's game user settings object, or null without an engine (or with another class). */
	UFUNCTION(BlueprintCallable)
	static UHVGameUserSettings* Get();

	UFUNCTION(BlueprintCallable)
	FString GetSavedLanguage() const { return SavedLanguage; }
	/** Stores and saves the culture code; switching the culture is the caller's business. */
	UFUNCTION(BlueprintCallable)
	void SetSavedLanguage(const FString& NewLanguage);

	UFUNCTION(BlueprintCallable)
	EHVLengthUnit GetSavedLengthUnit() const { return SavedLengthUnit; }
	/** Saves and broadcasts only when the unit changes. */
	UFUNCTION(BlueprintCallable)
	void SetSavedLengthUnit(EHVLengthUnit NewUnit);
	/** "mm", "cm", "m" or "in". */
	UFUNCTION(BlueprintCallable)
	FText GetLengthUnitText() const;

	/** "Default" gives InDefaultData in the asked mode; other names come from the mode's map. False leaves OutData alone. */
	UFUNCTION(BlueprintCallable)
	bool FindAmbiancePreset(const FString& PresetName, bool bIsHDR, const FAmbianceSaveData& InDefaultData, FAmbianceSaveData& OutData) const;
	/** "Default" first, then (sky-light mode) the built-ins present, then the user's presets in map order. */
	UFUNCTION(BlueprintCallable)
	TArray<FAmbiancePreset> GetAmbiancePresetsByMode(bool bIsHDR, const FAmbianceSaveData& InDefaultData) const;
	/** Adds the missing built-ins to SkylightPresets; they are written with the next save. */
	UFUNCTION(BlueprintCallable)
	void InitializeBuiltInPresets();
	/** Files the record by its bIsHDRMode and saves; built-in names, blank names and control characters are refused. */
	UFUNCTION(BlueprintCallable)
	void SaveAmbiancePreset(const FString& Name, const FAmbianceSaveData& Data);
	/** Removes a user preset from both maps, saving once; false for built-in or unknown names. */
	UFUNCTION(BlueprintCallable)
	bool RemoveAmbiancePreset(const FString& Name);

	/** True for "Default", "Morning", "Noon" and "Evening" in any letter case. */
	static bool IsBuiltInPresetName(const FString& Name);
	/** The record of a built-in sky-light preset; false for other names (including "Default"). */
	static bool GetBuiltInPreset(const FString& Name, FAmbianceSaveData& OutData);

	/** Culture code of the interface ("en" or "tr"), applied at start-up. */
	UPROPERTY(Config)
	FString SavedLanguage;

	UPROPERTY(Config)
	EHVLengthUnit SavedLengthUnit;

	UPROPERTY(BlueprintAssignable)
	FOnLengthUnitChanged OnLengthUnitChanged;

	UPROPERTY(Config)
	TMap<FString, FAmbianceSaveData> SkylightPresets;

	UPROPERTY(Config)
	TMap<FString, FAmbianceSaveData> StudioPresets;
};
