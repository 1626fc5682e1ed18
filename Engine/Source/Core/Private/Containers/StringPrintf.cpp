/*
 * Formats printf-style text from arguments that carry their own type. FormatPrintf reads each
 * conversion into an FConversionSpec, takes the next argument and passes both to the Append
 * function for that conversion. Those functions switch on the argument's kind and hand it to one
 * another when it belongs elsewhere, so a string given to %d is printed as a string. Arguments are
 * used strictly from left to right, and a '*' width or precision takes one before the value.
 */
#include "Containers/UnrealString.h"

#include "Containers/StringConv.h"
#include "Strings/StringPrivate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using UE::Core::Private::FPrintfArg;

// Hostile widths such as "%999999999d" must not turn into huge allocations.
constexpr int32 MaxWidthOrPrecision = 4096;

// A Width or Precision of -1 means not given, which differs from 0: "%f" prints six decimals and
// "%.0f" none.
struct FConversionSpec
{
	bool bLeftAlign = false;
	bool bPlus = false;
	bool bSpace = false;
	bool bZeroPad = false;
	bool bAlternate = false;
	int32 Width = -1;
	int32 Precision = -1;
	TCHAR Conversion = 0;
};

// Formats one value with the C library in the "C" locale, so "." is the decimal point whatever the process locale.
class FScopedCLocale
{
public:
	// uselocale affects the calling thread only, and the destructor restores what was set before,
	// so other threads keep their locale.
	FScopedCLocale()
		: Previous(uselocale(UE::Core::Private::GetCLocale())) {}
	~FScopedCLocale() { uselocale(Previous); }

private:
	locale_t Previous;
};

// Rebuilds a narrow format string from the spec and lets snprintf render the value. LengthModifier
// and Conversion must suit ValueType, because snprintf reads the argument by them: "ll" with 'd'
// for long long, no modifier with 'f' for double.
template <typename ValueType>
void AppendNarrowFormatted(std::u16string& Out, const FConversionSpec& Spec, const char* LengthModifier, char Conversion, ValueType Value)
{
	std::string Format = "%";
	if (Spec.bLeftAlign)
	{
		Format += '-';
	}
	if (Spec.bPlus)
	{
		Format += '+';
	}
	if (Spec.bSpace)
	{
		Format += ' ';
	}
	if (Spec.bZeroPad)
	{
		Format += '0';
	}
	if (Spec.bAlternate)
	{
		Format += '#';
	}
	if (Spec.Width >= 0)
	{
		Format += std::to_string(Spec.Width);
	}
	if (Spec.Precision >= 0)
	{
		Format += '.';
		Format += std::to_string(Spec.Precision);
	}
	Format += LengthModifier;
	Format += Conversion;

	FScopedCLocale CLocale;
	char Stack[128];
	const int Needed = std::snprintf(Stack, sizeof(Stack), Format.c_str(), Value);
	if (Needed < 0)
	{
		return;
	}
	const char* Text = Stack;
	std::string Heap;
	// Needed leaves out the terminator, so 128 characters already overflow the 128-byte buffer.
	// For "%200d" the second call gets 201 bytes.
	if (static_cast<size_t>(Needed) >= sizeof(Stack))
	{
		Heap.resize(static_cast<size_t>(Needed) + 1);
		std::snprintf(Heap.data(), Heap.size(), Format.c_str(), Value);
		Text = Heap.c_str();
	}
	for (int Index = 0; Index < Needed; ++Index)
	{
		// Going through unsigned char keeps a byte above 0x7F from being sign-extended into a
		// wrong UTF-16 unit.
		Out.push_back(static_cast<unsigned char>(Text[Index]));
	}
}

