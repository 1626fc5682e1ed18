/*
 * Exercises the engine's saving, loading, file managers, platform file handles and archives with
 * GoogleTest, mostly against real files on disk. The fixture gives each of its tests a temporary
 * folder and small helpers to write, read and look for stray temporary files, then deletes the
 * folder. Tests mix engine calls with POSIX calls such as chmod, flock and symlink, which set up
 * or check states independently of the engine. Two file managers that fail on purpose are passed
 * to the save functions to break a save at a chosen step. The archive tests at the end work on
 * byte arrays in memory and need no fixture.
 */
#include "CoreMinimal.h"
#include "GenericPlatform/GenericPlatformFile.h"
#include "HAL/FileManager.h"
#include "HAL/FileManagerGeneric.h"
#include "HAL/PlatformFileManager.h"
#include "HAL/PlatformProcess.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Serialization/Archive.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"
#include "UObject/NameTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include "Containers/StringConv.h"

namespace
{
// GoogleTest messages are narrow; engine text is UTF-16.
[[maybe_unused]] std::string Show(const FString& Text)
{
	return FStringToUTF8(Text);
}
} // namespace

namespace
{
// Owns one temporary folder per test. GoogleTest builds a new fixture object for each TEST_F, so
// tests share no files through Root and can reuse the same relative names.
class FFileTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// Root ends in a slash, and Path depends on it because it joins by plain concatenation.
		Root = FPaths::CreateTempFilename(FPlatformProcess::UserTempDir(), TEXT("HalvorinFileTest-"), TEXT("")) + TEXT("/");
		// A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
		// its folder.
		ASSERT_TRUE(IFileManager::Get().MakeDirectory(*Root, true));
	}

	void TearDown() override
	{
		// Read-only markers must not stop the clean-up.
		IFileManager::Get().IterateDirectoryRecursively(*Root, [](const TCHAR* Path, bool bIsDirectory)
														{
			// Clears the flag on files and folders alike, and returns true because a visitor that
			// returns false ends the walk early.
			FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(Path, false);
			return true; });
		// The first flag is false so that a folder which is already gone is no error; the second
		// asks for the whole tree.
		IFileManager::Get().DeleteDirectory(*Root, false, true);
		EXPECT_FALSE(IFileManager::Get().DirectoryExists(*Root));
	}

	FString Path(const TCHAR* Relative) const { return Root + Relative; }

	// Saves through FFileHelper, so missing parent folders are created and callers can name nested
	// paths directly. The length comes from strlen, so text stops at its first zero byte. A failed
	// ASSERT_TRUE returns from this helper but not from the calling test.
	void Write(const FString& Filename, const char* Text)
	{
		const TArray<uint8> Bytes(reinterpret_cast<const uint8*>(Text), static_cast<int32>(strlen(Text)));
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Filename));
	}

	// A failed load is recorded without ending the test, and the caller still gets an array to
	// compare.
	TArray<uint8> Read(const FString& Filename)
	{
		TArray<uint8> Bytes;
		EXPECT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Filename)) << Show(*Filename);
		return Bytes;
	}

	// Decodes the raw bytes as UTF-8 without looking for a byte order mark. That suits the ASCII
	// text these tests save, which AutoDetect stores as plain bytes. The explicit length matters
	// because the array has no terminator.
	FString ReadText(const FString& Filename)
	{
		const TArray<uint8> Bytes = Read(Filename);
		return UTF8ToFString(std::string_view(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num())));
	}

	// Names in the test folder that look like leftovers of an atomic save.
	TArray<FString> TempLeftovers()
	{
		TArray<FString> Found;
		// Searches the whole tree for files but not folders, so an empty result means no save left
		// a temporary file at any depth.
		IFileManager::Get().FindFilesRecursive(Found, *Root, TEXT("*.tmp"), true, false);
		return Found;
	}

	FString Root;
};

// Takes its argument by value, so the caller's array keeps its order. Directory listings come in
// no promised order, so tests sort before comparing exact lists.
TArray<FString> Sorted(TArray<FString> Names)
{
	std::sort(Names.begin(), Names.end(), [](const FString& A, const FString& B)
			  { return A.Compare(B) < 0; });
	return Names;
}

// Fails the rename step of a save, as a full disk or a vanished folder would.
class FFailingMoveFileManager : public FFileManagerGeneric
{
public:
	// Everything before the rename still runs through the base class, so the new content is
	// written in full and the save has a temporary file to remove when this returns false.
	bool Move(const TCHAR* Dest, const TCHAR* Src, bool bReplace, bool bEvenIfReadOnly, bool bAttributes, bool bDoNotRetryOrError) override { return false; }
};

// Fails every write after the first few bytes.
class FShortWriteFileManager : public FFileManagerGeneric
{
public:
	// Names the base class explicitly to get the real writer without calling itself again. A null
	// result is passed on unwrapped, so a failed open still looks like a failed open.
	FArchive* CreateFileWriter(const TCHAR* Filename, uint32 WriteFlags) override
	{
		FArchive* Inner = FFileManagerGeneric::CreateFileWriter(Filename, WriteFlags);
		return Inner ? new FFailingArchive(Inner) : nullptr;
	}

private:
	// Wraps a real writer so that some bytes reach the file before the error, which imitates a
	// disk filling up midway.
	class FFailingArchive : public FArchive
	{
	public:
		explicit FFailingArchive(FArchive* InInner)
			: Inner(InInner) { SetIsSaving(true); }
		// Passes on at most two bytes per call and then marks the archive as failed. A 5-byte save
		// therefore hands 2 bytes to the real writer and drops 3.
		void Serialize(void* Data, int64 Num) override
		{
			Inner->Serialize(Data, Num > 2 ? 2 : Num);
			SetError();
		}
		// Closes the real writer first so that its file is released, then reports failure if
		// Serialize has set the error. The inner result is ignored.
		bool Close() override
		{
			Inner->Close();
			return !IsError();
		}

	private:
		// Takes over the pointer returned by CreateFileWriter, so destroying the wrapper also
		// destroys the real writer.
		std::unique_ptr<FArchive> Inner;
	};
};
} // namespace

