/*
 * Wraps the untyped FWeakObjectPtr so that callers can store and read a weak reference as T. A
 * typed pointer coming in is reduced to its UObject and stored as slot index and serial number.
 * Going out, the slot is resolved again on each read and the result is turned back into T, so a T
 * that is an interface works as well as a UObject class.
 */
#pragma once

#include "CoreTypes.h"
#include "UObject/WeakObjectPtr.h"
#include "UObject/WeakObjectPtrTemplatesFwd.h"
#include "UObject/ObjectPtr.h"

#include <cstddef>
#include <type_traits>

/** A typed weak object pointer. Delegates in Core name it with exactly this declaration. */
template<class T>
struct TWeakObjectPtr
{
	using ElementType = T;

	TWeakObjectPtr() = default;
	TWeakObjectPtr(std::nullptr_t) {}
	TWeakObjectPtr(const T* Object)
		: Weak(ToObject(Object))
	{
	}
	/* Copies index and serial number without resolving them, so a stale source gives a stale copy,
	   not an explicitly null one. */
	template<class U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr(const TWeakObjectPtr<U>& Other)
		: Weak(Other.GetWeakPtr())
	{
	}
	template<class U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr(const TObjectPtr<U>& Other)
		: Weak(ToObject(static_cast<const T*>(Other.Get())))
	{
	}

	TWeakObjectPtr& operator=(const T* Object)
	{
		Weak = ToObject(Object);
		return *this;
	}
	template<class U>
		requires std::is_convertible_v<U*, T*>
	TWeakObjectPtr& operator=(const TObjectPtr<U>& Other)
	{
		Weak = ToObject(static_cast<const T*>(Other.Get()));
		return *this;
	}

	T* Get() const { return FromObject(Weak.Get()); }
	T* Get(bool bEvenIfGarbage) const { return FromObject(Weak.Get(bEvenIfGarbage)); }
	T* operator->() const { return Get(); }
	/* The object must still be alive: Get() may return null, and nothing is checked here. */
	T& operator*() const { return *Get(); }
	bool IsValid() const { return Weak.IsValid(); }
	bool IsValid(bool bEvenIfGarbage, bool bThreadsafeTest = false) const { return Weak.IsValid(bEvenIfGarbage, bThreadsafeTest); }
	bool IsStale(bool bIncludingGarbage = true) const { return Weak.IsStale(bIncludingGarbage); }
	bool IsExplicitlyNull() const { return Weak.IsExplicitlyNull(); }
	explicit operator bool() const { return IsValid(); }
	void Reset() { Weak.Reset(); }

	/* Compares slots, not live objects: a pointer whose object was destroyed equals nullptr, yet
	   differs from a default-constructed weak pointer. */
	template<class U>
	bool operator==(const TWeakObjectPtr<U>& Other) const { return Weak == Other.GetWeakPtr(); }
	bool operator==(const T* Other) const { return Get() == Other; }
	bool operator==(std::nullptr_t) const { return !IsValid(); }
	bool HasSameIndexAndSerialNumber(const TWeakObjectPtr& Other) const { return Weak.HasSameIndexAndSerialNumber(Other.Weak); }
	friend uint32 GetTypeHash(const TWeakObjectPtr& Ptr) { return GetTypeHash(Ptr.Weak); }

	const FWeakObjectPtr& GetWeakPtr() const { return Weak; }

private:
	static const UObject* ToObject(const T* Object)
	{
		/* UObject-derived types take the plain conversion even if they also have _getUObject(). */
		if constexpr (requires { Object->_getUObject(); } && !std::is_convertible_v<const T*, const UObject*>)
		{
			return Object ? Object->_getUObject() : nullptr;
		}
		else
		{
			return Object;
		}
	}
	static T* FromObject(UObject* Object)
	{
		if constexpr (std::is_convertible_v<T*, const UObject*>)
		{
			return static_cast<T*>(Object);
		}
		else
		{
			/* An interface need not start at the object's own address, so the object is asked for
			   it. */
			return Object ? static_cast<T*>(Object->GetInterfaceAddress(std::remove_cv_t<T>::UClassType::StaticClass())) : nullptr;
		}
	}

	FWeakObjectPtr Weak;
};

template<class T>
TWeakObjectPtr<T> MakeWeakObjectPtr(T* Object)
{
	return TWeakObjectPtr<T>(Object);
}
