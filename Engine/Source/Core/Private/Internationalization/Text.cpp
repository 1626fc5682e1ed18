/*
 * Builds, compares, case-maps and formats display text, and parses numbers back from it. An FText
 * points to shared FTextData whose flags say where the string came from; an FText without data
 * reads as empty. String-table texts are refreshed in ToString when the registry's revision has
 * moved, while other strings are fixed when made. Numbers, case changes and joins go through
 * MakeGenerated and are snapshots that don't follow a later culture change. StringToNumber applies
 * the culture's number rules in the other direction.
 */
#include "Internationalization/Text.h"

#include "Containers/StringConv.h"
#include "FastDecimalFormat.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/StringTableRegistry.h"

#include <charconv>
#include <cmath>
#include <mutex>
#include <ostream>
#include <string>

using UE::Core::Private::ETextFlags;
using UE::Core::Private::FTextData;

namespace
{
bool HasFlag(uint32 Flags, ETextFlags Flag)
{
	return (Flags & static_cast<uint32>(Flag)) != 0;
}

std::shared_ptr<const FTextData> MakeData(FString&& String, ETextFlags Flags)
{
	auto Data = std::make_shared<FTextData>();
	Data->DisplayString = std::move(String);
	Data->Flags = static_cast<uint32>(Flags);
	return Data;
}

// Simple (one to one) case mapping for the scripts we ship: ASCII, Latin-1, Latin Extended-A, Greek, Cyrillic.
TCHAR ToUpperChar(TCHAR Ch, bool bTurkic)
{
	// Must come before the ASCII range, which would turn i into a plain I. The Turkic pairs are i
	// with U+0130 and U+0131 with I.
	if (bTurkic)
	{
		if (Ch == u'i')
		{
			return u'\u0130';
		}
		if (Ch == u'\u0131')
		{
			return u'I';
		}
	}
	if (Ch >= u'a' && Ch <= u'z')
	{
		return static_cast<TCHAR>(Ch - 32);
	}
	if (Ch < 0x80)
	{
		return Ch;
	}
	// U+00F7 is the division sign and sits inside the letter range. U+00DF, the sharp s, has no
	// one-character capital here and falls through unchanged.
	if ((Ch >= 0xE0 && Ch <= 0xFE && Ch != 0xF7))
	{
		return static_cast<TCHAR>(Ch - 32);
	}
	if (Ch == 0xFF)
	{
		return 0x178;
	}
	if (Ch == 0xB5)
	{
		return 0x39C;
	}
	if (Ch == 0x131)
	{
		return u'I';
	}
	// In these ranges capitals are even and small letters odd: U+0101 becomes U+0100. The gaps
	// leave out U+0130 and U+0131, which don't pair this way.
	if ((Ch >= 0x100 && Ch <= 0x12F) || (Ch >= 0x132 && Ch <= 0x137) || (Ch >= 0x14A && Ch <= 0x177))
	{
		return (Ch & 1) ? static_cast<TCHAR>(Ch - 1) : Ch;
	}
	// Here the parity is reversed: U+013A becomes U+0139.
	if ((Ch >= 0x139 && Ch <= 0x148) || (Ch >= 0x179 && Ch <= 0x17E))
	{
		return (Ch & 1) ? Ch : static_cast<TCHAR>(Ch - 1);
	}
	if (Ch == 0x17F)
	{
		return u'S';
	}
	// Final sigma, U+03C2, is left out because minus 32 would give U+03A2, which is unassigned. It
	// shares the capital U+03A3 with the ordinary sigma.
	if (Ch >= 0x3B1 && Ch <= 0x3C9 && Ch != 0x3C2)
	{
		return static_cast<TCHAR>(Ch - 32);
	}
	if (Ch == 0x3C2)
	{
		return 0x3A3;
	}
	if (Ch >= 0x3AC && Ch <= 0x3AF)
	{
		static constexpr TCHAR Upper[] = {0x386, 0x388, 0x389, 0x38A};
		return Upper[Ch - 0x3AC];
	}
	if (Ch >= 0x430 && Ch <= 0x44F)
	{
		return static_cast<TCHAR>(Ch - 32);
	}
	// These Cyrillic letters lie 80 above their capitals, not 32: U+0451 becomes U+0401.
	if (Ch >= 0x450 && Ch <= 0x45F)
	{
		return static_cast<TCHAR>(Ch - 80);
	}
	return Ch;
}

TCHAR ToLowerChar(TCHAR Ch, bool bTurkic)
{
	if (bTurkic)
	{
		if (Ch == u'I')
		{
			return u'\u0131';
		}
		if (Ch == u'\u0130')
		{
			return u'i';
		}
	}
	if (Ch >= u'A' && Ch <= u'Z')
	{
		return static_cast<TCHAR>(Ch + 32);
	}
	if (Ch < 0x80)
	{
		return Ch;
	}
	if (Ch >= 0xC0 && Ch <= 0xDE && Ch != 0xD7)
	{
		return static_cast<TCHAR>(Ch + 32);
	}
	if (Ch == 0x178)
	{
		return 0xFF;
	}
	if (Ch == 0x130)
	{
		return u'i';
	}
	if ((Ch >= 0x100 && Ch <= 0x12F) || (Ch >= 0x132 && Ch <= 0x137) || (Ch >= 0x14A && Ch <= 0x177))
	{
		return (Ch & 1) ? Ch : static_cast<TCHAR>(Ch + 1);
	}
	if ((Ch >= 0x139 && Ch <= 0x148) || (Ch >= 0x179 && Ch <= 0x17E))
	{
		return (Ch & 1) ? static_cast<TCHAR>(Ch + 1) : Ch;
	}
	if (Ch >= 0x391 && Ch <= 0x3A9 && Ch != 0x3A2)
	{
		return static_cast<TCHAR>(Ch + 32);
	}
	if (Ch >= 0x410 && Ch <= 0x42F)
	{
		return static_cast<TCHAR>(Ch + 32);
	}
	if (Ch >= 0x400 && Ch <= 0x40F)
	{
		return static_cast<TCHAR>(Ch + 80);
	}
	return Ch;
}

// Maps one character to one character, so the length stays the same. CompareTo relies on this.
FString MapCase(const FString& Source, bool bUpper, bool bTurkic)
{
	FString Result(Source);
	for (TCHAR& Ch : Result)
	{
		Ch = bUpper ? ToUpperChar(Ch, bTurkic) : ToLowerChar(Ch, bTurkic);
	}
	return Result;
}

// Primary-strength folding: case-insensitive for every script MapCase knows.
FString FoldForComparison(const FString& Source)
{
	// The Turkic pairs are switched off, so the result of a comparison does not depend on the
	// current culture.
	return MapCase(Source, false, false);
}

int32 Sign(int32 Value)
{
	return Value < 0 ? -1 : (Value > 0 ? 1 : 0);
}

FCultureRef ResolveCulture(const FCulturePtr& TargetCulture)
{
	return TargetCulture.IsValid() ? TargetCulture.ToSharedRef() : FInternationalization::Get().GetCurrentCulture();
}

// String-table texts are shared by copies, so one lock keeps a refresh from racing another.
std::mutex& StringTableRefreshMutex()
{
	static std::mutex Mutex;
	return Mutex;
}

// The display string and revision act as a cache inside shared data. The registry, culture and
// table locks are taken while this lock is held, so reading a string-table text while holding one
// of those risks a deadlock.
void RefreshStringTableText(const FTextData& Data)
{
	FStringTableRegistry& Registry = FStringTableRegistry::Get();
	// Read before the lookup. If a table changes meanwhile, the stored number is already out of
	// date and the next read looks up again; read afterwards, the change could be missed.
	const uint32 Revision = Registry.GetRevision();
	std::lock_guard Lock(StringTableRefreshMutex());
	if (Data.ResolvedRevision == Revision)
	{
		return;
	}
	FString Display;
	Registry.ResolveDisplayString(Data.TableId, Data.Key, Display);
	Data.DisplayString = MoveTemp(Display);
	Data.ResolvedRevision = Revision;
}

// An empty token never matches. Otherwise an unset negative prefix would match at once and make
// each number negative.
bool MatchesAt(const TCHAR* Str, int32 Len, int32 Pos, const FString& Token)
{
	if (Token.IsEmpty() || Pos + Token.Len() > Len)
	{
		return false;
	}
	for (int32 Index = 0; Index < Token.Len(); ++Index)
	{
		if (Str[Pos + Index] != Token[Index])
		{
			return false;
		}
	}
	return true;
}

bool IsAsciiDigit(TCHAR Ch)
{
	return Ch >= '0' && Ch <= '9';
}
} // namespace