TEST_F(FFileTest, SaveAndLoadBytesCreatingFolders)
{
	// Neither folder exists yet, so the save itself has to create both levels.
	const FString Target = Path(TEXT("deep/er/file.bin"));
	const TArray<uint8> Bytes = {0, 1, 2, 255, 254};
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(Bytes, *Target));
	EXPECT_EQ(Read(Target), Bytes);
	EXPECT_EQ(IFileManager::Get().FileSize(*Target), 5);
	EXPECT_TRUE(TempLeftovers().IsEmpty());

	// Append adds 2 bytes to the existing 5; without the flag a save replaces the content.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(TArray<uint8>{7, 8}, *Target, &IFileManager::Get(), FILEWRITE_Append));
	EXPECT_EQ(Read(Target), (TArray<uint8>{0, 1, 2, 255, 254, 7, 8}));

	// Saving an empty array must leave a file of size 0, not skip the write and keep the 7 old
	// bytes.
	ASSERT_TRUE(FFileHelper::SaveArrayToFile(TArray<uint8>{}, *Target));
	EXPECT_EQ(IFileManager::Get().FileSize(*Target), 0);

	TArray<uint8> Missing = {1};
	EXPECT_FALSE(FFileHelper::LoadFileToArray(Missing, *Path(TEXT("none.bin"))));
	// Root is a folder, and loading a folder as a file must fail just as a missing file does.
	EXPECT_FALSE(FFileHelper::LoadFileToArray(Missing, *Root));
}

// Breaks saves at different steps: the rename, the write, a folder at the target and a read-only
// target. After each failure the earlier content must be intact and no .tmp file may remain, which
// holds only if new content is completed elsewhere before it replaces the target.
TEST_F(FFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile)
{
	const FString Target = Path(TEXT("project.json"));
	Write(Target, "old content");

	FFailingMoveFileManager FailingMove;
	EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("new content"), *Target, FFileHelper::EEncodingOptions::AutoDetect, &FailingMove));
	EXPECT_EQ(ReadText(Target), FString(TEXT("old content")));
	EXPECT_TRUE(TempLeftovers().IsEmpty());

	FShortWriteFileManager ShortWrite;
	// Two of the five bytes are written before the error, so a save that wrote straight into the
	// target would have damaged the old text.
	EXPECT_FALSE(FFileHelper::SaveArrayToFile(TArray<uint8>{1, 2, 3, 4, 5}, *Target, &ShortWrite));
	EXPECT_EQ(ReadText(Target), FString(TEXT("old content")));
	EXPECT_TRUE(TempLeftovers().IsEmpty());

	// A folder in the way of the rename.
	const FString Blocked = Path(TEXT("blocked"));
	ASSERT_TRUE(IFileManager::Get().MakeDirectory(*(Blocked + TEXT("/inside")), true));
	EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("x"), *Blocked));
	// The folder must still hold its child, so a failed save may not clear the way by deleting it.
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*(Blocked + TEXT("/inside"))));
	EXPECT_TRUE(TempLeftovers().IsEmpty());

	// A read-only target stays unless the caller insists.
	IFileManager::Get().Delete(*Target);
	Write(Target, "locked");
	ASSERT_TRUE(FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(*Target, true));
	EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("replaced"), *Target));
	EXPECT_EQ(ReadText(Target), FString(TEXT("locked")));
	EXPECT_TRUE(FFileHelper::SaveStringToFile(TEXT("replaced"), *Target, FFileHelper::EEncodingOptions::AutoDetect, &IFileManager::Get(), FILEWRITE_EvenIfReadOnly));
	EXPECT_EQ(ReadText(Target), FString(TEXT("replaced")));
	EXPECT_TRUE(TempLeftovers().IsEmpty());
}

// Replacing a file by renaming a new one over it would normally give the result the new file's
// mode. The save has to carry the old mode across, otherwise a 0600 file could become readable by
// others.
TEST_F(FFileTest, SaveKeepsThePermissionsOfTheFileItReplaces)
{
	const FString Target = Path(TEXT("private.key"));
	Write(Target, "secret");
	ASSERT_EQ(chmod(TCHAR_TO_UTF8(*Target), 0600), 0);
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("new secret"), *Target));
	struct stat Info;
	ASSERT_EQ(stat(TCHAR_TO_UTF8(*Target), &Info), 0);
	// The mask drops the file type bits that st_mode also holds and leaves the nine permission
	// bits.
	EXPECT_EQ(Info.st_mode & 0777, 0600u);
	EXPECT_EQ(ReadText(Target), FString(TEXT("new secret")));

	ASSERT_TRUE(FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(*Target, true));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("forced"), *Target, FFileHelper::EEncodingOptions::AutoDetect, &IFileManager::Get(), FILEWRITE_EvenIfReadOnly));
	// A forced save does not carry the read-only state over to the new file, although it keeps
	// other permissions.
	EXPECT_FALSE(IFileManager::Get().IsReadOnly(*Target));
}

// FILEWRITE_Private sets mode 0600 whatever was there before. This differs from an ordinary save,
// which keeps the mode of the file it replaces: here an existing 0644 file ends up as 0600.
TEST_F(FFileTest, PrivateSavesAreOwnerOnlyFromTheStart)
{
	const FString Fresh = Path(TEXT("UserData.sav"));
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("profile"), *Fresh, FFileHelper::EEncodingOptions::AutoDetect, &IFileManager::Get(), FILEWRITE_Private));
	struct stat Info;
	ASSERT_EQ(stat(TCHAR_TO_UTF8(*Fresh), &Info), 0);
	EXPECT_EQ(Info.st_mode & 0777, 0600u);

	// A file an older build left readable by others is narrowed when it is next written.
	const FString Older = Path(TEXT("Older.sav"));
	Write(Older, "old");
	ASSERT_EQ(chmod(TCHAR_TO_UTF8(*Older), 0644), 0);
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("new"), *Older, FFileHelper::EEncodingOptions::AutoDetect, &IFileManager::Get(), FILEWRITE_Private));
	ASSERT_EQ(stat(TCHAR_TO_UTF8(*Older), &Info), 0);
	EXPECT_EQ(Info.st_mode & 0777, 0600u);
}

