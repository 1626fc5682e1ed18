/*
 * Implements a mutable UTF-16 string over one std::u16string, plus hex and text-to-value
 * conversions. Finding, replacing and splitting share a small set of range helpers that compare
 * unit by unit after an optional case fold. Const methods such as TrimStart or Replace copy the
 * string and run the in-place method on the copy, so a change in behaviour belongs in the in-place
 * one. Lengths and positions are int32, with INDEX_NONE for not found. LexFromString gives no
 * verdict on its input, while LexTryParseString reports failure and then leaves its output
 * untouched.
 */
#include "Containers/UnrealString.h"

#include "Containers/Array.h"
#include "Containers/StringConv.h"
#include "Strings/StringPrivate.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>

namespace
{
// Folding maps one unit to one unit, so it cannot change a length. The callers rely on this when
// they compare lengths first and then walk both texts with one index.
inline TCHAR Fold(TCHAR Ch, ESearchCase::Type SearchCase)
{
	return SearchCase == ESearchCase::IgnoreCase ? FChar::ToLower(Ch) : Ch;
}

// Both pointers must have Count readable units, since no terminator is looked for. A Count of zero
// compares equal.
bool RangeEquals(const TCHAR* A, const TCHAR* B, int32 Count, ESearchCase::Type SearchCase)
{
	for (int32 Index = 0; Index < Count; ++Index)
	{
		if (Fold(A[Index], SearchCase) != Fold(B[Index], SearchCase))
		{
			return false;
		}
	}
	return true;
}

// StartPosition means different things by direction. From the start it is the first index tried;
// from the end it is the limit a match may not extend past. Searching "abcabc" for "abc" from the
// end with StartPosition 5 tries 2, 1 and 0 and returns 0, because the match at 3 would end at 6.
// An empty Sub matches at the first index tried.
int32 FindIn(const TCHAR* Str, int32 Length, const TCHAR* Sub, int32 SubLength, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir, int32 StartPosition)
{
	if (SearchDir == ESearchDir::FromStart)
	{
		const int32 First = StartPosition == INDEX_NONE ? 0 : std::clamp(StartPosition, 0, Length);
		for (int32 Index = First; Index + SubLength <= Length; ++Index)
		{
			if (RangeEquals(Str + Index, Sub, SubLength, SearchCase))
			{
				return Index;
			}
		}
		return INDEX_NONE;
	}
	const int32 Limit = (StartPosition == INDEX_NONE || StartPosition > Length) ? Length : std::max(StartPosition, 0);
	for (int32 Index = Limit - SubLength; Index >= 0; --Index)
	{
		if (RangeEquals(Str + Index, Sub, SubLength, SearchCase))
		{
			return Index;
		}
	}
	return INDEX_NONE;
}

bool IsPathSeparator(TCHAR Ch)
{
	return Ch == '/' || Ch == '\\';
}

// Iterative glob matching with one backtrack point: linear memory, no recursion on hostile patterns.
bool WildcardMatch(const TCHAR* Str, int32 Length, const TCHAR* Pattern, int32 PatternLength, ESearchCase::Type SearchCase)
{
	// Matching "abcbd" against "a*bd" first lets the star cover nothing and pairs "b" with "b",
	// then fails on "c" against "d". The star is widened until it covers "bc", after which "bd"
	// matches to the end.
	int32 S = 0;
	int32 P = 0;
	int32 StarP = INDEX_NONE;
	int32 StarS = 0;
	while (S < Length)
	{
		if (P < PatternLength && (Pattern[P] == '?' || (Pattern[P] != '*' && Fold(Pattern[P], SearchCase) == Fold(Str[S], SearchCase))))
		{
			++S;
			++P;
		}
		else if (P < PatternLength && Pattern[P] == '*')
		{
			// A newer star replaces the older backtrack point. That loses nothing, because
			// whatever an older star could absorb by growing, the newer one can absorb too.
			StarP = P++;
			StarS = S;
		}
		else if (StarP != INDEX_NONE)
		{
			// On a mismatch the last star takes one more unit and the pattern restarts just after
			// it. StarS only grows, so the loop ends.
			P = StarP + 1;
			S = ++StarS;
		}
		else
		{
			return false;
		}
	}
	// The text is used up, so what is left of the pattern matches only if it is all stars.
	while (P < PatternLength && Pattern[P] == '*')
	{
		++P;
	}
	return P == PatternLength;
}
} // namespace

FString::FString(const TCHAR* Str)
{
	if (Str)
	{
		Data.assign(Str);
	}
}

// Narrow text is decoded as UTF-8, so the resulting length can be smaller than the byte count.
FString::FString(const ANSICHAR* Str)
{
	if (Str)
	{
		StringConv::AppendUTF8AsUTF16(Data, Str, std::strlen(Str));
	}
}

FString::FString(const UTF8CHAR* Str)
	: FString(reinterpret_cast<const ANSICHAR*>(Str))
{
}

FString::FString(int32 Count, const TCHAR* Str)
	: FString(Str, Count)
{
}

// Count is taken as given: Str must have that many readable units, and a zero among them does not
// end the copy.
FString::FString(const TCHAR* Str, int32 Count)
{
	if (Str && Count > 0)
	{
		Data.assign(Str, static_cast<size_t>(Count));
	}
}

FString::FString(std::u16string_view View)
	: Data(View)
{
}