bool FNumberFormattingOptions::IsIdentical(const FNumberFormattingOptions& Other) const
{
	// A new option must be compared here too, or sets that differ in it alone count as identical.
	return AlwaysSign == Other.AlwaysSign && UseGrouping == Other.UseGrouping && RoundingMode == Other.RoundingMode && MinimumIntegralDigits == Other.MinimumIntegralDigits && MaximumIntegralDigits == Other.MaximumIntegralDigits && MinimumFractionalDigits == Other.MinimumFractionalDigits && MaximumFractionalDigits == Other.MaximumFractionalDigits;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultWithGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(true);
	return Options;
}

const FNumberFormattingOptions& FNumberFormattingOptions::DefaultNoGrouping()
{
	static const FNumberFormattingOptions Options = FNumberFormattingOptions().SetUseGrouping(false);
	return Options;
}

const FNumberParsingOptions& FNumberParsingOptions::DefaultWithGrouping()
{
	static const FNumberParsingOptions Options = FNumberParsingOptions().SetUseGrouping(true);
	return Options;
}

const FNumberParsingOptions& FNumberParsingOptions::DefaultNoGrouping()
{
	static const FNumberParsingOptions Options = FNumberParsingOptions().SetUseGrouping(false);
	return Options;
}

const FText& FText::GetEmpty()
{
	static const FText Empty;
	return Empty;
}

