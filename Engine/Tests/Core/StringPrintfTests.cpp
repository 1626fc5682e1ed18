/*
 * Pins down the text that FString::Printf produces, from ordinary conversions to mismatched
 * arguments, broken specifications and huge widths. Most checks go through EXPECT_PRINTF, which
 * formats its arguments and hands the result to ExpectText for an exact, case-sensitive
 * comparison. One test switches the process-wide numeric locale and has to put it back before it
 * ends.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
enum class EPrintfTestColour : uint8
{
	Red = 3,
};

// Takes the caller's line because a failure raised in here would otherwise point at this helper
// instead of the table row.
void ExpectText(const FString& Actual, const TCHAR* Expected, int Line)
{
	EXPECT_TRUE(Actual.Equals(Expected)) << "line " << Line << ": got " << FStringToUTF8(Actual) << ", expected " << FStringToUTF8(FString(Expected));
}
} // namespace

// Expected is a bare literal that TEXT widens here, while the format and its arguments pass
// through unchanged. It must remain a macro so that __LINE__ expands at the call.
#define EXPECT_PRINTF(Expected, ...) ExpectText(FString::Printf(__VA_ARGS__), TEXT(Expected), __LINE__)

TEST(StringPrintf, FormatsTable)
{
	EXPECT_PRINTF("42", TEXT("%d"), 42);
	EXPECT_PRINTF("-42", TEXT("%i"), -42);
	EXPECT_PRINTF("4294967295", TEXT("%u"), 4294967295u);
	EXPECT_PRINTF("Sofa", TEXT("%s"), TEXT("Sofa"));
	EXPECT_PRINTF("3.500000", TEXT("%f"), 3.5);
	EXPECT_PRINTF("123.46", TEXT("%.2f"), 123.456);
	EXPECT_PRINTF("-0.13", TEXT("%.2f"), -0.126);
	EXPECT_PRINTF("2", TEXT("%.0f"), 2.4);
	EXPECT_PRINTF("0.1", TEXT("%g"), 0.1);
	EXPECT_PRINTF("1e+20", TEXT("%g"), 1e20);
	EXPECT_PRINTF("1.500000E+00", TEXT("%E"), 1.5);
	EXPECT_PRINTF("ff", TEXT("%x"), 255);
	EXPECT_PRINTF("FF", TEXT("%X"), 255);
	EXPECT_PRINTF("0xff", TEXT("%#x"), 255);
	EXPECT_PRINTF("17", TEXT("%o"), 15);
	EXPECT_PRINTF("100%", TEXT("%d%%"), 100);
	EXPECT_PRINTF("002.5", TEXT("%05.1f"), 2.5);
	// Zeros go between the sign and the digits, and the sign counts towards the width of 5.
	EXPECT_PRINTF("-02.5", TEXT("%05.1f"), -2.5);
	EXPECT_PRINTF("ab   |", TEXT("%-5s|"), TEXT("ab"));
	EXPECT_PRINTF("   ab|", TEXT("%5s|"), TEXT("ab"));
	EXPECT_PRINTF("abc", TEXT("%.3s"), TEXT("abcdef"));
	EXPECT_PRINTF("   42", TEXT("%5d"), 42);
	EXPECT_PRINTF("42   |", TEXT("%-5d|"), 42);
	EXPECT_PRINTF("00042", TEXT("%05d"), 42);
	EXPECT_PRINTF("+42", TEXT("%+d"), 42);
	EXPECT_PRINTF(" 42", TEXT("% d"), 42);
	EXPECT_PRINTF("   42", TEXT("%*d"), 5, 42);
	// A negative width taken from an argument means left alignment, as in C: -5 pads 42 on the
	// right to five characters.
	EXPECT_PRINTF("42   ", TEXT("%*d"), -5, 42);
	EXPECT_PRINTF("3.14", TEXT("%.*f"), 2, 3.14159);
	EXPECT_PRINTF("x", TEXT("%c"), TEXT('x'));
	EXPECT_PRINTF("ş", TEXT("%c"), TEXT('ş'));
	EXPECT_PRINTF("A", TEXT("%c"), 'A');
}

TEST(StringPrintf, WideIntegersAndLengthModifiers)
{
	const int64 Big = -9000000000000000000ll;
	EXPECT_PRINTF("-9000000000000000000", TEXT("%lld"), Big);
	EXPECT_PRINTF("-9000000000000000000", TEXT("%I64d"), Big);
	EXPECT_PRINTF("18446744073709551615", TEXT("%llu"), std::numeric_limits<uint64>::max());
	EXPECT_PRINTF("7", TEXT("%ld"), 7);
	EXPECT_PRINTF("7", TEXT("%hd"), int16(7));
	EXPECT_PRINTF("12", TEXT("%zu"), SIZE_T(12));
	EXPECT_PRINTF("2.5", TEXT("%lg"), 2.5);
	// The argument's width decides, as C does after promotion.
	EXPECT_PRINTF("ffffffff", TEXT("%x"), -1);
	// The 64-bit argument gives sixteen digits, where the int above gives eight.
	EXPECT_PRINTF("ffffffffffffffff", TEXT("%llx"), int64(-1));
	EXPECT_PRINTF("4294967295", TEXT("%u"), -1);
	EXPECT_PRINTF("3", TEXT("%d"), EPrintfTestColour::Red);
	EXPECT_PRINTF("1 0", TEXT("%d %d"), true, false);
	EXPECT_PRINTF("-2147483648", TEXT("%d"), std::numeric_limits<int32>::min());
}

TEST(StringPrintf, StringArguments)
{
	const FString Room(TEXT("Salon"));
	EXPECT_PRINTF("Room: Salon", TEXT("Room: %s"), *Room);
	EXPECT_PRINTF("Room: Salon", TEXT("Room: %s"), Room);
	EXPECT_PRINTF("(null)", TEXT("%s"), static_cast<const TCHAR*>(nullptr));
	EXPECT_PRINTF("(null)", TEXT("%s"), nullptr);
	// The literal is split because 'a' is a hex digit and would otherwise join the \xA7 escape.
	// The narrow argument is read as UTF-8.
	EXPECT_PRINTF("çay", TEXT("%s"), "\xC3\xA7"
									 "ay");
	TCHAR Buffer[8] = {'b', 'u', 'f', 0};
	EXPECT_PRINTF("buf", TEXT("%s"), Buffer);
	EXPECT_PRINTF("", TEXT("%s"), TEXT(""));
	EXPECT_PRINTF("x|y", TEXT("%s|%s"), TEXT('x'), 'y');
	EXPECT_PRINTF("std ş", TEXT("%s %s"), std::string("std"), std::u16string(u"ş"));
	EXPECT_PRINTF("no args", TEXT("no args"));
	EXPECT_TRUE(FString::Printf(nullptr).IsEmpty());
}

TEST(StringPrintf, MismatchedOrMissingArgumentsStaySane)
{
	EXPECT_PRINTF("42", TEXT("%s"), 42);
	EXPECT_PRINTF("text", TEXT("%d"), TEXT("text"));
	// A double given to %d is cut towards zero, so 2.9 prints 2 and is not rounded to 3.
	EXPECT_PRINTF("2", TEXT("%d"), 2.9);
	EXPECT_PRINTF("5.000000", TEXT("%f"), 5);
	// A specification with no argument left is copied out as text.
	EXPECT_PRINTF("a=1 b=%d", TEXT("a=%d b=%d"), 1);
	EXPECT_PRINTF("%s", TEXT("%s"));
	EXPECT_PRINTF("%", TEXT("%"));
	EXPECT_PRINTF("%y 1", TEXT("%y %d"), 1);
	EXPECT_PRINTF("1", TEXT("%d"), 1, 2, 3);
	// The value lies far below the int64 range and is clamped to its minimum.
	EXPECT_PRINTF("-9223372036854775808", TEXT("%d"), -1e300);
	// Hostile widths are bounded rather than allocating gigabytes.
	EXPECT_LE(FString::Printf(TEXT("%999999999d"), 1).Len(), 4096);
	// The limit sits a little above the 4096 used for widths, leaving room for the digits and
	// point around a capped precision.
	EXPECT_LE(FString::Printf(TEXT("%.999999999f"), 1.0).Len(), 4200);
	int Value = 0;
	EXPECT_TRUE(FString::Printf(TEXT("%p"), &Value).StartsWith(TEXT("0x")));
	EXPECT_PRINTF("%n", TEXT("%n"), &Value);
	// Truncated or odd specifications are written as they stand.
	EXPECT_PRINTF("%-", TEXT("%-"));
	EXPECT_PRINTF("%.", TEXT("%."), 1);
	EXPECT_PRINTF("%*d", TEXT("%*d"));
	// The star uses up the only argument, so no value remains and the whole specification is
	// written as it stands.
	EXPECT_PRINTF("%*d", TEXT("%*d"), 5);
	EXPECT_PRINTF("%1$d", TEXT("%1$d"), 5);
	EXPECT_PRINTF("%ll", TEXT("%ll"), 5);
	EXPECT_PRINTF("7", TEXT("%hhhhd"), 7);
}

TEST(StringPrintf, DecimalPointIgnoresProcessLocale)
{
	const char* Previous = std::setlocale(LC_NUMERIC, nullptr);
	// Copied into a std::string because later setlocale calls may overwrite the buffer behind the
	// returned pointer.
	const std::string Saved = Previous ? Previous : "C";
	// Any installed comma-decimal locale shows the fault; without one the test still checks the C locale.
	const char* const Candidates[] = {"tr_TR.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
	for (const char* Candidate : Candidates)
	{
		if (std::setlocale(LC_NUMERIC, Candidate))
		{
			break;
		}
	}
	// A locale with a decimal comma would give 1234,50 if the formatter relied on the C library's
	// current locale.
	EXPECT_PRINTF("1234.50", TEXT("%.2f"), 1234.5);
	EXPECT_PRINTF("0.5", TEXT("%g"), 0.5);
	EXPECT_FLOAT_EQ(FCString::Atof(TEXT("2.75")), 2.75f);
	// The locale belongs to the whole process, so leaving it changed would affect tests that run
	// later.
	std::setlocale(LC_NUMERIC, Saved.c_str());
}

TEST(StringPrintf, AppendfAddsToTheEnd)
{
	FString Text(TEXT("Area: "));
	Text.Appendf(TEXT("%.1f m%c"), 12.5, TEXT('²'));
	EXPECT_TRUE(Text.Equals(TEXT("Area: 12.5 m²")));
}
