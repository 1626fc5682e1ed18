/*
 * Loads and saves whole files as bytes, strings or lines. Loading goes through LoadFileToArray,
 * and BufferToString then picks the decoding from the byte order mark. Saving encodes text with
 * EncodeString and ends in WriteBytes, which appends in place or else replaces the target by way
 * of a temporary sibling. That replacement depends on its order: create and lock the sibling,
 * clear stale ones, write, copy permissions, rename, and only then release the lock.
 */
#include "Misc/FileHelper.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformMisc.h"
#include "Misc/SecureRandom.h"
#include "Serialization/Archive.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Shared by the code that makes the names and the code that recognises them. After a change,
// leftovers with the old length are no longer cleaned up.
constexpr int32 TempRandomBytes = 8;

// The name stays in the target's folder so that the final rename does not cross file systems. The
// random part keeps concurrent writers of one target apart.
FString MakeTempSibling(const FString& Filename)
{
	uint8 Random[TempRandomBytes] = {};
	FSecureRandom::GetBytes(Random, sizeof(Random));
	return Filename + TEXT(".") + BytesToHexLower(Random, sizeof(Random)) + TEXT(".tmp");
}

// "<name>.<16 lowercase hex digits>.tmp", as MakeTempSibling spells them.
bool IsTempSiblingName(const std::string& Name)
{
	const size_t Digits = TempRandomBytes * 2;
	// Dot, 16 digits and ".tmp" make 21 characters. The name must be longer than that, so
	// something has to stand before the suffix.
	const size_t Suffix = 1 + Digits + 4;
	if (Name.size() <= Suffix || Name.compare(Name.size() - 4, 4, ".tmp") != 0 || Name[Name.size() - Suffix] != '.')
	{
		return false;
	}
	for (size_t Index = Name.size() - Suffix + 1; Index < Name.size() - 4; ++Index)
	{
		const char C = Name[Index];
		if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f')))
		{
			return false;
		}
	}
	return true;
}

/**
 * Removes temporary siblings in Folder that no writer holds: every writer keeps its own locked until the rename,
 * so one that can be locked was left by a write that was killed or crashed.
 */
