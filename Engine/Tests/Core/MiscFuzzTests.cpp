/*
 * Feeds random and slightly damaged input to the text parsers, path helpers and archive reader,
 * mainly to show that they return without crashing or hanging. Most results are discarded, since
 * arbitrary input has no known right answer; the checks that remain are consistency rules such as
 * a GUID surviving a round trip. Both tests seed their generator with a constant, so a failing
 * round comes back on the next run with the same standard library.
 */
#include "CoreMinimal.h"
#include "Misc/Base64.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Guid.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Misc/Timespan.h"
#include "Serialization/MemoryReader.h"
#include "UObject/NameTypes.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
// Text built from the characters the parsers care about, plus arbitrary code units, so that random
// strings often come close to valid input.
FString RandomText(std::mt19937& Random, int32 MaxLength)
{
	static const TCHAR Interesting[] = TEXT("0123456789-+:.,TZ =\"'\\/{}()xXaAfFzZ%\t\n\r");
	std::uniform_int_distribution<int32> LengthDistribution(0, MaxLength);
	std::uniform_int_distribution<int32> Choice(0, 9);
	// The bounds are inclusive and the array count includes the terminating null, hence minus 2 to
	// stop at the last real character.
	std::uniform_int_distribution<int32> InterestingIndex(0, static_cast<int32>(UE_ARRAY_COUNT(Interesting)) - 2);
	// Starts at 1 so that no null ends the text early; unpaired surrogates can occur.
	std::uniform_int_distribution<int32> AnyUnit(1, 0xFFFF);
	const int32 Length = LengthDistribution(Random);
	FString Text;
	for (int32 Index = 0; Index < Length; ++Index)
	{
		// Values 0 to 7 out of 0 to 9 pick from the list, about 80 percent of characters.
		Text += Choice(Random) < 8 ? Interesting[InterestingIndex(Random)] : static_cast<TCHAR>(AnyUnit(Random));
	}
	return Text;
}

// Randomly corrupts a valid string.
FString Mutate(std::mt19937& Random, FString Text)
{
	std::uniform_int_distribution<int32> Kind(0, 2);
	const FString Noise = RandomText(Random, 3);
	// Must come before Position is built, because an empty text would give it the invalid range 0
	// to -1.
	if (Text.IsEmpty())
	{
		return Noise;
	}
	std::uniform_int_distribution<int32> Position(0, Text.Len() - 1);
	const int32 At = Position(Random);
	switch (Kind(Random))
	{
	case 0:
		Text.RemoveAt(At, 1);
		break;
	case 1:
		Text.InsertAt(At, Noise);
		break;
	default:
		// The noise may have length 0, in which case there is no first character to take.
		Text[At] = Noise.IsEmpty() ? TEXT('?') : Noise[0];
		break;
	}
	return Text;
}
} // namespace

