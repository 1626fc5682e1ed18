/*
 * Packs picked file paths into one buffer of zero-terminated entries and reads them back. A single
 * path is stored whole; several become their nearest common folder followed by the rest of each
 * path, and one more zero closes the list. ToPaths relies on that difference: two or more entries
 * from GetEntries mean a folder and its names.
 */
#include "HAL/FileDialogService.h"

namespace
{
FString ParentFolder(const FString& Path)
{
	int32 Slash = INDEX_NONE;
	// The folder of "/x" is "/", since an empty result means there is no folder.
	return Path.FindLastChar(TEXT('/'), Slash) ? Path.Left(Slash == 0 ? 1 : Slash) : FString();
}

// Whether Folder is Path's folder or one of its ancestors.
bool IsUnder(const FString& Path, const FString& Folder)
{
	if (Folder.Equals(TEXT("/")))
	{
		return Path.StartsWith(TEXT("/"));
	}
	// The slash test keeps "/a/bc" from counting as under "/a/b".
	return Path.StartsWith(Folder, ESearchCase::CaseSensitive) && Path.Len() > Folder.Len() && Path[Folder.Len()] == TEXT('/');
}

void AppendEntry(TArray<TCHAR>& Buffer, const FString& Entry)
{
	for (int32 Index = 0; Index < Entry.Len(); ++Index)
	{
		Buffer.Add(Entry[Index]);
	}
	Buffer.Add(0);
}
} // namespace

FFileDialogSelection FFileDialogSelection::FromPaths(const TArray<FString>& Paths)
{
	FFileDialogSelection Selection;
	if (Paths.Num() == 1)
	{
		AppendEntry(Selection.Buffer, Paths[0]);
	}
	else if (Paths.Num() > 1)
	{
		// Files picked from search results or recent files need not share a folder: the nearest common one
		// serves, and the names carry the rest of their paths.
		FString Folder = ParentFolder(Paths[0]);
		for (const FString& Path : Paths)
		{
			while (!Folder.IsEmpty() && !IsUnder(Path, Folder))
			{
				Folder = Folder.Equals(TEXT("/")) ? FString() : ParentFolder(Folder);
			}
		}
		AppendEntry(Selection.Buffer, Folder);
		// For "/a/b/x" and "/a/c/y" the folder is "/a" and Skip is 3, which leaves "b/x" and
		// "c/y". The root is its own slash, so 1 is enough there.
		const int32 Skip = Folder.Equals(TEXT("/")) ? 1 : Folder.Len() + 1;
		for (const FString& Path : Paths)
		{
			AppendEntry(Selection.Buffer, Path.RightChop(Skip));
		}
	}
	Selection.Buffer.Add(0);
	return Selection;
}

TArray<FString> FFileDialogSelection::GetEntries() const
{
	TArray<FString> Entries;
	FString Entry;
	for (const TCHAR Char : Buffer)
	{
		if (Char != 0)
		{
			Entry += Char;
			continue;
		}
		// An empty entry is the closing zero; whatever follows it is ignored.
		if (Entry.IsEmpty())
		{
			return Entries;
		}
		Entries.Add(MoveTemp(Entry));
		Entry.Reset();
	}
	if (!Entry.IsEmpty())
	{
		Entries.Add(MoveTemp(Entry));
	}
	return Entries;
}

TArray<FString> FFileDialogSelection::ToPaths() const
{
	const TArray<FString> Entries = GetEntries();
	if (Entries.Num() <= 1)
	{
		return Entries;
	}
	TArray<FString> Paths;
	const FString Folder = Entries[0].EndsWith(TEXT("/")) ? Entries[0] : Entries[0] + TEXT("/");
	for (int32 Index = 1; Index < Entries.Num(); ++Index)
	{
		Paths.Add(Folder + Entries[Index]);
	}
	return Paths;
}
