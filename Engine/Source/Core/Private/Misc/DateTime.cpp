/*
 * Converts between a 100-nanosecond tick count starting at 0001-01-01 and calendar fields, Unix
 * time and text. DaysFromCivil and CivilFromDays do the calendar arithmetic in opposite
 * directions; MakeTicks builds on the first and GetDate on the second. Each text parser walks an
 * FTextCursor over its input and checks the fields with Validate, and it writes its output only
 * after everything has passed. Tick values carry no time zone, so callers must keep track of
 * whether one is local or UTC.
 */
#include "Misc/DateTime.h"
#include "HAL/ProcessClock.h"
#include "Serialization/Archive.h"
#include "Containers/StringConv.h"

#include <cmath>
#include <ostream>

namespace
{
// Ticks from 0001-01-01 to 1970-01-01: 719162 days times 864000000000 ticks a day.
constexpr int64 UnixEpochTicks = 621355968000000000LL;
// Days before each month in a common year. The thirteenth entry lets DaysInMonth subtract
// neighbours for December too: 365 - 334 = 31.
constexpr int32 DaysToMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// Monday comes first, matching the index ToString takes from GetDayOfWeek.
const TCHAR* const ShortDayNames[] = {TEXT("Mon"), TEXT("Tue"), TEXT("Wed"), TEXT("Thu"), TEXT("Fri"), TEXT("Sat"), TEXT("Sun")};
const TCHAR* const LongDayNames[] = {TEXT("Monday"), TEXT("Tuesday"), TEXT("Wednesday"), TEXT("Thursday"), TEXT("Friday"), TEXT("Saturday"), TEXT("Sunday")};
const TCHAR* const ShortMonthNames[] = {TEXT("Jan"), TEXT("Feb"), TEXT("Mar"), TEXT("Apr"), TEXT("May"), TEXT("Jun"), TEXT("Jul"), TEXT("Aug"), TEXT("Sep"), TEXT("Oct"), TEXT("Nov"), TEXT("Dec")};
const TCHAR* const LongMonthNames[] = {TEXT("January"), TEXT("February"), TEXT("March"), TEXT("April"), TEXT("May"), TEXT("June"), TEXT("July"), TEXT("August"), TEXT("September"), TEXT("October"), TEXT("November"), TEXT("December")};

// Days from 0001-01-01 to the given date (proleptic Gregorian).
int64 DaysFromCivil(int64 Year, int64 Month, int64 Day)
{
	// Counting the year from March puts the leap day at its very end, so no month offset depends
	// on whether the year is leap. January and February therefore belong to the year before.
	Year -= Month <= 2 ? 1 : 0;
	// Integer division truncates toward zero; subtracting 399 first makes it floor for negative
	// years.
	const int64 Era = (Year >= 0 ? Year : Year - 399) / 400;
	const int64 YearOfEra = Year - Era * 400;
	// With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0, 31, 61, 92 and so
	// on. For 0001-01-01, m is 10, which gives 306, and 306 - 719468 + 719162 comes to day 0.
	const int64 DayOfYear = (153 * (Month + (Month > 2 ? -3 : 9)) + 2) / 5 + Day - 1;
	const int64 DayOfEra = YearOfEra * 365 + YearOfEra / 4 - YearOfEra / 100 + DayOfYear;
	// The algorithm counts from 1970-01-01; 0001-01-01 is 719162 days earlier.
	return Era * 146097 + DayOfEra - 719468 + 719162;
}

// Inverse of DaysFromCivil, using the same March-based year and 400-year eras of 146097 days. Day
// 0 gives Z = 306, month index 10 and day 1, so January, and the year moves from 0 to 1.
void CivilFromDays(int64 Days, int32& OutYear, int32& OutMonth, int32& OutDay)
{
	const int64 Z = Days - 719162 + 719468;
	const int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
	const int64 DayOfEra = Z - Era * 146097;
	// Takes out the leap days before dividing by 365. The last term covers the final day of an
	// era: 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
	const int64 YearOfEra = (DayOfEra - DayOfEra / 1460 + DayOfEra / 36524 - DayOfEra / 146096) / 365;
	const int64 DayOfYear = DayOfEra - (365 * YearOfEra + YearOfEra / 4 - YearOfEra / 100);
	const int64 MonthIndex = (5 * DayOfYear + 2) / 153;
	const int64 Day = DayOfYear - (153 * MonthIndex + 2) / 5 + 1;
	const int64 Month = MonthIndex < 10 ? MonthIndex + 3 : MonthIndex - 9;
	OutYear = static_cast<int32>(YearOfEra + Era * 400 + (Month <= 2 ? 1 : 0));
	OutMonth = static_cast<int32>(Month);
	OutDay = static_cast<int32>(Day);
}

// Width is a minimum, so a longer value is written in full and not cut.
void AppendPadded(FString& Result, int32 Value, int32 Width)
{
	Result += FString::Printf(TEXT("%0*d"), Width, Value);
}

// A cursor over untrusted text that never reads past the terminator.
struct FTextCursor
{
	// Points into the caller's buffer, which must outlive the cursor.
	const TCHAR* Char;

