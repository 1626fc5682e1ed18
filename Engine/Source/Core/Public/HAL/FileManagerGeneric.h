/*
 * Overrides every pure virtual of IFileManager, so the class can be instantiated, while the
 * extension form of FindFiles and the two path conversions keep their base versions. A lambda
 * given to an iteration call is wrapped by the base template and then reaches the visitor override
 * declared here. The class adds no data members of its own.
 */
#pragma once

#include "CoreMinimal.h"
#include "HAL/FileManager.h"

/**
 * IFileManager over FPlatformFileManager's platform file. Public so that a test can derive from it and
 * make one operation fail.
 */
class FFileManagerGeneric : public IFileManager
{
public:
	using IFileManager::FindFiles;
	using IFileManager::IterateDirectory;
	using IFileManager::IterateDirectoryRecursively;

	/* Default arguments follow the static type of the caller's expression, so the ones repeated in
	   these overrides must stay equal to those in IFileManager. */
	FArchive* CreateFileReader(const TCHAR* Filename, uint32 ReadFlags = 0) override;
	FArchive* CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags = 0) override;
	bool FileExists(const TCHAR* Filename) override;
	bool DirectoryExists(const TCHAR* InDirectory) override;
	bool IsReadOnly(const TCHAR* Filename) override;
	bool Delete(const TCHAR* Filename, bool bRequireExists = false, bool bEvenReadOnly = false, bool bQuiet = false) override;
	uint32 Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false, bool bAttributes = false) override;
	bool Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false, bool bAttributes = false, bool bDoNotRetryOrError = false) override;
	bool MakeDirectory(const TCHAR* Path, bool bTree = false) override;
	bool DeleteDirectory(const TCHAR* Path, bool bRequireExists = false, bool bTree = false) override;
	int64 FileSize(const TCHAR* Filename) override;
	FDateTime GetTimeStamp(const TCHAR* Filename) override;
	bool SetTimeStamp(const TCHAR* Filename, FDateTime Timestamp) override;
	FDateTime GetAccessTimeStamp(const TCHAR* Filename) override;
	FFileStatData GetStatData(const TCHAR* FilenameOrDirectory) override;
	/* Declaring this overload hides the base's extension form by name; the using declaration above
	   keeps FindFiles(Names, Directory, TEXT("txt")) callable on this type. */
	void FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool bFiles, bool bDirectories) override;
	void FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool bFiles, bool bDirectories, bool bClearFileNames = true) override;
	bool IterateDirectory(const TCHAR* Directory, IPlatformFile::FDirectoryVisitor& Visitor) override;
	bool IterateDirectoryRecursively(const TCHAR* Directory, IPlatformFile::FDirectoryVisitor& Visitor) override;

protected:
	IPlatformFile& GetPlatformFile();
};
