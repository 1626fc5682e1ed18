/*
 * Fixes the behaviour of FString and the conversions around it: comparison, searching, slicing,
 * splitting, replacing, padding, number parsing and formatting. Many tests are tables of cases run
 * through one loop, with the input streamed on failure to show which row broke. Since operator==
 * ignores ASCII case, results are compared with Equals wherever the exact spelling matters.
 * Describe turns an array of strings into one string, so that the split tests can compare a whole
 * result at once.
 */
#include "CoreMinimal.h"
#include "Containers/Array.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <sstream>
#include <unordered_set>

namespace
{
// True when Lhs + Rhs compiles for the two types. It lets a test assert that an overload is
// missing, which a direct call could not do without breaking the build.
template <typename A, typename B>
constexpr bool CanAdd = requires(A Lhs, B Rhs)
{
	Lhs + Rhs;
};

// Brackets each part so that empty ones stay visible: {"a", ""} gives "[a]|[]". An empty array
// gives an empty string, which differs from the "[]" of one empty part.
FString Describe(const TArray<FString>& Parts)
{
	FString Result;
	for (int32 Index = 0; Index < Parts.Num(); ++Index)
	{
		Result += Index == 0 ? TEXT("[") : TEXT("|[");
		Result += Parts[Index];
		Result += TEXT("]");
	}
	return Result;
}
} // namespace

TEST(String, EqualityIgnoresAsciiCaseButEqualsDoesNot)
{
	const FString Upper(TEXT("Living Room"));
	const FString Lower(TEXT("living room"));
	EXPECT_TRUE(Upper == Lower);
	EXPECT_FALSE(Upper != Lower);
	EXPECT_TRUE(Upper == TEXT("LIVING ROOM"));
	EXPECT_TRUE(TEXT("LIVING ROOM") == Upper);
	EXPECT_FALSE(Upper.Equals(Lower));
	EXPECT_TRUE(Upper.Equals(Lower, ESearchCase::IgnoreCase));
	// Strings that compare equal must hash equally, or hashed containers would miss keys that
	// differ only in case.
	EXPECT_EQ(GetTypeHash(Upper), GetTypeHash(Lower));
	// Neither string is less than the other, so the ordering treats them as equivalent, in step
	// with operator==.
	EXPECT_FALSE(Upper < Lower);
	EXPECT_FALSE(Lower < Upper);
	EXPECT_TRUE(FString(TEXT("apple")) < FString(TEXT("Banana")));
	// Compare is case-sensitive by default, unlike operator<: 'B' (66) sorts before 'a' (97), so
	// the result is negative. With IgnoreCase the order turns round.
	EXPECT_LT(FString(TEXT("Banana")).Compare(TEXT("apple")), 0);
	EXPECT_GT(FString(TEXT("Banana")).Compare(TEXT("apple"), ESearchCase::IgnoreCase), 0);
	EXPECT_TRUE(FString(TEXT("ab")) < FString(TEXT("abc")));
}

TEST(String, CaseFoldingIsAsciiOnly)
{
	// Turkish dotless and dotted i must never fold into the Latin letters.
	const FString Dotless(TEXT("halı"));
	EXPECT_FALSE(Dotless == TEXT("HALI"));
	EXPECT_FALSE(Dotless == TEXT("hali"));
	EXPECT_NE(GetTypeHash(Dotless), GetTypeHash(FString(TEXT("hali"))));
	EXPECT_EQ(FString(TEXT("İstanbul")).ToLower(), FString(TEXT("İstanbul")));
	EXPECT_TRUE(FString(TEXT("İstanbul")).ToLower().Equals(TEXT("İstanbul")));
	EXPECT_TRUE(FString(TEXT("kilim")).ToUpper().Equals(TEXT("KILIM")));
	// Only the k changes. Folding stops at ASCII, so ı and ş stay as they are.
	EXPECT_TRUE(FString(TEXT("ışık")).ToUpper().Equals(TEXT("ışıK")));
	EXPECT_FALSE(FString(TEXT("ÇAY")) == TEXT("çay"));
}

TEST(String, HashAgreesWithEqualityInSets)
{
	std::unordered_set<uint32> Hashes;
	const TCHAR* const Spellings[] = {TEXT("Sofa"), TEXT("SOFA"), TEXT("sofa"), TEXT("sOfA")};
	for (const TCHAR* Spelling : Spellings)
	{
		Hashes.insert(GetTypeHash(FString(Spelling)));
	}
	// Four spellings leave one entry in the set only if their hashes are all the same.
	EXPECT_EQ(Hashes.size(), 1u);
	EXPECT_NE(GetTypeHash(FString(TEXT("Sofa"))), GetTypeHash(FString(TEXT("Sofas"))));
}