void RemoveStaleTempSiblings(const FString& Folder)
{
	const std::string NativeFolder = FStringToUTF8(Folder.IsEmpty() ? FString(TEXT(".")) : Folder);
	DIR* Handle = opendir(NativeFolder.c_str());
	if (!Handle)
	{
		return;
	}
	const int FolderFd = dirfd(Handle);
	while (const dirent* Entry = readdir(Handle))
	{
		if (!IsTempSiblingName(Entry->d_name))
		{
			continue;
		}
		// O_NONBLOCK keeps a FIFO with a matching name from hanging the open, and O_NOFOLLOW
		// refuses symbolic links. Working relative to FolderFd keeps to the folder that was
		// listed, even if its path is renamed meanwhile.
		const int Fd = openat(FolderFd, Entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
		if (Fd < 0)
		{
			continue;
		}
		struct stat Info;
		// flock locks belong to an open file description, so a sibling held by this same process
		// also refuses the lock here. LOCK_NB makes that refusal immediate.
		if (fstat(Fd, &Info) == 0 && S_ISREG(Info.st_mode) && flock(Fd, LOCK_EX | LOCK_NB) == 0)
		{
			unlinkat(FolderFd, Entry->d_name, 0);
		}
		close(Fd);
	}
	// Also closes FolderFd, which belongs to the directory handle.
	closedir(Handle);
}

FString FolderOf(const FString& Filename)
{
	const int32 Slash = Filename.Find(TEXT("/"), ESearchCase::CaseSensitive, ESearchDir::FromEnd);
	// "a/b.txt" gives "a", "/b.txt" gives "/", and a bare name gives an empty string, meaning the
	// current folder.
	return Slash == INDEX_NONE ? FString() : (Slash == 0 ? FString(TEXT("/")) : Filename.Left(Slash));
}

bool WriteBytes(const uint8* Data, int64 Size, const TCHAR* Filename, IFileManager* FileManager, uint32 WriteFlags)
{
	// Null Data is allowed when Size is 0, which writes an empty file.
	if (!Filename || !*Filename || !FileManager || Size < 0 || (Size > 0 && !Data))
	{
		return false;
	}
	FString Target(Filename);
	Target.ReplaceCharInline(TEXT('\\'), TEXT('/'));

	if (WriteFlags & FILEWRITE_Append)
	{
		// Appending cannot be made atomic without copying the whole file; the engine appends in place too.
		std::unique_ptr<FArchive> Writer(FileManager->CreateFileWriter(*Target, WriteFlags));
		if (!Writer)
		{
			return false;
		}
		Writer->Serialize(const_cast<uint8*>(Data), Size);
		return Writer->Close();
	}

	// Both refusals come before anything is created, so a refused write leaves no sibling or new
	// folder behind.
	if (FileManager->FileExists(*Target))
	{
		if (WriteFlags & FILEWRITE_NoReplaceExisting)
		{
			return false;
		}
		if (FileManager->IsReadOnly(*Target) && !(WriteFlags & FILEWRITE_EvenIfReadOnly))
		{
			return false;
		}
	}

	// Write beside the target, then rename over it: readers see the old file or the new one, never half of one.
	const FString TempName = MakeTempSibling(Target);
	const FString Folder = FolderOf(Target);
	if (!Folder.IsEmpty())
	{
		FileManager->MakeDirectory(*Folder, true);
	}
	// The sibling is made here, private from its first byte when asked, and held locked until it is renamed
	// or removed, so that the clean-up below (ours or another process's) leaves it alone.
	const int TempLock = open(FStringToUTF8(TempName).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, (WriteFlags & FILEWRITE_Private) ? 0600 : 0644);
	if (TempLock >= 0)
	{
		flock(TempLock, LOCK_EX);
	}
	// Declared before Writer and so destroyed after it. Closing the descriptor drops the lock, so
	// this must not happen before the rename or the removal.
	struct FTempLockRelease
	{
		int Fd;
		~FTempLockRelease()
		{
			if (Fd >= 0)
			{
				close(Fd);
			}
		}
	} TempLockRelease{TempLock};
	RemoveStaleTempSiblings(Folder);

	// These flags concern the target and were dealt with above; the sibling normally exists by
	// now, so a no-replace rule must not reach its writer.
	const uint32 TempFlags = WriteFlags & ~(FILEWRITE_Append | FILEWRITE_NoReplaceExisting | FILEWRITE_EvenIfReadOnly);
	std::unique_ptr<FArchive> Writer(FileManager->CreateFileWriter(*TempName, TempFlags));
	if (!Writer)
	{
		if (TempLock >= 0)
		{
			unlink(FStringToUTF8(TempName).c_str());
		}
		return false;
	}
	Writer->Serialize(const_cast<uint8*>(Data), Size);
	const bool bWritten = Writer->Close();
	// Destroys the writer before the mode change and the rename.
	Writer.reset();
	// The replacement keeps the old file's permissions, so a private file stays private.
	struct stat OldInfo;
	if (bWritten && stat(FStringToUTF8(Target).c_str(), &OldInfo) == 0 && S_ISREG(OldInfo.st_mode))
	{
		// As the engine's writer, forcing a write over a read-only file leaves it writable.
		mode_t Mode = (OldInfo.st_mode & 07777) | ((WriteFlags & FILEWRITE_EvenIfReadOnly) ? S_IWUSR : 0);
		if (WriteFlags & FILEWRITE_Private)
		{
			Mode &= ~mode_t(077);
		}
		chmod(FStringToUTF8(TempName).c_str(), Mode);
	}
	// After a failed write the rename is not attempted, so the old target stays as it was.
	if (!bWritten || !FileManager->Move(*Target, *TempName, true, (WriteFlags & FILEWRITE_EvenIfReadOnly) != 0))
	{
		FileManager->Delete(*TempName, false, true, true);
		return false;
	}
	return true;
}

// Decodes UTF-16 without its byte order mark and replaces Result instead of extending it.
// Malformed units become U+FFFD, so the rest of the text survives.
void AppendUtf16(FString& Result, const uint8* Bytes, int32 Size, bool bBigEndian)
{
	std::u16string Units;
	Units.reserve(static_cast<size_t>(Size / 2 + 1));
	for (int32 Index = 0; Index + 1 < Size; Index += 2)
	{
		// The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
		const uint16 Unit = bBigEndian ? uint16((Bytes[Index] << 8) | Bytes[Index + 1]) : uint16(Bytes[Index] | (Bytes[Index + 1] << 8));
		Units.push_back(static_cast<char16_t>(Unit));
	}
	// Unpaired surrogates are malformed text, as is a dangling odd byte.
	for (size_t Index = 0; Index < Units.size(); ++Index)
	{
		const char16_t Unit = Units[Index];
		if (Unit >= 0xD800 && Unit <= 0xDBFF)
		{
			if (Index + 1 < Units.size() && Units[Index + 1] >= 0xDC00 && Units[Index + 1] <= 0xDFFF)
			{
				// Steps over the low half of a valid pair, which would otherwise be taken for an
				// unpaired one on the next pass.
				++Index;
				continue;
			}
			Units[Index] = 0xFFFD;
		}
		else if (Unit >= 0xDC00 && Unit <= 0xDFFF)
		{
			Units[Index] = 0xFFFD;
		}
	}
	if (Size % 2 != 0)
	{
		Units.push_back(0xFFFD);
	}
	Result = FString(std::u16string_view(Units));
}
} // namespace

// Result is left alone if the file cannot be opened or is too large, but emptied if reading fails.
bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const TCHAR* Filename, uint32 Flags)
{
	std::unique_ptr<FArchive> Reader(IFileManager::Get().CreateFileReader(Filename, Flags));
	if (!Reader)
	{
		return false;
	}
	const int64 Size = Reader->TotalSize();
	// The array is sized with an int32, which cannot count past 0x7FFFFFFF.
	if (Size < 0 || Size > 0x7FFFFFFF)
	{
		return false;
	}
	Result.Reset();
	Result.SetNumUninitialized(static_cast<int32>(Size));
	Reader->Serialize(Result.GetData(), Size);
	const bool bSucceeded = Reader->Close();
	if (!bSucceeded)
	{
		Result.Reset();
	}
	return bSucceeded;
}

