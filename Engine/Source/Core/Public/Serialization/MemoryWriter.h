#pragma once

#include "CoreMinimal.h"
#include "Serialization/Archive.h"

/**
 * Writes into a byte array that must outlive the writer, growing it as needed. As in the engine it starts at
 * the array's beginning (overwriting) unless bSetOffset, which starts at its end (appending).
 */
class FMemoryWriter : public FArchive
{
public:
	explicit FMemoryWriter(TArray<uint8>& InBytes, bool bIsPersistent = false, bool bSetOffset = false);

	void Serialize(void* Data, int64 Num) override;
	int64 Tell() override { return Offset; }
	int64 TotalSize() override { return Bytes.Num(); }
	void Seek(int64 InPos) override;
	FString GetArchiveName() const override { return TEXT("FMemoryWriter"); }

private:
	TArray<uint8>& Bytes;
	int64 Offset = 0;
};
