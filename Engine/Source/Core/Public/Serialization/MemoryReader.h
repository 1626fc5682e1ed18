#pragma once

#include "CoreMinimal.h"
#include "Serialization/Archive.h"

/** Reads from a byte array that must outlive the reader. */
class FMemoryReader : public FArchive
{
public:
	explicit FMemoryReader(const TArray<uint8>& InBytes, bool bIsPersistent = false);
	FMemoryReader(const uint8* InData, int64 InNum, bool bIsPersistent = false);

	void Serialize(void* Data, int64 Num) override;
	int64 Tell() override { return Offset; }
	int64 TotalSize() override { return Size; }
	// Positions beyond the end fail the archive.
	void Seek(int64 InPos) override;
	FString GetArchiveName() const override { return TEXT("FMemoryReader"); }

private:
	const uint8* Bytes;
	int64 Size;
	int64 Offset = 0;
};