	bool AtEnd() const { return *Char == 0; }
	bool Peek(TCHAR Expected) const { return *Char == Expected; }
	bool Accept(TCHAR Expected)
	{
		if (*Char == Expected)
		{
			++Char;
			return true;
		}
		return false;
	}
	bool IsDigit() const { return *Char >= TEXT('0') && *Char <= TEXT('9'); }
	// Exactly Count digits.
	bool Digits(int32 Count, int32& OutValue)
	{
		int32 Value = 0;
		for (int32 Index = 0; Index < Count; ++Index)
		{
			if (!IsDigit())
			{
				// The digits already read stay consumed and OutValue is left untouched, so callers
				// give up on failure instead of trying another form.
				return false;
			}
			Value = Value * 10 + (*Char - TEXT('0'));
			++Char;
		}
		OutValue = Value;
		return true;
	}
	// Between MinCount and MaxCount digits.
	bool DigitRange(int32 MinCount, int32 MaxCount, int32& OutValue)
	{
		int32 Value = 0;
		int32 Count = 0;
		while (IsDigit() && Count < MaxCount)
		{
			Value = Value * 10 + (*Char - TEXT('0'));
			++Char;
			++Count;
		}
		OutValue = Value;
		// A digit left after MaxCount fails the match, so "123" is not taken as 12 when at most
		// two are allowed. OutValue has been written even then.
		return Count >= MinCount && !IsDigit();
	}
	void SkipSpaces()
	{
		while (*Char == TEXT(' ') || *Char == TEXT('\t'))
		{
			++Char;
		}
	}
	// Matches one of the names (case-insensitive, ASCII); returns its index or INDEX_NONE.
	int32 Name(const TCHAR* const* Names, int32 NumNames)
	{
		for (int32 NameIndex = 0; NameIndex < NumNames; ++NameIndex)
		{
			const TCHAR* Name = Names[NameIndex];
			int32 Length = 0;
			while (Name[Length] && Char[Length] && FChar::ToLower(Name[Length]) == FChar::ToLower(Char[Length]))
			{
				++Length;
			}
			// The whole name must match and no letter may follow, so "Mon" does not match the
			// start of "Monday". The cursor moves only on a match, which lets a caller try another
			// list after a failure.
			if (Name[Length] == 0 && !FChar::IsAlpha(Char[Length]))
			{
				Char += Length;
				return NameIndex;
			}
		}
		return INDEX_NONE;
	}
};

// Joins checked fields into ticks, leaving OutTicks alone on failure. The part below a second
// comes in as ticks, finer than milliseconds, so it gets its own range check and Validate is
// passed 0 for it.
bool MakeTicks(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int64 FractionTicks, int64& OutTicks)
{
	if (!FDateTime::Validate(Year, Month, Day, Hour, Minute, Second, 0) || FractionTicks < 0 || FractionTicks >= ETimespan::TicksPerSecond)
	{
		return false;
	}
	OutTicks = DaysFromCivil(Year, Month, Day) * ETimespan::TicksPerDay + Hour * ETimespan::TicksPerHour + Minute * ETimespan::TicksPerMinute + Second * ETimespan::TicksPerSecond + FractionTicks;
	return true;
}
} // namespace

// Invalid fields do not fail loudly: Ticks stays 0, which reads back as 0001-01-01 00:00. Call
// Validate first where the difference matters.
FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
	: Ticks(0)
{
	if (Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
	{
		MakeTicks(Year, Month, Day, Hour, Minute, Second, Millisecond * ETimespan::TicksPerMillisecond, Ticks);
	}
}

void FDateTime::GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const
{
	CivilFromDays(Ticks / ETimespan::TicksPerDay, OutYear, OutMonth, OutDay);
}

int32 FDateTime::GetYear() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Year;
}

int32 FDateTime::GetMonth() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Month;
}

int32 FDateTime::GetDay() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	return Day;
}

