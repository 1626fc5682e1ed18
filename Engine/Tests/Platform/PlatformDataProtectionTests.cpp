/*
 * Exercises FPlatformDataProtection: sealing and opening byte arrays with a key kept in a file,
 * the conditions that key file and its folder must meet, and the replacement of private files. The
 * fixture points the key folder below a temporary Root and sets it back afterwards. Tests that
 * judge the key on disk clear the cached one first, so that the file is read again. Sealed data is
 * expected as a version byte, 12 nonce bytes, cipher text as long as the plain text, and a 16-byte
 * tag.
 */
#include "CoreMinimal.h"
#include "HAL/PlatformDataProtection.h"
#include "HAL/PlatformMisc.h"
#include "../Core/LogCaptureTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// The length comes from strlen, so the closing zero is not part of the data.
TArray<uint8> Bytes(const char* Text)
{
	return TArray<uint8>(reinterpret_cast<const uint8*>(Text), static_cast<int32>(std::strlen(Text)));
}

// A fixed seed gives the same bytes on every run, so a failure can be repeated. Each byte is the
// low eight bits of one generator output.
TArray<uint8> RandomBytes(int32 Count, uint32 Seed)
{
	std::mt19937 Generator(Seed);
	TArray<uint8> Result;
	Result.SetNumUninitialized(Count);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Result[Index] = static_cast<uint8>(Generator());
	}
	return Result;
}

std::vector<uint8> ReadFile(const std::filesystem::path& Path)
{
	std::ifstream Stream(Path, std::ios::binary);
	return std::vector<uint8>(std::istreambuf_iterator<char>(Stream), std::istreambuf_iterator<char>());
}

// lstat looks at a link itself and not at its target, which matters where a link should have been
// replaced. The mask drops the file type but keeps the setuid, setgid and sticky bits, so
// comparing with 0600 also requires those to be clear.
mode_t ModeOf(const std::filesystem::path& Path)
{
	struct stat Info;
	EXPECT_EQ(lstat(Path.c_str(), &Info), 0) << Path;
	return Info.st_mode & 07777;
}

// Keys go to a folder of the test's own, which starts out missing, and the log stays off the console.
class FDataProtectionTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The process id keeps test programs running at the same time apart; the removal clears
		// what an earlier process with the same id may have left.
		Root = std::filesystem::temp_directory_path() / ("HalvorinDataProtectionTests-" + std::to_string(::getpid()));
		std::filesystem::remove_all(Root);
		std::filesystem::create_directories(Root);
		KeyFolder = Root / "Halvorin" / "Keys";
		KeyFile = KeyFolder / "protection.key";
		FPlatformDataProtection::SetKeyFolderForTesting(UTF8ToFString(KeyFolder.string()));
	}

	void TearDown() override
	{
		// An empty folder name returns to the default location.
		FPlatformDataProtection::SetKeyFolderForTesting(FString());
		std::error_code Error;
		std::filesystem::remove_all(Root, Error);
	}

	// A key that exists on disk but is refused: both directions fail and hand back nothing.
	void ExpectRefused(const char* Why)
	{
		// The key that sealed the data may still be in memory, and with it both calls could
		// succeed without looking at the file.
		FPlatformDataProtection::ClearCachedKey();
		TArray<uint8> Protected = Bytes("stale");
		EXPECT_FALSE(FPlatformDataProtection::Protect(Bytes("token"), Protected)) << Why;
		EXPECT_EQ(Protected.Num(), 0) << Why;
		TArray<uint8> Plain = Bytes("stale");
		// Call SealSomething first: with Sealed empty this would fail whatever the state of the
		// key, and prove nothing about it.
		EXPECT_FALSE(FPlatformDataProtection::Unprotect(Sealed, Plain)) << Why;
		EXPECT_EQ(Plain.Num(), 0) << Why;
	}

	// Something protected before the key file is tampered with.
	void SealSomething()
	{
		ASSERT_TRUE(FPlatformDataProtection::Protect(Bytes("refresh-token"), Sealed));
	}

	FTestLogCapture Log;
	std::filesystem::path Root;
	std::filesystem::path KeyFolder;
	std::filesystem::path KeyFile;
	TArray<uint8> Sealed;
};