// Precision is the greatest number of UTF-16 units taken from Text, and Width the least number
// written: "%6.3s" with "abcdef" gives three spaces and "abc". Padding is done with spaces even
// when the '0' flag is set.
void AppendPadded(std::u16string& Out, const FConversionSpec& Spec, std::u16string_view Text)
{
	if (Spec.Precision >= 0 && Text.size() > static_cast<size_t>(Spec.Precision))
	{
		Text = Text.substr(0, static_cast<size_t>(Spec.Precision));
	}
	const size_t Pad = Spec.Width > 0 && static_cast<size_t>(Spec.Width) > Text.size() ? static_cast<size_t>(Spec.Width) - Text.size() : 0;
	if (!Spec.bLeftAlign)
	{
		Out.append(Pad, u' ');
	}
	Out.append(Text);
	if (Spec.bLeftAlign)
	{
		Out.append(Pad, u' ');
	}
}

uint64 AsUnsignedBits(const FPrintfArg& Arg)
{
	// Narrow signed values are masked to their own size, so a 4-byte -1 prints as ffffffff under
	// %x and not as sixteen digits. Eight-byte values skip the mask because shifting by 64 bits is
	// undefined.
	if (Arg.Kind == FPrintfArg::EKind::Signed && Arg.IntSize < 8)
	{
		const uint64 Mask = (uint64(1) << (Arg.IntSize * 8)) - 1;
		return static_cast<uint64>(Arg.Signed) & Mask;
	}
	return Arg.Unsigned;
}

// Casting a double outside the int64 range is undefined, so such values stop at the nearest limit
// and NaN becomes 0. The bound is 2^63, one more than INT64_MAX.
int64 DoubleToInt64(double Value)
{
	if (std::isnan(Value))
	{
		return 0;
	}
	if (Value >= 9.2233720368547758e18)
	{
		return INT64_MAX;
	}
	if (Value <= -9.2233720368547758e18)
	{
		return INT64_MIN;
	}
	return static_cast<int64>(Value);
}

// Declared ahead because AppendInteger and AppendString call each other.
void AppendString(std::u16string& Out, const FConversionSpec& Spec, const FPrintfArg& Arg);
void AppendCharacter(std::u16string& Out, const FConversionSpec& Spec, const FPrintfArg& Arg);

void AppendPointer(std::u16string& Out, const FConversionSpec& Spec, uint64 Address)
{
	FConversionSpec HexSpec = Spec;
	// AppendPadded would treat a precision as a length limit and cut digits off the address.
	HexSpec.Precision = -1;
	HexSpec.bAlternate = false;
	std::u16string Text = u"0x";
	// The prefix and digits are built first and padded as one piece, so "%8p" with address 0x1F
	// gives four spaces and "0x1f".
	AppendNarrowFormatted(Text, FConversionSpec(), "ll", 'x', static_cast<unsigned long long>(Address));
	AppendPadded(Out, HexSpec, Text);
}

void AppendInteger(std::u16string& Out, const FConversionSpec& Spec, const FPrintfArg& Arg)
{
	const TCHAR Conversion = Spec.Conversion;
	const bool bSignedConversion = Conversion == 'd' || Conversion == 'i';
	switch (Arg.Kind)
	{
	case FPrintfArg::EKind::Signed:
		if (bSignedConversion)
		{
			AppendNarrowFormatted(Out, Spec, "ll", 'd', static_cast<long long>(Arg.Signed));
		}
		else
		{
			AppendNarrowFormatted(Out, Spec, "ll", static_cast<char>(Conversion), static_cast<unsigned long long>(AsUnsignedBits(Arg)));
		}
		break;
	case FPrintfArg::EKind::Unsigned:
		// An unsigned argument under %d is printed with 'u', so values above INT64_MAX do not come
		// out negative.
		AppendNarrowFormatted(Out, Spec, "ll", bSignedConversion ? 'u' : static_cast<char>(Conversion), static_cast<unsigned long long>(Arg.Unsigned));
		break;
	case FPrintfArg::EKind::Double:
	{
		// The fraction is dropped toward zero: 3.9 under %d prints 3.
		const int64 Value = DoubleToInt64(Arg.Double);
		if (bSignedConversion)
		{
			AppendNarrowFormatted(Out, Spec, "ll", 'd', static_cast<long long>(Value));
		}
		else
		{
			AppendNarrowFormatted(Out, Spec, "ll", static_cast<char>(Conversion), static_cast<unsigned long long>(Value));
		}
		break;
	}
	case FPrintfArg::EKind::Pointer:
		AppendPointer(Out, Spec, reinterpret_cast<UPTRINT>(Arg.Pointer));
		break;
	case FPrintfArg::EKind::WideString:
	case FPrintfArg::EKind::AnsiString:
		AppendString(Out, Spec, Arg);
		break;
	}
}

