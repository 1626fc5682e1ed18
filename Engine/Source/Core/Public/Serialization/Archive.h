#pragma once

#include "CoreMinimal.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

#include <type_traits>

class FName;
class UObject;

/**
 * A stream of bytes that the same code reads and writes: `Ar << Value` loads when IsLoading() and saves
 * when IsSaving(). Values are stored little-endian, as the engine lays them out. A read past the end sets
 * the error flag and yields zeros; nothing is ever read beyond the data.
 */
class FArchive
{
public:
	FArchive() = default;
	FArchive(const FArchive&) = delete;
	FArchive& operator=(const FArchive&) = delete;
	virtual ~FArchive() = default;

	virtual void Serialize(void* Data, int64 Num) {}
	virtual int64 Tell() { return INDEX_NONE; }
	virtual int64 TotalSize() { return INDEX_NONE; }
	virtual void Seek(int64 InPos) {}
	virtual bool Close() { return !bArIsError; }
	virtual void Flush() {}
	virtual FString GetArchiveName() const { return TEXT("FArchive"); }

	bool AtEnd()
	{
		const int64 Pos = Tell();
		return Pos != INDEX_NONE && Pos >= TotalSize();
	}

	bool IsLoading() const { return bArIsLoading; }
	bool IsSaving() const { return bArIsSaving; }
	bool IsPersistent() const { return bArIsPersistent; }
	bool IsSaveGame() const { return ArIsSaveGame; }
	bool IsError() const { return bArIsError; }
	bool GetError() const { return bArIsError; }
	void SetError() { bArIsError = true; }
	void ClearError() { bArIsError = false; }
	void SetIsLoading(bool bInIsLoading) { bArIsLoading = bInIsLoading; }
	void SetIsSaving(bool bInIsSaving) { bArIsSaving = bInIsSaving; }
	void SetIsPersistent(bool bInIsPersistent) { bArIsPersistent = bInIsPersistent; }

	// Bytes a reader can still deliver, or -1 when the archive does not know its size.
	int64 GetRemainingBytes()
	{
		const int64 Size = TotalSize();
		const int64 Pos = Tell();
		return (Size < 0 || Pos < 0) ? -1 : (Size > Pos ? Size - Pos : 0);
	}

	FArchive& operator<<(ANSICHAR& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(WIDECHAR& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(uint8& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(int8& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(uint16& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(int16& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(uint32& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(int32& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(uint64& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(int64& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(float& Value) { return SerializeRaw(Value); }
	FArchive& operator<<(double& Value) { return SerializeRaw(Value); }
	// Four bytes, 0 or 1, as the engine stores it; any other stored value marks the archive as failed.
	FArchive& operator<<(bool& Value);

	// Enums go through their underlying integer.
	template <typename EnumType>
	requires std::is_enum_v<EnumType>
		FArchive& operator<<(EnumType& Value)
	{
		std::underlying_type_t<EnumType> Raw = static_cast<std::underlying_type_t<EnumType>>(Value);
		*this << Raw;
		Value = static_cast<EnumType>(Raw);
		return *this;
	}

	// The engine's layout: int32 count including the terminator, negative for UTF-16, 8-bit when every
	// character is below 128; an empty string is a zero count.
	friend FArchive& operator<<(FArchive& Ar, FString& Value);
	// As its text here; archives that know names better override it.
	virtual FArchive& operator<<(FName& Value);
	// A plain archive cannot store an object reference: it fails rather than lose it silently. Object
	// archives override this.
	virtual FArchive& operator<<(UObject*& Value)
	{
		SetError();
		return *this;
	}

	// A reader's sanity bound on counts read from the stream: true when Count elements of ElementSize bytes
	// could still follow. Archives that do not know their size accept up to a fixed limit.
	bool CanReadElements(int64 Count, int64 ElementSize);

	// Public as in the engine: set by save-game writers so that only SaveGame properties are stored.
	bool ArIsSaveGame = false;
	bool ArNoDelta = false;

protected:
	bool bArIsLoading = false;
	bool bArIsSaving = false;
	bool bArIsPersistent = false;
	bool bArIsError = false;

private:
	template <typename T>
	FArchive& SerializeRaw(T& Value)
	{
		Serialize(&Value, sizeof(T));
		return *this;
	}
};

/** int32 count, then the elements; a count that cannot fit the rest of the stream fails the archive. */
template <typename ElementType, typename AllocatorType>
FArchive& operator<<(FArchive& Ar, TArray<ElementType, AllocatorType>& Array)
{
	int32 Count = Array.Num();
	Ar << Count;
	if (Ar.IsLoading())
	{
		Array.Reset();
		if (Ar.IsError() || Count < 0)
		{
			Ar.SetError();
			return Ar;
		}
		constexpr bool bIsBytes = std::is_same_v<ElementType, uint8> || std::is_same_v<ElementType, int8>;
		// Every element takes at least a byte, so the count can be checked against what is left.
		if (!Ar.CanReadElements(Count, 1))
		{
			Ar.SetError();
			return Ar;
		}
		if constexpr (bIsBytes)
		{
			Array.SetNumUninitialized(Count);
			Ar.Serialize(Array.GetData(), Count);
		}
		else
		{
			for (int32 Index = 0; Index < Count && !Ar.IsError(); ++Index)
			{
				const int32 NewIndex = Array.AddDefaulted();
				Ar << Array[NewIndex];
			}
			if (Ar.IsError())
			{
				Array.Reset();
			}
		}
	}
	else
	{
		for (int32 Index = 0; Index < Count; ++Index)
		{
			Ar << Array[Index];
		}
	}
	return Ar;
}