// The test asks whether Str lies outside our buffer. It uses std::less and std::greater because
// the built-in operators give no dependable order for pointers into unrelated arrays. The address
// one past the last unit counts as inside, since the terminator lives there. Null clears the
// string.
FString& FString::operator=(const TCHAR* Str)
{
	if (!Str)
	{
		Data.clear();
	}
	else if (std::less<const TCHAR*>()(Str, Data.data()) || std::greater<const TCHAR*>()(Str, Data.data() + Data.size()))
	{
		Data.assign(Str);
	}
	else
	{
		// Assigning from our own buffer.
		Data = std::u16string(Str);
	}
	return *this;
}

// A zero unit yields an empty string rather than a string holding a terminator.
FString FString::Chr(TCHAR Ch)
{
	FString Result;
	if (Ch != 0)
	{
		Result.Data.push_back(Ch);
	}
	return Result;
}

FString FString::ChrN(int32 NumCharacters, TCHAR Ch)
{
	FString Result;
	if (NumCharacters > 0)
	{
		Result.Data.assign(static_cast<size_t>(NumCharacters), Ch);
	}
	return Result;
}

// Without slack this asks for the memory to be given back, whereas Reset keeps the buffer for
// refilling.
void FString::Empty(int32 Slack)
{
	Data.clear();
	if (Slack > 0)
	{
		Data.reserve(static_cast<size_t>(Slack));
	}
	else
	{
		Data.shrink_to_fit();
	}
}

void FString::Reset(int32 NewReservedSize)
{
	Data.clear();
	if (NewReservedSize > 0)
	{
		Data.reserve(static_cast<size_t>(NewReservedSize));
	}
}

void FString::Reserve(int32 CharacterCount)
{
	if (CharacterCount > 0)
	{
		Data.reserve(static_cast<size_t>(CharacterCount));
	}
}

FString& FString::Append(const FString& Text)
{
	Data.append(Text.Data);
	return *this;
}

FString& FString::Append(const TCHAR* Text)
{
	if (Text)
	{
		Data.append(std::u16string_view(Text));
	}
	return *this;
}

FString& FString::Append(const TCHAR* Text, int32 Count)
{
	if (Text && Count > 0)
	{
		Data.append(std::u16string_view(Text, static_cast<size_t>(Count)));
	}
	return *this;
}

// Zero is dropped so that appending a terminator cannot leave a string whose length disagrees with
// its C-string view.
FString& FString::AppendChar(TCHAR Ch)
{
	if (Ch != 0)
	{
		Data.push_back(Ch);
	}
	return *this;
}

FString& FString::AppendInt(int32 Value)
{
	return Append(FromInt(Value));
}

FString operator+(const FString& Lhs, const FString& Rhs)
{
	FString Result;
	// Reserving the joint length up front spares the two appends a regrowth.
	Result.Reserve(Lhs.Len() + Rhs.Len());
	Result.Append(Lhs);
	Result.Append(Rhs);
	return Result;
}

// A temporary on the left is extended in place, so a chain such as A + B + C keeps adding to one
// string instead of copying it at each step.
FString operator+(FString&& Lhs, const FString& Rhs)
{
	Lhs.Append(Rhs);
	return std::move(Lhs);
}

FString operator+(const FString& Lhs, const TCHAR* Rhs)
{
	FString Result(Lhs);
	Result.Append(Rhs);
	return Result;
}

FString operator+(FString&& Lhs, const TCHAR* Rhs)
{
	Lhs.Append(Rhs);
	return std::move(Lhs);
}

FString operator+(const TCHAR* Lhs, const FString& Rhs)
{
	FString Result(Lhs);
	Result.Append(Rhs);
	return Result;
}

// Joins with exactly one slash at the seam: "Dir//" and "/File" give "Dir/File". An empty tail
// still adds the slash, so "Dir" becomes "Dir/". Separators elsewhere in either part stay as they
// are.
FString& FString::PathAppend(const TCHAR* Str, int32 Count)
{
	// With nothing on the left no slash is added, and Str keeps its leading separators, so an
	// absolute path stays absolute.
	if (Data.empty())
	{
		Append(Str, Count);
		return *this;
	}
	// Copy first: Str may point into our own buffer.
	std::u16string Tail = Str && Count > 0 ? std::u16string(Str, static_cast<size_t>(Count)) : std::u16string();
	while (!Data.empty() && IsPathSeparator(Data.back()))
	{
		Data.pop_back();
	}
	size_t TailStart = 0;
	while (TailStart < Tail.size() && IsPathSeparator(Tail[TailStart]))
	{
		++TailStart;
	}
	Data.push_back('/');
	Data.append(Tail, TailStart, std::u16string::npos);
	return *this;
}

FString& FString::operator/=(const TCHAR* Rhs)
{
	return PathAppend(Rhs, FCString::Strlen(Rhs));
}

FString operator/(const FString& Lhs, const FString& Rhs)
{
	FString Result(Lhs);
	Result /= Rhs;
	return Result;
}

FString operator/(const FString& Lhs, const TCHAR* Rhs)
{
	FString Result(Lhs);
	Result /= Rhs;
	return Result;
}

FString operator/(const TCHAR* Lhs, const FString& Rhs)
{
	FString Result(Lhs);
	Result /= Rhs;
	return Result;
}

// This comparison ignores case, and null equals the empty string. Use Equals or Compare where case
// must count.
bool operator==(const FString& Lhs, const TCHAR* Rhs)
{
	const TCHAR* Safe = Rhs ? Rhs : TEXT("");
	const int32 Length = FCString::Strlen(Safe);
	return Length == Lhs.Len() && RangeEquals(*Lhs, Safe, Length, ESearchCase::IgnoreCase);
}