FText FText::FromString(const FString& String)
{
	return FText(MakeData(FString(String), ETextFlags::CultureInvariant));
}

FText FText::FromString(FString&& String)
{
	return FText(MakeData(std::move(String), ETextFlags::CultureInvariant));
}

FText FText::FromName(const FName& Name)
{
	return FromString(Name.ToString());
}

FText FText::AsCultureInvariant(const FString& String)
{
	return FText(MakeData(FString(String), ETextFlags::CultureInvariant));
}

FText FText::AsCultureInvariant(FString&& String)
{
	return FText(MakeData(std::move(String), ETextFlags::CultureInvariant));
}

FText FText::AsCultureInvariant(FText Text)
{
	if (!Text.Data)
	{
		return Text;
	}
	// Copied first because other FText objects may share the data, and setting the flag in place
	// would change them too.
	auto Data = std::make_shared<FTextData>(*Text.Data);
	Data->Flags |= static_cast<uint32>(ETextFlags::CultureInvariant);
	return FText(std::move(Data));
}

FText FText::AsLocalizable_Advanced(const TCHAR* Namespace, const TCHAR* Key, const TCHAR* String)
{
	auto Data = std::make_shared<FTextData>();
	Data->DisplayString = FString(String);
	Data->Namespace = FString(Namespace);
	Data->Key = FString(Key);
	Data->Flags = static_cast<uint32>(ETextFlags::Localizable);
	return FText(std::move(Data));
}

FText FText::FromStringTable(const FName InTableId, const FString& InKey, const EStringTableLoadingPolicy InLoadingPolicy)
{
	(void)InLoadingPolicy;
	auto Data = std::make_shared<FTextData>();
	Data->TableId = InTableId;
	Data->Key = InKey;
	Data->Flags = static_cast<uint32>(ETextFlags::FromStringTable);
	// Looks up at once, so a missing entry is noticed when the text is made, not first when it is
	// shown.
	RefreshStringTableText(*Data);
	return FText(std::move(Data));
}

