#pragma once

#include "CoreMinimal.h"

/**
 * How the toolkit's numeric fields show numbers and read typed ones. Values are shown in the current culture;
 * typed text is read with "." or the culture's own decimal separator, so a value shown as "2,5" in Turkish reads
 * back as 2.5 while "2,5" in English still reads as 2.
 */
struct FGUINumericText
{
	/**
	 * The leading decimal number of a text: white space skipped, an optional sign, digits with at most one decimal
	 * separator, an optional exponent. Reading stops at the first character that does not fit; 0 without a number.
	 * Only decimal numbers are read (no "inf", "nan" or hexadecimal), and magnitudes beyond a float's range read
	 * as the largest float, so that a typed text can never produce a value that is not finite.
	 */
	static double ReadLeadingNumber(const FString& Text);

	/** The whole text is a number: an optional sign, at least one digit and at most one decimal separator. */
	static bool IsPlainNumber(const FString& Text);

	/** The value in the current culture: no digit grouping, the fraction digits given, halves to even. */
	static FText FormatValue(double Value, int32 MinFractionalDigits, int32 MaxFractionalDigits);

	/** "." always counts as a decimal separator; this is the culture's own one as well. */
	static TCHAR GetCultureDecimalSeparator();
};
