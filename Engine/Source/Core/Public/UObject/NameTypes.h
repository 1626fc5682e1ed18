#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

#include <iosfwd>

// A name's number is stored one higher than it is shown, so 0 can mean "no number": "Door_0" keeps 1, "Door" keeps 0.
#define NAME_NO_NUMBER_INTERNAL 0
#define NAME_EXTERNAL_TO_INTERNAL(x) ((x) + 1)
#define NAME_INTERNAL_TO_EXTERNAL(x) ((x)-1)
#define NAME_NO_NUMBER NAME_INTERNAL_TO_EXTERNAL(NAME_NO_NUMBER_INTERNAL)

enum EName : uint32
{
	NAME_None = 0,
};

enum EFindName
{
	// Returns None when the name is not in the table yet.
	FNAME_Find,
	FNAME_Add,
};

/**
 * A case-insensitive identifier interned in one global, thread-safe table: comparison and hashing are
 * integer operations. The spelling shown is the first one registered. A trailing "_N" (N without a
 * leading zero) is kept apart as the number, so "Chair_1" and "Chair_2" share one table entry.
 */
class FName
{
public:
	FName() = default;
	FName(EName Name)
		: ComparisonIndex(static_cast<uint32>(Name))
	{
	}
	FName(const TCHAR* Name, EFindName FindType = FNAME_Add);
	FName(const ANSICHAR* Name, EFindName FindType = FNAME_Add);
	FName(const FString& Name, EFindName FindType = FNAME_Add);
	// InNumber is the internal number: use NAME_EXTERNAL_TO_INTERNAL(3) for "Name_3". The text is not split.
	FName(const TCHAR* Name, int32 InNumber, EFindName FindType = FNAME_Add);
	FName(const FString& Name, int32 InNumber, EFindName FindType = FNAME_Add);
	FName(FName Other, int32 InNumber)
		: ComparisonIndex(Other.ComparisonIndex), Number(InNumber)
	{
	}

	// With the number suffix: "Chair_2".
	FString ToString() const;
	void ToString(FString& Out) const;
	void AppendString(FString& Out) const;
	FString GetPlainNameString() const;

	int32 GetNumber() const { return Number; }
	void SetNumber(int32 InNumber) { Number = InNumber; }
	uint32 GetComparisonIndex() const { return ComparisonIndex; }

	bool IsNone() const { return ComparisonIndex == 0 && Number == NAME_NO_NUMBER_INTERNAL; }
	bool IsValid() const;

	friend bool operator==(FName A, FName B) { return A.ComparisonIndex == B.ComparisonIndex && A.Number == B.Number; }
	friend bool operator!=(FName A, FName B) { return !(A == B); }
	// Case-insensitive, against the text with its suffix.
	friend bool operator==(FName A, const TCHAR* B);
	friend bool operator!=(FName A, const TCHAR* B) { return !(A == B); }
	friend bool operator==(FName A, EName B) { return A == FName(B); }
	friend bool operator!=(FName A, EName B) { return !(A == FName(B)); }

	// Alphabetical, ignoring ASCII case, then by number.
	int32 Compare(const FName& Other) const;
	bool LexicalLess(const FName& Other) const { return Compare(Other) < 0; }
	// Stable within a run only: orders by table position.
	bool FastLess(const FName& Other) const
	{
		return ComparisonIndex != Other.ComparisonIndex ? ComparisonIndex < Other.ComparisonIndex : Number < Other.Number;
	}
	friend bool operator<(const FName& A, const FName& B) { return A.LexicalLess(B); }
	friend bool operator>(const FName& A, const FName& B) { return B.LexicalLess(A); }

	friend uint32 GetTypeHash(FName Name)
	{
		return Name.ComparisonIndex * 2654435761u + static_cast<uint32>(Name.Number);
	}

private:
	void Init(const TCHAR* Name, int32 Length, int32 InNumber, bool bSplitNumber, EFindName FindType);

	uint32 ComparisonIndex = 0;
	int32 Number = NAME_NO_NUMBER_INTERNAL;
};

inline FString LexToString(const FName& Name)
{
	return Name.ToString();
}
inline void LexFromString(FName& OutValue, const TCHAR* Buffer)
{
	OutValue = FName(Buffer);
}

void PrintTo(const FName& Name, std::ostream* Stream);
std::ostream& operator<<(std::ostream& Stream, const FName& Name);

// Order FNames alphabetically (FNameLexicalLess) or quickly (FNameFastLess) in sorted containers.
struct FNameLexicalLess
{
	bool operator()(const FName& A, const FName& B) const { return A.LexicalLess(B); }
};
struct FNameFastLess
{
	bool operator()(const FName& A, const FName& B) const { return A.FastLess(B); }
};