bool FString::Equals(const FString& Other, ESearchCase::Type SearchCase) const
{
	// The length test must come first: it keeps the memcmp below within both buffers.
	if (Len() != Other.Len())
	{
		return false;
	}
	// Equal spellings need no folding.
	return std::memcmp(Data.data(), Other.Data.data(), Data.size() * sizeof(TCHAR)) == 0 || (SearchCase == ESearchCase::IgnoreCase && RangeEquals(**this, *Other, Len(), SearchCase));
}

// The sign gives the order, and the size is just the gap between the first differing units.
// Ignoring case, "apple" against "Apricot" differs at "p" and "r" and returns -2. When one string
// is a prefix of the other, the shorter sorts first. The order is by code unit, not by any
// language's alphabet.
int32 FString::Compare(const FString& Other, ESearchCase::Type SearchCase) const
{
	// Keys looked up in maps are mostly spelled exactly alike: those need no folding.
	if (Data.size() == Other.Data.size() && std::memcmp(Data.data(), Other.Data.data(), Data.size() * sizeof(TCHAR)) == 0)
	{
		return 0;
	}
	const int32 Common = std::min(Len(), Other.Len());
	for (int32 Index = 0; Index < Common; ++Index)
	{
		const int32 A = Fold(Data[static_cast<size_t>(Index)], SearchCase);
		const int32 B = Fold(Other.Data[static_cast<size_t>(Index)], SearchCase);
		if (A != B)
		{
			return A - B;
		}
	}
	return Len() == Other.Len() ? 0 : (Len() < Other.Len() ? -1 : 1);
}

// An empty prefix returns false here, unlike in many string libraries. RemoveFromStart therefore
// reports false for one as well.
bool FString::StartsWith(const TCHAR* Prefix, ESearchCase::Type SearchCase) const
{
	const int32 Length = FCString::Strlen(Prefix);
	return Length > 0 && Length <= Len() && RangeEquals(**this, Prefix, Length, SearchCase);
}

bool FString::StartsWith(const FString& Prefix, ESearchCase::Type SearchCase) const
{
	return StartsWith(*Prefix, SearchCase);
}

bool FString::EndsWith(const TCHAR* Suffix, ESearchCase::Type SearchCase) const
{
	const int32 Length = FCString::Strlen(Suffix);
	// The length check before this keeps the offset from going negative.
	return Length > 0 && Length <= Len() && RangeEquals(**this + (Len() - Length), Suffix, Length, SearchCase);
}

bool FString::EndsWith(const FString& Suffix, ESearchCase::Type SearchCase) const
{
	return EndsWith(*Suffix, SearchCase);
}

// Null is never found, but an empty SubStr is: it matches at the starting position, as FindIn
// describes.
int32 FString::Find(const TCHAR* SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir, int32 StartPosition) const
{
	if (!SubStr)
	{
		return INDEX_NONE;
	}
	return FindIn(**this, Len(), SubStr, FCString::Strlen(SubStr), SearchCase, SearchDir, StartPosition);
}

int32 FString::Find(const FString& SubStr, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir, int32 StartPosition) const
{
	return FindIn(**this, Len(), *SubStr, SubStr.Len(), SearchCase, SearchDir, StartPosition);
}

// Looks for the exact unit, with no case folding. OutIndex is written on failure too, so an
// earlier value in it does not survive.
bool FString::FindChar(TCHAR Ch, int32& OutIndex) const
{
	const size_t Position = Data.find(Ch);
	OutIndex = Position == std::u16string::npos ? INDEX_NONE : static_cast<int32>(Position);
	return OutIndex != INDEX_NONE;
}

bool FString::FindLastChar(TCHAR Ch, int32& OutIndex) const
{
	const size_t Position = Data.rfind(Ch);
	OutIndex = Position == std::u16string::npos ? INDEX_NONE : static_cast<int32>(Position);
	return OutIndex != INDEX_NONE;
}

FString FString::Replace(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase) const
{
	FString Result(*this);
	Result.ReplaceInline(From, To, SearchCase);
	return Result;
}

// Matches are taken left to right without overlap: replacing "aa" with "b" in "aaa" gives "ba" and
// returns 1. The search runs over the old text while the new text grows separately, so inserted
// text is not searched again and replacing "a" with "aa" ends.
int32 FString::ReplaceInline(const TCHAR* From, const TCHAR* To, ESearchCase::Type SearchCase)
{
	const int32 FromLength = FCString::Strlen(From);
	if (FromLength == 0 || IsEmpty())
	{
		return 0;
	}
	// A null To deletes the matches.
	const std::u16string_view ToView(To ? To : TEXT(""));
	std::u16string Result;
	int32 Count = 0;
	int32 Cursor = 0;
	while (true)
	{
		const int32 Found = FindIn(**this, Len(), From, FromLength, SearchCase, ESearchDir::FromStart, Cursor);
		if (Found == INDEX_NONE)
		{
			break;
		}
		Result.append(Data, static_cast<size_t>(Cursor), static_cast<size_t>(Found - Cursor));
		Result.append(ToView);
		Cursor = Found + FromLength;
		++Count;
	}
	// Data changes only here, so From and To may point into this string up to this point. Without
	// a match the buffer is left as it was.
	if (Count > 0)
	{
		Result.append(Data, static_cast<size_t>(Cursor), std::u16string::npos);
		Data = std::move(Result);
	}
	return Count;
}

