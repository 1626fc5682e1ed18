/*
 * Encrypts small pieces of data with AES-256-GCM under a random key kept in a file of the user,
 * and writes files only that user can read. Protect and Unprotect fetch the key through GetKey,
 * which uses the cached copy or else checks the key folder, reads the file and, only if it is
 * missing, creates one. A mutex guards the cached key and the folder override. WritePrivateFile
 * needs no key but shares the way of writing a flushed temporary file first and then giving it its
 * final name.
 */
#include "HAL/PlatformDataProtection.h"
#include "Containers/StringConv.h"
#include "HAL/PlatformProcess.h"
#include "Logging/LogMacros.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

DEFINE_LOG_CATEGORY_STATIC(LogDataProtection, Log, All);

namespace
{
constexpr uint8 FormatVersion = 1;
constexpr int32 KeySize = 32;
constexpr int32 NonceSize = 12;
constexpr int32 TagSize = 16;
constexpr int32 HeaderSize = 1 + NonceSize;
// Protected data is the version byte, the nonce, the cipher text and the tag, so it is 1 + 12 + 16
// = 29 bytes longer than the plain data.
constexpr int32 Overhead = HeaderSize + TagSize;
constexpr const char* KeyFileName = "protection.key";
// Bound into every tag, so bytes protected here never verify as anything else sealed with the same key.
constexpr const char* AssociatedContext = "Halvorin protected data";

using FKey = std::array<uint8, KeySize>;

// Guards the three variables below. Functions ending in Locked expect it to be held already; it is
// not recursive, so they must not call those that take it.
std::mutex StateMutex;
FKey CachedKey;
bool bKeyCached = false;
FString KeyFolderOverride;

// Wipes a key or plain text when it goes out of scope, whichever way the function leaves.
template <typename T>
struct TScopedCleanse
{
	T& Bytes;
	~TScopedCleanse() { OPENSSL_cleanse(Bytes.data(), Bytes.size()); }
};

std::string ErrnoText()
{
	return std::strerror(errno);
}

FString Narrow(const std::string& Text)
{
	return UTF8ToFString(Text);
}

// With a trailing slash lstat would follow a link and describe its target, and the link test in
// PrepareKeyFolder would miss it. A lone "/" is kept.
std::string WithoutTrailingSlash(std::string Path)
{
	while (Path.size() > 1 && Path.back() == '/')
	{
		Path.pop_back();
	}
	return Path;
}

// mkdir -p, new folders private to the user.
bool MakeFolders(const std::string& Folder)
{
	if (Folder.empty())
	{
		return false;
	}
	// For "/a/b" this makes "/a" and then "/a/b"; the search starts at 1 to step over the leading
	// slash.
	for (size_t Slash = Folder.find('/', 1);; Slash = Folder.find('/', Slash + 1))
	{
		const std::string Part = Slash == std::string::npos ? Folder : Folder.substr(0, Slash);
		if (!Part.empty() && mkdir(Part.c_str(), 0700) != 0 && errno != EEXIST)
		{
			return false;
		}
		if (Slash == std::string::npos)
		{
			break;
		}
	}
	struct stat Info;
	// EEXIST is also reported when a plain file has the name, so the result is checked to be a
	// folder.
	return stat(Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode);
}

// Flushing a file does not flush its name; the folder has to be synced as well for a new entry to
// outlast a power failure.
bool SyncFolder(const std::string& Folder)
{
	const int Handle = open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
	if (Handle < 0)
	{
		return false;
	}
	const bool bSynced = fsync(Handle) == 0;
	close(Handle);
	return bSynced;
}

bool WriteAll(int Handle, const uint8* Bytes, size_t Count)
{
	while (Count > 0)
	{
		const ssize_t Written = write(Handle, Bytes, Count);
		if (Written < 0)
		{
			if (errno == EINTR)
			{
				continue;
			}
			return false;
		}
		// write may take only part of the bytes, so the rest is offered again from where it
		// stopped.
		Bytes += Written;
		Count -= static_cast<size_t>(Written);
	}
	return true;
}

std::string ParentFolder(const std::string& Path)
{
	const size_t Slash = Path.find_last_of('/');
	return Slash == std::string::npos ? std::string(".") : (Slash == 0 ? std::string("/") : Path.substr(0, Slash));
}

// A private temporary file beside Path, written and flushed; its name comes back in OutTempPath.
bool WriteTempBeside(const std::string& Path, const uint8* Bytes, size_t Count, std::string& OutTempPath)
{
	const size_t Slash = Path.find_last_of('/');
	const std::string Folder = ParentFolder(Path);
	const std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
	// Beside the target means on the same file system, which both link and rename need. For
	// "/x/key" the pattern is "/x/.key.XXXXXX.tmp", and the 4 passed below is the length of
	// ".tmp".
	std::string Template = (Folder == "/" ? std::string() : Folder) + "/." + Name + ".XXXXXX.tmp";
	// mkostemps creates the file 0600 whatever the umask says.
	const int Handle = mkostemps(Template.data(), 4, O_CLOEXEC);
	if (Handle < 0)
	{
		return false;
	}
	// Contents are flushed before the caller gives the file its final name, so after a crash that
	// name does not lead to half-written data.
	const bool bWritten = fchmod(Handle, 0600) == 0 && WriteAll(Handle, Bytes, Count) && fsync(Handle) == 0;
	const bool bClosed = close(Handle) == 0;
	if (!bWritten || !bClosed)
	{
		unlink(Template.c_str());
		return false;
	}
	OutTempPath = Template;
	return true;
}

FString KeyFolderLocked()
{
	if (!KeyFolderOverride.IsEmpty())
	{
		return KeyFolderOverride;
	}
	return FString(FPlatformProcess::ApplicationSettingsDir()) + TEXT("Halvorin/Keys/");
}

// The key folder must be a real folder of this user that nobody else can enter.
bool PrepareKeyFolder(const std::string& Folder)
{
	if (!MakeFolders(Folder))
	{
		UE_LOG(LogDataProtection, Error, TEXT("The key folder %s could not be created: %s"), *Narrow(Folder), *Narrow(ErrnoText()));
		return false;
	}
	struct stat Info;
	// lstat looks at the name itself, so a link to a folder is turned down although MakeFolders
	// accepts it.
	if (lstat(Folder.c_str(), &Info) != 0 || !S_ISDIR(Info.st_mode))
	{
		UE_LOG(LogDataProtection, Error, TEXT("The key folder %s is not a folder (a link is not accepted)"), *Narrow(Folder));
		return false;
	}
	if (Info.st_uid != geteuid())
	{
		UE_LOG(LogDataProtection, Error, TEXT("The key folder %s belongs to another user"), *Narrow(Folder));
		return false;
	}
	// Any permission for group or others is taken away rather than refused, unlike for the key
	// file, which is refused.
	if ((Info.st_mode & 077) != 0)
	{
		if (chmod(Folder.c_str(), 0700) != 0)
		{
			UE_LOG(LogDataProtection, Error, TEXT("The key folder %s is open to others and could not be closed: %s"), *Narrow(Folder), *Narrow(ErrnoText()));
			return false;
		}
		UE_LOG(LogDataProtection, Warning, TEXT("The key folder %s was open to others; it is now 0700"), *Narrow(Folder));
	}
	return true;
}

// Missing is the only result that lets a new key be made. Refused leaves the existing file alone,
// since replacing it would make all data protected with it unreadable.
enum class EKeyRead
{
	Read,
	Missing,
	Refused,
};

EKeyRead ReadKeyFile(const std::string& Path, FKey& OutKey)
{
	// O_NOFOLLOW: a link planted in our place would make us trust a file we do not own.
	const int Handle = open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
	if (Handle < 0)
	{
		if (errno == ENOENT)
		{
			return EKeyRead::Missing;
		}
		UE_LOG(LogDataProtection, Error, TEXT("The key file %s could not be opened: %s"), *Narrow(Path), *Narrow(ErrnoText()));
		return EKeyRead::Refused;
	}
	struct stat Info;
	EKeyRead Result = EKeyRead::Refused;
	// The checks use the open handle and not the path, so the file examined is the very one read
	// below, even if the name changes meanwhile.
	if (fstat(Handle, &Info) != 0 || !S_ISREG(Info.st_mode))
	{
		UE_LOG(LogDataProtection, Error, TEXT("The key file %s is not a regular file"), *Narrow(Path));
	}
	else if (Info.st_uid != geteuid())
	{
		UE_LOG(LogDataProtection, Error, TEXT("The key file %s belongs to another user and is not used"), *Narrow(Path));
	}
	else if ((Info.st_mode & 07777 & ~0600) != 0)
	{
		// Reached for any bit outside 0600: mode 0640 leaves 0040 and is refused, while 0400
		// leaves nothing and passes.
		char Mode[8];
		std::snprintf(Mode, sizeof(Mode), "%04o", static_cast<unsigned>(Info.st_mode & 07777));
		UE_LOG(LogDataProtection, Error, TEXT("The key file %s has mode %s, wider than 0600, and is not used; remove it to start over (data protected with it is lost)"), *Narrow(Path), *Narrow(Mode));
	}
	else if (Info.st_size != KeySize)
	{
		UE_LOG(LogDataProtection, Error, TEXT("The key file %s is damaged (%d bytes instead of %d) and is not used"), *Narrow(Path), static_cast<int64>(Info.st_size), KeySize);
	}
	else
	{
		size_t Filled = 0;
		while (Filled < OutKey.size())
		{
			const ssize_t Count = read(Handle, OutKey.data() + Filled, OutKey.size() - Filled);
			if (Count < 0 && errno == EINTR)
			{
				continue;
			}
			// Zero means the file ended early, for instance because it shrank after its size was
			// checked.
			if (Count <= 0)
			{
				break;
			}
			Filled += static_cast<size_t>(Count);
		}
		if (Filled == OutKey.size())
		{
			Result = EKeyRead::Read;
		}
		else
		{
			// Part of a key may already be in the caller's buffer.
			OPENSSL_cleanse(OutKey.data(), OutKey.size());
			UE_LOG(LogDataProtection, Error, TEXT("The key file %s could not be read"), *Narrow(Path));
		}
	}
	close(Handle);
	return Result;
}

// Writes a new key so that it appears whole or not at all, and never replaces a key another process made
// at the same moment: the file is linked into place, which fails if the name exists.
bool CreateKeyFile(const std::string& Folder, const std::string& Path, FKey& OutKey, bool& bOutLostRace)
{
	bOutLostRace = false;
	if (RAND_bytes(OutKey.data(), static_cast<int>(OutKey.size())) != 1)
	{
		UE_LOG(LogDataProtection, Error, TEXT("No random bytes for a new key"));
		return false;
	}
	std::string TempPath;
	if (!WriteTempBeside(Path, OutKey.data(), OutKey.size(), TempPath))
	{
		UE_LOG(LogDataProtection, Error, TEXT("A new key could not be written in %s: %s"), *Narrow(Folder), *Narrow(ErrnoText()));
		OPENSSL_cleanse(OutKey.data(), OutKey.size());
		return false;
	}
	const int LinkResult = link(TempPath.c_str(), Path.c_str());
	// Saved at once, because unlink may change errno.
	const int LinkError = errno;
	// After a successful link both names lead to the same file, so removing the temporary one
	// leaves the key in place.
	unlink(TempPath.c_str());
	if (LinkResult != 0)
	{
		OPENSSL_cleanse(OutKey.data(), OutKey.size());
		if (LinkError == EEXIST)
		{
			// Another process was first; the caller goes back and reads its key, so both end up
			// with the same one.
			bOutLostRace = true;
			return false;
		}
		UE_LOG(LogDataProtection, Error, TEXT("A new key could not be put in place in %s: %s"), *Narrow(Folder), *Narrow(std::strerror(LinkError)));
		return false;
	}
	SyncFolder(Folder);
	UE_LOG(LogDataProtection, Log, TEXT("Made a new protection key in %s"), *Narrow(Folder));
	return true;
}

// Needs StateMutex held. A failure is not remembered, so the next call looks at the folder and
// file again.
bool GetKeyLocked(FKey& OutKey)
{
	if (bKeyCached)
	{
		OutKey = CachedKey;
		return true;
	}
	const std::string Folder = WithoutTrailingSlash(FStringToUTF8(KeyFolderLocked()));
	// A relative path would make the key depend on the current working folder.
	if (Folder.empty() || Folder.front() != '/')
	{
		UE_LOG(LogDataProtection, Error, TEXT("The key folder is not an absolute path"));
		return false;
	}
	if (!PrepareKeyFolder(Folder))
	{
		return false;
	}
	const std::string Path = Folder + "/" + KeyFileName;
	// Twice at most: if another process makes the key between our look and our write, read theirs.
	for (int32 Attempt = 0; Attempt < 2; ++Attempt)
	{
		const EKeyRead Read = ReadKeyFile(Path, OutKey);
		if (Read == EKeyRead::Refused)
		{
			return false;
		}
		bool bLostRace = false;
		if (Read == EKeyRead::Read || CreateKeyFile(Folder, Path, OutKey, bLostRace))
		{
			// Cached only after the key file was read or put in place, so data is never sealed
			// with a key that exists in memory alone.
			CachedKey = OutKey;
			bKeyCached = true;
			return true;
		}
		if (!bLostRace)
		{
			return false;
		}
	}
	return false;
}

bool GetKey(FKey& OutKey)
{
	std::lock_guard<std::mutex> Lock(StateMutex);
	return GetKeyLocked(OutKey);
}

// Frees the context on every way out; a failed allocation leaves null, which the callers test and
// EVP_CIPHER_CTX_free ignores.
struct FCipherContext
{
	EVP_CIPHER_CTX* Context = EVP_CIPHER_CTX_new();
	~FCipherContext() { EVP_CIPHER_CTX_free(Context); }
};

bool AddAssociatedData(EVP_CIPHER_CTX* Context, bool bEncrypt, uint8 Version)
{
	int Ignored = 0;
	// Holds the context text and one version byte, 24 bytes at present. A longer text must stay
	// below 64 characters, as the copy does not check.
	uint8 Associated[64];
	const size_t ContextLength = std::strlen(AssociatedContext);
	std::memcpy(Associated, AssociatedContext, ContextLength);
	Associated[ContextLength] = Version;
	const int Length = static_cast<int>(ContextLength + 1);
	// A null output buffer tells GCM to authenticate these bytes without encrypting them. Both
	// directions must pass the same bytes, after the key and nonce are set and before the data.
	return bEncrypt ? EVP_EncryptUpdate(Context, nullptr, &Ignored, Associated, Length) == 1
					: EVP_DecryptUpdate(Context, nullptr, &Ignored, Associated, Length) == 1;
}
} // namespace

