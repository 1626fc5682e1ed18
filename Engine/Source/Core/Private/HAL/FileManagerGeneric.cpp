/*
 * Implements the file manager on top of the current IPlatformFile, and supplies buffered archives
 * for reading and writing. Paths are first normalised to forward slashes, then checked against
 * flags such as replace or read-only, and only then handed to the platform layer. CreateFileReader
 * and CreateFileWriter open a handle and wrap it in an archive that owns it; the caller owns the
 * archive. Both archives keep a logical position apart from the handle's own and record failures
 * in the archive's error flag, so callers should check that flag or the result of Close.
 */
#include "HAL/FileManagerGeneric.h"
#include "HAL/PlatformFileManager.h"
#include "Serialization/Archive.h"
#include "Containers/StringConv.h"
#include "Misc/Paths.h"

#include <cstring>
#include <memory>
#include <unistd.h>

namespace
{
constexpr int64 ArchiveBufferSize = 64 * 1024;

FString CleanName(const FString& Path)
{
	int32 Slash = INDEX_NONE;
	return Path.FindLastChar(TEXT('/'), Slash) ? Path.RightChop(Slash + 1) : Path;
}

// Gives "/a" for "/a/b", "/" for "/a", and an empty string for a bare name, which callers take to
// mean that there is no parent to create or list.
FString ParentOf(const FString& Path)
{
	int32 Slash = INDEX_NONE;
	if (!Path.FindLastChar(TEXT('/'), Slash))
	{
		return FString();
	}
	return Slash == 0 ? FString(TEXT("/")) : Path.Left(Slash);
}

FString Normalized(const TCHAR* Path)
{
	FString Result(Path ? Path : TEXT(""));
	Result.ReplaceCharInline(TEXT('\\'), TEXT('/'));
	return Result;
}

// Reads through a window of up to 64 KiB that starts at BufferStart and holds BufferCount bytes.
// Pos is where the caller is, and the handle is moved to it only when data must be fetched. The
// size is taken once, at construction, and bounds every later read and seek.
class FArchiveFileReaderGeneric final : public FArchive
{
public:
	FArchiveFileReaderGeneric(IFileHandle* InHandle, const FString& InFilename)
		: Handle(InHandle), Filename(InFilename), Size(InHandle->Size())
	{
		SetIsLoading(true);
		SetIsPersistent(true);
	}

	void Serialize(void* Data, int64 Num) override
	{
		if (Num <= 0 || !Data)
		{
			return;
		}
		uint8* Out = static_cast<uint8*>(Data);
		// A request that runs past the end is refused whole, with no partial read and Pos
		// unchanged. Comparing with Size - Pos avoids the overflow that Pos + Num could have. The
		// output is zeroed so that callers never see uninitialised bytes.
		if (IsError() || !Handle || Num > Size - Pos)
		{
			SetError();
			std::memset(Data, 0, static_cast<size_t>(Num));
			return;
		}
		while (Num > 0)
		{
			// Runs again whenever the window is used up. With a window of 0 to 65536, reading 10
			// bytes at 65530 copies 6, refills at 65536 and copies the other 4.
			if (Pos >= BufferStart + BufferCount || Pos < BufferStart)
			{
				if (Num >= ArchiveBufferSize)
				{
					// Large reads bypass the buffer.
					if (!Handle->Seek(Pos) || !Handle->Read(Out, Num))
					{
						SetError();
						std::memset(Out, 0, static_cast<size_t>(Num));
						return;
					}
					Pos += Num;
					return;
				}
				if (!FillBuffer())
				{
					SetError();
					std::memset(Out, 0, static_cast<size_t>(Num));
					return;
				}
			}
			const int64 Available = BufferStart + BufferCount - Pos;
			const int64 Chunk = Num < Available ? Num : Available;
			std::memcpy(Out, Buffer.GetData() + (Pos - BufferStart), static_cast<size_t>(Chunk));
			Out += Chunk;
			Pos += Chunk;
			Num -= Chunk;
		}
	}

