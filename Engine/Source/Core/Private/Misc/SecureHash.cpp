/*
 * Computes MD5, SHA-1 and SHA-256 digests through OpenSSL's EVP interface. The three hasher
 * classes pass their EVP type to a shared FDigestContext, which does the work: data goes in
 * through any number of Update calls, then Final writes the digest and calls Restart. One-shot
 * helpers wrap a temporary hasher around the same calls. FSHA1 keeps its digest in the object
 * until it is fetched, while the other two hand it straight to the caller.
 */
#include "Misc/SecureHash.h"
#include "Containers/StringConv.h"
#include "Serialization/Archive.h"

#include <openssl/evp.h>

#include <cstring>

namespace SecureHashPrivate
{
class FDigestContext
{
public:
	explicit FDigestContext(const EVP_MD* InType)
		: Type(InType), Context(EVP_MD_CTX_new())
	{
		Restart();
	}
	~FDigestContext() { EVP_MD_CTX_free(Context); }

	void Restart()
	{
		// Allocation failure of a few bytes is not something the caller can recover from.
		check(Context && EVP_DigestInit_ex(Context, Type, nullptr) == 1);
	}

	// Null data or a zero size adds nothing, so an empty buffer gives the digest of the empty
	// message.
	void Update(const void* Data, uint64 Size)
	{
		if (Size > 0 && Data)
		{
			EVP_DigestUpdate(Context, Data, static_cast<size_t>(Size));
		}
	}

	// Out must have room for the whole digest: 16 bytes for MD5, 20 for SHA-1, 32 for SHA-256.
	void Final(uint8* Out)
	{
		unsigned int Length = 0;
		EVP_DigestFinal_ex(Context, Out, &Length);
		Restart();
	}

private:
	const EVP_MD* Type;
	EVP_MD_CTX* Context;
};

// Defined here because delete needs the complete class to run its destructor, which frees the
// OpenSSL context.
void FDigestContextDeleter::operator()(FDigestContext* Context) const
{
	delete Context;
}
} // namespace SecureHashPrivate

using SecureHashPrivate::FDigestContext;

FMD5::FMD5()
	: Context(new FDigestContext(EVP_md5()))
{
}

FMD5::~FMD5() = default;
FMD5::FMD5(FMD5&&) noexcept = default;
FMD5& FMD5::operator=(FMD5&&) noexcept = default;

void FMD5::Update(const uint8* Input, uint64 InputLen)
{
	Context->Update(Input, InputLen);
}

void FMD5::Final(uint8* Digest)
{
	Context->Final(Digest);
}

// Hashes the UTF-8 bytes of the text, with null treated as empty text.
FString FMD5::HashAnsiString(const TCHAR* String)
{
	const std::string Utf8 = TCHARToUTF8String(String ? String : TEXT(""));
	return HashBytes(reinterpret_cast<const uint8*>(Utf8.data()), Utf8.size());
}

FString FMD5::HashBytes(const uint8* Input, uint64 InputLen)
{
	FMD5 Md5;
	Md5.Update(Input, InputLen);
	uint8 Digest[16];
	Md5.Final(Digest);
	return BytesToHexLower(Digest, 16);
}

FString FSHAHash::ToString() const
{
	return BytesToHex(Hash, sizeof(Hash));
}

// The whole text is checked before any byte is converted, so a wrong length or a non-hex character
// leaves the hash all zero, never half filled.
void FSHAHash::FromString(const FString& Src)
{
	std::memset(Hash, 0, sizeof(Hash));
	if (Src.Len() != 40)
	{
		return;
	}
	for (const TCHAR Ch : Src)
	{
		if (!FChar::IsHexDigit(Ch))
		{
			return;
		}
	}
	HexToBytes(Src, Hash);
}

bool operator==(const FSHAHash& X, const FSHAHash& Y)
{
	return std::memcmp(X.Hash, Y.Hash, sizeof(X.Hash)) == 0;
}

// Takes the first four digest bytes in memory order, so the value depends on the machine's byte
// order.
uint32 GetTypeHash(const FSHAHash& Hash)
{
	uint32 Result;
	std::memcpy(&Result, Hash.Hash, sizeof(Result));
	return Result;
}

FArchive& operator<<(FArchive& Ar, FSHAHash& Hash)
{
	Ar.Serialize(Hash.Hash, sizeof(Hash.Hash));
	return Ar;
}

FSHA1::FSHA1()
	: Context(new FDigestContext(EVP_sha1()))
{
}

FSHA1::~FSHA1() = default;

void FSHA1::Reset()
{
	Context->Restart();
	std::memset(Digest, 0, sizeof(Digest));
}

void FSHA1::Update(const uint8* Data, uint64 Size)
{
	Context->Update(Data, Size);
}

// Length counts TCHARs, not bytes, and is widened before the multiplication so that the byte count
// cannot wrap at 32 bits.
void FSHA1::UpdateWithString(const TCHAR* Data, uint32 Length)
{
	// The engine hashes the UTF-16 code units as they lie in memory.
	Context->Update(Data, static_cast<uint64>(Length) * sizeof(TCHAR));
}

void FSHA1::Final()
{
	Context->Final(Digest);
}

// Copies what the last Final stored; data added since then is not included.
void FSHA1::GetHash(uint8* OutHash) const
{
	std::memcpy(OutHash, Digest, sizeof(Digest));
}

FSHAHash FSHA1::Finalize()
{
	Final();
	FSHAHash Result;
	GetHash(Result.Hash);
	return Result;
}

void FSHA1::HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash)
{
	FSHA1 Sha;
	Sha.Update(static_cast<const uint8*>(Data), DataSize);
	Sha.Final();
	Sha.GetHash(OutHash);
}

FSHAHash FSHA1::HashBuffer(const void* Data, uint64 DataSize)
{
	FSHAHash Result;
	HashBuffer(Data, DataSize, Result.Hash);
	return Result;
}

FString FSHA256Hash::ToString() const
{
	return BytesToHexLower(Hash, sizeof(Hash));
}

bool operator==(const FSHA256Hash& X, const FSHA256Hash& Y)
{
	return std::memcmp(X.Hash, Y.Hash, sizeof(X.Hash)) == 0;
}

FSHA256::FSHA256()
	: Context(new FDigestContext(EVP_sha256()))
{
}

FSHA256::~FSHA256() = default;

void FSHA256::Update(const uint8* Data, uint64 Size)
{
	Context->Update(Data, Size);
}

FSHA256Hash FSHA256::Final()
{
	FSHA256Hash Result;
	Context->Final(Result.Hash);
	return Result;
}

void FSHA256::HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash)
{
	FSHA256 Sha;
	Sha.Update(static_cast<const uint8*>(Data), DataSize);
	const FSHA256Hash Hash = Sha.Final();
	std::memcpy(OutHash, Hash.Hash, sizeof(Hash.Hash));
}

FSHA256Hash FSHA256::HashBuffer(const void* Data, uint64 DataSize)
{
	FSHA256 Sha;
	Sha.Update(static_cast<const uint8*>(Data), DataSize);
	return Sha.Final();
}

// Hashes the UTF-8 form, unlike FSHA1::UpdateWithString, which takes the TCHAR memory as it lies.
FString FSHA256::HashString(const FString& Text)
{
	const std::string Utf8 = FStringToUTF8(Text);
	return HashBuffer(Utf8.data(), Utf8.size()).ToString();
}
