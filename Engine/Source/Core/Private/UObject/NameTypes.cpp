/*
 * Stores names as an index into one process-wide text table plus a number, so "Name_3" and
 * "Name_4" share one table entry. The constructors go through Init, which may split off the
 * numeric suffix and then finds or adds the plain text. Printing reverses this by looking the text
 * up and appending the number. Lookups ignore case, while the table keeps the spelling that was
 * added first. Index 0 is reserved for "None" and also stands for a failed lookup. A shared mutex
 * guards the table, so names can be made and read from several threads.
 */
#include "UObject/NameTypes.h"

#include "Containers/StringConv.h"

#include <deque>
#include <mutex>
#include <ostream>
#include <shared_mutex>
#include <string>
#include <unordered_map>

namespace
{
// Entries are never removed, so an index stays valid for the whole run. A deque keeps the stored
// strings in place while the table grows.
class FNameTable
{
public:
	static FNameTable& Get()
	{
		static FNameTable Table;
		return Table;
	}

	// Returns 0 both for "None" and, with FNAME_Find, for text that is not in the table; Init
	// tells the two apart.
	uint32 FindOrAdd(std::u16string_view Text, EFindName FindType)
	{
		const std::u16string Key = FoldKey(Text);
		{
			// Known names need only the shared lock, so threads looking them up do not block each
			// other.
			std::shared_lock Lock(Mutex);
			const auto Found = Lookup.find(Key);
			if (Found != Lookup.end())
			{
				return Found->second;
			}
		}
		if (FindType == FNAME_Find)
		{
			return 0;
		}
		std::unique_lock Lock(Mutex);
		// Looked up again because another thread may have added the same text between the two
		// locks. Without this, one name could get two entries.
		const auto Found = Lookup.find(Key);
		if (Found != Lookup.end())
		{
			return Found->second;
		}
		// Index and entry must be made under the same exclusive lock, as the index is the entry's
		// position in the deque.
		const uint32 Index = static_cast<uint32>(Entries.size());
		Entries.emplace_back(Text);
		Lookup.emplace(Key, Index);
		return Index;
	}

	FString GetString(uint32 Index) const
	{
		std::shared_lock Lock(Mutex);
		return Index < Entries.size() ? Entries[Index] : FString(TEXT("None"));
	}

	bool IsValidIndex(uint32 Index) const
	{
		std::shared_lock Lock(Mutex);
		return Index < Entries.size();
	}

private:
	FNameTable()
	{
		// Must be the first entry, since 0 is used as the index of "None".
		Entries.emplace_back(TEXT("None"));
		Lookup.emplace(FoldKey(u"None"), 0u);
	}

	static std::u16string FoldKey(std::u16string_view Text)
	{
		std::u16string Key(Text);
		for (char16_t& Ch : Key)
		{
			Ch = FChar::ToLower(Ch);
		}
		return Key;
	}

	mutable std::shared_mutex Mutex;
	std::deque<FString> Entries;
	std::unordered_map<std::u16string, uint32> Lookup;
};

// "Name_3" -> ("Name", 4). No number for "Name_03", "Name_", "_3" or a suffix too big for int32.
void SplitNumber(const TCHAR* Name, int32 Length, int32& OutPlainLength, int32& OutInternalNumber)
{
	OutPlainLength = Length;
	OutInternalNumber = NAME_NO_NUMBER_INTERNAL;
	int32 Digits = 0;
	// Counts digits from the end. "Name_12" has Length 7 and Digits 2, so the underscore is at 4,
	// the plain length is 4 and the value is 12.
	while (Digits < Length && FChar::IsDigit(Name[Length - 1 - Digits]))
	{
		++Digits;
	}
	const int32 UnderscoreIndex = Length - Digits - 1;
	// The index test comes before the character test, so all-digit text never reads before the
	// start. Ten digits at most also keep the int64 sum from overflowing.
	if (Digits == 0 || Digits > 10 || UnderscoreIndex <= 0 || Name[UnderscoreIndex] != '_')
	{
		return;
	}
	// A leading zero would be lost when printing, so such text stays whole. "Name_0" has a single
	// digit and is still split.
	if (Digits > 1 && Name[Length - Digits] == '0')
	{
		return;
	}
	int64 Value = 0;
	for (int32 Index = Length - Digits; Index < Length; ++Index)
	{
		Value = Value * 10 + (Name[Index] - '0');
	}
	// The internal number is one higher, so the largest shown number is one below int32's maximum.
	if (Value >= INT32_MAX)
	{
		return;
	}
	OutPlainLength = UnderscoreIndex;
	OutInternalNumber = NAME_EXTERNAL_TO_INTERNAL(static_cast<int32>(Value));
}
} // namespace

