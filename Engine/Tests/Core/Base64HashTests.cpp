/*
 * Pins Base64 coding, the SHA-256, MD5 and SHA-1 digests and the secure random source to known
 * answers. The Base64 tests go both ways, from bytes to text and back, in the standard and the
 * URL-safe alphabet, and then feed malformed text that has to be refused. The digest tests compare
 * one-shot calls with published vectors and then feed the same bytes in pieces, which must end in
 * the same digest. One test joins the two halves by hashing a verifier and encoding the raw
 * digest. Random output has no known answer, so there only success, difference and argument checks
 * are tested.
 */
#include "CoreMinimal.h"
#include "Misc/Base64.h"
#include "Misc/SecureHash.h"
#include "Misc/SecureRandom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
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
TArray<uint8> Bytes(const char* Text)
{
	// The length comes from strlen, so the terminator is left out and "" gives an empty array.
	// Text with a zero byte inside would be cut short there.
	return TArray<uint8>(reinterpret_cast<const uint8*>(Text), static_cast<int32>(strlen(Text)));
}
} // namespace

TEST(Base64, KnownVectorsRoundTrip)
{
	// RFC 4648 test vectors.
	struct FCase
	{
		const char* Plain;
		const TCHAR* Encoded;
	};
	// The lengths run from 0 to 6 so that each remainder of three occurs: one byte left over ("f")
	// takes two pad characters, two left over ("fo") take one, and none ("foo") takes no padding.
	const FCase Cases[] = {
		{"", TEXT("")},
		{"f", TEXT("Zg==")},
		{"fo", TEXT("Zm8=")},
		{"foo", TEXT("Zm9v")},
		{"foob", TEXT("Zm9vYg==")},
		{"fooba", TEXT("Zm9vYmE=")},
		{"foobar", TEXT("Zm9vYmFy")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FBase64::Encode(Bytes(Case.Plain)), FString(Case.Encoded)) << Case.Plain;
		// Starts with a stray byte so that even the empty case shows that Decode replaces the old
		// contents rather than adding to them.
		TArray<uint8> Decoded = {42};
		EXPECT_TRUE(FBase64::Decode(Case.Encoded, Decoded)) << Case.Plain;
		EXPECT_EQ(Decoded, Bytes(Case.Plain)) << Case.Plain;
		// Both size functions must agree with the real result, padding included: "foob" is 4 bytes
		// and 8 characters, and "Zm9vYg==" counts back to 4, not 6.
		EXPECT_EQ(FBase64::GetEncodedDataSize(static_cast<uint32>(strlen(Case.Plain))), static_cast<uint32>(FString(Case.Encoded).Len()));
		EXPECT_EQ(FBase64::GetDecodedDataSize(Case.Encoded), static_cast<uint32>(strlen(Case.Plain)));
	}

	// Every byte value occurs once, so a sign or table error in the upper half, which the ASCII
	// vectors cannot reach, shows up here.
	TArray<uint8> All;
	for (int32 Value = 0; Value < 256; ++Value)
	{
		All.Add(static_cast<uint8>(Value));
	}
	for (const EBase64Mode Mode : {EBase64Mode::Standard, EBase64Mode::UrlSafe})
	{
		TArray<uint8> Decoded;
		// The same mode has to go to both calls, since each alphabet rejects the other's two
		// special characters.
		ASSERT_TRUE(FBase64::Decode(FBase64::Encode(All, Mode), Decoded, Mode));
		EXPECT_EQ(Decoded, All);
	}

	// These 24 bits split into the six-bit values 62, 63, 62, 63, the only two on which the
	// alphabets differ.
	const uint8 Special[] = {0xFB, 0xFF, 0xBF};
	EXPECT_EQ(FBase64::Encode(Special, 3), FString(TEXT("+/+/")));
	EXPECT_EQ(FBase64::Encode(Special, 3, EBase64Mode::UrlSafe), FString(TEXT("-_-_")));
}

TEST(Base64, TextIsEncodedAsUtf8)
{
	// The letter is U+0131, which is C4 B1 in UTF-8. Those two bytes give three characters and one
	// pad; encoding the UTF-16 unit itself would give other text.
	EXPECT_EQ(FBase64::Encode(FString(TEXT("ı"))), FString(TEXT("xLE=")));
	FString Decoded;
	ASSERT_TRUE(FBase64::Decode(TEXT("xLE="), Decoded));
	EXPECT_TRUE(Decoded.Equals(TEXT("ı")));
	EXPECT_FALSE(FBase64::Decode(TEXT("xLE"), Decoded));
}