// An empty GeneratorKey opts out of the DeepCompare test in IdenticalTo: two separately made
// results then don't count as identical, even with equal letters.
FText FText::MakeGenerated(FString&& String, const FString& GeneratorKey)
{
	auto Data = std::make_shared<FTextData>();
	Data->DisplayString = std::move(String);
	Data->Flags = static_cast<uint32>(ETextFlags::Transient);
	Data->GeneratorKey = GeneratorKey;
	return FText(std::move(Data));
}

// The reference points into the shared data, and a later refresh of a string-table text replaces
// that string. Copy it to keep the old value.
const FString& FText::ToString() const
{
	static const FString Empty;
	if (!Data)
	{
		return Empty;
	}
	if (HasFlag(Data->Flags, ETextFlags::FromStringTable))
	{
		RefreshStringTableText(*Data);
	}
	return Data->DisplayString;
}

bool FText::IsEmptyOrWhitespace() const
{
	for (const TCHAR Ch : ToString())
	{
		if (!FChar::IsWhitespace(Ch))
		{
			return false;
		}
	}
	return true;
}

bool FText::IsCultureInvariant() const
{
	return Data && HasFlag(Data->Flags, ETextFlags::CultureInvariant);
}

bool FText::IsTransient() const
{
	return Data && HasFlag(Data->Flags, ETextFlags::Transient);
}

bool FText::IsFromStringTable() const
{
	return Data && HasFlag(Data->Flags, ETextFlags::FromStringTable);
}

bool FText::GetNamespaceAndKey(FString& OutNamespace, FString& OutKey) const
{
	if (!Data || !HasFlag(Data->Flags, ETextFlags::Localizable))
	{
		return false;
	}
	OutNamespace = Data->Namespace;
	OutKey = Data->Key;
	return true;
}

bool FText::EqualTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel) const
{
	return CompareTo(Other, ComparisonLevel) == 0;
}

// Compares folded text by character value, not by a language's alphabet. Primary and Secondary
// stop there; the other levels break ties by case, so "apple" comes before "Apple".
int32 FText::CompareTo(const FText& Other, ETextComparisonLevel::Type ComparisonLevel) const
{
	const FString& Mine = ToString();
	const FString& Theirs = Other.ToString();
	const int32 Primary = Sign(FoldForComparison(Mine).Compare(FoldForComparison(Theirs), ESearchCase::CaseSensitive));
	if (Primary != 0 || ComparisonLevel == ETextComparisonLevel::Primary || ComparisonLevel == ETextComparisonLevel::Secondary)
	{
		return Primary;
	}
	// Same letters: lower case sorts first, as collation does.
	const int32 Length = Mine.Len();
	// Theirs[Index] stays in range: the folded strings are equal, so their lengths are, and
	// folding keeps the length.
	for (int32 Index = 0; Index < Length; ++Index)
	{
		if (Mine[Index] != Theirs[Index])
		{
			const bool bMineLower = ToLowerChar(Mine[Index], false) == Mine[Index];
			return bMineLower ? -1 : 1;
		}
	}
	return 0;
}

