#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

namespace UE::CoreUObject::Private
{
	int32 GetObjectArrayNum();
	/** The live object in slot Index, or null (empty slot, unreachable or garbage object). */
	UObject* GetObjectInSlot(int32 Index);
}

/** Every live object of class T (derived classes included), class default objects excluded. */
template<class T>
class TObjectIterator
{
public:
	TObjectIterator() { Advance(); }
	explicit operator bool() const { return Current != nullptr; }
	T* operator*() const { return Current; }
	T* operator->() const { return Current; }
	TObjectIterator& operator++()
	{
		Advance();
		return *this;
	}

private:
	void Advance()
	{
		Current = nullptr;
		while (++Index < UE::CoreUObject::Private::GetObjectArrayNum())
		{
			UObject* Object = UE::CoreUObject::Private::GetObjectInSlot(Index);
			if (Object && !Object->HasAnyFlags(RF_ClassDefaultObject) && Object->IsA(T::StaticClass()))
			{
				Current = static_cast<T*>(Object);
				return;
			}
		}
	}

	int32 Index = -1;
	T* Current = nullptr;
};

using FObjectIterator = TObjectIterator<UObject>;
