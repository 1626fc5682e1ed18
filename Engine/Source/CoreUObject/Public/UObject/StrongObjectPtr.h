#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/WeakObjectPtr.h"

namespace UE::CoreUObject::Private
{
	void AddStrongReference(UObject* Object);
	void ReleaseStrongReference(UObject* Object);
}

/** Keeps its object alive from native code, as a root of the collector. */
template<class T>
class TStrongObjectPtr
{
public:
	TStrongObjectPtr() = default;
	explicit TStrongObjectPtr(T* InObject) { Reset(InObject); }
	TStrongObjectPtr(const TStrongObjectPtr& Other) { Reset(Other.Get()); }
	TStrongObjectPtr& operator=(const TStrongObjectPtr& Other)
	{
		Reset(Other.Get());
		return *this;
	}
	~TStrongObjectPtr() { Reset(); }

	void Reset(T* NewObject = nullptr)
	{
		if (NewObject)
		{
			UE::CoreUObject::Private::AddStrongReference(NewObject);
		}
		// Only the object this pointer holds: a new object at a freed object's address is not it.
		if (Object && Weak.Get(true) == Object)
		{
			UE::CoreUObject::Private::ReleaseStrongReference(Object);
		}
		Object = NewObject;
		Weak = NewObject;
	}

	/** Null only when reset, or when the object was marked as garbage and collected anyway. */
	T* Get() const { return Object && Weak.Get(true) ? Object : nullptr; }
	T* operator->() const { return Get(); }
	T& operator*() const { return *Get(); }
	bool IsValid() const { return Get() != nullptr; }
	explicit operator bool() const { return IsValid(); }

private:
	T* Object = nullptr;
	FWeakObjectPtr Weak;
};
