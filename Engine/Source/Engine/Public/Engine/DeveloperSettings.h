#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "DeveloperSettings.generated.h"

/**
 * The base of project settings classes. A subclass declares UCLASS(Config=Game, defaultconfig) and
 * UPROPERTY(Config) members; its class default object reads the section "/Script/Module.ClassName" from the
 * config file's user layer over the project's Default<Config>.ini when it is made, so GetDefault<T>() is the
 * way to read the settings. SaveConfig on it writes the user layer.
 */
UCLASS(Abstract)
class UDeveloperSettings : public UObject
{
	GENERATED_BODY()

public:
	/** Where the settings are grouped in a settings view. */
	virtual FName GetContainerName() const { return FName(TEXT("Project")); }
	virtual FName GetCategoryName() const;
	/** The class name, unless a subclass names its section itself. */
	virtual FName GetSectionName() const;
};