// A leftover is recognised by a non-empty name, a dot, sixteen lower-case hex digits and .tmp. The
// entries in Kept each miss one condition: no hex part, upper-case digits, fifteen digits, an
// empty name, and finally a correct name whose file is locked.
TEST_F(FFileTest, SavingRemovesTemporaryFilesThatKilledSavesLeftBehind)
{
	// Also creates the Saves folder, which the fopen calls below need because fopen does not
	// create folders.
	Write(Path(TEXT("Saves/keep.txt")), "keep");
	// Named as a save names them, and nobody holds them: what a killed save leaves.
	const FString Stale[] = {
		Path(TEXT("Saves/Level.sav.0123456789abcdef.tmp")),
		Path(TEXT("Saves/Other.sav.fedcba9876543210.tmp")),
	};
	// Not ours, or still being written by someone.
	const FString Kept[] = {
		Path(TEXT("Saves/notes.tmp")),
		Path(TEXT("Saves/Level.sav.0123456789ABCDEF.tmp")),
		Path(TEXT("Saves/Level.sav.0123456789abcde.tmp")),
		Path(TEXT("Saves/.0123456789abcdef.tmp")),
		Path(TEXT("Saves/Busy.sav.00112233445566aa.tmp")),
	};
	// Written past the file helper, which would already clean up while the fixture is laid out.
	const auto WriteRaw = [](const FString& File)
	{
		std::FILE* Stream = std::fopen(TCHAR_TO_UTF8(*File), "wb");
		ASSERT_NE(Stream, nullptr) << Show(*File);
		std::fputs("partial", Stream);
		std::fclose(Stream);
	};
	for (const FString& File : Stale)
	{
		WriteRaw(File);
	}
	for (const FString& File : Kept)
	{
		WriteRaw(File);
	}
	// Has a matching name but is a folder, so the clean-up must check the type as well as the
	// name.
	ASSERT_TRUE(IFileManager::Get().MakeDirectory(*Path(TEXT("Saves/Folder.sav.0123456789abcdef.tmp")), true));
	// The locked file has to stay the last entry of Kept, because this line and the final check
	// find it by the index count minus one, here 4.
	const int Busy = open(TCHAR_TO_UTF8(*Kept[UE_ARRAY_COUNT(Kept) - 1]), O_RDONLY | O_CLOEXEC);
	ASSERT_GE(Busy, 0);
	// An flock lock belongs to this open file, so another open of the same file conflicts with it
	// even within one process. It lasts until Busy is closed, which is how the test plays a save
	// still in progress.
	ASSERT_EQ(flock(Busy, LOCK_EX), 0);

	// Saving Level.sav must also remove the leftover of Other.sav: the clean-up covers the folder,
	// not just the name being saved.
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("level"), *Path(TEXT("Saves/Level.sav"))));
	for (const FString& File : Stale)
	{
		EXPECT_FALSE(FPaths::FileExists(File)) << Show(*File);
	}
	for (const FString& File : Kept)
	{
		EXPECT_TRUE(FPaths::FileExists(File)) << Show(*File);
	}
	EXPECT_TRUE(IFileManager::Get().DirectoryExists(*Path(TEXT("Saves/Folder.sav.0123456789abcdef.tmp"))));
	EXPECT_EQ(ReadText(Path(TEXT("Saves/Level.sav"))), FString(TEXT("level")));
	EXPECT_EQ(ReadText(Path(TEXT("Saves/keep.txt"))), FString(TEXT("keep")));

	// Once its writer lets go, it is a leftover like the others.
	close(Busy);
	ASSERT_TRUE(FFileHelper::SaveStringToFile(TEXT("again"), *Path(TEXT("Saves/Level.sav"))));
	EXPECT_FALSE(FPaths::FileExists(Kept[UE_ARRAY_COUNT(Kept) - 1]));
}

TEST_F(FFileTest, FailedSaveIntoUnwritableFolderKeepsTheOldFile)
{
	if (geteuid() == 0)
	{
		GTEST_SKIP() << "permissions do not bind root";
	}
	const FString Folder = Path(TEXT("locked"));
	const FString Target = Folder + TEXT("/settings.ini");
	Write(Target, "old");
	// Without write permission on the folder no temporary file can be created or renamed there,
	// though the target itself stays writable. The save must fail rather than fall back to
	// overwriting the target in place.
	ASSERT_EQ(chmod(TCHAR_TO_UTF8(*Folder), 0555), 0);
	EXPECT_FALSE(FFileHelper::SaveStringToFile(TEXT("new"), *Target));
	// Restores write access before any further check, since TearDown could not delete the file
	// otherwise. The check above is an EXPECT, so a failure there still reaches this line.
	chmod(TCHAR_TO_UTF8(*Folder), 0755);
	EXPECT_EQ(ReadText(Target), FString(TEXT("old")));
	EXPECT_TRUE(TempLeftovers().IsEmpty());
}

// Compares the exact bytes each encoding option produces, then loads the file back. AutoDetect
// writes pure ASCII as plain bytes and anything else as little-endian UTF-16 with a byte order
// mark, even é, whose code is below 256.
TEST_F(FFileTest, SaveStringEncodings)
{
	using EEncoding = FFileHelper::EEncodingOptions;
	struct FCase
	{
		const TCHAR* Text;
		EEncoding Encoding;
		TArray<uint8> Expected;
	};
	// The letter ı is U+0131: bytes 0x31 0x01 in little-endian UTF-16, and 0xC4 0xB1 in UTF-8. In
	// ANSI é fits one byte, 0xE9, while ı does not fit and becomes a question mark.
	const FCase Cases[] = {
		{TEXT("Hi"), EEncoding::AutoDetect, {'H', 'i'}},
		{TEXT("Hı"), EEncoding::AutoDetect, {0xFF, 0xFE, 'H', 0, 0x31, 0x01}},
		{TEXT("é"), EEncoding::AutoDetect, {0xFF, 0xFE, 0xE9, 0}},
		{TEXT("Hi"), EEncoding::ForceUnicode, {0xFF, 0xFE, 'H', 0, 'i', 0}},
		{TEXT("Hı"), EEncoding::ForceUTF8, {0xEF, 0xBB, 0xBF, 'H', 0xC4, 0xB1}},
		{TEXT("Hı"), EEncoding::ForceUTF8WithoutBOM, {'H', 0xC4, 0xB1}},
		{TEXT("éı"), EEncoding::ForceAnsi, {0xE9, '?'}},
	};
	for (const FCase& Case : Cases)
	{
		const FString Target = Path(TEXT("encoded.txt"));
		ASSERT_TRUE(FFileHelper::SaveStringToFile(Case.Text, *Target, Case.Encoding));
		EXPECT_EQ(Read(Target), Case.Expected) << Show(Case.Text) << " " << static_cast<int>(Case.Encoding);
		// ANSI is left out of the round trip because ı has already been replaced by a question
		// mark and cannot be recovered.
		if (Case.Encoding != EEncoding::ForceAnsi)
		{
			FString Loaded;
			ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Target));
			EXPECT_TRUE(Loaded.Equals(Case.Text)) << Show(Case.Text);
		}
	}
}