int32 FDateTime::GetDayOfYear() const
{
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	// The table holds common years, so a leap year adds one from March on: 1 March 2024 is 59 + 1
	// + 1 = 61.
	int32 DayOfYear = DaysToMonth[Month - 1] + Day;
	if (Month > 2 && IsLeapYear(Year))
	{
		++DayOfYear;
	}
	return DayOfYear;
}

int32 FDateTime::GetHour12() const
{
	// Hours 0 and 12 both give remainder 0 and are shown as 12; hour 13 gives 1.
	const int32 Hour = GetHour() % 12;
	return Hour == 0 ? 12 : Hour;
}

FString FDateTime::ToString() const
{
	// This is the dotted form that Parse recognises by the first separator after the year.
	return ToString(TEXT("%Y.%m.%d-%H.%M.%S"));
}

// Expands percent codes much like strftime, but with differences: %s is milliseconds, and %e and
// %l are not padded. A null Format gives an empty string.
FString FDateTime::ToString(const TCHAR* Format) const
{
	FString Result;
	if (!Format)
	{
		return Result;
	}
	int32 Year, Month, Day;
	GetDate(Year, Month, Day);
	const int32 DayOfWeek = static_cast<int32>(GetDayOfWeek());

	for (const TCHAR* Char = Format; *Char; ++Char)
	{
		// A lone percent sign at the end is copied as it is, which also keeps the step below from
		// moving onto the terminator and the loop from running past it.
		if (*Char != TEXT('%') || Char[1] == 0)
		{
			Result += *Char;
			continue;
		}
		++Char;
		switch (*Char)
		{
		case TEXT('a'):
			Result += ShortDayNames[DayOfWeek];
			break;
		case TEXT('A'):
			Result += LongDayNames[DayOfWeek];
			break;
		case TEXT('w'):
			// Shifts from Monday = 0 to Sunday = 0: Sunday is 6 here, and (6 + 1) % 7 = 0.
			AppendPadded(Result, (DayOfWeek + 1) % 7, 1);
			break;
		case TEXT('y'):
			AppendPadded(Result, Year % 100, 2);
			break;
		case TEXT('Y'):
			AppendPadded(Result, Year, 4);
			break;
		case TEXT('b'):
			Result += ShortMonthNames[Month - 1];
			break;
		case TEXT('B'):
			Result += LongMonthNames[Month - 1];
			break;
		case TEXT('m'):
			AppendPadded(Result, Month, 2);
			break;
		case TEXT('d'):
			AppendPadded(Result, Day, 2);
			break;
		case TEXT('e'):
			AppendPadded(Result, Day, 1);
			break;
		case TEXT('l'):
			AppendPadded(Result, GetHour12(), 1);
			break;
		case TEXT('I'):
			AppendPadded(Result, GetHour12(), 2);
			break;
		case TEXT('H'):
			AppendPadded(Result, GetHour(), 2);
			break;
		case TEXT('M'):
			AppendPadded(Result, GetMinute(), 2);
			break;
		case TEXT('S'):
			AppendPadded(Result, GetSecond(), 2);
			break;
		case TEXT('s'):
			AppendPadded(Result, GetMillisecond(), 3);
			break;
		case TEXT('j'):
			AppendPadded(Result, GetDayOfYear(), 3);
			break;
		case TEXT('p'):
			Result += IsMorning() ? TEXT("AM") : TEXT("PM");
			break;
		default:
			// An unknown code loses its percent sign and keeps its letter; this is also how %%
			// yields a single percent sign.
			Result += *Char;
			break;
		}
	}
	return Result;
}

FString FDateTime::ToIso8601() const
{
	// The Z is literal text and nothing is converted, so the value must already be UTC. Ticks
	// below a millisecond are dropped.
	return ToString(TEXT("%Y-%m-%dT%H:%M:%S.%sZ"));
}

FString FDateTime::ToHttpDate() const
{
	return ToString(TEXT("%a, %d %b %Y %H:%M:%S GMT"));
}

int64 FDateTime::ToUnixTimestamp() const
{
	const int64 Delta = Ticks - UnixEpochTicks;
	// Floor, so the second before the epoch is -1 and not 0.
	int64 Seconds = Delta / ETimespan::TicksPerSecond;
	// The remainder takes the sign of Delta, so it is negative just when truncation rounded up. At
	// 1.5 seconds before the epoch the quotient is -1 and the result -2.
	if (Delta % ETimespan::TicksPerSecond < 0)
	{
		--Seconds;
	}
	return Seconds;
}