void AppendFloating(std::u16string& Out, const FConversionSpec& Spec, const FPrintfArg& Arg)
{
	double Value = 0.0;
	switch (Arg.Kind)
	{
	case FPrintfArg::EKind::Double:
		Value = Arg.Double;
		break;
	case FPrintfArg::EKind::Signed:
		// A double holds integers exactly only up to 2^53; larger ones may be rounded.
		Value = static_cast<double>(Arg.Signed);
		break;
	case FPrintfArg::EKind::Unsigned:
		Value = static_cast<double>(Arg.Unsigned);
		break;
	case FPrintfArg::EKind::Pointer:
		AppendPointer(Out, Spec, reinterpret_cast<UPTRINT>(Arg.Pointer));
		return;
	case FPrintfArg::EKind::WideString:
	case FPrintfArg::EKind::AnsiString:
		AppendString(Out, Spec, Arg);
		return;
	}
	AppendNarrowFormatted(Out, Spec, "", static_cast<char>(Spec.Conversion), Value);
}

// Under %s an argument prints in the natural form for its kind: strings as they are, a null string
// as "(null)", character arguments as characters, other integers in decimal, doubles as with %f.
void AppendString(std::u16string& Out, const FConversionSpec& Spec, const FPrintfArg& Arg)
{
	switch (Arg.Kind)
	{
	case FPrintfArg::EKind::WideString:
		AppendPadded(Out, Spec, Arg.WideString ? std::u16string_view(Arg.WideString) : std::u16string_view(u"(null)"));
		break;
	case FPrintfArg::EKind::AnsiString:
	{
		std::u16string Wide;
		if (Arg.AnsiString)
		{
			StringConv::AppendUTF8AsUTF16(Wide, Arg.AnsiString, std::strlen(Arg.AnsiString));
		}
		else
		{
			Wide = u"(null)";
		}
		AppendPadded(Out, Spec, Wide);
		break;
	}
	case FPrintfArg::EKind::Signed:
	case FPrintfArg::EKind::Unsigned:
	{
		if (Arg.bIsCharacter)
		{
			AppendCharacter(Out, Spec, Arg);
			break;
		}
		FConversionSpec NumberSpec = Spec;
		// For strings precision limits the length, but for integers it sets a minimum digit count,
		// so it is not carried over.
		NumberSpec.Precision = -1;
		NumberSpec.Conversion = 'd';
		AppendInteger(Out, NumberSpec, Arg);
		break;
	}
	case FPrintfArg::EKind::Double:
	{
		FConversionSpec NumberSpec = Spec;
		NumberSpec.Precision = -1;
		// AppendFloating passes the conversion on to snprintf; leaving 's' here would make it read
		// the double as a pointer.
		NumberSpec.Conversion = 'f';
		AppendFloating(Out, NumberSpec, Arg);
		break;
	}
	case FPrintfArg::EKind::Pointer:
		AppendPointer(Out, Spec, reinterpret_cast<UPTRINT>(Arg.Pointer));
		break;
	}
}