	int64 Tell() override { return Pos; }
	int64 TotalSize() override { return Size; }
	// Moves only the logical position, so a seek inside the current window costs no file access.
	// Seeking exactly to the end is allowed; outside the file it sets the error and leaves Pos
	// alone.
	void Seek(int64 InPos) override
	{
		if (InPos < 0 || InPos > Size)
		{
			SetError();
			return;
		}
		Pos = InPos;
	}
	bool Close() override
	{
		// Later reads find no handle and fail with zeroed output.
		Handle.reset();
		return !IsError();
	}
	FString GetArchiveName() const override { return Filename; }

private:
	bool FillBuffer()
	{
		const int64 Count = (Size - Pos) < ArchiveBufferSize ? (Size - Pos) : ArchiveBufferSize;
		Buffer.SetNumUninitialized(static_cast<int32>(Count));
		if (!Handle->Seek(Pos) || !Handle->Read(Buffer.GetData(), Count))
		{
			// Empties the window, since a failed read may have overwritten part of the buffer that
			// the old bounds still described.
			BufferCount = 0;
			return false;
		}
		BufferStart = Pos;
		BufferCount = Count;
		return Count > 0;
	}

	std::unique_ptr<IFileHandle> Handle;
	FString Filename;
	int64 Size;
	int64 Pos = 0;
	TArray<uint8> Buffer;
	int64 BufferStart = 0;
	int64 BufferCount = 0;
};

// Collects small writes in a buffer of at most 64 KiB. Pos counts bytes accepted from the caller,
// so it runs ahead of the handle by whatever is still buffered. Any operation that depends on the
// handle's own position or size must flush first.
class FArchiveFileWriterGeneric final : public FArchive
{
public:
	FArchiveFileWriterGeneric(IFileHandle* InHandle, const FString& InFilename, int64 InPos)
		: Handle(InHandle), Filename(InFilename), Pos(InPos)
	{
		SetIsSaving(true);
		SetIsPersistent(true);
	}
	// Closing here writes out what is still buffered, but its result is lost; callers who need to
	// know whether the file was saved must call Close themselves.
	~FArchiveFileWriterGeneric() override { Close(); }

	void Serialize(void* Data, int64 Num) override
	{
		if (Num <= 0 || !Data || IsError() || !Handle)
		{
			// Writing after Close is an error, while an empty write is ignored. Once an error is
			// set, further data is dropped.
			if (!Handle && Num > 0)
			{
				SetError();
			}
			return;
		}
		const uint8* Source = static_cast<const uint8*>(Data);
		// Flushing first keeps the bytes in order. With 60000 buffered, 10000 more forces a flush
		// and is then buffered alone, whereas 70000 more is flushed for and written directly.
		if (Buffer.Num() + Num > ArchiveBufferSize)
		{
			FlushBuffer();
			if (Num >= ArchiveBufferSize)
			{
				if (!Handle->Write(Source, Num))
				{
					SetError();
				}
				Pos += Num;
				return;
			}
		}
		const int32 Start = Buffer.Num();
		Buffer.AddUninitialized(static_cast<int32>(Num));
		std::memcpy(Buffer.GetData() + Start, Source, static_cast<size_t>(Num));
		Pos += Num;
	}

	int64 Tell() override { return Pos; }
	int64 TotalSize() override
	{
		// Without this the handle's size would leave out the bytes still in the buffer.
		FlushBuffer();
		return Handle ? Handle->Size() : -1;
	}
	void Seek(int64 InPos) override
	{
		// Buffered bytes belong at the old position and must be written before the handle moves.
		FlushBuffer();
		if (!Handle || !Handle->Seek(InPos))
		{
			SetError();
			return;
		}
		Pos = InPos;
	}
	void Flush() override
	{
		FlushBuffer();
		if (Handle && !Handle->Flush())
		{
			SetError();
		}
	}
	bool Close() override
	{
		// The handle is released on the first call, so a second one, such as from the destructor,
		// does no more work and returns the same status.
		if (Handle)
		{
			FlushBuffer();
			// Data must be on disk before anyone renames this file over an older one.
			if (!Handle->Flush(true))
			{
				SetError();
			}
			Handle.reset();
		}
		return !IsError();
	}
	FString GetArchiveName() const override { return Filename; }

private:
	void FlushBuffer()
	{
		if (Handle && Buffer.Num() > 0)
		{
			if (!Handle->Write(Buffer.GetData(), Buffer.Num()))
			{
				SetError();
			}
		}
		Buffer.Reset();
	}

