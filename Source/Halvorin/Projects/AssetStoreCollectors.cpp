/*
 * Both visitors return true for every entry, so a folder that is passed over does not end the
 * walk, and what they keep gathers in their arrays in the order visited.
 */
#include "Projects/AssetStoreCollectors.h"

#include "Misc/Paths.h"
#include "Projects/ModelDownloadLibrary.h"

bool FLocalItemCollector::Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory)
{
	if (!bIsDirectory)
	{
		return true;
	}
	FString Folder = FilenameOrDirectory;
	FPaths::NormalizeDirectoryName(Folder);
	const FString Id = FPaths::GetCleanFilename(Folder);
	const FString ItemFolder = UModelDownloadLibrary::GetItemFolder(Id);
	if (ItemFolder.IsEmpty() || !FPaths::IsSamePath(ItemFolder, Folder))
	{
		return true;
	}
	FModelItemData Record;
	// Compared by exact case: a folder "Chair" whose record says "chair" is left out.
	if (UModelDownloadLibrary::LoadModelData(Id, Record) && Record.Id.Equals(Id, ESearchCase::CaseSensitive))
	{
		Items.Add(MoveTemp(Record));
	}
	return true;
}

bool FSubfolderCollector::Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory)
{
	if (bIsDirectory)
	{
		Folders.Add(FilenameOrDirectory);
	}
	return true;
}
