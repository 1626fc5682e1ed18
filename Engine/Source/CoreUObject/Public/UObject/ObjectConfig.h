#pragma once

#include "CoreMinimal.h"

class UClass;

/**
 * Config properties of classes (UCLASS(Config=...) with UPROPERTY(Config) members); the member functions are
 * UObject::LoadConfig, ReloadConfig and SaveConfig.
 *
 * Start-up order: FConfigCacheIni::InitializeConfigSystem(), then LoadConfigForAllClasses(), so that class
 * default objects made before the config existed read it too; those made later read it when they are made.
 */

/** Reads config into the class default object of every config class that has one already. */
void LoadConfigForAllClasses();

/**
 * GConfig's key of the file a class's config lives in ("Game" is GGameIni). A name GConfig has not loaded
 * ("Editor") is loaded on first use from <saved>/Config/<Name>.ini over <project>/Config/Default<Name>.ini.
 * Empty when the class has no config name or GConfig does not exist.
 */
FString GetConfigFilenameForClass(const UClass* Class);

/** "/Script/Module.ClassName", the section a class's config is kept in. */
FString GetConfigSectionForClass(const UClass* Class);
