/*
 * Builds the compound file operations of IPlatformFile from its simpler ones, such as
 * IterateDirectory, CreateDirectory, DeleteFile, OpenRead and OpenWrite. The recursive walk is the
 * base: tree deletion, tree copy and recursive search each hand it a lambda. It reports a
 * directory before that directory's contents, and both copy and delete depend on this order.
 * Nothing is rolled back, so a tree operation that fails can leave part of its work done.
 */
#include "GenericPlatform/GenericPlatformFile.h"

#include <memory>

namespace
{
FString WithoutTrailingSlashes(const TCHAR* Path)
{
	FString Result(Path ? Path : TEXT(""));
	// Stops at one character so that the root "/" survives, while "/a//" becomes "/a".
	while (Result.Len() > 1 && Result.EndsWith(TEXT("/")))
	{
		Result.LeftChopInline(1);
	}
	return Result;
}

bool HasExtension(const TCHAR* Path, const FString& Extension)
{
	if (Extension.IsEmpty())
	{
		return true;
	}
	return FString(Path).EndsWith(Extension, ESearchCase::IgnoreCase);
}

// Reduces the accepted spellings to one suffix: "txt", ".txt" and "*.txt" all give ".txt". Null,
// "", "*" and "*.*" give an empty string, which HasExtension takes as a match for every file.
FString NormalizeExtension(const TCHAR* FileExtension)
{
	FString Extension(FileExtension ? FileExtension : TEXT(""));
	if (Extension == TEXT("*") || Extension == TEXT("*.*") || Extension.IsEmpty())
	{
		return FString();
	}
	if (Extension.StartsWith(TEXT("*")))
	{
		Extension.RightChopInline(1);
	}
	return Extension.StartsWith(TEXT(".")) ? Extension : TEXT(".") + Extension;
}
} // namespace

bool IPlatformFile::IterateDirectoryRecursively(const TCHAR* Directory, FDirectoryVisitor& Visitor)
{
	// An explicit stack so that deep trees cannot exhaust the call stack.
	TArray<FString> Pending;
	Pending.Add(WithoutTrailingSlashes(Directory));
	while (Pending.Num() > 0)
	{
		const FString Current = Pending.Pop();
		TArray<FString> SubDirectories;
		bool bStopped = false;
		// Sub-directories are only collected here and walked after the listing ends, so this walk
		// never has two listings open at once.
		const bool bOpened = IterateDirectory(*Current, [&](const TCHAR* Path, bool bIsDirectory)
											  {
			if (!Visitor.Visit(Path, bIsDirectory))
			{
				bStopped = true;
				return false;
			}
			if (bIsDirectory)
			{
				SubDirectories.Add(Path);
			}
			return true; });
		// The separate flag lets a visitor's refusal end the whole walk, not just the current
		// listing.
		if (bStopped)
		{
			return false;
		}
		// Only a root that cannot be opened fails the walk; an unreadable sub-directory is passed
		// over.
		if (!bOpened && Current == WithoutTrailingSlashes(Directory))
		{
			return false;
		}
		// Reversed so that the stack visits sub-directories in the order they were listed.
		for (int32 Index = SubDirectories.Num() - 1; Index >= 0; --Index)
		{
			Pending.Add(SubDirectories[Index]);
		}
	}
	return true;
}

bool IPlatformFile::CreateDirectoryTree(const TCHAR* Directory)
{
	const FString Path = WithoutTrailingSlashes(Directory);
	if (Path.IsEmpty())
	{
		return false;
	}
	if (DirectoryExists(*Path))
	{
		return true;
	}
	FString Partial;
	int32 Start = 0;
	if (Path.StartsWith(TEXT("/")))
	{
		Partial = TEXT("/");
		Start = 1;
	}
	// Creates one level per turn. For "/a/b" Partial grows from "/" to "/a", then "/a/b"; the last
	// turn finds no slash and uses the path's length as the end. Doubled slashes give empty
	// components, which are skipped.
	while (Start <= Path.Len())
	{
		int32 Slash = Path.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromStart, Start);
		if (Slash == INDEX_NONE)
		{
			Slash = Path.Len();
		}
		const FString Component = Path.Mid(Start, Slash - Start);
		if (!Component.IsEmpty())
		{
			Partial += Component;
			if (!DirectoryExists(*Partial) && !CreateDirectory(*Partial))
			{
				return false;
			}
			Partial += TEXT('/');
		}
		Start = Slash + 1;
	}
	return DirectoryExists(*Path);
}