// Treats a number as a code point. Negative integers and codes above U+10FFFF become U+FFFD, while
// negative or NaN doubles become 0. Code 0 adds no character, though a width still pads.
void AppendCharacter(std::u16string& Out, const FConversionSpec& Spec, const FPrintfArg& Arg)
{
	if (Arg.Kind == FPrintfArg::EKind::WideString || Arg.Kind == FPrintfArg::EKind::AnsiString)
	{
		AppendString(Out, Spec, Arg);
		return;
	}
	uint64 Code = 0;
	if (Arg.Kind == FPrintfArg::EKind::Signed)
	{
		Code = Arg.Signed < 0 ? 0xFFFD : static_cast<uint64>(Arg.Signed);
	}
	else if (Arg.Kind == FPrintfArg::EKind::Unsigned)
	{
		Code = Arg.Unsigned;
	}
	else if (Arg.Kind == FPrintfArg::EKind::Double)
	{
		Code = static_cast<uint64>(std::max<int64>(0, DoubleToInt64(Arg.Double)));
	}
	std::u16string Text;
	if (Code == 0)
	{
		// A terminator cannot live inside the string.
	}
	else if (Code > 0x10FFFF)
	{
		Text.push_back(0xFFFD);
	}
	else if (Code >= 0x10000)
	{
		Code -= 0x10000;
		Text.push_back(static_cast<char16_t>(0xD800 + (Code >> 10)));
		Text.push_back(static_cast<char16_t>(0xDC00 + (Code & 0x3FF)));
	}
	else
	{
		Text.push_back(static_cast<char16_t>(Code));
	}
	FConversionSpec CharSpec = Spec;
	// Without this, "%.0c" would cut the character away.
	CharSpec.Precision = -1;
	AppendPadded(Out, CharSpec, Text);
}

bool IsDigitChar(TCHAR Ch)
{
	return Ch >= '0' && Ch <= '9';
}

int32 ReadNumber(const TCHAR*& Cursor)
{
	int64 Value = 0;
	while (IsDigitChar(*Cursor))
	{
		// Capping at every digit keeps Value from overflowing however long the number is, while
		// the cursor still passes all digits: "%999999999d" gets a width of 4096. With no digits
		// the result is 0, so "%.f" means "%.0f".
		Value = std::min<int64>(Value * 10 + (*Cursor - '0'), MaxWidthOrPrecision);
		++Cursor;
	}
	return static_cast<int32>(Value);
}

// Takes the argument for a '*'. A string or pointer is used up too and counts as 0; false means
// that no argument was left.
bool TakeIntArg(const FPrintfArg* Args, int32 NumArgs, int32& NextArg, int32& OutValue)
{
	if (NextArg >= NumArgs)
	{
		return false;
	}
	const FPrintfArg& Arg = Args[NextArg++];
	int64 Value = 0;
	if (Arg.Kind == FPrintfArg::EKind::Signed)
	{
		Value = Arg.Signed;
	}
	else if (Arg.Kind == FPrintfArg::EKind::Unsigned)
	{
		// Limited before the cast, since a huge unsigned value would otherwise turn negative and
		// be taken for a left-align request.
		Value = static_cast<int64>(std::min<uint64>(Arg.Unsigned, MaxWidthOrPrecision));
	}
	else if (Arg.Kind == FPrintfArg::EKind::Double)
	{
		Value = DoubleToInt64(Arg.Double);
	}
	OutValue = static_cast<int32>(std::clamp<int64>(Value, -MaxWidthOrPrecision, MaxWidthOrPrecision));
	return true;
}
} // namespace