void FName::Init(const TCHAR* Name, int32 Length, int32 InNumber, bool bSplitNumber, EFindName FindType)
{
	// Set first, so the early returns leave the name as "None" without a number.
	ComparisonIndex = 0;
	Number = NAME_NO_NUMBER_INTERNAL;
	if (!Name || Length <= 0)
	{
		return;
	}
	int32 PlainLength = Length;
	int32 InternalNumber = InNumber;
	// Splitting replaces InNumber; without it, InNumber is stored as given, already in internal
	// form.
	if (bSplitNumber)
	{
		SplitNumber(Name, Length, PlainLength, InternalNumber);
	}
	const uint32 Index = FNameTable::Get().FindOrAdd(std::u16string_view(Name, static_cast<size_t>(PlainLength)), FindType);
	// Index 0 is a real result only when the text itself is "None", in any case. Otherwise the
	// search failed and the number must not be kept.
	if (Index == 0 && FindType == FNAME_Find && !FString(Name, PlainLength).Equals(TEXT("None"), ESearchCase::IgnoreCase))
	{
		return;
	}
	ComparisonIndex = Index;
	Number = InternalNumber;
}

FName::FName(const TCHAR* Name, EFindName FindType)
{
	Init(Name, FCString::Strlen(Name), NAME_NO_NUMBER_INTERNAL, true, FindType);
}

FName::FName(const ANSICHAR* Name, EFindName FindType)
{
	const FString Wide(Name);
	Init(*Wide, Wide.Len(), NAME_NO_NUMBER_INTERNAL, true, FindType);
}

FName::FName(const FString& Name, EFindName FindType)
{
	Init(*Name, Name.Len(), NAME_NO_NUMBER_INTERNAL, true, FindType);
}

// The text is not split here: "Name_3" stays whole and InNumber is kept beside it.
FName::FName(const TCHAR* Name, int32 InNumber, EFindName FindType)
{
	Init(Name, FCString::Strlen(Name), InNumber, false, FindType);
}

FName::FName(const FString& Name, int32 InNumber, EFindName FindType)
{
	Init(*Name, Name.Len(), InNumber, false, FindType);
}

FString FName::GetPlainNameString() const
{
	return FNameTable::Get().GetString(ComparisonIndex);
}

FString FName::ToString() const
{
	FString Result;
	AppendString(Result);
	return Result;
}

void FName::ToString(FString& Out) const
{
	Out.Reset();
	AppendString(Out);
}

void FName::AppendString(FString& Out) const
{
	Out += GetPlainNameString();
	if (Number != NAME_NO_NUMBER_INTERNAL)
	{
		Out += TEXT('_');
		Out += FString::Printf(TEXT("%d"), NAME_INTERNAL_TO_EXTERNAL(Number));
	}
}

bool FName::IsValid() const
{
	return FNameTable::Get().IsValidIndex(ComparisonIndex);
}

bool operator==(FName A, const TCHAR* B)
{
	return A.ToString() == (B ? B : TEXT(""));
}

int32 FName::Compare(const FName& Other) const
{
	// Equal indices mean equal text, so the table is read only when they differ. Ordering by text
	// instead of index keeps the result independent of the order in which names were added.
	if (ComparisonIndex != Other.ComparisonIndex)
	{
		const int32 TextOrder = GetPlainNameString().Compare(Other.GetPlainNameString(), ESearchCase::IgnoreCase);
		if (TextOrder != 0)
		{
			return TextOrder;
		}
	}
	// Numbers compare as integers, so "Name_2" sorts before "Name_10".
	return Number == Other.Number ? 0 : (Number < Other.Number ? -1 : 1);
}

void PrintTo(const FName& Name, std::ostream* Stream)
{
	*Stream << FStringToUTF8(Name.ToString());
}

std::ostream& operator<<(std::ostream& Stream, const FName& Name)
{
	return Stream << FStringToUTF8(Name.ToString());
}