TEST_F(FDataProtectionTest, RoundTripsAnySize)
{
	const TArray<uint8> Cases[] = {TArray<uint8>(), Bytes("x"), Bytes("access-token.eyJhbGciOi"), RandomBytes(1024 * 1024, 7)};
	for (const TArray<uint8>& Plain : Cases)
	{
		TArray<uint8> Protected;
		ASSERT_TRUE(FPlatformDataProtection::Protect(Plain, Protected)) << Plain.Num();
		// Version, nonce and tag add 29 bytes, so empty input still gives 29 and the 1 MiB case
		// gives 1048605.
		EXPECT_EQ(Protected.Num(), Plain.Num() + 1 + 12 + 16);
		EXPECT_EQ(Protected[0], 1);
		// Shorter inputs are left out because the comparison reads 16 bytes of Plain. The cipher
		// text starts at offset 13, after the version and the nonce.
		if (Plain.Num() >= 16)
		{
			// The cipher text must not carry the plain text through.
			EXPECT_FALSE(std::equal(Plain.GetData(), Plain.GetData() + 16, Protected.GetData() + 13)) << Plain.Num();
		}
		TArray<uint8> Back = Bytes("stale");
		ASSERT_TRUE(FPlatformDataProtection::Unprotect(Protected, Back)) << Plain.Num();
		EXPECT_TRUE(Back == Plain) << Plain.Num();
	}
}

TEST_F(FDataProtectionTest, SameDataProtectsDifferentlyEachTime)
{
	TArray<uint8> First;
	TArray<uint8> Second;
	ASSERT_TRUE(FPlatformDataProtection::Protect(Bytes("same token"), First));
	ASSERT_TRUE(FPlatformDataProtection::Protect(Bytes("same token"), Second));
	EXPECT_FALSE(First == Second);
	// Bytes 1 to 12 are the nonce. It is compared on its own because a difference anywhere would
	// already make the whole arrays unequal.
	EXPECT_FALSE(std::equal(First.GetData() + 1, First.GetData() + 13, Second.GetData() + 1)) << "nonce repeated";
}

TEST_F(FDataProtectionTest, OutputMayAliasInput)
{
	TArray<uint8> Data = Bytes("in place");
	// With one array as both input and output, clearing the output before the input has been read
	// would lose the data.
	ASSERT_TRUE(FPlatformDataProtection::Protect(Data, Data));
	ASSERT_TRUE(FPlatformDataProtection::Unprotect(Data, Data));
	EXPECT_TRUE(Data == Bytes("in place"));
}

