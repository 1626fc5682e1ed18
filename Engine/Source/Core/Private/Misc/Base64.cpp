/*
 * Converts bytes and text to Base64 and back, in the standard and the URL-safe alphabet. The
 * encoding overloads all end in the pointer version, which always pads its output. Decoding first
 * runs Measure, which judges the layout and computes the size without checking the characters; the
 * decode loop then rejects characters outside the chosen alphabet. The array overload sizes its
 * buffer from Measure before calling the pointer version, and the string overload builds on the
 * array one.
 */
#include "Misc/Base64.h"
#include "Containers/StringConv.h"

namespace
{
const char StandardAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char UrlSafeAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Returns the 6-bit value, or -1 for a character outside the alphabet. '=' also gives -1, so
// padding in the middle of the data makes decoding fail.
int32 DecodeChar(TCHAR Ch, EBase64Mode Mode)
{
	if (Ch >= TEXT('A') && Ch <= TEXT('Z'))
	{
		return Ch - TEXT('A');
	}
	if (Ch >= TEXT('a') && Ch <= TEXT('z'))
	{
		return Ch - TEXT('a') + 26;
	}
	if (Ch >= TEXT('0') && Ch <= TEXT('9'))
	{
		return Ch - TEXT('0') + 52;
	}
	if (Mode == EBase64Mode::Standard)
	{
		return Ch == TEXT('+') ? 62 : (Ch == TEXT('/') ? 63 : -1);
	}
	return Ch == TEXT('-') ? 62 : (Ch == TEXT('_') ? 63 : -1);
}

// The number of data characters and the decoded size, or false when the layout is not valid Base64.
bool Measure(const TCHAR* Source, uint32 Length, EBase64Mode Mode, uint32& OutDataChars, uint32& OutDecodedSize)
{
	uint32 Padding = 0;
	// At most two '=' are taken as padding; a third stays among the data characters, where
	// DecodeChar rejects it.
	while (Padding < 2 && Padding < Length && Source[Length - 1 - Padding] == TEXT('='))
	{
		++Padding;
	}
	const uint32 DataChars = Length - Padding;
	// Padding may be left out only in URL-safe mode; otherwise the text must consist of full
	// groups of four.
	if (Padding > 0 || Mode == EBase64Mode::Standard)
	{
		if (Length % 4 != 0)
		{
			return false;
		}
	}
	else if (DataChars % 4 == 1)
	{
		// A single leftover character carries 6 bits, too few for a byte.
		return false;
	}
	const uint32 Remainder = DataChars % 4;
	// A padded final group has exactly the padding its data needs.
	if (Padding > 0 && Remainder + Padding != 4)
	{
		return false;
	}
	OutDataChars = DataChars;
	// Two leftover characters yield one byte and three yield two: "TWE=" has three data
	// characters, so its size is 0 * 3 + 2.
	OutDecodedSize = (DataChars / 4) * 3 + (Remainder == 0 ? 0 : Remainder - 1);
	return true;
}
} // namespace

FString FBase64::Encode(const uint8* Source, uint32 Length, EBase64Mode Mode)
{
	const char* Alphabet = Mode == EBase64Mode::UrlSafe ? UrlSafeAlphabet : StandardAlphabet;
	FString Result;
	if (!Source || Length == 0)
	{
		return Result;
	}
	Result.Reserve(static_cast<int32>(GetEncodedDataSize(Length)));
	uint32 Index = 0;
	for (; Index + 3 <= Length; Index += 3)
	{
		// Packs three bytes into 24 bits and reads them as four 6-bit indices, highest first:
		// "Man" becomes "TWFu".
		const uint32 Group = (uint32(Source[Index]) << 16) | (uint32(Source[Index + 1]) << 8) | uint32(Source[Index + 2]);
		Result += static_cast<TCHAR>(Alphabet[(Group >> 18) & 63]);
		Result += static_cast<TCHAR>(Alphabet[(Group >> 12) & 63]);
		Result += static_cast<TCHAR>(Alphabet[(Group >> 6) & 63]);
		Result += static_cast<TCHAR>(Alphabet[Group & 63]);
	}
	const uint32 Left = Length - Index;
	if (Left > 0)
	{
		// Missing bytes count as zero bits. One leftover byte gives two characters and "==", two
		// give three characters and "=".
		uint32 Group = uint32(Source[Index]) << 16;
		if (Left == 2)
		{
			Group |= uint32(Source[Index + 1]) << 8;
		}
		Result += static_cast<TCHAR>(Alphabet[(Group >> 18) & 63]);
		Result += static_cast<TCHAR>(Alphabet[(Group >> 12) & 63]);
		Result += Left == 2 ? static_cast<TCHAR>(Alphabet[(Group >> 6) & 63]) : TEXT('=');
		Result += TEXT('=');
	}
	return Result;
}

