/*
 * Represents a duration as one signed 64-bit count of 100 ns ticks. The constructors, the From
 * functions and Parse produce that count; arithmetic and comparison work on it directly, and the
 * getters derive calendar-like parts or fractional totals from it. The GetX functions return one
 * component of the span, while the GetTotalX functions express the whole span in a single unit.
 * Nothing but the tick count is stored, so equal lengths compare and hash alike however they were
 * built.
 */
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/TypeHash.h"

#include <iosfwd>

class FArchive;

namespace ETimespan
{
inline constexpr int64 MaxTicks = 9223372036854775807LL;
// Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit literal, so it
// cannot simply be negated.
inline constexpr int64 MinTicks = -9223372036854775807LL - 1;
inline constexpr int64 NanosecondsPerTick = 100;
inline constexpr int64 TicksPerDay = 864000000000LL;
inline constexpr int64 TicksPerHour = 36000000000LL;
inline constexpr int64 TicksPerMicrosecond = 10;
inline constexpr int64 TicksPerMillisecond = 10000;
inline constexpr int64 TicksPerMinute = 600000000LL;
inline constexpr int64 TicksPerSecond = 10000000;
inline constexpr int64 TicksPerWeek = 6048000000000LL;
// A flat 365 days with no leap days, so it does not suit calendar arithmetic.
inline constexpr int64 TicksPerYear = 365 * TicksPerDay;
} // namespace ETimespan