double FDateTime::ToUnixTimestampDecimal() const
{
	// A double holds whole numbers exactly up to 2^53, about 28.5 years in ticks, so dates further
	// from the epoch can lose their last ticks.
	return static_cast<double>(Ticks - UnixEpochTicks) / ETimespan::TicksPerSecond;
}

FDateTime FDateTime::FromUnixTimestamp(int64 UnixTime)
{
	return FDateTime(UnixEpochTicks + UnixTime * ETimespan::TicksPerSecond);
}

FDateTime FDateTime::FromUnixTimestampDecimal(double UnixTime)
{
	// Rounds to the nearest tick, so a product just below a whole number, such as 1234566.9999,
	// becomes 1234567 and does not lose a tick.
	return FDateTime(UnixEpochTicks + static_cast<int64>(std::llround(UnixTime * ETimespan::TicksPerSecond)));
}

bool FDateTime::IsLeapYear(int32 Year)
{
	// Century years are leap only when divisible by 400: 2000 is, 1900 is not.
	return (Year % 4 == 0) && ((Year % 100 != 0) || (Year % 400 == 0));
}

int32 FDateTime::DaysInMonth(int32 Year, int32 Month)
{
	if (Month < 1 || Month > 12)
	{
		// Zero days means that no day number can fit a month outside 1 to 12.
		return 0;
	}
	if (Month == 2 && IsLeapYear(Year))
	{
		return 29;
	}
	return DaysToMonth[Month] - DaysToMonth[Month - 1];
}

int32 FDateTime::DaysInYear(int32 Year)
{
	return IsLeapYear(Year) ? 366 : 365;
}

bool FDateTime::Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
	// The month is tested before the day limit is looked up. Second 60 is refused, so leap seconds
	// cannot be represented.
	return (Year >= 1) && (Year <= 9999) && (Month >= 1) && (Month <= 12) && (Day >= 1) && (Day <= DaysInMonth(Year, Month)) && (Hour >= 0) && (Hour <= 23) && (Minute >= 0) && (Minute <= 59) && (Second >= 0) && (Second <= 59) && (Millisecond >= 0) && (Millisecond <= 999);
}

FDateTime FDateTime::Now()
{
	// Local wall-clock time held as plain ticks. Use UtcNow for ToUnixTimestamp, ToIso8601 or
	// ToHttpDate, which take the value as UTC.
	return FDateTime(FProcessClock::GetUtcTicks() + FProcessClock::GetLocalOffsetTicks());
}

FDateTime FDateTime::UtcNow()
{
	return FDateTime(FProcessClock::GetUtcTicks());
}

// Reads "2024.01.31-12.30.45" or "2024-01-31 12:30:45", the latter also with T between date and
// time, after trimming outer whitespace. The time is required and no zone suffix is accepted.
bool FDateTime::Parse(const FString& DateTimeString, FDateTime& OutDateTime)
{
	// Kept in a named variable because the cursor points into its buffer.
	const FString Trimmed = DateTimeString.TrimStartAndEnd();
	FTextCursor Cursor{*Trimmed};
	int32 Year, Month, Day, Hour, Minute, Second;
	int32 Millisecond = 0;

	if (!Cursor.Digits(4, Year))
	{
		return false;
	}
	// The engine's own form separates the date with dots; the other with hyphens.
	const bool bEngineForm = Cursor.Peek(TEXT('.'));
	const TCHAR DateSeparator = bEngineForm ? TEXT('.') : TEXT('-');
	const TCHAR TimeSeparator = bEngineForm ? TEXT('.') : TEXT(':');
	if (!Cursor.Accept(DateSeparator) || !Cursor.DigitRange(1, 2, Month) || !Cursor.Accept(DateSeparator) || !Cursor.DigitRange(1, 2, Day))
	{
		return false;
	}
	// The dotted form joins date and time with a hyphen only, the hyphenated form with a space or
	// an upper-case T.
	if (!(bEngineForm ? Cursor.Accept(TEXT('-')) : (Cursor.Accept(TEXT(' ')) || Cursor.Accept(TEXT('T')))))
	{
		return false;
	}
	if (!Cursor.DigitRange(1, 2, Hour) || !Cursor.Accept(TimeSeparator) || !Cursor.DigitRange(1, 2, Minute) || !Cursor.Accept(TimeSeparator) || !Cursor.DigitRange(1, 2, Second))
	{
		return false;
	}
	if (Cursor.Accept(TEXT('.')) && !Cursor.DigitRange(1, 3, Millisecond))
	{
		return false;
	}
	if (!Cursor.AtEnd() || !Validate(Year, Month, Day, Hour, Minute, Second, Millisecond))
	{
		return false;
	}
	OutDateTime = FDateTime(Year, Month, Day, Hour, Minute, Second, Millisecond);
	return true;
}