// Loading picks the decoder from the leading bytes and falls back to UTF-8 when there is no mark.
// The mark itself must not appear in the text. Malformed input still loads, with U+FFFD in place
// of each broken part.
TEST_F(FFileTest, LoadStringDetectsByteOrderMarks)
{
	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
		const TCHAR* Expected;
	};
	// In the surrogate pair case the units are 0xD83D and 0xDE00, giving 0x10000 + 0x3D * 0x400 +
	// 0x200 = 0x1F600. A lone 0xD83D becomes U+FFFD and the following letter survives. In the
	// odd-length case the single last byte becomes U+FFFD.
	const FCase Cases[] = {
		{"utf8 bom", {0xEF, 0xBB, 0xBF, 'a', 0xC4, 0xB1}, TEXT("aı")},
		{"utf16 le", {0xFF, 0xFE, 'a', 0, 0x31, 0x01}, TEXT("aı")},
		{"utf16 be", {0xFE, 0xFF, 0, 'a', 0x01, 0x31}, TEXT("aı")},
		{"utf16 le surrogate pair", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, TEXT("\U0001F600")},
		{"plain utf8", {'a', 0xC4, 0xB1}, TEXT("aı")},
		{"invalid utf8", {'a', 0xFF, 'b', 0xC4}, TEXT("a\uFFFDb\uFFFD")},
		{"odd utf16", {0xFF, 0xFE, 'a', 0, 'b'}, TEXT("a\uFFFD")},
		{"lone surrogate", {0xFF, 0xFE, 0x3D, 0xD8, 'a', 0}, TEXT("\uFFFDa")},
		{"empty", {}, TEXT("")},
		{"bom only", {0xEF, 0xBB, 0xBF}, TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		const FString Target = Path(TEXT("text.txt"));
		ASSERT_TRUE(FFileHelper::SaveArrayToFile(Case.Bytes, *Target));
		// Starts non-empty so that the two cases expecting an empty string prove the old text is
		// cleared.
		FString Loaded = TEXT("stale");
		ASSERT_TRUE(FFileHelper::LoadFileToString(Loaded, *Target)) << Case.Name;
		EXPECT_TRUE(Loaded.Equals(Case.Expected)) << Case.Name;
	}
}

TEST_F(FFileTest, StringArraysRoundTripByLine)
{
	const FString Target = Path(TEXT("lines.txt"));
	const TArray<FString> Lines = {TEXT("first"), TEXT("ikinci satır"), TEXT("third")};
	ASSERT_TRUE(FFileHelper::SaveStringArrayToFile(Lines, *Target));
	TArray<FString> Loaded;
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Loaded, *Target));
	ASSERT_EQ(Loaded.Num(), 3);
	for (int32 Index = 0; Index < 3; ++Index)
	{
		EXPECT_TRUE(Loaded[Index].Equals(Lines[Index]));
	}
	// Splits into a, b, an empty line and c, yet three entries are expected, so the empty line is
	// dropped. Loaded still holds three lines from before, so the count also shows that loading
	// replaces them instead of appending.
	Write(Target, "a\r\nb\n\nc");
	ASSERT_TRUE(FFileHelper::LoadFileToStringArray(Loaded, *Target));
	EXPECT_EQ(Loaded.Num(), 3);
}

TEST_F(FFileTest, FileManagerCopyMoveDelete)
{
	IFileManager& FileManager = IFileManager::Get();
	const FString Source = Path(TEXT("a.txt"));
	Write(Source, "alpha");

	// Copy and Move take the destination first and the source second. The missing copies folder is
	// created on the way.
	EXPECT_EQ(FileManager.Copy(*Path(TEXT("copies/b.txt")), *Source), uint32(COPY_OK));
	EXPECT_EQ(ReadText(Path(TEXT("copies/b.txt"))), FString(TEXT("alpha")));
	Write(Source, "beta");
	// With replacement turned off the copy fails and the destination keeps alpha, although the
	// source now says beta.
	EXPECT_EQ(FileManager.Copy(*Path(TEXT("copies/b.txt")), *Source, false), uint32(COPY_Fail));
	EXPECT_EQ(ReadText(Path(TEXT("copies/b.txt"))), FString(TEXT("alpha")));
	EXPECT_EQ(FileManager.Copy(*Path(TEXT("x.txt")), *Path(TEXT("missing.txt"))), uint32(COPY_Fail));
	// Copying a file onto itself under another spelling must not truncate it.
	EXPECT_EQ(FileManager.Copy(*Path(TEXT("copies/./b.txt")), *Path(TEXT("copies/b.txt"))), uint32(COPY_Fail));
	EXPECT_EQ(ReadText(Path(TEXT("copies/b.txt"))), FString(TEXT("alpha")));

	ASSERT_TRUE(FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(*Path(TEXT("copies/b.txt")), true));
	EXPECT_TRUE(FileManager.IsReadOnly(*Path(TEXT("copies/b.txt"))));
	// A read-only destination blocks the copy until the fourth argument, used on the next line,
	// overrides it.
	EXPECT_EQ(FileManager.Copy(*Path(TEXT("copies/b.txt")), *Source), uint32(COPY_Fail));
	EXPECT_EQ(FileManager.Copy(*Path(TEXT("copies/b.txt")), *Source, true, true), uint32(COPY_OK));
	EXPECT_EQ(ReadText(Path(TEXT("copies/b.txt"))), FString(TEXT("beta")));

	EXPECT_TRUE(FileManager.Move(*Path(TEXT("moved/here/c.txt")), *Source));
	EXPECT_FALSE(FileManager.FileExists(*Source));
	EXPECT_EQ(ReadText(Path(TEXT("moved/here/c.txt"))), FString(TEXT("beta")));
	Write(Source, "gamma");
	// A refused move must leave the source in place, or its content would be lost.
	EXPECT_FALSE(FileManager.Move(*Path(TEXT("moved/here/c.txt")), *Source, false));
	EXPECT_TRUE(FileManager.FileExists(*Source));
	EXPECT_FALSE(FileManager.Move(*Path(TEXT("z.txt")), *Path(TEXT("missing.txt"))));

	// Deleting a missing file counts as success unless the second argument requires it to exist.
	// The third argument allows deletion of a read-only file.
	EXPECT_TRUE(FileManager.Delete(*Path(TEXT("missing.txt"))));
	EXPECT_FALSE(FileManager.Delete(*Path(TEXT("missing.txt")), true));
	ASSERT_TRUE(FPlatformFileManager::Get().GetPlatformFile().SetReadOnly(*Source, true));
	EXPECT_FALSE(FileManager.Delete(*Source));
	EXPECT_TRUE(FileManager.FileExists(*Source));
	EXPECT_TRUE(FileManager.Delete(*Source, true, true));
	EXPECT_FALSE(FileManager.FileExists(*Source));
}