// Case matters only for finding: To is written exactly as given, whatever the case of the unit it
// replaces.
void FString::ReplaceCharInline(TCHAR From, TCHAR To, ESearchCase::Type SearchCase)
{
	const TCHAR FoldedFrom = Fold(From, SearchCase);
	for (TCHAR& Ch : Data)
	{
		if (Fold(Ch, SearchCase) == FoldedFrom)
		{
			Ch = To;
		}
	}
}

FString FString::Left(int32 Count) const
{
	return FString(std::u16string_view(Data).substr(0, static_cast<size_t>(std::clamp(Count, 0, Len()))));
}

FString FString::LeftChop(int32 Count) const
{
	// Count is clamped before the subtraction, so a hugely negative value cannot overflow it and a
	// negative one chops nothing.
	return Left(Len() - std::clamp(Count, 0, Len()));
}

FString FString::Right(int32 Count) const
{
	const int32 Kept = std::clamp(Count, 0, Len());
	return FString(std::u16string_view(Data).substr(static_cast<size_t>(Len() - Kept)));
}

FString FString::RightChop(int32 Count) const
{
	return Mid(Count);
}

// The range is cut to the string rather than shifted into it. For "abcdef", Start -2 and Count 5
// cover positions -2 to 3, which leaves "abc".
FString FString::Mid(int32 Start, int32 Count) const
{
	if (Count < 0)
	{
		return FString();
	}
	const int32 First = std::clamp(Start, 0, Len());
	// The sum is done in 64 bits because a caller may pass the largest int32 as Count to mean the
	// rest. Using First as the lower bound keeps the length from going negative when the range
	// ends before the string begins.
	const int32 Last = static_cast<int32>(std::clamp<int64>(static_cast<int64>(Start) + Count, First, Len()));
	return FString(std::u16string_view(Data).substr(static_cast<size_t>(First), static_cast<size_t>(Last - First)));
}

// This and the other slicing methods below build the result as a new string and assign it over
// this one, so bAllowShrinking has no effect in them.
void FString::LeftInline(int32 Count, bool bAllowShrinking)
{
	*this = Left(Count);
	(void)bAllowShrinking;
}

void FString::LeftChopInline(int32 Count, bool bAllowShrinking)
{
	*this = LeftChop(Count);
	(void)bAllowShrinking;
}

void FString::RightInline(int32 Count, bool bAllowShrinking)
{
	*this = Right(Count);
	(void)bAllowShrinking;
}

void FString::RightChopInline(int32 Count, bool bAllowShrinking)
{
	*this = RightChop(Count);
	(void)bAllowShrinking;
}

void FString::MidInline(int32 Start, int32 Count, bool bAllowShrinking)
{
	*this = Mid(Start, Count);
	(void)bAllowShrinking;
}

// Splits at one match only: "a=b=c" at "=" gives "a" and "b=c" from the start, or "a=b" and "c"
// from the end. The separator goes to neither side. Without a match both outputs keep their old
// contents, and either pointer may be null.
bool FString::Split(const FString& InS, FString* LeftS, FString* RightS, ESearchCase::Type SearchCase, ESearchDir::Type SearchDir) const
{
	const int32 Position = Find(InS, SearchCase, SearchDir);
	if (Position == INDEX_NONE)
	{
		return false;
	}
	// Both parts are taken before either is written, since an output may be this string or InS.
	FString LeftPart = Left(Position);
	FString RightPart = Mid(Position + InS.Len());
	if (LeftS)
	{
		*LeftS = std::move(LeftPart);
	}
	if (RightS)
	{
		*RightS = std::move(RightPart);
	}
	return true;
}

int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* Delimiter, bool bInCullEmpty) const
{
	const TCHAR* Delimiters[] = {Delimiter};
	return ParseIntoArray(OutArray, Delimiters, 1, bInCullEmpty);
}

// Splitting "a,,b," at "," gives "a", "", "b" and "", or just "a" and "b" when empty pieces are
// culled. An empty string gives no pieces, even without culling. OutArray is replaced, not added
// to.
int32 FString::ParseIntoArray(TArray<FString>& OutArray, const TCHAR* const* DelimArray, int32 NumDelims, bool bInCullEmpty) const
{
	TArray<FString> Parts;
	if (!IsEmpty())
	{
		int32 PieceStart = 0;
		int32 Index = 0;
		while (Index < Len())
		{
			int32 MatchedLength = 0;
			// The first delimiter in array order that fits wins, not the longest, so one that
			// begins with another must be listed before it. A null DelimArray leaves the whole
			// string as one piece.
			for (int32 DelimIndex = 0; DelimArray && DelimIndex < NumDelims; ++DelimIndex)
			{
				const int32 DelimLength = FCString::Strlen(DelimArray[DelimIndex]);
				// Empty delimiters are passed over. Accepting one would end the search with a
				// length of zero and hide the delimiters after it.
				if (DelimLength > 0 && DelimLength <= Len() - Index && RangeEquals(**this + Index, DelimArray[DelimIndex], DelimLength, ESearchCase::CaseSensitive))
				{
					MatchedLength = DelimLength;
					break;
				}
			}
			if (MatchedLength > 0)
			{
				if (!bInCullEmpty || Index > PieceStart)
				{
					Parts.Add(Mid(PieceStart, Index - PieceStart));
				}
				Index += MatchedLength;
				PieceStart = Index;
			}
			else
			{
				++Index;
			}
		}
		// The text after the last delimiter has nothing to close it, so it is added here.
		if (!bInCullEmpty || Len() > PieceStart)
		{
			Parts.Add(Mid(PieceStart));
		}
	}
	// Assigned last so that parsing into an array that holds this string stays sound.
	OutArray = std::move(Parts);
	return OutArray.Num();
}