bool IPlatformFile::DeleteDirectoryRecursively(const TCHAR* Directory)
{
	const FString Path = WithoutTrailingSlashes(Directory);
	if (!DirectoryExists(*Path))
	{
		return false;
	}
	TArray<FString> Files;
	TArray<FString> Directories;
	// Entries are gathered first and deleted afterwards, so the tree does not change under the
	// walk.
	IterateDirectoryRecursively(*Path, [&](const TCHAR* Entry, bool bIsDirectory)
								{
		(bIsDirectory ? Directories : Files).Add(Entry);
		return true; });
	bool bSucceeded = true;
	for (const FString& File : Files)
	{
		bSucceeded &= DeleteFile(*File);
	}
	// Deepest first: a directory is listed after its parent.
	for (int32 Index = Directories.Num() - 1; Index >= 0; --Index)
	{
		bSucceeded &= DeleteDirectory(*Directories[Index]);
	}
	// The root is attempted even after an earlier failure, but the result is true only if every
	// deletion succeeded.
	return DeleteDirectory(*Path) && bSucceeded;
}

bool IPlatformFile::CopyFile(const TCHAR* To, const TCHAR* From)
{
	std::unique_ptr<IFileHandle> Source(OpenRead(From));
	if (!Source)
	{
		return false;
	}
	std::unique_ptr<IFileHandle> Destination(OpenWrite(To));
	if (!Destination)
	{
		return false;
	}
	constexpr int64 ChunkSize = 1 << 16;
	TArray<uint8> Buffer;
	Buffer.SetNumUninitialized(static_cast<int32>(ChunkSize));
	int64 Remaining = Source->Size();
	while (Remaining > 0)
	{
		// The last chunk is shortened to what remains: 70000 bytes are copied as 65536 and then
		// 4464. An empty file skips the loop and still creates the destination.
		const int64 Chunk = Remaining < ChunkSize ? Remaining : ChunkSize;
		if (!Source->Read(Buffer.GetData(), Chunk) || !Destination->Write(Buffer.GetData(), Chunk))
		{
			return false;
		}
		Remaining -= Chunk;
	}
	return Destination->Flush();
}

bool IPlatformFile::CopyDirectoryTree(const TCHAR* DestinationDirectory, const TCHAR* Source, bool bOverwriteAllExisting)
{
	const FString SourceRoot = WithoutTrailingSlashes(Source);
	const FString DestinationRoot = WithoutTrailingSlashes(DestinationDirectory);
	if (!DirectoryExists(*SourceRoot) || !CreateDirectoryTree(*DestinationRoot))
	{
		return false;
	}
	bool bSucceeded = true;
	IterateDirectoryRecursively(*SourceRoot, [&](const TCHAR* Entry, bool bIsDirectory)
								{
		// Swaps the root prefix: with "/src" copied to "/dst", "/src/x/y" leaves "/x/y" and
		// becomes "/dst/x/y".
		const FString Relative = FString(Entry).RightChop(SourceRoot.Len());
		const FString Target = DestinationRoot + Relative;
		if (bIsDirectory)
		{
			bSucceeded &= CreateDirectoryTree(*Target);
		}
		else if (bOverwriteAllExisting || !FileExists(*Target))
		{
			bSucceeded &= CopyFile(*Target, Entry);
		}
		// Stops at the first failure. A file left alone because it already exists does not count
		// as one.
		return bSucceeded; });
	return bSucceeded;
}

// Matches are appended, so entries already in FoundFiles stay.
void IPlatformFile::FindFiles(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension)
{
	const FString Extension = NormalizeExtension(FileExtension);
	IterateDirectory(Directory, [&](const TCHAR* Path, bool bIsDirectory)
					 {
		if (!bIsDirectory && HasExtension(Path, Extension))
		{
			FoundFiles.Add(Path);
		}
		return true; });
}

void IPlatformFile::FindFilesRecursively(TArray<FString>& FoundFiles, const TCHAR* Directory, const TCHAR* FileExtension)
{
	const FString Extension = NormalizeExtension(FileExtension);
	IterateDirectoryRecursively(Directory, [&](const TCHAR* Path, bool bIsDirectory)
								{
		if (!bIsDirectory && HasExtension(Path, Extension))
		{
			FoundFiles.Add(Path);
		}
		return true; });
}
