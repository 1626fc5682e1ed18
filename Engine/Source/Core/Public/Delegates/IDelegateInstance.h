#pragma once

#include "CoreTypes.h"

class UObject;

/** Identifies one binding of a delegate; copies of a delegate share it, every new binding gets a new one. */
class FDelegateHandle
{
public:
	enum EGenerateNewHandleType
	{
		GenerateNewHandle
	};

	FDelegateHandle() = default;

	explicit FDelegateHandle(EGenerateNewHandleType)
		: ID(GenerateNewID())
	{
	}

	bool IsValid() const
	{
		return ID != 0;
	}

	void Reset()
	{
		ID = 0;
	}

	bool operator==(const FDelegateHandle& Other) const
	{
		return ID == Other.ID;
	}

	bool operator!=(const FDelegateHandle& Other) const
	{
		return ID != Other.ID;
	}

	friend uint32 GetTypeHash(const FDelegateHandle& Handle)
	{
		return static_cast<uint32>(Handle.ID) ^ static_cast<uint32>(Handle.ID >> 32);
	}

private:
	static uint64 GenerateNewID();

	uint64 ID = 0;
};

/**
 * What every bound delegate holds, whatever the signature: the questions that do not need the parameters.
 * Instances are immutable once made, apart from the state of a mutable functor.
 */
class IDelegateInstance
{
public:
	virtual ~IDelegateInstance() = default;

	/** False once the bound object is gone (weak shared pointer expired, object destroyed). */
	virtual bool IsSafeToExecute() const = 0;

	/** The object the binding calls into, or null for static functions and plain lambdas. */
	virtual const void* GetObjectPtr() const = 0;

	virtual bool HasSameObject(const void* InUserObject) const
	{
		return InUserObject != nullptr && GetObjectPtr() == InUserObject;
	}

	/** The bound object when it is a UObject that is still alive, else null. */
	virtual UObject* GetUObject() const
	{
		return nullptr;
	}

	/** Entries of a multicast delegate whose object is gone are removed at the next compaction. */
	virtual bool IsCompactable() const
	{
		return !IsSafeToExecute();
	}
};