TEST_F(FFileTest, DirectoriesAndTimeStamps)
{
	IFileManager& FileManager = IFileManager::Get();
	// Fails because x and x/y do not exist; the second argument asks for the whole chain to be
	// made.
	EXPECT_FALSE(FileManager.MakeDirectory(*Path(TEXT("x/y/z"))));
	EXPECT_TRUE(FileManager.MakeDirectory(*Path(TEXT("x/y/z")), true));
	// Creating a folder that already exists succeeds, and a trailing slash makes no difference.
	EXPECT_TRUE(FileManager.MakeDirectory(*Path(TEXT("x/y/z/")), true));
	EXPECT_TRUE(FileManager.DirectoryExists(*Path(TEXT("x/y/z"))));
	EXPECT_FALSE(FileManager.FileExists(*Path(TEXT("x/y/z"))));
	// A size of -1 means there is no such file, for a folder as for a missing path, which keeps
	// both apart from an empty file of size 0.
	EXPECT_EQ(FileManager.FileSize(*Path(TEXT("x/y/z"))), -1);
	Write(Path(TEXT("x/y/z/f.txt")), "f");
	// A folder with content is refused unless the third argument asks for the tree. As with files,
	// a missing folder is an error only when the second argument requires it.
	EXPECT_FALSE(FileManager.DeleteDirectory(*Path(TEXT("x"))));
	EXPECT_TRUE(FileManager.DeleteDirectory(*Path(TEXT("missing"))));
	EXPECT_FALSE(FileManager.DeleteDirectory(*Path(TEXT("missing")), true));
	EXPECT_TRUE(FileManager.DeleteDirectory(*Path(TEXT("x")), true, true));
	EXPECT_FALSE(FileManager.DirectoryExists(*Path(TEXT("x"))));

	const FString File = Path(TEXT("stamped.txt"));
	EXPECT_EQ(FileManager.GetTimeStamp(*File), FDateTime::MinValue());
	EXPECT_EQ(FileManager.FileSize(*File), -1);
	Write(File, "t");
	// The 120 milliseconds make the equality checks below fail if the time stamp were cut to whole
	// seconds.
	const FDateTime Stamp(2021, 7, 8, 9, 10, 11, 120);
	EXPECT_TRUE(FileManager.SetTimeStamp(*File, Stamp));
	EXPECT_EQ(FileManager.GetTimeStamp(*File), Stamp);
	EXPECT_FALSE(FileManager.SetTimeStamp(*Path(TEXT("missing.txt")), Stamp));
	const FFileStatData Stat = FileManager.GetStatData(*File);
	EXPECT_TRUE(Stat.bIsValid);
	EXPECT_FALSE(Stat.bIsDirectory);
	EXPECT_EQ(Stat.FileSize, 1);
	EXPECT_EQ(Stat.ModificationTime, Stamp);
	EXPECT_GT(FileManager.GetAccessTimeStamp(*File), FDateTime(2000, 1, 1));
}

// The layout is five files and two folders: three files and sub.d at the top, one file in sub.d,
// and one in sub.d/deeper. The counts below follow from it.
TEST_F(FFileTest, FindingAndIteratingFiles)
{
	IFileManager& FileManager = IFileManager::Get();
	Write(Path(TEXT("one.txt")), "1");
	Write(Path(TEXT("two.TXT")), "2");
	Write(Path(TEXT("three.json")), "3");
	Write(Path(TEXT("sub.d/four.txt")), "4");
	Write(Path(TEXT("sub.d/deeper/five.txt")), "5");

	TArray<FString> Names;
	// The extension may be given with or without a dot and matches regardless of case, so two.TXT
	// is found. Results are bare names from this one folder; four.txt and five.txt are not
	// reached.
	FileManager.FindFiles(Names, *Root, TEXT("txt"));
	EXPECT_EQ(Sorted(Names), (TArray<FString>{TEXT("one.txt"), TEXT("two.TXT")}));
	Names.Reset();
	FileManager.FindFiles(Names, *Root, TEXT(".json"));
	EXPECT_EQ(Names, (TArray<FString>{TEXT("three.json")}));
	Names.Reset();
	FileManager.FindFiles(Names, *Root);
	EXPECT_EQ(Names.Num(), 3);
	Names.Reset();
	FileManager.FindFiles(Names, *(Root + TEXT("*")), false, true);
	EXPECT_EQ(Names, (TArray<FString>{TEXT("sub.d")}));
	Names.Reset();
	// Three files plus the folder sub.d make four entries.
	FileManager.FindFiles(Names, *(Root + TEXT("*.*")), true, true);
	EXPECT_EQ(Names.Num(), 4);

	TArray<FString> Recursive = {TEXT("kept only without clearing")};
	// The recursive search returns full paths and clears the array first by default, so the seeded
	// entry must vanish.
	FileManager.FindFilesRecursive(Recursive, *Root, TEXT("*.txt"), true, false);
	EXPECT_EQ(Sorted(Recursive), Sorted({Path(TEXT("one.txt")), Path(TEXT("sub.d/deeper/five.txt")), Path(TEXT("sub.d/four.txt")), Path(TEXT("two.TXT"))}));
	// The last argument turns clearing off, so the two folders are added to the four files: 4 + 2
	// = 6.
	FileManager.FindFilesRecursive(Recursive, *Root, TEXT("*"), false, true, false);
	EXPECT_EQ(Recursive.Num(), 6);

	TArray<FString> PlatformFound;
	FPlatformFileManager::Get().GetPlatformFile().FindFilesRecursively(PlatformFound, *Root, TEXT("json"));
	EXPECT_EQ(PlatformFound, (TArray<FString>{Path(TEXT("three.json"))}));

	int32 Visited = 0;
	EXPECT_TRUE(FileManager.IterateDirectoryRecursively(*Root, [&Visited](const TCHAR* Entry, bool bIsDirectory)
														{
		++Visited;
		return true; }));
	// Five files and two folders are visited; Root itself is not counted.
	EXPECT_EQ(Visited, 7);

	// The visitor stops the walk by returning false.
	int32 BeforeStop = 0;
	// The first call returns true because 1 < 2, the second returns false because 2 < 2 does not
	// hold, and no third call may follow.
	FileManager.IterateDirectoryRecursively(*Root, [&BeforeStop](const TCHAR* Entry, bool bIsDirectory)
											{ return ++BeforeStop < 2; });
	EXPECT_EQ(BeforeStop, 2);

	class FCountingVisitor : public IPlatformFile::FDirectoryVisitor
	{
	public:
		int32 Directories = 0;
		int32 Files = 0;
		bool Visit(const TCHAR* FilenameOrDirectory, bool bIsDirectory) override
		{
			(bIsDirectory ? Directories : Files)++;
			return true;
		}
	};
	FCountingVisitor Counter;
	// This walk stays in one folder, so it counts sub.d but nothing inside it.
	EXPECT_TRUE(FPlatformFileManager::Get().GetPlatformFile().IterateDirectory(*Root, Counter));
	EXPECT_EQ(Counter.Directories, 1);
	EXPECT_EQ(Counter.Files, 3);
	EXPECT_FALSE(FileManager.IterateDirectory(*Path(TEXT("missing")), Counter));
}

