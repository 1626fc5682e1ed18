/*
 * Checks that TCHAR is char16_t and that a failed ensure returns false and lets the program go on.
 */
#include "CoreMinimal.h"

#include <gtest/gtest.h>

#include <type_traits>

TEST(Platform, TextLiteralsAreUtf16)
{
	static_assert(std::is_same_v<TCHAR, char16_t>);
	const TCHAR* Text = TEXT("halı");
	EXPECT_EQ(Text[3], u'\u0131');
	EXPECT_EQ(sizeof(int64), 8u);
}

TEST(Platform, EnsureReportsFalseAndContinues)
{
	int Value = 1;
	EXPECT_FALSE(ensure(Value == 2));
	EXPECT_TRUE(ensure(Value == 1));
}
