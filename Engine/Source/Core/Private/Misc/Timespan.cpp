/*
 * Converts time spans to and from numbers and text, holding them as a signed tick count. The
 * factory functions and scaling by a double go through TicksFromDouble, and Assign has its own
 * clamp, so results out of range end at the nearest limit; Parse refuses such input instead. The
 * default text form can be read back by Parse up to its day limit, but it carries milliseconds
 * only, so finer ticks are lost on the way.
 */
#include "Misc/Timespan.h"
#include "Serialization/Archive.h"
#include "Containers/StringConv.h"

#include <cmath>
#include <ostream>
#include <limits>

namespace
{
// Saturates instead of overflowing, so huge inputs give MinValue or MaxValue rather than undefined results.
FTimespan TicksFromDouble(double Value)
{
	if (std::isnan(Value))
	{
		return FTimespan::Zero();
	}
	const double Rounded = std::round(Value);
	// This bound is 2^63, one above the largest int64, which a double cannot hold exactly. Casting
	// a value at or above it would be undefined, hence >= and not >.
	if (Rounded >= 9.2233720368547758e18)
	{
		return FTimespan::MaxValue();
	}
	if (Rounded <= -9.2233720368547758e18)
	{
		return FTimespan::MinValue();
	}
	return FTimespan(static_cast<int64>(Rounded));
}

// Drops the sign, which only %n and %N write: -5 with Width 2 gives "05". Width is a minimum, so
// longer numbers are not cut.
void AppendNumber(FString& Result, int64 Value, int32 Width)
{
	Result += FString::Printf(TEXT("%0*lld"), Width, static_cast<long long>(Value < 0 ? -Value : Value));
}
} // namespace

// Parts may be negative or exceed their usual range, as they are simply summed: 1 day and -1 hours
// make 23 hours. Nanoseconds finer than a tick are dropped.
void FTimespan::Assign(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano)
{
	// Computed in 128 bits and saturated: two billion days do not fit in 64-bit ticks.
	const __int128 Total = static_cast<__int128>(Days) * ETimespan::TicksPerDay + static_cast<__int128>(Hours) * ETimespan::TicksPerHour + static_cast<__int128>(Minutes) * ETimespan::TicksPerMinute + static_cast<__int128>(Seconds) * ETimespan::TicksPerSecond + FractionNano / ETimespan::NanosecondsPerTick;
	Ticks = Total > ETimespan::MaxTicks ? ETimespan::MaxTicks : (Total < ETimespan::MinTicks ? ETimespan::MinTicks : static_cast<int64>(Total));
}

// A double is exact for all whole numbers only up to 2^53, so beyond roughly 28 years the lowest
// ticks can change even with a Scalar of 1.
FTimespan FTimespan::operator*(double Scalar) const
{
	return TicksFromDouble(static_cast<double>(Ticks) * Scalar);
}

FTimespan FTimespan::operator/(double Scalar) const
{
	// Negative zero compares equal too, so the sign of the result comes from Ticks alone.
	if (Scalar == 0.0)
	{
		return Ticks == 0 ? FTimespan(0) : (Ticks > 0 ? MaxValue() : MinValue());
	}
	return TicksFromDouble(static_cast<double>(Ticks) / Scalar);
}

FTimespan FTimespan::FromDays(double Days)
{
	return TicksFromDouble(Days * ETimespan::TicksPerDay);
}

FTimespan FTimespan::FromHours(double Hours)
{
	return TicksFromDouble(Hours * ETimespan::TicksPerHour);
}

FTimespan FTimespan::FromMinutes(double Minutes)
{
	return TicksFromDouble(Minutes * ETimespan::TicksPerMinute);
}

FTimespan FTimespan::FromSeconds(double Seconds)
{
	return TicksFromDouble(Seconds * ETimespan::TicksPerSecond);
}

FTimespan FTimespan::FromMilliseconds(double Milliseconds)
{
	return TicksFromDouble(Milliseconds * ETimespan::TicksPerMillisecond);
}

// Rounds to a whole tick: 0.25 microseconds is 2.5 ticks and becomes 3.
FTimespan FTimespan::FromMicroseconds(double Microseconds)
{
	return TicksFromDouble(Microseconds * ETimespan::TicksPerMicrosecond);
}

FString FTimespan::ToString() const
{
	return GetDays() == 0 ? ToString(TEXT("%n%h:%m:%s.%f")) : ToString(TEXT("%n%d.%h:%m:%s.%f"));
}