// Asks whether two texts have the same origin, where EqualTo asks whether they read the same. Two
// table texts are compared by table and key, without a lookup.
bool FText::IdenticalTo(const FText& Other, ETextIdenticalModeFlags CompareModeFlags) const
{
	if (Data == Other.Data)
	{
		return true;
	}
	// One side has no data. An FText without data and one made from an empty string are not
	// identical, though EqualTo finds them equal.
	if (!Data || !Other.Data)
	{
		return false;
	}
	const FTextData& A = *Data;
	const FTextData& B = *Other.Data;
	if (HasFlag(A.Flags, ETextFlags::FromStringTable) && HasFlag(B.Flags, ETextFlags::FromStringTable))
	{
		return A.TableId == B.TableId && A.Key.Equals(B.Key);
	}
	if (HasFlag(A.Flags, ETextFlags::Localizable) && HasFlag(B.Flags, ETextFlags::Localizable))
	{
		return A.Namespace.Equals(B.Namespace) && A.Key.Equals(B.Key) && A.DisplayString.Equals(B.DisplayString);
	}
	if (EnumHasAnyFlags(CompareModeFlags, ETextIdenticalModeFlags::DeepCompare) && !A.GeneratorKey.IsEmpty() && A.GeneratorKey.Equals(B.GeneratorKey))
	{
		return true;
	}
	if (EnumHasAnyFlags(CompareModeFlags, ETextIdenticalModeFlags::LexicalCompareInvariants) && HasFlag(A.Flags, ETextFlags::CultureInvariant) && HasFlag(B.Flags, ETextFlags::CultureInvariant))
	{
		return A.DisplayString.Equals(B.DisplayString);
	}
	return false;
}

FText FText::ToUpper() const
{
	const bool bTurkic = FInternationalization::Get().GetCurrentCulture()->UsesTurkicCaseMapping();
	return MakeGenerated(MapCase(ToString(), true, bTurkic), FString());
}

FText FText::ToLower() const
{
	const bool bTurkic = FInternationalization::Get().GetCurrentCulture()->UsesTurkicCaseMapping();
	return MakeGenerated(MapCase(ToString(), false, bTurkic), FString());
}

FText FText::Join(const FText& Delimiter, const TArray<FText>& Texts)
{
	FString Result;
	for (int32 Index = 0; Index < Texts.Num(); ++Index)
	{
		if (Index > 0)
		{
			Result += Delimiter.ToString();
		}
		Result += Texts[Index].ToString();
	}
	return MakeGenerated(std::move(Result), FString());
}

// Sign and size come separately so that the lowest int64 fits: its magnitude, 9223372036854775808,
// is too large for int64 but not for uint64.
FText FText::AsNumberInteger(bool bNegative, uint64 Magnitude, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture, bool bPercent)
{
	const FCultureRef Culture = ResolveCulture(TargetCulture);
	const FDecimalNumberFormattingRules& Rules = bPercent ? Culture->GetPercentFormattingRules() : Culture->GetDecimalNumberFormattingRules();
	const FNumberFormattingOptions& Used = Options ? *Options : FNumberFormattingOptions::DefaultWithGrouping();
	return MakeGenerated(UE::Core::Private::FormatDecimalInteger(bNegative, Magnitude, Rules, Used), FString());
}

FText FText::AsNumberFloating(double Value, bool bFromFloat, const FNumberFormattingOptions* Options, const FCulturePtr& TargetCulture, bool bPercent)
{
	const FCultureRef Culture = ResolveCulture(TargetCulture);
	const FDecimalNumberFormattingRules& Rules = bPercent ? Culture->GetPercentFormattingRules() : Culture->GetDecimalNumberFormattingRules();
	// Used when a percentage comes without options, and shows no fractional digits. bPercent picks
	// the rules and this default but does not scale: Value is passed on as given.
	static const FNumberFormattingOptions PercentDefault = FNumberFormattingOptions().SetMaximumFractionalDigits(0);
	const FNumberFormattingOptions& Used = Options ? *Options : (bPercent ? PercentDefault : FNumberFormattingOptions::DefaultWithGrouping());
	return MakeGenerated(UE::Core::Private::FormatDecimalFloating(Value, bFromFloat, Rules, Used), FString());
}