// Reads a date, optionally followed by a time, a fraction and a zone, and stores UTC. A date alone
// means midnight, and a time without a zone is taken as UTC. Surrounding whitespace is not
// trimmed, so it makes the parse fail.
bool FDateTime::ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime)
{
	if (!DateTimeString)
	{
		return false;
	}
	FTextCursor Cursor{DateTimeString};
	int32 Year, Month, Day;
	int32 Hour = 0;
	int32 Minute = 0;
	int32 Second = 0;
	int64 FractionTicks = 0;
	int64 OffsetTicks = 0;

	if (!Cursor.Digits(4, Year) || !Cursor.Accept(TEXT('-')) || !Cursor.Digits(2, Month) || !Cursor.Accept(TEXT('-')) || !Cursor.Digits(2, Day))
	{
		return false;
	}
	if (Cursor.Accept(TEXT('T')) || Cursor.Accept(TEXT('t')) || Cursor.Accept(TEXT(' ')))
	{
		if (!Cursor.Digits(2, Hour) || !Cursor.Accept(TEXT(':')) || !Cursor.Digits(2, Minute))
		{
			return false;
		}
		if (Cursor.Accept(TEXT(':')))
		{
			if (!Cursor.Digits(2, Second))
			{
				return false;
			}
			if (Cursor.Accept(TEXT('.')) || Cursor.Accept(TEXT(',')))
			{
				int32 Digits = 0;
				int64 Fraction = 0;
				while (Cursor.IsDigit())
				{
					// Digits finer than a tick are read and dropped.
					if (Digits < 7)
					{
						// Seven digits are exactly one second's worth of ticks, so the digits kept
						// need no division.
						Fraction = Fraction * 10 + (*Cursor.Char - TEXT('0'));
						++Digits;
					}
					else
					{
						++Digits;
					}
					++Cursor.Char;
				}
				if (Digits == 0)
				{
					return false;
				}
				// Pads short fractions to seven digits: ".5" is read as 5 and multiplied by ten
				// six times, giving 5000000 ticks, or half a second.
				for (int32 Scale = Digits < 7 ? Digits : 7; Scale < 7; ++Scale)
				{
					Fraction *= 10;
				}
				FractionTicks = Fraction;
			}
		}
		// Z is consumed and the offset stays 0, so no further work is needed.
		if (Cursor.Accept(TEXT('Z')) || Cursor.Accept(TEXT('z')))
		{
		}
		else if (Cursor.Peek(TEXT('+')) || Cursor.Peek(TEXT('-')))
		{
			const bool bNegative = Cursor.Peek(TEXT('-'));
			++Cursor.Char;
			int32 OffsetHours = 0;
			int32 OffsetMinutes = 0;
			if (!Cursor.Digits(2, OffsetHours))
			{
				return false;
			}
			// The minutes may follow a colon, follow directly or be left out: +02:00, +0200 and
			// +02 are equal.
			if (Cursor.Accept(TEXT(':')))
			{
				if (!Cursor.Digits(2, OffsetMinutes))
				{
					return false;
				}
			}
			else if (Cursor.IsDigit() && !Cursor.Digits(2, OffsetMinutes))
			{
				return false;
			}
			if (OffsetHours > 23 || OffsetMinutes > 59)
			{
				return false;
			}
			OffsetTicks = OffsetHours * ETimespan::TicksPerHour + OffsetMinutes * ETimespan::TicksPerMinute;
			if (bNegative)
			{
				OffsetTicks = -OffsetTicks;
			}
		}
	}
	if (!Cursor.AtEnd())
	{
		return false;
	}

	int64 LocalTicks = 0;
	if (!MakeTicks(Year, Month, Day, Hour, Minute, Second, FractionTicks, LocalTicks))
	{
		return false;
	}
	// An offset says how far local time is ahead of UTC, so it is subtracted: 01:30+02:00 becomes
	// 23:30 on the day before.
	const int64 UtcTicks = LocalTicks - OffsetTicks;
	// Valid local fields can still leave the range once shifted: 0001-01-01T00:00+01:00 comes to
	// minus one hour of ticks.
	if (UtcTicks < MinValue().GetTicks() || UtcTicks > MaxValue().GetTicks())
	{
		return false;
	}
	OutDateTime = FDateTime(UtcTicks);
	return true;
}