	std::unique_ptr<IFileHandle> Handle;
	FString Filename;
	int64 Pos;
	TArray<uint8> Buffer;
};
} // namespace

IFileManager& IFileManager::Get()
{
	static FFileManagerGeneric Manager;
	return Manager;
}

void IFileManager::FindFiles(TArray<FString>& FileNames, const TCHAR* Directory, const TCHAR* Extension)
{
	if (!Directory || !*Directory)
	{
		return;
	}
	FString Root = Normalized(Directory);
	while (Root.Len() > 1 && Root.EndsWith(TEXT("/")))
	{
		Root.LeftChopInline(1);
	}
	FString Filter(Extension ? Extension : TEXT(""));
	if (!Filter.Contains(TEXT("*")))
	{
		if (Filter.IsEmpty())
		{
			Filter = TEXT("*");
		}
		else
		{
			Filter = Filter.StartsWith(TEXT(".")) ? TEXT("*") + Filter : TEXT("*.") + Filter;
		}
	}
	FindFiles(FileNames, *(Root == TEXT("/") ? Root + Filter : Root + TEXT("/") + Filter), true, false);
}

FString IFileManager::ConvertToAbsolutePathForExternalAppForRead(const TCHAR* Filename)
{
	const FString Path = Normalized(Filename);
	if (!FPaths::IsRelative(Path))
	{
		FString Collapsed = Path;
		return FPaths::CollapseRelativeDirectories(Collapsed) ? Collapsed : Path;
	}
	char Buffer[4096];
	// Falls back to "/" when the working directory cannot be read, so the result is still built on
	// an absolute base.
	const FString WorkingDir = getcwd(Buffer, sizeof(Buffer)) ? UTF8ToFString(Buffer) : FString(TEXT("/"));
	return FPaths::ConvertRelativePathToFull(WorkingDir, Path);
}

FString IFileManager::ConvertToAbsolutePathForExternalAppForWrite(const TCHAR* Filename)
{
	return ConvertToAbsolutePathForExternalAppForRead(Filename);
}

// Looked up on every call rather than stored, so a change of platform file takes effect at the
// next operation.
IPlatformFile& FFileManagerGeneric::GetPlatformFile()
{
	return FPlatformFileManager::Get().GetPlatformFile();
}

FArchive* FFileManagerGeneric::CreateFileReader(const TCHAR* Filename, uint32 ReadFlags)
{
	const FString Path = Normalized(Filename);
	IFileHandle* Handle = GetPlatformFile().OpenRead(*Path, (ReadFlags & FILEREAD_AllowWrite) != 0);
	if (!Handle)
	{
		return nullptr;
	}
	return new FArchiveFileReaderGeneric(Handle, Path);
}

// Checks run from cheapest refusal to actual opening, and null means that nothing was opened. An
// existing read-only file needs FILEWRITE_EvenIfReadOnly, and its attribute is then cleared for
// good.
FArchive* FFileManagerGeneric::CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags)
{
	const FString Path = Normalized(Filename);
	if (Path.IsEmpty())
	{
		return nullptr;
	}
	IPlatformFile& PlatformFile = GetPlatformFile();
	if ((WriteFlags & FILEWRITE_NoReplaceExisting) && PlatformFile.FileExists(*Path))
	{
		return nullptr;
	}
	if (PlatformFile.FileExists(*Path) && PlatformFile.IsReadOnly(*Path))
	{
		if (!(WriteFlags & FILEWRITE_EvenIfReadOnly) || !PlatformFile.SetReadOnly(*Path, false))
		{
			return nullptr;
		}
	}
	const FString Parent = ParentOf(Path);
	if (!Parent.IsEmpty())
	{
		// The result is not checked here; whether OpenWrite yields a handle decides the outcome.
		PlatformFile.CreateDirectoryTree(*Parent);
	}
	const bool bAppend = (WriteFlags & FILEWRITE_Append) != 0;
	IFileHandle* Handle = PlatformFile.OpenWrite(*Path, bAppend, (WriteFlags & FILEWRITE_AllowRead) != 0);
	if (!Handle)
	{
		return nullptr;
	}
	// An appending archive starts at the handle's position, so that Tell counts from the start of
	// the file and not from the first new byte.
	return new FArchiveFileWriterGeneric(Handle, Path, bAppend ? Handle->Tell() : 0);
}