FText FText::AsMemory(uint64 NumBytes, const FNumberFormattingOptions* const Options, const FCulturePtr& TargetCulture, EMemoryUnitStandard UnitStandard)
{
	const bool bSI = UnitStandard == EMemoryUnitStandard::SI;
	const double Step = bSI ? 1000.0 : 1024.0;
	static const TCHAR* const Prefixes[] = {TEXT("K"), TEXT("M"), TEXT("G"), TEXT("T"), TEXT("P"), TEXT("E")};
	FString Number;
	FString Unit;
	if (static_cast<double>(NumBytes) < Step)
	{
		Number = AsNumber(NumBytes, Options, TargetCulture).ToString();
		Unit = TEXT("B");
	}
	else
	{
		// With the 1024 step, 1536 gives 1.5 and "KiB". 1048576 gives 1024, still a full step, so
		// the loop divides once more and ends at 1 and "MiB".
		double Value = static_cast<double>(NumBytes) / Step;
		int32 Prefix = 0;
		while (Value >= Step && Prefix + 1 < static_cast<int32>(sizeof(Prefixes) / sizeof(Prefixes[0])))
		{
			Value /= Step;
			++Prefix;
		}
		Number = AsNumber(Value, Options, TargetCulture).ToString();
		Unit = FString(Prefixes[Prefix]) + (bSI ? TEXT("B") : TEXT("iB"));
	}
	return MakeGenerated(Number + TEXT(" ") + Unit, FString());
}

namespace FastDecimalFormat
{
// Reads a number at the start of InStr and reports its length, leaving what follows to the caller:
// "25%" gives 25 with length 2. Exponents are not read. OutVal and OutParsedLen change only on
// success.
bool StringToNumber(const TCHAR* InStr, int32 InStrLen, const FDecimalNumberFormattingRules& InFormattingRules, const FNumberParsingOptions& InParsingOptions, double& OutVal, int32* OutParsedLen)
{
	if (!InStr || InStrLen <= 0)
	{
		return false;
	}
	int32 Pos = 0;
	bool bNegative = false;
	// The negative prefix is tried before the plain minus. If the prefix itself begins with the
	// minus, the other order would leave the rest of it unread.
	if (MatchesAt(InStr, InStrLen, Pos, InFormattingRules.NegativePrefixString))
	{
		bNegative = true;
		Pos += InFormattingRules.NegativePrefixString.Len();
	}
	else if (MatchesAt(InStr, InStrLen, Pos, InFormattingRules.MinusString))
	{
		bNegative = true;
		Pos += InFormattingRules.MinusString.Len();
	}
	else if (MatchesAt(InStr, InStrLen, Pos, InFormattingRules.PlusString))
	{
		// The plus is skipped but not copied, because std::from_chars refuses a leading plus.
		Pos += InFormattingRules.PlusString.Len();
	}

	// Only ASCII goes to the conversion, so the C library's locale never matters.
	std::string Ascii = bNegative ? "-" : "";
	int32 IntegralDigits = 0;
	int32 GroupDigits = 0;
	bool bGrouped = false;
	while (Pos < InStrLen)
	{
		const TCHAR Ch = InStr[Pos];
		if (IsAsciiDigit(Ch))
		{
			Ascii += static_cast<char>(Ch);
			++IntegralDigits;
			++GroupDigits;
			++Pos;
			continue;
		}
		// A separator counts only before a whole group: "1,234" but never "2,5" or "1,23".
		const bool bSeparator = InParsingOptions.UseGrouping && Ch == InFormattingRules.GroupingSeparatorCharacter && Ch != InFormattingRules.DecimalSeparatorCharacter;
		const int32 GroupSize = InFormattingRules.PrimaryGroupingSize > 0 ? InFormattingRules.PrimaryGroupingSize : 3;
		// The first group may be shorter than GroupSize, later ones must be full, as in
		// "1,234,567". With "1234,567" four digits came first, so parsing stops after 1234.
		if (bSeparator && IntegralDigits > 0 && (!bGrouped || GroupDigits == GroupSize) && (bGrouped || GroupDigits <= GroupSize))
		{
			int32 Count = 0;
			while (Pos + 1 + Count < InStrLen && IsAsciiDigit(InStr[Pos + 1 + Count]))
			{
				++Count;
			}
			// Looking ahead for exactly GroupSize digits makes "1,2345" stop after the 1, with the
			// comma unread.
			if (Count == GroupSize)
			{
				bGrouped = true;
				GroupDigits = 0;
				++Pos;
				continue;
			}
		}
		break;
	}
	int32 FractionalDigits = 0;
	// The decimal separator needs a digit after it: in "5." only the 5 is read, and the point is
	// left to the caller.
	if (Pos < InStrLen && InStr[Pos] == InFormattingRules.DecimalSeparatorCharacter && Pos + 1 < InStrLen && IsAsciiDigit(InStr[Pos + 1]))
	{
		Ascii += '.';
		++Pos;
		while (Pos < InStrLen && IsAsciiDigit(InStr[Pos]))
		{
			Ascii += static_cast<char>(InStr[Pos]);
			++FractionalDigits;
			++Pos;
		}
	}
	if (IntegralDigits == 0 && FractionalDigits == 0)
	{
		return false;
	}
	if (IntegralDigits == 0)
	{
		// So ".5" becomes "0.5" and "-.5" becomes "-0.5", with the zero placed after the sign.
		Ascii.insert(bNegative ? 1 : 0, "0");
	}
	double Value = 0.0;
	const std::from_chars_result Result = std::from_chars(Ascii.data(), Ascii.data() + Ascii.size(), Value);
	// The text is well formed by now, so what fails here is a value outside the range of double.
	if (Result.ec != std::errc())
	{
		return false;
	}
	OutVal = Value;
	if (OutParsedLen)
	{
		*OutParsedLen = Pos;
	}
	return true;
}

bool StringToNumber(const FString& InStr, double& OutVal, const FNumberParsingOptions& InParsingOptions, const FCulturePtr& InCulture)
{
	const FString Trimmed = InStr.TrimStartAndEnd();
	const FCultureRef Culture = ResolveCulture(InCulture);
	double Value = 0.0;
	int32 ParsedLen = 0;
	// The whole trimmed string must be a number: "25 km" stops at length 2 and is refused. The
	// local Value leaves OutVal alone on failure.
	if (!StringToNumber(*Trimmed, Trimmed.Len(), Culture->GetDecimalNumberFormattingRules(), InParsingOptions, Value, &ParsedLen) || ParsedLen != Trimmed.Len())
	{
		return false;
	}
	OutVal = Value;
	return true;
}
} // namespace FastDecimalFormat

