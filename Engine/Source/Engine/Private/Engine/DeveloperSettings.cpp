/*
 * Groups settings classes for display: config classes under "Game", others under "General", with
 * class names as sections.
 */
#include "Engine/DeveloperSettings.h"

FName UDeveloperSettings::GetCategoryName() const
{
	const UClass* Class = GetClass();
	return FName(Class && Class->HasAnyClassFlags(CLASS_Config) ? TEXT("Game") : TEXT("General"));
}

FName UDeveloperSettings::GetSectionName() const
{
	return GetClass() ? GetClass()->GetFName() : NAME_None;
}