TEST_F(FDataProtectionTest, AlteredOrForeignDataFailsWithoutPlainText)
{
	const TArray<uint8> Plain = Bytes("a refresh token of some length!!");
	TArray<uint8> Good;
	ASSERT_TRUE(FPlatformDataProtection::Protect(Plain, Good));
	const int32 Size = Good.Num();
	ASSERT_EQ(Size, Plain.Num() + 29);

	struct FCase
	{
		std::string Name;
		TArray<uint8> Data;
	};
	std::vector<FCase> Cases;
	// Works on a copy, so Good stays intact for the check at the end. XOR with a non-zero mask
	// always changes the byte, so no case equals the original by accident.
	auto Flipped = [&Good](int32 Index, uint8 Mask)
	{
		TArray<uint8> Copy = Good;
		Copy[Index] ^= Mask;
		return Copy;
	};
	auto Truncated = [&Good](int32 Keep)
	{
		return TArray<uint8>(Good.GetData(), Keep);
	};
	// The plain text is 32 bytes, so Size is 61: version at 0, nonce at 1 to 12, cipher text at 13
	// to 44, tag at 45 to 60. The indices are the edges of these regions and one byte in the
	// middle of the cipher text.
	const std::pair<const char*, int32> Regions[] = {
		{"version", 0}, {"nonce first", 1}, {"nonce last", 12}, {"cipher first", 13}, {"cipher middle", 29}, {"cipher last", Size - 17}, {"tag first", Size - 16}, {"tag last", Size - 1}};
	for (const auto& [Name, Index] : Regions)
	{
		Cases.push_back({std::string("flip 0x01 in ") + Name, Flipped(Index, 0x01)});
		Cases.push_back({std::string("flip 0x80 in ") + Name, Flipped(Index, 0x80)});
	}
	// The lengths sit at the edges of the layout. 28 is one byte below the smallest sealed size;
	// 29 is the size of sealed empty data, so there length alone cannot refuse it and cipher text
	// stands where the tag is expected.
	for (const int32 Keep : {0, 1, 12, 13, 28, 29, Size - 16, Size - 1})
	{
		Cases.push_back({"truncated to " + std::to_string(Keep), Truncated(Keep)});
	}
	for (const uint8 Version : {uint8(0), uint8(2), uint8(0xFF)})
	{
		TArray<uint8> Copy = Good;
		Copy[0] = Version;
		Cases.push_back({"version " + std::to_string(Version), Copy});
	}
	{
		TArray<uint8> Longer = Good;
		Longer.Add(0);
		Cases.push_back({"a byte appended", Longer});
	}
	{
		// The tag moved into the cipher text's place: the pieces are right, their order is not.
		TArray<uint8> Swapped = Good;
		// Brings the 16 tag bytes from 45 to 60 forward to 13 to 28 and shifts the 32 cipher bytes
		// behind them, leaving size, version and nonce as they were.
		std::rotate(Swapped.GetData() + 13, Swapped.GetData() + Size - 16, Swapped.GetData() + Size);
		Cases.push_back({"tag and cipher text swapped", Swapped});
	}
	{
		// 64 bytes with version 1 have a plausible size and version, so the refusal has to come
		// from checking the contents.
		TArray<uint8> Noise = RandomBytes(64, 3);
		Noise[0] = 1;
		Cases.push_back({"random bytes with a valid version", Noise});
		TArray<uint8> Zero;
		Zero.SetNumZeroed(64);
		Zero[0] = 1;
		Cases.push_back({"all zero with a valid version", Zero});
	}

	for (const FCase& Case : Cases)
	{
		TArray<uint8> Out = Bytes("stale");
		EXPECT_FALSE(FPlatformDataProtection::Unprotect(Case.Data, Out)) << Case.Name;
		EXPECT_EQ(Out.Num(), 0) << Case.Name;
	}
	TArray<uint8> Out;
	ASSERT_TRUE(FPlatformDataProtection::Unprotect(Good, Out)) << "the original must still open";
	EXPECT_TRUE(Out == Plain);
}

TEST_F(FDataProtectionTest, DataFromAnotherKeyFails)
{
	TArray<uint8> Protected;
	ASSERT_TRUE(FPlatformDataProtection::Protect(Bytes("token"), Protected));
	// The cached key is not cleared here: changing the folder alone must keep the first key from
	// being used.
	FPlatformDataProtection::SetKeyFolderForTesting(UTF8ToFString((Root / "OtherUser").string()));
	TArray<uint8> Out = Bytes("stale");
	EXPECT_FALSE(FPlatformDataProtection::Unprotect(Protected, Out));
	EXPECT_EQ(Out.Num(), 0);
}

TEST_F(FDataProtectionTest, KeyIsMadePrivateOnFirstUseAndReloads)
{
	// SetUp only names the folder; the key comes into being with the first Protect below.
	EXPECT_FALSE(std::filesystem::exists(KeyFile));
	TArray<uint8> Protected;
	ASSERT_TRUE(FPlatformDataProtection::Protect(Bytes("token"), Protected));
	ASSERT_TRUE(std::filesystem::is_regular_file(KeyFile));
	EXPECT_EQ(ModeOf(KeyFile), 0600u);
	EXPECT_EQ(ModeOf(KeyFolder), 0700u);
	const std::vector<uint8> Key = ReadFile(KeyFile);
	EXPECT_EQ(Key.size(), 32u);
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(KeyFolder), std::filesystem::directory_iterator()), 1) << "a temporary file was left";

	// As a new process would: nothing in memory, the key read back from its file.
	FPlatformDataProtection::ClearCachedKey();
	TArray<uint8> Out;
	ASSERT_TRUE(FPlatformDataProtection::Unprotect(Protected, Out));
	EXPECT_TRUE(Out == Bytes("token"));
	EXPECT_EQ(ReadFile(KeyFile), Key) << "the key was replaced";
}

