#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Small wrappers over OpenSSL for the service's secrets: hashes, random tokens, password hashing and TOTP codes.
namespace DevCrypto
{
std::string Sha256(std::string_view Data);
std::string ToHex(std::string_view Bytes);
std::string Sha256Hex(std::string_view Data);

// Random bytes from the operating system's generator, written as lower-case hexadecimal.
std::string RandomHex(size_t ByteCount);
// A uniformly drawn decimal string of Digits digits (rejection sampling, no modulo bias).
std::string RandomDigits(int32_t Digits);

std::string Base64Encode(std::string_view Bytes);
// Strict standard Base64 (padding optional); nullopt on any character outside the alphabet.
std::optional<std::string> Base64Decode(std::string_view Text);
std::string Base64UrlNoPad(std::string_view Bytes);

// PKCE S256: the unpadded base64url form of SHA-256 of the verifier.
std::string PkceChallenge(std::string_view Verifier);
bool IsValidPkceVerifier(std::string_view Verifier);

struct FPasswordHash
{
	std::string Salt;
	std::string Hash;
	int32_t Iterations = 0;
};
FPasswordHash HashPassword(std::string_view Password, int32_t Iterations);
bool VerifyPassword(std::string_view Password, const std::string& Salt, const std::string& Hash, int32_t Iterations);
bool ConstantTimeEquals(std::string_view A, std::string_view B);

std::optional<std::string> Base32Decode(std::string_view Text);
// RFC 6238 with HMAC-SHA1, 30 s steps and six digits.
std::string TotpCode(const std::string& SecretBytes, int64_t UnixSeconds);
bool CheckTotp(const std::string& SecretBytes, std::string_view Code, int64_t UnixSeconds, int32_t AllowedSteps);
} // namespace DevCrypto