TEST(String, ConstructionAndAccess)
{
	EXPECT_EQ(FStringToUTF8(FString()), "");
	// Dereferencing an empty string yields a pointer to a terminator, never null, so *Text can go
	// straight to functions that expect a C string.
	EXPECT_NE(*FString(), nullptr);
	EXPECT_EQ(**FString(), TEXT('\0'));
	EXPECT_TRUE(FString(static_cast<const TCHAR*>(nullptr)).IsEmpty());
	EXPECT_TRUE(FString("Duvar \xC3\xA7izgisi").Equals(TEXT("Duvar çizgisi")));
	// The length may come before or after the pointer. Either way only that many characters are
	// taken, not the whole literal.
	EXPECT_TRUE(FString(3, TEXT("abcdef")).Equals(TEXT("abc")));
	EXPECT_TRUE(FString(TEXT("abcdef"), 2).Equals(TEXT("ab")));
	EXPECT_TRUE(FString::ChrN(3, TEXT('x')).Equals(TEXT("xxx")));
	EXPECT_TRUE(FString::Chr(TEXT('q')).Equals(TEXT("q")));

	FString Text(TEXT("abc"));
	Text[1] = TEXT('X');
	EXPECT_TRUE(Text.Equals(TEXT("aXc")));
	EXPECT_TRUE(Text.IsValidIndex(2));
	EXPECT_FALSE(Text.IsValidIndex(3));
	EXPECT_FALSE(Text.IsValidIndex(-1));
	Text.Empty();
	EXPECT_TRUE(Text.IsEmpty());
	EXPECT_EQ(Text.Len(), 0);
}

TEST(String, AppendingAndConcatenation)
{
	FString Text(TEXT("Wall"));
	Text += TEXT(" ");
	Text += FString(TEXT("A"));
	Text += TEXT('!');
	Text.AppendInt(-12);
	Text.Appendf(TEXT("/%d"), 3);
	// The pieces add up as "Wall", " ", "A", "!", "-12" and "/3".
	EXPECT_TRUE(Text.Equals(TEXT("Wall A!-12/3")));
	EXPECT_TRUE((FString(TEXT("a")) + TEXT("b") + TEXT('c') + FString(TEXT("d"))).Equals(TEXT("abcd")));
	EXPECT_TRUE((TEXT("x") + FString(TEXT("y"))).Equals(TEXT("xy")));
	EXPECT_TRUE((TEXT('x') + FString(TEXT("y"))).Equals(TEXT("xy")));
	EXPECT_TRUE((FString(TEXT("a")) + 'b').Equals(TEXT("ab")));
	FString Narrow;
	Narrow += 'c';
	// A narrow char is converted on its own. A UTF-8 lead byte is incomplete by itself and becomes
	// U+FFFD instead of waiting for the next append.
	Narrow += '\xC3';
	EXPECT_TRUE(Narrow.Equals(TEXT("c\uFFFD")));
	// An int is not a character, so FString + 5 cannot append U+0005 by accident.
	static_assert(!CanAdd<FString, int>);
	static_assert(CanAdd<FString, TCHAR>);

	// Self-append must not read freed memory.
	FString Self(TEXT("ab"));
	// The source is the string's own buffer, which growing may move. The text goes from "ab" to
	// "abab" here and to eight characters on the next line.
	Self += Self;
	Self += *Self;
	EXPECT_TRUE(Self.Equals(TEXT("abababab")));
	// Assigns from a pointer into the string's own buffer: the characters from index 6 on are
	// "ab", and they must be read before the buffer is overwritten.
	Self = *Self + 6;
	EXPECT_TRUE(Self.Equals(TEXT("ab")));
}

