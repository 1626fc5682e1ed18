/*
 * Turns bytes into digests, text encodings, random tokens, password hashes and one-time codes.
 * Digests and random data travel as raw bytes in std::string, and the hex and Base64 functions
 * make text of them where needed. Random output of each kind comes from RandomBytes, which throws
 * on failure, while the decoders report bad input as nullopt. Password and code checks both end in
 * ConstantTimeEquals.
 */
#include "Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cstring>
#include <stdexcept>

namespace DevCrypto
{
// Returns the 32 raw digest bytes, which may include zero bytes, so use the string's size and not
// a C string.
std::string Sha256(std::string_view Data)
{
	unsigned char Digest[EVP_MAX_MD_SIZE];
	unsigned int Length = 0;
	EVP_Digest(Data.data(), Data.size(), Digest, &Length, EVP_sha256(), nullptr);
	return std::string(reinterpret_cast<const char*>(Digest), Length);
}

std::string ToHex(std::string_view Bytes)
{
	static const char Digits[] = "0123456789abcdef";
	std::string Out;
	Out.reserve(Bytes.size() * 2);
	for (unsigned char Byte : Bytes)
	{
		Out.push_back(Digits[Byte >> 4]);
		Out.push_back(Digits[Byte & 15]);
	}
	return Out;
}

std::string Sha256Hex(std::string_view Data)
{
	return ToHex(Sha256(Data));
}

static std::string RandomBytes(size_t Count)
{
	std::string Bytes(Count, '\0');
	if (Count > 0 && RAND_bytes(reinterpret_cast<unsigned char*>(Bytes.data()), static_cast<int>(Count)) != 1)
	{
		// Without a working generator no token may be issued at all.
		throw std::runtime_error("RAND_bytes failed");
	}
	return Bytes;
}

std::string RandomHex(size_t ByteCount)
{
	return ToHex(RandomBytes(ByteCount));
}

std::string RandomDigits(int32_t Digits)
{
	std::string Out;
	while (static_cast<int32_t>(Out.size()) < Digits)
	{
		const unsigned char Byte = static_cast<unsigned char>(RandomBytes(1)[0]);
		// 250 is the largest multiple of 10 that fits a byte. Values 250 to 255 would make the
		// digits 0 to 5 more likely, so they are drawn again; 137 gives '7'.
		if (Byte < 250)
		{
			Out.push_back(static_cast<char>('0' + Byte % 10));
		}
	}
	return Out;
}

static const char Base64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(std::string_view Bytes)
{
	std::string Out;
	// Four characters for each started group of three bytes: 4 bytes give (4 + 2) / 3 * 4 = 8.
	Out.reserve((Bytes.size() + 2) / 3 * 4);
	size_t Index = 0;
	for (; Index + 3 <= Bytes.size(); Index += 3)
	{
		const uint32_t Triple = (uint8_t(Bytes[Index]) << 16) | (uint8_t(Bytes[Index + 1]) << 8) | uint8_t(Bytes[Index + 2]);
		Out.push_back(Base64Alphabet[(Triple >> 18) & 63]);
		Out.push_back(Base64Alphabet[(Triple >> 12) & 63]);
		Out.push_back(Base64Alphabet[(Triple >> 6) & 63]);
		Out.push_back(Base64Alphabet[Triple & 63]);
	}
	const size_t Rest = Bytes.size() - Index;
	if (Rest > 0)
	{
		// The missing bytes count as zero. One byte left gives two characters and "==", two bytes
		// give three characters and "=".
		uint32_t Triple = uint8_t(Bytes[Index]) << 16;
		if (Rest == 2)
		{
			Triple |= uint8_t(Bytes[Index + 1]) << 8;
		}
		Out.push_back(Base64Alphabet[(Triple >> 18) & 63]);
		Out.push_back(Base64Alphabet[(Triple >> 12) & 63]);
		Out.push_back(Rest == 2 ? Base64Alphabet[(Triple >> 6) & 63] : '=');
		Out.push_back('=');
	}
	return Out;
}

std::optional<std::string> Base64Decode(std::string_view Text)
{
	while (!Text.empty() && Text.back() == '=')
	{
		Text.remove_suffix(1);
	}
	std::string Out;
	Out.reserve(Text.size() * 3 / 4);
	uint32_t Accumulator = 0;
	int32_t Bits = 0;
	for (char Character : Text)
	{
		// strchr also finds the terminating zero, so a zero character has to be excluded first.
		const char* Found = Character != '\0' ? std::strchr(Base64Alphabet, Character) : nullptr;
		if (!Found)
		{
			return std::nullopt;
		}
		// Old bits drop off the top of the unsigned value; only the lowest Bits bits are still
		// needed.
		Accumulator = (Accumulator << 6) | static_cast<uint32_t>(Found - Base64Alphabet);
		Bits += 6;
		if (Bits >= 8)
		{
			Bits -= 8;
			Out.push_back(static_cast<char>((Accumulator >> Bits) & 0xFF));
		}
	}
	// A single leftover character cannot encode a byte.
	if (Bits >= 6)
	{
		return std::nullopt;
	}
	return Out;
}

std::string Base64UrlNoPad(std::string_view Bytes)
{
	std::string Text = Base64Encode(Bytes);
	while (!Text.empty() && Text.back() == '=')
	{
		Text.pop_back();
	}
	for (char& Character : Text)
	{
		Character = Character == '+' ? '-' : Character == '/' ? '_'
															  : Character;
	}
	return Text;
}

std::string PkceChallenge(std::string_view Verifier)
{
	return Base64UrlNoPad(Sha256(Verifier));
}

bool IsValidPkceVerifier(std::string_view Verifier)
{
	// The length limits of RFC 7636. The lower one equals 32 bytes in unpadded base64url.
	if (Verifier.size() < 43 || Verifier.size() > 128)
	{
		return false;
	}
	for (char C : Verifier)
	{
		const bool bUnreserved = (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' || C == '.' || C == '_' || C == '~';
		if (!bUnreserved)
		{
			return false;
		}
	}
	return true;
}

// Each call draws a new 16-byte salt, so equal passwords give different hashes. Salt and iteration
// count must be kept with the hash, as VerifyPassword needs both to repeat the derivation.
FPasswordHash HashPassword(std::string_view Password, int32_t Iterations)
{
	FPasswordHash Result;
	Result.Salt = RandomBytes(16);
	Result.Iterations = Iterations;
	Result.Hash.assign(32, '\0');
	PKCS5_PBKDF2_HMAC(Password.data(), static_cast<int>(Password.size()), reinterpret_cast<const unsigned char*>(Result.Salt.data()), static_cast<int>(Result.Salt.size()), Iterations, EVP_sha256(), 32, reinterpret_cast<unsigned char*>(Result.Hash.data()));
	return Result;
}

bool VerifyPassword(std::string_view Password, const std::string& Salt, const std::string& Hash, int32_t Iterations)
{
	if (Iterations <= 0 || Hash.size() != 32)
	{
		return false;
	}
	std::string Candidate(32, '\0');
	PKCS5_PBKDF2_HMAC(Password.data(), static_cast<int>(Password.size()), reinterpret_cast<const unsigned char*>(Salt.data()), static_cast<int>(Salt.size()), Iterations, EVP_sha256(), 32, reinterpret_cast<unsigned char*>(Candidate.data()));
	return ConstantTimeEquals(Candidate, Hash);
}

bool ConstantTimeEquals(std::string_view A, std::string_view B)
{
	// The time taken does not depend on where the contents differ; unequal lengths are answered at
	// once.
	return A.size() == B.size() && CRYPTO_memcmp(A.data(), B.data(), A.size()) == 0;
}

// Accepts both letter cases and skips spaces and '=' anywhere. Each character adds 5 bits and
// left-over bits are dropped: "MY" is 12 and 24, so 408 in 10 bits, and 408 >> 2 = 102 is the byte
// 'f'.
std::optional<std::string> Base32Decode(std::string_view Text)
{
	std::string Out;
	uint32_t Accumulator = 0;
	int32_t Bits = 0;
	for (char C : Text)
	{
		if (C == '=' || C == ' ')
		{
			continue;
		}
		int32_t Value = -1;
		if (C >= 'A' && C <= 'Z')
		{
			Value = C - 'A';
		}
		else if (C >= 'a' && C <= 'z')
		{
			Value = C - 'a';
		}
		else if (C >= '2' && C <= '7')
		{
			Value = C - '2' + 26;
		}
		if (Value < 0)
		{
			return std::nullopt;
		}
		Accumulator = (Accumulator << 5) | static_cast<uint32_t>(Value);
		Bits += 5;
		if (Bits >= 8)
		{
			Bits -= 8;
			Out.push_back(static_cast<char>((Accumulator >> Bits) & 0xFF));
		}
	}
	return Out;
}

std::string TotpCode(const std::string& SecretBytes, int64_t UnixSeconds)
{
	const uint64_t Counter = static_cast<uint64_t>(UnixSeconds / 30);
	unsigned char Message[8];
	for (int32_t Index = 0; Index < 8; ++Index)
	{
		// The counter is hashed with its highest byte first, whatever the machine's byte order.
		Message[Index] = static_cast<unsigned char>(Counter >> (56 - 8 * Index));
	}
	unsigned char Digest[EVP_MAX_MD_SIZE];
	unsigned int Length = 0;
	HMAC(EVP_sha1(), SecretBytes.data(), static_cast<int>(SecretBytes.size()), Message, sizeof(Message), Digest, &Length);
	// The low four bits give an offset of 0 to 15, so the four bytes read end at index 18 at most,
	// inside the 20-byte SHA-1 digest.
	const int32_t Offset = Digest[Length - 1] & 0x0F;
	const uint32_t Binary = ((Digest[Offset] & 0x7F) << 24) | (Digest[Offset + 1] << 16) | (Digest[Offset + 2] << 8) | Digest[Offset + 3];
	std::string Code = std::to_string(Binary % 1000000);
	// Restores leading zeros: 4711 becomes "004711".
	return std::string(6 - Code.size(), '0') + Code;
}

bool CheckTotp(const std::string& SecretBytes, std::string_view Code, int64_t UnixSeconds, int32_t AllowedSteps)
{
	if (SecretBytes.empty() || Code.size() != 6)
	{
		return false;
	}
	bool bMatch = false;
	// Tries the steps on both sides of the current one: with AllowedSteps 1 at 59 s, the counters
	// 0, 1 and 2. The loop does not stop at a match, so its length does not show which step
	// fitted.
	for (int32_t Step = -AllowedSteps; Step <= AllowedSteps; ++Step)
	{
		bMatch |= ConstantTimeEquals(TotpCode(SecretBytes, UnixSeconds + Step * 30), Code);
	}
	return bMatch;
}
} // namespace DevCrypto