FString FBase64::Encode(const TArray<uint8>& Source, EBase64Mode Mode)
{
	return Encode(Source.GetData(), static_cast<uint32>(Source.Num()), Mode);
}

FString FBase64::Encode(const FString& Source, EBase64Mode Mode)
{
	// Text is encoded as its UTF-8 bytes, which the decoding overload for FString converts back.
	const std::string Utf8 = FStringToUTF8(Source);
	return Encode(reinterpret_cast<const uint8*>(Utf8.data()), static_cast<uint32>(Utf8.size()), Mode);
}

uint32 FBase64::GetDecodedDataSize(const FString& Source, EBase64Mode Mode)
{
	return GetDecodedDataSize(*Source, static_cast<uint32>(Source.Len()), Mode);
}

uint32 FBase64::GetDecodedDataSize(const TCHAR* Source, uint32 Length, EBase64Mode Mode)
{
	uint32 DataChars = 0;
	uint32 DecodedSize = 0;
	if (!Source || !Measure(Source, Length, Mode, DataChars, DecodedSize))
	{
		// Zero stands for a malformed layout as well as for empty input, so it cannot serve alone
		// as an error test.
		return 0;
	}
	return DecodedSize;
}

bool FBase64::Decode(const TCHAR* Source, uint32 Length, uint8* Dest, EBase64Mode Mode)
{
	// Empty input succeeds before the pointer checks, so null pointers are accepted here; the
	// array overload relies on this when its buffer is empty.
	if (Length == 0)
	{
		return true;
	}
	uint32 DataChars = 0;
	uint32 DecodedSize = 0;
	// Dest must have room for GetDecodedDataSize bytes, as its capacity is not passed in. If a bad
	// character turns up later, earlier groups have already been written.
	if (!Source || !Dest || !Measure(Source, Length, Mode, DataChars, DecodedSize))
	{
		return false;
	}
	uint32 Out = 0;
	uint32 Group = 0;
	uint32 InGroup = 0;
	for (uint32 Index = 0; Index < DataChars; ++Index)
	{
		const int32 Value = DecodeChar(Source[Index], Mode);
		if (Value < 0)
		{
			return false;
		}
		Group = (Group << 6) | static_cast<uint32>(Value);
		if (++InGroup == 4)
		{
			Dest[Out++] = uint8(Group >> 16);
			Dest[Out++] = uint8(Group >> 8);
			Dest[Out++] = uint8(Group);
			Group = 0;
			InGroup = 0;
		}
	}
	// Two characters hold 12 bits, of which the low 4 are filler; three hold 18 bits with 2 of
	// filler. The shifts drop that filler.
	if (InGroup == 2)
	{
		Dest[Out++] = uint8(Group >> 4);
	}
	else if (InGroup == 3)
	{
		Dest[Out++] = uint8(Group >> 10);
		Dest[Out++] = uint8(Group >> 2);
	}
	return Out == DecodedSize;
}

bool FBase64::Decode(const FString& Source, TArray<uint8>& OutDest, EBase64Mode Mode)
{
	OutDest.Reset();
	uint32 DataChars = 0;
	uint32 DecodedSize = 0;
	if (!Measure(*Source, static_cast<uint32>(Source.Len()), Mode, DataChars, DecodedSize))
	{
		return false;
	}
	OutDest.SetNumUninitialized(static_cast<int32>(DecodedSize));
	if (!Decode(*Source, static_cast<uint32>(Source.Len()), OutDest.GetData(), Mode))
	{
		// The array may be partly uninitialised at this point, so it is emptied before failure is
		// reported.
		OutDest.Reset();
		return false;
	}
	return true;
}

bool FBase64::Decode(const FString& Source, FString& OutDest, EBase64Mode Mode)
{
	TArray<uint8> Bytes;
	if (!Decode(Source, Bytes, Mode))
	{
		// OutDest keeps its old text on failure, unlike the array overload, which clears its
		// output.
		return false;
	}
	OutDest = UTF8ToFString(std::string_view(reinterpret_cast<const char*>(Bytes.GetData()), static_cast<size_t>(Bytes.Num())));
	return true;
}