int32 FString::ParseIntoArrayLines(TArray<FString>& OutArray, bool bInCullEmpty) const
{
	// The pair must come before the single "\r"; otherwise "\r\n" would count as two line ends and
	// produce an extra empty line.
	static const TCHAR* const LineEndings[] = {TEXT("\r\n"), TEXT("\r"), TEXT("\n")};
	return ParseIntoArray(OutArray, LineEndings, static_cast<int32>(UE_ARRAY_COUNT(LineEndings)), bInCullEmpty);
}

int32 FString::ParseIntoArrayWS(TArray<FString>& OutArray, const TCHAR* ExtraDelimiter, bool bInCullEmpty) const
{
	const TCHAR* Delimiters[] = {TEXT(" "), TEXT("\t"), TEXT("\r"), TEXT("\n"), ExtraDelimiter};
	// The extra delimiter sits last so that a null or empty one can be left out by shortening the
	// count.
	const int32 NumDelims = (ExtraDelimiter && *ExtraDelimiter) ? 5 : 4;
	return ParseIntoArray(OutArray, Delimiters, NumDelims, bInCullEmpty);
}

FString FString::TrimStart() const
{
	FString Result(*this);
	Result.TrimStartInline();
	return Result;
}

FString FString::TrimEnd() const
{
	FString Result(*this);
	Result.TrimEndInline();
	return Result;
}

FString FString::TrimStartAndEnd() const
{
	FString Result(*this);
	Result.TrimStartAndEndInline();
	return Result;
}

void FString::TrimStartInline()
{
	size_t First = 0;
	while (First < Data.size() && FChar::IsWhitespace(Data[First]))
	{
		++First;
	}
	Data.erase(0, First);
}

void FString::TrimEndInline()
{
	size_t End = Data.size();
	while (End > 0 && FChar::IsWhitespace(Data[End - 1]))
	{
		--End;
	}
	Data.resize(End);
}

void FString::TrimStartAndEndInline()
{
	// Trimming the end first leaves fewer units for the erase at the front to shift.
	TrimEndInline();
	TrimStartInline();
}

FString FString::TrimQuotes(bool* bQuotesRemoved) const
{
	FString Result(*this);
	Result.TrimQuotesInline(bQuotesRemoved);
	return Result;
}

void FString::TrimQuotesInline(bool* bQuotesRemoved)
{
	TrimCharInline('"', bQuotesRemoved);
}

FString FString::TrimChar(TCHAR Ch, bool* bCharRemoved) const
{
	FString Result(*this);
	Result.TrimCharInline(Ch, bCharRemoved);
	return Result;
}

// Takes at most one unit from each end, and the ends are independent: with a quote as Ch, "abc
// preceded by a lone quote still loses it and reports true. Doubled quotes lose only the outer
// pair.
void FString::TrimCharInline(TCHAR Ch, bool* bCharRemoved)
{
	bool bRemoved = false;
	if (!Data.empty() && Data.front() == Ch)
	{
		Data.erase(0, 1);
		bRemoved = true;
	}
	// The string may have just become empty: a lone Ch is used up by the front check.
	if (!Data.empty() && Data.back() == Ch)
	{
		Data.pop_back();
		bRemoved = true;
	}
	if (bCharRemoved)
	{
		*bCharRemoved = bRemoved;
	}
}

FString FString::ToUpper() const
{
	FString Result(*this);
	Result.ToUpperInline();
	return Result;
}

FString FString::ToLower() const
{
	FString Result(*this);
	Result.ToLowerInline();
	return Result;
}

void FString::ToUpperInline()
{
	for (TCHAR& Ch : Data)
	{
		Ch = FChar::ToUpper(Ch);
	}
}

void FString::ToLowerInline()
{
	for (TCHAR& Ch : Data)
	{
		Ch = FChar::ToLower(Ch);
	}
}

FString FString::Reverse() const
{
	FString Result(*this);
	Result.ReverseString();
	return Result;
}

void FString::ReverseString()
{
	std::reverse(Data.begin(), Data.end());
}

bool FString::IsNumeric() const
{
	return !IsEmpty() && FCString::IsNumeric(**this);
}

bool FString::RemoveFromStart(const TCHAR* Prefix, ESearchCase::Type SearchCase)
{
	if (!StartsWith(Prefix, SearchCase))
	{
		return false;
	}
	// StartsWith has already shown that the prefix fits, so the erase stays in range.
	Data.erase(0, static_cast<size_t>(FCString::Strlen(Prefix)));
	return true;
}

bool FString::RemoveFromStart(const FString& Prefix, ESearchCase::Type SearchCase)
{
	return RemoveFromStart(*Prefix, SearchCase);
}

bool FString::RemoveFromEnd(const TCHAR* Suffix, ESearchCase::Type SearchCase)
{
	if (!EndsWith(Suffix, SearchCase))
	{
		return false;
	}
	Data.resize(Data.size() - static_cast<size_t>(FCString::Strlen(Suffix)));
	return true;
}

bool FString::RemoveFromEnd(const FString& Suffix, ESearchCase::Type SearchCase)
{
	return RemoveFromEnd(*Suffix, SearchCase);
}

// An Index below zero inserts at the front and one past the end appends. A zero unit is ignored.
void FString::InsertAt(int32 Index, TCHAR Ch)
{
	if (Ch != 0)
	{
		Data.insert(static_cast<size_t>(std::clamp(Index, 0, Len())), 1, Ch);
	}
}