TEST_F(FDataProtectionTest, UserDataFolderIsTheDefault)
{
	// Lifts the fixture's override, so that the folder is derived from XDG_DATA_HOME.
	FPlatformDataProtection::SetKeyFolderForTesting(FString());
	const FString Saved = FPlatformMisc::GetEnvironmentVariable(TEXT("XDG_DATA_HOME"));
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DATA_HOME"), *UTF8ToFString(Root.string()));
	const FString Folder = FPlatformDataProtection::GetKeyFolder();
	FPlatformMisc::SetEnvironmentVar(TEXT("XDG_DATA_HOME"), *Saved);
	EXPECT_EQ(FStringToUTF8(Folder), Root.string() + "/Halvorin/Keys/");
}

TEST_F(FDataProtectionTest, KeyFileOpenToOthersIsRefused)
{
	SealSomething();
	// 0700 gives nothing to group or others and is still refused, because its execute bit lies
	// outside 0600.
	for (const mode_t Mode : {0644, 0640, 0604, 0660, 0700, 0666})
	{
		ASSERT_EQ(chmod(KeyFile.c_str(), Mode), 0);
		// The message shows the mode in decimal, so 0644 appears as 420.
		ExpectRefused(("mode " + std::to_string(Mode)).c_str());
	}
	EXPECT_TRUE(Log.Contains(TEXT("wider than 0600")));

	// Narrower is fine, and the refusals left the key alone.
	ASSERT_EQ(chmod(KeyFile.c_str(), 0400), 0);
	FPlatformDataProtection::ClearCachedKey();
	TArray<uint8> Out;
	EXPECT_TRUE(FPlatformDataProtection::Unprotect(Sealed, Out));
}

TEST_F(FDataProtectionTest, KeyFileOfAnotherUserIsRefused)
{
	if (geteuid() != 0)
	{
		GTEST_SKIP() << "only root can give a file to another user";
	}
	SealSomething();
	// The mode stays 0600, so the owner is the only thing wrong. Root could read the file all the
	// same, so the refusal must come from comparing owners.
	ASSERT_EQ(chown(KeyFile.c_str(), 65534, 65534), 0);
	ExpectRefused("owned by nobody");
	EXPECT_TRUE(Log.Contains(TEXT("belongs to another user")));
}

TEST_F(FDataProtectionTest, KeyFileThatIsALinkOrDamagedIsRefusedAndKept)
{
	SealSomething();
	const std::filesystem::path Moved = Root / "elsewhere.key";
	std::filesystem::rename(KeyFile, Moved);
	// The link leads to the genuine key with its mode unchanged, so being a link is the only
	// ground for refusing it.
	std::filesystem::create_symlink(Moved, KeyFile);
	ExpectRefused("a symbolic link");
	std::filesystem::remove(KeyFile);

	std::ofstream(KeyFile, std::ios::binary) << "short";
	// A new file's mode depends on the umask; without this it could be refused for its mode and
	// the wrong size would go untested.
	ASSERT_EQ(chmod(KeyFile.c_str(), 0600), 0);
	ExpectRefused("damaged");
	EXPECT_EQ(ReadFile(KeyFile).size(), 5u) << "a damaged key must not be overwritten";
}

TEST_F(FDataProtectionTest, KeyFolderOpenToOthersIsClosed)
{
	std::filesystem::create_directories(KeyFolder);
	// Set explicitly because the umask may have made the folder narrower. Unlike a key file that
	// is too open, such a folder is tightened and the call succeeds.
	ASSERT_EQ(chmod(KeyFolder.c_str(), 0755), 0);
	TArray<uint8> Protected;
	ASSERT_TRUE(FPlatformDataProtection::Protect(Bytes("token"), Protected));
	EXPECT_EQ(ModeOf(KeyFolder), 0700u);
}

