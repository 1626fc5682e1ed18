/*
 * Converts between numbers and the text of numeric fields. ReadLeadingNumber copies the number at
 * the start of a text into a plain C spelling, converts that and limits it to a float's range,
 * while IsPlainNumber judges the whole text and converts nothing. Both accept "." and the current
 * culture's separator. FormatValue writes in the same culture and without grouping, so that its
 * output can be read back.
 */
#include "GUI/Base/GUINumericText.h"

#include "Internationalization/Internationalization.h"

#include <charconv>
#include <string>
#include <system_error>

namespace
{
bool IsDigit(TCHAR Character)
{
	// ASCII digits only, which keeps the casts to char below lossless.
	return Character >= TEXT('0') && Character <= TEXT('9');
}

bool IsDecimalSeparator(TCHAR Character, TCHAR CultureSeparator)
{
	return Character == TEXT('.') || Character == CultureSeparator;
}

bool IsWhiteSpace(TCHAR Character)
{
	return Character == TEXT(' ') || Character == TEXT('\t') || Character == TEXT('\n') || Character == TEXT('\r') || Character == TEXT('\v') || Character == TEXT('\f');
}
} // namespace

TCHAR FGUINumericText::GetCultureDecimalSeparator()
{
	// Asked for on each call, so a change of culture takes effect at once.
	return FInternationalization::Get().GetCurrentCulture()->GetDecimalNumberFormattingRules().DecimalSeparatorCharacter;
}

double FGUINumericText::ReadLeadingNumber(const FString& Text)
{
	const TCHAR CultureSeparator = GetCultureDecimalSeparator();
	const int32 Length = Text.Len();
	int32 Index = 0;
	while (Index < Length && IsWhiteSpace(Text[Index]))
	{
		++Index;
	}
	// The number is copied in the C locale's spelling and converted without any locale.
	std::string Number;
	// A "+" is skipped but not copied, because from_chars does not accept a leading plus sign.
	if (Index < Length && (Text[Index] == TEXT('+') || Text[Index] == TEXT('-')))
	{
		if (Text[Index] == TEXT('-'))
		{
			Number.push_back('-');
		}
		++Index;
	}
	int32 Digits = 0;
	while (Index < Length && IsDigit(Text[Index]))
	{
		Number.push_back(char(Text[Index]));
		++Index;
		++Digits;
	}
	if (Index < Length && IsDecimalSeparator(Text[Index], CultureSeparator))
	{
		++Index;
		// Whichever separator was typed, "." is written: where the culture uses a comma, "2,5"
		// becomes "2.5".
		Number.push_back('.');
		while (Index < Length && IsDigit(Text[Index]))
		{
			Number.push_back(char(Text[Index]));
			++Index;
			++Digits;
		}
	}
	// Digits on both sides of the separator count, so ".5" and "5." are numbers while "-" and "."
	// read as 0.
	if (Digits == 0)
	{
		return 0.0;
	}
	// An exponent counts only with at least one digit: "2e" reads as 2.
	if (Index < Length && (Text[Index] == TEXT('e') || Text[Index] == TEXT('E')))
	{
		int32 ExponentIndex = Index + 1;
		// Collected apart and added only once a digit is found; a lone "e" or "e+" in Number would
		// not belong to the value.
		std::string Exponent("e");
		if (ExponentIndex < Length && (Text[ExponentIndex] == TEXT('+') || Text[ExponentIndex] == TEXT('-')))
		{
			Exponent.push_back(char(Text[ExponentIndex]));
			++ExponentIndex;
		}
		if (ExponentIndex < Length && IsDigit(Text[ExponentIndex]))
		{
			while (ExponentIndex < Length && IsDigit(Text[ExponentIndex]))
			{
				Exponent.push_back(char(Text[ExponentIndex]));
				++ExponentIndex;
			}
			Number += Exponent;
		}
	}
	double Value = 0.0;
	const std::from_chars_result Result = std::from_chars(Number.data(), Number.data() + Number.size(), Value);
	const double Largest = double(TNumericLimits<float>::Max());
	// from_chars leaves Value unchanged in this case, so the result has to be chosen here; "1e999"
	// becomes the largest float.
	if (Result.ec == std::errc::result_out_of_range)
	{
		// Too large, or too small to tell from 0.
		const bool bNegative = Number[0] == '-';
		const bool bTiny = Number.find("e-") != std::string::npos;
		return bTiny ? 0.0 : (bNegative ? -Largest : Largest);
	}
	if (Result.ec != std::errc())
	{
		return 0.0;
	}
	// Covers values that fit a double but not a float, such as "1e50".
	return FMath::Clamp(Value, -Largest, Largest);
}

// Stricter than ReadLeadingNumber: " 2" and "2e3" are refused here, though they read as 2 and 2000
// there.
bool FGUINumericText::IsPlainNumber(const FString& Text)
{
	const TCHAR CultureSeparator = GetCultureDecimalSeparator();
	int32 Index = 0;
	if (Index < Text.Len() && (Text[Index] == TEXT('+') || Text[Index] == TEXT('-')))
	{
		++Index;
	}
	int32 Digits = 0;
	int32 Separators = 0;
	for (; Index < Text.Len(); ++Index)
	{
		if (IsDigit(Text[Index]))
		{
			++Digits;
		}
		else if (IsDecimalSeparator(Text[Index], CultureSeparator) && Separators == 0)
		{
			++Separators;
		}
		else
		{
			return false;
		}
	}
	// Refuses the empty text, a lone sign and a lone separator; "5." passes.
	return Digits > 0;
}

FText FGUINumericText::FormatValue(double Value, int32 MinFractionalDigits, int32 MaxFractionalDigits)
{
	FNumberFormattingOptions Options;
	// Grouping would break reading back: "1,234" in English would read as 1. Halves go to the even
	// digit, so without fraction digits 2.5 shows as "2" and 3.5 as "4".
	Options.SetUseGrouping(false)
		.SetRoundingMode(ERoundingMode::HalfToEven)
		.SetMinimumIntegralDigits(1)
		.SetMinimumFractionalDigits(MinFractionalDigits)
		.SetMaximumFractionalDigits(MaxFractionalDigits);
	return FText::AsNumber(Value, &Options);
}