void FString::InsertAt(int32 Index, const FString& Text)
{
	// The copy allows a string to be inserted into itself.
	const std::u16string Copy = Text.Data;
	Data.insert(static_cast<size_t>(std::clamp(Index, 0, Len())), Copy);
}

// Unlike InsertAt, a bad Index is not clamped: nothing is removed. A Count that runs past the end
// removes up to the end.
void FString::RemoveAt(int32 Index, int32 Count, bool bAllowShrinking)
{
	if (Index < 0 || Index >= Len() || Count <= 0)
	{
		return;
	}
	Data.erase(static_cast<size_t>(Index), static_cast<size_t>(std::min(Count, Len() - Index)));
	if (bAllowShrinking)
	{
		Data.shrink_to_fit();
	}
}

// ChCount is the total width wanted, not the number of blanks: "42" padded to 5 gets three. Longer
// text is returned whole, not cut.
FString FString::LeftPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? ChrN(Pad, ' ') + *this : *this;
}

FString FString::RightPad(int32 ChCount) const
{
	const int32 Pad = ChCount - Len();
	return Pad > 0 ? *this + ChrN(Pad, ' ') : *this;
}

FString FString::FromInt(int32 Value)
{
	return Printf(TEXT("%d"), Value);
}

FString FString::SanitizeFloat(double Value, int32 MinFractionalDigits)
{
	if (Value == 0.0)
	{
		// No "-0.0".
		Value = 0.0;
	}
	FString Text = Printf(TEXT("%f"), Value);
	// Text that is not a plain number, such as an infinity, has no decimals to tidy and is
	// returned as printed.
	if (!Text.IsNumeric())
	{
		return Text;
	}
	int32 DotIndex = INDEX_NONE;
	if (!Text.FindChar('.', DotIndex))
	{
		return Text;
	}
	int32 End = Text.Len();
	while (End > DotIndex + 1 && Text[End - 1] == '0')
	{
		--End;
	}
	// Nothing is left after the dot, so the dot goes too: 2.0 becomes "2". A minimum of one digit
	// puts it back below and gives "2.0".
	if (End == DotIndex + 1)
	{
		End = DotIndex;
	}
	Text.Data.resize(static_cast<size_t>(End));
	if (MinFractionalDigits > 0)
	{
		if (End == DotIndex)
		{
			Text.Data.push_back('.');
		}
		const int32 Fractional = Text.Len() - DotIndex - 1;
		for (int32 Pad = Fractional; Pad < MinFractionalDigits; ++Pad)
		{
			Text.Data.push_back('0');
		}
	}
	return Text;
}

FString FString::FormatAsNumber(int32 Value)
{
	// Widening before the negation matters for the lowest int32, whose positive counterpart does
	// not fit in 32 bits.
	const FString Digits = Printf(TEXT("%lld"), Value < 0 ? -static_cast<int64>(Value) : static_cast<int64>(Value));
	FString Result;
	if (Value < 0)
	{
		Result.AppendChar('-');
	}
	for (int32 Index = 0; Index < Digits.Len(); ++Index)
	{
		// A comma goes wherever the number of digits still to come is a multiple of three: 1234567
		// gets one before index 1 and one before index 4, giving "1,234,567". Testing Index > 0
		// keeps a six-digit number from starting with a comma.
		if (Index > 0 && (Digits.Len() - Index) % 3 == 0)
		{
			Result.AppendChar(',');
		}
		Result.AppendChar(Digits[Index]);
	}
	return Result;
}

bool FString::MatchesWildcard(const TCHAR* Wildcard, ESearchCase::Type SearchCase) const
{
	// Null acts as an empty pattern, which matches only an empty string.
	const TCHAR* Pattern = Wildcard ? Wildcard : TEXT("");
	return WildcardMatch(**this, Len(), Pattern, FCString::Strlen(Pattern), SearchCase);
}

bool FString::MatchesWildcard(const FString& Wildcard, ESearchCase::Type SearchCase) const
{
	return WildcardMatch(**this, Len(), *Wildcard, Wildcard.Len(), SearchCase);
}

// Removes the empty strings, keeps the rest in order and returns how many remain, or 0 for a null
// array.
int32 FString::CullArray(TArray<FString>* InArray)
{
	if (!InArray)
	{
		return 0;
	}
	TArray<FString> Kept;
	for (int32 Index = 0; Index < InArray->Num(); ++Index)
	{
		if (!(*InArray)[Index].IsEmpty())
		{
			Kept.Add(std::move((*InArray)[Index]));
		}
	}
	*InArray = std::move(Kept);
	return InArray->Num();
}

bool FString::ToBool() const
{
	return FCString::ToBool(**this);
}

uint32 GetTypeHash(const FString& Text)
{
	// FNV-1a over the ASCII-folded code units, so strings that compare equal hash equal.
	constexpr uint32 Prime = 16777619u;
	// A unit below 256 has a zero high byte, whose step is a bare multiplication: both steps in one.
	constexpr uint32 PrimeSquared = Prime * Prime;
	uint32 Hash = 2166136261u;
	for (const TCHAR Ch : Text)
	{
		const uint32 Unit = FChar::ToLower(Ch);
		if (Unit < 0x100)
		{
			Hash = (Hash ^ Unit) * PrimeSquared;
			continue;
		}
		// Wider units feed their low byte first and then their high byte. Shifting rather than
		// reading memory makes the hash the same on any byte order.
		Hash = (Hash ^ (Unit & 0xFF)) * Prime;
		Hash = (Hash ^ (Unit >> 8)) * Prime;
	}
	return Hash;
}

void PrintTo(const FString& Text, std::ostream* Stream)
{
	*Stream << '"' << FStringToUTF8(Text) << '"';
}

