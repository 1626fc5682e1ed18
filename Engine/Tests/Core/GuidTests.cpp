#include "CoreMinimal.h"
#include "Misc/Guid.h"
#include "Containers/Set.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>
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
const FGuid Sample(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543210u);

struct FFormatCase
{
	EGuidFormats Format;
	const TCHAR* Text;
};

const FFormatCase FormatCases[] = {
	{EGuidFormats::Digits, TEXT("0123456789ABCDEFFEDCBA9876543210")},
	{EGuidFormats::DigitsLower, TEXT("0123456789abcdeffedcba9876543210")},
	{EGuidFormats::DigitsWithHyphens, TEXT("01234567-89AB-CDEF-FEDC-BA9876543210")},
	{EGuidFormats::DigitsWithHyphensLower, TEXT("01234567-89ab-cdef-fedc-ba9876543210")},
	{EGuidFormats::DigitsWithHyphensInBraces, TEXT("{01234567-89AB-CDEF-FEDC-BA9876543210}")},
	{EGuidFormats::DigitsWithHyphensInParentheses, TEXT("(01234567-89AB-CDEF-FEDC-BA9876543210)")},
	{EGuidFormats::HexValuesInBraces, TEXT("{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}}")},
	{EGuidFormats::UniqueObjectGuid, TEXT("01234567-89ABCDEF-FEDCBA98-76543210")},
	{EGuidFormats::Short, TEXT("ASNFZ4mrze_-3LqYdlQyEA")},
};

class FGuidSourceScope
{
public:
	explicit FGuidSourceScope(TFunction<FGuid()> Source) { FGuid::SetNewGuidSourceForTesting(MoveTemp(Source)); }
	~FGuidSourceScope() { FGuid::ResetNewGuidSourceForTesting(); }
};
} // namespace

TEST(Guid, TextFormsMatchTheEngineLayouts)
{
	for (const FFormatCase& Case : FormatCases)
	{
		EXPECT_EQ(Sample.ToString(Case.Format), FString(Case.Text)) << static_cast<int>(Case.Format);
	}
	EXPECT_EQ(Sample.ToString(), Sample.ToString(EGuidFormats::Digits));
	EXPECT_EQ(LexToString(Sample), Sample.ToString());
	EXPECT_EQ(FGuid().ToString(EGuidFormats::DigitsWithHyphens), FString(TEXT("00000000-0000-0000-0000-000000000000")));
	EXPECT_EQ(Sample.ToString(EGuidFormats::Base36Encoded).Len(), 25);
}

TEST(Guid, EveryFormRoundTripsThroughParseAndParseExact)
{
	for (const FFormatCase& Case : FormatCases)
	{
		FGuid Parsed;
		EXPECT_TRUE(FGuid::Parse(Case.Text, Parsed)) << Show(Case.Text);
		EXPECT_EQ(Parsed, Sample) << Show(Case.Text);
		FGuid Exact;
		EXPECT_TRUE(FGuid::ParseExact(Case.Text, Case.Format, Exact)) << Show(Case.Text);
		EXPECT_EQ(Exact, Sample) << Show(Case.Text);
	}
	const FGuid Extremes[] = {FGuid(), FGuid(0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu), Sample};
	for (const FGuid& Guid : Extremes)
	{
		FGuid Parsed;
		EXPECT_TRUE(FGuid::Parse(Guid.ToString(EGuidFormats::Base36Encoded), Parsed));
		EXPECT_EQ(Parsed, Guid);
	}
	// Either case of hex digits is accepted.
	FGuid Mixed;
	EXPECT_TRUE(FGuid::Parse(TEXT("01234567-89aB-CdEf-FEDC-ba9876543210"), Mixed));
	EXPECT_EQ(Mixed, Sample);
}

TEST(Guid, HostileTextFailsAndLeavesTheOutputAlone)
{
	const TCHAR* const Hostile[] = {
		TEXT(""),
		TEXT("0"),
		TEXT("0123456789ABCDEFFEDCBA987654321"),
		TEXT("0123456789ABCDEFFEDCBA98765432100"),
		TEXT("0123456789ABCDEFFEDCBA987654321G"),
		TEXT("01234567-89AB-CDEF-FEDC_BA9876543210"),
		TEXT("01234567-89AB-CDEF-FEDCB-A987654321"),
		TEXT("{01234567-89AB-CDEF-FEDC-BA9876543210)"),
		TEXT("[01234567-89AB-CDEF-FEDC-BA9876543210]"),
		TEXT("{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x1}}"),
		TEXT("{0x01234567,0x89AB,0xCDEF,{0xFE,0xDC,0xBA,0x98,0x76,0x54,0x32,0x10}"),
		TEXT("01234567-89ABCDEF-FEDCBA98-7654321Z"),
		TEXT(" 0123456789ABCDEFFEDCBA9876543210"),
		TEXT("ASNFZ4mrze_-3LqYdlQyE="),
		TEXT("ASNFZ4mrze/+3LqYdlQyEA"),
		// The spare bits of the last Short character are set.
		TEXT("ASNFZ4mrze_-3LqYdlQyEB"),
		// Base36 beyond 128 bits.
		TEXT("ZZZZZZZZZZZZZZZZZZZZZZZZZ"),
		TEXT("-0000000000000000000000000"),
		TEXT("0123456789ABCDEF\x0001"
			 "EDCBA9876543210"),
	};
	for (const TCHAR* Text : Hostile)
	{
		FGuid Out = Sample;
		EXPECT_FALSE(FGuid::Parse(Text, Out)) << FString(Text).Len();
		EXPECT_EQ(Out, Sample);
	}
	FGuid Out = Sample;
	EXPECT_FALSE(FGuid::ParseExact(TEXT("0123456789ABCDEFFEDCBA9876543210"), EGuidFormats::DigitsWithHyphens, Out));
	EXPECT_EQ(Out, Sample);
	EXPECT_FALSE(FGuid(FString(TEXT("not a guid"))).IsValid());
}