TEST_F(FDataProtectionTest, FirstUseFromManyThreadsMakesOneKey)
{
	// Sized before the threads start, since each one holds a reference to its element and growing
	// the vector could move them.
	std::vector<TArray<uint8>> Results(8);
	std::vector<std::thread> Threads;
	for (TArray<uint8>& Result : Results)
	{
		Threads.emplace_back([&Result]
							 { FPlatformDataProtection::Protect(Bytes("token"), Result); });
	}
	for (std::thread& Thread : Threads)
	{
		Thread.join();
	}
	// Makes the results open with the key in the file; a thread that had sealed with a key of its
	// own would show up as a failure here.
	FPlatformDataProtection::ClearCachedKey();
	for (const TArray<uint8>& Result : Results)
	{
		TArray<uint8> Out;
		EXPECT_TRUE(FPlatformDataProtection::Unprotect(Result, Out));
	}
}

TEST_F(FDataProtectionTest, PrivateFileIsReplacedAtomicallyWithMode0600)
{
	const std::filesystem::path Path = Root / "Saved" / "Tokens" / "session.bin";
	// Neither Saved nor Tokens exists yet, so the write has to create the folders too.
	ASSERT_TRUE(FPlatformDataProtection::WritePrivateFile(UTF8ToFString(Path.string()), Bytes("first")));
	EXPECT_EQ(ReadFile(Path), std::vector<uint8>({'f', 'i', 'r', 's', 't'}));
	EXPECT_EQ(ModeOf(Path), 0600u);
	EXPECT_EQ(ModeOf(Path.parent_path()), 0700u);

	// An existing file readable by others comes out private; an empty write leaves an empty file.
	ASSERT_EQ(chmod(Path.c_str(), 0644), 0);
	ASSERT_TRUE(FPlatformDataProtection::WritePrivateFile(UTF8ToFString(Path.string()), TArray<uint8>()));
	EXPECT_TRUE(ReadFile(Path).empty());
	EXPECT_EQ(ModeOf(Path), 0600u);
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path.parent_path()), std::filesystem::directory_iterator()), 1) << "a temporary file was left";
}

TEST_F(FDataProtectionTest, PrivateFileReplacesALinkInsteadOfWritingThroughIt)
{
	const std::filesystem::path Target = Root / "target.txt";
	std::ofstream(Target) << "untouched";
	const std::filesystem::path Link = Root / "session.bin";
	std::filesystem::create_symlink(Target, Link);
	// Opening the link for writing would follow it and overwrite target.txt; the link's own name
	// has to be replaced.
	ASSERT_TRUE(FPlatformDataProtection::WritePrivateFile(UTF8ToFString(Link.string()), Bytes("token")));
	EXPECT_FALSE(std::filesystem::is_symlink(Link));
	EXPECT_EQ(ModeOf(Link), 0600u);
	EXPECT_EQ(ReadFile(Target), std::vector<uint8>({'u', 'n', 't', 'o', 'u', 'c', 'h', 'e', 'd'}));
}

TEST_F(FDataProtectionTest, PrivateFileFailsCleanly)
{
	std::filesystem::create_directories(Root / "AFolder");
	std::ofstream(Root / "AFile") << "x";
	// An empty path, an existing folder, a path with no file name after the slash, and a path that
	// would need a folder where a regular file stands.
	const std::string Cases[] = {"", (Root / "AFolder").string(), (Root / "AFolder").string() + "/", (Root / "AFile" / "below").string()};
	for (const std::string& Path : Cases)
	{
		EXPECT_FALSE(FPlatformDataProtection::WritePrivateFile(UTF8ToFString(Path), Bytes("token"))) << Path;
	}
	EXPECT_TRUE(std::filesystem::is_directory(Root / "AFolder"));
	EXPECT_TRUE(std::filesystem::is_empty(Root / "AFolder"));
	// The two entries are AFolder and AFile.
	EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Root), std::filesystem::directory_iterator()), 2) << "a temporary file was left";
}
} // namespace
