/*
 * Creates GUIDs and turns them into text and back. The four 32-bit parts are treated as sixteen
 * bytes, most significant first, so bytes, hexadecimal digits and the compact forms agree on one
 * order. Parse picks a layout from the text's length and hands it to ParseExact, which runs the
 * matching reader; ToString writes the same layouts. NewGuid draws random bytes unless a test
 * source is installed, and NewDeterministicGuid hashes its inputs instead. The test source is
 * shared between threads and is reached under its mutex.
 */
#include "Misc/Guid.h"
#include "Misc/Base64.h"
#include "Misc/SecureHash.h"
#include "Misc/SecureRandom.h"
#include "Containers/StringConv.h"
#include "Serialization/Archive.h"

#include <memory>
#include <mutex>
#include <ostream>

namespace
{
struct FGuidSource
{
	std::mutex Mutex;
	// Shared so that NewGuid can call it outside the lock while a stateful source keeps one state.
	std::shared_ptr<TFunction<FGuid()>> Source;
};

FGuidSource& GetGuidSource()
{
	// Built on first use, so GUIDs can be created while other globals are still being initialised.
	static FGuidSource Source;
	return Source;
}

uint32 ReadBigEndian(const uint8* Bytes)
{
	// Each byte is widened before the shift, since a plain uint8 would become a signed int and a
	// shift by 24 could reach its sign bit. Bytes 01 02 03 04 give 0x01020304 on any processor.
	return (uint32(Bytes[0]) << 24) | (uint32(Bytes[1]) << 16) | (uint32(Bytes[2]) << 8) | uint32(Bytes[3]);
}

void WriteBigEndian(uint32 Value, uint8* Bytes)
{
	Bytes[0] = uint8(Value >> 24);
	Bytes[1] = uint8(Value >> 16);
	Bytes[2] = uint8(Value >> 8);
	Bytes[3] = uint8(Value);
}

FGuid FromBytes(const uint8* Bytes)
{
	return FGuid(ReadBigEndian(Bytes), ReadBigEndian(Bytes + 4), ReadBigEndian(Bytes + 8), ReadBigEndian(Bytes + 12));
}

void ToBytes(const FGuid& Guid, uint8* Bytes)
{
	WriteBigEndian(Guid.A, Bytes);
	WriteBigEndian(Guid.B, Bytes + 4);
	WriteBigEndian(Guid.C, Bytes + 8);
	WriteBigEndian(Guid.D, Bytes + 12);
}

// Sets the RFC 4122 version nibble (the first digit of the third hyphen group) and the variant bits.
FGuid WithVersion(FGuid Guid, uint32 Version)
{
	// With B = 0x12345678 and version 4 the result is 0x12344678: just the digit at bits 12 to 15
	// changes.
	Guid.B = (Guid.B & 0xFFFF0FFFu) | ((Version & 0xFu) << 12);
	// The top two bits become 10, so the fourth hyphen group starts with 8, 9, A or B.
	Guid.C = (Guid.C & 0x3FFFFFFFu) | 0x80000000u;
	return Guid;
}

// 'X' stands for a hexadecimal digit, every other character for itself. Every layout has 32 digits, A to D in order.
const TCHAR* GetPattern(EGuidFormats Format)
{
	switch (Format)
	{
	case EGuidFormats::Digits:
	case EGuidFormats::DigitsLower:
		return TEXT("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");
	case EGuidFormats::DigitsWithHyphens:
	case EGuidFormats::DigitsWithHyphensLower:
		return TEXT("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX");
	case EGuidFormats::DigitsWithHyphensInBraces:
		return TEXT("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}");
	case EGuidFormats::DigitsWithHyphensInParentheses:
		return TEXT("(XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX)");
	case EGuidFormats::HexValuesInBraces:
		return TEXT("{0xXXXXXXXX,0xXXXX,0xXXXX,{0xXX,0xXX,0xXX,0xXX,0xXX,0xXX,0xXX,0xXX}}");
	case EGuidFormats::UniqueObjectGuid:
		return TEXT("XXXXXXXX-XXXXXXXX-XXXXXXXX-XXXXXXXX");
	default:
		// Short and Base36Encoded have no hex digits to lay out; ParseExact handles them before it
		// asks for a pattern.
		return nullptr;
	}
}

bool ParsePattern(const FString& Text, const TCHAR* Pattern, FGuid& OutGuid)
{
	uint8 Bytes[16] = {};
	int32 Digit = 0;
	int32 Index = 0;
	for (; Pattern[Index]; ++Index)
	{
		if (Index >= Text.Len())
		{
			return false;
		}
		const TCHAR Ch = Text[Index];
		if (Pattern[Index] == TEXT('X'))
		{
			if (!FChar::IsHexDigit(Ch))
			{
				return false;
			}
			const uint8 Nibble = ParseHexDigit(Ch);
			// An even digit fills the high half of its byte, an odd one the low half: "A3" stores
			// 0xA0, then 0xA3.
			Bytes[Digit / 2] = uint8(Bytes[Digit / 2] | (Digit % 2 == 0 ? Nibble << 4 : Nibble));
			++Digit;
		}
		else if (Pattern[Index] == TEXT('x') ? (Ch != TEXT('x') && Ch != TEXT('X')) : Ch != Pattern[Index])
		{
			return false;
		}
	}
	// The pattern has run out here; text left over, such as a trailing blank, makes the parse
	// fail.
	if (Index != Text.Len() || Digit != 32)
	{
		return false;
	}
	OutGuid = FromBytes(Bytes);
	return true;
}

const char Base36Alphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool ParseBase36(const FString& Text, FGuid& OutGuid)
{
	// 36^24 is below 2^128 and 36^25 above it, so 25 digits can hold every GUID, but some 25-digit
	// texts are too large.
	if (Text.Len() != 25)
	{
		return false;
	}
	unsigned __int128 Value = 0;
	const unsigned __int128 Max = ~static_cast<unsigned __int128>(0);
	for (const TCHAR Ch : Text)
	{
		int32 DigitValue = -1;
		if (Ch >= TEXT('0') && Ch <= TEXT('9'))
		{
			DigitValue = Ch - TEXT('0');
		}
		else if (Ch >= TEXT('A') && Ch <= TEXT('Z'))
		{
			DigitValue = Ch - TEXT('A') + 10;
		}
		else if (Ch >= TEXT('a') && Ch <= TEXT('z'))
		{
			DigitValue = Ch - TEXT('a') + 10;
		}
		// Rearranged from Value * 36 + DigitValue > Max, so that the test itself cannot overflow.
		if (DigitValue < 0 || Value > (Max - static_cast<unsigned>(DigitValue)) / 36)
		{
			return false;
		}
		Value = Value * 36 + static_cast<unsigned>(DigitValue);
	}
	OutGuid = FGuid(uint32(Value >> 96), uint32(Value >> 64), uint32(Value >> 32), uint32(Value));
	return true;
}

bool ParseShort(const FString& Text, FGuid& OutGuid)
{
	// Sixteen bytes make 24 Base64 characters, of which the last two are padding that the short
	// form leaves out.
	if (Text.Len() != 22)
	{
		return false;
	}
	TArray<uint8> Bytes;
	if (!FBase64::Decode(Text, Bytes, EBase64Mode::UrlSafe) || Bytes.Num() != 16)
	{
		return false;
	}
	// The two spare bits of the last character must be zero, or two strings would name one GUID.
	if (!FBase64::Encode(Bytes.GetData(), 16, EBase64Mode::UrlSafe).LeftChop(2).Equals(Text, ESearchCase::CaseSensitive))
	{
		return false;
	}
	OutGuid = FromBytes(Bytes.GetData());
	return true;
}
} // namespace