// Accepts the three HTTP date layouts, told apart by a long or short weekday name and then by the
// comma. The weekday must be a real name but is not compared with the date.
bool FDateTime::ParseHttpDate(const FString& HttpDate, FDateTime& OutDateTime)
{
	const FString Trimmed = HttpDate.TrimStartAndEnd();
	FTextCursor Cursor{*Trimmed};
	int32 Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;

	const auto ParseTime = [&Cursor, &Hour, &Minute, &Second]()
	{
		return Cursor.Digits(2, Hour) && Cursor.Accept(TEXT(':')) && Cursor.Digits(2, Minute) && Cursor.Accept(TEXT(':')) && Cursor.Digits(2, Second);
	};
	const auto ParseGmt = [&Cursor]()
	{
		Cursor.SkipSpaces();
		const TCHAR* const Zones[] = {TEXT("GMT")};
		return Cursor.Name(Zones, 1) == 0;
	};

	// Trying the long names first is harmless, since a failed match leaves the cursor in place for
	// the short ones.
	if (Cursor.Name(LongDayNames, 7) != INDEX_NONE)
	{
		// RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT".
		int32 ShortYear = 0;
		if (!Cursor.Accept(TEXT(',')))
		{
			return false;
		}
		Cursor.SkipSpaces();
		if (!Cursor.Digits(2, Day) || !Cursor.Accept(TEXT('-')))
		{
			return false;
		}
		const int32 MonthIndex = Cursor.Name(ShortMonthNames, 12);
		if (MonthIndex == INDEX_NONE || !Cursor.Accept(TEXT('-')) || !Cursor.Digits(2, ShortYear))
		{
			return false;
		}
		Month = MonthIndex + 1;
		// Two-digit years pivot at 50: 49 becomes 2049 and 94 becomes 1994.
		Year = ShortYear < 50 ? 2000 + ShortYear : 1900 + ShortYear;
		Cursor.SkipSpaces();
		if (!ParseTime() || !ParseGmt())
		{
			return false;
		}
	}
	else if (Cursor.Name(ShortDayNames, 7) != INDEX_NONE)
	{
		if (Cursor.Accept(TEXT(',')))
		{
			// RFC 1123: "Sun, 06 Nov 1994 08:49:37 GMT".
			Cursor.SkipSpaces();
			if (!Cursor.Digits(2, Day) || !Cursor.Accept(TEXT(' ')))
			{
				return false;
			}
			const int32 MonthIndex = Cursor.Name(ShortMonthNames, 12);
			if (MonthIndex == INDEX_NONE || !Cursor.Accept(TEXT(' ')) || !Cursor.Digits(4, Year) || !Cursor.Accept(TEXT(' ')))
			{
				return false;
			}
			Month = MonthIndex + 1;
			if (!ParseTime() || !ParseGmt())
			{
				return false;
			}
		}
		else
		{
			// asctime: "Sun Nov  6 08:49:37 1994".
			if (!Cursor.Accept(TEXT(' ')))
			{
				return false;
			}
			const int32 MonthIndex = Cursor.Name(ShortMonthNames, 12);
			if (MonthIndex == INDEX_NONE || !Cursor.Accept(TEXT(' ')))
			{
				return false;
			}
			Month = MonthIndex + 1;
			// asctime pads a one-digit day with a second space, so this one is optional and its
			// result is ignored.
			Cursor.Accept(TEXT(' '));
			if (!Cursor.DigitRange(1, 2, Day) || !Cursor.Accept(TEXT(' ')) || !ParseTime() || !Cursor.Accept(TEXT(' ')) || !Cursor.Digits(4, Year))
			{
				return false;
			}
		}
	}
	else
	{
		return false;
	}

	// Digits checks only the shape, so a day such as 31 February gets this far and is refused
	// here.
	if (!Cursor.AtEnd() || !Validate(Year, Month, Day, Hour, Minute, Second, 0))
	{
		return false;
	}
	OutDateTime = FDateTime(Year, Month, Day, Hour, Minute, Second);
	return true;
}

FArchive& operator<<(FArchive& Ar, FDateTime& DateTime)
{
	// Only the tick count goes through the archive. The parameter is not const because a loading
	// archive writes into it.
	return Ar << DateTime.Ticks;
}

void PrintTo(const FDateTime& Value, std::ostream* Stream)
{
	*Stream << FStringToUTF8(Value.ToIso8601());
}