bool FFileManagerGeneric::FileExists(const TCHAR* Filename)
{
	return GetPlatformFile().FileExists(*Normalized(Filename));
}

bool FFileManagerGeneric::DirectoryExists(const TCHAR* InDirectory)
{
	return GetPlatformFile().DirectoryExists(*Normalized(InDirectory));
}

bool FFileManagerGeneric::IsReadOnly(const TCHAR* Filename)
{
	return GetPlatformFile().IsReadOnly(*Normalized(Filename));
}

bool FFileManagerGeneric::Delete(const TCHAR* Filename, bool bRequireExists, bool bEvenReadOnly, bool bQuiet)
{
	const FString Path = Normalized(Filename);
	IPlatformFile& PlatformFile = GetPlatformFile();
	if (!PlatformFile.FileExists(*Path))
	{
		// A missing file counts as deleted unless the caller insists that it existed.
		return !bRequireExists;
	}
	if (PlatformFile.IsReadOnly(*Path))
	{
		if (!bEvenReadOnly)
		{
			return false;
		}
		PlatformFile.SetReadOnly(*Path, false);
	}
	return PlatformFile.DeleteFile(*Path);
}

uint32 FFileManagerGeneric::Copy(const TCHAR* Dest, const TCHAR* Src, bool bReplace, bool bEvenIfReadOnly, bool bAttributes)
{
	const FString To = Normalized(Dest);
	const FString From = Normalized(Src);
	IPlatformFile& PlatformFile = GetPlatformFile();
	// Copying a path onto itself is refused before the destination is opened for writing.
	if (!PlatformFile.FileExists(*From) || To.Equals(From))
	{
		return COPY_Fail;
	}
	if (PlatformFile.FileExists(*To))
	{
		if (!bReplace)
		{
			return COPY_Fail;
		}
		if (PlatformFile.IsReadOnly(*To))
		{
			if (!bEvenIfReadOnly || !PlatformFile.SetReadOnly(*To, false))
			{
				return COPY_Fail;
			}
		}
	}
	const FString Parent = ParentOf(To);
	if (!Parent.IsEmpty())
	{
		PlatformFile.CreateDirectoryTree(*Parent);
	}
	if (!PlatformFile.CopyFile(*To, *From))
	{
		return COPY_Fail;
	}
	if (bAttributes)
	{
		// Attributes are applied after the data, since a destination made read-only earlier could
		// refuse the write.
		PlatformFile.SetTimeStamp(*To, PlatformFile.GetTimeStamp(*From));
		PlatformFile.SetReadOnly(*To, PlatformFile.IsReadOnly(*From));
	}
	return COPY_OK;
}

bool FFileManagerGeneric::Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace, bool bEvenIfReadOnly, bool bAttributes, bool bDoNotRetryOrError)
{
	const FString To = Normalized(Dest);
	const FString From = Normalized(Src);
	IPlatformFile& PlatformFile = GetPlatformFile();
	if (!PlatformFile.FileExists(*From))
	{
		return false;
	}
	// Moving a file onto itself succeeds with nothing done, unlike Copy, but only after the source
	// is known to exist.
	if (To.Equals(From))
	{
		return true;
	}
	if (PlatformFile.FileExists(*To))
	{
		if (!bReplace)
		{
			return false;
		}
		if (PlatformFile.IsReadOnly(*To) && (!bEvenIfReadOnly || !PlatformFile.SetReadOnly(*To, false)))
		{
			return false;
		}
	}
	const FString Parent = ParentOf(To);
	// Unlike Copy, this gives up as soon as the parent cannot be created.
	if (!Parent.IsEmpty() && !PlatformFile.CreateDirectoryTree(*Parent))
	{
		return false;
	}
	return PlatformFile.MoveFile(*To, *From);
}

bool FFileManagerGeneric::MakeDirectory(const TCHAR* Path, bool bTree)
{
	const FString Directory = Normalized(Path);
	IPlatformFile& PlatformFile = GetPlatformFile();
	return bTree ? PlatformFile.CreateDirectoryTree(*Directory) : PlatformFile.CreateDirectory(*Directory);
}

