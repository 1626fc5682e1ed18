#pragma once

#include "CoreMinimal.h"

class UWorld;
class UClass;

/** What a map file holds once read: the world with its placed actors, and the game mode class it names. */
struct FLoadedMap
{
	UWorld* World = nullptr;
	UClass* GameModeClass = nullptr;
};

/**
 * Makes the world of a map: "EntryMap", "/Game/Maps/EntryMap" or "/Game/Maps/EntryMap.EntryMap" all name
 * Content/Maps/EntryMap.json. A missing or malformed file is an error (OutError) and no world.
 */
bool LoadMapIntoNewWorld(const FString& MapName, FLoadedMap& OutMap, FString& OutError);
/** The short map name of any of those forms. */
FString GetShortMapName(const FString& MapName);