FString FFormatArgumentValue::ToFormattedString() const
{
	switch (Type)
	{
	case EType::Int:
		return FText::AsNumber(IntValue).ToString();
	case EType::UInt:
		return FText::AsNumber(UIntValue).ToString();
	case EType::Float:
		// The number was widened to double for storage. Casting back lets AsNumber treat it as a
		// float, so 2.675f is not shown with the digits of 2.674999952.
		return FText::AsNumber(static_cast<float>(DoubleValue)).ToString();
	case EType::Double:
		return FText::AsNumber(DoubleValue).ToString();
	case EType::Text:
		return TextValue.ToString();
	}
	return FString();
}

bool FFormatArgumentValue::GetNumericValue(double& OutValue, bool& bOutIsInteger) const
{
	switch (Type)
	{
	case EType::Int:
		// Above 2^53 neighbouring integers can merge: 9007199254740993 becomes 9007199254740992.
		OutValue = static_cast<double>(IntValue);
		bOutIsInteger = true;
		return true;
	case EType::UInt:
		OutValue = static_cast<double>(UIntValue);
		bOutIsInteger = true;
		return true;
	case EType::Float:
	case EType::Double:
		OutValue = DoubleValue;
		// 3.0 counts as an integer. The isfinite test is needed because trunc of infinity equals
		// infinity.
		bOutIsInteger = std::isfinite(DoubleValue) && std::trunc(DoubleValue) == DoubleValue;
		return true;
	case EType::Text:
		break;
	}
	return false;
}

// The quotes make empty text and spaces at either end visible in the printed value.
void PrintTo(const FText& Text, std::ostream* Stream)
{
	*Stream << '"' << FStringToUTF8(Text.ToString()) << '"';
}

std::ostream& operator<<(std::ostream& Stream, const FText& Text)
{
	return Stream << FStringToUTF8(Text.ToString());
}