bool FFileManagerGeneric::DeleteDirectory(const TCHAR* Path, bool bRequireExists, bool bTree)
{
	const FString Directory = Normalized(Path);
	IPlatformFile& PlatformFile = GetPlatformFile();
	if (!PlatformFile.DirectoryExists(*Directory))
	{
		return !bRequireExists;
	}
	return bTree ? PlatformFile.DeleteDirectoryRecursively(*Directory) : PlatformFile.DeleteDirectory(*Directory);
}

int64 FFileManagerGeneric::FileSize(const TCHAR* Filename)
{
	return GetPlatformFile().FileSize(*Normalized(Filename));
}

FDateTime FFileManagerGeneric::GetTimeStamp(const TCHAR* Filename)
{
	return GetPlatformFile().GetTimeStamp(*Normalized(Filename));
}

bool FFileManagerGeneric::SetTimeStamp(const TCHAR* Filename, FDateTime Timestamp)
{
	const FString Path = Normalized(Filename);
	IPlatformFile& PlatformFile = GetPlatformFile();
	if (!PlatformFile.FileExists(*Path) && !PlatformFile.DirectoryExists(*Path))
	{
		return false;
	}
	PlatformFile.SetTimeStamp(*Path, Timestamp);
	// True says that the path existed; the platform call's own outcome is not reported.
	return true;
}

FDateTime FFileManagerGeneric::GetAccessTimeStamp(const TCHAR* Filename)
{
	return GetPlatformFile().GetAccessTimeStamp(*Normalized(Filename));
}

FFileStatData FFileManagerGeneric::GetStatData(const TCHAR* FilenameOrDirectory)
{
	return GetPlatformFile().GetStatData(*Normalized(FilenameOrDirectory));
}

void FFileManagerGeneric::FindFiles(TArray<FString>& FileNames, const TCHAR* Filename, bool bFiles, bool bDirectories)
{
	const FString Pattern = Normalized(Filename);
	FString Directory = ParentOf(Pattern);
	FString Wildcard = CleanName(Pattern);
	if (Wildcard.IsEmpty() || Wildcard == TEXT("*.*"))
	{
		Wildcard = TEXT("*");
	}
	if (Directory.IsEmpty())
	{
		Directory = TEXT(".");
	}
	GetPlatformFile().IterateDirectory(*Directory, [&](const TCHAR* Path, bool bIsDirectory)
									   {
		if (bIsDirectory ? bDirectories : bFiles)
		{
			FString Name = CleanName(Path);
			if (Name.MatchesWildcard(Wildcard))
			{
				FileNames.Add(MoveTemp(Name));
			}
		}
		return true; });
}

// Matches the wildcard against the last path component but stores the whole path, unlike
// FindFiles. The filter limits only what is stored: the walk still enters directories that do not
// match or are not wanted.
void FFileManagerGeneric::FindFilesRecursive(TArray<FString>& FileNames, const TCHAR* StartDirectory, const TCHAR* Filename, bool bFiles, bool bDirectories, bool bClearFileNames)
{
	if (bClearFileNames)
	{
		FileNames.Reset();
	}
	FString Wildcard(Filename ? Filename : TEXT("*"));
	if (Wildcard.IsEmpty() || Wildcard == TEXT("*.*"))
	{
		Wildcard = TEXT("*");
	}
	GetPlatformFile().IterateDirectoryRecursively(*Normalized(StartDirectory), [&](const TCHAR* Path, bool bIsDirectory)
												  {
		if ((bIsDirectory ? bDirectories : bFiles) && CleanName(Path).MatchesWildcard(Wildcard))
		{
			FileNames.Add(Path);
		}
		return true; });
}

bool FFileManagerGeneric::IterateDirectory(const TCHAR* Directory, IPlatformFile::FDirectoryVisitor& Visitor)
{
	return GetPlatformFile().IterateDirectory(*Normalized(Directory), Visitor);
}

bool FFileManagerGeneric::IterateDirectoryRecursively(const TCHAR* Directory, IPlatformFile::FDirectoryVisitor& Visitor)
{
	return GetPlatformFile().IterateDirectoryRecursively(*Normalized(Directory), Visitor);
}