TEST(MiscFuzz, TextParsersSurviveRandomAndMutatedInput)
{
	std::mt19937 Random(20261221);
	const FString Seeds[] = {
		TEXT("2024-03-05T14:07:09.042+03:00"),
		TEXT("2024.03.05-14.07.09"),
		TEXT("Sun, 06 Nov 1994 08:49:37 GMT"),
		TEXT("Sunday, 06-Nov-94 08:49:37 GMT"),
		TEXT("Sun Nov  6 08:49:37 1994"),
		TEXT("-2.03:04:05.006"),
		TEXT("{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}}"),
		TEXT("01234567-89AB-CDEF-FEDC-BA9876543210"),
		TEXT("ASNFZ4mrze_-3LqYdlQyEA"),
		TEXT("Zm9vYmFy"),
		TEXT("-Key=\"quoted value\" -Flag Name=x,y"),
		TEXT("/a/b/../c/./d.txt"),
	};
	for (int32 Round = 0; Round < 4000; ++Round)
	{
		const FString Text = (Round % 2 == 0) ? RandomText(Random, 80) : Mutate(Random, Seeds[Round % UE_ARRAY_COUNT(Seeds)]);

		FDateTime Date;
		FDateTime::ParseIso8601(*Text, Date);
		FDateTime::Parse(Text, Date);
		FDateTime::ParseHttpDate(Text, Date);
		FTimespan Span;
		FTimespan::Parse(Text, Span);
		FGuid Guid;
		if (FGuid::Parse(Text, Guid))
		{
			// Whatever parses prints back as a GUID that parses to the same value.
			FGuid Again;
			EXPECT_TRUE(FGuid::Parse(Guid.ToString(EGuidFormats::DigitsWithHyphens), Again));
			EXPECT_EQ(Again, Guid);
		}
		TArray<uint8> Bytes;
		for (const EBase64Mode Mode : {EBase64Mode::Standard, EBase64Mode::UrlSafe})
		{
			// Only accepted text is checked: the size predicted from the text must match the bytes
			// actually decoded.
			if (FBase64::Decode(Text, Bytes, Mode))
			{
				EXPECT_EQ(static_cast<uint32>(Bytes.Num()), FBase64::GetDecodedDataSize(Text, Mode));
			}
		}

		FString Value;
		int32 Number = 0;
		double Real = 0;
		bool bFlag = false;
		FName Name;
		// The same key is read into each supported type, so one piece of text exercises every
		// conversion.
		FParse::Value(*Text, TEXT("key="), Value);
		FParse::Value(*Text, TEXT("key="), Number);
		FParse::Value(*Text, TEXT("key="), Real);
		FParse::Value(*Text, TEXT("key="), bFlag);
		FParse::Value(*Text, TEXT("key="), Guid);
		FParse::Value(*Text, TEXT("key="), Name);
		FParse::Param(*Text, TEXT("Flag"));
		const TCHAR* Stream = *Text;
		FString Token;
		int32 Tokens = 0;
		// The cap ends the loop even if Token stops advancing. The flag switches every third round
		// while the text source alternates every second, so both kinds of text meet both settings.
		while (FParse::Token(Stream, Token, Round % 3 == 0) && Tokens < 1000)
		{
			++Tokens;
		}
		FParse::QuotedString(*Text, Value);
		const TCHAR* Lines = *Text;
		FString Line;
		int32 LineCount = 0;
		while (FParse::Line(&Lines, Line) && LineCount < 1000)
		{
			++LineCount;
		}
		FParse::HexNumber(*Text);

		// CollapseRelativeDirectories edits its argument, so it gets a copy and Text stays intact
		// for the calls below.
		FString Path = Text;
		FPaths::CollapseRelativeDirectories(Path);
		FPaths::MakeValidFileName(Text, TEXT('_'));
		FPaths::GetBaseFilename(Text);
		FPaths::GetExtension(Text);
		FPaths::ChangeExtension(Text, TEXT("x"));
		FPaths::ValidatePath(Text);
	}
}

TEST(MiscFuzz, ArchiveReaderSurvivesRandomBytes)
{
	std::mt19937 Random(7);
	std::uniform_int_distribution<int32> Length(0, 64);
	// Drawn as int32 and narrowed later, because the standard does not allow
	// uniform_int_distribution on 8-bit types.
	std::uniform_int_distribution<int32> Byte(0, 255);
	for (int32 Round = 0; Round < 3000; ++Round)
	{
		TArray<uint8> Bytes;
		const int32 Count = Length(Random);
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Bytes.Add(static_cast<uint8>(Byte(Random)));
		}
		FMemoryReader Reader(Bytes);
		FString Text;
		TArray<FString> Texts;
		TArray<int32> Numbers;
		FName Name;
		bool bFlag = false;
		FGuid Guid;
		FDateTime Date;
		// Nothing checks for errors between reads, so later types are also read from a reader that
		// may already have failed.
		Reader << Text << Texts << Numbers << Name << bFlag << Guid << Date;
		// However wrong the data, the position must not move past the end of the buffer.
		EXPECT_LE(Reader.Tell(), Bytes.Num());

		FString Decoded;
		FFileHelper::BufferToString(Decoded, Bytes.GetData(), Bytes.Num());
	}
}
