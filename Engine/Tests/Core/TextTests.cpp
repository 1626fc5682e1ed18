/*
 * Checks FText through its displayed strings: construction, identity, comparison, case mapping,
 * culture switching, pattern formatting and number output. The tests share one piece of
 * process-wide state, the current culture, which the fixture sets to English around each test; a
 * test that needs Turkish switches in its body and formats again after the switch. Formatted
 * results are compared as whole strings, so separators, signs and digit counts all matter. The
 * larger tests run a table of inputs through a single call.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// LOCTEXT takes its namespace from this macro, so it has to be defined before the first LOCTEXT
// below. BasicsAndFlags reads the same string back as the namespace of its "Open" text.
#define LOCTEXT_NAMESPACE "TextTests"

namespace
{
// Every test starts and ends in English so the culture never leaks between tests.
class TextTest : public ::testing::Test
{
protected:
	// A fatal failure in SetUp keeps the test body from running, so no test reports wrong
	// separators merely because English could not be selected.
	void SetUp() override { ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en"))); }
	// Runs even when a fatal assertion has left the test body early, which is why tests that end
	// in Turkish need not switch back themselves.
	void TearDown() override { FInternationalization::Get().SetCurrentCulture(TEXT("en")); }

	// Compares the displayed string and reports both sides as UTF-8, because TCHAR text would not
	// print readably through gtest's narrow stream. Context tells apart the many calls within one
	// test. The check is non-fatal, so the remaining cases of a table still run after a mismatch.
	static void ExpectText(const FText& Actual, const TCHAR* Expected, const char* Context)
	{
		EXPECT_TRUE(Actual.ToString().Equals(Expected)) << Context << ": got " << FStringToUTF8(Actual.ToString()) << ", expected " << FStringToUTF8(FString(Expected));
	}
};
} // namespace

TEST_F(TextTest, BasicsAndFlags)
{
	EXPECT_TRUE(FText().IsEmpty());
	EXPECT_TRUE(FText::GetEmpty().IsEmpty());
	// The no-break space U+00A0 has to count as whitespace too, not just the ASCII blank and tab.
	EXPECT_TRUE(FText::FromString(TEXT(" \t\u00A0")).IsEmptyOrWhitespace());
	EXPECT_FALSE(FText::FromString(TEXT(" x ")).IsEmptyOrWhitespace());
	EXPECT_TRUE(FText::FromString(TEXT("Salon")).ToString().Equals(TEXT("Salon")));
	// FName splits a trailing _2 into a base name and a number, so this checks that the text puts
	// the two back together.
	EXPECT_TRUE(FText::FromName(FName(TEXT("TextTestsName_2"))).ToString().Equals(TEXT("TextTestsName_2")));
	EXPECT_TRUE(FText::FromName(NAME_None).ToString().Equals(TEXT("None")));
	EXPECT_TRUE(FText::AsCultureInvariant(TEXT("ID-42")).IsCultureInvariant());
	EXPECT_TRUE(INVTEXT("inv").IsCultureInvariant());

	const FText Literal = NSLOCTEXT("Menu", "Save", "Save project");
	EXPECT_TRUE(Literal.ToString().Equals(TEXT("Save project")));
	EXPECT_FALSE(Literal.IsCultureInvariant());
	FString Namespace;
	FString Key;
	// Namespace and Key are out parameters that the later calls reuse. The fatal check stops the
	// test before it would compare strings that were not filled in.
	ASSERT_TRUE(Literal.GetNamespaceAndKey(Namespace, Key));
	EXPECT_TRUE(Namespace.Equals(TEXT("Menu")));
	EXPECT_TRUE(Key.Equals(TEXT("Save")));
	const FText Local = LOCTEXT("Open", "Open");
	ASSERT_TRUE(Local.GetNamespaceAndKey(Namespace, Key));
	EXPECT_TRUE(Namespace.Equals(TEXT("TextTests")));
	// Text made from a plain string has no localization identity to report, so the call returns
	// false.
	EXPECT_FALSE(FText::FromString(TEXT("x")).GetNamespaceAndKey(Namespace, Key));
	EXPECT_FALSE(Literal.IsFromStringTable());
}

TEST_F(TextTest, EqualityComparisonAndIdentity)
{
	const FText Upper = FText::FromString(TEXT("Kitchen"));
	const FText Lower = FText::FromString(TEXT("kitchen"));
	EXPECT_FALSE(Upper.EqualTo(Lower));
	EXPECT_TRUE(Upper.EqualToCaseIgnored(Lower));
	EXPECT_TRUE(Upper.EqualTo(FText::FromString(TEXT("Kitchen"))));
	// Plain code-unit order would put "Banana" first, since 'B' is 0x42 and 'a' is 0x61. The
	// comparison has to look at the letter before its case.
	EXPECT_LT(FText::FromString(TEXT("apple")).CompareTo(FText::FromString(TEXT("Banana"))), 0);
	EXPECT_GT(FText::FromString(TEXT("Banana")).CompareTo(FText::FromString(TEXT("apple"))), 0);
	// With equal letters, case breaks the tie and lowercase sorts first; once case is ignored, the
	// tie remains and the result is exactly 0.
	EXPECT_LT(Lower.CompareTo(Upper), 0);
	EXPECT_EQ(Lower.CompareToCaseIgnored(Upper), 0);
	EXPECT_TRUE(FText::FromString(TEXT("ÇAY")).EqualToCaseIgnored(FText::FromString(TEXT("çay"))));

	const FText Copy = Upper;
	// A copy is identical to its source, while separately created text with the same characters is
	// not, unless the flag asks for invariant text to be compared by its characters.
	EXPECT_TRUE(Copy.IdenticalTo(Upper));
	EXPECT_FALSE(FText::FromString(TEXT("Kitchen")).IdenticalTo(Upper));
	EXPECT_TRUE(FText::FromString(TEXT("Kitchen")).IdenticalTo(Upper, ETextIdenticalModeFlags::LexicalCompareInvariants));
	EXPECT_TRUE(NSLOCTEXT("Menu", "Save", "Save").IdenticalTo(NSLOCTEXT("Menu", "Save", "Save")));
	// Identity of localized text includes the key: both sides display "Save", yet Save and SaveAs
	// are different entries.
	EXPECT_FALSE(NSLOCTEXT("Menu", "Save", "Save").IdenticalTo(NSLOCTEXT("Menu", "SaveAs", "Save")));
	EXPECT_TRUE(FText().IdenticalTo(FText::GetEmpty()));
}

TEST_F(TextTest, CaseMappingFollowsTheCulture)
{
	// Holds both the dotted i and the dotless ı, on which the two cultures disagree: English maps
	// both to I, Turkish maps i to İ and ı to I. Using one text object for both shows that ToUpper
	// reads the culture when it is called.
	const FText Word = FText::FromString(TEXT("istif ılık"));
	ExpectText(Word.ToUpper(), TEXT("ISTIF ILIK"), "en upper");
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("tr")));
	ExpectText(Word.ToUpper(), TEXT("İSTİF ILIK"), "tr upper");
	ExpectText(FText::FromString(TEXT("IŞIK İÇİN")).ToLower(), TEXT("ışık için"), "tr lower");
	ExpectText(FText::FromString(TEXT("Çöğüş")).ToUpper(), TEXT("ÇÖĞÜŞ"), "tr upper latin");
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	ExpectText(FText::FromString(TEXT("ÇÖĞÜŞ Дом")).ToLower(), TEXT("çöğüş дом"), "en lower");
	// FString stays ASCII whatever the culture.
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("tr")));
	EXPECT_TRUE(FString(TEXT("istif")).ToUpper().Equals(TEXT("ISTIF")));
}

TEST_F(TextTest, CulturesAndTheirNumberFormats)
{
	FInternationalization& I18N = FInternationalization::Get();
	EXPECT_TRUE(I18N.GetCurrentCulture()->GetName().Equals(TEXT("en")));
	EXPECT_EQ(I18N.GetCurrentCulture()->GetDecimalNumberFormattingRules().DecimalSeparatorCharacter, TEXT('.'));

	ASSERT_TRUE(I18N.SetCurrentCulture(TEXT("tr-TR")));
	// Held until the end of the test, where its rules are read again after the current culture has
	// moved on to en-US.
	const FCultureRef Turkish = I18N.GetCurrentCulture();
	EXPECT_TRUE(Turkish->GetName().Equals(TEXT("tr-TR")));
	EXPECT_TRUE(Turkish->GetTwoLetterISOLanguageName().Equals(TEXT("tr")));
	EXPECT_FALSE(Turkish->GetDisplayName().IsEmpty());
	EXPECT_EQ(Turkish->GetDecimalNumberFormattingRules().DecimalSeparatorCharacter, TEXT(','));
	EXPECT_EQ(Turkish->GetDecimalNumberFormattingRules().GroupingSeparatorCharacter, TEXT('.'));

	// Unknown names fail and keep the current culture.
	const TCHAR* const Unknown[] = {TEXT("xx"), TEXT(""), TEXT("fr-FR"), TEXT("en-"), TEXT("en-USA1"), TEXT("english")};
	// tr-TR is current throughout this loop, so the name check after each refusal shows that
	// nothing changed. Near misses such as "en-" and "en-USA1" must not fall back to the known
	// "en".
	for (const TCHAR* Name : Unknown)
	{
		EXPECT_FALSE(I18N.SetCurrentCulture(Name)) << FStringToUTF8(FString(Name));
		EXPECT_TRUE(I18N.GetCurrentCulture()->GetName().Equals(TEXT("tr-TR")));
	}
	// Lookup ignores case, takes an underscore for a hyphen and drops an encoding suffix. The
	// order matters: tr_TR.UTF-8 comes last, so the name read after the loop has to be tr-TR.
	const TCHAR* const Known[] = {TEXT("en"), TEXT("EN-us"), TEXT("en_GB"), TEXT("tr"), TEXT("tr_TR.UTF-8")};
	for (const TCHAR* Name : Known)
	{
		EXPECT_TRUE(I18N.SetCurrentCulture(Name)) << FStringToUTF8(FString(Name));
	}
	EXPECT_TRUE(I18N.GetCurrentCulture()->GetName().Equals(TEXT("tr-TR")));
	ASSERT_TRUE(I18N.SetCurrentCulture(TEXT("EN-us")));
	// The name comes back in its canonical spelling, not as it was passed in.
	EXPECT_TRUE(I18N.GetCurrentCulture()->GetName().Equals(TEXT("en-US")));
	EXPECT_TRUE(I18N.GetCurrentCulture()->GetDisplayName().Equals(TEXT("English (United States)")));
	// A culture handed out earlier is unchanged by a switch.
	EXPECT_EQ(Turkish->GetDecimalNumberFormattingRules().DecimalSeparatorCharacter, TEXT(','));
}

TEST_F(TextTest, FormatOrderedAndNamedInBothCultures)
{
	// The words of the pattern stay the same in both cultures while the numbers follow the
	// culture: 1234.5 shows as 1,234.5 in English and as 1.234,5 in Turkish.
	const FText Pattern = LOCTEXT("Area", "{0} has {1} m² and {2} rooms");
	ExpectText(FText::Format(Pattern, FText::FromString(TEXT("Flat")), 1234.5, 12000), TEXT("Flat has 1,234.5 m² and 12,000 rooms"), "en ordered");

	FFormatNamedArguments Named;
	Named.Add(TEXT("Room"), FText::FromString(TEXT("Salon")));
	Named.Add(TEXT("Width"), 3.25f);
	Named.Add(TEXT("Count"), int64(-4500));
	// {count} finds the argument added as "Count", so names are matched without regard to case,
	// and {Room} may be used more than once.
	const FText NamedPattern = LOCTEXT("Named", "{Room}: {Width} m, {count}, {Room}");
	ExpectText(FText::Format(NamedPattern, Named), TEXT("Salon: 3.25 m, -4,500, Salon"), "en named");

	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("tr")));
	ExpectText(FText::Format(Pattern, FText::FromString(TEXT("Daire")), 1234.5, 12000), TEXT("Daire has 1.234,5 m² and 12.000 rooms"), "tr ordered");
	// The arguments hold numbers rather than finished text, so the same Named object now gives
	// 3,25 and -4.500.
	ExpectText(FText::Format(NamedPattern, Named), TEXT("Salon: 3,25 m, -4.500, Salon"), "tr named");

	FFormatOrderedArguments Ordered;
	Ordered.Add(FText::FromString(TEXT("a")));
	Ordered.Add(FString(TEXT("b")));
	// A placeholder picks its argument by index, not by its place in the pattern: with a at 0 and
	// b at 1, {1}{0} gives "ba".
	ExpectText(FText::Format(LOCTEXT("Two", "{1}{0}"), Ordered), TEXT("ba"), "ordered array");
	ExpectText(FText::FormatNamed(LOCTEXT("FN", "{A}-{B}"), TEXT("A"), 1, TEXT("B"), FText::FromString(TEXT("x"))), TEXT("1-x"), "FormatNamed");
	// A uint8 has to be formatted as a number and not as the character with that code.
	ExpectText(FText::FormatOrdered(LOCTEXT("FO", "{0}"), uint8(7)), TEXT("7"), "FormatOrdered");
}

// Each pattern gets one argument, X. A backtick escapes a brace or another backtick and stands for
// itself elsewhere, as in a`b. Braces that name no argument are copied as written, so {{0}} keeps
// its outer pair and gives {X}. The long index is too large for a signed 64-bit integer and must
// not wrap round to a valid one.
TEST_F(TextTest, FormatEscapesAndMalformedPatterns)
{
	struct FCase
	{
		const TCHAR* Pattern;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		{TEXT("`{0`} is {0}"), TEXT("{0} is X")},
		{TEXT("``{0}``"), TEXT("`X`")},
		{TEXT("a`b"), TEXT("a`b")},
		{TEXT("{0"), TEXT("{0")},
		{TEXT("{}"), TEXT("{}")},
		{TEXT("{5} {0}"), TEXT("{5} X")},
		{TEXT("{Name}"), TEXT("{Name}")},
		{TEXT("}{0}{"), TEXT("}X{")},
		{TEXT("{{0}}"), TEXT("{X}")},
		{TEXT("`"), TEXT("`")},
		{TEXT(""), TEXT("")},
		{TEXT("{99999999999999999999}"), TEXT("{99999999999999999999}")},
	};
	for (const FCase& Case : Cases)
	{
		const FText Result = FText::Format(FText::FromString(Case.Pattern), FText::FromString(TEXT("X")));
		// The UTF-8 string is a temporary that lives until the end of this statement, long enough
		// for ExpectText to read the pointer.
		ExpectText(Result, Case.Expected, FStringToUTF8(FString(Case.Pattern)).c_str());
	}
}

TEST_F(TextTest, FormatPluralForms)
{
	// The modifier belongs to the second {0}, which is replaced by the chosen form alone; the
	// first {0} prints the number. Under English rules 1 takes the "one" form, while 0, 3 and 1.5
	// take "other".
	const FText Pattern = FText::FromString(TEXT("{0} {0}|plural(one=chair,other=chairs)"));
	ExpectText(FText::Format(Pattern, 1), TEXT("1 chair"), "one");
	ExpectText(FText::Format(Pattern, 3), TEXT("3 chairs"), "other");
	ExpectText(FText::Format(Pattern, 0), TEXT("0 chairs"), "zero");
	ExpectText(FText::Format(Pattern, 1.5), TEXT("1.5 chairs"), "fraction");
	// An exact =0 wins over the plural category, under which 0 would give "many". The quotes let a
	// form contain a comma, which would otherwise end it.
	ExpectText(FText::Format(FText::FromString(TEXT("{0}|plural(=0=none,one=\"one, just\",other=many)")), 0), TEXT("none"), "exact");
	ExpectText(FText::Format(FText::FromString(TEXT("{0}|plural(=0=none,one=\"one, just\",other=many)")), 1), TEXT("one, just"), "quoted");
	// A malformed modifier stays as written after the value.
	ExpectText(FText::Format(FText::FromString(TEXT("{0}|plural(one=x")), 1), TEXT("1|plural(one=x"), "malformed");
	// A plural form can be chosen only for a number, so with a text argument the modifier stays in
	// the output.
	ExpectText(FText::Format(FText::FromString(TEXT("{0}|plural(one=x)")), FText::FromString(TEXT("t"))), TEXT("t|plural(one=x)"), "text arg");
}

TEST_F(TextTest, AsNumberDefaultsAndGrouping)
{
	struct FCase
	{
		double Value;
		const TCHAR* English;
		const TCHAR* Turkish;
	};
	// Defaults allow three fractional digits. 999.9999 rounds to 1000 and then gains its
	// separator, so grouping has to follow rounding. 0.0005 lies halfway between 0 and 0.001 and
	// lands on 0. -0.0001 has to lose its sign once it has rounded to zero. 1e20 is beyond the
	// int64 range, so its digits cannot come from an integer conversion.
	const FCase Cases[] = {
		{0.0, TEXT("0"), TEXT("0")},
		{1234567.891, TEXT("1,234,567.891"), TEXT("1.234.567,891")},
		{-1234.5, TEXT("-1,234.5"), TEXT("-1.234,5")},
		{999.9999, TEXT("1,000"), TEXT("1.000")},
		{0.0005, TEXT("0"), TEXT("0")},
		{-0.0001, TEXT("0"), TEXT("0")},
		{1e20, TEXT("100,000,000,000,000,000,000"), TEXT("100.000.000.000.000.000.000")},
		{1.5e-7, TEXT("0"), TEXT("0")},
	};
	for (const FCase& Case : Cases)
	{
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
		ExpectText(FText::AsNumber(Case.Value), Case.English, "en");
		ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("tr")));
		ExpectText(FText::AsNumber(Case.Value), Case.Turkish, "tr");
	}
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("en")));
	// The magnitude of the smallest int64 does not fit in an int64, so simply negating the value
	// would overflow. The largest uint64 likewise must not pass through a signed type, and a
	// double would lose the last digits of both.
	ExpectText(FText::AsNumber(std::numeric_limits<int64>::min()), TEXT("-9,223,372,036,854,775,808"), "int64 min");
	ExpectText(FText::AsNumber(std::numeric_limits<uint64>::max()), TEXT("18,446,744,073,709,551,615"), "uint64 max");
	ExpectText(FText::AsNumber(1234, &FNumberFormattingOptions::DefaultNoGrouping()), TEXT("1234"), "no grouping");
	ExpectText(FText::AsNumber(std::nan("")), TEXT("NaN"), "nan");
	ExpectText(FText::AsNumber(-std::numeric_limits<double>::infinity()), TEXT("-\u221E"), "-inf");
	// An explicit culture wins over the current one.
	ExpectText(FText::AsNumber(1234.5, nullptr, FInternationalization::Get().GetCulture(TEXT("tr"))), TEXT("1.234,5"), "target culture");
	// 0.256 is 25.6 percent and shows no fractional digits, hence 26%. Turkish writes the sign
	// before the number.
	ExpectText(FText::AsPercent(0.256), TEXT("26%"), "percent en");
	ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("tr")));
	ExpectText(FText::AsPercent(0.25f), TEXT("%25"), "percent tr");
}

TEST_F(TextTest, AsNumberRoundingModesOnDecimalText)
{
	struct FCase
	{
		double Value;
		ERoundingMode Mode;
		int32 Digits;
		const TCHAR* Expected;
	};
	// Halves depend on the mode: to two digits, 2.675 goes to the even 2.68 and 2.665 to the even
	// 2.66. The directed modes look at any remainder, so 1.0000001 rounded away from zero to three
	// digits gives 1.001. ToZero and FromZero treat both signs alike, while the two infinity modes
	// do not. 9.995 carries through every digit and shows as 10, without trailing zeros.
	const FCase Cases[] = {
		// Rounds the value's decimal text, so 2.675 is a true half.
		{2.675, ERoundingMode::HalfToEven, 2, TEXT("2.68")},
		{2.665, ERoundingMode::HalfToEven, 2, TEXT("2.66")},
		{2.5, ERoundingMode::HalfToEven, 0, TEXT("2")},
		{3.5, ERoundingMode::HalfToEven, 0, TEXT("4")},
		{-2.5, ERoundingMode::HalfToEven, 0, TEXT("-2")},
		{2.5, ERoundingMode::HalfFromZero, 0, TEXT("3")},
		{-2.5, ERoundingMode::HalfFromZero, 0, TEXT("-3")},
		{2.5, ERoundingMode::HalfToZero, 0, TEXT("2")},
		{2.51, ERoundingMode::HalfToZero, 0, TEXT("3")},
		{-2.5, ERoundingMode::HalfToZero, 0, TEXT("-2")},
		{2.1, ERoundingMode::FromZero, 0, TEXT("3")},
		{-2.1, ERoundingMode::FromZero, 0, TEXT("-3")},
		{2.9, ERoundingMode::ToZero, 0, TEXT("2")},
		{-2.9, ERoundingMode::ToZero, 0, TEXT("-2")},
		{2.9, ERoundingMode::ToNegativeInfinity, 0, TEXT("2")},
		{-2.1, ERoundingMode::ToNegativeInfinity, 0, TEXT("-3")},
		{2.1, ERoundingMode::ToPositiveInfinity, 0, TEXT("3")},
		{-2.9, ERoundingMode::ToPositiveInfinity, 0, TEXT("-2")},
		{9.995, ERoundingMode::HalfFromZero, 2, TEXT("10")},
		{0.125, ERoundingMode::HalfToEven, 2, TEXT("0.12")},
		{0.135, ERoundingMode::HalfToEven, 2, TEXT("0.14")},
		{1.0000001, ERoundingMode::FromZero, 3, TEXT("1.001")},
		{-0.4, ERoundingMode::HalfFromZero, 0, TEXT("0")},
	};
	for (const FCase& Case : Cases)
	{
		FNumberFormattingOptions Options;
		Options.SetRoundingMode(Case.Mode).SetMaximumFractionalDigits(Case.Digits);
		const FText Result = FText::AsNumber(Case.Value, &Options);
		EXPECT_TRUE(Result.ToString().Equals(Case.Expected)) << Case.Value << " mode " << static_cast<int>(Case.Mode) << " -> " << FStringToUTF8(Result.ToString());
	}
	// A float rounds its own spelling, not that of the nearest double.
	FNumberFormattingOptions TwoDigits;
	TwoDigits.SetMaximumFractionalDigits(2);
	// Widened to double, 2.675f is about 2.67499995 and would round to 2.67. Its own spelling,
	// 2.675, is a half and goes to 2.68.
	ExpectText(FText::AsNumber(2.675f, &TwoDigits), TEXT("2.68"), "float");
}

TEST_F(TextTest, AsNumberDigitLimitsAndSign)
{
	FNumberFormattingOptions Options;
	// The minimum pads with zeros and the maximum rounds: 1.5 becomes 1.50 and 1.123456 becomes
	// 1.1235. Integers obey the same limits, so 7 becomes 7.00.
	Options.SetMinimumFractionalDigits(2).SetMaximumFractionalDigits(4);
	ExpectText(FText::AsNumber(1.5, &Options), TEXT("1.50"), "min fractional");
	ExpectText(FText::AsNumber(1.123456, &Options), TEXT("1.1235"), "max fractional");
	ExpectText(FText::AsNumber(7, &Options), TEXT("7.00"), "integer with fraction digits");

	FNumberFormattingOptions Integral;
	Integral.SetMinimumIntegralDigits(4).SetUseGrouping(false);
	ExpectText(FText::AsNumber(42, &Integral), TEXT("0042"), "min integral");
	// The minimum has to come down as well, since the 4 set above would contradict a maximum of 2.
	// The maximum cuts the high digits off instead of rounding, so 12345 leaves 45.
	Integral.SetMaximumIntegralDigits(2).SetMinimumIntegralDigits(1);
	ExpectText(FText::AsNumber(12345, &Integral), TEXT("45"), "max integral keeps the lowest digits");

	FNumberFormattingOptions Signed = FNumberFormattingOptions().SetAlwaysSign(true);
	ExpectText(FText::AsNumber(5, &Signed), TEXT("+5"), "always sign");
	ExpectText(FText::AsNumber(-5, &Signed), TEXT("-5"), "always sign negative");

	FNumberFormattingOptions Crossed;
	// When the limits cross, the minimum wins: 1.23456 keeps three fractional digits instead of
	// one and rounds to 1.235.
	Crossed.SetMinimumFractionalDigits(3).SetMaximumFractionalDigits(1);
	ExpectText(FText::AsNumber(1.23456, &Crossed), TEXT("1.235"), "maximum below minimum");
	FNumberFormattingOptions Hostile;
	// Extreme limits must not lead to runaway output. Only the length is bounded here, so the
	// exact clamping may change without breaking the test.
	Hostile.SetMinimumFractionalDigits(-5).SetMaximumFractionalDigits(1000000).SetMinimumIntegralDigits(-3);
	EXPECT_LE(FText::AsNumber(0.1, &Hostile).ToString().Len(), 500);

	// Calls that pass no options depend on these values: grouping on and at most three fractional
	// digits.
	const FNumberFormattingOptions& Defaults = FNumberFormattingOptions::DefaultWithGrouping();
	EXPECT_TRUE(Defaults.UseGrouping);
	EXPECT_FALSE(FNumberFormattingOptions::DefaultNoGrouping().UseGrouping);
	EXPECT_EQ(Defaults.MaximumFractionalDigits, 3);
	EXPECT_TRUE(Defaults.IsIdentical(FNumberFormattingOptions()));
}

TEST_F(TextTest, PrintsReadably)
{
	std::ostringstream Stream;
	// gtest calls PrintTo to show a value in its failure messages. The text comes out quoted and
	// in UTF-8, where ş is C5 9F and ı is C4 B1. Writing the bytes as escapes keeps the
	// expectation independent of the source encoding.
	PrintTo(FText::FromString(TEXT("Işık")), &Stream);
	EXPECT_EQ(Stream.str(), "\"I\xC5\x9F\xC4\xB1k\"");
}

#undef LOCTEXT_NAMESPACE
