/*
 * Checks dates, time spans and the process clock behind them, down to single ticks of 100
 * nanoseconds. Values go out through formatting, ISO 8601, HTTP dates, Unix seconds or an archive,
 * and come back through the matching parser. Failure cases preload the output and check that it
 * survives. Most date cases share one constant date, while the clock tests change process-wide
 * state and therefore use a fixture that restores real time.
 */
#include "CoreMinimal.h"
#include "HAL/PlatformTime.h"
#include "HAL/ProcessClock.h"
#include "Misc/DateTime.h"
#include "Misc/Timespan.h"
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <gtest/gtest.h>
#include "Containers/StringConv.h"

namespace
{
// GoogleTest messages are narrow; engine text is UTF-16.
[[maybe_unused]] std::string Show(const FString& Text)
{
	return FStringToUTF8(Text);
}
} // namespace

namespace
{
// A Tuesday afternoon with milliseconds, used by most format cases.
const FDateTime Sample(2024, 3, 5, 14, 7, 9, 42);

// TearDown runs even after a failed assertion, so a simulated time never leaks into the tests that
// follow.
class FSimulatedClock : public ::testing::Test
{
protected:
	void TearDown() override { FProcessClock::UseRealTime(); }
};
} // namespace

TEST(DateTime, ToStringFormatsFollowTheEngine)
{
	struct FCase
	{
		const TCHAR* Format;
		const TCHAR* Expected;
	};
	const FCase Cases[] = {
		{TEXT("%Y.%m.%d-%H.%M.%S"), TEXT("2024.03.05-14.07.09")},
		{TEXT("%a %A %w"), TEXT("Tue Tuesday 2")},
		{TEXT("%y|%b|%B"), TEXT("24|Mar|March")},
		{TEXT("%e|%d|%j"), TEXT("5|05|065")},
		{TEXT("%l|%I|%p"), TEXT("2|02|PM")},
		{TEXT("%s ms"), TEXT("042 ms")},
		{TEXT("100%%"), TEXT("100%")},
		{TEXT("%q%"), TEXT("q%")},
		{TEXT(""), TEXT("")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Sample.ToString(Case.Format), FString(Case.Expected)) << Show(Case.Format);
	}
	// The default form has no milliseconds, so the 42 ms of Sample are lost in it.
	EXPECT_EQ(Sample.ToString(), FString(TEXT("2024.03.05-14.07.09")));
	EXPECT_EQ(LexToString(Sample), Sample.ToString());
	EXPECT_EQ(FDateTime(2024, 3, 3).ToString(TEXT("%a %w")), FString(TEXT("Sun 0")));
	// On the 12-hour clock hour 0 is written as 12 AM and hour 12 as 12 PM, never as 0.
	EXPECT_EQ(FDateTime(2024, 3, 5, 0, 30).ToString(TEXT("%l %I %p")), FString(TEXT("12 12 AM")));
	EXPECT_EQ(FDateTime(2024, 3, 5, 12, 0).ToString(TEXT("%l %p")), FString(TEXT("12 PM")));
}

