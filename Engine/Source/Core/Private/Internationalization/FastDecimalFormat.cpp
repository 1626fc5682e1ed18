/*
 * Turns integers and floating-point values into text under a culture's number rules. Each value
 * first becomes two strings of decimal digits, before and after the point, and Compose then
 * rounds, pads, groups and adds the signs. Rounding works on those digits and not on the binary
 * value, so it follows the shortest decimal form of a floating-point number. NaN and infinity
 * bypass the digit work.
 */
#include "FastDecimalFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace
{
// A double has at most 309 digits before the point, so this limit does not cut into one.
constexpr int32 MaxDigitLimit = 400;

// Decimal digits with the position of the point: value = 0.Digits * 10^PointPosition.
struct FDecimalDigits
{
	std::string Integral;
	std::string Fractional;
};

// Splits the digits by the exponent. "1.25e+01" gives mantissa "125" and point position 2, so "12"
// and "5".
void FromShortestText(const char* Text, FDecimalDigits& Out)
{
	// Text is scientific: "d[.ddd]e[+-]xx".
	std::string Mantissa;
	const char* Cursor = Text;
	while (*Cursor && *Cursor != 'e')
	{
		if (*Cursor >= '0' && *Cursor <= '9')
		{
			Mantissa.push_back(*Cursor);
		}
		++Cursor;
	}
	int32 Exponent = 0;
	if (*Cursor == 'e')
	{
		Exponent = std::atoi(Cursor + 1);
	}
	// The first mantissa digit has weight 10^Exponent.
	const int32 PointPosition = Exponent + 1;
	if (PointPosition <= 0)
	{
		// "5e-03" has point position -2, so two zeros go in front and the fraction is "005".
		Out.Integral = "0";
		Out.Fractional = std::string(static_cast<size_t>(-PointPosition), '0') + Mantissa;
	}
	else if (PointPosition >= static_cast<int32>(Mantissa.size()))
	{
		// "1.2e+03" has mantissa "12" and point position 4, so two zeros are added for "1200".
		Out.Integral = Mantissa + std::string(static_cast<size_t>(PointPosition) - Mantissa.size(), '0');
	}
	else
	{
		Out.Integral = Mantissa.substr(0, static_cast<size_t>(PointPosition));
		Out.Fractional = Mantissa.substr(static_cast<size_t>(PointPosition));
	}
}

bool ShouldRoundUp(const std::string& Dropped, char LastKept, bool bNegative, ERoundingMode Mode)
{
	// Dropping nothing but zeros is exact, so even FromZero leaves the number alone.
	const bool bAnyNonZero = Dropped.find_first_not_of('0') != std::string::npos;
	if (!bAnyNonZero)
	{
		return false;
	}
	const char First = Dropped[0];
	const bool bRestNonZero = Dropped.size() > 1 && Dropped.find_first_not_of('0', 1) != std::string::npos;
	const bool bAboveHalf = First > '5' || (First == '5' && bRestNonZero);
	const bool bExactlyHalf = First == '5' && !bRestNonZero;
	switch (Mode)
	{
	case ERoundingMode::HalfToEven:
		// An exact half goes to the even neighbour: 2.5 without fraction digits stays 2, while 3.5
		// becomes 4.
		return bAboveHalf || (bExactlyHalf && ((LastKept - '0') % 2 == 1));
	case ERoundingMode::HalfFromZero:
		return bAboveHalf || bExactlyHalf;
	case ERoundingMode::HalfToZero:
		return bAboveHalf;
	case ERoundingMode::FromZero:
		return true;
	case ERoundingMode::ToZero:
		return false;
	case ERoundingMode::ToNegativeInfinity:
		// The digits carry no sign, so rounding down means a larger magnitude for negatives: -1.2
		// becomes -2.
		return bNegative;
	case ERoundingMode::ToPositiveInfinity:
		return !bNegative;
	}
	return false;
}

// Rounding comes before trimming and padding because a carry can change both digit strings.
// Digits.Integral must not be empty on entry, as its last digit may decide the rounding.
FString Compose(bool bNegative, FDecimalDigits Digits, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& InOptions)
{
	FNumberFormattingOptions Options = InOptions;
	Options.MinimumFractionalDigits = std::clamp(Options.MinimumFractionalDigits, 0, MaxDigitLimit);
	// The minimum is clamped first because it is the lower bound here, and std::clamp needs its
	// bounds in order. When the two conflict, the minimum wins.
	Options.MaximumFractionalDigits = std::clamp(Options.MaximumFractionalDigits, Options.MinimumFractionalDigits, MaxDigitLimit);
	Options.MinimumIntegralDigits = std::clamp(Options.MinimumIntegralDigits, 0, MaxDigitLimit);
	Options.MaximumIntegralDigits = std::clamp(Options.MaximumIntegralDigits, std::max(Options.MinimumIntegralDigits, 1), MaxDigitLimit);

	// Round at the last fractional digit kept.
	const size_t Keep = static_cast<size_t>(Options.MaximumFractionalDigits);
	if (Digits.Fractional.size() > Keep)
	{
		const std::string Dropped = Digits.Fractional.substr(Keep);
		Digits.Fractional.resize(Keep);
		const char LastKept = Keep > 0 ? Digits.Fractional.back() : Digits.Integral.back();
		if (ShouldRoundUp(Dropped, LastKept, bNegative, Options.RoundingMode))
		{
			// Joined so that a carry can cross the point. 9.96 kept to one digit gives "99", then
			// "00", then "100" with a 1 in front, which splits into "10" and "0".
			std::string All = Digits.Integral + Digits.Fractional;
			int32 Index = static_cast<int32>(All.size()) - 1;
			for (; Index >= 0; --Index)
			{
				if (All[static_cast<size_t>(Index)] == '9')
				{
					All[static_cast<size_t>(Index)] = '0';
				}
				else
				{
					++All[static_cast<size_t>(Index)];
					break;
				}
			}
			if (Index < 0)
			{
				All.insert(All.begin(), '1');
			}
			const size_t IntegralLength = All.size() - Digits.Fractional.size();
			Digits.Integral = All.substr(0, IntegralLength);
			Digits.Fractional = All.substr(IntegralLength);
		}
	}

	while (Digits.Fractional.size() > static_cast<size_t>(Options.MinimumFractionalDigits) && Digits.Fractional.back() == '0')
	{
		Digits.Fractional.pop_back();
	}
	if (Digits.Fractional.size() < static_cast<size_t>(Options.MinimumFractionalDigits))
	{
		Digits.Fractional.append(static_cast<size_t>(Options.MinimumFractionalDigits) - Digits.Fractional.size(), '0');
	}

	// Leading zeros go, including a lone one, so 0.5 prints as ".5" when no integral digit is
	// required.
	const size_t FirstNonZero = Digits.Integral.find_first_not_of('0');
	Digits.Integral = FirstNonZero == std::string::npos ? std::string() : Digits.Integral.substr(FirstNonZero);
	// With a maximum of 3, 12345 becomes "345".
	if (Digits.Integral.size() > static_cast<size_t>(Options.MaximumIntegralDigits))
	{
		// The engine keeps the lowest digits.
		Digits.Integral = Digits.Integral.substr(Digits.Integral.size() - static_cast<size_t>(Options.MaximumIntegralDigits));
	}
	if (Digits.Integral.size() < static_cast<size_t>(Options.MinimumIntegralDigits))
	{
		Digits.Integral.insert(0, static_cast<size_t>(Options.MinimumIntegralDigits) - Digits.Integral.size(), '0');
	}
	if (Digits.Integral.empty() && Digits.Fractional.empty())
	{
		Digits.Integral = "0";
	}

	// "-0" is not a number anyone wants to read.
	const bool bAllZero = Digits.Integral.find_first_not_of('0') == std::string::npos && Digits.Fractional.find_first_not_of('0') == std::string::npos;
	// Tested after rounding, so -0.001 shown with two digits loses its sign too.
	if (bAllZero)
	{
		bNegative = false;
	}

	FString Number;
	const int32 IntegralLength = static_cast<int32>(Digits.Integral.size());
	// With groups of 3 and a minimum of 2, grouping starts at five digits: 1234 stays whole and
	// 12345 is split.
	const bool bGroup = Options.UseGrouping && Rules.PrimaryGroupingSize > 0 && IntegralLength >= Rules.PrimaryGroupingSize + Rules.MinimumGroupingDigits;
	for (int32 Index = 0; Index < IntegralLength; ++Index)
	{
		const int32 FromRight = IntegralLength - Index;
		if (bGroup && Index > 0)
		{
			const int32 Secondary = Rules.SecondaryGroupingSize > 0 ? Rules.SecondaryGroupingSize : Rules.PrimaryGroupingSize;
			// Counts from the right. With a primary size of 3 and a secondary of 2, 1234567 gets
			// separators at 5 and 3 digits from the end: 12,34,567.
			const bool bSeparator = FromRight == Rules.PrimaryGroupingSize || (FromRight > Rules.PrimaryGroupingSize && (FromRight - Rules.PrimaryGroupingSize) % Secondary == 0);
			if (bSeparator)
			{
				Number.AppendChar(Rules.GroupingSeparatorCharacter);
			}
		}
		Number.AppendChar(static_cast<TCHAR>(Digits.Integral[static_cast<size_t>(Index)]));
	}
	if (!Digits.Fractional.empty())
	{
		Number.AppendChar(Rules.DecimalSeparatorCharacter);
		for (const char Digit : Digits.Fractional)
		{
			Number.AppendChar(static_cast<TCHAR>(Digit));
		}
	}

	FString Result;
	if (bNegative)
	{
		Result = Rules.NegativePrefixString + Number + Rules.NegativeSuffixString;
	}
	else
	{
		// AlwaysSign affects only this branch, and it puts a plus on zero as well.
		Result = (Options.AlwaysSign ? Rules.PlusString : FString()) + Rules.PositivePrefixString + Number + Rules.PositiveSuffixString;
	}
	return Result;
}
} // namespace

