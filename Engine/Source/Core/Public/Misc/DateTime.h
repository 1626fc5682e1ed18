#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/Timespan.h"

#include <iosfwd>

class FArchive;

enum class EDayOfWeek
{
	Monday = 0,
	Tuesday,
	Wednesday,
	Thursday,
	Friday,
	Saturday,
	Sunday
};

enum class EMonthOfYear
{
	January = 1,
	February,
	March,
	April,
	May,
	June,
	July,
	August,
	September,
	October,
	November,
	December
};

/**
 * A date and time as 100 ns ticks since 0001-01-01 00:00:00 in the proleptic Gregorian calendar,
 * valid up to 9999-12-31 23:59:59.9999999. The value carries no zone: UtcNow() and Now() differ by the
 * local offset of the process clock.
 */
struct FDateTime
{
public:
	constexpr FDateTime()
		: Ticks(0) {}
	constexpr FDateTime(int64 InTicks)
		: Ticks(InTicks) {}
	// Values that do not form a valid date (see Validate) give MinValue rather than a fault.
	FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

	FDateTime operator+(const FTimespan& Other) const { return FDateTime(Ticks + Other.GetTicks()); }
	FDateTime& operator+=(const FTimespan& Other)
	{
		Ticks += Other.GetTicks();
		return *this;
	}
	FTimespan operator-(const FDateTime& Other) const { return FTimespan(Ticks - Other.Ticks); }
	FDateTime operator-(const FTimespan& Other) const { return FDateTime(Ticks - Other.GetTicks()); }
	FDateTime& operator-=(const FTimespan& Other)
	{
		Ticks -= Other.GetTicks();
		return *this;
	}

	constexpr bool operator==(const FDateTime& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FDateTime& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator>(const FDateTime& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FDateTime& Other) const { return Ticks >= Other.Ticks; }
	constexpr bool operator<(const FDateTime& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FDateTime& Other) const { return Ticks <= Other.Ticks; }

	FDateTime GetDate() const { return FDateTime(Ticks - (Ticks % ETimespan::TicksPerDay)); }
	void GetDate(int32& OutYear, int32& OutMonth, int32& OutDay) const;
	int32 GetYear() const;
	int32 GetMonth() const;
	EMonthOfYear GetMonthOfYear() const { return static_cast<EMonthOfYear>(GetMonth()); }
	int32 GetDay() const;
	// 0001-01-01 was a Monday.
	EDayOfWeek GetDayOfWeek() const { return static_cast<EDayOfWeek>(((Ticks / ETimespan::TicksPerDay) % 7 + 7) % 7); }
	// 1 for the first of January.
	int32 GetDayOfYear() const;
	int32 GetHour() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
	// 1..12.
	int32 GetHour12() const;
	int32 GetMinute() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
	int32 GetSecond() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
	int32 GetMillisecond() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMillisecond) % 1000); }
	FTimespan GetTimeOfDay() const { return FTimespan(Ticks % ETimespan::TicksPerDay); }
	constexpr int64 GetTicks() const { return Ticks; }
	double GetJulianDay() const { return 1721425.5 + static_cast<double>(Ticks / ETimespan::TicksPerDay); }
	double GetModifiedJulianDay() const { return GetJulianDay() - 2400000.5; }
	bool IsAfternoon() const { return GetHour() >= 12; }
	bool IsMorning() const { return GetHour() < 12; }

	/** "%Y.%m.%d-%H.%M.%S", the engine's default text form. */
	FString ToString() const;
	/**
	 * %a %A weekday name short and long, %w weekday number (Sunday = 0), %y %Y year, %b %B month name,
	 * %m month, %d day (01-31), %e day (1-31), %l hour 1-12, %I hour 01-12, %H hour 00-23, %M minute,
	 * %S second, %s millisecond (3 digits), %j day of year (001-366), %p AM or PM; any other character
	 * after % is copied as it is.
	 */
	FString ToString(const TCHAR* Format) const;
	/** "YYYY-MM-DDTHH:MM:SS.mmmZ"; the value is taken as UTC. */
	FString ToIso8601() const;
	/** RFC 1123: "Sun, 06 Nov 1994 08:49:37 GMT"; the value is taken as UTC. */
	FString ToHttpDate() const;
	int64 ToUnixTimestamp() const;
	double ToUnixTimestampDecimal() const;

	static FDateTime FromUnixTimestamp(int64 UnixTime);
	static FDateTime FromUnixTimestampDecimal(double UnixTime);

	static int32 DaysInMonth(int32 Year, int32 Month);
	static int32 DaysInYear(int32 Year);
	static bool IsLeapYear(int32 Year);
	static bool Validate(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond);

	static FDateTime MaxValue() { return FDateTime(3652059 * ETimespan::TicksPerDay - 1); }
	static FDateTime MinValue() { return FDateTime(0); }

	// Local time: UTC plus the process clock's local offset.
	static FDateTime Now();
	static FDateTime UtcNow();
	static FDateTime Today() { return Now().GetDate(); }

	/** "YYYY.MM.DD-HH.MM.SS[.mmm]" (ToString's form) and "YYYY-MM-DD HH:MM:SS[.mmm]". */
	static bool Parse(const FString& DateTimeString, FDateTime& OutDateTime);
	/**
	 * "YYYY-MM-DD", "YYYY-MM-DDTHH:MM[:SS[.fraction]]" with "Z" or an offset "+hh:mm", "-hh:mm", "+hhmm", "+hh";
	 * offsets are converted to UTC, a missing zone is taken as UTC. False and untouched on anything else.
	 */
	static bool ParseIso8601(const TCHAR* DateTimeString, FDateTime& OutDateTime);
	/** RFC 1123, RFC 850 and asctime forms, as HTTP requires of readers. */
	static bool ParseHttpDate(const FString& HttpDate, FDateTime& OutDateTime);

	friend FArchive& operator<<(FArchive& Ar, FDateTime& DateTime);

private:
	int64 Ticks;
};

inline uint32 GetTypeHash(const FDateTime& DateTime)
{
	return GetTypeHash(DateTime.GetTicks());
}

inline FString LexToString(const FDateTime& DateTime)
{
	return DateTime.ToString();
}

inline FDateTime operator+(const FTimespan& Timespan, const FDateTime& DateTime)
{
	return DateTime + Timespan;
}

// Readable GoogleTest failure messages.
void PrintTo(const FDateTime& Value, std::ostream* Stream);
