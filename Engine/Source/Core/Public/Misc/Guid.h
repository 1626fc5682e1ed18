#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/Function.h"
#include "Templates/TypeHash.h"

#include <iosfwd>

class FArchive;

enum class EGuidFormats
{
	// 00000000000000000000000000000000
	Digits,
	// 00000000000000000000000000000000 in lower case
	DigitsLower,
	// 00000000-0000-0000-0000-000000000000
	DigitsWithHyphens,
	// 00000000-0000-0000-0000-000000000000 in lower case
	DigitsWithHyphensLower,
	// {00000000-0000-0000-0000-000000000000}
	DigitsWithHyphensInBraces,
	// (00000000-0000-0000-0000-000000000000)
	DigitsWithHyphensInParentheses,
	// {0x00000000,0x0000,0x0000,{0x00,0x00,0x00,0x00,0x00,0x00,0x00,0x00}}
	HexValuesInBraces,
	// 00000000-00000000-00000000-00000000
	UniqueObjectGuid,
	// 22 characters of URL-safe Base64 without padding
	Short,
	// 25 characters of 0-9 and A-Z, safe on case-insensitive file systems
	Base36Encoded,
};

/** A 128-bit identifier held as four 32-bit words. All zero is the invalid GUID. */
struct FGuid
{
public:
	uint32 A = 0;
	uint32 B = 0;
	uint32 C = 0;
	uint32 D = 0;

	constexpr FGuid() = default;
	constexpr FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD)
		: A(InA), B(InB), C(InC), D(InD) {}
	// Parses any of the text forms; an unreadable string gives the invalid GUID.
	explicit FGuid(const FString& InGuidStr);

	friend bool operator==(const FGuid& X, const FGuid& Y) { return ((X.A ^ Y.A) | (X.B ^ Y.B) | (X.C ^ Y.C) | (X.D ^ Y.D)) == 0; }
	friend bool operator!=(const FGuid& X, const FGuid& Y) { return !(X == Y); }
	friend bool operator<(const FGuid& X, const FGuid& Y)
	{
		return ((X.A < Y.A) ? true : ((X.A > Y.A) ? false : ((X.B < Y.B) ? true : ((X.B > Y.B) ? false : ((X.C < Y.C) ? true : ((X.C > Y.C) ? false : ((X.D < Y.D) ? true : false)))))));
	}

	// 0..3 select A..D; any other index is a programming error.
	uint32& operator[](int32 Index);
	const uint32& operator[](int32 Index) const;

	bool IsValid() const { return (A | B | C | D) != 0; }
	void Invalidate() { A = B = C = D = 0; }

	FString ToString() const { return ToString(EGuidFormats::Digits); }
	FString ToString(EGuidFormats Format) const;
	void AppendString(FString& Out, EGuidFormats Format = EGuidFormats::Digits) const { Out += ToString(Format); }

	/**
	 * A random (version 4) GUID from the system's secure generator, or from the source a test installed.
	 * Never returns the invalid GUID.
	 */
	static FGuid NewGuid();
	/** The same input always gives the same GUID: for ids derived from names. */
	static FGuid NewDeterministicGuid(const FString& ObjectPath, uint64 Seed = 0);

	/** Makes NewGuid call Source instead of the random generator; an empty function restores the generator. */
	static void SetNewGuidSourceForTesting(TFunction<FGuid()> Source);
	static void ResetNewGuidSourceForTesting() { SetNewGuidSourceForTesting(TFunction<FGuid()>()); }

	/** Accepts every EGuidFormats form, hexadecimal digits in either case. */
	static bool Parse(const FString& GuidString, FGuid& OutGuid);
	static bool ParseExact(const FString& GuidString, EGuidFormats Format, FGuid& OutGuid);

	friend uint32 GetTypeHash(const FGuid& Guid) { return HashCombine(HashCombine(GetTypeHash(Guid.A), GetTypeHash(Guid.B)), HashCombine(GetTypeHash(Guid.C), GetTypeHash(Guid.D))); }
	friend FString LexToString(const FGuid& Guid) { return Guid.ToString(); }
	friend void LexFromString(FGuid& OutGuid, const TCHAR* Buffer)
	{
		if (!Parse(FString(Buffer), OutGuid))
		{
			OutGuid.Invalidate();
		}
	}
	friend FArchive& operator<<(FArchive& Ar, FGuid& Guid);
};

void PrintTo(const FGuid& Guid, std::ostream* Stream);