TEST_F(FFileTest, PlatformFileHandlesAndTrees)
{
	IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
	const FString File = Path(TEXT("handle.bin"));
	{
		// Each handle lives in its own block, so it is closed before the next one opens the same
		// file.
		std::unique_ptr<IFileHandle> Handle(PlatformFile.OpenWrite(*File));
		ASSERT_TRUE(Handle);
		const uint8 Data[] = {1, 2, 3, 4, 5, 6};
		EXPECT_TRUE(Handle->Write(Data, 6));
		EXPECT_EQ(Handle->Tell(), 6);
		EXPECT_TRUE(Handle->Flush());
		EXPECT_EQ(Handle->Size(), 6);
	}
	{
		// The second argument opens for appending, so the six bytes stay and the file grows to
		// seven.
		std::unique_ptr<IFileHandle> Handle(PlatformFile.OpenWrite(*File, true));
		const uint8 More[] = {7};
		EXPECT_TRUE(Handle->Write(More, 1));
	}
	{
		std::unique_ptr<IFileHandle> Handle(PlatformFile.OpenRead(*File));
		ASSERT_TRUE(Handle);
		EXPECT_EQ(Handle->Size(), 7);
		uint8 Buffer[3] = {};
		// Offsets start at zero, so reading three bytes from offset 2 yields 3, 4 and 5.
		EXPECT_TRUE(Handle->Seek(2));
		EXPECT_TRUE(Handle->Read(Buffer, 3));
		EXPECT_EQ(Buffer[0], 3);
		EXPECT_EQ(Buffer[2], 5);
		// One byte before the end is the appended 7. That read reaches the end, so the next one
		// has to fail.
		EXPECT_TRUE(Handle->SeekFromEnd(-1));
		EXPECT_TRUE(Handle->Read(Buffer, 1));
		EXPECT_EQ(Buffer[0], 7);
		EXPECT_FALSE(Handle->Read(Buffer, 1));
	}
	EXPECT_EQ(PlatformFile.OpenRead(*Path(TEXT("missing.bin"))), nullptr);
	EXPECT_EQ(PlatformFile.OpenRead(*Root), nullptr);

	Write(Path(TEXT("tree/a/1.txt")), "1");
	Write(Path(TEXT("tree/b/2.txt")), "2");
	// Takes the destination first. With the last argument false, files that already exist are left
	// alone and the call still succeeds, as the second copy below shows; with true they are
	// overwritten.
	ASSERT_TRUE(PlatformFile.CopyDirectoryTree(*Path(TEXT("copy")), *Path(TEXT("tree")), false));
	EXPECT_EQ(ReadText(Path(TEXT("copy/a/1.txt"))), FString(TEXT("1")));
	EXPECT_EQ(ReadText(Path(TEXT("copy/b/2.txt"))), FString(TEXT("2")));
	Write(Path(TEXT("tree/a/1.txt")), "changed");
	ASSERT_TRUE(PlatformFile.CopyDirectoryTree(*Path(TEXT("copy")), *Path(TEXT("tree")), false));
	EXPECT_EQ(ReadText(Path(TEXT("copy/a/1.txt"))), FString(TEXT("1")));
	ASSERT_TRUE(PlatformFile.CopyDirectoryTree(*Path(TEXT("copy")), *Path(TEXT("tree")), true));
	EXPECT_EQ(ReadText(Path(TEXT("copy/a/1.txt"))), FString(TEXT("changed")));
	EXPECT_TRUE(PlatformFile.DeleteDirectoryRecursively(*Path(TEXT("copy"))));
	EXPECT_FALSE(PlatformFile.DirectoryExists(*Path(TEXT("copy"))));
	EXPECT_TRUE(PlatformFile.DirectoryExists(*Path(TEXT("tree/a"))));
}

TEST(FileManager, AbsolutePathsForExternalLibraries)
{
	IFileManager& FileManager = IFileManager::Get();
	// The parent step is resolved in the text: /a/b/.. collapses to /a.
	EXPECT_EQ(FileManager.ConvertToAbsolutePathForExternalAppForRead(TEXT("/a/b/../c.glb")), FString(TEXT("/a/c.glb")));
	// Backslashes become slashes, and a relative path is placed under the launch folder.
	EXPECT_EQ(FileManager.ConvertToAbsolutePathForExternalAppForRead(TEXT("x\\y.png")), FPaths::LaunchDir() + TEXT("x/y.png"));
	EXPECT_EQ(&IPlatformFile::GetPlatformPhysical(), &FPlatformFileManager::Get().GetPhysicalPlatformFile());
}

// The tree to delete contains a link to a folder outside it. The link must be removed as an entry;
// walking through it would delete keep.txt.
TEST_F(FFileTest, DeletingATreeDoesNotFollowLinksOutOfIt)
{
	Write(Path(TEXT("outside/keep.txt")), "keep");
	ASSERT_TRUE(IFileManager::Get().MakeDirectory(*Path(TEXT("doomed")), true));
	ASSERT_EQ(symlink(TCHAR_TO_UTF8(*Path(TEXT("outside"))), TCHAR_TO_UTF8(*Path(TEXT("doomed/link")))), 0);
	EXPECT_TRUE(IFileManager::Get().DeleteDirectory(*Path(TEXT("doomed")), true, true));
	EXPECT_FALSE(IFileManager::Get().DirectoryExists(*Path(TEXT("doomed"))));
	EXPECT_EQ(ReadText(Path(TEXT("outside/keep.txt"))), FString(TEXT("keep")));
}