TEST(Guid, NewGuidIsRandomVersionFour)
{
	TSet<FGuid> Seen;
	for (int32 Index = 0; Index < 200; ++Index)
	{
		const FGuid Guid = FGuid::NewGuid();
		ASSERT_TRUE(Guid.IsValid());
		const FString Text = Guid.ToString(EGuidFormats::DigitsWithHyphens);
		EXPECT_EQ(Text[14], TEXT('4')) << Show(Text);
		EXPECT_TRUE(Text[19] == TEXT('8') || Text[19] == TEXT('9') || Text[19] == TEXT('A') || Text[19] == TEXT('B')) << Show(Text);
		Seen.Add(Guid);
	}
	EXPECT_EQ(Seen.Num(), 200);
}

TEST(Guid, TestSourceMakesIdsDeterministicUntilReset)
{
	{
		uint32 Counter = 0;
		FGuidSourceScope Scope([&Counter]()
							   { return FGuid(0, 0, 0, ++Counter); });
		EXPECT_EQ(FGuid::NewGuid(), FGuid(0, 0, 0, 1));
		EXPECT_EQ(FGuid::NewGuid(), FGuid(0, 0, 0, 2));
	}
	{
		// A source that keeps its own state advances it.
		FGuidSourceScope Scope([Counter = 10u]() mutable
							   { return FGuid(0, 0, 0, ++Counter); });
		EXPECT_EQ(FGuid::NewGuid(), FGuid(0, 0, 0, 11));
		EXPECT_EQ(FGuid::NewGuid(), FGuid(0, 0, 0, 12));
	}
	const FGuid Random = FGuid::NewGuid();
	EXPECT_NE(Random, FGuid(0, 0, 0, 3));
	EXPECT_EQ(Random.ToString(EGuidFormats::DigitsWithHyphens)[14], TEXT('4'));
}

TEST(Guid, ComparisonIndexingAndInvalidation)
{
	EXPECT_TRUE(FGuid(1, 0, 0, 0) < FGuid(2, 0, 0, 0));
	EXPECT_TRUE(FGuid(1, 2, 0, 0) < FGuid(1, 3, 0, 0));
	EXPECT_TRUE(FGuid(1, 2, 3, 4) < FGuid(1, 2, 3, 5));
	EXPECT_FALSE(FGuid(1, 2, 3, 5) < FGuid(1, 2, 3, 4));
	EXPECT_FALSE(Sample < Sample);
	EXPECT_NE(Sample, FGuid(0x01234567u, 0x89ABCDEFu, 0xFEDCBA98u, 0x76543211u));

	FGuid Guid = Sample;
	EXPECT_EQ(Guid[0], 0x01234567u);
	EXPECT_EQ(Guid[3], 0x76543210u);
	Guid[2] = 7;
	EXPECT_EQ(Guid.C, 7u);
	EXPECT_TRUE(Guid.IsValid());
	Guid.Invalidate();
	EXPECT_FALSE(Guid.IsValid());
	EXPECT_EQ(Guid, FGuid());
	EXPECT_EQ(GetTypeHash(Sample), GetTypeHash(FGuid(Sample)));
}

TEST(Guid, DeterministicGuidDependsOnPathAndSeed)
{
	const FGuid First = FGuid::NewDeterministicGuid(TEXT("/Game/Maps/Room"));
	EXPECT_EQ(First, FGuid::NewDeterministicGuid(TEXT("/Game/Maps/Room")));
	EXPECT_NE(First, FGuid::NewDeterministicGuid(TEXT("/Game/Maps/Room2")));
	EXPECT_NE(First, FGuid::NewDeterministicGuid(TEXT("/Game/Maps/Room"), 1));
	EXPECT_TRUE(First.IsValid());
}

TEST(Guid, ArchiveRoundTrip)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	FGuid Saved = Sample;
	Writer << Saved;
	EXPECT_EQ(Bytes.Num(), 16);
	EXPECT_EQ(Bytes[0], 0x67);
	FMemoryReader Reader(Bytes);
	FGuid Loaded;
	Reader << Loaded;
	EXPECT_FALSE(Reader.IsError());
	EXPECT_EQ(Loaded, Sample);
}
