/*
 * Reads from and writes to byte buffers in memory behind a moving offset. Each transfer starts at
 * the offset and advances it, and Seek moves it only within the existing bytes. Failures set the
 * archive's error flag and leave the offset where it was.
 */
#include "Serialization/MemoryReader.h"
#include "Serialization/MemoryWriter.h"

#include <cstring>
#include <limits>

FMemoryReader::FMemoryReader(const TArray<uint8>& InBytes, bool bIsPersistent)
	: FMemoryReader(InBytes.GetData(), InBytes.Num(), bIsPersistent)
{
}

// The bytes are read through the caller's pointer, so they must outlive the reader. Null data or a
// negative size reads as empty.
FMemoryReader::FMemoryReader(const uint8* InData, int64 InNum, bool bIsPersistent)
	: Bytes(InData), Size(InData && InNum > 0 ? InNum : 0)
{
	SetIsLoading(true);
	SetIsPersistent(bIsPersistent);
}

void FMemoryReader::Serialize(void* Data, int64 Num)
{
	if (Num <= 0 || !Data)
	{
		if (Num < 0)
		{
			SetError();
		}
		return;
	}
	// Comparing with the remainder avoids overflowing Offset + Num. A failed read gives zeros, not
	// stale memory.
	if (IsError() || Num > Size - Offset)
	{
		SetError();
		std::memset(Data, 0, static_cast<size_t>(Num));
		return;
	}
	std::memcpy(Data, Bytes + Offset, static_cast<size_t>(Num));
	Offset += Num;
}

void FMemoryReader::Seek(int64 InPos)
{
	if (InPos < 0 || InPos > Size)
	{
		SetError();
		return;
	}
	Offset = InPos;
}

FMemoryWriter::FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistent, bool bSetOffset)
	: Bytes(InBytes), Offset(bSetOffset ? InBytes.Num() : 0)
{
	SetIsSaving(true);
	SetIsPersistent(bIsPersistent);
}

void FMemoryWriter::Serialize(void* Data, int64 Num)
{
	if (Num <= 0 || !Data)
	{
		if (Num < 0)
		{
			SetError();
		}
		return;
	}
	const int64 End = Offset + Num;
	if (End > std::numeric_limits<int32>::max())
	{
		SetError();
		return;
	}
	// Bytes already there are overwritten first: with 10 bytes, offset 8 and Num 4, only 2 are
	// added.
	if (End > Bytes.Num())
	{
		Bytes.AddUninitialized(static_cast<int32>(End - Bytes.Num()));
	}
	std::memcpy(Bytes.GetData() + Offset, Data, static_cast<size_t>(Num));
	Offset = End;
}

void FMemoryWriter::Seek(int64 InPos)
{
	if (InPos < 0 || InPos > Bytes.Num())
	{
		SetError();
		return;
	}
	Offset = InPos;
}