// Runs both ways of deleting a folder against three spellings, six runs in total. A trailing slash
// makes the system resolve the link to its target, so a deletion that used the path as written
// would reach the linked folder's content.
TEST_F(FFileTest, DeletingAFolderThatIsALinkRemovesTheLinkAndNotWhatItPointsTo)
{
	Write(Path(TEXT("target/keep.txt")), "keep");
	Write(Path(TEXT("target/sub/deeper.txt")), "deeper");
	IPlatformFile& PlatformFile = FPlatformFileManager::Get().GetPlatformFile();
	const std::function<bool(const FString&)> Deletes[] = {
		[](const FString& Folder)
		{ return IFileManager::Get().DeleteDirectory(*Folder, true, true); },
		[&PlatformFile](const FString& Folder)
		{ return PlatformFile.DeleteDirectoryRecursively(*Folder); },
	};
	for (const TCHAR* Spelling : {TEXT("link"), TEXT("link/"), TEXT("link//")})
	{
		for (const std::function<bool(const FString&)>& Delete : Deletes)
		{
			ASSERT_EQ(symlink(TCHAR_TO_UTF8(*Path(TEXT("target"))), TCHAR_TO_UTF8(*Path(TEXT("link")))), 0);
			EXPECT_TRUE(Delete(Path(Spelling))) << Show(Spelling);
			struct stat Info;
			// Uses lstat, which looks at the link itself, and the plain spelling without a slash.
			// A non-zero result means the link is gone.
			EXPECT_NE(lstat(TCHAR_TO_UTF8(*Path(TEXT("link"))), &Info), 0) << Show(Spelling);
			EXPECT_EQ(ReadText(Path(TEXT("target/keep.txt"))), FString(TEXT("keep"))) << Show(Spelling);
			EXPECT_EQ(ReadText(Path(TEXT("target/sub/deeper.txt"))), FString(TEXT("deeper"))) << Show(Spelling);
			// Removes the link if the deletion failed, since the next symlink call would otherwise
			// fail on the existing name. After a successful deletion this call fails harmlessly
			// and its result is ignored.
			unlink(TCHAR_TO_UTF8(*Path(TEXT("link"))));
		}
	}
}

TEST_F(FFileTest, FileArchivesRoundTripAndStopAtTheEnd)
{
	const FString File = Path(TEXT("archive/data.bin"));
	{
		std::unique_ptr<FArchive> Writer(IFileManager::Get().CreateFileWriter(*File));
		ASSERT_TRUE(Writer);
		EXPECT_TRUE(Writer->IsSaving());
		int32 Number = -42;
		FString Text = TEXT("Çalışma odası");
		TArray<int64> Values = {1, 2, 3};
		*Writer << Number << Text << Values;
		TArray<uint8> Big;
		// A large array with its one non-zero value in the last byte shows that the tail of a long
		// write arrives too.
		Big.SetNumZeroed(200000);
		Big[199999] = 9;
		*Writer << Big;
		EXPECT_TRUE(Writer->Close());
	}
	{
		std::unique_ptr<FArchive> Reader(IFileManager::Get().CreateFileReader(*File));
		ASSERT_TRUE(Reader);
		EXPECT_TRUE(Reader->IsLoading());
		int32 Number = 0;
		FString Text;
		TArray<int64> Values;
		TArray<uint8> Big;
		*Reader << Number << Text << Values << Big;
		EXPECT_FALSE(Reader->IsError());
		EXPECT_TRUE(Reader->AtEnd());
		EXPECT_EQ(Number, -42);
		EXPECT_TRUE(Text.Equals(TEXT("Çalışma odası")));
		EXPECT_EQ(Values, (TArray<int64>{1, 2, 3}));
		ASSERT_EQ(Big.Num(), 200000);
		EXPECT_EQ(Big[199999], 9);
		// Reading past the end sets the error and zeroes the value, so 77 must not survive.
		uint32 PastEnd = 77;
		*Reader << PastEnd;
		EXPECT_TRUE(Reader->IsError());
		EXPECT_EQ(PastEnd, 0u);
	}
	{
		// No explicit Close here: the writer is destroyed at the end of the block, and the size
		// check below expects its byte in the file.
		std::unique_ptr<FArchive> Appender(IFileManager::Get().CreateFileWriter(*File, FILEWRITE_Append));
		uint8 Extra = 1;
		*Appender << Extra;
	}
	// The parts are the int32, the string count, 13 characters plus a terminator at 2 bytes each
	// (28), the array count, three int64 values (24), the second array count, its bytes and the
	// appended byte: 200069 in all.
	EXPECT_EQ(IFileManager::Get().FileSize(*File), 4 + 4 + 28 + 4 + 24 + 4 + 200000 + 1);
	EXPECT_EQ(IFileManager::Get().CreateFileReader(*Path(TEXT("missing.bin"))), nullptr);
	// The file exists, so a writer that may not replace it is refused with null.
	EXPECT_EQ(IFileManager::Get().CreateFileWriter(*File, FILEWRITE_NoReplaceExisting), nullptr);
}

