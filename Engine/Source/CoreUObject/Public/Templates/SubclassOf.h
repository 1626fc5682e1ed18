/*
 * Wraps a class pointer so that readers see only T or its children. Setting stores the pointer
 * unchecked, and Get applies the test on each read; the conversions, comparisons and default
 * object go through Get.
 */
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"

/** A class that is T or derived from it; reads null when set to any other class. */
template<class T>
class TSubclassOf
{
public:
	using ElementType = T;

	TSubclassOf() = default;
	TSubclassOf(std::nullptr_t) {}
	TSubclassOf(UClass* From)
		: Class(From)
	{
	}
	/* Lets a TSubclassOf of a child convert to one of its parent, but not the reverse. */
	template<class U>
		requires std::is_convertible_v<U*, T*>
	TSubclassOf(const TSubclassOf<U>& From)
		: Class(From.Get())
	{
	}

	TSubclassOf& operator=(UClass* From)
	{
		Class = From;
		return *this;
	}

	UClass* Get() const
	{
		return Class && Class->IsChildOf(T::StaticClass()) ? Class : nullptr;
	}
	operator UClass*() const { return Get(); }
	UClass* operator*() const { return Get(); }
	/* Gives null for an unset or unrelated class, so test the value before using the arrow. */
	UClass* operator->() const { return Get(); }
	explicit operator bool() const { return Get() != nullptr; }
	bool operator==(const TSubclassOf& Other) const { return Get() == Other.Get(); }
	bool operator==(const UClass* Other) const { return Get() == Other; }
	bool operator==(std::nullptr_t) const { return Get() == nullptr; }

	T* GetDefaultObject() const
	{
		UClass* Result = Get();
		/* The downcast relies on Get having confirmed that the class is T or a child of it. */
		return Result ? static_cast<T*>(Result->GetDefaultObject()) : nullptr;
	}

	friend uint32 GetTypeHash(const TSubclassOf& Value) { return GetTypeHash(static_cast<const void*>(Value.Class)); }

private:
	UClass* Class = nullptr;
};