TEST(String, PathJoinPutsExactlyOneSlash)
{
	struct FCase
	{
		const TCHAR* Left;
		const TCHAR* Right;
		const TCHAR* Expected;
	};
	// Slashes on both sides of the join collapse into one, so "a//" and "//b/c" give "a/b/c". An
	// empty left side adds no slash, which keeps a relative path relative, while an empty right
	// side still leaves a trailing one.
	const FCase Cases[] = {
		{TEXT("a"), TEXT("b"), TEXT("a/b")},
		{TEXT("a/"), TEXT("b"), TEXT("a/b")},
		{TEXT("a"), TEXT("/b"), TEXT("a/b")},
		{TEXT("a/"), TEXT("/b"), TEXT("a/b")},
		{TEXT("a//"), TEXT("//b/c"), TEXT("a/b/c")},
		{TEXT(""), TEXT("b"), TEXT("b")},
		{TEXT("/"), TEXT("usr"), TEXT("/usr")},
		{TEXT("a"), TEXT(""), TEXT("a/")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_TRUE((FString(Case.Left) / Case.Right).Equals(Case.Expected)) << FStringToUTF8(FString(Case.Left)) << " / " << FStringToUTF8(FString(Case.Right));
		FString Joined(Case.Left);
		Joined /= FString(Case.Right);
		EXPECT_TRUE(Joined.Equals(Case.Expected));
	}
}

TEST(String, FindFromStartAndEnd)
{
	// The three words start at 0, 5 and 10 and the commas sit at 4 and 9; the expected indices
	// below follow from this.
	const FString Text(TEXT("door,Door,DOOR"));
	EXPECT_EQ(Text.Find(TEXT("DOOR")), 0);
	EXPECT_EQ(Text.Find(TEXT("DOOR"), ESearchCase::CaseSensitive), 10);
	EXPECT_EQ(Text.Find(TEXT("door"), ESearchCase::IgnoreCase, ESearchDir::FromStart, 1), 5);
	EXPECT_EQ(Text.Find(TEXT("door"), ESearchCase::IgnoreCase, ESearchDir::FromEnd), 10);
	// From the end, StartPosition bounds where a match may end.
	EXPECT_EQ(Text.Find(TEXT("door"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, 10), 5);
	// The bound is exclusive: the match at 5 covers 5 to 8 and so ends at 9. A limit of 9 still
	// admits it, while 8 falls back to the match at 0.
	EXPECT_EQ(Text.Find(TEXT("door"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, 9), 5);
	EXPECT_EQ(Text.Find(TEXT("door"), ESearchCase::IgnoreCase, ESearchDir::FromEnd, 8), 0);
	EXPECT_EQ(Text.Find(TEXT("door"), ESearchCase::CaseSensitive, ESearchDir::FromEnd), 0);
	EXPECT_EQ(Text.Find(TEXT("window")), INDEX_NONE);
	EXPECT_EQ(Text.Find(TEXT("door"), ESearchCase::IgnoreCase, ESearchDir::FromStart, 100), INDEX_NONE);
	EXPECT_EQ(Text.Find(static_cast<const TCHAR*>(nullptr)), INDEX_NONE);
	EXPECT_TRUE(Text.Contains(TEXT("OR,d")));
	EXPECT_FALSE(Text.Contains(TEXT("OR,d"), ESearchCase::CaseSensitive));

	int32 Index = 0;
	EXPECT_TRUE(Text.FindChar(TEXT(','), Index));
	EXPECT_EQ(Index, 4);
	EXPECT_TRUE(Text.FindLastChar(TEXT(','), Index));
	EXPECT_EQ(Index, 9);
	EXPECT_FALSE(Text.FindChar(TEXT(';'), Index));
	// A failed search overwrites the index with INDEX_NONE, so the earlier 9 does not linger.
	EXPECT_EQ(Index, INDEX_NONE);
	EXPECT_EQ(Text.FindLastCharByPredicate([](TCHAR Ch)
										   { return Ch == 'D'; }),
			  10);
	// The count of 10 limits the search to indices 0 to 9, which leaves out the D at 10 and finds
	// the one at 5.
	EXPECT_EQ(Text.FindLastCharByPredicate([](TCHAR Ch)
										   { return Ch == 'D'; },
										   10),
			  5);
}

TEST(String, StartsEndsAndRemove)
{
	FString Name(TEXT("BP_Sofa_C"));
	EXPECT_TRUE(Name.StartsWith(TEXT("bp_")));
	EXPECT_FALSE(Name.StartsWith(TEXT("bp_"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(Name.EndsWith(TEXT("_c")));
	// An empty prefix counts as no match, unlike std::string_view::starts_with, which returns true
	// for it.
	EXPECT_FALSE(Name.StartsWith(TEXT("")));
	EXPECT_FALSE(Name.EndsWith(TEXT("LongerThanTheNameItself")));
	EXPECT_TRUE(Name.RemoveFromStart(TEXT("bp_")));
	EXPECT_TRUE(Name.RemoveFromEnd(TEXT("_C")));
	// The suffix went with the call before, so this one reports false and leaves "Sofa" alone.
	EXPECT_FALSE(Name.RemoveFromEnd(TEXT("_C")));
	EXPECT_TRUE(Name.Equals(TEXT("Sofa")));
}

TEST(String, SubstringsClampOutOfRangeArguments)
{
	const FString Text(TEXT("Kitchen"));
	EXPECT_TRUE(Text.Left(3).Equals(TEXT("Kit")));
	EXPECT_TRUE(Text.Left(100).Equals(TEXT("Kitchen")));
	EXPECT_TRUE(Text.Left(-1).IsEmpty());
	EXPECT_TRUE(Text.LeftChop(4).Equals(TEXT("Kit")));
	EXPECT_TRUE(Text.LeftChop(100).IsEmpty());
	EXPECT_TRUE(Text.Right(4).Equals(TEXT("chen")));
	EXPECT_TRUE(Text.RightChop(3).Equals(TEXT("chen")));
	EXPECT_TRUE(Text.RightChop(100).IsEmpty());
	EXPECT_TRUE(Text.Mid(3, 2).Equals(TEXT("ch")));
	EXPECT_TRUE(Text.Mid(3).Equals(TEXT("chen")));
	// The range is clipped, not shifted: -2 to 2 loses its part before the start, so two
	// characters remain and not four.
	EXPECT_TRUE(Text.Mid(-2, 4).Equals(TEXT("Ki")));
	// Start plus count would overflow int32 here, so the count has to be limited by what is left
	// after the start.
	EXPECT_TRUE(Text.Mid(5, std::numeric_limits<int32>::max()).Equals(TEXT("en")));
	EXPECT_TRUE(Text.Mid(50, 2).IsEmpty());
	EXPECT_TRUE(Text.Mid(2, -1).IsEmpty());

	FString Inline(TEXT("Bathroom"));
	Inline.MidInline(1, 3);
	EXPECT_TRUE(Inline.Equals(TEXT("ath")));
	// From "ath", chopping one character off the end leaves "at", and keeping the last one leaves
	// "t".
	Inline.LeftChopInline(1);
	Inline.RightInline(1);
	EXPECT_TRUE(Inline.Equals(TEXT("t")));
}

TEST(String, SplitFindsFirstOrLast)
{
	const FString Path(TEXT("Game/Maps/Flat.umap"));
	FString Left;
	FString Right;
	EXPECT_TRUE(Path.Split(TEXT("/"), &Left, &Right));
	EXPECT_TRUE(Left.Equals(TEXT("Game")));
	EXPECT_TRUE(Right.Equals(TEXT("Maps/Flat.umap")));
	EXPECT_TRUE(Path.Split(TEXT("/"), &Left, &Right, ESearchCase::IgnoreCase, ESearchDir::FromEnd));
	EXPECT_TRUE(Left.Equals(TEXT("Game/Maps")));
	EXPECT_TRUE(Right.Equals(TEXT("Flat.umap")));
	// Either output may be null when the caller does not need that half. The delimiter matches
	// without regard to case by default and appears in neither half.
	EXPECT_TRUE(Path.Split(TEXT("MAPS"), nullptr, &Right));
	EXPECT_TRUE(Right.Equals(TEXT("/Flat.umap")));

	Left = TEXT("unchanged");
	// A failed split leaves the outputs untouched, so callers can set defaults beforehand.
	EXPECT_FALSE(Path.Split(TEXT("|"), &Left, &Right));
	EXPECT_TRUE(Left.Equals(TEXT("unchanged")));

	// Splitting a string into itself.
	FString Self(TEXT("key=value"));
	// Left is the source string itself, so Right must not be cut from it after it has been
	// overwritten with "key".
	EXPECT_TRUE(Self.Split(TEXT("="), &Self, &Right));
	EXPECT_TRUE(Self.Equals(TEXT("key")));
	EXPECT_TRUE(Right.Equals(TEXT("value")));
}

TEST(String, ParseIntoArrayKeepsOrCullsEmptyFields)
{
	struct FCase
	{
		const TCHAR* Source;
		const TCHAR* Delimiter;
		bool bCullEmpty;
		const TCHAR* Expected;
	};
	// Without culling, n delimiters give n + 1 fields: the four commas in ",a,,b," make five. An
	// empty source is the exception and gives none. An empty delimiter returns the source whole,
	// and delimiters match case, so "x" does not split at X.
	const FCase Cases[] = {
		{TEXT("a,b,c"), TEXT(","), true, TEXT("[a]|[b]|[c]")},
		{TEXT(",a,,b,"), TEXT(","), true, TEXT("[a]|[b]")},
		{TEXT(",a,,b,"), TEXT(","), false, TEXT("[]|[a]|[]|[b]|[]")},
		{TEXT("a::b:c"), TEXT("::"), false, TEXT("[a]|[b:c]")},
		{TEXT(""), TEXT(","), false, TEXT("")},
		{TEXT(","), TEXT(","), true, TEXT("")},
		{TEXT(","), TEXT(","), false, TEXT("[]|[]")},
		{TEXT("abc"), TEXT(""), true, TEXT("[abc]")},
		{TEXT("aXbxc"), TEXT("x"), true, TEXT("[aXb]|[c]")},
	};
	for (const FCase& Case : Cases)
	{
		TArray<FString> Parts;
		// The leftover entry shows that the call replaces the array's contents instead of adding
		// to them.
		Parts.Add(TEXT("stale"));
		const int32 Count = FString(Case.Source).ParseIntoArray(Parts, Case.Delimiter, Case.bCullEmpty);
		EXPECT_EQ(Count, Parts.Num());
		EXPECT_TRUE(Describe(Parts).Equals(Case.Expected)) << FStringToUTF8(FString(Case.Source)) << " -> " << FStringToUTF8(Describe(Parts));
	}

	TArray<FString> Lines;
	FString(TEXT("one\r\ntwo\n\nthree\rfour")).ParseIntoArrayLines(Lines);
	EXPECT_TRUE(Describe(Lines).Equals(TEXT("[one]|[two]|[three]|[four]")));
	// CR LF counts as one break, so only the second \n produces an empty line. Treating \r and \n
	// separately would give two.
	FString(TEXT("one\r\n\ntwo")).ParseIntoArrayLines(Lines, false);
	EXPECT_TRUE(Describe(Lines).Equals(TEXT("[one]|[]|[two]")));

	TArray<FString> Words;
	// Extra delimiters work alongside whitespace, and runs of either produce no empty words.
	FString(TEXT("  move\tthe  sofa;left\n")).ParseIntoArrayWS(Words, TEXT(";"));
	EXPECT_TRUE(Describe(Words).Equals(TEXT("[move]|[the]|[sofa]|[left]")));

	TArray<FString> WithEmpties;
	WithEmpties.Add(TEXT("a"));
	WithEmpties.Add(TEXT(""));
	WithEmpties.Add(TEXT("b"));
	WithEmpties.Add(TEXT(""));
	// Removes the empty entries in place, keeps the order of the rest and returns how many remain,
	// not how many were removed.
	EXPECT_EQ(FString::CullArray(&WithEmpties), 2);
	EXPECT_TRUE(Describe(WithEmpties).Equals(TEXT("[a]|[b]")));
}

TEST(String, ReplaceCountsAndIgnoresCaseByDefault)
{
	const FString Text(TEXT("Tile tile TILE"));
	EXPECT_TRUE(Text.Replace(TEXT("tile"), TEXT("Parquet")).Equals(TEXT("Parquet Parquet Parquet")));
	EXPECT_TRUE(Text.Replace(TEXT("tile"), TEXT("x"), ESearchCase::CaseSensitive).Equals(TEXT("Tile x TILE")));
	// An empty pattern matches nowhere and leaves the text as it was.
	EXPECT_TRUE(Text.Replace(TEXT(""), TEXT("x")).Equals(Text));

	FString Inline(TEXT("aaaa"));
	// Matches do not overlap: after the one at 0 the search goes on from 2, so "aaaa" holds two
	// and not three.
	EXPECT_EQ(Inline.ReplaceInline(TEXT("aa"), TEXT("a")), 2);
	EXPECT_TRUE(Inline.Equals(TEXT("aa")));
	// The replacement containing the pattern must not loop.
	EXPECT_EQ(Inline.ReplaceInline(TEXT("a"), TEXT("aa")), 2);
	// Both original letters were doubled once; the inserted text is not searched again.
	EXPECT_TRUE(Inline.Equals(TEXT("aaaa")));

	FString Chars(TEXT("a-b-C-c"));
	Chars.ReplaceCharInline(TEXT('-'), TEXT('_'));
	// Case is ignored here by default, so C and c both turn into x.
	Chars.ReplaceCharInline(TEXT('c'), TEXT('x'));
	EXPECT_TRUE(Chars.Equals(TEXT("a_b_x_x")));
}

TEST(String, TrimmingAndPadding)
{
	EXPECT_TRUE(FString(TEXT(" \t x y \r\n")).TrimStartAndEnd().Equals(TEXT("x y")));
	EXPECT_TRUE(FString(TEXT("  x ")).TrimStart().Equals(TEXT("x ")));
	EXPECT_TRUE(FString(TEXT("  x ")).TrimEnd().Equals(TEXT("  x")));
	// Unicode spaces the engine treats as whitespace.
	EXPECT_TRUE(FString(TEXT("\u00A0\u3000x\u2009")).TrimStartAndEnd().Equals(TEXT("x")));
	EXPECT_TRUE(FString(TEXT("   ")).TrimStartAndEnd().IsEmpty());

	bool bRemoved = false;
	EXPECT_TRUE(FString(TEXT("\"quoted\"")).TrimQuotes(&bRemoved).Equals(TEXT("quoted")));
	EXPECT_TRUE(bRemoved);
	// The flag is written on every call, so it falls back to false here and does not keep the true
	// from before.
	EXPECT_TRUE(FString(TEXT("plain")).TrimQuotes(&bRemoved).Equals(TEXT("plain")));
	EXPECT_FALSE(bRemoved);
	// A lone quote is both first and last character, but may be removed only once.
	EXPECT_TRUE(FString(TEXT("\"")).TrimQuotes().IsEmpty());
	// Takes at most one matching character from each end, not the whole run.
	EXPECT_TRUE(FString(TEXT("--x--")).TrimChar(TEXT('-')).Equals(TEXT("-x-")));

	EXPECT_TRUE(FString(TEXT("7")).LeftPad(3).Equals(TEXT("  7")));
	EXPECT_TRUE(FString(TEXT("7")).RightPad(3).Equals(TEXT("7  ")));
	// The number is a minimum width: longer text is returned whole, never cut.
	EXPECT_TRUE(FString(TEXT("1234")).LeftPad(3).Equals(TEXT("1234")));
}

TEST(String, InsertRemoveReverse)
{
	FString Text(TEXT("acd"));
	Text.InsertAt(1, TEXT('b'));
	// An index past the end is clamped to the end, so this appends to "abcd"; the next line then
	// inserts at the front.
	Text.InsertAt(100, FString(TEXT("ef")));
	Text.InsertAt(0, FString(TEXT(">")));
	EXPECT_TRUE(Text.Equals(TEXT(">abcdef")));
	Text.RemoveAt(0);
	// The count is clipped to what is left: "abcdef" loses everything from index 3.
	Text.RemoveAt(3, 100);
	EXPECT_TRUE(Text.Equals(TEXT("abc")));
	// A start outside the string removes nothing. Clipping the range as Mid does would have taken
	// the a.
	Text.RemoveAt(-1, 2);
	Text.RemoveAt(10);
	EXPECT_TRUE(Text.Equals(TEXT("abc")));
	EXPECT_TRUE(Text.Reverse().Equals(TEXT("cba")));
}

TEST(String, IsNumericTable)
{
	struct FCase
	{
		const TCHAR* Text;
		bool bNumeric;
	};
	// This is a loose check of shape: an optional sign, digits and at most one point. It accepts a
	// bare "-" or "+", which LexTryParseString refuses for integers, so a true result does not
	// promise that the text parses. Exponents, spaces and non-ASCII digits are refused.
	const FCase Cases[] = {
		{TEXT("0"), true},
		{TEXT("123"), true},
		{TEXT("-12.5"), true},
		{TEXT("+3"), true},
		{TEXT(".5"), true},
		{TEXT("5."), true},
		{TEXT("-"), true},
		{TEXT("+"), true},
		{TEXT(""), false},
		{TEXT("1.2.3"), false},
		{TEXT("1e5"), false},
		{TEXT(" 1"), false},
		{TEXT("1 "), false},
		{TEXT("--1"), false},
		{TEXT("0x10"), false},
		{TEXT("١٢"), false},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(FString(Case.Text).IsNumeric(), Case.bNumeric) << FStringToUTF8(FString(Case.Text));
	}
}

TEST(String, WildcardsAndBool)
{
	const FString File(TEXT("Living_Room.SAV"));
	EXPECT_TRUE(File.MatchesWildcard(TEXT("*.sav")));
	EXPECT_FALSE(File.MatchesWildcard(TEXT("*.sav"), ESearchCase::CaseSensitive));
	EXPECT_TRUE(File.MatchesWildcard(TEXT("Living?Room*")));
	EXPECT_TRUE(File.MatchesWildcard(TEXT("*")));
	EXPECT_FALSE(File.MatchesWildcard(TEXT("*.json")));
	// The pattern has to cover the whole string, so a plain prefix without a star does not match.
	EXPECT_FALSE(File.MatchesWildcard(TEXT("Living")));
	EXPECT_TRUE(FString().MatchesWildcard(TEXT("*")));
	EXPECT_TRUE(FString(TEXT("aaaaaaaaaaaaaaaaaaaaaaaaaaaaab")).MatchesWildcard(TEXT("*a*a*a*a*a*a*a*a*b")));

	EXPECT_TRUE(FString(TEXT("True")).ToBool());
	EXPECT_TRUE(FString(TEXT("yes")).ToBool());
	EXPECT_TRUE(FString(TEXT("1")).ToBool());
	EXPECT_FALSE(FString(TEXT("off")).ToBool());
	EXPECT_FALSE(FString(TEXT("0")).ToBool());
	// Words it does not know give false, with no sign that the text was invalid; LexTryParseString
	// is the variant that reports this.
	EXPECT_FALSE(FString(TEXT("banana")).ToBool());
}

TEST(String, JoinAndNumbers)
{
	TArray<FString> Rooms;
	Rooms.Add(TEXT("Kitchen"));
	Rooms.Add(TEXT("Hall"));
	EXPECT_TRUE(FString::Join(Rooms, TEXT(", ")).Equals(TEXT("Kitchen, Hall")));
	EXPECT_TRUE(FString::Join(TArray<FString>(), TEXT(", ")).IsEmpty());
	TArray<int32> Numbers;
	Numbers.Add(1);
	Numbers.Add(22);
	EXPECT_TRUE(FString::JoinBy(Numbers, TEXT("+"), [](int32 Value)
								{ return FString::FromInt(Value); })
					.Equals(TEXT("1+22")));

	EXPECT_TRUE(FString::FromInt(-42).Equals(TEXT("-42")));
	EXPECT_TRUE(FString::FormatAsNumber(1234567).Equals(TEXT("1,234,567")));
	// The sign is left out when digits are grouped, so six digits do not produce "-,123,456".
	EXPECT_TRUE(FString::FormatAsNumber(-123456).Equals(TEXT("-123,456")));
	EXPECT_TRUE(FString::FormatAsNumber(999).Equals(TEXT("999")));
}

TEST(String, SanitizeFloatTable)
{
	struct FCase
	{
		double Value;
		int32 MinFractional;
		const TCHAR* Expected;
	};
	// Values are written with six decimals, then trailing zeros are dropped down to MinFractional
	// digits: 2.5 with 3 stays "2.500", and 100.0 with 0 loses its point as well. Negative zero
	// loses its sign. The row with 0.1f widens to about 0.1000000015, which six decimals bring
	// back to 0.1.
	const FCase Cases[] = {
		{1.0, 1, TEXT("1.0")},
		{0.5, 1, TEXT("0.5")},
		{1.25, 1, TEXT("1.25")},
		{-0.0, 1, TEXT("0.0")},
		{100.0, 0, TEXT("100")},
		{2.5, 3, TEXT("2.500")},
		{1.0 / 3.0, 1, TEXT("0.333333")},
		{-12.75, 1, TEXT("-12.75")},
		{0.1f, 1, TEXT("0.1")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_TRUE(FString::SanitizeFloat(Case.Value, Case.MinFractional).Equals(Case.Expected)) << Case.Value << " -> " << FStringToUTF8(FString::SanitizeFloat(Case.Value, Case.MinFractional));
	}
	EXPECT_TRUE(FString::SanitizeFloat(std::numeric_limits<double>::infinity()).Equals(TEXT("inf")));
}

TEST(String, HexBytesRoundTrip)
{
	const uint8 Bytes[] = {0x00, 0x7F, 0xAB, 0xFF};
	const FString Hex = BytesToHex(Bytes, 4);
	EXPECT_TRUE(Hex.Equals(TEXT("007FABFF")));
	EXPECT_TRUE(BytesToHexLower(Bytes, 4).Equals(TEXT("007fabff")));
	uint8 Decoded[4] = {};
	EXPECT_EQ(HexToBytes(Hex, Decoded), 4);
	EXPECT_EQ(Decoded[2], 0xAB);
	// With an odd number of digits the first one stands alone as a low nibble, so "abc" becomes 0A
	// BC and takes two bytes.
	EXPECT_EQ(HexToBytes(TEXT("abc"), Decoded), 2);
	EXPECT_EQ(Decoded[0], 0x0A);
	EXPECT_EQ(Decoded[1], 0xBC);
	// Characters that are not hex digits count as zero and still take up space, so the returned
	// count does not show that the input was valid.
	EXPECT_EQ(HexToBytes(TEXT("zz"), Decoded), 1);
	EXPECT_EQ(Decoded[0], 0);
}

TEST(String, LexConversions)
{
	EXPECT_TRUE(LexToString(42).Equals(TEXT("42")));
	EXPECT_TRUE(LexToString(int64(-9000000000)).Equals(TEXT("-9000000000")));
	EXPECT_TRUE(LexToString(uint64(18446744073709551615ull)).Equals(TEXT("18446744073709551615")));
	EXPECT_TRUE(LexToString(1.5f).Equals(TEXT("1.500000")));
	EXPECT_TRUE(LexToString(-0.25).Equals(TEXT("-0.250000")));
	EXPECT_TRUE(LexToString(true).Equals(TEXT("true")));
	EXPECT_TRUE(LexToString(false).Equals(TEXT("false")));
	EXPECT_TRUE(LexToString(FString(TEXT("x"))).Equals(TEXT("x")));

	int32 Int = 7;
	// Parsing stops at the first character that does not belong to the number, so the unit is
	// ignored.
	LexFromString(Int, TEXT("250 cm"));
	EXPECT_EQ(Int, 250);
	LexFromString(Int, TEXT("garbage"));
	// Text without a number sets the target to 0; the previous value is not kept.
	EXPECT_EQ(Int, 0);
	uint8 Byte = 0;
	LexFromString(Byte, TEXT("300"));
	// Out-of-range values are clamped to the type's limits. Wrapping would give 44 here, and -44
	// for the int8 below.
	EXPECT_EQ(Byte, 255);
	int8 Small = 0;
	LexFromString(Small, TEXT("-300"));
	EXPECT_EQ(Small, -128);
	double Double = 0.0;
	LexFromString(Double, FString(TEXT("2.5e3")));
	EXPECT_DOUBLE_EQ(Double, 2500.0);
	bool bValue = false;
	LexFromString(bValue, TEXT("on"));
	EXPECT_TRUE(bValue);
}

TEST(String, LexTryParseAcceptsOnlyWholeValues)
{
	struct FIntCase
	{
		const TCHAR* Text;
		bool bOk;
		int32 Value;
	};
	// Surrounding spaces and a leading plus are accepted, but the rest has to be one complete
	// number within range. 2147483648 is one past the maximum and fails instead of being clamped,
	// unlike with LexFromString.
	const FIntCase IntCases[] = {
		{TEXT("42"), true, 42},
		{TEXT(" -7 "), true, -7},
		{TEXT("+3"), true, 3},
		{TEXT("2147483647"), true, 2147483647},
		{TEXT("-2147483648"), true, std::numeric_limits<int32>::min()},
		{TEXT("2147483648"), false, 0},
		{TEXT("99999999999999999999999"), false, 0},
		{TEXT(""), false, 0},
		{TEXT("-"), false, 0},
		{TEXT("1.5"), false, 0},
		{TEXT("12abc"), false, 0},
		{TEXT("0x10"), false, 0},
	};
	for (const FIntCase& Case : IntCases)
	{
		int32 Value = 0;
		EXPECT_EQ(LexTryParseString(Value, Case.Text), Case.bOk) << FStringToUTF8(FString(Case.Text));
		EXPECT_EQ(Value, Case.Value) << FStringToUTF8(FString(Case.Text));
	}
	uint8 Byte = 9;
	EXPECT_FALSE(LexTryParseString(Byte, TEXT("256")));
	EXPECT_FALSE(LexTryParseString(Byte, TEXT("-1")));
	// Starting from 9 shows that a failed parse leaves the target alone, which the tables cannot
	// tell because their targets start at 0.
	EXPECT_EQ(Byte, 9);
	uint64 Big = 0;
	EXPECT_TRUE(LexTryParseString(Big, TEXT("18446744073709551615")));
	EXPECT_EQ(Big, std::numeric_limits<uint64>::max());

	struct FFloatCase
	{
		const TCHAR* Text;
		bool bOk;
		double Value;
	};
	// Only finite decimal numbers pass: 1e400 overflows a double, and the words inf and nan are
	// refused along with hex floats and an exponent without digits.
	const FFloatCase FloatCases[] = {
		{TEXT("1.5"), true, 1.5},
		{TEXT("-2e3"), true, -2000.0},
		{TEXT(".5"), true, 0.5},
		{TEXT(" 3 "), true, 3.0},
		{TEXT("1e400"), false, 0.0},
		{TEXT("inf"), false, 0.0},
		{TEXT("nan"), false, 0.0},
		{TEXT("1.5m"), false, 0.0},
		{TEXT("."), false, 0.0},
		{TEXT("1e"), false, 0.0},
		{TEXT(""), false, 0.0},
		{TEXT("0x1p3"), false, 0.0},
	};
	for (const FFloatCase& Case : FloatCases)
	{
		double Value = 0.0;
		EXPECT_EQ(LexTryParseString(Value, Case.Text), Case.bOk) << FStringToUTF8(FString(Case.Text));
		EXPECT_DOUBLE_EQ(Value, Case.Value) << FStringToUTF8(FString(Case.Text));
	}
	float Float = 0.0f;
	// 1e39 fits a double but exceeds the largest float, about 3.4e38, so the range check must use
	// the target type.
	EXPECT_FALSE(LexTryParseString(Float, TEXT("1e39")));
	EXPECT_TRUE(LexTryParseString(Float, TEXT("0.25")));
	EXPECT_FLOAT_EQ(Float, 0.25f);

	bool bValue = false;
	EXPECT_TRUE(LexTryParseString(bValue, TEXT("TRUE")));
	EXPECT_TRUE(bValue);
	EXPECT_TRUE(LexTryParseString(bValue, TEXT("0")));
	EXPECT_FALSE(bValue);
	EXPECT_FALSE(LexTryParseString(bValue, TEXT("maybe")));
}

TEST(String, PrintsReadablyInTestFailures)
{
	std::ostringstream Stream;
	PrintTo(FString(TEXT("Çay")), &Stream);
	// PrintTo, which GoogleTest calls to show values, adds quotes, whereas operator<< below writes
	// the bare text. The literal is split so that the a does not join the \x87 escape.
	EXPECT_EQ(Stream.str(), "\"\xC3\x87"
							"ay\"");
	std::ostringstream Streamed;
	Streamed << FString(TEXT("Çay")) << ' ' << FName(TEXT("StringTestsStreamed_2")) << ' ' << FText::FromString(TEXT("ş"));
	EXPECT_EQ(Streamed.str(), "\xC3\x87"
							  "ay StringTestsStreamed_2 \xC5\x9F");
}

TEST(String, FormatOrderedAndNamed)
{
	const FString Path(TEXT("Saved"));
	// An index may be used more than once, and a double is written with six decimals.
	EXPECT_TRUE(FString::Format(TEXT("{0}/{1}.sav, {2} {3} {0}"), {Path, TEXT("Slot"), 3, 1.5}).Equals(TEXT("Saved/Slot.sav, 3 1.500000 Saved")));
	// {1} becomes b, while {5} has no argument and stays. The backticks escape the braces of {0}
	// and vanish, {x} is not an index, and the last brace is never closed, so these are kept as
	// text.
	EXPECT_TRUE(FString::Format(TEXT("{1}{5}`{0`}{x}{"), {TEXT("a"), TEXT("b")}).Equals(TEXT("b{5}{0}{x}{")));

	FStringFormatNamedArguments Named;
	Named.Add(TEXT("Room"), FString(TEXT("Hall")));
	Named.Add(TEXT("Count"), int64(-2));
	// Argument names are matched without regard to case, so {room} finds Room. A name with no
	// argument stays in the text with its braces.
	EXPECT_TRUE(FString::Format(TEXT("{room}={Count}, {Missing}"), Named).Equals(TEXT("Hall=-2, {Missing}")));
	EXPECT_TRUE(FString::Format(TEXT(""), Named).IsEmpty());
}
