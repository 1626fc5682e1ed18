#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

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
		if (Object)
		{
			UE::CoreUObject::Private::ReleaseStrongReference(Object);
		}
		Object = NewObject;
	}

	T* Get() const { return Object; }
	T* operator->() const { return Object; }
	T& operator*() const { return *Object; }
	bool IsValid() const { return Object != nullptr; }
	explicit operator bool() const { return IsValid(); }

private:
	T* Object = nullptr;
};