TEST(Base64, UrlSafeAcceptsMissingPadding)
{
	TArray<uint8> Decoded;
	// Six characters are one full group of four plus two more, so 3 + 1 = 4 bytes. Seven
	// characters, as in the next case, give 3 + 2 = 5.
	EXPECT_TRUE(FBase64::Decode(TEXT("Zm9vYg"), Decoded, EBase64Mode::UrlSafe));
	EXPECT_EQ(Decoded, Bytes("foob"));
	EXPECT_TRUE(FBase64::Decode(TEXT("Zm9vYmE"), Decoded, EBase64Mode::UrlSafe));
	EXPECT_EQ(Decoded, Bytes("fooba"));
	EXPECT_TRUE(FBase64::Decode(TEXT("-_-_"), Decoded, EBase64Mode::UrlSafe));
	EXPECT_EQ(Decoded, (TArray<uint8>{0xFB, 0xFF, 0xBF}));
	EXPECT_EQ(FBase64::GetDecodedDataSize(TEXT("Zm9vYmE"), EBase64Mode::UrlSafe), 5u);
	// Standard mode insists on the padding.
	EXPECT_FALSE(FBase64::Decode(TEXT("Zm9vYg"), Decoded));
}

TEST(Base64, BadInputFails)
{
	struct FCase
	{
		const TCHAR* Text;
		EBase64Mode Mode;
	};
	// A single character after the full groups holds six bits, less than a byte, so "Z" and
	// "Zm9vY" fail even where padding is optional. Padding that is present must still be right,
	// hence "Zm8==" fails in URL-safe mode. The dotless i is U+0131: cut down to its low byte it
	// would be the valid character '1'.
	const FCase Cases[] = {
		{TEXT("Zm9"), EBase64Mode::Standard},
		{TEXT("Z"), EBase64Mode::Standard},
		{TEXT("Z"), EBase64Mode::UrlSafe},
		{TEXT("Zm9vY"), EBase64Mode::UrlSafe},
		{TEXT("Zm=v"), EBase64Mode::Standard},
		{TEXT("=Zm9"), EBase64Mode::Standard},
		{TEXT("Zg==Zg=="), EBase64Mode::Standard},
		{TEXT("Z==="), EBase64Mode::Standard},
		{TEXT("===="), EBase64Mode::Standard},
		{TEXT("Zm9v\n"), EBase64Mode::Standard},
		{TEXT("Zm 9v"), EBase64Mode::Standard},
		{TEXT("Zm9-"), EBase64Mode::Standard},
		{TEXT("Zm9+"), EBase64Mode::UrlSafe},
		{TEXT("Zm9/"), EBase64Mode::UrlSafe},
		{TEXT("Zmı9"), EBase64Mode::Standard},
		{TEXT("Zm8=="), EBase64Mode::UrlSafe},
	};
	for (const FCase& Case : Cases)
	{
		// Filled beforehand to prove that a failed decode empties the array, so no caller can
		// mistake old or partial bytes for a result.
		TArray<uint8> Decoded = {1, 2};
		EXPECT_FALSE(FBase64::Decode(Case.Text, Decoded, Case.Mode)) << Show(Case.Text);
		EXPECT_TRUE(Decoded.IsEmpty()) << Show(Case.Text);
	}
}