/** A length of time in 100 ns ticks, positive or negative. */
struct FTimespan
{
public:
	constexpr FTimespan()
		: Ticks(0) {}
	// Takes raw ticks and is not explicit, so a bare integer converts silently: FTimespan(5) is
	// 500 ns, not 5 seconds.
	constexpr FTimespan(int64 InTicks)
		: Ticks(InTicks) {}
	// The argument count decides the meaning of the first number: three integers start at hours,
	// four or five start at days.
	FTimespan(int32 Hours, int32 Minutes, int32 Seconds) { Assign(0, Hours, Minutes, Seconds, 0); }
	FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds) { Assign(Days, Hours, Minutes, Seconds, 0); }
	FTimespan(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano) { Assign(Days, Hours, Minutes, Seconds, FractionNano); }

	// Ticks are added as plain int64 without saturation, so the result must stay between MinTicks
	// and MaxTicks.
	constexpr FTimespan operator+(const FTimespan& Other) const { return FTimespan(Ticks + Other.Ticks); }
	FTimespan& operator+=(const FTimespan& Other)
	{
		Ticks += Other.Ticks;
		return *this;
	}
	constexpr FTimespan operator-() const { return FTimespan(-Ticks); }
	constexpr FTimespan operator-(const FTimespan& Other) const { return FTimespan(Ticks - Other.Ticks); }
	FTimespan& operator-=(const FTimespan& Other)
	{
		Ticks -= Other.Ticks;
		return *this;
	}
	FTimespan operator*(double Scalar) const;
	FTimespan& operator*=(double Scalar)
	{
		*this = *this * Scalar;
		return *this;
	}
	FTimespan operator/(double Scalar) const;
	FTimespan& operator/=(double Scalar)
	{
		*this = *this / Scalar;
		return *this;
	}
	// A zero divisor gives zero rather than a fault.
	FTimespan operator%(const FTimespan& Other) const { return Other.Ticks == 0 ? FTimespan(0) : FTimespan(Ticks % Other.Ticks); }
	FTimespan& operator%=(const FTimespan& Other)
	{
		*this = *this % Other;
		return *this;
	}

	constexpr bool operator==(const FTimespan& Other) const { return Ticks == Other.Ticks; }
	constexpr bool operator!=(const FTimespan& Other) const { return Ticks != Other.Ticks; }
	constexpr bool operator>(const FTimespan& Other) const { return Ticks > Other.Ticks; }
	constexpr bool operator>=(const FTimespan& Other) const { return Ticks >= Other.Ticks; }
	constexpr bool operator<(const FTimespan& Other) const { return Ticks < Other.Ticks; }
	constexpr bool operator<=(const FTimespan& Other) const { return Ticks <= Other.Ticks; }

	// Integer division truncates toward zero, so each component of a negative span is zero or
	// negative: -90 minutes gives GetHours() -1 and GetMinutes() -30. The full tick range is under
	// 10.7 million days either way, so the cast to int32 cannot overflow.
	int32 GetDays() const { return static_cast<int32>(Ticks / ETimespan::TicksPerDay); }
	// The remainder drops whole days, so 25 hours gives GetDays() 1 and GetHours() 1.
	int32 GetHours() const { return static_cast<int32>((Ticks / ETimespan::TicksPerHour) % 24); }
	int32 GetMinutes() const { return static_cast<int32>((Ticks / ETimespan::TicksPerMinute) % 60); }
	int32 GetSeconds() const { return static_cast<int32>((Ticks / ETimespan::TicksPerSecond) % 60); }
	// The four fraction getters measure the same part of a second in different units, not
	// successive digit groups. For 12345678 ticks (1.2345678 s) they give 234 ms, 234567 us,
	// 234567800 ns and 2345678 ticks.
	int32 GetFractionMilli() const { return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMillisecond); }
	int32 GetFractionMicro() const { return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) / ETimespan::TicksPerMicrosecond); }
	int32 GetFractionNano() const { return static_cast<int32>((Ticks % ETimespan::TicksPerSecond) * ETimespan::NanosecondsPerTick); }
	int32 GetFractionTicks() const { return static_cast<int32>(Ticks % ETimespan::TicksPerSecond); }

	// The totals keep the fraction, so 90 minutes gives GetTotalHours() 1.5. A double holds
	// integers exactly only up to 2^53, so spans beyond about 28 years may lose single ticks.
	double GetTotalDays() const { return static_cast<double>(Ticks) / ETimespan::TicksPerDay; }
	double GetTotalHours() const { return static_cast<double>(Ticks) / ETimespan::TicksPerHour; }
	double GetTotalMinutes() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMinute; }
	double GetTotalSeconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerSecond; }
	double GetTotalMilliseconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMillisecond; }
	double GetTotalMicroseconds() const { return static_cast<double>(Ticks) / ETimespan::TicksPerMicrosecond; }

	constexpr int64 GetTicks() const { return Ticks; }
	// MinTicks has no positive counterpart in int64, so its magnitude is clamped to MaxTicks, one
	// tick short.
	FTimespan GetDuration() const { return FTimespan(Ticks >= 0 ? Ticks : (Ticks == ETimespan::MinTicks ? ETimespan::MaxTicks : -Ticks)); }
	constexpr bool IsZero() const { return Ticks == 0; }

	/** "[-][d.]hh:mm:ss.fff": the days only when there are any, the sign only when negative. */
	FString ToString() const;

	/**
	 * %n minus sign when negative, %N "+" or "-", %d days, %D days padded to 8, %h hours, %m minutes,
	 * %s seconds (two digits each, without sign), %f milliseconds (3), %u microseconds (6), %t ticks (7),
	 * %% a percent sign; any other character after % is copied.
	 */
	FString ToString(const TCHAR* Format) const;

	/** "[-+][d.]h:mm:ss[.fraction]" (also "[-+]h:mm" and a bare day count "d"); false and untouched on anything else. */
	static bool Parse(const FString& TimespanString, FTimespan& OutTimespan);

	static FTimespan FromDays(double Days);
	static FTimespan FromHours(double Hours);
	static FTimespan FromMinutes(double Minutes);
	static FTimespan FromSeconds(double Seconds);
	static FTimespan FromMilliseconds(double Milliseconds);
	static FTimespan FromMicroseconds(double Microseconds);

	static constexpr FTimespan MaxValue() { return FTimespan(ETimespan::MaxTicks); }
	static constexpr FTimespan MinValue() { return FTimespan(ETimespan::MinTicks); }
	static constexpr FTimespan Zero() { return FTimespan(0); }

	// A zero divisor gives 0.0 instead of infinity or NaN; 30 seconds over 2 minutes gives 0.25.
	static double Ratio(FTimespan Dividend, FTimespan Divisor) { return Divisor.Ticks == 0 ? 0.0 : static_cast<double>(Dividend.Ticks) / static_cast<double>(Divisor.Ticks); }

	friend FArchive& operator<<(FArchive& Ar, FTimespan& Timespan);

private:
	void Assign(int32 Days, int32 Hours, int32 Minutes, int32 Seconds, int32 FractionNano);

	// May be negative; the sign applies to the whole span, not to a single component.
	int64 Ticks;
};

// Lets the scalar stand on the left, as in 2.0 * Span, with the same result as Span * 2.0.
inline FTimespan operator*(double Scalar, const FTimespan& Timespan)
{
	return Timespan * Scalar;
}

// Hashes the same value that operator== compares, as hashed containers need.
inline uint32 GetTypeHash(const FTimespan& Timespan)
{
	return GetTypeHash(Timespan.GetTicks());
}

inline FString LexToString(const FTimespan& Timespan)
{
	return Timespan.ToString();
}

// Readable GoogleTest failure messages.
void PrintTo(const FTimespan& Value, std::ostream* Stream);
