#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "GenericPlatform/GenericPlatformFile.h"
#include "Misc/DateTime.h"

#include <type_traits>

class FArchive;

enum EFileWrite
{
	FILEWRITE_None = 0x00,
	FILEWRITE_NoFail = 0x01,
	FILEWRITE_NoReplaceExisting = 0x02,
	FILEWRITE_EvenIfReadOnly = 0x04,
	FILEWRITE_Append = 0x08,
	FILEWRITE_AllowRead = 0x10,
	FILEWRITE_Silent = 0x20,
	// A file the write creates is readable and writable by its owner only (0600): files holding personal data.
	FILEWRITE_Private = 0x40,
};

enum EFileRead
{
	FILEREAD_None = 0x00,
	FILEREAD_NoFail = 0x01,
	FILEREAD_Silent = 0x02,
	FILEREAD_AllowWrite = 0x04,
};

enum ECopyResult
{
	COPY_OK = 0,
	COPY_Fail = 1,
	COPY_Canceled = 2,
};

/**
 * The engine's high-level file interface over the platform file. Writers create their folder tree, Move
 * creates the destination's folder. FindFiles gives clean names, FindFilesRecursive full paths.
 */
class IFileManager
{
public:
	static IFileManager& Get();

	virtual ~IFileManager() = default;

	// Null when the file cannot be opened; the caller deletes the archive.
	virtual FArchive* CreateFileReader(const TCHAR* Filename, uint32 ReadFlags = 0) = 0;
	// Honours FILEWRITE_Append, FILEWRITE_EvenIfReadOnly and FILEWRITE_NoReplaceExisting.
	virtual FArchive* CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags = 0) = 0;

	virtual bool FileExists(const TCHAR* Filename) = 0;
	virtual bool DirectoryExists(const TCHAR* InDirectory) = 0;
	virtual bool IsReadOnly(const TCHAR* Filename) = 0;
	// True when the file is gone afterwards (or was never there and !bRequireExists).
	virtual bool Delete(const TCHAR* Filename, bool bRequireExists = false, bool bEvenReadOnly = false, bool bQuiet = false) = 0;
	virtual uint32 Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false, bool bAttributes = false) = 0;
	virtual bool Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace = true, bool bEvenIfReadOnly = false, bool bAttributes = false, bool bDoNotRetryOrError = false) = 0;
	// True when the directory exists afterwards.
	virtual bool MakeDirectory(const TCHAR* Path, bool bTree = false) = 0;
	// With bTree everything below goes too.
	virtual bool DeleteDirectory(const TCHAR* Path, bool bRequireExists = false, bool bTree = false) = 0;
	// -1 when missing.
	virtual int64 FileSize(const TCHAR* Filename) = 0;
	// UTC; FDateTime::MinValue() when missing.
	virtual FDateTime GetTimeStamp(const TCHAR* Filename) = 0;
	virtual bool SetTimeStamp(const TCHAR* Filename, FDateTime Timestamp) = 0;
	virtual FDateTime GetAccessTimeStamp(const TCHAR* Filename) = 0;
	virtual FFileStatData GetStatData(const TCHAR* FilenameOrDirectory) = 0;

	// Appends the clean names matching the wildcard ("Dir/" then "*.txt" or "*"); "*.*" matches every name.
	virtual void FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool bFiles, bool bDirectories) = 0;
	// Appends the clean names of the files in Directory with the extension ("txt", ".txt" or "*.txt"; null or "" for all).
	virtual void FindFiles(TArray<FString>& FileNames, const TCHAR* Directory, const TCHAR* Extension = nullptr);
	/** Full paths below StartDirectory whose names match the wildcard. */
	virtual void FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool bFiles, bool bDirectories, bool bClearFileNames = true) = 0;

	virtual bool IterateDirectory(const TCHAR* Directory, IPlatformFile::FDirectoryVisitor& Visitor) = 0;
	virtual bool IterateDirectoryRecursively(const TCHAR* Directory, IPlatformFile::FDirectoryVisitor& Visitor) = 0;

	// The absolute path a library outside the engine should open: relative paths are taken from the working
	// directory, as every file operation here takes them.
	virtual FString ConvertToAbsolutePathForExternalAppForRead(const TCHAR* Filename);
	virtual FString ConvertToAbsolutePathForExternalAppForWrite(const TCHAR* Filename);

	template <typename FunctorType>
	requires std::is_invocable_r_v<bool, FunctorType&, const TCHAR*, bool>
	bool IterateDirectory(const TCHAR* Directory, FunctorType&& Visitor)
	{
		TFunctorVisitor<FunctorType> Wrapped(Visitor);
		return IterateDirectory(Directory, static_cast<IPlatformFile::FDirectoryVisitor&>(Wrapped));
	}
	template <typename FunctorType>
	requires std::is_invocable_r_v<bool, FunctorType&, const TCHAR*, bool>
	bool IterateDirectoryRecursively(const TCHAR* Directory, FunctorType&& Visitor)
	{
		TFunctorVisitor<FunctorType> Wrapped(Visitor);
		return IterateDirectoryRecursively(Directory, static_cast<IPlatformFile::FDirectoryVisitor&>(Wrapped));
	}

private:
	template <typename FunctorType>
	class TFunctorVisitor final : public IPlatformFile::FDirectoryVisitor
	{
	public:
		explicit TFunctorVisitor(FunctorType& InFunctor)
			: Functor(InFunctor) {}
		bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) override { return Functor(FilenameOrDirectory, bIsDirectory); }

	private:
		FunctorType& Functor;
	};
};
