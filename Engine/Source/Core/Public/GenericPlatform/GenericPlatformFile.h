#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Misc/DateTime.h"

#include <type_traits>
#include <utility>

/** An open file. Reads and writes go straight to the system; the archives above buffer. */
class IFileHandle
{
public:
	virtual ~IFileHandle() = default;

	virtual int64 Tell() = 0;
	virtual bool Seek(int64 NewPosition) = 0;
	// 0 is the end; negative values move back from it.
	virtual bool SeekFromEnd(int64 NewPositionRelativeToEnd = 0) = 0;
	// False (and nothing promised about Destination) when fewer bytes are available.
	virtual bool Read(uint8* Destination, int64 BytesToRead) = 0;
	virtual bool Write(const uint8* Source, int64 BytesToWrite) = 0;
	// With bFullFlush the data reaches the disk before this returns.
	virtual bool Flush(const bool bFullFlush = false) = 0;
	virtual bool Truncate(int64 NewSize) = 0;
	virtual int64 Size() = 0;
};

struct FFileStatData
{
	FDateTime CreationTime = FDateTime::MinValue();
	FDateTime AccessTime = FDateTime::MinValue();
	FDateTime ModificationTime = FDateTime::MinValue();
	int64 FileSize = -1;
	bool bIsDirectory = false;
	bool bIsReadOnly = false;
	bool bIsValid = false;
};

/**
 * The file system, with every path given as FString (passed to the system as UTF-8). Relative paths are
 * relative to the working directory. Time stamps are UTC. Visitors receive Directory/Name as the path.
 */
class IPlatformFile
{
public:
	class FDirectoryVisitor
	{
	public:
		virtual ~FDirectoryVisitor() = default;
		// Return false to stop the iteration.
		virtual bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) = 0;
	};

	class FDirectoryStatVisitor
	{
	public:
		virtual ~FDirectoryStatVisitor() = default;
		virtual bool Visit(const TCHAR* FilenameOrDirectory, const FFileStatData& StatData) = 0;
	};

	virtual ~IPlatformFile() = default;

	// The operating system's own file system, whatever layer is installed on top.
	static IPlatformFile& GetPlatformPhysical();

	virtual const TCHAR* GetName() const = 0;

	virtual bool FileExists(const TCHAR* Filename) = 0;
	// -1 when the file is missing or is a directory.
	virtual int64 FileSize(const TCHAR* Filename) = 0;
	virtual bool DeleteFile(const TCHAR* Filename) = 0;
	virtual bool IsReadOnly(const TCHAR* Filename) = 0;
	virtual bool SetReadOnly(const TCHAR* Filename, bool bNewReadOnlyValue) = 0;
	// Replaces an existing To; works across file systems by copying.
	virtual bool MoveFile(const TCHAR* To, const TCHAR* From) = 0;
	// FDateTime::MinValue() when missing.
	virtual FDateTime GetTimeStamp(const TCHAR* Filename) = 0;
	virtual void SetTimeStamp(const TCHAR* Filename, FDateTime DateTime) = 0;
	virtual FDateTime GetAccessTimeStamp(const TCHAR* Filename) = 0;
	virtual FFileStatData GetStatData(const TCHAR* FilenameOrDirectory) = 0;

	// Caller deletes the handle; null when the file cannot be opened.
	virtual IFileHandle* OpenRead(const TCHAR* Filename, bool bAllowWrite = false) = 0;
	virtual IFileHandle* OpenWrite(const TCHAR* Filename, bool bAppend = false, bool bAllowRead = false) = 0;

	virtual bool DirectoryExists(const TCHAR* Directory) = 0;
	// True when the directory exists afterwards; the parent must exist.
	virtual bool CreateDirectory(const TCHAR* Directory) = 0;
	// Only an empty directory.
	virtual bool DeleteDirectory(const TCHAR* Directory) = 0;

	virtual bool IterateDirectory(const TCHAR* Directory, FDirectoryVisitor& Visitor) = 0;
	virtual bool IterateDirectoryStat(const TCHAR* Directory, FDirectoryStatVisitor& Visitor) = 0;

	// Built on the primitives above.
	virtual bool IterateDirectoryRecursively(const TCHAR* Directory, FDirectoryVisitor& Visitor);
	virtual bool CreateDirectoryTree(const TCHAR* Directory);
	virtual bool DeleteDirectoryRecursively(const TCHAR* Directory);
	virtual bool CopyFile(const TCHAR* To, const TCHAR* From);
	virtual bool CopyDirectoryTree(const TCHAR* DestinationDirectory, const TCHAR* Source, bool bOverwriteAllExisting);
	// Full paths of the files directly in Directory whose names end with FileExtension ("txt" or ".txt"; null or "" for all).
	virtual void FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension);
	virtual void FindFilesRecursively(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension);

	// Lambda forms: Visitor(const TCHAR* Path, bool bIsDirectory) -> bool.
	template <typename FunctorType>
	requires std::is_invocable_r_v<bool, FunctorType&, const TCHAR*, bool>
	bool IterateDirectory(const TCHAR* Directory, FunctorType&& Visitor)
	{
		TFunctorVisitor<FunctorType> Wrapped(Visitor);
		return IterateDirectory(Directory, static_cast<FDirectoryVisitor&>(Wrapped));
	}
	template <typename FunctorType>
	requires std::is_invocable_r_v<bool, FunctorType&, const TCHAR*, bool>
	bool IterateDirectoryRecursively(const TCHAR* Directory, FunctorType&& Visitor)
	{
		TFunctorVisitor<FunctorType> Wrapped(Visitor);
		return IterateDirectoryRecursively(Directory, static_cast<FDirectoryVisitor&>(Wrapped));
	}

private:
	template <typename FunctorType>
	class TFunctorVisitor final : public FDirectoryVisitor
	{
	public:
		explicit TFunctorVisitor(FunctorType& InFunctor)
			: Functor(InFunctor) {}
		bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) override { return Functor(FilenameOrDirectory, bIsDirectory); }

	private:
		FunctorType& Functor;
	};
};