TEST(SecureHash, Sha256KnownVectors)
{
	struct FCase
	{
		const char* Input;
		const TCHAR* Hex;
	};
	// The third input is 56 bytes long. With the end marker and the 8-byte length it no longer
	// fits one 64-byte block, so the padding has to run into a second one.
	const FCase Cases[] = {
		{"", TEXT("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855")},
		{"abc", TEXT("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad")},
		{"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", TEXT("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FSHA256::HashBuffer(Case.Input, strlen(Case.Input)).ToString(), FString(Case.Hex)) << Case.Input;
	}
	// Equal to the digest of the three bytes "abc", so the text is hashed as narrow bytes and not
	// as two-byte characters.
	EXPECT_EQ(FSHA256::HashString(TEXT("abc")), FString(Cases[1].Hex));

	// Fed in pieces, the digest is the same.
	FSHA256 Incremental;
	Incremental.Update(reinterpret_cast<const uint8*>("ab"), 2);
	Incremental.Update(reinterpret_cast<const uint8*>("c"), 1);
	EXPECT_EQ(Incremental.Final().ToString(), FString(Cases[1].Hex));
	// And the object starts afresh.
	EXPECT_EQ(Incremental.Final().ToString(), FString(Cases[0].Hex));

	// This overload writes the raw digest into the caller's buffer, which must hold 32 bytes. The
	// first and last byte are compared with the ends of the hex form.
	uint8 Raw[32];
	FSHA256::HashBuffer("abc", 3, Raw);
	EXPECT_EQ(Raw[0], 0xBA);
	EXPECT_EQ(Raw[31], 0xAD);
}

TEST(SecureHash, PkceChallengeFromTheRfc7636Vector)
{
	// base64url(SHA-256(verifier)) without padding, as an OAuth client sends it.
	const std::string Verifier = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk";
	const FSHA256Hash Hash = FSHA256::HashBuffer(Verifier.data(), Verifier.size());
	FString Challenge = FBase64::Encode(Hash.Hash, sizeof(Hash.Hash), EBase64Mode::UrlSafe);
	// 32 bytes are ten groups of three and two bytes over, so at most one pad character can be
	// there and one removal is enough.
	Challenge.RemoveFromEnd(TEXT("="));
	EXPECT_EQ(Challenge, FString(TEXT("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM")));
	TArray<uint8> Decoded;
	ASSERT_TRUE(FBase64::Decode(Challenge, Decoded, EBase64Mode::UrlSafe));
	EXPECT_EQ(Decoded, TArray<uint8>(Hash.Hash, 32));
}

TEST(SecureHash, Md5KnownVectors)
{
	EXPECT_EQ(FMD5::HashAnsiString(TEXT("")), FString(TEXT("d41d8cd98f00b204e9800998ecf8427e")));
	EXPECT_EQ(FMD5::HashAnsiString(TEXT("abc")), FString(TEXT("900150983cd24fb0d6963f7d28e17f72")));
	EXPECT_EQ(FMD5::HashAnsiString(TEXT("The quick brown fox jumps over the lazy dog")), FString(TEXT("9e107d9d372bb6826bd81d3542a419d6")));
	// Within this test the array hides the helper function of the same name.
	const uint8 Bytes[] = {'a', 'b', 'c'};
	EXPECT_EQ(FMD5::HashBytes(Bytes, 3), FString(TEXT("900150983cd24fb0d6963f7d28e17f72")));

	FMD5 Md5;
	Md5.Update(Bytes, 1);
	Md5.Update(Bytes + 1, 2);
	uint8 Digest[16];
	Md5.Final(Digest);
	EXPECT_EQ(Digest[0], 0x90);
	EXPECT_EQ(Digest[15], 0x72);
}

TEST(SecureHash, Sha1AndItsTextForm)
{
	const FSHAHash Hash = FSHA1::HashBuffer("abc", 3);
	EXPECT_EQ(Hash.ToString(), FString(TEXT("A9993E364706816ABA3E25717850C26C9CD0D89D")));
	FSHAHash Parsed;
	Parsed.FromString(TEXT("a9993e364706816aba3e25717850c26c9cd0d89d"));
	EXPECT_EQ(Parsed, Hash);
	// Equal digests need equal type hashes, or a digest parsed from text would not be found in a
	// hashed container.
	EXPECT_EQ(GetTypeHash(Parsed), GetTypeHash(Hash));
	FSHAHash Bad;
	// One digit short here, and a non-hex first digit below. In both cases the object ends up
	// equal to a default one, with no partly parsed bytes.
	Bad.FromString(TEXT("A9993E364706816ABA3E25717850C26C9CD0D89"));
	EXPECT_EQ(Bad, FSHAHash());
	Bad.FromString(TEXT("Z9993E364706816ABA3E25717850C26C9CD0D89D"));
	EXPECT_EQ(Bad, FSHAHash());

	FSHA1 Sha;
	Sha.Update(reinterpret_cast<const uint8*>("a"), 1);
	Sha.Update(reinterpret_cast<const uint8*>("bc"), 2);
	EXPECT_EQ(Sha.Finalize(), Hash);
}

TEST(SecureRandom, FillsBuffersDifferently)
{
	// Both buffers start as zeros, so a call that reported success without writing would leave
	// them equal and fail the comparison. Two real 32-byte draws match with a chance of 1 in
	// 2^256.
	uint8 First[32] = {};
	uint8 Second[32] = {};
	ASSERT_TRUE(FSecureRandom::GetBytes(First, 32));
	ASSERT_TRUE(FSecureRandom::GetBytes(Second, 32));
	EXPECT_NE(std::memcmp(First, Second, 32), 0);
	// A null buffer is accepted only when nothing is asked for; a negative count fails even with a
	// real buffer.
	EXPECT_TRUE(FSecureRandom::GetBytes(nullptr, 0));
	EXPECT_FALSE(FSecureRandom::GetBytes(nullptr, 4));
	EXPECT_FALSE(FSecureRandom::GetBytes(First, -1));
}
