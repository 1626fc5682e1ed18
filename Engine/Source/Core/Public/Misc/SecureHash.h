#pragma once

#include "CoreMinimal.h"
#include "Containers/UnrealString.h"

#include <memory>

class FArchive;

namespace SecureHashPrivate
{
// One running OpenSSL digest; kept out of the header so that users do not see OpenSSL.
class FDigestContext;
struct FDigestContextDeleter
{
	void operator()(FDigestContext* Context) const;
};
using FDigestContextPtr = std::unique_ptr<FDigestContext, FDigestContextDeleter>;
} // namespace SecureHashPrivate

/** MD5, for checksums of content we did not write; never for anything that must resist an attacker. */
class FMD5
{
public:
	FMD5();
	~FMD5();
	FMD5(FMD5&&)
	noexcept;
	FMD5& operator=(FMD5&&) noexcept;

	void Update(const uint8* Input, uint64 InputLen);
	// Writes 16 bytes; the object starts afresh afterwards.
	void Final(uint8* Digest);

	// Lower-case hex of the MD5 of the text's UTF-8 bytes.
	static FString HashAnsiString(const TCHAR* String);
	static FString HashBytes(const uint8* Input, uint64 InputLen);

private:
	SecureHashPrivate::FDigestContextPtr Context;
};

/** A SHA-1 digest. */
class FSHAHash
{
public:
	uint8 Hash[20] = {};

	// Upper-case hex, 40 characters.
	FString ToString() const;
	// Reads 40 hex digits; anything else leaves the hash zero.
	void FromString(const FString& Src);

	friend bool operator==(const FSHAHash& X, const FSHAHash& Y);
	friend bool operator!=(const FSHAHash& X, const FSHAHash& Y) { return !(X == Y); }
	friend uint32 GetTypeHash(const FSHAHash& Hash);
	friend FString LexToString(const FSHAHash& Hash) { return Hash.ToString(); }
	friend FArchive& operator<<(FArchive& Ar, FSHAHash& Hash);
};

class FSHA1
{
public:
	static constexpr int32 DigestSize = 20;

	FSHA1();
	~FSHA1();

	void Reset();
	void Update(const uint8* Data, uint64 Size);
	void UpdateWithString(const TCHAR* Data, uint32 Length);
	void Final();
	void GetHash(uint8* OutHash) const;
	FSHAHash Finalize();

	static void HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash);
	static FSHAHash HashBuffer(const void* Data, uint64 DataSize);

private:
	SecureHashPrivate::FDigestContextPtr Context;
	uint8 Digest[DigestSize] = {};
};

/** A SHA-256 digest. */
struct FSHA256Hash
{
	uint8 Hash[32] = {};

	// Lower-case hex, 64 characters, as sha256sum prints it.
	FString ToString() const;

	friend bool operator==(const FSHA256Hash& X, const FSHA256Hash& Y);
	friend bool operator!=(const FSHA256Hash& X, const FSHA256Hash& Y) { return !(X == Y); }
};

class FSHA256
{
public:
	static constexpr int32 DigestSize = 32;

	FSHA256();
	~FSHA256();

	void Update(const uint8* Data, uint64 Size);
	// Returns the digest; the object starts afresh afterwards.
	FSHA256Hash Final();

	static void HashBuffer(const void* Data, uint64 DataSize, uint8* OutHash);
	static FSHA256Hash HashBuffer(const void* Data, uint64 DataSize);
	// Lower-case hex of the SHA-256 of the text's UTF-8 bytes.
	static FString HashString(const FString& Text);

private:
	SecureHashPrivate::FDigestContextPtr Context;
};