namespace UE::Core::Private
{
// Sign and magnitude come separately, so the lowest int64, whose magnitude does not fit int64, can
// be formatted.
FString FormatDecimalInteger(bool bNegative, uint64 Magnitude, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options)
{
	FDecimalDigits Digits;
	Digits.Integral = std::to_string(Magnitude);
	return Compose(bNegative && Magnitude != 0, std::move(Digits), Rules, Options);
}

FString FormatDecimalFloating(double Value, bool bFromFloat, const FDecimalNumberFormattingRules& Rules, const FNumberFormattingOptions& Options)
{
	if (std::isnan(Value))
	{
		return Rules.NaNString;
	}
	// signbit also sees negative zero, whose sign Compose removes later.
	const bool bNegative = std::signbit(Value);
	if (std::isinf(Value))
	{
		return bNegative ? Rules.NegativePrefixString + Rules.InfinityString + Rules.NegativeSuffixString : (Options.AlwaysSign ? Rules.PlusString : FString()) + Rules.PositivePrefixString + Rules.InfinityString + Rules.PositiveSuffixString;
	}
	// The shortest scientific form of a double takes about 24 characters. One byte is held back
	// for the terminator, which to_chars does not write.
	char Buffer[64];
	const double Magnitude = std::fabs(Value);
	std::to_chars_result Result;
	if (bFromFloat)
	{
		// Converted as float to get the float's own shortest digits: 0.1f gives "1e-01", while as
		// a double it would give 0.10000000149011612.
		Result = std::to_chars(Buffer, Buffer + sizeof(Buffer) - 1, static_cast<float>(Magnitude), std::chars_format::scientific);
	}
	else
	{
		Result = std::to_chars(Buffer, Buffer + sizeof(Buffer) - 1, Magnitude, std::chars_format::scientific);
	}
	*Result.ptr = 0;
	FDecimalDigits Digits;
	FromShortestText(Buffer, Digits);
	return Compose(bNegative, std::move(Digits), Rules, Options);
}
} // namespace UE::Core::Private