TEST(DateTime, ComponentsAndCalendar)
{
	EXPECT_EQ(Sample.GetYear(), 2024);
	EXPECT_EQ(Sample.GetMonth(), 3);
	EXPECT_EQ(Sample.GetMonthOfYear(), EMonthOfYear::March);
	EXPECT_EQ(Sample.GetDay(), 5);
	EXPECT_EQ(Sample.GetDayOfWeek(), EDayOfWeek::Tuesday);
	EXPECT_EQ(Sample.GetDayOfYear(), 65);
	EXPECT_EQ(Sample.GetHour(), 14);
	EXPECT_EQ(Sample.GetHour12(), 2);
	EXPECT_EQ(Sample.GetMinute(), 7);
	EXPECT_EQ(Sample.GetSecond(), 9);
	EXPECT_EQ(Sample.GetMillisecond(), 42);
	EXPECT_TRUE(Sample.IsAfternoon());
	EXPECT_FALSE(Sample.IsMorning());
	EXPECT_EQ(Sample.GetDate(), FDateTime(2024, 3, 5));
	// The fifth argument counts nanoseconds, so 42 ms is 42000000.
	EXPECT_EQ(Sample.GetTimeOfDay(), FTimespan(0, 14, 7, 9, 42000000));

	EXPECT_EQ(FDateTime::MinValue().GetDayOfWeek(), EDayOfWeek::Monday);
	// Ticks count from 1 January of year 1. The 719162 days up to 1970, at 864000000000 ticks a
	// day, give this number.
	EXPECT_EQ(FDateTime(1970, 1, 1).GetTicks(), 621355968000000000LL);
	EXPECT_EQ(FDateTime(2000, 1, 1, 12).GetJulianDay(), 2451544.5);
	// This date is day zero of the Modified Julian calendar.
	EXPECT_EQ(FDateTime(1858, 11, 17).GetModifiedJulianDay(), 0.0);
	const FDateTime Max = FDateTime::MaxValue();
	EXPECT_EQ(Max.ToString(TEXT("%Y-%m-%d %H:%M:%S.%s")), FString(TEXT("9999-12-31 23:59:59.999")));

	int32 Year = 0, Month = 0, Day = 0;
	FDateTime(1600, 2, 29).GetDate(Year, Month, Day);
	// Packs the three parts into one number so that a single comparison covers them: 1600 * 10000
	// + 2 * 100 + 29.
	EXPECT_EQ(Year * 10000 + Month * 100 + Day, 16000229);
}