// FF FE selects little-endian and FE FF big-endian UTF-16; anything else is read as UTF-8, with an
// EF BB BF mark skipped. The mark does not reach Result.
void FFileHelper::BufferToString(FString& Result, const uint8* Buffer, int32 Size)
{
	Result.Reset();
	if (!Buffer || Size <= 0)
	{
		return;
	}
	if (Size >= 2 && Buffer[0] == 0xFF && Buffer[1] == 0xFE)
	{
		AppendUtf16(Result, Buffer + 2, Size - 2, false);
	}
	else if (Size >= 2 && Buffer[0] == 0xFE && Buffer[1] == 0xFF)
	{
		AppendUtf16(Result, Buffer + 2, Size - 2, true);
	}
	else
	{
		const int32 Skip = (Size >= 3 && Buffer[0] == 0xEF && Buffer[1] == 0xBB && Buffer[2] == 0xBF) ? 3 : 0;
		Result = UTF8ToFString(std::string_view(reinterpret_cast<const char*>(Buffer + Skip), static_cast<size_t>(Size - Skip)));
	}
}

bool FFileHelper::LoadFileToString(FString& Result, const TCHAR* Filename, EHashOptions VerifyFlags, uint32 ReadFlags)
{
	TArray<uint8> Bytes;
	if (!LoadFileToArray(Bytes, Filename, ReadFlags))
	{
		return false;
	}
	BufferToString(Result, Bytes.GetData(), Bytes.Num());
	return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const TCHAR* Filename)
{
	FString Text;
	if (!LoadFileToString(Text, Filename))
	{
		return false;
	}
	// The true argument drops empty lines, so indices in Result may not match line numbers in the
	// file.
	Text.ParseIntoArrayLines(Result, true);
	return true;
}

bool FFileHelper::SaveArrayToFile(TArrayView<const uint8> Array, const TCHAR* Filename, IFileManager* FileManager, uint32 WriteFlags)
{
	return WriteBytes(Array.GetData(), Array.Num(), Filename, FileManager, WriteFlags);
}

// AutoDetect writes pure ASCII as plain bytes with no mark and all other text as little-endian
// UTF-16 with one, both of which BufferToString can tell apart.
TArray<uint8> FFileHelper::EncodeString(const FString& String, EEncodingOptions EncodingOptions)
{
	TArray<uint8> Bytes;
	bool bPureAnsi = true;
	for (const TCHAR Ch : String)
	{
		if (Ch >= 128)
		{
			bPureAnsi = false;
			break;
		}
	}
	const bool bUtf16 = EncodingOptions == EEncodingOptions::ForceUnicode || (EncodingOptions == EEncodingOptions::AutoDetect && !bPureAnsi);
	if (bUtf16)
	{
		Bytes.Reserve(2 + String.Len() * 2);
		Bytes.Add(0xFF);
		Bytes.Add(0xFE);
		for (const TCHAR Ch : String)
		{
			// Low byte first, to agree with the FF FE mark: 0x20AC is stored as AC 20.
			Bytes.Add(uint8(Ch & 0xFF));
			Bytes.Add(uint8(Ch >> 8));
		}
	}
	else if (EncodingOptions == EEncodingOptions::ForceUTF8 || EncodingOptions == EEncodingOptions::ForceUTF8WithoutBOM)
	{
		if (EncodingOptions == EEncodingOptions::ForceUTF8)
		{
			Bytes.Add(0xEF);
			Bytes.Add(0xBB);
			Bytes.Add(0xBF);
		}
		const std::string Utf8 = FStringToUTF8(String);
		Bytes.Append(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<int32>(Utf8.size()));
	}
	else
	{
		Bytes.Reserve(String.Len());
		for (const TCHAR Ch : String)
		{
			// One byte per character: values up to 255 are kept and larger ones become a question
			// mark.
			Bytes.Add(Ch > 255 ? uint8('?') : uint8(Ch));
		}
	}
	return Bytes;
}

bool FFileHelper::SaveStringToFile(const FString& String, const TCHAR* Filename, EEncodingOptions EncodingOptions, IFileManager* FileManager, uint32 WriteFlags)
{
	const TArray<uint8> Bytes = EncodeString(String, EncodingOptions);
	return WriteBytes(Bytes.GetData(), Bytes.Num(), Filename, FileManager, WriteFlags);
}

bool FFileHelper::SaveStringArrayToFile(const TArray<FString>& Lines, const TCHAR* Filename, EEncodingOptions EncodingOptions, IFileManager* FileManager, uint32 WriteFlags)
{
	FString Combined;
	for (const FString& Line : Lines)
	{
		Combined += Line;
		// The last line gets a terminator too; an empty array produces an empty string.
		Combined += LINE_TERMINATOR;
	}
	return SaveStringToFile(Combined, Filename, EncodingOptions, FileManager, WriteFlags);
}
