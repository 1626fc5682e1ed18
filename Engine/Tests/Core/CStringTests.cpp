/*
 * Checks the C-style string functions and the character classes against tables of expected
 * results. The number parsers share one pattern: skip leading white space, take an optional sign,
 * read as far as the text makes sense and clamp or overflow in a defined way. Strtoi and its
 * relatives also report where they stopped, which is checked as a distance from the start of the
 * text. The later tests cover comparison, search, bounded copying and the handling of non-ASCII
 * letters, which must not be mistaken for ASCII ones.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(CString, AtoiFollowsCRulesAndSaturates)
{
	struct FCase
	{
		const TCHAR* Text;
		int32 Expected;
	};
	// Parsing stops at the first character that is not a decimal digit, so "12.9" gives 12, "0x1F"
	// gives 0 and "007" is not octal. A space after the sign leaves no digits, so "- 5" is 0.
	// Values out of range stick at the nearest limit: 2147483648 is one too many and gives
	// 2147483647.
	const FCase Cases[] = {
		{TEXT("42"), 42},
		{TEXT("  -17"), -17},
		{TEXT("\t+8"), 8},
		{TEXT("250 cm"), 250},
		{TEXT("12.9"), 12},
		{TEXT(""), 0},
		{TEXT("-"), 0},
		{TEXT("+"), 0},
		{TEXT("abc"), 0},
		{TEXT("- 5"), 0},
		{TEXT("0x1F"), 0},
		{TEXT("007"), 7},
		{TEXT("2147483647"), std::numeric_limits<int32>::max()},
		{TEXT("2147483648"), std::numeric_limits<int32>::max()},
		{TEXT("-2147483648"), std::numeric_limits<int32>::min()},
		{TEXT("-99999999999999999999999999"), std::numeric_limits<int32>::min()},
		{TEXT("99999999999999999999999999"), std::numeric_limits<int32>::max()},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FCString::Atoi(Case.Text), Case.Expected) << FStringToUTF8(FString(Case.Text));
	}
	// Null counts as text without digits, not as an error.
	EXPECT_EQ(FCString::Atoi(nullptr), 0);
	EXPECT_EQ(FCString::Atoi64(TEXT("-9223372036854775808")), std::numeric_limits<int64>::min());
	EXPECT_EQ(FCString::Atoi64(TEXT("9223372036854775808")), std::numeric_limits<int64>::max());
	// Too large for 32 bits, so this fails if the 64-bit version goes through the 32-bit one.
	EXPECT_EQ(FCString::Atoi64(TEXT("5000000000")), 5000000000ll);
	EXPECT_EQ(FCStringAnsi::Atoi(" 31 flavours"), 31);
}

TEST(CString, AtofFollowsCRules)
{
	struct FCase
	{
		const TCHAR* Text;
		double Expected;
	};
	// The decimal mark is a dot, so "1,5" ends at the comma and gives 1. An exponent without
	// digits is ignored ("1e" gives 1), one without a number before it gives 0, and 1e-400 is too
	// small for a double and becomes 0.
	const FCase Cases[] = {
		{TEXT("3.25"), 3.25},
		{TEXT("  -0.5"), -0.5},
		{TEXT("1e3"), 1000.0},
		{TEXT("2.5E-1"), 0.25},
		{TEXT(".5"), 0.5},
		{TEXT("250 cm"), 250.0},
		{TEXT("1,5"), 1.0},
		{TEXT("12abc"), 12.0},
		{TEXT(""), 0.0},
		{TEXT("-"), 0.0},
		{TEXT("."), 0.0},
		{TEXT("e5"), 0.0},
		{TEXT("garbage"), 0.0},
		{TEXT("1e"), 1.0},
		{TEXT("1e-400"), 0.0},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_DOUBLE_EQ(FCString::Atod(Case.Text), Case.Expected) << FStringToUTF8(FString(Case.Text));
		EXPECT_FLOAT_EQ(FCString::Atof(Case.Text), static_cast<float>(Case.Expected)) << FStringToUTF8(FString(Case.Text));
	}
	// Out of range gives HUGE_VAL as in C, never undefined behaviour.
	EXPECT_TRUE(std::isinf(FCString::Atod(TEXT("1e400"))));
	// Infinity keeps the sign of the text, which isinf alone does not show.
	EXPECT_GT(FCString::Atod(TEXT("1e400")), 0.0);
	EXPECT_LT(FCString::Atod(TEXT("-1e400")), 0.0);
	// 1e39 fits a double but is above the largest float, about 3.4e38, so Atof overflows where
	// Atod would not.
	EXPECT_TRUE(std::isinf(FCString::Atof(TEXT("1e39"))));
	EXPECT_EQ(FCString::Atod(nullptr), 0.0);
	// A non-ASCII character ends the number instead of being narrowed into a digit.
	EXPECT_DOUBLE_EQ(FCString::Atod(TEXT("1\u0132")), 1.0);
	// The low bytes of U+0132 and U+0135 are the codes of '2' and '5', so narrowing would turn
	// these texts into 12 and 45.
	EXPECT_DOUBLE_EQ(FCString::Atod(TEXT("4\u0135")), 4.0);
}

TEST(CString, StrtoiReportsWhereItStopped)
{
	struct FCase
	{
		const TCHAR* Text;
		int32 Base;
		int64 Expected;
		int32 Consumed;
	};
	// Consumed counts the skipped spaces and the sign too: "  -45 " stops after 5 characters.
	// Without digits the end goes back to the start, not to behind the sign. "0x" with no hex
	// digit after it is just the number 0, one character long. Base 0 picks the base from the
	// prefix, so "017" is 1 * 8 + 7 = 15. Bases outside 2 to 36 read nothing.
	const FCase Cases[] = {
		{TEXT("123xyz"), 10, 123, 3},
		{TEXT("  -45 "), 10, -45, 5},
		{TEXT("ff"), 16, 255, 2},
		{TEXT("0xff"), 16, 255, 4},
		{TEXT("0xff"), 0, 255, 4},
		{TEXT("0x"), 16, 0, 1},
		{TEXT("017"), 0, 15, 3},
		{TEXT("101"), 2, 5, 3},
		{TEXT("z"), 36, 35, 1},
		{TEXT("xyz"), 10, 0, 0},
		{TEXT(""), 10, 0, 0},
		{TEXT("-"), 10, 0, 0},
		{TEXT("12"), 1, 0, 0},
		{TEXT("12"), 37, 0, 0},
	};
	for (const FCase& Case : Cases)
	{
		TCHAR* End = nullptr;
		EXPECT_EQ(FCString::Strtoi64(Case.Text, &End, Case.Base), Case.Expected) << FStringToUTF8(FString(Case.Text));
		EXPECT_EQ(End - Case.Text, Case.Consumed) << FStringToUTF8(FString(Case.Text));
	}
	TCHAR* End = nullptr;
	EXPECT_EQ(FCString::Strtoi(TEXT("99999999999"), &End, 10), std::numeric_limits<int32>::max());
	// The text is 2^64, one above the largest value, and sticks at the limit.
	EXPECT_EQ(FCString::Strtoui64(TEXT("18446744073709551616"), &End, 10), std::numeric_limits<uint64>::max());
	// Negative text gives 0 here, whereas strtoull in C would wrap it round to the largest value.
	EXPECT_EQ(FCString::Strtoui64(TEXT("-1"), &End, 10), 0u);
	EXPECT_EQ(FCString::Strtoi(TEXT("7"), nullptr, 10), 7);

	const TCHAR* Text = TEXT("  2.5e2m");
	EXPECT_DOUBLE_EQ(FCString::Strtod(Text, &End), 250.0);
	// Two spaces and the five characters of "2.5e2"; the 'm' is left for the caller.
	EXPECT_EQ(End - Text, 7);
	EXPECT_DOUBLE_EQ(FCString::Strtod(TEXT("m"), &End), 0.0);
}

TEST(CString, ComparisonAndSearch)
{
	EXPECT_EQ(FCString::Strlen(TEXT("abc")), 3);
	EXPECT_EQ(FCString::Strlen(nullptr), 0);
	EXPECT_EQ(FCString::Strcmp(TEXT("abc"), TEXT("abc")), 0);
	EXPECT_LT(FCString::Strcmp(TEXT("ABC"), TEXT("abc")), 0);
	EXPECT_EQ(FCString::Stricmp(TEXT("ABC"), TEXT("abc")), 0);
	// Ignoring case, "ab" is the beginning of "ABC", and the shorter text sorts first.
	EXPECT_LT(FCString::Stricmp(TEXT("ab"), TEXT("ABC")), 0);
	// The dotless i does not match 'I' when case is ignored, in line with ToUpper leaving it as it
	// is.
	EXPECT_NE(FCString::Stricmp(TEXT("halı"), TEXT("HALI")), 0);
	EXPECT_EQ(FCString::Strncmp(TEXT("abcX"), TEXT("abcY"), 3), 0);
	EXPECT_NE(FCString::Strncmp(TEXT("abcX"), TEXT("abcY"), 4), 0);
	EXPECT_EQ(FCString::Strnicmp(TEXT("ABcX"), TEXT("abCY"), 3), 0);
	// The limit may exceed both lengths; the comparison ends at the terminators.
	EXPECT_EQ(FCString::Strnicmp(TEXT("a"), TEXT("a"), 10), 0);

	const TCHAR* Haystack = TEXT("Open the Window");
	EXPECT_EQ(FCString::Strstr(Haystack, TEXT("Window")), Haystack + 9);
	EXPECT_EQ(FCString::Strstr(Haystack, TEXT("window")), nullptr);
	EXPECT_EQ(FCString::Stristr(Haystack, TEXT("WINDOW")), Haystack + 9);
	EXPECT_EQ(FCString::Stristr(Haystack, TEXT("Windows")), nullptr);
	// An empty search text is found at the very start.
	EXPECT_EQ(FCString::Strstr(Haystack, TEXT("")), Haystack);
	EXPECT_EQ(FCString::Strchr(Haystack, TEXT('e')), Haystack + 2);
	EXPECT_EQ(FCString::Strrchr(Haystack, TEXT('e')), Haystack + 7);
}

TEST(CString, CopyAlwaysTerminates)
{
	TCHAR Buffer[4];
	// The size includes the terminator, so 4 leaves room for three characters. The strncpy of C
	// would fill all four and leave the buffer unterminated.
	FCString::Strncpy(Buffer, TEXT("abcdef"), 4);
	EXPECT_EQ(FCString::Strcmp(Buffer, TEXT("abc")), 0);
	FCString::Strncpy(Buffer, TEXT("x"), 4);
	EXPECT_EQ(FCString::Strcmp(Buffer, TEXT("x")), 0);
	FCString::Strcpy(Buffer, UE_ARRAY_COUNT(Buffer), TEXT("toolong"));
	EXPECT_EQ(FCString::Strcmp(Buffer, TEXT("too")), 0);
	TCHAR Big[16];
	FCString::Strcpy(Big, TEXT("ab"));
	// Strcat looks for the terminator in the target, so the Strcpy before it is needed: the buffer
	// starts uninitialized.
	FCString::Strcat(Big, TEXT("cd"));
	EXPECT_EQ(FCString::Strcmp(Big, TEXT("abcd")), 0);
}

TEST(CString, IsNumericAndToBool)
{
	EXPECT_TRUE(FCString::IsNumeric(TEXT("-1.5")));
	// A sign alone passes as numeric although Atoi reads it as 0, so a true result does not
	// promise that there is a digit.
	EXPECT_TRUE(FCString::IsNumeric(TEXT("+")));
	EXPECT_FALSE(FCString::IsNumeric(TEXT("")));
	EXPECT_FALSE(FCString::IsNumeric(TEXT("1..2")));
	EXPECT_FALSE(FCString::IsNumeric(nullptr));
	EXPECT_TRUE(FCString::ToBool(TEXT("ON")));
	EXPECT_TRUE(FCString::ToBool(TEXT("42")));
	EXPECT_FALSE(FCString::ToBool(TEXT("no")));
	EXPECT_FALSE(FCString::ToBool(TEXT("")));
	EXPECT_FALSE(FCString::ToBool(nullptr));
}

TEST(Char, ClassificationTable)
{
	EXPECT_TRUE(FChar::IsDigit('7'));
	// U+0663 is a digit in Unicode, but only ASCII digits count here.
	EXPECT_FALSE(FChar::IsDigit(u'\u0663'));
	EXPECT_TRUE(FChar::IsAlpha('q'));
	EXPECT_TRUE(FChar::IsAlpha(u'ş'));
	EXPECT_TRUE(FChar::IsAlpha(u'ı'));
	EXPECT_FALSE(FChar::IsAlpha('_'));
	EXPECT_TRUE(FChar::IsAlnum('9'));
	EXPECT_TRUE(FChar::IsHexDigit('F'));
	EXPECT_FALSE(FChar::IsHexDigit('g'));
	EXPECT_TRUE(FChar::IsPunct('!'));
	EXPECT_FALSE(FChar::IsPunct('a'));
	EXPECT_TRUE(FChar::IsUpper('Q'));
	EXPECT_TRUE(FChar::IsLower('q'));
	EXPECT_EQ(FChar::ToUpper('q'), 'Q');
	EXPECT_EQ(FChar::ToLower('Q'), 'q');
	// The Turkish dotless and dotted i map to themselves. Mapping them to 'I' and 'i' could not be
	// undone, as those two already form a pair.
	EXPECT_EQ(FChar::ToUpper(u'ı'), u'ı');
	EXPECT_EQ(FChar::ToLower(u'İ'), u'İ');
	EXPECT_EQ(FChar::ConvertCharDigitToInt('7'), 7);

	const TCHAR Spaces[] = {' ', '\t', '\n', '\r', '\v', '\f', 0x85, 0xA0, 0x1680, 0x2000, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
	for (const TCHAR Space : Spaces)
	{
		EXPECT_TRUE(FChar::IsWhitespace(Space)) << static_cast<int>(Space);
	}
	// Zero is not white space, so a loop that skips spaces stops at the end of the string. The
	// zero-width space and the byte order mark do not count either.
	const TCHAR NotSpaces[] = {'a', '_', 0, 0x200B, 0xFEFF};
	for (const TCHAR Ch : NotSpaces)
	{
		EXPECT_FALSE(FChar::IsWhitespace(Ch)) << static_cast<int>(Ch);
	}
}
