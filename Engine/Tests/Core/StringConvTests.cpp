#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(StringConv, RoundTripsEveryPlane)
{
	// ASCII, Turkish letters, CJK, and an emoji outside the BMP (a surrogate pair in UTF-16).
	const std::string Utf8 = "Oda \xC3\xA7\xC4\xB1z\xC4\xB0m \xE6\x88\xBF \xF0\x9F\x9B\x8B";
	const FString Wide = UTF8ToFString(Utf8);
	EXPECT_TRUE(Wide.Equals(TEXT("Oda çızİm 房 🛋")));
	EXPECT_EQ(Wide[Wide.Len() - 2], 0xD83D);
	EXPECT_EQ(Wide[Wide.Len() - 1], 0xDECB);
	EXPECT_EQ(FStringToUTF8(Wide), Utf8);
	EXPECT_TRUE(FString(Utf8.c_str()).Equals(Wide));
}

TEST(StringConv, InvalidInputBecomesReplacementCharacters)
{
	struct FCase
	{
		std::string Bytes;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		{"a\x80z", TEXT("a\uFFFDz")},							// stray continuation byte
		{"a\xC3", TEXT("a\uFFFD")},								// truncated at the end
		{"\xC0\xAF", TEXT("\uFFFD\uFFFD")},						// overlong "/"
		{"\xE0\x80\xAF", TEXT("\uFFFD\uFFFD\uFFFD")},			// overlong three-byte form
		{"\xED\xA0\x80", TEXT("\uFFFD\uFFFD\uFFFD")},			// an encoded surrogate
		{"\xF4\x90\x80\x80", TEXT("\uFFFD\uFFFD\uFFFD\uFFFD")}, // past U+10FFFF
		{"\xE6\x88z", TEXT("\uFFFDz")},							// truncated inside the text
		{"\xFF\xFE", TEXT("\uFFFD\uFFFD")},
		{"\xF0\x9F\x9B", TEXT("\uFFFD")},
		{std::string("a\0b", 3), TEXT("a")},
	};
	for (const FCase& Case : Cases)
	{
		const FString Decoded = UTF8ToFString(Case.Bytes);
		// The embedded-zero row shows only up to the terminator through operator*.
		EXPECT_EQ(FCString::Strcmp(*Decoded, Case.Expected), 0) << FStringToUTF8(Decoded);
	}

	// Lone surrogates in UTF-16 become U+FFFD in UTF-8.
	const TCHAR LoneHigh[] = {'a', 0xD800, 'b', 0};
	EXPECT_EQ(TCHARToUTF8String(LoneHigh), "a\xEF\xBF\xBD"
										   "b");
	const TCHAR LoneLow[] = {0xDC00, 0};
	EXPECT_EQ(TCHARToUTF8String(LoneLow), "\xEF\xBF\xBD");
	const TCHAR HighAtEnd[] = {'x', 0xDBFF, 0};
	EXPECT_EQ(TCHARToUTF8String(HighAtEnd), "x\xEF\xBF\xBD");
}

TEST(StringConv, ConvertersDoNotReadPastTheGivenLength)
{
	// No terminator within the counted bytes: the converter must stop at the count.
	const char Bytes[] = {'a', 'b', '\xC3', '\xA7'};
	const FUTF8ToTCHAR Partial(Bytes, 3);
	EXPECT_EQ(Partial.Length(), 3);
	EXPECT_EQ(FCString::Strcmp(Partial.Get(), TEXT("ab\uFFFD")), 0);

	const TCHAR Wide[] = {'x', 'y', 'z'};
	const FTCHARToUTF8 Narrow(Wide, 2);
	EXPECT_EQ(Narrow.Length(), 2);
	EXPECT_STREQ(Narrow.Get(), "xy");
	EXPECT_EQ(FUTF8ToTCHAR(static_cast<const ANSICHAR*>(nullptr)).Length(), 0);
	EXPECT_STREQ(FTCHARToUTF8(static_cast<const TCHAR*>(nullptr)).Get(), "");
}

TEST(StringConv, MacrosLiveToTheEndOfTheExpression)
{
	const FString Name(TEXT("Mutfak ş"));
	EXPECT_EQ(std::strcmp(TCHAR_TO_UTF8(*Name), "Mutfak \xC5\x9F"), 0);
	EXPECT_EQ(std::strlen(TCHAR_TO_UTF8(*Name)), 9u);
	const std::string Stored = TCHAR_TO_UTF8(*Name);
	EXPECT_EQ(Stored, "Mutfak \xC5\x9F");
	EXPECT_TRUE(FString(UTF8_TO_TCHAR("\xC3\xA7"
									  "ay"))
					.Equals(TEXT("çay")));
	EXPECT_EQ(FTCHARToUTF8(*Name).Length(), 9);
	EXPECT_EQ(FUTF8ToTCHAR("\xF0\x9F\x9B\x8B").Length(), 2);
}