std::ostream& operator<<(std::ostream& Stream, const FString& Text)
{
	return Stream << FStringToUTF8(Text);
}

namespace
{
// Digits supplies sixteen characters indexed by half-byte, which is how the two callers choose the
// letter case. The high half comes first, so 0x4F is written as "4F".
FString BytesToHexImpl(const uint8* Bytes, int32 Count, const char* Digits)
{
	FString Result;
	if (!Bytes || Count <= 0)
	{
		return Result;
	}
	Result.Reserve(Count * 2);
	for (int32 Index = 0; Index < Count; ++Index)
	{
		Result.AppendChar(static_cast<TCHAR>(Digits[Bytes[Index] >> 4]));
		Result.AppendChar(static_cast<TCHAR>(Digits[Bytes[Index] & 0xF]));
	}
	return Result;
}
} // namespace

FString BytesToHex(const uint8* Bytes, int32 Count)
{
	return BytesToHexImpl(Bytes, Count, "0123456789ABCDEF");
}

FString BytesToHexLower(const uint8* Bytes, int32 Count)
{
	return BytesToHexImpl(Bytes, Count, "0123456789abcdef");
}

// A character that is not a hex digit gives 0, which the caller cannot tell from a real "0".
// HexToBytes therefore does not reject malformed text.
uint8 ParseHexDigit(TCHAR Ch)
{
	if (Ch >= '0' && Ch <= '9')
	{
		return static_cast<uint8>(Ch - '0');
	}
	if (Ch >= 'a' && Ch <= 'f')
	{
		return static_cast<uint8>(Ch - 'a' + 10);
	}
	if (Ch >= 'A' && Ch <= 'F')
	{
		return static_cast<uint8>(Ch - 'A' + 10);
	}
	return 0;
}

// OutBytes needs room for half the length, rounded up. Returns the number of bytes written.
int32 HexToBytes(const FString& HexString, uint8* OutBytes)
{
	if (!OutBytes)
	{
		return 0;
	}
	int32 Index = 0;
	int32 NumBytes = 0;
	// With an odd length the first digit stands alone as a low half-byte, so "ABC" becomes 0x0A,
	// 0xBC. The digits left over then pair up evenly.
	if (HexString.Len() % 2 == 1)
	{
		OutBytes[NumBytes++] = ParseHexDigit(HexString[Index++]);
	}
	for (; Index + 1 < HexString.Len(); Index += 2)
	{
		OutBytes[NumBytes++] = static_cast<uint8>((ParseHexDigit(HexString[Index]) << 4) | ParseHexDigit(HexString[Index + 1]));
	}
	return NumBytes;
}

// Fixed notation with six decimals; trailing zeros stay, unlike in SanitizeFloat.
FString LexToString(float Value)
{
	return FString::Printf(TEXT("%f"), Value);
}

FString LexToString(double Value)
{
	return FString::Printf(TEXT("%f"), Value);
}

namespace
{
// Null is read as empty text. The signed branch hands the type's limits to the parser, while the
// unsigned one parses 64 bits and caps the result, so "300" read into a uint8 gives 255 instead of
// wrapping to 44.
template <typename IntType>
void LexFromStringInteger(IntType& OutValue, const TCHAR* Buffer)
{
	if constexpr (std::is_signed_v<IntType>)
	{
		OutValue = static_cast<IntType>(UE::Core::Private::ParseSignedInteger(Buffer ? Buffer : TEXT(""), nullptr, 10, std::numeric_limits<IntType>::min(), std::numeric_limits<IntType>::max()));
	}
	else
	{
		const uint64 Value = UE::Core::Private::ParseUnsignedInteger(Buffer ? Buffer : TEXT(""), nullptr, 10);
		OutValue = static_cast<IntType>(std::min<uint64>(Value, std::numeric_limits<IntType>::max()));
	}
}

// The type's limits go to the parser along with the text, so an accepted value fits and the cast
// loses nothing. Parsing into a local keeps OutValue intact on failure.
template <typename IntType>
bool LexTryParseInteger(IntType& OutValue, const TCHAR* Buffer)
{
	if constexpr (std::is_signed_v<IntType>)
	{
		int64 Value = 0;
		if (!UE::Core::Private::TryParseWholeSigned(Buffer, std::numeric_limits<IntType>::min(), std::numeric_limits<IntType>::max(), Value))
		{
			return false;
		}
		OutValue = static_cast<IntType>(Value);
	}
	else
	{
		uint64 Value = 0;
		if (!UE::Core::Private::TryParseWholeUnsigned(Buffer, std::numeric_limits<IntType>::max(), Value))
		{
			return false;
		}
		OutValue = static_cast<IntType>(Value);
	}
	return true;
}

// Decimal text only: blanks, sign, digits with at most one ".", an optional exponent, blanks.
bool IsDecimalNumberText(const TCHAR* Str)
{
	// The scan needs no length: the terminator is neither blank, sign nor digit, so the loops stop
	// on it.
	if (!Str)
	{
		return false;
	}
	while (FChar::IsWhitespace(*Str))
	{
		++Str;
	}
	if (*Str == '-' || *Str == '+')
	{
		++Str;
	}
	// Digits on both sides of the dot share one count, so ".5" and "5." pass while a lone "." does
	// not.
	int32 Digits = 0;
	while (FChar::IsDigit(*Str))
	{
		++Str;
		++Digits;
	}
	if (*Str == '.')
	{
		++Str;
		while (FChar::IsDigit(*Str))
		{
			++Str;
			++Digits;
		}
	}
	if (Digits == 0)
	{
		return false;
	}
	if (*Str == 'e' || *Str == 'E')
	{
		++Str;
		if (*Str == '-' || *Str == '+')
		{
			++Str;
		}
		// An exponent mark must be followed by a digit, so "1e" and "1e+" are refused.
		if (!FChar::IsDigit(*Str))
		{
			return false;
		}
		while (FChar::IsDigit(*Str))
		{
			++Str;
		}
	}
	while (FChar::IsWhitespace(*Str))
	{
		++Str;
	}
	// Anything left over fails the whole text, which turns away "1.2.3", "0x10" and "12abc".
	return *Str == 0;
}
} // namespace