bool FPlatformDataProtection::Protect(TArrayView<const uint8> Plain, TArray<uint8>& OutProtected)
{
	// Built aside and moved in last, so Plain may be a view of OutProtected.
	TArray<uint8> Result;
	const int32 PlainSize = static_cast<int32>(Plain.Num());
	// Keeps the sum with Overhead within int32. This and every later failure leaves OutProtected
	// empty.
	if (PlainSize > std::numeric_limits<int32>::max() - Overhead)
	{
		UE_LOG(LogDataProtection, Error, TEXT("Data of %d bytes is too large to protect"), PlainSize);
		OutProtected.Empty();
		return false;
	}
	FKey Key;
	// Declared after Key and so destroyed before it, while the bytes are still there to wipe.
	TScopedCleanse<FKey> CleanseKey{Key};
	if (!GetKey(Key))
	{
		OutProtected.Empty();
		return false;
	}

	Result.SetNumUninitialized(Overhead + PlainSize);
	uint8* Out = Result.GetData();
	Out[0] = FormatVersion;
	uint8* Nonce = Out + 1;
	uint8* Cipher = Out + HeaderSize;
	// With 5 plain bytes the cipher text fills positions 13 to 17 and the tag 18 to 33, 34 bytes
	// in all.
	uint8* Tag = Cipher + PlainSize;
	FCipherContext Cipherer;
	int Written = 0;
	int Finished = 0;
	// The steps stop at the first failure and their order is fixed: cipher, nonce length, key and
	// nonce, associated data, text, tag. The nonce is drawn anew for each call, since GCM breaks
	// down when one repeats under the same key. Empty data skips the text step and still gets a
	// tag.
	const bool bSealed = Cipherer.Context != nullptr && RAND_bytes(Nonce, NonceSize) == 1 && EVP_EncryptInit_ex(Cipherer.Context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 && EVP_CIPHER_CTX_ctrl(Cipherer.Context, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 && EVP_EncryptInit_ex(Cipherer.Context, nullptr, nullptr, Key.data(), Nonce) == 1 && AddAssociatedData(Cipherer.Context, true, FormatVersion) && (PlainSize == 0 || EVP_EncryptUpdate(Cipherer.Context, Cipher, &Written, Plain.GetData(), PlainSize) == 1) && EVP_EncryptFinal_ex(Cipherer.Context, Cipher + Written, &Finished) == 1 && Written + Finished == PlainSize && EVP_CIPHER_CTX_ctrl(Cipherer.Context, EVP_CTRL_GCM_GET_TAG, TagSize, Tag) == 1;
	if (!bSealed)
	{
		UE_LOG(LogDataProtection, Error, TEXT("Encryption failed"));
		OutProtected.Empty();
		return false;
	}
	OutProtected = MoveTemp(Result);
	return true;
}

bool FPlatformDataProtection::Unprotect(TArrayView<const uint8> Protected, TArray<uint8>& OutPlain)
{
	const int32 ProtectedSize = static_cast<int32>(Protected.Num());
	// Exactly Overhead bytes is valid and stands for empty plain data. The check also keeps
	// CipherSize from going negative.
	if (ProtectedSize < Overhead)
	{
		UE_LOG(LogDataProtection, Warning, TEXT("Protected data of %d bytes is too short"), ProtectedSize);
		OutPlain.Empty();
		return false;
	}
	const uint8* In = Protected.GetData();
	if (In[0] != FormatVersion)
	{
		UE_LOG(LogDataProtection, Warning, TEXT("Protected data has unknown version %d"), static_cast<int32>(In[0]));
		OutPlain.Empty();
		return false;
	}
	FKey Key;
	TScopedCleanse<FKey> CleanseKey{Key};
	if (!GetKey(Key))
	{
		OutPlain.Empty();
		return false;
	}

	const int32 CipherSize = ProtectedSize - Overhead;
	const uint8* Nonce = In + 1;
	const uint8* Cipher = In + HeaderSize;
	uint8 Tag[TagSize];
	std::memcpy(Tag, Cipher + CipherSize, TagSize);
	// Decrypted aside: until the tag checks out these bytes are not the caller's, and they are wiped if it fails.
	std::string Plain(static_cast<size_t>(CipherSize), '\0');
	TScopedCleanse<std::string> CleansePlain{Plain};
	FCipherContext Cipherer;
	int Written = 0;
	int Finished = 0;
	// Mirrors the steps in Protect, except that the stored tag is handed over before
	// EVP_DecryptFinal_ex, the call that compares it. Bytes decrypted up to then are unverified.
	const bool bOpened = Cipherer.Context != nullptr && EVP_DecryptInit_ex(Cipherer.Context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 && EVP_CIPHER_CTX_ctrl(Cipherer.Context, EVP_CTRL_GCM_SET_IVLEN, NonceSize, nullptr) == 1 && EVP_DecryptInit_ex(Cipherer.Context, nullptr, nullptr, Key.data(), Nonce) == 1 && AddAssociatedData(Cipherer.Context, false, In[0]) && (CipherSize == 0 || EVP_DecryptUpdate(Cipherer.Context, reinterpret_cast<uint8*>(Plain.data()), &Written, Cipher, CipherSize) == 1) && EVP_CIPHER_CTX_ctrl(Cipherer.Context, EVP_CTRL_GCM_SET_TAG, TagSize, Tag) == 1 && EVP_DecryptFinal_ex(Cipherer.Context, reinterpret_cast<uint8*>(Plain.data()) + Written, &Finished) == 1 && Written + Finished == CipherSize;
	if (!bOpened)
	{
		UE_LOG(LogDataProtection, Warning, TEXT("Protected data failed verification: altered, damaged or protected with another key"));
		OutPlain.Empty();
		return false;
	}
	// The verified bytes are copied out and the local copy is wiped on return; wiping OutPlain is
	// left to the caller.
	OutPlain = TArray<uint8>(reinterpret_cast<const uint8*>(Plain.data()), CipherSize);
	return true;
}

bool FPlatformDataProtection::WritePrivateFile(const FString& Path, TArrayView<const uint8> Bytes)
{
	const std::string Target = FStringToUTF8(Path);
	if (Target.empty() || Target.back() == '/')
	{
		UE_LOG(LogDataProtection, Error, TEXT("WritePrivateFile needs a file name"));
		return false;
	}
	const std::string Folder = ParentFolder(Target);
	if (!MakeFolders(Folder))
	{
		UE_LOG(LogDataProtection, Error, TEXT("The folder of %s could not be created: %s"), *Path, *Narrow(ErrnoText()));
		return false;
	}
	std::string TempPath;
	if (!WriteTempBeside(Target, Bytes.GetData(), static_cast<size_t>(Bytes.Num()), TempPath))
	{
		UE_LOG(LogDataProtection, Error, TEXT("%s could not be written: %s"), *Path, *Narrow(ErrnoText()));
		return false;
	}
	// Within one file system rename swaps the file in one step, so a reader finds the old contents
	// or the new, never a mixture. Unlike link for the key, it replaces an existing file, which
	// also gets mode 0600 whatever it had before.
	if (rename(TempPath.c_str(), Target.c_str()) != 0)
	{
		UE_LOG(LogDataProtection, Error, TEXT("%s could not be replaced: %s"), *Path, *Narrow(ErrnoText()));
		unlink(TempPath.c_str());
		return false;
	}
	// The new file is already in place here, so a failed sync does not turn the result into a
	// failure.
	SyncFolder(Folder);
	return true;
}

FString FPlatformDataProtection::GetKeyFolder()
{
	// Locked because the override may be changing; the folder is only named here, not created.
	std::lock_guard<std::mutex> Lock(StateMutex);
	return KeyFolderLocked();
}

void FPlatformDataProtection::SetKeyFolderForTesting(const FString& Folder)
{
	std::lock_guard<std::mutex> Lock(StateMutex);
	// An empty folder brings back the default; any other gets a closing slash if it lacks one.
	KeyFolderOverride = Folder.IsEmpty() || Folder.EndsWith(TEXT("/")) ? Folder : Folder + TEXT("/");
	// The cached key belongs to the previous folder and must not be used for the new one.
	OPENSSL_cleanse(CachedKey.data(), CachedKey.size());
	bKeyCached = false;
}

void FPlatformDataProtection::ClearCachedKey()
{
	std::lock_guard<std::mutex> Lock(StateMutex);
	// The key file stays, so the next Protect or Unprotect reads it again and earlier data can
	// still be opened.
	OPENSSL_cleanse(CachedKey.data(), CachedKey.size());
	bKeyCached = false;
}