TEST(DateTime, LeapYearsAndValidation)
{
	EXPECT_TRUE(FDateTime::IsLeapYear(2024));
	EXPECT_TRUE(FDateTime::IsLeapYear(2000));
	// Century years are leap years only when divisible by 400, so 2000 is one while 1900 and 2100
	// are not.
	EXPECT_FALSE(FDateTime::IsLeapYear(1900));
	EXPECT_FALSE(FDateTime::IsLeapYear(2023));
	EXPECT_EQ(FDateTime::DaysInMonth(2024, 2), 29);
	EXPECT_EQ(FDateTime::DaysInMonth(2100, 2), 28);
	EXPECT_EQ(FDateTime::DaysInMonth(2023, 4), 30);
	EXPECT_EQ(FDateTime::DaysInMonth(2023, 12), 31);
	EXPECT_EQ(FDateTime::DaysInYear(2000), 366);
	EXPECT_EQ(FDateTime::DaysInYear(1900), 365);
	EXPECT_EQ(FDateTime(2024, 12, 31).GetDayOfYear(), 366);
	EXPECT_EQ(FDateTime(2023, 12, 31).GetDayOfYear(), 365);
	// The same one-day step lands on 29 February in 2024 but on 1 March in 2023.
	EXPECT_EQ(FDateTime(2024, 2, 28) + FTimespan::FromDays(1), FDateTime(2024, 2, 29));
	EXPECT_EQ(FDateTime(2023, 2, 28) + FTimespan::FromDays(1), FDateTime(2023, 3, 1));

	EXPECT_TRUE(FDateTime::Validate(2024, 2, 29, 23, 59, 59, 999));
	EXPECT_FALSE(FDateTime::Validate(2023, 2, 29, 0, 0, 0, 0));
	// Years run from 1 to 9999. Hour 24 and millisecond 1000 are refused as well, rather than
	// carried into the next unit.
	EXPECT_FALSE(FDateTime::Validate(0, 1, 1, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(10000, 1, 1, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(2024, 13, 1, 0, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(2024, 1, 1, 24, 0, 0, 0));
	EXPECT_FALSE(FDateTime::Validate(2024, 1, 1, 0, 0, 0, 1000));
	// An invalid date is refused rather than wrapped into a different day.
	EXPECT_EQ(FDateTime(2023, 2, 29), FDateTime::MinValue());
}

TEST(DateTime, ArithmeticWithTimespans)
{
	const FDateTime Start(2024, 1, 31, 23, 0);
	// 23:00 plus two and a half hours crosses both a day and a month end. The three-argument span
	// takes hours, minutes and seconds.
	const FDateTime Later = Start + FTimespan(2, 30, 0);
	EXPECT_EQ(Later, FDateTime(2024, 2, 1, 1, 30));
	EXPECT_EQ(Later - Start, FTimespan(2, 30, 0));
	EXPECT_EQ(Start - Later, -FTimespan(2, 30, 0));
	EXPECT_EQ(Later - FTimespan(2, 30, 0), Start);
	FDateTime Moving = Start;
	Moving += FTimespan::FromMinutes(90);
	Moving -= FTimespan::FromMinutes(30);
	// The net change is 90 - 30 = 60 minutes, which takes 23:00 on 31 January to midnight.
	EXPECT_EQ(Moving, FDateTime(2024, 2, 1));
	EXPECT_TRUE(Start < Later);
	EXPECT_TRUE(Later >= Start);
	EXPECT_NE(GetTypeHash(Start), GetTypeHash(Later));
}

TEST(DateTime, Iso8601RoundTripsAndOffsetsBecomeUtc)
{
	EXPECT_EQ(Sample.ToIso8601(), FString(TEXT("2024-03-05T14:07:09.042Z")));
	FDateTime Parsed;
	// The round trip is exact because Sample has whole milliseconds and the text carries three
	// fractional digits.
	ASSERT_TRUE(FDateTime::ParseIso8601(*Sample.ToIso8601(), Parsed));
	EXPECT_EQ(Parsed, Sample);

	struct FCase
	{
		const TCHAR* Text;
		FDateTime Expected;
	};
	// An offset is subtracted to reach UTC: 14:07:09+03:00 is 11:07:09, and -05:30 moves the time
	// forward to 19:37:09. The result may cross a day or a year. Fractions are cut to whole ticks,
	// so .123456789 becomes 1234567. Text with no offset is taken as it stands.
	const FCase Cases[] = {
		{TEXT("2024-03-05"), FDateTime(2024, 3, 5)},
		{TEXT("2024-03-05T14:07:09"), FDateTime(2024, 3, 5, 14, 7, 9)},
		{TEXT("2024-03-05T14:07"), FDateTime(2024, 3, 5, 14, 7)},
		{TEXT("2024-03-05T14:07:09Z"), FDateTime(2024, 3, 5, 14, 7, 9)},
		{TEXT("2024-03-05T14:07:09.5Z"), FDateTime(2024, 3, 5, 14, 7, 9, 500)},
		{TEXT("2024-03-05T14:07:09.123456789Z"), FDateTime(2024, 3, 5, 14, 7, 9) + FTimespan(1234567)},
		{TEXT("2024-03-05T14:07:09+03:00"), FDateTime(2024, 3, 5, 11, 7, 9)},
		{TEXT("2024-03-05T14:07:09.250-05:30"), FDateTime(2024, 3, 5, 19, 37, 9, 250)},
		{TEXT("2024-03-05T01:00:00+0200"), FDateTime(2024, 3, 4, 23, 0)},
		{TEXT("2024-12-31T23:30:00-01"), FDateTime(2025, 1, 1, 0, 30)},
	};
	for (const FCase& Case : Cases)
	{
		FDateTime Out;
		EXPECT_TRUE(FDateTime::ParseIso8601(Case.Text, Out)) << Show(Case.Text);
		EXPECT_EQ(Out, Case.Expected) << Show(Case.Text);
	}
}

TEST(DateTime, HostileIso8601TextFails)
{
	// Fields must have their full width, be in range and be followed by nothing else. Two entries
	// are valid as written but leave the supported range once their offset is applied: one falls
	// before year 1, the other after year 9999. Full-width digits are refused although Unicode
	// classes them as digits.
	const TCHAR* const Hostile[] = {
		TEXT(""),
		TEXT("2024"),
		TEXT("2024-3-5"),
		TEXT("2024-02-30"),
		TEXT("2024-13-01"),
		TEXT("0000-01-01"),
		TEXT("2024-03-05T"),
		TEXT("2024-03-05T24:00:00Z"),
		TEXT("2024-03-05T12:60:00Z"),
		TEXT("2024-03-05T12:00:61Z"),
		TEXT("2024-03-05T12:00:00."),
		TEXT("2024-03-05T12:00:00+25:00"),
		TEXT("2024-03-05T12:00:00+0"),
		TEXT("2024-03-05T12:00:00Zjunk"),
		TEXT("2024-03-05T12:00:00 Z"),
		TEXT("0001-01-01T00:00:00+01:00"),
		TEXT("9999-12-31T23:59:59-01:00"),
		TEXT("２０２４-03-05"),
		TEXT("2024-03-05T12:00:00.99999999999999999999999999999999Z junk"),
	};
	for (const TCHAR* Text : Hostile)
	{
		// Starting from a real date shows that a failed parse writes nothing, not even the fields
		// it read before the error.
		FDateTime Out = Sample;
		EXPECT_FALSE(FDateTime::ParseIso8601(Text, Out)) << FString(Text).Len();
		EXPECT_EQ(Out, Sample);
	}
	FDateTime Out;
	EXPECT_FALSE(FDateTime::ParseIso8601(nullptr, Out));
}

TEST(DateTime, ParseReadsTheEngineForms)
{
	FDateTime Out;
	ASSERT_TRUE(FDateTime::Parse(TEXT("2024.03.05-14.07.09"), Out));
	EXPECT_EQ(Out, FDateTime(2024, 3, 5, 14, 7, 9));
	// ToString drops the milliseconds, so the date read back is Sample without its 42 ms.
	ASSERT_TRUE(FDateTime::Parse(Sample.ToString(), Out));
	EXPECT_EQ(Out, FDateTime(2024, 3, 5, 14, 7, 9));
	ASSERT_TRUE(FDateTime::Parse(TEXT("2024-03-05 14:07:09"), Out));
	EXPECT_EQ(Out, FDateTime(2024, 3, 5, 14, 7, 9));
	ASSERT_TRUE(FDateTime::Parse(TEXT("2024-03-05 14:07:09.042"), Out));
	EXPECT_EQ(Out, Sample);
	// The time is required, and the two notations can't be mixed: dashes in the date go with
	// colons in the time, dots with dots. Impossible dates and stray characters at either end are
	// refused too.
	for (const TCHAR* Bad : {TEXT(""), TEXT("2024.03.05"), TEXT("2024.02.30-00.00.00"), TEXT("2024-03-05 14.07.09"), TEXT("2024.03.05-14.07.09x"), TEXT("x024.03.05-14.07.09")})
	{
		FDateTime Kept = Sample;
		EXPECT_FALSE(FDateTime::Parse(Bad, Kept)) << Show(Bad);
		EXPECT_EQ(Kept, Sample);
	}
}

TEST(DateTime, HttpDatesInAllThreeForms)
{
	const FDateTime Expected(1994, 11, 6, 8, 49, 37);
	EXPECT_EQ(Expected.ToHttpDate(), FString(TEXT("Sun, 06 Nov 1994 08:49:37 GMT")));
	// HTTP allows three notations for the same instant: the fixed-length form, the older one with
	// a full weekday and a two-digit year, and the C asctime form, which pads the day with a space
	// and names no zone.
	for (const TCHAR* Text : {TEXT("Sun, 06 Nov 1994 08:49:37 GMT"), TEXT("Sunday, 06-Nov-94 08:49:37 GMT"), TEXT("Sun Nov  6 08:49:37 1994")})
	{
		FDateTime Out;
		EXPECT_TRUE(FDateTime::ParseHttpDate(Text, Out)) << Show(Text);
		EXPECT_EQ(Out, Expected) << Show(Text);
	}
	FDateTime Out;
	// Two-digit years need a century: 94 was read as 1994 above, while 25 gives 2025.
	ASSERT_TRUE(FDateTime::ParseHttpDate(TEXT("Wednesday, 01-Jan-25 00:00:00 GMT"), Out));
	EXPECT_EQ(Out, FDateTime(2025, 1, 1));
	// Besides wrong ranges, the layout itself is checked: a missing GMT, year or comma and an
	// unknown month or weekday name each cause a refusal.
	for (const TCHAR* Bad : {TEXT(""), TEXT("Sun, 06 Nov 1994 08:49:37"), TEXT("Sun, 06 Foo 1994 08:49:37 GMT"), TEXT("Sun, 31 Feb 1994 08:49:37 GMT"), TEXT("Sunday 06-Nov-94 08:49:37 GMT"), TEXT("Xyz, 06 Nov 1994 08:49:37 GMT"), TEXT("Sun Nov  6 08:49:37"), TEXT("Sun, 06 Nov 1994 25:49:37 GMT")})
	{
		FDateTime Kept = Sample;
		EXPECT_FALSE(FDateTime::ParseHttpDate(Bad, Kept)) << Show(Bad);
		EXPECT_EQ(Kept, Sample);
	}
}

TEST(DateTime, UnixTimestamps)
{
	EXPECT_EQ(FDateTime(1970, 1, 1).ToUnixTimestamp(), 0);
	EXPECT_EQ(FDateTime(2024, 3, 5, 14, 7, 9).ToUnixTimestamp(), 1709647629);
	EXPECT_EQ(FDateTime::FromUnixTimestamp(1709647629), FDateTime(2024, 3, 5, 14, 7, 9));
	// Half a second before the epoch rounds down to -1. Truncating toward zero would give 0 and
	// make it look the same as the epoch.
	EXPECT_EQ(FDateTime(1969, 12, 31, 23, 59, 59, 500).ToUnixTimestamp(), -1);
	EXPECT_EQ(FDateTime::FromUnixTimestamp(-86400), FDateTime(1969, 12, 31));
}

TEST(DateTime, ArchiveStoresTicks)
{
	TArray<uint8> Bytes;
	FMemoryWriter Writer(Bytes);
	FDateTime Saved = Sample;
	FTimespan Span(1, 2, 3);
	Writer << Saved << Span;
	// Each value is stored as one 64-bit tick count, so two of them take 16 bytes. They must be
	// read back in the order they were written.
	EXPECT_EQ(Bytes.Num(), 16);
	FMemoryReader Reader(Bytes);
	FDateTime Loaded;
	FTimespan LoadedSpan;
	Reader << Loaded << LoadedSpan;
	EXPECT_EQ(Loaded, Sample);
	EXPECT_EQ(LoadedSpan, Span);
}

TEST(Timespan, ComponentsAndTotals)
{
	// The last argument is in nanoseconds. Each fraction getter returns the whole sub-second part
	// in its own unit, not what is left after the coarser one: 789 ms, 789123 µs, 7891234 ticks.
	const FTimespan Span(3, 4, 5, 6, 789123400);
	EXPECT_EQ(Span.GetDays(), 3);
	EXPECT_EQ(Span.GetHours(), 4);
	EXPECT_EQ(Span.GetMinutes(), 5);
	EXPECT_EQ(Span.GetSeconds(), 6);
	EXPECT_EQ(Span.GetFractionMilli(), 789);
	EXPECT_EQ(Span.GetFractionMicro(), 789123);
	EXPECT_EQ(Span.GetFractionNano(), 789123400);
	EXPECT_EQ(Span.GetFractionTicks(), 7891234);
	EXPECT_DOUBLE_EQ(FTimespan(36, 0, 0).GetTotalDays(), 1.5);
	EXPECT_DOUBLE_EQ(FTimespan(0, 90, 0).GetTotalHours(), 1.5);
	EXPECT_DOUBLE_EQ(FTimespan::FromSeconds(90).GetTotalMinutes(), 1.5);
	EXPECT_DOUBLE_EQ(FTimespan::FromMilliseconds(1500).GetTotalSeconds(), 1.5);
	EXPECT_DOUBLE_EQ(FTimespan::FromMicroseconds(1500).GetTotalMilliseconds(), 1.5);
	// A single integer argument is a tick count, and 15 ticks of 0.1 µs make 1.5 µs.
	EXPECT_DOUBLE_EQ(FTimespan(15).GetTotalMicroseconds(), 1.5);
	EXPECT_EQ(FTimespan::FromDays(1), FTimespan(24, 0, 0));
	EXPECT_EQ(FTimespan::FromHours(1.5), FTimespan(1, 30, 0));
	EXPECT_EQ(FTimespan::FromSeconds(-0.5).GetTicks(), -5000000);
	EXPECT_EQ(FTimespan(-1, 0, 0).GetDuration(), FTimespan(1, 0, 0));
	// The negative range is one tick larger than the positive one, so the lowest value has no
	// exact opposite and its duration is clamped to the maximum.
	EXPECT_EQ(FTimespan::MinValue().GetDuration(), FTimespan::MaxValue());
	EXPECT_TRUE(FTimespan::Zero().IsZero());
	// Spans too large for the tick count stop at the nearest limit instead of wrapping round to
	// the other sign.
	EXPECT_EQ(FTimespan::FromSeconds(1e300), FTimespan::MaxValue());
	EXPECT_EQ(FTimespan(2147483647, 0, 0, 0), FTimespan::MaxValue());
	EXPECT_EQ(FTimespan(-2147483647, 0, 0, 0), FTimespan::MinValue());

	const FTimespan Negative = -Span;
	// The sign applies to each component, so -3 days and -4 hours are read together rather than as
	// -4 days and +20 hours.
	EXPECT_EQ(Negative.GetDays(), -3);
	EXPECT_EQ(Negative.GetHours(), -4);
	EXPECT_EQ(FTimespan(1, 0, 0) * 2.5, FTimespan(2, 30, 0));
	EXPECT_EQ(FTimespan(1, 0, 0) / 4.0, FTimespan(0, 15, 0));
	// 60 minutes hold 25 twice, leaving 10. A zero divisor must not trap: the remainder is zero,
	// and dividing a positive span by 0.0 gives the maximum.
	EXPECT_EQ(FTimespan(1, 0, 0) % FTimespan(0, 25, 0), FTimespan(0, 10, 0));
	EXPECT_EQ(FTimespan(1, 0, 0) % FTimespan::Zero(), FTimespan::Zero());
	EXPECT_EQ(FTimespan(1, 0, 0) / 0.0, FTimespan::MaxValue());
}

TEST(Timespan, TextFormsAndParse)
{
	struct FCase
	{
		FTimespan Span;
		const TCHAR* Text;
	};
	// The day part appears only when it isn't zero. A minus sign stands in front of the whole text
	// and covers every part of it, so the parser must negate the complete sum and not only the
	// first field.
	const FCase Cases[] = {
		{FTimespan::Zero(), TEXT("00:00:00.000")},
		{FTimespan(1, 2, 3), TEXT("01:02:03.000")},
		{FTimespan(2, 3, 4, 5, 6000000), TEXT("2.03:04:05.006")},
		{-FTimespan(0, 0, 1, 30, 250000000), TEXT("-00:01:30.250")},
		{-FTimespan(12, 0, 0, 0), TEXT("-12.00:00:00.000")},
	};
	for (const FCase& Case : Cases)
	{
		EXPECT_EQ(Case.Span.ToString(), FString(Case.Text));
		FTimespan Parsed;
		EXPECT_TRUE(FTimespan::Parse(Case.Text, Parsed)) << Show(Case.Text);
		EXPECT_EQ(Parsed, Case.Span) << Show(Case.Text);
	}
	// 5006000 ns is 5006 µs or 50060 ticks, padded to six and seven digits. %N writes a plus sign
	// for positive spans and %D pads the days to eight digits.
	EXPECT_EQ(FTimespan(1, 2, 3, 4, 5006000).ToString(TEXT("%N%D|%u|%t")), FString(TEXT("+00000001|005006|0050060")));
	EXPECT_EQ(LexToString(FTimespan(1, 0, 0)), FString(TEXT("01:00:00.000")));

	FTimespan Parsed;
	EXPECT_TRUE(FTimespan::Parse(TEXT("+1:02:03.5"), Parsed));
	EXPECT_EQ(Parsed, FTimespan(0, 1, 2, 3, 500000000));
	// Two fields mean hours and minutes, not minutes and seconds.
	EXPECT_TRUE(FTimespan::Parse(TEXT("10:30"), Parsed));
	EXPECT_EQ(Parsed, FTimespan(10, 30, 0));
	// Hours stop at 23 because larger spans must use the day part, and a day part needs a time
	// after it. 99999999 days would overflow the tick count, and a fraction of ten digits is too
	// long.
	for (const TCHAR* Bad : {TEXT(""), TEXT("-"), TEXT("1:2:3:4"), TEXT("24:00:00"), TEXT("00:60:00"), TEXT("00:00:60"), TEXT("1.2"), TEXT("00:00:00."), TEXT("abc"), TEXT("99999999.00:00:00"), TEXT("00:00:00.1234567890")})
	{
		FTimespan Kept(42);
		EXPECT_FALSE(FTimespan::Parse(Bad, Kept)) << Show(Bad);
		EXPECT_EQ(Kept, FTimespan(42));
	}
}

TEST_F(FSimulatedClock, FeedsUtcNowNowAndSeconds)
{
	const FDateTime Start(2025, 6, 1, 9, 30);
	// The second argument is the offset of local time from UTC in ticks. With three hours, Now
	// reads 12:30 while UtcNow reads 9:30.
	FProcessClock::UseSimulatedTime(Start.GetTicks(), FTimespan(3, 0, 0).GetTicks());
	EXPECT_TRUE(FProcessClock::IsSimulated());
	EXPECT_EQ(FDateTime::UtcNow(), Start);
	EXPECT_EQ(FDateTime::Now(), Start + FTimespan(3, 0, 0));
	EXPECT_EQ(FDateTime::Today(), FDateTime(2025, 6, 1));

	// The monotonic clock's starting point is arbitrary, so later checks compare differences
	// against these readings.
	const double SecondsBefore = FPlatformTime::Seconds();
	const uint64 CyclesBefore = FPlatformTime::Cycles64();
	// Nothing moves until the test says so.
	EXPECT_EQ(FPlatformTime::Seconds(), SecondsBefore);
	for (int32 Step = 0; Step < 10; ++Step)
	{
		FProcessClock::AdvanceSeconds(0.1);
	}
	// Ten additions of 0.1 don't sum to exactly 1.0 in floating point, hence the tolerance. In
	// ticks each step is exactly 1000000, so the date below is compared without one.
	EXPECT_NEAR(FPlatformTime::Seconds() - SecondsBefore, 1.0, 1e-9);
	EXPECT_EQ(FDateTime::UtcNow(), Start + FTimespan::FromSeconds(1.0));
	EXPECT_NEAR(FPlatformTime::ToSeconds64(FPlatformTime::Cycles64() - CyclesBefore), 1.0, 1e-6);

	// A negative step is ignored, so simulated time can't run backwards.
	FProcessClock::AdvanceSeconds(-5.0);
	EXPECT_EQ(FDateTime::UtcNow(), Start + FTimespan::FromSeconds(1.0));

	FProcessClock::AdvanceSeconds(15.0 * 3600.0);
	// 9:30:01 plus 15 hours is 0:30:01 UTC on the next day, and the local offset makes it 3:30:01.
	EXPECT_EQ(FDateTime::Now(), FDateTime(2025, 6, 2, 3, 30, 1));
	EXPECT_EQ(FDateTime::Today(), FDateTime(2025, 6, 2));
}

TEST_F(FSimulatedClock, ReturningToRealTimeNeverRunsBackwards)
{
	FProcessClock::UseSimulatedTime(FDateTime(2030, 1, 1).GetTicks());
	// Puts the simulated monotonic clock about 11.6 days ahead. Code that measures elapsed time
	// must not see a drop when real time returns, so the real reading has to continue from at
	// least this point.
	FProcessClock::AdvanceSeconds(1.0e6);
	const double Simulated = FPlatformTime::Seconds();
	FProcessClock::UseRealTime();
	EXPECT_FALSE(FProcessClock::IsSimulated());
	EXPECT_GE(FPlatformTime::Seconds(), Simulated);
	// Real UTC is the system's again.
	EXPECT_GT(FDateTime::UtcNow(), FDateTime(2020, 1, 1));
	EXPECT_LT(FDateTime::UtcNow(), FDateTime(2200, 1, 1));
	// Advancing real time has no effect.
	const FDateTime Before = FDateTime::UtcNow();
	FProcessClock::AdvanceSeconds(1.0e6);
	// Had the 1000000 seconds been applied, the difference would be more than 11 days. The one-day
	// limit leaves ample room for a slow machine.
	EXPECT_LT(FDateTime::UtcNow() - Before, FTimespan::FromDays(1));
}