FString FTimespan::ToString(const TCHAR* Format) const
{
	FString Result;
	if (!Format)
	{
		return Result;
	}
	for (const TCHAR* Char = Format; *Char; ++Char)
	{
		// A percent sign at the very end is copied as it stands; treating it as a code would step
		// onto the terminator and then past it.
		if (*Char != TEXT('%') || Char[1] == 0)
		{
			Result += *Char;
			continue;
		}
		++Char;
		switch (*Char)
		{
		case TEXT('n'):
			if (Ticks < 0)
			{
				Result += TEXT('-');
			}
			break;
		case TEXT('N'):
			Result += Ticks < 0 ? TEXT('-') : TEXT('+');
			break;
		case TEXT('d'):
			AppendNumber(Result, GetDays(), 1);
			break;
		case TEXT('D'):
			AppendNumber(Result, GetDays(), 8);
			break;
		case TEXT('h'):
			AppendNumber(Result, GetHours(), 2);
			break;
		case TEXT('m'):
			AppendNumber(Result, GetMinutes(), 2);
			break;
		case TEXT('s'):
			AppendNumber(Result, GetSeconds(), 2);
			break;
		case TEXT('f'):
			AppendNumber(Result, GetFractionMilli(), 3);
			break;
		case TEXT('u'):
			AppendNumber(Result, GetFractionMicro(), 6);
			break;
		case TEXT('t'):
			AppendNumber(Result, GetFractionTicks(), 7);
			break;
		// "%%" lands here and writes one percent sign; an unknown letter is written without its
		// percent sign.
		default:
			Result += *Char;
			break;
		}
	}
	return Result;
}

namespace
{
// Reads 1..MaxDigits decimal digits; false when there are none.
bool ReadNumber(const TCHAR*& Char, int32 MaxDigits, int64& OutValue, int32* OutDigits = nullptr)
{
	int64 Value = 0;
	int32 Digits = 0;
	while (*Char >= TEXT('0') && *Char <= TEXT('9'))
	{
		// One digit too many is a failure, not the start of the next field. The callers allow at
		// most 9 digits, which also keeps Value far from overflow.
		if (Digits == MaxDigits)
		{
			return false;
		}
		Value = Value * 10 + (*Char - TEXT('0'));
		++Digits;
		++Char;
	}
	if (OutDigits)
	{
		*OutDigits = Digits;
	}
	OutValue = Value;
	return Digits > 0;
}
} // namespace

bool FTimespan::Parse(const FString& TimespanString, FTimespan& OutTimespan)
{
	const FString Trimmed = TimespanString.TrimStartAndEnd();
	const TCHAR* Char = *Trimmed;
	bool bNegative = false;
	if (*Char == TEXT('-') || *Char == TEXT('+'))
	{
		bNegative = *Char == TEXT('-');
		++Char;
	}

	int64 First = 0;
	if (!ReadNumber(Char, 8, First))
	{
		return false;
	}

	int64 Days = 0;
	int64 Hours = 0;
	int64 Minutes = 0;
	int64 Seconds = 0;
	int64 FractionTicks = 0;

	// What follows the first number decides its meaning: "5" is five days, "5.06:00" five days and
	// six hours, "5:06" five hours and six minutes.
	if (*Char == 0)
	{
		Days = First;
	}
	else
	{
		if (*Char == TEXT('.'))
		{
			Days = First;
			++Char;
			if (!ReadNumber(Char, 2, Hours))
			{
				return false;
			}
		}
		else
		{
			if (First > 99)
			{
				return false;
			}
			Hours = First;
		}
		if (*Char != TEXT(':'))
		{
			return false;
		}
		++Char;
		if (!ReadNumber(Char, 2, Minutes))
		{
			return false;
		}
		if (*Char == TEXT(':'))
		{
			++Char;
			if (!ReadNumber(Char, 2, Seconds))
			{
				return false;
			}
			if (*Char == TEXT('.'))
			{
				++Char;
				int64 Fraction = 0;
				int32 Digits = 0;
				// ".5" has one digit and is multiplied six times to 5000000 ticks; ".123456789" is
				// divided twice to 1234567.
				if (!ReadNumber(Char, 9, Fraction, &Digits))
				{
					return false;
				}
				// Scale the fraction to seven digits (ticks), dropping what is finer than a tick.
				for (; Digits < 7; ++Digits)
				{
					Fraction *= 10;
				}
				for (; Digits > 7; --Digits)
				{
					Fraction /= 10;
				}
				FractionTicks = Fraction;
			}
		}
		// Trailing text fails here as well. "24:00" is refused; a full day is written "1" or
		// "1.00:00".
		if (*Char != 0 || Hours > 23 || Minutes > 59 || Seconds > 59)
		{
			return false;
		}
	}
	// Larger day counts would overflow the tick count.
	if (Days > 10675198)
	{
		return false;
	}

	// The day limit keeps this sum in range: 64 bits hold about 10675199.1 days, and 10675198 days
	// plus a time of day stay below 10675199. The negated value fits as well. OutTimespan is
	// written only here, so a failed parse leaves it unchanged.
	const int64 Total = Days * ETimespan::TicksPerDay + Hours * ETimespan::TicksPerHour + Minutes * ETimespan::TicksPerMinute + Seconds * ETimespan::TicksPerSecond + FractionTicks;
	OutTimespan = FTimespan(bNegative ? -Total : Total);
	return true;
}

FArchive& operator<<(FArchive& Ar, FTimespan& Timespan)
{
	return Ar << Timespan.Ticks;
}

void PrintTo(const FTimespan& Value, std::ostream* Stream)
{
	*Stream << FStringToUTF8(Value.ToString());
}