void LexFromString(int8& OutValue, const TCHAR* Buffer)
{
	LexFromStringInteger(OutValue, Buffer);
}
void LexFromString(int16& OutValue, const TCHAR* Buffer)
{
	LexFromStringInteger(OutValue, Buffer);
}
void LexFromString(int32& OutValue, const TCHAR* Buffer)
{
	LexFromStringInteger(OutValue, Buffer);
}
void LexFromString(int64& OutValue, const TCHAR* Buffer)
{
	LexFromStringInteger(OutValue, Buffer);
}
void LexFromString(uint8& OutValue, const TCHAR* Buffer)
{
	LexFromStringInteger(OutValue, Buffer);
}
void LexFromString(uint16& OutValue, const TCHAR* Buffer)
{
	LexFromStringInteger(OutValue, Buffer);
}
void LexFromString(uint32& OutValue, const TCHAR* Buffer)
{
	LexFromStringInteger(OutValue, Buffer);
}
void LexFromString(uint64& OutValue, const TCHAR* Buffer)
{
	LexFromStringInteger(OutValue, Buffer);
}
void LexFromString(float& OutValue, const TCHAR* Buffer)
{
	OutValue = FCString::Atof(Buffer);
}
void LexFromString(double& OutValue, const TCHAR* Buffer)
{
	OutValue = FCString::Atod(Buffer);
}
void LexFromString(bool& OutValue, const TCHAR* Buffer)
{
	OutValue = FCString::ToBool(Buffer);
}
void LexFromString(FString& OutValue, const TCHAR* Buffer)
{
	OutValue = FString(Buffer);
}

bool LexTryParseString(int8& OutValue, const TCHAR* Buffer)
{
	return LexTryParseInteger(OutValue, Buffer);
}
bool LexTryParseString(int16& OutValue, const TCHAR* Buffer)
{
	return LexTryParseInteger(OutValue, Buffer);
}
bool LexTryParseString(int32& OutValue, const TCHAR* Buffer)
{
	return LexTryParseInteger(OutValue, Buffer);
}
bool LexTryParseString(int64& OutValue, const TCHAR* Buffer)
{
	return LexTryParseInteger(OutValue, Buffer);
}
bool LexTryParseString(uint8& OutValue, const TCHAR* Buffer)
{
	return LexTryParseInteger(OutValue, Buffer);
}
bool LexTryParseString(uint16& OutValue, const TCHAR* Buffer)
{
	return LexTryParseInteger(OutValue, Buffer);
}
bool LexTryParseString(uint32& OutValue, const TCHAR* Buffer)
{
	return LexTryParseInteger(OutValue, Buffer);
}
bool LexTryParseString(uint64& OutValue, const TCHAR* Buffer)
{
	return LexTryParseInteger(OutValue, Buffer);
}

bool LexTryParseString(double& OutValue, const TCHAR* Buffer)
{
	// The form is checked first because the value returned by Atod does not show whether the whole
	// text was a number.
	if (!IsDecimalNumberText(Buffer))
	{
		return false;
	}
	const double Value = FCString::Atod(Buffer);
	// Well-formed text can still exceed the range of a double, as "1e999" does.
	if (!std::isfinite(Value))
	{
		return false;
	}
	OutValue = Value;
	return true;
}

bool LexTryParseString(float& OutValue, const TCHAR* Buffer)
{
	double Value = 0.0;
	// Going through double allows the range to be tested before narrowing: "1e39" is a valid
	// double but larger than FLT_MAX, so it is refused.
	if (!LexTryParseString(Value, Buffer) || std::fabs(Value) > static_cast<double>(FLT_MAX))
	{
		return false;
	}
	OutValue = static_cast<float>(Value);
	return true;
}

bool LexTryParseString(bool& OutValue, const TCHAR* Buffer)
{
	if (!Buffer)
	{
		return false;
	}
	// Trimming lets the word comparisons accept surrounding blanks, and operator== ignores case,
	// so " YES " reads as true.
	const FString Trimmed = FString(Buffer).TrimStartAndEnd();
	static const TCHAR* const TrueWords[] = {TEXT("true"), TEXT("yes"), TEXT("on")};
	static const TCHAR* const FalseWords[] = {TEXT("false"), TEXT("no"), TEXT("off")};
	for (const TCHAR* Word : TrueWords)
	{
		if (Trimmed == Word)
		{
			OutValue = true;
			return true;
		}
	}
	for (const TCHAR* Word : FalseWords)
	{
		if (Trimmed == Word)
		{
			OutValue = false;
			return true;
		}
	}
	// Whole numbers are the fallback after the words: zero is false and any other value, including
	// a negative one, is true.
	int64 Number = 0;
	if (UE::Core::Private::TryParseWholeSigned(*Trimmed, INT64_MIN, INT64_MAX, Number))
	{
		OutValue = Number != 0;
		return true;
	}
	return false;
}
