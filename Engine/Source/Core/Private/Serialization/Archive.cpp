/*
 * Encodes booleans, strings and names with operators that serve both loading and saving. A string
 * is a signed int32 count and then that many units, terminator included: positive means one byte
 * per unit, negative two, and zero an empty string with nothing after it. Names travel as their
 * string form. Malformed input marks the archive through SetError and returns normally, so callers
 * have to check IsError.
 */
#include "Serialization/Archive.h"

#include "UObject/NameTypes.h"

#include <cstring>

namespace
{
// Streams that do not know their size still refuse absurd counts, so a corrupt length cannot ask for gigabytes.
constexpr int64 MaxUnknownSizeBytes = 256ll * 1024 * 1024;
} // namespace

// Dividing the limit keeps Count * ElementSize from overflowing. With 10 bytes left and 4-byte
// elements, 10 / 4 allows a Count of at most 2.
bool FArchive::CanReadElements(int64 Count, int64 ElementSize)
{
	if (Count < 0 || ElementSize <= 0)
	{
		return false;
	}
	const int64 Remaining = GetRemainingBytes();
	const int64 Limit = Remaining >= 0 ? Remaining : MaxUnknownSizeBytes;
	return Count <= Limit / ElementSize;
}

FArchive& FArchive::operator<<(bool& Value)
{
	uint32 Stored = Value ? 1 : 0;
	Serialize(&Stored, sizeof(Stored));
	if (IsLoading())
	{
		// A bool takes four bytes. A value above 1 flags the archive but still loads as true.
		if (Stored > 1)
		{
			SetError();
		}
		Value = Stored != 0;
	}
	return *this;
}

FArchive& operator<<(FArchive& Ar, FString& Value)
{
	if (Ar.IsLoading())
	{
		int32 SaveNum = 0;
		Ar << SaveNum;
		// Cleared before the checks, so the early returns below leave an empty string.
		Value.Reset();
		if (Ar.IsError() || SaveNum == 0)
		{
			return Ar;
		}
		const bool bWide = SaveNum < 0;
		// The most negative count has no positive counterpart.
		if (SaveNum == INT32_MIN)
		{
			Ar.SetError();
			return Ar;
		}
		const int32 Count = bWide ? -SaveNum : SaveNum;
		// Must come before the resizes, so a corrupt count fails without allocating.
		if (!Ar.CanReadElements(Count, bWide ? 2 : 1))
		{
			Ar.SetError();
			return Ar;
		}
		std::u16string Text;
		Text.resize(static_cast<size_t>(Count));
		if (bWide)
		{
			TArray<uint16> Units;
			Units.SetNumUninitialized(Count);
			Ar.Serialize(Units.GetData(), static_cast<int64>(Count) * 2);
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Text[static_cast<size_t>(Index)] = static_cast<char16_t>(Units[Index]);
			}
		}
		else
		{
			TArray<uint8> Bytes;
			Bytes.SetNumUninitialized(Count);
			Ar.Serialize(Bytes.GetData(), Count);
			for (int32 Index = 0; Index < Count; ++Index)
			{
				Text[static_cast<size_t>(Index)] = static_cast<char16_t>(Bytes[Index]);
			}
		}
		if (Ar.IsError())
		{
			return Ar;
		}
		// The count includes the terminator; stop at the first zero in case a writer padded the text.
		const size_t Terminator = Text.find(u'\0');
		if (Terminator != std::u16string::npos)
		{
			Text.resize(Terminator);
		}
		Value = FString(std::u16string_view(Text));
		return Ar;
	}

	const int32 Length = Value.Len();
	if (Length == 0)
	{
		int32 SaveNum = 0;
		Ar << SaveNum;
		return Ar;
	}
	bool bPureAnsi = true;
	for (const TCHAR Ch : Value)
	{
		if (Ch >= 128)
		{
			bPureAnsi = false;
			break;
		}
	}
	// Three ASCII characters store 4. One unit of 128 or more makes the whole string wide, storing
	// -4.
	int32 SaveNum = bPureAnsi ? Length + 1 : -(Length + 1);
	Ar << SaveNum;
	if (bPureAnsi)
	{
		TArray<uint8> Bytes;
		Bytes.SetNumUninitialized(Length + 1);
		for (int32 Index = 0; Index < Length; ++Index)
		{
			Bytes[Index] = static_cast<uint8>(Value[Index]);
		}
		Bytes[Length] = 0;
		Ar.Serialize(Bytes.GetData(), Length + 1);
	}
	else
	{
		TArray<uint16> Units;
		Units.SetNumUninitialized(Length + 1);
		for (int32 Index = 0; Index < Length; ++Index)
		{
			Units[Index] = static_cast<uint16>(Value[Index]);
		}
		Units[Length] = 0;
		Ar.Serialize(Units.GetData(), static_cast<int64>(Length + 1) * 2);
	}
	return Ar;
}

FArchive& FArchive::operator<<(FName& Value)
{
	FString Text = IsSaving() ? Value.ToString() : FString();
	*this << Text;
	if (IsLoading())
	{
		// Building from text splits a numeric suffix off again.
		Value = IsError() ? FName() : FName(*Text);
	}
	return *this;
}
