/*
 * Checks how the current culture affects number parsing, number and memory-size text, case mapping
 * and the change event. The current culture is process-wide state, so the fixture puts it back to
 * "en" around each test. Most tests walk a table of cases, switching culture or passing one
 * explicitly, and compare the result with literal text. Identifier comparisons are checked to stay
 * the same under Turkish, whose dotted and dotless i break ordinary case folding.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
class CultureTest : public ::testing::Test
{
protected:
	// Tests rely on starting from "en": the first step of the event test expects no notification
	// for setting it again.
	void SetUp() override { FInternationalization::Get().SetCurrentCulture(TEXT("en")); }
	void TearDown() override { FInternationalization::Get().SetCurrentCulture(TEXT("en")); }
};

// Expected is read only when bParses is true. For refused text the output must keep the value it
// had before the call.
struct FParseCase
{
	const TCHAR* Culture;
	const TCHAR* Text;
	bool bGrouping;
	bool bParses;
	double Expected;
};

struct FMemoryCase
{
	const TCHAR* Culture;
	uint64 Bytes;
	EMemoryUnitStandard Standard;
	const TCHAR* Expected;
};
} // namespace

TEST_F(CultureTest, CultureChangedFiresOncePerRealChange)
{
	int32 Calls = 0;
	FString SeenCulture;
	// The listener captures locals by reference, so it has to be removed before this test returns.
	// Otherwise the culture reset in TearDown would call into a dead stack frame.
	const FDelegateHandle Handle = FInternationalization::Get().OnCultureChanged().AddLambda([&]()
																							 {
		++Calls;
		SeenCulture = FInternationalization::Get().GetCurrentCulture()->GetName(); });

	struct FStep
	{
		const TCHAR* Culture;
		bool bAccepted;
		int32 CallsAfter;
	};
	// The count rises only when the resulting name differs from the current one. " TR " is trimmed
	// and matched without case, so it is still "tr", while "tr-TR" is a separate culture and
	// "tr_TR" is the same one spelled differently. Refused names leave both the culture and the
	// count alone.
	const FStep Steps[] = {
		{TEXT("en"), true, 0},
		{TEXT("tr"), true, 1},
		{TEXT("tr"), true, 1},
		{TEXT(" TR "), true, 1},
		{TEXT("tr-TR"), true, 2},
		{TEXT("tr_TR"), true, 2},
		{TEXT("xx"), false, 2},
		{TEXT(""), false, 2},
		{TEXT("en"), true, 3},
	};
	for (const FStep& Step : Steps)
	{
		EXPECT_EQ(FInternationalization::Get().SetCurrentCulture(Step.Culture), Step.bAccepted) << FStringToUTF8(Step.Culture);
		EXPECT_EQ(Calls, Step.CallsAfter) << FStringToUTF8(Step.Culture);
	}
	EXPECT_EQ(SeenCulture, TEXT("en"));

	FInternationalization::Get().OnCultureChanged().Remove(Handle);
	// A real change from "en" to "tr", so a count still at 3 proves that the removed listener was
	// not called.
	FInternationalization::Get().SetCurrentCulture(TEXT("tr"));
	EXPECT_EQ(Calls, 3);
}

TEST_F(CultureTest, NumbersAreWrittenWithTheCulturesSeparators)
{
	FNumberFormattingOptions Options;
	// At least one and at most two fractional digits are written, so 2.5 needs neither padding nor
	// rounding. The calls without options use the defaults, which do group thousands.
	Options.SetUseGrouping(false).SetMinimumFractionalDigits(1).SetMaximumFractionalDigits(2);
	EXPECT_EQ(FText::AsNumber(2.5, &Options).ToString(), TEXT("2.5"));
	EXPECT_EQ(FText::AsNumber(1234.5).ToString(), TEXT("1,234.5"));
	FInternationalization::Get().SetCurrentCulture(TEXT("tr"));
	EXPECT_EQ(FText::AsNumber(2.5, &Options).ToString(), TEXT("2,5"));
	EXPECT_EQ(FText::AsNumber(1234.5).ToString(), TEXT("1.234,5"));
}

TEST_F(CultureTest, NumbersParseWithTheCulturesSeparators)
{
	// With grouping on, the first group has one to three digits and each later one exactly three:
	// "12,345,678" passes, while "1234,567", "1,23" and "1,2345" fail. A leading decimal separator
	// is accepted but a trailing one is not. Exponents and digits outside ASCII are refused.
	const FParseCase Cases[] = {
		{TEXT("en"), TEXT("2.5"), true, true, 2.5},
		{TEXT("tr"), TEXT("2,5"), true, true, 2.5},
		// A separator that only groups digits never stands for a decimal one.
		{TEXT("en"), TEXT("2,5"), true, false, 0.0},
		{TEXT("tr"), TEXT("2.5"), true, false, 0.0},
		{TEXT("en"), TEXT("1,234.5"), true, true, 1234.5},
		{TEXT("tr"), TEXT("1.234,5"), true, true, 1234.5},
		{TEXT("en"), TEXT("12,345,678"), true, true, 12345678.0},
		{TEXT("en"), TEXT("1234,567"), true, false, 0.0},
		{TEXT("en"), TEXT("1,23"), true, false, 0.0},
		{TEXT("en"), TEXT("1,2345"), true, false, 0.0},
		{TEXT("en"), TEXT("1,234"), false, false, 0.0},
		{TEXT("en"), TEXT("1234.5"), false, true, 1234.5},
		{TEXT("en"), TEXT("-3.25"), true, true, -3.25},
		{TEXT("tr"), TEXT("-0,5"), true, true, -0.5},
		{TEXT("en"), TEXT("+4"), true, true, 4.0},
		{TEXT("en"), TEXT(".5"), true, true, 0.5},
		{TEXT("tr"), TEXT("  7,0  "), true, true, 7.0},
		{TEXT("en"), TEXT("7."), true, false, 0.0},
		{TEXT("en"), TEXT(""), true, false, 0.0},
		{TEXT("en"), TEXT("-"), true, false, 0.0},
		{TEXT("en"), TEXT("abc"), true, false, 0.0},
		{TEXT("en"), TEXT("1e5"), true, false, 0.0},
		{TEXT("en"), TEXT("١٢"), true, false, 0.0},
	};
	for (const FParseCase& Case : Cases)
	{
		const FCulturePtr Culture = FInternationalization::Get().GetCulture(Case.Culture);
		// The odd starting value makes an unwanted write visible: after a refusal the test expects
		// exactly -999 again.
		double Value = -999.0;
		const FNumberParsingOptions& Options = Case.bGrouping ? FNumberParsingOptions::DefaultWithGrouping() : FNumberParsingOptions::DefaultNoGrouping();
		EXPECT_EQ(FastDecimalFormat::StringToNumber(Case.Text, Value, Options, Culture), Case.bParses) << FStringToUTF8(Case.Culture) << " '" << FStringToUTF8(Case.Text) << "'";
		EXPECT_EQ(Value, Case.bParses ? Case.Expected : -999.0) << FStringToUTF8(Case.Culture) << " '" << FStringToUTF8(Case.Text) << "'";
	}

	// Without a culture the current one applies.
	FInternationalization::Get().SetCurrentCulture(TEXT("tr"));
	double Value = 0.0;
	EXPECT_TRUE(FastDecimalFormat::StringToNumber(FString(TEXT("2,5")), Value));
	EXPECT_EQ(Value, 2.5);

	// The partial form says how far it read.
	const FString Partial = TEXT("12,75 cm");
	int32 ParsedLen = 0;
	// This form accepts trailing text. It stops at the space, so "12,75" gives 12.75 and a length
	// of 5, in the comma notation of the Turkish culture set above.
	ASSERT_TRUE(FastDecimalFormat::StringToNumber(*Partial, Partial.Len(), FInternationalization::Get().GetCurrentCulture()->GetDecimalNumberFormattingRules(), FNumberParsingOptions::DefaultWithGrouping(), Value, &ParsedLen));
	EXPECT_EQ(Value, 12.75);
	EXPECT_EQ(ParsedLen, 5);
}

TEST_F(CultureTest, MemorySizesUseSiStepsAndTheCulturesNumbers)
{
	// SI steps by 1000 and IEC by 1024, so 1023 bytes are still plain bytes under IEC and get a
	// group separator. At most three fractional digits are kept with rounding: 1234567 / 1000000
	// becomes 1.235. The 18.447 EB case is the largest uint64.
	const FMemoryCase Cases[] = {
		{TEXT("en"), 0, EMemoryUnitStandard::SI, TEXT("0 B")},
		{TEXT("en"), 999, EMemoryUnitStandard::SI, TEXT("999 B")},
		{TEXT("en"), 1000, EMemoryUnitStandard::SI, TEXT("1 KB")},
		{TEXT("en"), 1500, EMemoryUnitStandard::SI, TEXT("1.5 KB")},
		{TEXT("tr"), 1500, EMemoryUnitStandard::SI, TEXT("1,5 KB")},
		{TEXT("en"), 1234567, EMemoryUnitStandard::SI, TEXT("1.235 MB")},
		{TEXT("en"), 5000000000ULL, EMemoryUnitStandard::SI, TEXT("5 GB")},
		{TEXT("en"), 2000000000000ULL, EMemoryUnitStandard::SI, TEXT("2 TB")},
		{TEXT("en"), 18446744073709551615ULL, EMemoryUnitStandard::SI, TEXT("18.447 EB")},
		{TEXT("en"), 1023, EMemoryUnitStandard::IEC, TEXT("1,023 B")},
		{TEXT("en"), 1536, EMemoryUnitStandard::IEC, TEXT("1.5 KiB")},
		{TEXT("tr"), 3 * 1024 * 1024, EMemoryUnitStandard::IEC, TEXT("3 MiB")},
	};
	for (const FMemoryCase& Case : Cases)
	{
		FInternationalization::Get().SetCurrentCulture(Case.Culture);
		EXPECT_EQ(FText::AsMemory(Case.Bytes, Case.Standard).ToString(), Case.Expected) << Case.Bytes;
	}
	FInternationalization::Get().SetCurrentCulture(TEXT("en"));
	FNumberFormattingOptions OneDigit;
	OneDigit.SetMaximumFractionalDigits(1);
	EXPECT_EQ(FText::AsMemory(1234567, &OneDigit).ToString(), TEXT("1.2 MB"));
	// The culture argument wins over the current one, which is "en" here, so the decimal separator
	// is a comma.
	EXPECT_EQ(FText::AsMemory(1500, nullptr, FInternationalization::Get().GetCulture(TEXT("tr"))).ToString(), TEXT("1,5 KB"));
}

TEST_F(CultureTest, TurkishCultureLeavesIdentifierComparisonsAlone)
{
	FInternationalization::Get().SetCurrentCulture(TEXT("tr"));
	// FString keys fold ASCII only, whatever the culture.
	EXPECT_TRUE(FString(TEXT("FILE")) == FString(TEXT("file")));
	EXPECT_FALSE(FString(TEXT("FİLE")) == FString(TEXT("file")));
	EXPECT_FALSE(FString(TEXT("FILE")) == FString(TEXT("fıle")));
	EXPECT_EQ(FName(TEXT("Title")), FName(TEXT("TITLE")));
	// Display text does follow the culture.
	EXPECT_EQ(FText::FromString(TEXT("file")).ToUpper().ToString(), TEXT("FİLE"));
}