// Text that fits no known layout gives an invalid GUID rather than an error, so callers have to
// check for that.
FGuid::FGuid(const FString& InGuidStr)
{
	if (!Parse(InGuidStr, *this))
	{
		Invalidate();
	}
}

uint32& FGuid::operator[](int32 Index)
{
	check(Index >= 0 && Index < 4);
	switch (Index)
	{
	case 0:
		return A;
	case 1:
		return B;
	case 2:
		return C;
	default:
		return D;
	}
}

const uint32& FGuid::operator[](int32 Index) const
{
	return const_cast<FGuid&>(*this)[Index];
}

FString FGuid::ToString(EGuidFormats Format) const
{
	switch (Format)
	{
	case EGuidFormats::DigitsLower:
		return FString::Printf(TEXT("%08x%08x%08x%08x"), A, B, C, D);
	case EGuidFormats::DigitsWithHyphens:
		// B and C are each cut in two for the hyphen groups: B = 0x12345678 prints as 1234-5678,
		// while the low half of C joins D in the last twelve digits.
		return FString::Printf(TEXT("%08X-%04X-%04X-%04X-%04X%08X"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensLower:
		return FString::Printf(TEXT("%08x-%04x-%04x-%04x-%04x%08x"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensInBraces:
		return FString::Printf(TEXT("{%08X-%04X-%04X-%04X-%04X%08X}"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::DigitsWithHyphensInParentheses:
		return FString::Printf(TEXT("(%08X-%04X-%04X-%04X-%04X%08X)"), A, B >> 16, B & 0xFFFF, C >> 16, C & 0xFFFF, D);
	case EGuidFormats::HexValuesInBraces:
		return FString::Printf(TEXT("{0x%08X,0x%04X,0x%04X,{0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X,0x%02X}}"), A, B >> 16, B & 0xFFFF, C >> 24, (C >> 16) & 0xFF, (C >> 8) & 0xFF, C & 0xFF, D >> 24, (D >> 16) & 0xFF, (D >> 8) & 0xFF, D & 0xFF);
	case EGuidFormats::UniqueObjectGuid:
		return FString::Printf(TEXT("%08X-%08X-%08X-%08X"), A, B, C, D);
	case EGuidFormats::Short:
	{
		uint8 Bytes[16];
		ToBytes(*this, Bytes);
		return FBase64::Encode(Bytes, 16, EBase64Mode::UrlSafe).LeftChop(2);
	}
	case EGuidFormats::Base36Encoded:
	{
		unsigned __int128 Value = (static_cast<unsigned __int128>(A) << 96) | (static_cast<unsigned __int128>(B) << 64) | (static_cast<unsigned __int128>(C) << 32) | D;
		TCHAR Text[26];
		// Remainders come out lowest digit first, so the buffer is filled from its end, and small
		// values keep leading zeros. A GUID of 0, 0, 0, 37 gives 23 zeros and then "11".
		for (int32 Index = 24; Index >= 0; --Index)
		{
			Text[Index] = static_cast<TCHAR>(Base36Alphabet[static_cast<int32>(Value % 36)]);
			Value /= 36;
		}
		Text[25] = 0;
		return FString(Text);
	}
	case EGuidFormats::Digits:
	default:
		return FString::Printf(TEXT("%08X%08X%08X%08X"), A, B, C, D);
	}
}

FGuid FGuid::NewGuid()
{
	// Called outside the lock, so a test source may itself create GUIDs.
	std::shared_ptr<TFunction<FGuid()>> TestSource;
	{
		FGuidSource& Source = GetGuidSource();
		std::lock_guard<std::mutex> Lock(Source.Mutex);
		// The copied pointer keeps the source alive even if another thread replaces it during the
		// call.
		TestSource = Source.Source;
	}
	if (TestSource)
	{
		// A test source's GUID is returned as it is, without the version and variant bits being
		// set.
		return (*TestSource)();
	}
	uint8 Bytes[16];
	for (;;)
	{
		// The secure generator does not fail on a working system; should it, stopping beats handing out
		// predictable ids.
		check(FSecureRandom::GetBytes(Bytes, 16));
		const FGuid Guid = WithVersion(FromBytes(Bytes), 4);
		if (Guid.IsValid())
		{
			return Guid;
		}
	}
}

// The same path and seed give the same GUID on each run. Changing the text encoding, the seed's
// byte order or the hash would change the ids, and stored ones would no longer match.
FGuid FGuid::NewDeterministicGuid(const FString& ObjectPath, uint64 Seed)
{
	const std::string Utf8 = FStringToUTF8(ObjectPath);
	FSHA1 Sha;
	Sha.Update(reinterpret_cast<const uint8*>(Utf8.data()), Utf8.size());
	uint8 SeedBytes[8];
	for (int32 Index = 0; Index < 8; ++Index)
	{
		// Lowest byte first whatever the processor: seed 0x0102 is hashed as 02 01 and six zero
		// bytes.
		SeedBytes[Index] = uint8(Seed >> (8 * Index));
	}
	Sha.Update(SeedBytes, sizeof(SeedBytes));
	Sha.Final();
	uint8 Hash[FSHA1::DigestSize];
	Sha.GetHash(Hash);
	// SHA-1 yields 20 bytes; FromBytes takes the first 16.
	return WithVersion(FromBytes(Hash), 5);
}

// Passing an empty function removes the test source, and NewGuid goes back to random ids.
void FGuid::SetNewGuidSourceForTesting(TFunction<FGuid()> Source)
{
	FGuidSource& Holder = GetGuidSource();
	std::lock_guard<std::mutex> Lock(Holder.Mutex);
	Holder.Source = Source ? std::make_shared<TFunction<FGuid()>>(MoveTemp(Source)) : nullptr;
}

// The length alone selects the layout, except at 38, where the first character tells parentheses
// from braces. Other lengths, zero included, fall to the 68-character hex-values layout, whose
// pattern refuses text that does not fit.
bool FGuid::Parse(const FString& GuidString, FGuid& OutGuid)
{
	switch (GuidString.Len())
	{
	case 32:
		return ParseExact(GuidString, EGuidFormats::Digits, OutGuid);
	case 36:
		return ParseExact(GuidString, EGuidFormats::DigitsWithHyphens, OutGuid);
	case 38:
		return ParseExact(GuidString, GuidString[0] == TEXT('(') ? EGuidFormats::DigitsWithHyphensInParentheses : EGuidFormats::DigitsWithHyphensInBraces, OutGuid);
	case 35:
		return ParseExact(GuidString, EGuidFormats::UniqueObjectGuid, OutGuid);
	case 22:
		return ParseExact(GuidString, EGuidFormats::Short, OutGuid);
	case 25:
		return ParseExact(GuidString, EGuidFormats::Base36Encoded, OutGuid);
	default:
		return ParseExact(GuidString, EGuidFormats::HexValuesInBraces, OutGuid);
	}
}

bool FGuid::ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid)
{
	// Parsed into a local first, so OutGuid keeps its old value on failure.
	FGuid Parsed;
	bool bParsed = false;
	switch (Format)
	{
	case EGuidFormats::Short:
		bParsed = ParseShort(GuidString, Parsed);
		break;
	case EGuidFormats::Base36Encoded:
		bParsed = ParseBase36(GuidString, Parsed);
		break;
	default:
	{
		const TCHAR* Pattern = GetPattern(Format);
		bParsed = Pattern && ParsePattern(GuidString, Pattern, Parsed);
		break;
	}
	}
	if (bParsed)
	{
		OutGuid = Parsed;
	}
	return bParsed;
}

FArchive& operator<<(FArchive& Ar, FGuid& Guid)
{
	// The order A, B, C, D is part of the stored data; the same line serves loading and saving.
	return Ar << Guid.A << Guid.B << Guid.C << Guid.D;
}

// GoogleTest finds this function by its name and signature and uses it to show GUIDs in test
// messages.
void PrintTo(const FGuid& Guid, std::ostream* Stream)
{
	*Stream << FStringToUTF8(Guid.ToString(EGuidFormats::DigitsWithHyphens));
}
