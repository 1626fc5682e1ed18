/*
 * Implements a weak pointer as a registry index plus a serial number, so it never touches the
 * object's memory to learn whether it still exists. Assignment records both numbers, and Get
 * compares them with the registry slot on each call.
 */
#include "UObject/WeakObjectPtr.h"

#include "ObjectRegistry.h"

using namespace UE::CoreUObject::Private;

FWeakObjectPtr& FWeakObjectPtr::operator=(const UObject* Object)
{
	if (const FObjectItem* Item = GetItem(Object))
	{
		ObjectIndex = FObjectAccess::GetIndex(Object);
		ObjectSerialNumber = Item->SerialNumber;
	}
	else
	{
		Reset();
	}
	return *this;
}

UObject* FWeakObjectPtr::Get() const
{
	return Get(false);
}

UObject* FWeakObjectPtr::Get(bool bEvenIfGarbage) const
{
	if (ObjectIndex < 0)
	{
		return nullptr;
	}
	FObjectRegistry& Registry = GetRegistry();
	if (ObjectIndex >= (int32)Registry.Items.size())
	{
		return nullptr;
	}
	const FObjectItem& Item = Registry.Items[ObjectIndex];
	// A slot can be reused by a later object; the differing serial number then stops an old
	// pointer from resolving to the newcomer.
	if (!Item.Object || Item.SerialNumber != ObjectSerialNumber)
	{
		return nullptr;
	}
	const EInternalObjectFlags Dead = bEvenIfGarbage ? EInternalObjectFlags::Unreachable : (EInternalObjectFlags::Unreachable | EInternalObjectFlags::Garbage);
	return (Item.Flags & Dead) != EInternalObjectFlags::None ? nullptr : Item.Object;
}

bool FWeakObjectPtr::IsStale(bool bIncludingGarbage) const
{
	// An unset pointer is not stale. For a garbage-marked object that is still reachable,
	// IsStale(true) is true and IsStale(false) is false.
	return ObjectIndex != INDEX_NONE && Get(!bIncludingGarbage) == nullptr;
}