// Pins down the byte layout as well as the round trip, because data already stored depends on
// both. The stream carries no field names or types, so values must be read in exactly the order
// they were written.
TEST(Archive, MemoryRoundTripInTheEngineLayout)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	bool Flag = true;
	uint8 Byte = 0xAB;
	int16 Short = -2;
	uint64 Big = 0x0102030405060708ull;
	float Single = 1.5f;
	double Double = -2.25;
	FString Ascii = TEXT("Sofa");
	FString Wide = TEXT("Koltuk ı");
	FString Empty;
	FName Name(TEXT("Chair_1"));
	enum class EColour : uint8
	{
		Red,
		Green
	};
	EColour Colour = EColour::Green;
	Writer << Flag << Byte << Short << Big << Single << Double << Ascii << Wide << Empty << Name << Colour;
	EXPECT_FALSE(Writer.IsError());

	// bool is four bytes; "Sofa" is a count of 5 then the bytes with a terminator; "Koltuk ı" a count of -9 then UTF-16.
	const int32 AsciiAt = 4 + 1 + 2 + 8 + 4 + 8;
	// AsciiAt is 27, and the string takes 4 bytes of count plus 5 of text, so the next value
	// starts at 36.
	ASSERT_GE(Bytes.Num(), AsciiAt + 9);
	EXPECT_EQ(Bytes[0], 1);
	EXPECT_EQ(Bytes[3], 0);
	EXPECT_EQ(Bytes[AsciiAt], 5);
	EXPECT_EQ(Bytes[AsciiAt + 4], 'S');
	EXPECT_EQ(Bytes[AsciiAt + 8], 0);
	const int32 WideAt = AsciiAt + 9;
	// Text with characters beyond ASCII gets a negative count. Eight characters plus a terminator
	// give -9, or 0xFFFFFFF7, stored with the lowest byte first.
	EXPECT_EQ(Bytes[WideAt], 0xF7);
	EXPECT_EQ(Bytes[WideAt + 3], 0xFF);
	// The letter ı is the eighth character, so it sits 7 * 2 = 14 bytes after the count, as 0x31
	// 0x01.
	EXPECT_EQ(Bytes[WideAt + 4 + 14], 0x31);
	EXPECT_EQ(Bytes[WideAt + 4 + 15], 0x01);

	FMemoryReader Reader(Bytes);
	bool LoadedFlag = false;
	uint8 LoadedByte = 0;
	int16 LoadedShort = 0;
	uint64 LoadedBig = 0;
	float LoadedSingle = 0;
	double LoadedDouble = 0;
	// LoadedEmpty starts with text so that loading an empty string has to clear it.
	FString LoadedAscii, LoadedWide, LoadedEmpty = TEXT("x");
	FName LoadedName;
	EColour LoadedColour = EColour::Red;
	Reader << LoadedFlag << LoadedByte << LoadedShort << LoadedBig << LoadedSingle << LoadedDouble << LoadedAscii << LoadedWide << LoadedEmpty << LoadedName << LoadedColour;
	EXPECT_FALSE(Reader.IsError());
	EXPECT_TRUE(Reader.AtEnd());
	EXPECT_TRUE(LoadedFlag);
	EXPECT_EQ(LoadedByte, 0xAB);
	EXPECT_EQ(LoadedShort, -2);
	EXPECT_EQ(LoadedBig, Big);
	EXPECT_EQ(LoadedSingle, 1.5f);
	EXPECT_EQ(LoadedDouble, -2.25);
	EXPECT_TRUE(LoadedAscii.Equals(Ascii));
	EXPECT_TRUE(LoadedWide.Equals(Wide));
	EXPECT_TRUE(LoadedEmpty.IsEmpty());
	EXPECT_EQ(LoadedName, Name);
	EXPECT_EQ(LoadedColour, EColour::Green);

	TArray<uint8> Appended = {9};
	// The third argument makes the writer start after the existing byte instead of overwriting it.
	FMemoryWriter Appender(Appended, false, true);
	uint8 Next = 10;
	Appender << Next;
	EXPECT_EQ(Appended, (TArray<uint8>{9, 10}));
}

TEST(Archive, TruncatedAndCorruptDataFailWithoutOverReading)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	FString Text = TEXT("Bedroom");
	TArray<int32> Numbers = {1, 2, 3, 4};
	Writer << Text << Numbers;

	// Every truncation of a valid stream fails cleanly.
	for (int32 Length = 0; Length < Bytes.Num(); ++Length)
	{
		const TArray<uint8> Truncated(Bytes.GetData(), Length);
		FMemoryReader Reader(Truncated);
		FString LoadedText;
		TArray<int32> LoadedNumbers;
		Reader << LoadedText << LoadedNumbers;
		EXPECT_TRUE(Reader.IsError()) << Length;
	}

	struct FCase
	{
		const char* Name;
		TArray<uint8> Bytes;
	};
	// Read as little-endian, the first count is 2147483647. The second is -2147483648, whose
	// negation does not fit in an int32. The third is -1073741824, which at two bytes per
	// character comes to 2147483648 bytes, also beyond int32. The last asks for 1048576 elements
	// with 4 bytes left, so a count has to be checked against the remaining data before memory is
	// reserved.
	const FCase Corrupt[] = {
		{"huge string count", {0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
		{"most negative string count", {0x00, 0x00, 0x00, 0x80}},
		{"huge wide count", {0x00, 0x00, 0x00, 0xC0, 'a', 0}},
		{"negative array count", {0xFF, 0xFF, 0xFF, 0xFF}},
		{"array count beyond data", {0x00, 0x00, 0x10, 0x00, 1, 2, 3, 4}},
	};
	for (const FCase& Case : Corrupt)
	{
		{
			FMemoryReader Reader(Case.Bytes);
			FString Loaded;
			Reader << Loaded;
			TArray<int32> Array;
			FMemoryReader ArrayReader(Case.Bytes);
			ArrayReader << Array;
			// The same bytes are read once as a string and once as an array, and at least one
			// reading must fail. The array has to stay empty in every case.
			EXPECT_TRUE(Reader.IsError() || ArrayReader.IsError()) << Case.Name;
			EXPECT_TRUE(Array.IsEmpty()) << Case.Name;
		}
	}

	// A plain archive has no way to store an object reference and says so.
	TArray<uint8> ObjectBytes;
	FMemoryWriter ObjectWriter(ObjectBytes);
	UObject* Object = nullptr;
	ObjectWriter << Object;
	EXPECT_TRUE(ObjectWriter.IsError());

	// A bool is stored as four bytes, and a value other than 0 or 1 is treated as corrupt data
	// instead of as true.
	const TArray<uint8> BadBool = {2, 0, 0, 0};
	FMemoryReader BoolReader(BadBool);
	bool Flag = false;
	BoolReader << Flag;
	EXPECT_TRUE(BoolReader.IsError());

	const TArray<uint8> Short = {1, 2};
	FMemoryReader ShortReader(Short);
	// Starts at 5 to show that a short read gives zero, neither the old value nor one built from
	// the two available bytes.
	uint32 Value = 5;
	ShortReader << Value;
	EXPECT_TRUE(ShortReader.IsError());
	EXPECT_EQ(Value, 0u);
	// Seeking far beyond the two bytes must not clear the error that is already set.
	ShortReader.Seek(100);
	EXPECT_TRUE(ShortReader.IsError());
}
