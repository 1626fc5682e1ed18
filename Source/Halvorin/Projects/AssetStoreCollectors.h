#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericPlatformFile.h"
#include "Projects/ModelItemData.h"

/**
 * Visits the direct entries of a folder of local items: each sub-folder's name is taken as an item id and its
 * record read; plain files are skipped. A sub-folder is collected only when its record reads and its name is an
 * id whose item folder is this very folder (so "chair" in the local models' folder, a catalog id, is left out)
 * and the record's own Id names it, so the listed records never point at another item's files.
 */
class FLocalItemCollector : public IPlatformFile::FDirectoryVisitor
{
public:
	TArray<FModelItemData> Items;

	bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) override;
};

/** Collects the full path of every direct sub-folder; plain files are skipped. */
class FSubfolderCollector : public IPlatformFile::FDirectoryVisitor
{
public:
	TArray<FString> Folders;

	bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) override;
};
