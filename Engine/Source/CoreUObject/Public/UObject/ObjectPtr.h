#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <cstddef>
#include <type_traits>

class UObject;

/** A reflected object reference: exactly a pointer, so the collector reads it like one. T may be incomplete. */
template<class T>
struct TObjectPtr
{
	using ElementType = T;

	TObjectPtr() = default;
	TObjectPtr(std::nullptr_t) {}
	TObjectPtr(T* InObject)
		: Pointer(InObject)
	{
	}
	template<class U>
		requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
	TObjectPtr(const TObjectPtr<U>& Other)
		: Pointer(Other.Get())
	{
	}

	TObjectPtr& operator=(std::nullptr_t)
	{
		Pointer = nullptr;
		return *this;
	}
	TObjectPtr& operator=(T* InObject)
	{
		Pointer = InObject;
		return *this;
	}
	// An exact match for a pointer of a derived class, which the raw-pointer and converting-constructor paths would make ambiguous.
	template<class U>
		requires(std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>)
	TObjectPtr& operator=(const TObjectPtr<U>& Other)
	{
		Pointer = Other.Get();
		return *this;
	}

	T* Get() const { return Pointer; }
	operator T*() const { return Pointer; }
	T* operator->() const { return Pointer; }
	T& operator*() const { return *Pointer; }
	explicit operator bool() const { return Pointer != nullptr; }
	bool operator!() const { return Pointer == nullptr; }

	template<class U>
	bool operator==(const TObjectPtr<U>& Other) const { return Pointer == Other.Get(); }
	template<class U>
	bool operator==(U* Other) const { return Pointer == Other; }
	bool operator==(std::nullptr_t) const { return Pointer == nullptr; }

	friend uint32 GetTypeHash(const TObjectPtr& Ptr) { return GetTypeHash(static_cast<const void*>(Ptr.Pointer)); }

private:
	T* Pointer = nullptr;
};

static_assert(sizeof(TObjectPtr<UObject>) == sizeof(UObject*), "the collector reads TObjectPtr as a raw pointer");

template<class T>
T* ToRawPtr(const TObjectPtr<T>& Ptr)
{
	return Ptr.Get();
}

template<class T>
T* ToRawPtr(T* Ptr)
{
	return Ptr;
}

template<class T>
TObjectPtr<T> MakeObjectPtr(T* Object)
{
	return TObjectPtr<T>(Object);
}
