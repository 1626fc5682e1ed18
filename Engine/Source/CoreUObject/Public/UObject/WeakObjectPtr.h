#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

class UObject;

/**
 * A reference that does not keep its object alive: the object's slot in the object array and the slot's
 * serial number, so a new object in the same slot (or memory) is never mistaken for the old one.
 */
struct FWeakObjectPtr
{
	FWeakObjectPtr() = default;
	FWeakObjectPtr(const UObject* Object) { *this = Object; }
	FWeakObjectPtr& operator=(const UObject* Object);

	/** Null once the object is destroyed, unreachable or marked as garbage. */
	UObject* Get() const;
	UObject* Get(bool bEvenIfGarbage) const;
	bool IsValid() const { return Get() != nullptr; }
	bool IsValid(bool bEvenIfGarbage, bool bThreadsafeTest = false) const { return Get(bEvenIfGarbage) != nullptr; }
	/** Was set to an object that is gone. */
	bool IsStale(bool bIncludingGarbage = true) const;
	bool IsExplicitlyNull() const { return ObjectIndex == INDEX_NONE; }
	void Reset()
	{
		ObjectIndex = INDEX_NONE;
		ObjectSerialNumber = 0;
	}
	bool HasSameIndexAndSerialNumber(const FWeakObjectPtr& Other) const
	{
		return ObjectIndex == Other.ObjectIndex && ObjectSerialNumber == Other.ObjectSerialNumber;
	}
	bool operator==(const FWeakObjectPtr& Other) const { return HasSameIndexAndSerialNumber(Other); }
	bool operator!=(const FWeakObjectPtr& Other) const { return !HasSameIndexAndSerialNumber(Other); }
	friend uint32 GetTypeHash(const FWeakObjectPtr& Ptr) { return HashCombine(GetTypeHash(Ptr.ObjectIndex), GetTypeHash(Ptr.ObjectSerialNumber)); }

	int32 GetObjectIndex() const { return ObjectIndex; }
	int32 GetSerialNumber() const { return ObjectSerialNumber; }

private:
	int32 ObjectIndex = INDEX_NONE;
	int32 ObjectSerialNumber = 0;
};