namespace UE::Core::Private
{
FString FormatPrintf(const TCHAR* Format, const FPrintfArg* Args, int32 NumArgs)
{
	if (!Format)
	{
		return FString();
	}
	std::u16string Out;
	int32 NextArg = 0;
	const TCHAR* Cursor = Format;
	while (*Cursor)
	{
		if (*Cursor != '%')
		{
			Out.push_back(*Cursor++);
			continue;
		}
		// Remembers the '%' so that a conversion that cannot be carried out can be copied out as
		// written.
		const TCHAR* SpecStart = Cursor++;
		if (*Cursor == '%')
		{
			Out.push_back('%');
			++Cursor;
			continue;
		}

		FConversionSpec Spec;
		bool bMissingArg = false;
		for (;; ++Cursor)
		{
			if (*Cursor == '-')
			{
				Spec.bLeftAlign = true;
			}
			else if (*Cursor == '+')
			{
				Spec.bPlus = true;
			}
			else if (*Cursor == ' ')
			{
				Spec.bSpace = true;
			}
			else if (*Cursor == '0')
			{
				Spec.bZeroPad = true;
			}
			else if (*Cursor == '#')
			{
				Spec.bAlternate = true;
			}
			else
			{
				break;
			}
		}
		if (*Cursor == '*')
		{
			++Cursor;
			int32 Width = 0;
			if (TakeIntArg(Args, NumArgs, NextArg, Width))
			{
				// As in C, a negative '*' width means left alignment: -5 acts like "%-5d".
				if (Width < 0)
				{
					Spec.bLeftAlign = true;
					Width = -Width;
				}
				Spec.Width = Width;
			}
			else
			{
				bMissingArg = true;
			}
		}
		else if (IsDigitChar(*Cursor))
		{
			Spec.Width = ReadNumber(Cursor);
		}
		if (*Cursor == '.')
		{
			++Cursor;
			if (*Cursor == '*')
			{
				++Cursor;
				int32 Precision = 0;
				if (TakeIntArg(Args, NumArgs, NextArg, Precision))
				{
					// As in C, a negative '*' precision counts as not given.
					Spec.Precision = Precision < 0 ? -1 : Precision;
				}
				else
				{
					bMissingArg = true;
				}
			}
			else
			{
				Spec.Precision = ReadNumber(Cursor);
			}
		}
		// Length modifiers say nothing we do not already know from the argument's type.
		for (bool bModifier = true; bModifier;)
		{
			if (*Cursor == 'h' || *Cursor == 'l' || *Cursor == 'L' || *Cursor == 'q' || *Cursor == 'j' || *Cursor == 'z' || *Cursor == 't')
			{
				++Cursor;
			}
			else if (Cursor[0] == 'I' && Cursor[1] == '6' && Cursor[2] == '4')
			{
				Cursor += 3;
			}
			else if (Cursor[0] == 'I' && Cursor[1] == '3' && Cursor[2] == '2')
			{
				Cursor += 3;
			}
			else
			{
				bModifier = false;
			}
		}

		Spec.Conversion = *Cursor;
		const bool bKnown = Spec.Conversion != 0 && std::u16string_view(u"diuxXocsSfFeEgGaAp").find(Spec.Conversion) != std::u16string_view::npos;
		if (!bKnown)
		{
			// Not a conversion: keep the text as written.
			Out.append(SpecStart, static_cast<size_t>(Cursor - SpecStart));
			// The cursor stays on the unknown character, which the main loop then handles: "%y"
			// comes out unchanged, and "%5%d" keeps "%5" and reads "%d" as a new conversion. A
			// format ending in '%' stops at its terminator.
			continue;
		}
		++Cursor;
		// With too few arguments the conversion stays visible: "%d %d" with only 7 gives "7 %d".
		if (bMissingArg || NextArg >= NumArgs)
		{
			Out.append(SpecStart, static_cast<size_t>(Cursor - SpecStart));
			continue;
		}
		const FPrintfArg& Arg = Args[NextArg++];
		switch (Spec.Conversion)
		{
		case 'd':
		case 'i':
		case 'u':
		case 'x':
		case 'X':
		case 'o':
			AppendInteger(Out, Spec, Arg);
			break;
		case 'c':
			AppendCharacter(Out, Spec, Arg);
			break;
		case 's':
		case 'S':
			AppendString(Out, Spec, Arg);
			break;
		case 'p':
			if (Arg.Kind == FPrintfArg::EKind::Pointer)
			{
				AppendPointer(Out, Spec, reinterpret_cast<UPTRINT>(Arg.Pointer));
			}
			else if (Arg.Kind == FPrintfArg::EKind::WideString)
			{
				AppendPointer(Out, Spec, reinterpret_cast<UPTRINT>(Arg.WideString));
			}
			else if (Arg.Kind == FPrintfArg::EKind::AnsiString)
			{
				AppendPointer(Out, Spec, reinterpret_cast<UPTRINT>(Arg.AnsiString));
			}
			else if (Arg.Kind == FPrintfArg::EKind::Double)
			{
				AppendFloating(Out, Spec, Arg);
			}
			else
			{
				// Masking to the argument's size keeps a negative 4-byte integer at eight hex
				// digits.
				AppendPointer(Out, Spec, AsUnsignedBits(Arg));
			}
			break;
		default:
			AppendFloating(Out, Spec, Arg);
			break;
		}
	}
	return FString(std::u16string_view(Out));
}
} // namespace UE::Core::Private
